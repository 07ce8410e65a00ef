/*
 * Base behaviour shared by the settings pages. It forwards UI state and engine access to the
 * owning main window, paints the window's skin under the page, keeps Enter, Escape and close from
 * ending it, and styles buttons and labels in the current theme. It owns at most one choice list
 * popup at a time: OpenChoiceList replaces it, and OK, Cancel and WM_DESTROY drop it, so the
 * popup's window goes before the page's.
 */
#include "controller/pages/config_page.h"

#include "controller/main_panel.h"
#include "controller/pages/choice_list_popup.h"

namespace nalvi::controller {

CConfigPage::CConfigPage(UINT templateId) : CUiDialog(templateId) {}

CConfigPage::~CConfigPage() {
  // The popup's window is owned by the page's window: it goes first.
  popup_.reset();
}

// Ui and Engine dereference owner_ without a check, so call them only after SetOwner.
const UiState &CConfigPage::Ui() const {
  return owner_->Ui();
}

const EngineBinding &CConfigPage::Engine() const {
  return owner_->Engine();
}

void CConfigPage::OnOK() {
  result_ = kResultOk;
  // The popup goes before EndDialog, so its window is destroyed while the page's window still
  // exists.
  popup_.reset();
  EndDialog(kResultOk);
}

void CConfigPage::OnCancel() {
  result_ = kResultCancel;
  popup_.reset();
  EndDialog(kResultCancel);
}

CChoiceListPopup *CConfigPage::OpenChoiceList(int ownerKind, int listId, HWND button, int depth,
                                              const std::vector<std::string> &items,
                                              bool checkboxMode,
                                              const std::vector<std::string> &preChecked) {
  // The old popup is destroyed before the new one is made. If creation fails, the page is left
  // with no popup.
  popup_.reset();
  auto popup = std::make_unique<CChoiceListPopup>(this, ownerKind);
  if (!popup->CreatePopup()) return nullptr;
  RECT r{};
  ::GetWindowRect(button, &r);
  // The anchor box comes from the button's screen rectangle and depth.
  const pages::Box anchor = pages::AnchorBelow({r.left, r.top, r.right, r.bottom}, depth);
  popup->Show(listId, RECT{anchor.left, anchor.top, anchor.right, anchor.bottom}, items,
              checkboxMode, preChecked);
  popup->Present();
  popup_ = std::move(popup);
  return popup_.get();
}

void CConfigPage::StyleButton(CSkinButton &button, int id, std::string_view caption,
                              std::string_view tip, UINT iconId, IconSide side) {
  button.SubclassDlgItem(id, Hwnd());
  const Theme &t = Ui().Colours();
  button.ApplyShading(2, 0, 40, 40, ToColorRef(t.Shade(2)));
  button.SetBorderColour(ToColorRef(t.Shade(1)));
  button.SetTextColour(RGB(0, 0, 0));
  button.SetLabelFont(UiFaceName(Ui().language), 14, FW_SEMIBOLD, false, false);
  if (iconId != 0) {
    button.SetIconImage(iconId, side == IconSide::kRight ? CSkinButton::kAlignRight
                                                         : CSkinButton::kAlignLeft);
    button.SetCaptionAlignment(side == IconSide::kRight ? CSkinButton::kAlignLeft
                                                        : CSkinButton::kAlignCentre);
  } else {
    button.SetCaptionAlignment(CSkinButton::kAlignCentre);
  }
  ui::SetText(button.Hwnd(), caption);
  if (!tip.empty()) button.SetTip(tip);
}

void CConfigPage::StyleLabel(int id) {
  // The label font is made once, on first use, in the language current at that time.
  if (!labelFont_) labelFont_.Reset(ui::MakeFont(UiFaceName(Ui().language), 14, 200));
  ::SendMessageA(Item(id), WM_SETFONT, reinterpret_cast<WPARAM>(labelFont_.Get()), FALSE);
}

void CConfigPage::SetHelpLine(std::string_view text) const {
  if (owner_ == nullptr) return;
  HWND help = owner_->Item(kHelpLineId);
  // The text is set only when it differs, so repeated clearing on mouse moves does not cause
  // repeated repaints.
  if (help != nullptr && ui::GetText(help) != text) ui::SetText(help, text);
}

INT_PTR CConfigPage::WindowProc(UINT msg, WPARAM wparam, LPARAM, bool &handled) {
  handled = true;
  switch (msg) {
  case WM_ERASEBKGND: return TRUE; // painted with the skin in WM_PAINT
  case WM_PAINT: {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(Hwnd(), &ps);
    if (owner_ != nullptr) owner_->PaintSkinUnder(Hwnd(), dc, ps.rcPaint);
    ::EndPaint(Hwnd(), &ps);
    return 0;
  }
  case WM_KEYDOWN:
    // Enter and Escape key presses are swallowed here as well.
    if (wparam == VK_RETURN || wparam == VK_ESCAPE) return 0;
    break;
  case WM_COMMAND:
    // Enter and Escape reach a dialog as IDOK and IDCANCEL: neither ends a page.
    if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) return 0;
    break;
  case WM_CLOSE: return 0;
  // Any mouse move over the page's own surface clears the help line.
  case WM_MOUSEMOVE: SetHelpLine(""); return 0;
  case WM_CTLCOLORSTATIC: {
    if (owner_ == nullptr) break;
    HDC dc = reinterpret_cast<HDC>(wparam);
    ::SetTextColor(dc, ToColorRef(Ui().Colours().text));
    ::SetBkMode(dc, TRANSPARENT);
    // Static controls draw the theme's text transparently over the painted skin through the null
    // brush.
    return reinterpret_cast<INT_PTR>(::GetStockObject(NULL_BRUSH));
  }
  // The popup goes with the page's window. handled is then cleared, so the default destruction
  // still runs.
  case WM_DESTROY: popup_.reset(); break;
  default: break;
  }
  handled = false;
  return 0;
}

} // namespace nalvi::controller
