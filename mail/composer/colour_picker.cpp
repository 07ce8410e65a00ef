/*
 * Implements the owner-drawn colour button and its drop-down. DropDown builds a ColourPopup on the
 * stack. The popup's Create measures the texts, lays the window out with LayoutPopup and
 * PlacePopup, and takes mouse capture; its Run then pumps messages on the caller's thread until
 * End sets done_. While it is open, the popup sends highlight changes and the final result as
 * kColourSelChange and kColourSelEnd* messages to the picker's own window. The picker's
 * SubclassProc turns those into notifications to its parent through PickerEndNotifications. The
 * active_ flag blocks a second drop-down and draws the button pressed meanwhile.
 */
#include "mail/composer/colour_picker.h"

#include "common/ui/framework.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <array>

namespace nalvi::composer {
namespace {

// The drop-down. It lives only inside CColourPicker::DropDown, which runs its loop.
class ColourPopup {
public:
  // chosen_ starts as the opening colour, so Chosen() reports it until End decides otherwise.
  ColourPopup(HWND picker, COLORREF initial, const std::wstring &defaultText,
              const std::wstring &customText)
      : picker_(picker), initial_(initial), chosen_(initial), defaultText_(defaultText),
        customText_(customText) {}
  // The tooltip goes first while its handle is still valid, because destroying hwnd_ also destroys
  // the windows it owns. Clearing GWLP_USERDATA first makes Proc pass the destruction messages to
  // DefWindowProcW instead of Handle.
  ~ColourPopup() {
    if (tip_ != nullptr) ::DestroyWindow(tip_);
    if (hwnd_ != nullptr && ::IsWindow(hwnd_)) {
      ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
      ::DestroyWindow(hwnd_);
    }
  }
  // The window's GWLP_USERDATA points at this object and the destructor destroys its windows, so a
  // copy would leave two owners of the same windows.
  ColourPopup(const ColourPopup &) = delete;
  ColourPopup &operator=(const ColourPopup &) = delete;

  bool Create(const RECT &button);
  // Runs until the drop-down ends; true with a choice.
  bool Run();
  COLORREF Chosen() const { return chosen_; }

private:
  // Create installs Proc only after the window exists, so messages sent during CreateWindowExW
  // reach the class procedure, DefWindowProcW. Proc finds its object through GWLP_USERDATA.
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT msg, WPARAM wparam, LPARAM lparam);
  void Paint(HDC dc);
  void Highlight(int cell);
  COLORREF ColourOf(int cell) const;
  void End(bool choose);
  void OnKey(WPARAM key);
  RECT CellRect(int cell) const;

  // The button window: every result and highlight message goes here, and its root window owns the
  // popup.
  HWND picker_;
  HWND hwnd_ = nullptr;
  // Stays null when the tooltip window could not be created; the swatches then have no tips.
  HWND tip_ = nullptr;
  COLORREF initial_;
  // The result read after Run; any cancel resets it to initial_.
  COLORREF chosen_;
  std::wstring defaultText_;
  std::wstring customText_;
  PopupLayout layout_;
  ui::CFont font_;
  // The highlighted cell in the model's numbering, special cells included; it is drawn sunken.
  int current_ = kCellNone;
  // The cell of the colour at opening, drawn raised unless it is also current_.
  int initialCell_ = kCellNone;
  // Ends Run's loop and makes End run only once.
  bool done_ = false;
  // Whether End finished with a choice; Run returns it.
  bool chose_ = false;
};

// The function-local static registers the class on the first call only. A failed registration is
// remembered, so every later call also returns nullptr.
const wchar_t *RegisterPopupClass() {
  static const bool ok =
      ui::RegisterWindowClass(kColourPopupClass, &::DefWindowProcW, CS_SAVEBITS | CS_DROPSHADOW,
                              ::GetSysColorBrush(COLOR_BTNFACE));
  return ok ? kColourPopupClass : nullptr;
}

RECT ToRect(const Rect &r) {
  return RECT{r.left, r.top, r.right, r.bottom};
}

// Measures the box texts in the system message font, lays the popup out and picks the starting
// highlight. It then places the window on the work area of the monitor nearest the button's
// bottom-left corner, shows it without activation and takes the mouse capture, which is what lets
// a click outside end the drop-down. It returns false when class registration or window creation
// fails.
bool ColourPopup::Create(const RECT &button) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  font_.Reset(::CreateFontIndirectW(&metrics.lfMessageFont));
  PopupMetrics m;
  m.edge = ::GetSystemMetrics(SM_CXEDGE);
  m.hasDefaultBox = !defaultText_.empty();
  m.hasCustomBox = !customText_.empty();
  HDC dc = ::GetDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, font_.Get());
  SIZE size{};
  ::GetTextExtentPoint32W(dc, L"Ag", 2, &size);
  m.textHeight = size.cy;
  if (m.hasDefaultBox) {
    ::GetTextExtentPoint32W(dc, defaultText_.c_str(), static_cast<int>(defaultText_.size()), &size);
    m.defaultTextWidth = size.cx;
  }
  if (m.hasCustomBox) {
    ::GetTextExtentPoint32W(dc, customText_.c_str(), static_cast<int>(customText_.size()), &size);
    m.customTextWidth = size.cx;
  }
  ::SelectObject(dc, old);
  ::ReleaseDC(nullptr, dc);
  layout_ = LayoutPopup(m);
  // An automatic colour starts on the default box when that box exists. Any other colour starts on
  // its swatch, or on no cell when it is not in the table.
  initialCell_ = initial_ == kAutomaticColour ? (m.hasDefaultBox ? kCellDefault : kCellNone)
                                              : CellOfColour(initial_);
  current_ = initialCell_;

  RECT work{};
  const POINT corner{button.left, button.bottom};
  MONITORINFO info{};
  info.cbSize = sizeof info;
  // When the monitor query fails, the general work area is used instead.
  if (::GetMonitorInfoW(::MonitorFromPoint(corner, MONITOR_DEFAULTTONEAREST), &info))
    work = info.rcWork;
  else
    work = ui::WorkArea();
  // The window's outer size: the layout's client area and the border.
  RECT outer{0, 0, layout_.window.Width(), layout_.window.Height()};
  ::AdjustWindowRectEx(&outer, WS_POPUP | WS_BORDER, FALSE, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
  // PlacePopup gets the outer size including the border, so the border also stays on screen.
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  const Point at = PlacePopup({button.left, button.top, button.right, button.bottom}, width, height,
                              {work.left, work.top, work.right, work.bottom});
  const wchar_t *cls = RegisterPopupClass();
  if (cls == nullptr) return false;
  // Owned by the picker's top-level window, so it stays above that window; WS_EX_TOOLWINDOW keeps
  // it off the taskbar.
  hwnd_ = ::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, cls, L"", WS_POPUP | WS_BORDER, at.x,
                            at.y, width, height, ::GetAncestor(picker_, GA_ROOT), nullptr,
                            ::GetModuleHandleW(nullptr), nullptr);
  if (hwnd_ == nullptr) return false;
  ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  ::SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ColourPopup::Proc));
  // The swatches' names as tool tips.
  tip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0,
                           0, 0, hwnd_, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (tip_ != nullptr) {
    for (int i = 0; i < kColourCount; ++i) {
      TOOLINFOW tool{};
      tool.cbSize = sizeof tool;
      tool.uFlags = TTF_SUBCLASS;
      tool.hwnd = hwnd_;
      // Tool ids start at 1, one per swatch. TTF_SUBCLASS lets the tooltip see the popup's mouse
      // messages without relaying them.
      tool.uId = static_cast<UINT_PTR>(i + 1);
      tool.rect = ToRect(layout_.Cell(i));
      std::wstring name(kColourTable[static_cast<std::size_t>(i)].name);
      // The table's names are string_views with no guaranteed terminator, so each is copied into a
      // wstring. TTM_ADDTOOLW copies the text during the send, so the copy only has to live until
      // SendMessageW returns.
      tool.lpszText = name.data();
      ::SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
  }
  ::ShowWindow(hwnd_, SW_SHOWNA);
  ::SetCapture(hwnd_);
  return true;
}

// A modal loop on the caller's thread that takes messages for every window. A WM_QUIT is posted
// again so the outer loop also ends, and a quit or a GetMessageW failure cancels the drop-down.
bool ColourPopup::Run() {
  MSG msg;
  while (!done_) {
    const int got = ::GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) ::PostQuitMessage(static_cast<int>(msg.wParam));
      End(false);
      break;
    }
    // Keys go to the drop-down whichever window has the focus.
    if (msg.message == WM_KEYDOWN) {
      // Every WM_KEYDOWN is taken before dispatch, whatever window it was meant for. WM_CHAR and
      // WM_KEYUP are dropped, so the focused control never sees half of a keystroke.
      OnKey(msg.wParam);
      continue;
    }
    if (msg.message == WM_CHAR || msg.message == WM_KEYUP) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return chose_;
}

LRESULT CALLBACK ColourPopup::Proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  auto *self = reinterpret_cast<ColourPopup *>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr) return ::DefWindowProcW(hwnd, msg, wparam, lparam);
  return self->Handle(msg, wparam, lparam);
}

LRESULT ColourPopup::Handle(UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
  case WM_PAINT: {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(hwnd_, &ps);
    Paint(dc);
    ::EndPaint(hwnd_, &ps);
    return 0;
  }
  // Only a cell under the pointer changes the highlight. Moving off the grid keeps the last cell,
  // so a later Enter still picks it.
  case WM_MOUSEMOVE: {
    const int cell =
        layout_.HitTest(static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam)));
    if (cell != kCellNone && cell != current_) Highlight(cell);
    return 0;
  }
  // The release decides, not the press. Under capture, a release outside the client area arrives
  // here and cancels, while a release inside but between cells does nothing.
  case WM_LBUTTONUP: {
    // Cast through short so that the negative coordinates that capture delivers for points left of
    // or above the window stay negative.
    const int x = static_cast<short>(LOWORD(lparam)), y = static_cast<short>(HIWORD(lparam));
    RECT client;
    ::GetClientRect(hwnd_, &client);
    const bool inside = x >= 0 && y >= 0 && x < client.right && y < client.bottom;
    if (!inside) {
      End(false);
      return 0;
    }
    const int cell = layout_.HitTest(x, y);
    if (cell != kCellNone) {
      current_ = cell;
      End(true);
    }
    return 0;
  }
  // Losing the capture to another window cancels. End sets done_ before its own ReleaseCapture, so
  // the WM_CAPTURECHANGED that this causes does not re-enter End.
  case WM_CAPTURECHANGED:
    if (!done_ && reinterpret_cast<HWND>(lparam) != hwnd_) End(false);
    return 0;
  default: break;
  }
  return ::DefWindowProcW(hwnd_, msg, wparam, lparam);
}

// Custom and none map to the opening colour, so highlighting the custom box previews no change.
COLORREF ColourPopup::ColourOf(int cell) const {
  if (cell == kCellDefault) return kAutomaticColour;
  if (cell == kCellCustom || cell == kCellNone) return initial_;
  return kColourTable[static_cast<std::size_t>(cell)].colour;
}

// Invalidates only the old and new cells; an old kCellNone gives an empty rectangle, which
// invalidates nothing. The previewed colour goes to the picker, which forwards it as a selection
// change.
void ColourPopup::Highlight(int cell) {
  const int old = current_;
  current_ = cell;
  for (const int c : {old, cell}) {
    const RECT r = CellRect(c);
    ::InvalidateRect(hwnd_, &r, FALSE);
  }
  ::SendMessageW(picker_, kColourSelChange, ColourOf(cell), 0);
}

RECT ColourPopup::CellRect(int cell) const {
  if (cell == kCellDefault) return ToRect(layout_.defaultBox);
  if (cell == kCellCustom) return ToRect(layout_.customBox);
  return ToRect(layout_.Cell(cell));
}

void ColourPopup::OnKey(WPARAM key) {
  switch (key) {
  case VK_RETURN:
  // Enter and Space choose only when a cell is highlighted; otherwise they cancel.
  case VK_SPACE: End(current_ != kCellNone); return;
  case VK_ESCAPE: End(false); return;
  case VK_LEFT:
  case VK_RIGHT:
  case VK_UP:
  case VK_DOWN: {
    const NavKey k = key == VK_LEFT    ? NavKey::Left
                     : key == VK_RIGHT ? NavKey::Right
                     : key == VK_UP    ? NavKey::Up
                                       : NavKey::Down;
    const int next = NavigateCell(current_, k, !defaultText_.empty(), !customText_.empty());
    if (next != current_) Highlight(next);
    return;
  }
  default: return;
  }
}

// Choosing the custom box hides the popup and opens the system colour dialog, which starts from
// the opening colour or from black for automatic. Dismissing that dialog turns the choice into a
// cancel. Every cancel resets chosen_ to initial_ before the result goes to the picker.
void ColourPopup::End(bool choose) {
  if (done_) return;
  done_ = true;
  // The capture is released before the modal colour dialog, which needs the mouse.
  if (::GetCapture() == hwnd_) ::ReleaseCapture();
  if (choose && current_ == kCellCustom) {
    ::ShowWindow(hwnd_, SW_HIDE);
    // Static, so the dialog's custom colours persist between drop-downs for the life of the
    // process.
    static std::array<COLORREF, 16> custom{};
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = ::GetAncestor(picker_, GA_ROOT);
    cc.rgbResult = initial_ == kAutomaticColour ? RGB(0, 0, 0) : initial_;
    cc.lpCustColors = custom.data();
    cc.Flags = CC_FULLOPEN | CC_ANYCOLOR | CC_RGBINIT;
    if (::ChooseColorW(&cc)) {
      chosen_ = cc.rgbResult;
    } else {
      choose = false;
    }
  } else if (choose) {
    chosen_ = ColourOf(current_);
  }
  chose_ = choose;
  if (!choose) chosen_ = initial_;
  ::SendMessageW(picker_, choose ? kColourSelEndOk : kColourSelEndCancel, chosen_, 0);
}

// Redraws both boxes and all 40 swatches on every paint. The highlight wins over the initial-cell
// mark when both fall on the same cell.
void ColourPopup::Paint(HDC dc) {
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
  HGDIOBJ oldFont = ::SelectObject(dc, font_.Get());
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
  auto box = [&](int cell, const std::wstring &text) {
    RECT r = CellRect(cell);
    ui::CBrush brush(::CreateSolidBrush(face));
    ::FillRect(dc, &r, brush.Get());
    if (cell == kCellDefault) {
      ui::CBrush frame(::CreateSolidBrush(shadow));
      RECT inner = r;
      ::InflateRect(&inner, -layout_.margin, -layout_.margin);
      ::FrameRect(dc, &inner, frame.Get());
    } else {
      // The etched line sits in the 2*margin gap that LayoutPopup reserves above the custom box.
      RECT line{r.left, r.top - 2 * layout_.margin + 1, r.right, r.top - layout_.margin + 1};
      ::DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    }
    if (cell == current_)
      ::DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    else if (cell == initialCell_)
      ::DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  };
  if (!defaultText_.empty()) box(kCellDefault, defaultText_);
  if (!customText_.empty()) box(kCellCustom, customText_);
  ui::CBrush faceBrush(::CreateSolidBrush(face));
  ui::CBrush shadowBrush(::CreateSolidBrush(shadow));
  for (int i = 0; i < kColourCount; ++i) {
    RECT r = ToRect(layout_.Cell(i));
    ::FillRect(dc, &r, faceBrush.Get());
    if (i == current_)
      ::DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
    else if (i == initialCell_)
      ::DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
    // The swatch is inset 3 pixels for its frame and 1 more for its fill, which leaves room for
    // the cell edge drawn around it.
    RECT swatch = r;
    ::InflateRect(&swatch, -3, -3);
    ::FrameRect(dc, &swatch, shadowBrush.Get());
    ::InflateRect(&swatch, -1, -1);
    ui::CBrush colour(::CreateSolidBrush(kColourTable[static_cast<std::size_t>(i)].colour));
    ::FillRect(dc, &swatch, colour.Get());
  }
  ::SelectObject(dc, oldFont);
}

} // namespace

// The button starts with the button-face colour; textColour_ also fills the swatch when the colour
// is automatic.
CColourPicker::CColourPicker()
    : colour_(::GetSysColor(COLOR_BTNFACE)), textColour_(::GetSysColor(COLOR_BTNTEXT)) {}

CColourPicker::~CColourPicker() = default;

// Creates a plain owner-drawn button and then binds to it by id; SubclassProc draws it on the
// reflected WM_DRAWITEM.
bool CColourPicker::Create(HWND parent, int id, const RECT &r) {
  HWND button = ::CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, r.left,
                                  r.top, r.right - r.left, r.bottom - r.top, parent,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                  ::GetModuleHandleW(nullptr), nullptr);
  if (button == nullptr) return false;
  return SubclassDlgItem(id, parent);
}

void CColourPicker::SetColour(COLORREF colour) {
  colour_ = colour;
  if (Hwnd() != nullptr) ::InvalidateRect(Hwnd(), nullptr, FALSE);
}

// The control id travels as lParam. Without a parent nothing is sent.
void CColourPicker::Notify(unsigned code, COLORREF colour) {
  HWND parent = ::GetParent(Hwnd());
  if (parent != nullptr)
    ::SendMessageW(parent, code, colour, static_cast<LPARAM>(::GetDlgCtrlID(Hwnd())));
}

void CColourPicker::DropDown() {
  // active_ blocks a second drop-down while the modal loop of the first one runs.
  if (active_ || Hwnd() == nullptr) return;
  active_ = true;
  const COLORREF before = colour_;
  // Saved before the popup can change colour_ through track selection; SubclassProc compares
  // against this value and restores it.
  colourAtOpen_ = colour_;
  RECT button;
  ::GetWindowRect(Hwnd(), &button);
  ::InvalidateRect(Hwnd(), nullptr, FALSE);
  Notify(kColourDropDown, colour_);
  {
    // Scoped so that the popup's windows are destroyed before active_ clears and the button
    // repaints unpressed.
    ColourPopup popup(Hwnd(), colour_, defaultText_, customText_);
    if (popup.Create(button)) {
      popup.Run();
    } else {
      // No drop-down: the same as a cancel.
      ::SendMessageW(Hwnd(), kColourSelEndCancel, before, 0);
    }
  }
  active_ = false;
  ::InvalidateRect(Hwnd(), nullptr, FALSE);
}

LRESULT CColourPicker::SubclassProc(UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
  // With track selection the button previews the highlighted colour; the parent hears of each
  // change either way.
  case kColourSelChange: // from the drop-down while the highlight moves
    if (trackSelection_) SetColour(static_cast<COLORREF>(wparam));
    Notify(kColourSelChange, static_cast<COLORREF>(wparam));
    return 0;
  case kColourSelEndOk:
  case kColourSelEndCancel: {
    // With track selection the button may show a highlighted colour by now: the colour it had
    // when the drop-down opened is the one compared with and restored.
    const bool chosen = msg == kColourSelEndOk;
    for (const Notification &n :
         PickerEndNotifications(chosen, colourAtOpen_, static_cast<COLORREF>(wparam))) {
      // Selection-change entries do not set the colour again, because the close-up entry has
      // already set it. Example: opened on red, tracking showed blue, then a cancel: both entries
      // carry red and restore it.
      if (n.code != kColourSelChange) SetColour(n.colour);
      Notify(n.code, n.colour);
    }
    return 0;
  }
  case ui::kReflectBase + WM_DRAWITEM:
    Draw(*reinterpret_cast<const DRAWITEMSTRUCT *>(lparam));
    return TRUE;
  default: break;
  }
  return Default(msg, wparam, lparam);
}

void CColourPicker::Draw(const DRAWITEMSTRUCT &item) {
  HDC dc = item.hDC;
  RECT r = item.rcItem;
  // Drawn pressed for the whole drop-down, even after the mouse button is released.
  const bool pressed = active_ || (item.itemState & ODS_SELECTED) != 0;
  ::DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
  const int arrowWidth = 12;
  RECT swatch{r.left + 4, r.top + 4, r.right - arrowWidth - 4, r.bottom - 4};
  ui::CBrush frame(::CreateSolidBrush(::GetSysColor(COLOR_BTNSHADOW)));
  ::FrameRect(dc, &swatch, frame.Get());
  ::InflateRect(&swatch, -1, -1);
  ui::CBrush fill(::CreateSolidBrush(colour_ == kAutomaticColour ? textColour_ : colour_));
  ::FillRect(dc, &swatch, fill.Get());
  // The drop-down arrow.
  const int cx = r.right - arrowWidth / 2 - 3;
  const int cy = (r.top + r.bottom) / 2;
  ui::CPen pen(::CreatePen(PS_SOLID, 1, textColour_));
  HGDIOBJ old = ::SelectObject(dc, pen.Get());
  for (int i = 0; i < 3; ++i) {
    ::MoveToEx(dc, cx - 3 + i, cy - 1 + i, nullptr);
    ::LineTo(dc, cx + 4 - i, cy - 1 + i);
  }
  ::SelectObject(dc, old);
  if (item.itemState & ODS_FOCUS) {
    RECT focus = r;
    ::InflateRect(&focus, -2, -2);
    ::DrawFocusRect(dc, &focus);
  }
}

} // namespace nalvi::composer
