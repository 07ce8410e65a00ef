/*
 * Computes the pixels of a face in row-major order, width times height. Tint mixes light grey with
 * the base colour to get one middle tone. Each pixel's level change comes from Light for kinds 1
 * to 8, or from a seeded pseudo-random sequence for any other kind. The variant then adjusts that
 * change, and Shift adds it equally to all three channels, clamped to 0..255.
 */
#include "common/ui/face_effects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace nalvi::ui {
namespace {

// The grey level every channel starts from when colouring is 0.
constexpr int kLightGrey = 236;

std::uint8_t Clamp(int v) {
  return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

Rgb Shift(Rgb c, int delta) {
  return {Clamp(c.r + delta), Clamp(c.g + delta), Clamp(c.b + delta)};
}

// The face's middle tone: light grey tinted towards the base colour.
Rgb Tint(const FaceEffect &e) {
  // Colouring is a percentage. For example, colouring 50 with a base red of 0 gives (236 * 50 + 0)
  // / 100 = 118.
  const int c = std::clamp(e.colouring, 0, 100);
  auto mix = [c](int base) { return Clamp((kLightGrey * (100 - c) + base * c) / 100); };
  return {mix(e.base.r), mix(e.base.g), mix(e.base.b)};
}

// Level change (-highlight..+highlight) of pixel (x, y) for the shaded kinds.
int Light(const FaceEffect &e, int x, int y, int w, int h) {
  const int hl = std::clamp(e.highlight, 0, 255);
  // At least 1, so a face one pixel wide or high never divides by zero.
  const int wm = std::max(1, w - 1);
  const int hm = std::max(1, h - 1);
  switch (e.kind) {
  // Kind 1 runs from +hl on the top row to -hl on the bottom row; kind 2 does the same from left
  // to right. Kind 3 runs diagonally from the top-left corner to the bottom-right.
  case 1: return hl - 2 * hl * y / hm;
  case 2: return hl - 2 * hl * x / wm;
  case 3: return hl - hl * (x * hm + y * wm) / (wm * hm);
  case 4:
  case 5: {
    // A frame three pixels wide: lit along the top and left, shaded along the bottom and right.
    int level = 0;
    if (y < 3 || x < 3) level = hl;
    // This test comes after the top/left one, so corners that touch both a lit and a shaded side
    // take the shaded level.
    if (y >= h - 3 || x >= w - 3) level = -hl;
    return e.kind == 4 ? level : -level;
  }
  case 6: return y < h / 2 ? hl - hl * y / std::max(1, h / 2) / 2 : -hl / 4 + hl * (y - h / 2) / hm;
  case 7: {
    const double dx = (x - wm / 2.0) / (w / 2.0);
    const double dy = (y - hm / 2.0) / (h / 2.0);
    // The distance is capped at 1, so the centre gets +hl and the rim and corners get -hl.
    const double d = std::min(1.0, std::sqrt(dx * dx + dy * dy));
    return static_cast<int>(std::lround(hl * (1.0 - 2.0 * d)));
  }
  case 8: {
    const int rib = e.granularity > 0 ? e.granularity : 3;
    // Bands `rib` rows tall alternate between +hl/2 and -hl/2, starting lit at the top.
    return (y / rib) % 2 == 0 ? hl / 2 : -hl / 2;
  }
  default: return 0;
  }
}

} // namespace

std::vector<Rgb> RenderFace(const FaceEffect &effect, int width, int height, FaceVariant variant) {
  // A zero or negative size gives an empty vector instead of pixels.
  if (width <= 0 || height <= 0) return {};
  std::vector<Rgb> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  const Rgb middle = Tint(effect);
  const bool noise = effect.kind < 1 || effect.kind > 8;
  const int amplitude = effect.granularity > 0 ? effect.granularity : 24;
  // A fixed seed: the same face every time it is computed.
  std::uint32_t seed = 0x2545F491u;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int delta;
      if (noise) {
        // The sequence advances once per pixel in scan order, so the pattern depends on the width
        // as well as on the seed.
        seed = seed * 1664525u + 1013904223u;
        // The result is spread over -amplitude..+amplitude; with the default 24 there are 49
        // possible values.
        delta = static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(2 * amplitude + 1)) -
                amplitude;
      } else {
        delta = Light(effect, x, y, width, height);
      }
      // A pressed face inverts and halves the change, then darkens by 16. For example, a change of
      // 40 becomes -36.
      if (variant == FaceVariant::kPressed) delta = -delta / 2 - 16;
      if (variant == FaceVariant::kHover) delta += 18;
      pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
             static_cast<std::size_t>(x)] = Shift(middle, delta);
    }
  }
  return pixels;
}

} // namespace nalvi::ui
