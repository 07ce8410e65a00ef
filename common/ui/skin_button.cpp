/*
 * Draws an owner-drawn button whose face is a computed shading image, with a border, an optional
 * rounded outline, a bitmap, an icon, a caption and a focus rectangle, and adds hover tracking, a
 * tooltip, a help line and check or radio behaviour. The dialog reflects WM_DRAWITEM as
 * kReflectBase + WM_DRAWITEM, and SubclassProc passes it to Draw. Draw chooses a pressed, hover or
 * normal variant, and FaceBitmap renders it through RenderFace and MakeDib, caching one bitmap per
 * variant for the current size. The colour, outline and alignment setters do not repaint. SetTip
 * creates the tooltip only after the object is bound to a window.
 */
#include "common/ui/skin_button.h"

#include <commctrl.h>

#include <vector>

namespace nalvi::ui {
namespace {

Rgb ToRgb(COLORREF c) {
  return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

HBITMAP MakeDib(const std::vector<Rgb> &pixels, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height; // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void *bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // Pixels are written only when the section and its bits exist; on failure, the null or empty
  // bitmap is returned as is.
  if (bitmap == nullptr || bits == nullptr) return bitmap;
  auto *out = static_cast<std::uint8_t *>(bits);
  // Rows of a 32-bit DIB need no padding, so width times height pixels copy straight through, each
  // as bytes B, G, R and a zero.
  for (const Rgb &p : pixels) {
    *out++ = p.b;
    *out++ = p.g;
    *out++ = p.r;
    *out++ = 0;
  }
  return bitmap;
}

UINT TextFormat(int alignment) {
  switch (alignment) {
  case CSkinButton::kAlignLeft: return DT_SINGLELINE | DT_VCENTER | DT_LEFT;
  case CSkinButton::kAlignRight: return DT_SINGLELINE | DT_VCENTER | DT_RIGHT;
  case CSkinButton::kAlignCentre: return DT_SINGLELINE | DT_VCENTER | DT_CENTER;
  // Any mode other than the three single-line ones wraps the words from the top; Draw treats
  // DT_WORDBREAK as caption under the image.
  default: return DT_CENTER | DT_WORDBREAK;
  }
}

} // namespace

CSkinButton::~CSkinButton() = default;

void CSkinButton::ApplyShading(int kind, int granularity, int highlight, int colouring,
                               COLORREF base) {
  effect_ = FaceEffect{kind, granularity, highlight, colouring, ToRgb(base)};
  // The cached faces were rendered with the old effect, so all of them are dropped; the repaint
  // does not erase, because the face covers the whole button.
  for (ui::CBitmap &face : faces_)
    face.Reset();
  faceSize_ = {0, 0};
  if (Hwnd() != nullptr) ::InvalidateRect(Hwnd(), nullptr, FALSE);
}

void CSkinButton::SetBorderColour(COLORREF colour) {
  border_ = colour;
}
void CSkinButton::SetTextColour(COLORREF colour) {
  text_ = colour;
}
void CSkinButton::SetRoundedOverlay(bool on) {
  overlay_ = on;
}
void CSkinButton::SetCaptionAlignment(int mode) {
  alignment_ = mode;
}

void CSkinButton::SetBitmapImage(UINT id, COLORREF transparent) {
  bitmapId_ = id;
  transparent_ = transparent;
  // Id 0 clears the image, and Reset deletes any bitmap that was loaded before.
  bitmap_.Reset(
      id == 0 ? nullptr
              : static_cast<HBITMAP>(::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id),
                                                  IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
}

void CSkinButton::SetIconImage(UINT id, int alignment) {
  iconId_ = id;
  iconAlignment_ = alignment;
  // Loaded at 16 by 16, the size Draw uses, and without LR_SHARED, so CIcon may destroy it.
  icon_.Reset(
      id == 0 ? nullptr
              : static_cast<HICON>(::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id),
                                                IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR)));
}

void CSkinButton::SetLabelFont(std::string_view face, int height, int weight, bool italic,
                               bool underline) {
  labelFont_.Reset(ui::MakeFont(face.substr(0, 31), height, weight, italic, underline));
  // The tooltip always uses the same face at 14 pixels in normal weight.
  ui::CFont tipFont(ui::MakeFont(face.substr(0, 31), 14, FW_NORMAL, false, false));
  if (toolTip_.Get() != nullptr)
    ::SendMessageA(toolTip_.Get(), WM_SETFONT, reinterpret_cast<WPARAM>(tipFont.Get()), FALSE);
  // The tooltip receives the new font before the move deletes the old one, so it never holds a
  // deleted font.
  tipFont_ = std::move(tipFont);
}

void CSkinButton::SetChecked(bool checked) {
  checked_ = checked;
  UpdateToolTipText();
  if (Hwnd() != nullptr) ::InvalidateRect(Hwnd(), nullptr, FALSE);
}

void CSkinButton::RedrawNow() {
  if (Hwnd() != nullptr)
    ::RedrawWindow(Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

std::string CSkinButton::CurrentTip() const {
  // The alternative text shows only while a check-box button is checked and the alternative is not
  // empty.
  if (checkMode_ == CheckMode::kCheckBox && checked_ && !alternativeTip_.empty())
    return alternativeTip_;
  return tip_;
}

void CSkinButton::SetTip(std::string_view tip, std::string_view alternative) {
  tip_.assign(tip);
  alternativeTip_.assign(alternative);
  // Before binding, the texts are only stored; a later SetTip on the bound button creates the
  // tooltip.
  if (Hwnd() == nullptr) return;
  // The tooltip is created once, on the first non-empty tip; later calls only update its text.
  if (toolTip_.Get() == nullptr && !tip_.empty()) {
    toolTip_.Reset(::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                                     WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Hwnd(), nullptr,
                                     ::GetModuleHandleA(nullptr), nullptr));
    if (toolTip_.Get() == nullptr) return;
    TTTOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V1_SIZE;
    // With TTF_IDISHWND, uId is the button window itself, and TTF_SUBCLASS lets the tooltip watch
    // that window's mouse messages without relaying.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = ::GetParent(Hwnd());
    tool.uId = reinterpret_cast<UINT_PTR>(Hwnd());
    // A placeholder; the real text is set by UpdateToolTipText below.
    tool.lpszText = const_cast<char *>("");
    ::SendMessageA(toolTip_.Get(), TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageA(toolTip_.Get(), TTM_SETMAXTIPWIDTH, 0, 300);
    if (tipFont_.Get() != nullptr)
      ::SendMessageA(toolTip_.Get(), WM_SETFONT, reinterpret_cast<WPARAM>(tipFont_.Get()), FALSE);
    ::SendMessageA(toolTip_.Get(), TTM_ACTIVATE, TRUE, 0);
  }
  UpdateToolTipText();
}

void CSkinButton::UpdateToolTipText() {
  if (toolTip_.Get() == nullptr || Hwnd() == nullptr) return;
  // A local copy keeps the buffer alive while the tooltip reads it.
  std::string text = CurrentTip();
  TTTOOLINFOA tool{};
  tool.cbSize = TTTOOLINFOA_V1_SIZE;
  tool.hwnd = ::GetParent(Hwnd());
  tool.uId = reinterpret_cast<UINT_PTR>(Hwnd());
  tool.lpszText = text.data();
  ::SendMessageA(toolTip_.Get(), TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
}

void CSkinButton::RelayToHelpLine() {
  HWND main = nullptr;
  if (ui::CUiApp *app = ui::CUiApp::Current()) main = app->MainWindow();
  // The help line is looked up in the application's main window, or else in the button's parent.
  if (main == nullptr) main = ::GetParent(Hwnd());
  HWND help = ::GetDlgItem(main, kHelpLineId);
  if (help == nullptr) return;
  // Without a tooltip, the help line is cleared.
  const std::string text = toolTip_.Get() != nullptr ? CurrentTip() : std::string();
  // Writes only on a change, since this runs on every mouse move.
  if (ui::GetText(help) != text) ui::SetText(help, text);
}

HBITMAP CSkinButton::FaceBitmap(FaceVariant variant, int width, int height) {
  // A size change drops all three faces; they are re-rendered lazily for the new size, for example
  // when an 80x24 button becomes 100x24.
  if (faceSize_.cx != width || faceSize_.cy != height) {
    for (ui::CBitmap &face : faces_)
      face.Reset();
    faceSize_ = {width, height};
  }
  ui::CBitmap &face = faces_[static_cast<int>(variant)];
  // A variant is rendered on its first draw; a failed DIB stays empty and is tried again at the
  // next draw.
  if (!face) face.Reset(MakeDib(RenderFace(effect_, width, height, variant), width, height));
  return face.Get();
}

void CSkinButton::Draw(const DRAWITEMSTRUCT &item) {
  HDC dc = item.hDC;
  const RECT r = item.rcItem;
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  // A checked button is drawn pressed even when it is not held down.
  const bool pressed = (item.itemState & ODS_SELECTED) != 0 || checked_;
  const FaceVariant variant =
      pressed ? FaceVariant::kPressed : (hover_ ? FaceVariant::kHover : FaceVariant::kNormal);
  if (HBITMAP face = FaceBitmap(variant, width, height)) {
    HDC mem = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(mem, face);
    ::BitBlt(dc, r.left, r.top, width, height, mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
  }
  // Border: a two-pixel frame inside the rectangle.
  ui::CBrush borderBrush(::CreateSolidBrush(border_));
  RECT frame = r;
  ::FrameRect(dc, &frame, borderBrush.Get());
  ::InflateRect(&frame, -1, -1);
  ::FrameRect(dc, &frame, borderBrush.Get());
  if (overlay_) {
    ui::CPen pen(::CreatePen(PS_SOLID, 1, border_));
    HGDIOBJ oldPen = ::SelectObject(dc, pen.Get());
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::RoundRect(dc, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, 10, 10);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
  }
  const std::string caption = ui::GetText(Hwnd());
  // Pressed content moves one pixel right and down.
  const int offset = pressed ? 1 : 0;
  if (bitmap_) {
    BITMAP info{};
    ::GetObjectA(bitmap_.Get(), sizeof info, &info);
    // With a caption the image sits in the upper part; alone it is centred.
    const int x = r.left + (width - info.bmWidth) / 2 + offset;
    const int y =
        caption.empty() ? r.top + (height - info.bmHeight) / 2 + offset : r.top + 4 + offset;
    HDC mem = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(mem, bitmap_.Get());
    ::TransparentBlt(dc, x, y, info.bmWidth, info.bmHeight, mem, 0, 0, info.bmWidth, info.bmHeight,
                     transparent_);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
  }
  if (icon_.Get() != nullptr) {
    int x = r.left + (width - 16) / 2;
    // Left puts the icon 4 pixels in; right ends the 16-pixel icon 4 pixels before the edge.
    if (iconAlignment_ == kAlignLeft) x = r.left + 4;
    if (iconAlignment_ == kAlignRight) x = r.right - 20;
    ::DrawIconEx(dc, x + offset, r.top + (height - 16) / 2 + offset, icon_.Get(), 16, 16, 0,
                 nullptr, DI_NORMAL);
  }
  if (!caption.empty()) {
    HFONT font = labelFont_ ? labelFont_.Get()
                            : reinterpret_cast<HFONT>(::SendMessageA(Hwnd(), WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = font != nullptr ? ::SelectObject(dc, font) : nullptr;
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, (item.itemState & ODS_DISABLED) != 0 ? RGB(128, 128, 128) : text_);
    RECT text{r.left + 3 + offset, r.top + 2 + offset, r.right - 3 + offset, r.bottom - 2 + offset};
    // In word-wrap mode with an image, the caption starts under it; a 32-pixel image puts the text
    // top at top + 36.
    if (bitmap_ && TextFormat(alignment_) & DT_WORDBREAK) {
      // Caption under the image: the lower part of the face.
      BITMAP info{};
      ::GetObjectA(bitmap_.Get(), sizeof info, &info);
      text.top = r.top + 4 + info.bmHeight + offset;
    }
    ::DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
                TextFormat(alignment_) | DT_NOPREFIX);
    if (oldFont != nullptr) ::SelectObject(dc, oldFont);
  }
  // The focus rectangle is skipped when the system hides keyboard cues.
  if ((item.itemState & ODS_FOCUS) != 0 && (item.itemState & ODS_NOFOCUSRECT) == 0) {
    RECT focus = r;
    ::InflateRect(&focus, -4, -4);
    ::DrawFocusRect(dc, &focus);
  }
}

LRESULT CSkinButton::SubclassProc(UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
  case ui::kReflectBase + WM_DRAWITEM:
    Draw(*reinterpret_cast<const DRAWITEMSTRUCT *>(lparam));
    return TRUE;
  // Not erasing avoids flicker, because Draw paints the whole rectangle.
  case WM_ERASEBKGND: return TRUE;
  case WM_MOUSEMOVE:
    // Mouse-leave tracking is armed once per entry, and WM_MOUSELEAVE resets hover_ so the next
    // move arms it again.
    if (!hover_) {
      hover_ = true;
      TRACKMOUSEEVENT track{};
      track.cbSize = sizeof track;
      track.dwFlags = TME_LEAVE;
      track.hwndTrack = Hwnd();
      ::TrackMouseEvent(&track);
      ::InvalidateRect(Hwnd(), nullptr, FALSE);
    }
    RelayToHelpLine();
    break;
  case WM_MOUSELEAVE:
    hover_ = false;
    ::InvalidateRect(Hwnd(), nullptr, FALSE);
    break;
  case WM_LBUTTONDOWN: RelayToHelpLine(); break;
  case WM_LBUTTONUP: {
    RelayToHelpLine();
    RECT client;
    ::GetClientRect(Hwnd(), &client);
    // The signed casts keep coordinates left of or above the button negative while the mouse is
    // captured.
    const POINT p{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
    // Counts only a release inside the button while it still holds the capture; a check box
    // toggles, and a radio button is only set.
    if (::PtInRect(&client, p) && ::GetCapture() == Hwnd()) {
      if (checkMode_ == CheckMode::kCheckBox) SetChecked(!checked_);
      if (checkMode_ == CheckMode::kRadio) SetChecked(true);
    }
    break;
  }
  default: break;
  }
  // Every message, the reflected draw excepted, also reaches the default procedure, so the
  // standard button behaviour goes on.
  return Default(msg, wparam, lparam);
}

} // namespace nalvi::ui
