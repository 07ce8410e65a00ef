#include "mail/composer/skin_dialog.h"

#include "mail/composer/resource.h"

#include <utility>

namespace nalvi::composer {

std::wstring GetWideText(HWND hwnd) {
  const int length = ::GetWindowTextLengthW(hwnd);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = ::GetWindowTextW(hwnd, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return text;
}

void SetWideText(HWND hwnd, std::wstring_view text) {
  const std::wstring copy(text);
  ::SetWindowTextW(hwnd, copy.c_str());
}

CSkinDialog::~CSkinDialog() {
  buttons_.clear();
  if (hwnd_ != nullptr && ::IsWindow(hwnd_)) {
    ::SetWindowLongPtrW(hwnd_, DWLP_USER, 0);
    ::DestroyWindow(hwnd_);
  }
}

INT_PTR CSkinDialog::DoModal() {
  ended_ = false;
  result_ = -1;
  hwnd_ = ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId_), owner_,
                               &CSkinDialog::StaticProc, reinterpret_cast<LPARAM>(this));
  if (hwnd_ == nullptr) return -1;
  const bool ownerWasEnabled = owner_ != nullptr && ::IsWindowEnabled(owner_);
  if (ownerWasEnabled) ::EnableWindow(owner_, FALSE);
  if (!ended_) ::ShowWindow(hwnd_, SW_SHOWNORMAL);
  MSG msg;
  while (!ended_) {
    const int got = ::GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (::IsDialogMessageW(hwnd_, &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  if (ownerWasEnabled) ::EnableWindow(owner_, TRUE);
  buttons_.clear();
  HWND hwnd = std::exchange(hwnd_, nullptr);
  if (::IsWindow(hwnd)) {
    ::SetWindowLongPtrW(hwnd, DWLP_USER, 0);
    ::DestroyWindow(hwnd);
  }
  if (ownerWasEnabled && owner_ != nullptr) ::SetActiveWindow(owner_);
  return result_;
}

void CSkinDialog::EndDialog(INT_PTR result) {
  result_ = result;
  ended_ = true;
  if (hwnd_ != nullptr) ::PostMessageW(hwnd_, WM_NULL, 0, 0);
}

INT_PTR CALLBACK CSkinDialog::StaticProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  CSkinDialog *self = nullptr;
  if (msg == WM_INITDIALOG) {
    self = reinterpret_cast<CSkinDialog *>(lparam);
    self->hwnd_ = hwnd;
    ::SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<CSkinDialog *>(::GetWindowLongPtrW(hwnd, DWLP_USER));
  }
  if (self == nullptr) return FALSE;
  return self->Handle(msg, wparam, lparam);
}

INT_PTR CSkinDialog::Handle(UINT msg, WPARAM wparam, LPARAM lparam) {
  LRESULT own = 0;
  if (OnMessage(msg, wparam, lparam, own)) {
    ::SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, own);
    return TRUE;
  }
  const ui::Theme &t = ui_.Colours();
  switch (msg) {
  case WM_INITDIALOG: return OnInitDialog();
  case WM_COMMAND: {
    const int id = LOWORD(wparam);
    if (id == IDOK) {
      OnOK();
      return TRUE;
    }
    if (id == IDCANCEL) {
      OnCancel();
      return TRUE;
    }
    if (id == IDC_CLOSE_BOX) {
      if (HIWORD(wparam) != BN_CLICKED) return FALSE;
      OnClose();
      return TRUE;
    }
    return OnCommand(id, HIWORD(wparam), reinterpret_cast<HWND>(lparam)) ? TRUE : FALSE;
  }
  case WM_CLOSE: OnClose(); return TRUE;
  case WM_LBUTTONDOWN:
    // Dragging by any point of the surface.
    ::ReleaseCapture();
    ::SendMessageW(hwnd_, WM_NCLBUTTONDOWN, HTCAPTION, 0);
    return TRUE;
  case WM_CTLCOLORDLG:
  case WM_CTLCOLORSTATIC: {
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
    if (item == nullptr) return FALSE;
    if (item->CtlType == ODT_STATIC) {
      DrawOwnerStatic(*item);
      ::SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, TRUE);
      return TRUE;
    }
    if (item->CtlType == ODT_BUTTON && item->hwndItem != nullptr) {
      ::SendMessageW(item->hwndItem, ui::kReflectBase + WM_DRAWITEM, wparam, lparam);
      ::SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, TRUE);
      return TRUE;
    }
    return FALSE;
  }
  default: return FALSE;
  }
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
  ::GetClientRect(hwnd_, &client);
  ui::CRgn top(::CreateRoundRectRgn(0, 0, client.right + 1, 50, 10, 10));
  ui::CRgn body(::CreateRectRgn(0, 20, client.right, client.bottom));
  ui::CRgn shape(::CreateRectRgn(0, 0, 0, 0));
  if (top && body && shape) {
    ::CombineRgn(shape.Get(), top.Get(), body.Get(), RGN_OR);
    if (::SetWindowRgn(hwnd_, shape.Get(), TRUE) != 0) shape.Release();
  }
  auto close = std::make_unique<ui::CSkinButton>();
  if (close->SubclassDlgItem(IDC_CLOSE_BOX, hwnd_)) {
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
  if (!button->SubclassDlgItem(id, hwnd_)) return;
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

void CSkinDialog::CentreOnScreen() {
  RECT r;
  ::GetWindowRect(hwnd_, &r);
  RECT work;
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int x = work.left + (work.right - work.left - (r.right - r.left)) / 2;
  const int y = work.top + (work.bottom - work.top - (r.bottom - r.top)) / 2;
  ::SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace nalvi::composer
