/*
 * Gives the composer's dialogs their skin. WindowProc answers the drag, colour and owner-draw
 * messages and reports all other messages as unhandled. DrawOwnerStatic paints from titleId_,
 * title_ and titleFont_, which ApplySkin sets, so ApplySkin has to run during dialog set-up before
 * the title strip is drawn. Skinned buttons stay in buttons_ for the dialog's lifetime.
 */
#include "mail/composer/skin_dialog.h"

#include "mail/composer/resource.h"

namespace nalvi::composer {

INT_PTR CSkinDialog::WindowProc(UINT msg, WPARAM wparam, LPARAM lparam, bool &handled) {
  handled = true;
  const ui::Theme &t = ui_.Colours();
  switch (msg) {
  case WM_COMMAND:
    if (LOWORD(wparam) == IDC_CLOSE_BOX && HIWORD(wparam) == BN_CLICKED) {
      OnClose();
      return TRUE;
    }
    break;
  case WM_LBUTTONDOWN:
    // Dragging by any point of the surface.
    ::ReleaseCapture();
    ::SendMessageW(Hwnd(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
    return 0;
  case WM_CTLCOLORDLG:
  case WM_CTLCOLORSTATIC: {
    // The brush is created on first use and then kept, because the system uses the returned handle
    // after the call. Its colour is the theme's shade 6 at that moment.
    if (!background_) background_.Reset(::CreateSolidBrush(ui::ToColorRef(t.Shade(6))));
    if (msg == WM_CTLCOLORSTATIC) {
      HDC dc = reinterpret_cast<HDC>(wparam);
      ::SetBkColor(dc, ui::ToColorRef(t.Shade(6)));
      ::SetTextColor(dc, RGB(0, 0, 0)); // the dark text colour
    }
    return reinterpret_cast<INT_PTR>(background_.Get());
  }
  case WM_DRAWITEM: {
    const auto *item = reinterpret_cast<const DRAWITEMSTRUCT *>(lparam);
    if (item != nullptr && item->CtlType == ODT_STATIC) {
      DrawOwnerStatic(*item);
      return TRUE;
    }
    break; // buttons: the framework reflects the drawing to them
  }
  default: break;
  }
  handled = false;
  return 0;
}

void CSkinDialog::DrawOwnerStatic(const DRAWITEMSTRUCT &item) {
  const ui::Theme &t = ui_.Colours();
  HDC dc = item.hDC;
  RECT r = item.rcItem;
  if (static_cast<int>(item.CtlID) == titleId_) {
    ui::CBrush fill(::CreateSolidBrush(ui::ToColorRef(t.Shade(4))));
    ::FillRect(dc, &r, fill.Get());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ui::ToColorRef(t.text));
    HGDIOBJ old = ::SelectObject(dc, titleFont_.Get());
    r.left += 6;
    ::DrawTextA(dc, title_.c_str(), static_cast<int>(title_.size()), &r,
                DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    ::SelectObject(dc, old);
    return;
  }
  // Rules: a strong line.
  ui::CBrush line(::CreateSolidBrush(ui::ToColorRef(t.Shade(1))));
  ::FillRect(dc, &r, line.Get());
}

void CSkinDialog::ApplySkin(int titleId, std::string_view title) {
  titleId_ = titleId;
  title_ = title;
  titleFont_.Reset(ui::MakeFont(ui_.faceName, 14, 600));
  RECT client;
  ::GetClientRect(Hwnd(), &client);
  // For a 300-by-200 client area, the rounded rectangle spans y 0 to 50 and the plain one spans y
  // 20 to 200. The plain one covers the rounded bottom corners, so only the top two stay round.
  ui::CRgn top(::CreateRoundRectRgn(0, 0, client.right + 1, 50, 10, 10));
  ui::CRgn body(::CreateRectRgn(0, 20, client.right, client.bottom));
  ui::CRgn shape(::CreateRectRgn(0, 0, 0, 0));
  if (top && body && shape) {
    ::CombineRgn(shape.Get(), top.Get(), body.Get(), RGN_OR);
    // After a successful SetWindowRgn the system owns the region, so the wrapper releases it. If
    // any region could not be created, the window keeps its rectangle.
    if (::SetWindowRgn(Hwnd(), shape.Get(), TRUE) != 0) shape.Release();
  }
  auto close = std::make_unique<ui::CSkinButton>();
  // The close button is kept only when the dialog has an IDC_CLOSE_BOX item. Its clicks reach
  // OnClose through WindowProc.
  if (close->SubclassDlgItem(IDC_CLOSE_BOX, Hwnd())) {
    close->ApplyShading(1, 0, 40, 40, ui::ToColorRef(ui_.Colours().Shade(3)));
    close->SetBorderColour(ui::ToColorRef(ui_.Colours().Shade(3)));
    close->SetRoundedOverlay(false);
    close->SetTextColour(RGB(0, 0, 0));
    close->SetCaptionAlignment(ui::CSkinButton::kAlignCentre);
    close->SetLabelFont("Verdana", 12, FW_BOLD, false, false);
    buttons_.push_back(std::move(close));
  }
}

void CSkinDialog::SkinButton(int id, std::string_view caption) {
  auto button = std::make_unique<ui::CSkinButton>();
  if (!button->SubclassDlgItem(id, Hwnd())) return;
  const ui::Theme &t = ui_.Colours();
  ui::SetText(button->Hwnd(), caption);
  button->ApplyShading(6, 0, 40, 40, ui::ToColorRef(t.Shade(1)));
  button->SetBorderColour(ui::ToColorRef(t.Shade(4)));
  button->SetTextColour(RGB(0, 0, 0));
  button->SetCaptionAlignment(ui::CSkinButton::kAlignCentre);
  button->SetLabelFont(ui_.faceName, 14, FW_NORMAL, false, false);
  buttons_.push_back(std::move(button));
}

void CSkinDialog::SetLabel(int id, std::string_view caption) {
  HWND label = Item(id);
  if (label == nullptr) return;
  ::SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(ui_.font.Get()), FALSE);
  ui::SetText(label, caption);
}

void CSkinDialog::SetTitle(std::string_view title) {
  title_ = title;
  if (HWND strip = Item(titleId_)) {
    ::InvalidateRect(strip, nullptr, TRUE);
    ::UpdateWindow(strip);
  }
}

} // namespace nalvi::composer
