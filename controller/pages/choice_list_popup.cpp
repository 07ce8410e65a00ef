/*
 * Runs the drop-down choice list a settings page opens. Show measures the items with the list's
 * font, gets the popup, list and bar boxes from the layout helpers, makes the list view larger
 * than the popup so the popup clips its own scroll bars, and fills it. Present then shows the
 * popup and gives the list the focus. A subclass on the list view turns hover into selection,
 * hides the popup when the focus leaves the popup's windows, and repaints the custom bars after
 * anything that can scroll. List notifications route left clicks to Choose and right clicks to
 * FinishMultipleChoice, which hide the popup before calling the owner page.
 */
#include "controller/pages/choice_list_popup.h"

#include "controller/main_panel.h"
#include "controller/pages/config_page.h"

#include <commctrl.h>

#include <algorithm>

namespace nalvi::controller {

// A scroll bar of the controller's own drawing that shows and moves the list view's own
// (covered) scroll position: a track in the theme's palest shade with a thumb in a strong one.
// It never takes the focus, so using it keeps the list open.
class CChoiceScrollBar {
public:
  // The class is registered once, on the first construction, by the static initialiser. If
  // registration failed, the bar gets no window. `this` is passed as the creation parameter so
  // that Proc can bind the window to the object at WM_NCCREATE. The window has zero size until
  // Place.
  CChoiceScrollBar(HWND popup, HWND list, bool vertical, const Theme &theme)
      : list_(list), vertical_(vertical), theme_(theme) {
    static const bool registered = ui::RegisterWindowClass(kClassName, &CChoiceScrollBar::Proc);
    if (!registered) return;
    hwnd_.Reset(::CreateWindowExA(0, kClassName, "", WS_CHILD, 0, 0, 0, 0, popup, nullptr,
                                  ::GetModuleHandleA(nullptr), this));
  }
  HWND Hwnd() const { return hwnd_.Get(); }
  void Place(const pages::Box &box) {
    ::SetWindowPos(hwnd_.Get(), HWND_TOP, box.left, box.top, box.Width(), box.Height(),
                   SWP_SHOWWINDOW | SWP_NOACTIVATE);
  }
  void Refresh() {
    if (hwnd_.Get() != nullptr) ::InvalidateRect(hwnd_.Get(), nullptr, FALSE);
  }

  static constexpr const char *kClassName = "NalviChoiceScrollBar";

private:
  // Reads the list view's scroll state for this bar's direction. When GetScrollInfo fails, it
  // returns all-zero values, and Thumb then gives a thumb as long as the bar: range 1, page 1,
  // size equal to the length, start 0.
  SCROLLINFO Info() const {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    if (!::GetScrollInfo(list_, vertical_ ? SB_VERT : SB_HORZ, &si)) {
      si = SCROLLINFO{};
      si.cbSize = sizeof si;
    }
    return si;
  }
  // Length in pixels along the bar's axis: the client height for a vertical bar and the client
  // width for a horizontal one.
  int Length() const {
    RECT r;
    ::GetClientRect(hwnd_.Get(), &r);
    return vertical_ ? r.bottom : r.right;
  }
  // The thumb's start and end along the bar.
  std::pair<int, int> Thumb(const SCROLLINFO &si) const {
    // The thumb size is the visible share of the range, at least 12 pixels (or the whole bar when
    // the bar is shorter than that). Its start moves linearly over the free length as nPos goes
    // from nMin to nMin plus travel. Example: bar 200, range 0..99, page 20, pos 40 gives size
    // 200*20/100 = 40, travel 80, start 160*40/80 = 80, so the thumb spans 80..120.
    const int length = Length();
    const int range = std::max(1, si.nMax - si.nMin + 1);
    // A zero page counts as the whole range, and a page larger than the range is cut down to it,
    // so the thumb never grows past the bar.
    const int page = si.nPage == 0 ? range : std::min<int>(static_cast<int>(si.nPage), range);
    const int size = std::clamp(length * page / range, std::min(12, length), length);
    const int travel = std::max(0, range - page);
    const int start = travel == 0 ? 0 : (length - size) * (si.nPos - si.nMin) / travel;
    return {start, start + size};
  }
  // Scrolls the list so that its position becomes `pos`.
  void ScrollTo(int pos) {
    const SCROLLINFO si = Info();
    // The last valid position is the one that still shows a full page: with range 0..99 and page
    // 20 it is 99-19 = 80. The position is clamped to nMin..last before the delta is taken.
    const int last = std::max(si.nMin, si.nMax - std::max(0, static_cast<int>(si.nPage) - 1));
    pos = std::clamp(pos, si.nMin, last);
    const int delta = pos - si.nPos;
    if (delta == 0) return;
    // Vertical LVM_SCROLL takes pixels, so the row delta is multiplied by the height of item 0, or
    // by 16 when that height cannot be read. The horizontal delta is passed unchanged.
    if (vertical_) {
      RECT item{};
      item.left = LVIR_BOUNDS;
      int row = 16;
      if (::SendMessageA(list_, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item)))
        row = std::max(1, static_cast<int>(item.bottom - item.top));
      ::SendMessageA(list_, LVM_SCROLL, 0, delta * row);
    } else {
      ::SendMessageA(list_, LVM_SCROLL, static_cast<WPARAM>(delta), 0);
    }
    // The LVM_SCROLL above also passes through the popup's list subclass, which refreshes both
    // bars.
    Refresh();
  }
  // Paints the whole client area, since WM_ERASEBKGND is skipped. The track is filled and framed
  // first. The thumb is then inset by one pixel across the bar and framed in the same edge shade.
  // The brushes are made on each paint.
  void Paint() {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(hwnd_.Get(), &ps);
    RECT r;
    ::GetClientRect(hwnd_.Get(), &r);
    ui::CBrush track(::CreateSolidBrush(ToColorRef(theme_.Shade(6))));
    ui::CBrush thumb(::CreateSolidBrush(ToColorRef(theme_.Shade(2))));
    ui::CBrush edge(::CreateSolidBrush(ToColorRef(theme_.Shade(1))));
    ::FillRect(dc, &r, track.Get());
    ::FrameRect(dc, &r, edge.Get());
    const auto [from, to] = Thumb(Info());
    RECT t = vertical_ ? RECT{1, from, r.right - 1, to} : RECT{from, 1, to, r.bottom - 1};
    ::FillRect(dc, &t, thumb.Get());
    ::FrameRect(dc, &t, edge.Get());
    ::EndPaint(hwnd_.Get(), &ps);
  }
  LRESULT Handle(UINT msg, WPARAM wparam, LPARAM lparam) {
    // The mouse position along the bar's axis is read as a signed 16-bit value, so positions above
    // or left of the bar come out negative while the mouse is captured.
    const int at =
        vertical_ ? static_cast<short>(HIWORD(lparam)) : static_cast<short>(LOWORD(lparam));
    switch (msg) {
    case WM_PAINT: Paint(); return 0;
    case WM_ERASEBKGND: return TRUE;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    // A press on the thumb starts a drag and captures the mouse, so moves outside the bar keep
    // arriving. A press on the track scrolls one page (at least one unit) toward the press.
    case WM_LBUTTONDOWN: {
      const SCROLLINFO si = Info();
      const auto [from, to] = Thumb(si);
      if (at >= from && at < to) {
        dragging_ = true;
        // Keeps the grabbed point of the thumb under the cursor while dragging.
        dragOffset_ = at - from;
        ::SetCapture(hwnd_.Get());
      } else {
        const int page = std::max(1, static_cast<int>(si.nPage));
        ScrollTo(si.nPos + (at < from ? -page : page));
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (dragging_) {
        const SCROLLINFO si = Info();
        const auto [from, to] = Thumb(si);
        const int range = std::max(1, si.nMax - si.nMin + 1);
        const int page = si.nPage == 0 ? range : static_cast<int>(si.nPage);
        const int travel = std::max(0, range - page);
        const int room = std::max(1, Length() - (to - from));
        // Maps the thumb's new start back to a scroll position: a start of 0..room pixels becomes
        // 0..travel units above nMin. Example: room 160, travel 80, cursor at 100 with an offset
        // of 20 gives start 80, so nMin+40. ScrollTo clamps positions outside the range.
        ScrollTo(si.nMin + (at - dragOffset_) * travel / room);
      }
      return 0;
    case WM_LBUTTONUP:
      if (dragging_) {
        dragging_ = false;
        ::ReleaseCapture();
      }
      return 0;
    // The capture can be lost without a button release, for example through ReleaseCapture above;
    // the drag ends either way.
    case WM_CAPTURECHANGED: dragging_ = false; return 0;
    default: return ::DefWindowProcA(hwnd_.Get(), msg, wparam, lparam);
    }
  }
  // Each window is bound to its object through GWLP_USERDATA at WM_NCCREATE. Until CreateWindowExA
  // returns and hwnd_ is set, the hwnd check fails and messages get default handling. At
  // WM_NCDESTROY the binding is cleared, so later messages never reach the object.
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_NCCREATE) {
      auto *create = reinterpret_cast<CREATESTRUCTA *>(lparam);
      ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto *self = reinterpret_cast<CChoiceScrollBar *>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self == nullptr || self->hwnd_.Get() != hwnd)
      return ::DefWindowProcA(hwnd, msg, wparam, lparam);
    if (msg == WM_NCDESTROY) {
      ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
      return ::DefWindowProcA(hwnd, msg, wparam, lparam);
    }
    return self->Handle(msg, wparam, lparam);
  }

  ui::CWindowHandle hwnd_;
  // The list view whose scroll state this bar shows and changes. The bar does not own it.
  HWND list_;
  bool vertical_;
  // Held by reference, so the theme must outlive the bar.
  const Theme &theme_;
  // True from a press on the thumb until the button is released or the capture is lost.
  bool dragging_ = false;
  int dragOffset_ = 0;
};

// ownerKind decides what Choose hands over: only kOwnerWordProcessorPage receives the chosen
// item's text.
CChoiceListPopup::CChoiceListPopup(CConfigPage *owner, int ownerKind)
    : CUiDialog(kTemplateId), owner_(owner), ownerKind_(ownerKind) {}

CChoiceListPopup::~CChoiceListPopup() {
  // The scroll bars are children of the popup's window: they go before it.
  vertical_.reset();
  horizontal_.reset();
}

// The list view class is registered before the template, which holds a list view, is created.
// Nothing is created while the owner page has no window.
bool CChoiceListPopup::CreatePopup() {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
  ::InitCommonControlsEx(&controls);
  if (owner_ == nullptr || owner_->Hwnd() == nullptr) return false;
  return Create(owner_->Hwnd()) != nullptr;
}

BOOL CChoiceListPopup::OnInitDialog() {
  ::SetWindowSubclass(List(), &CChoiceListPopup::ListProc, 1, reinterpret_cast<DWORD_PTR>(this));
  return FALSE;
}

HWND CChoiceListPopup::VerticalBar() const {
  return vertical_ ? vertical_->Hwnd() : nullptr;
}
HWND CChoiceListPopup::HorizontalBar() const {
  return horizontal_ ? horizontal_->Hwnd() : nullptr;
}

void CChoiceListPopup::Show(int listId, const RECT &anchor, const std::vector<std::string> &items,
                            bool checkboxMode, const std::vector<std::string> &preChecked) {
  listId_ = listId;
  checkbox_ = checkboxMode;
  items_ = items;
  // Clearing finished_ lets a refilled popup report a choice again.
  finished_ = false;
  HWND list = List();
  const UiState &ui = owner_->Ui();
  const Theme &theme = ui.Colours();
  ::SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER |
                     (checkboxMode ? LVS_EX_CHECKBOXES : 0));
  ::SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(ui.font.Get()), FALSE);
  ::SendMessageA(list, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(ToColorRef(theme.Shade(6))));
  ::SendMessageA(list, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(ToColorRef(theme.Shade(6))));

  // Measure the longest text with the list's font.
  int textWidth = 0;
  int rowHeight = 16;
  {
    HDC dc = ::GetDC(list);
    HGDIOBJ old = ::SelectObject(dc, ui.font.Get() != nullptr ? ui.font.Get()
                                                              : ::GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA tm{};
    ::GetTextMetricsA(dc, &tm);
    rowHeight = pages::ChoiceRowHeight(tm.tmHeight, tm.tmExternalLeading);
    // When LongestItem gives a negative index, the text width stays 0.
    if (const int longest = pages::LongestItem(items); longest >= 0) {
      const std::string &text = items[static_cast<std::size_t>(longest)];
      SIZE size{};
      ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
      textWidth = size.cx;
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(list, dc);
  }
  // The layout helper derives the popup box, list box and bar boxes, and whether bars are needed,
  // from the anchor, row height, item count and widest text.
  layout_ = pages::LayoutChoiceList({anchor.left, anchor.top, anchor.right, anchor.bottom},
                                    rowHeight, static_cast<int>(items.size()), textWidth);
  // The rows take exactly the measured height: a one-pixel-wide image list sets it.
  // The list view owns its image lists and destroys them with itself.
  if (HIMAGELIST images = ::ImageList_Create(1, std::max(1, rowHeight - 1), ILC_COLOR, 1, 0)) {
    // Setting an image list returns the one it replaces, which is destroyed here so repeated Show
    // calls don't pile them up.
    const auto previous = reinterpret_cast<HIMAGELIST>(
        ::SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images)));
    if (previous != nullptr) ::ImageList_Destroy(previous);
  }

  const pages::Box &p = layout_.popup;
  ::SetWindowPos(Hwnd(), HWND_TOP, p.left, p.top, p.Width(), p.Height(), SWP_NOACTIVATE);
  // The list view's own scroll bars lie just outside the popup, which cuts them off: its
  // client area is the list's box, and the bars of our own drawing take their place.
  const pages::Box &l = layout_.list;
  ::SetWindowPos(list, nullptr, l.left, l.top, l.Width() + ::GetSystemMetrics(SM_CXVSCROLL),
                 l.Height() + ::GetSystemMetrics(SM_CYHSCROLL), SWP_NOZORDER);
  // Bars from an earlier Show are dropped first, so a list that now fits shows none.
  vertical_.reset();
  horizontal_.reset();
  if (layout_.scrollBars) {
    vertical_ = std::make_unique<CChoiceScrollBar>(Hwnd(), list, true, theme);
    horizontal_ = std::make_unique<CChoiceScrollBar>(Hwnd(), list, false, theme);
    vertical_->Place(layout_.verticalBar);
    horizontal_->Place(layout_.horizontalBar);
  }

  ::SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  // Deletes column 0 until none is left, so each Show ends up with exactly one column.
  while (::SendMessageA(list, LVM_DELETECOLUMN, 0, 0)) {
  }
  LVCOLUMNA column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.pszText = const_cast<char *>("");
  column.cx = pages::kChoiceColumnWidth;
  ::SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));

  ::SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  // Redraw is off during the inserts, so the list paints once after the loop.
  for (std::size_t i = 0; i < items.size(); ++i) {
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(i);
    item.pszText = const_cast<char *>(items[i].c_str());
    ::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  }
  // startChecks_ records the checks as first shown so that HideWithoutChoice can restore them. In
  // single-choice mode it stays all false.
  startChecks_.assign(items.size(), false);
  if (checkboxMode) {
    startChecks_ = pages::PreCheckedItems(items, preChecked);
    for (std::size_t i = 0; i < items.size(); ++i)
      if (startChecks_[i]) ListView_SetCheckState(list, static_cast<int>(i), TRUE);
  }
  ::SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(list, nullptr, TRUE);
  // Runs after the items exist, so the thumbs reflect the new scroll range.
  SyncScrollBars();
}

void CChoiceListPopup::Present() {
  ::ShowWindow(Hwnd(), SW_SHOW);
  ::SetFocus(List());
}

// Reads each item's current check state from the list view, in item order.
std::vector<bool> CChoiceListPopup::Checks() const {
  std::vector<bool> checks(items_.size(), false);
  for (std::size_t i = 0; i < items_.size(); ++i)
    checks[i] = ListView_GetCheckState(List(), static_cast<int>(i)) != 0;
  return checks;
}

// Putting the starting checks back means a dismissed checkbox list keeps none of the user's
// changes. The owner is not called.
void CChoiceListPopup::HideWithoutChoice() {
  if (Hwnd() == nullptr) return;
  if (checkbox_) {
    for (std::size_t i = 0; i < items_.size() && i < startChecks_.size(); ++i)
      ListView_SetCheckState(List(), static_cast<int>(i), startChecks_[i] ? TRUE : FALSE);
  }
  ::ShowWindow(Hwnd(), SW_HIDE);
}

void CChoiceListPopup::Choose() {
  // Ignored in checkbox mode, and once a choice has been handed over, so each Show reports at most
  // one choice.
  if (checkbox_ || finished_) return;
  const int index = static_cast<int>(
      ::SendMessageA(List(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  // With no selection (index -1) or an index past the items, the popup stays open.
  if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return;
  finished_ = true;
  const std::string text = ownerKind_ == kOwnerWordProcessorPage
                               ? items_[static_cast<std::size_t>(index)]
                               : std::string();
  // Copied to locals because OnChoice may replace the page's popup and so destroy this object.
  const int listId = listId_;
  CConfigPage *owner = owner_;
  ::ShowWindow(Hwnd(), SW_HIDE);
  // Last: the owner may open another list, which replaces this one.
  owner->OnChoice(listId, index, text);
}

void CChoiceListPopup::FinishMultipleChoice() {
  if (!checkbox_ || finished_) return;
  finished_ = true;
  // Joins the texts of the items checked right now.
  const std::string joined = pages::JoinCheckedItems(items_, Checks());
  const int listId = listId_;
  // Copied for the same reason as in Choose: OnFontPick may destroy this popup.
  CConfigPage *owner = owner_;
  ::ShowWindow(Hwnd(), SW_HIDE);
  owner->OnFontPick(listId, joined);
}

void CChoiceListPopup::SyncScrollBars() {
  if (vertical_) vertical_->Refresh();
  if (horizontal_) horizontal_->Refresh();
}

// The popup and all its descendants (the list view and the custom bars) count as its own windows.
// Focus moving to one of them does not close the list.
bool CChoiceListPopup::IsOwnWindow(HWND hwnd) const {
  return hwnd != nullptr && (hwnd == Hwnd() || ::IsChild(Hwnd(), hwnd));
}

// Asks for per-item notifications. Selected rows then get the theme text on Shade(1) and other
// rows get black on the list's Shade(6). Clearing CDIS_SELECTED and CDIS_FOCUS stops the list view
// from drawing its own highlight and focus rectangle over these colours.
LRESULT CChoiceListPopup::OnCustomDraw(NMLVCUSTOMDRAW &draw) {
  switch (draw.nmcd.dwDrawStage) {
  case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
  case CDDS_ITEMPREPAINT: {
    const Theme &theme = owner_->Ui().Colours();
    const auto item = static_cast<int>(draw.nmcd.dwItemSpec);
    const bool selected =
        (::SendMessageA(List(), LVM_GETITEMSTATE, static_cast<WPARAM>(item), LVIS_SELECTED) &
         LVIS_SELECTED) != 0;
    // The list draws the theme's highlight itself: the system's selection colours stay out.
    draw.nmcd.uItemState &= ~static_cast<UINT>(CDIS_SELECTED | CDIS_FOCUS);
    draw.clrText = selected ? ToColorRef(theme.text) : RGB(0, 0, 0);
    draw.clrTextBk = selected ? ToColorRef(theme.Shade(1)) : ToColorRef(theme.Shade(6));
    // CDRF_NEWFONT makes the list view use the changed colours for this item.
    return CDRF_NEWFONT;
  }
  default: return CDRF_DODEFAULT;
  }
}

// Handles only notifications from the list view. Everything else, including notifications from
// other controls, is left unhandled.
INT_PTR CChoiceListPopup::WindowProc(UINT msg, WPARAM, LPARAM lparam, bool &handled) {
  handled = false;
  if (msg != WM_NOTIFY) return 0;
  auto *header = reinterpret_cast<NMHDR *>(lparam);
  if (header == nullptr || header->hwndFrom != List()) return 0;
  switch (header->code) {
  case NM_CUSTOMDRAW: {
    handled = true;
    return OnCustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW *>(lparam));
  }
  // In checkbox mode a click only toggles the check, because Choose returns at once. In single
  // mode it hands over the row that hovering has already selected.
  case NM_CLICK:
    handled = true;
    Choose();
    return 0;
  // A right click ends a checkbox list; in single mode FinishMultipleChoice does nothing.
  case NM_RCLICK:
    handled = true;
    FinishMultipleChoice();
    return 0;
  default: return 0;
  }
}

LRESULT CChoiceListPopup::OnListMessage(HWND list, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
  // Hovering selects and focuses the row under the mouse, so a left click chooses that row. A row
  // that is already selected is skipped.
  case WM_MOUSEMOVE: {
    LVHITTESTINFO hit{};
    hit.pt = {static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
    const int item =
        static_cast<int>(::SendMessageA(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (item >= 0 &&
        (::SendMessageA(list, LVM_GETITEMSTATE, static_cast<WPARAM>(item), LVIS_SELECTED) &
         LVIS_SELECTED) == 0) {
      LVITEMA state{};
      state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      state.state = LVIS_SELECTED | LVIS_FOCUSED;
      ::SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item),
                     reinterpret_cast<LPARAM>(&state));
    }
    break;
  }
  case WM_KILLFOCUS: {
    // Default handling runs first. The popup hides only when the focus goes outside its own
    // windows (a null wparam counts as outside) and it is still visible.
    const LRESULT result = ::DefSubclassProc(list, msg, wparam, lparam);
    if (!IsOwnWindow(reinterpret_cast<HWND>(wparam)) && ::IsWindowVisible(Hwnd()))
      HideWithoutChoice();
    return result;
  }
  // The subclass is removed as the list is destroyed. The message still goes on to the default
  // procedure below.
  case WM_NCDESTROY: ::RemoveWindowSubclass(list, &CChoiceListPopup::ListProc, 1); break;
  default: break;
  }
  // After the list has handled a message that may scroll it, the custom bars are repainted from
  // its new scroll state.
  const LRESULT result = ::DefSubclassProc(list, msg, wparam, lparam);
  switch (msg) {
  case WM_VSCROLL:
  case WM_HSCROLL:
  case WM_MOUSEWHEEL:
  case WM_KEYDOWN:
  case LVM_SCROLL:
  case LVM_ENSUREVISIBLE: SyncScrollBars(); break;
  default: break;
  }
  return result;
}

LRESULT CALLBACK CChoiceListPopup::ListProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam,
                                            UINT_PTR, DWORD_PTR data) {
  // The reference data is the popup given in OnInitDialog.
  return reinterpret_cast<CChoiceListPopup *>(data)->OnListMessage(hwnd, msg, wparam, lparam);
}

} // namespace nalvi::controller
