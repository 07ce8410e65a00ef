/*
 * Makes the controller window's outline and paints its background into an off-screen bitmap.
 * ApplyControllerShape joins a rounded and a plain rectangle so that only the top corners are
 * rounded. PaintControllerSkin layers, in this order, the two-way gradient, the framed boxes, the
 * band's two lines and the title image.
 */
#include "controller/skin.h"

#include "controller/main_panel.h"
#include "controller/startup.h"
#include "controller/theme.h"

#include <algorithm>

namespace nalvi::controller {

void ApplyControllerShape(HWND window) {
  RECT client;
  ::GetClientRect(window, &client);
  // The rounded part is 50 rows tall but the body starts at row 20, so the union hides its lower
  // rounded corners.
  ui::CRgn top(::CreateRoundRectRgn(0, 0, client.right + 1, 50, 10, 10));
  ui::CRgn body(::CreateRectRgn(0, 20, client.right, client.bottom));
  ui::CRgn shape(::CreateRectRgn(0, 0, 0, 0));
  if (!top || !body || !shape) return;
  ::CombineRgn(shape.Get(), top.Get(), body.Get(), RGN_OR);
  if (::SetWindowRgn(window, shape.Get(), TRUE) != 0) shape.Release(); // the system owns it now
}

ui::CBitmap PaintControllerSkin(HWND window, int theme, const SkinLayout &layout) {
  RECT client;
  ::GetClientRect(window, &client);
  const int width = client.right;
  const int height = client.bottom;
  const Theme &t = ThemeFor(theme);
  HDC screen = ::GetDC(window);
  ui::CBitmap skin(::CreateCompatibleBitmap(screen, width, height));
  // The screen DC is needed only to make the bitmap and this DC compatible with the display, so it
  // is released as soon as both exist.
  HDC dc = ::CreateCompatibleDC(screen);
  ::ReleaseDC(window, screen);
  if (!skin || dc == nullptr) {
    if (dc != nullptr) ::DeleteDC(dc);
    return skin;
  }
  // The original bitmap is selected back before DeleteDC.
  HGDIOBJ oldBitmap = ::SelectObject(dc, skin.Get());
  auto fill = [dc](int left, int top, int right, int bottom, Rgb colour) {
    ui::CBrush brush(::CreateSolidBrush(ToColorRef(colour)));
    RECT r{left, top, right, bottom};
    ::FillRect(dc, &r, brush.Get());
  };
  // A height of 301 gives middle 150: the first gradient spans 150 rows from row 0, and the second
  // spans 151 rows from row 150.
  const int middle = height / 2;
  for (const GradientBand &b : GradientBands(middle, t.Shade(3), t.Shade(6)))
    fill(0, b.offset, width, b.offset + b.size, b.colour);
  for (const GradientBand &b : GradientBands(height - middle, t.Shade(6), t.Shade(3)))
    fill(0, middle + b.offset, width, middle + b.offset + b.size, b.colour);

  ui::CPen framePen(::CreatePen(PS_INSIDEFRAME, 1, ToColorRef(t.Shade(1))));
  ui::CBrush boxBrush(::CreateSolidBrush(layout.boxFill));
  HGDIOBJ oldPen = ::SelectObject(dc, framePen.Get());
  HGDIOBJ oldBrush = ::SelectObject(dc, boxBrush.Get());
  for (const RECT &r : layout.boxes)
    ::RoundRect(dc, r.left, r.top, r.right, r.bottom, 10, 10);
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldPen);

  // FillRect leaves out the right and bottom edges, so with bandBottom 60 these two calls fill row
  // 58 and then row 59.
  fill(layout.bandLeft, layout.bandBottom - 2, layout.bandRight, layout.bandBottom - 1, t.Shade(1));
  fill(layout.bandLeft, layout.bandBottom - 1, layout.bandRight, layout.bandBottom, t.Shade(6));

  ui::CBitmap title(static_cast<HBITMAP>(::LoadImageA(::GetModuleHandleA(nullptr),
                                                      MAKEINTRESOURCEA(TitleBitmapId(theme)),
                                                      IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  if (title) {
    BITMAP info{};
    ::GetObjectA(title.Get(), sizeof info, &info);
    // A nonzero limit clips from the top-left without scaling: a 300-pixel-wide image with
    // titleMax.cx 200 shows its left 200 columns.
    const int w = layout.titleMax.cx > 0 ? std::min<int>(info.bmWidth, layout.titleMax.cx)
                                         : static_cast<int>(info.bmWidth);
    const int h = layout.titleMax.cy > 0 ? std::min<int>(info.bmHeight, layout.titleMax.cy)
                                         : static_cast<int>(info.bmHeight);
    HDC mem = ::CreateCompatibleDC(dc);
    // TransparentBlt skips pixels of kTransparent, so the gradient shows around the title.
    HGDIOBJ old = ::SelectObject(mem, title.Get());
    ::TransparentBlt(dc, layout.titleAt.x, layout.titleAt.y, w, h, mem, 0, 0, w, h,
                     CMainPanel::kTransparent);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
  }
  ::SelectObject(dc, oldBitmap);
  ::DeleteDC(dc);
  return skin;
}

} // namespace nalvi::controller
