// The controller's window skin, shared by the main window and the on-screen keyboard: the shape
// with rounded top corners, and the background image — the theme's two-way gradient, a title
// band ending in a strong and a pale line, rounded boxes framed in the theme's strong shade, and
// the theme's title image.
#pragma once

#include "common/ui/framework.h"

#include <windows.h>

#include <vector>

namespace nalvi::controller {

// Gives `window` rounded top corners over a rectangular body.
void ApplyControllerShape(HWND window);

struct SkinLayout {
  int bandLeft = 0;
  int bandRight = 0;
  int bandBottom = 0;      // the band's last two rows are its strong and pale lines
  std::vector<RECT> boxes; // rounded boxes, filled with `boxFill`
  COLORREF boxFill = 0;
  POINT titleAt{0, 0}; // the title image's top-left corner
  SIZE titleMax{0, 0}; // the most of the image shown; 0 × 0 shows all of it
};

// The skin of `window`'s client area for colour theme `theme`.
ui::CBitmap PaintControllerSkin(HWND window, int theme, const SkinLayout &layout);

} // namespace nalvi::controller
