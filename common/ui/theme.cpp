/*
 * Holds the five colour themes in index order and builds gradient bands between two colours.
 * ThemeFor maps any stored index through NormalizeThemeIndex into the table. GradientBands cuts an
 * extent into equal bands whose colours Channel interpolates and clamps.
 */
#include "common/ui/theme.h"

#include <algorithm>

namespace nalvi::ui {
namespace {

// The order of the entries is the stored index; each entry is a name, a text colour and shades 1
// to 6.
constexpr Theme kThemes[kThemeCount] = {
    {"Kurinji",
     {255, 255, 255},
     {{191, 50, 255},
      {191, 90, 255},
      {191, 110, 255},
      {191, 130, 255},
      {191, 150, 255},
      {191, 170, 255}}},
    {"Mullai",
     {255, 255, 255},
     {{86, 140, 28},
      {83, 165, 19},
      {103, 189, 42},
      {163, 215, 105},
      {188, 224, 138},
      {202, 229, 161}}},
    {"Marutham",
     {0, 165, 228},
     {{255, 162, 26},
      {255, 201, 80},
      {255, 202, 48},
      {255, 213, 87},
      {253, 221, 112},
      {255, 227, 0}}},
    {"Neythal",
     {255, 255, 255},
     {{110, 110, 255},
      {150, 150, 255},
      {170, 170, 255},
      {190, 190, 255},
      {210, 210, 255},
      {230, 230, 255}}},
    {"Paalai",
     {0, 165, 228},
     {{255, 110, 110},
      {255, 150, 140},
      {255, 170, 170},
      {255, 190, 190},
      {255, 210, 210},
      {255, 230, 230}}},
};

std::uint8_t Channel(int start, int end, long long k, int band, int extent) {
  // The product is worked in long long so it cannot overflow int, and the clamp keeps the result
  // between the two ends in either direction. Example: extent 1023 gives bands of 7, so the last
  // band, k=147, reaches 1029 pixels, and 0 to 255 yields 256, which is clamped to 255.
  const long long value = start + static_cast<long long>(end - start) * k * band / extent;
  const long long low = std::min(start, end);
  const long long high = std::max(start, end);
  return static_cast<std::uint8_t>(std::clamp(value, low, high));
}

} // namespace

int NormalizeThemeIndex(int index) {
  return index >= 0 && index < kThemeCount ? index : kDefaultTheme;
}

const Theme &ThemeFor(int index) {
  return kThemes[NormalizeThemeIndex(index)];
}

std::vector<GradientBand> GradientBands(int extent, Rgb start, Rgb end) {
  std::vector<GradientBand> bands;
  if (extent <= 0) return bands;
  // Example: 300 pixels give bands of 2, so 150 bands; any extent under 256 uses one-pixel bands.
  const int band = std::max(1, extent / 128);
  bands.reserve(static_cast<std::size_t>(extent / band + 1));
  for (long long k = 1; (k - 1) * band < extent; ++k) {
    const int offset = static_cast<int>((k - 1) * band);
    GradientBand b;
    b.offset = offset;
    b.size = std::min(band, extent - offset);
    b.colour = {Channel(start.r, end.r, k, band, extent), Channel(start.g, end.g, k, band, extent),
                Channel(start.b, end.b, k, band, extent)};
    bands.push_back(b);
  }
  return bands;
}

} // namespace nalvi::ui
