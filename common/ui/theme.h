// The colour themes of the suite's windows (controller and composer) and the gradient that
// paints their background.
#pragma once

#include <cstdint>
#include <vector>

namespace nalvi::ui {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend constexpr bool operator==(const Rgb &, const Rgb &) = default;
};

// One theme: a text colour and six shades, shade 1 the strongest and shade 6 the palest.
struct Theme {
  const char *name;
  Rgb text;
  Rgb shades[6];
  // Shade n (1..6).
  constexpr Rgb Shade(int n) const { return shades[n - 1]; }
};

inline constexpr int kThemeCount = 5;
inline constexpr int kDefaultTheme = 2;

// The theme of a stored "Color" index; anything outside 0..4 gives theme 2.
const Theme &ThemeFor(int index);
int NormalizeThemeIndex(int index);

// One band of a gradient: `size` pixels starting at `offset` along the gradient's direction.
struct GradientBand {
  int offset = 0;
  int size = 0;
  Rgb colour;
};

// The bands of a gradient over `extent` pixels from `start` to `end`: bands of
// max(1, extent / 128) pixels; band k (1, 2, ...) takes, per channel,
// start + (end - start) * k * band / extent. The last band is cut at the extent and no channel
// goes beyond `end`, also where the bands together reach a little past the extent.
std::vector<GradientBand> GradientBands(int extent, Rgb start, Rgb end);

} // namespace nalvi::ui
