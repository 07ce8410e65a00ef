/*
 * Builds a rich edit control inside its own host window, with a formatting toolbar above it, and
 * saves or loads its contents together with a header string. The toolbar's combo boxes and colour
 * picker send registered messages to the host, which applies the choice to the selection. Its push
 * buttons call the host's OnButton directly. Change and selection notifications from the editor
 * make the host call RefreshToolbar, so the buttons and boxes mirror the selection. Both window
 * procedures find their object through GWLP_USERDATA, which is set from the create parameter.
 */
#include "mail/composer/ruler_rich_edit.h"

#include "common/ui/framework.h"
#include "common/ui/system.h"
#include "mail/composer/saved_message.h"

#include <richedit.h>

#include <algorithm>
#include <array>
#include <set>

namespace nalvi::composer {
namespace {

constexpr wchar_t kHostClass[] = L"NalviRulerRichEdit";
constexpr wchar_t kToolbarClass[] = L"NalviFormattingToolbar";

// Appends each chunk the control hands over to the std::string behind the cookie; returning 0
// tells the control to keep streaming.
DWORD CALLBACK StreamOutToString(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG *done) {
  reinterpret_cast<std::string *>(cookie)->append(reinterpret_cast<const char *>(buffer),
                                                  static_cast<std::size_t>(count));
  *done = count;
  return 0;
}

// offset records how far earlier callback calls have read, because the control asks for the text
// in several chunks.
struct StreamInSource {
  std::string bytes;
  std::size_t offset = 0;
};

// Copies at most count bytes from offset. For example, 10000 bytes requested 4096 at a time give
// 4096, 4096, 1808 and then 0, and the 0 ends the stream.
DWORD CALLBACK StreamInFromString(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG *done) {
  auto *source = reinterpret_cast<StreamInSource *>(cookie);
  const std::size_t n =
      std::min(static_cast<std::size_t>(count), source->bytes.size() - source->offset);
  std::copy_n(source->bytes.data() + source->offset, n, reinterpret_cast<char *>(buffer));
  source->offset += n;
  *done = static_cast<LONG>(n);
  return 0;
}

// Faces starting with '@' are the vertical-writing variants that GDI lists; they are skipped. The
// set removes faces that are listed once per charset. Returning 1 continues the enumeration.
int CALLBACK CollectFace(const LOGFONTW *font, const TEXTMETRICW *, DWORD, LPARAM data) {
  if (font->lfFaceName[0] != L'@')
    reinterpret_cast<std::set<std::wstring> *>(data)->insert(font->lfFaceName);
  return 1;
}

// Every child gets WS_CHILD and WS_VISIBLE; the control id travels in the HMENU argument. The font
// is set without a redraw, and only when both the window and the font exist.
HWND MakeChild(const wchar_t *cls, const wchar_t *text, DWORD style, int x, int y, int w, int h,
               HWND parent, int id, HFONT font) {
  HWND hwnd = ::CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                ::GetModuleHandleW(nullptr), nullptr);
  if (hwnd != nullptr && font != nullptr)
    ::SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return hwnd;
}

} // namespace

// The registered ids are not constants, so they are fetched once and kept. The constructor calls
// this early, so Handle on either side always compares against the same values.
const RulerMessages &RegisteredRulerMessages() {
  static const RulerMessages messages{
      ::RegisterWindowMessageW(L"_RULERRICHEDITCTRL_SET_CURRENT_FONT_NAME"),
      ::RegisterWindowMessageW(L"_RULERRICHEDITCTRL_SET_CURRENT_FONT_SIZE"),
      ::RegisterWindowMessageW(L"_RULERRICHEDITCTRL_SET_CURRENT_FONT_COLOR")};
  return messages;
}

// --- FormattingToolbar ---

FormattingToolbar::~FormattingToolbar() = default;

// this goes to CreateWindowExW as the create parameter. Proc stores it, but hwnd_ is set only
// after CreateWindowExW returns, so messages sent during creation go to DefWindowProc. A child
// that fails to appear makes Create return false.
bool FormattingToolbar::Create(CRulerRichEditCtrl &host, HWND parent, HFONT font, int width) {
  if (!ui::RegisterWindowClass(kToolbarClass, &FormattingToolbar::Proc, 0,
                               ::GetSysColorBrush(COLOR_BTNFACE)))
    return false;
  host_ = &host;
  hwnd_ = ::CreateWindowExW(0, kToolbarClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                            width, kToolbarHeight, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kToolbarId)),
                            ::GetModuleHandleW(nullptr), this);
  if (hwnd_ == nullptr) return false;
  // Slots left to right: separator, font names (175), separator, sizes (48), separator,
  // colour (58), two separators, bold, italic, underline, separator, left, centre, right,
  // separator, bullets.
  constexpr int kSeparator = 8;
  constexpr int kButton = 23;
  constexpr int kTop = 3;
  // Worked layout: names at 8–183, sizes at 191–239, picker at 247–305, bold at 321, italic at
  // 344, underline at 367, then a gap, left at 398, centre at 421, right at 444, another gap, and
  // bullets at 475.
  int x = kSeparator;
  // The height of 300 is the size of the dropped list, not of the closed box.
  HWND names = MakeChild(L"COMBOBOX", L"", CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP, x,
                         kTop, 175, 300, hwnd_, kFontNameBoxId, font);
  x += 175 + kSeparator;
  HWND sizes = MakeChild(L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, x, kTop, 48,
                         300, hwnd_, kFontSizeBoxId, font);
  x += 48 + kSeparator;
  const RECT pickerRect{x, kTop, x + 58, kTop + 22};
  if (names == nullptr || sizes == nullptr || !picker_.Create(hwnd_, kColourButtonId, pickerRect))
    return false;
  x += 58 + 2 * kSeparator;
  const std::array<std::pair<int, const wchar_t *>, 7> buttons{{{kBoldId, L"B"},
                                                                {kItalicId, L"I"},
                                                                {kUnderlineId, L"U"},
                                                                {kAlignLeftId, L"\u2261L"},
                                                                {kAlignCentreId, L"\u2261C"},
                                                                {kAlignRightId, L"\u2261R"},
                                                                {kBulletsId, L"\u2022"}}};
  for (const auto &[id, caption] : buttons) {
    // The buttons stand for images, not texts of the UI language: a Latin face shows them.
    HWND b = MakeChild(L"BUTTON", caption, BS_CHECKBOX | BS_PUSHLIKE, x, kTop, kButton, 22, hwnd_,
                       id, static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
    if (b == nullptr) return false;
    x += kButton;
    if (id == kUnderlineId || id == kAlignRightId) x += kSeparator;
  }
  // Sizes are added in kFontSizes order; the size box is not sorted, so that order is what the
  // list shows.
  FillFontNames();
  for (const int size : kFontSizes)
    ::SendMessageW(sizes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_wstring(size).c_str()));
  return true;
}

// Enumerates every face in every charset on the screen DC. The drop-down is widened so the longest
// name is not cut off, while the closed box keeps its width of 175.
void FormattingToolbar::FillFontNames() {
  HWND box = ::GetDlgItem(hwnd_, kFontNameBoxId);
  std::set<std::wstring> faces;
  HDC dc = ::GetDC(nullptr);
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  ::EnumFontFamiliesExW(dc, &query, &CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
  // The drop-down is as wide as the widest name with a "0" after it, in the system's
  // variable-pitch font, plus a scroll bar.
  HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(ANSI_VAR_FONT));
  int widest = 0;
  for (const std::wstring &face : faces) {
    ::SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(face.c_str()));
    const std::wstring measured = face + L"0";
    SIZE size{};
    ::GetTextExtentPoint32W(dc, measured.c_str(), static_cast<int>(measured.size()), &size);
    widest = std::max(widest, static_cast<int>(size.cx));
  }
  ::SelectObject(dc, old);
  ::ReleaseDC(nullptr, dc);
  ::SendMessageW(box, CB_SETDROPPEDWIDTH,
                 static_cast<WPARAM>(widest + ::GetSystemMetrics(SM_CXVSCROLL)), 0);
}

void FormattingToolbar::SetButton(int id, bool pressed) {
  ::SendDlgItemMessageW(hwnd_, id, BM_SETCHECK, pressed ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool FormattingToolbar::IsPressed(int id) const {
  return ::SendDlgItemMessageW(hwnd_, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// CB_FINDSTRINGEXACT with -1 searches the whole list without regard to case. A face that is not
// listed leaves the current selection shown.
void FormattingToolbar::ShowFontName(const std::wstring &face) {
  HWND box = ::GetDlgItem(hwnd_, kFontNameBoxId);
  const LRESULT at = ::SendMessageW(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(face.c_str()));
  if (at != CB_ERR) ::SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

void FormattingToolbar::ShowFontSize(int points) {
  HWND box = ::GetDlgItem(hwnd_, kFontSizeBoxId);
  const std::wstring text = std::to_wstring(points);
  const LRESULT at = ::SendMessageW(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(text.c_str()));
  if (at != CB_ERR) ::SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

// Until hwnd_ is set, messages go to DefWindowProc, so Handle never works on a toolbar that is
// still being created.
LRESULT CALLBACK FormattingToolbar::Proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_NCCREATE) {
    const auto *create = reinterpret_cast<const CREATESTRUCTW *>(lparam);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto *self = reinterpret_cast<FormattingToolbar *>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr || self->hwnd_ == nullptr) return ::DefWindowProcW(hwnd, msg, wparam, lparam);
  return self->Handle(msg, wparam, lparam);
}

LRESULT FormattingToolbar::Handle(UINT msg, WPARAM wparam, LPARAM lparam) {
  const RulerMessages &messages = RegisteredRulerMessages();
  switch (msg) {
  case WM_COMMAND: {
    const int id = LOWORD(wparam);
    const int code = HIWORD(wparam);
    HWND control = reinterpret_cast<HWND>(lparam);
    if ((id == kFontNameBoxId || id == kFontSizeBoxId) && code == CBN_SELCHANGE) {
      const LRESULT index = ::SendMessageW(control, CB_GETCURSEL, 0, 0);
      if (index == CB_ERR) return 0;
      const auto item = static_cast<WPARAM>(index);
      const LRESULT length = ::SendMessageW(control, CB_GETLBTEXTLEN, item, 0);
      // One extra slot holds the NUL that CB_GETLBTEXT writes. A negative length (CB_ERR) is
      // clamped to 0, and resize then drops the NUL slot.
      std::wstring text(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
      ::SendMessageW(control, CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(text.data()));
      text.resize(static_cast<std::size_t>(std::max<LRESULT>(length, 0)));
      // SendMessageW returns only after the host has handled the message, so passing the buffer as
      // a pointer in wparam is valid. The size is sent as the number _wtoi reads from the item.
      if (id == kFontNameBoxId)
        ::SendMessageW(::GetParent(hwnd_), messages.fontName,
                       reinterpret_cast<WPARAM>(text.c_str()), 0);
      else
        ::SendMessageW(::GetParent(hwnd_), messages.fontSize, 0, _wtoi(text.c_str()));
      return 0;
    }
    if (id == kColourButtonId && code == BN_CLICKED) {
      picker_.DropDown();
      return 0;
    }
    // Any other click goes to the host; OnButton returns without action for ids it does not
    // handle.
    if (code == BN_CLICKED && host_ != nullptr) {
      host_->OnButton(id);
      return 0;
    }
    return 0;
  }
  // The chosen colour arrives in wparam and is passed on to the host as lparam of the colour
  // message.
  case kColourSelEndOk:
    ::SendMessageW(::GetParent(hwnd_), messages.fontColour, 0, static_cast<LPARAM>(wparam));
    return 0;
  case kColourSelChange:
  case kColourDropDown:
  case kColourCloseUp:
  case kColourSelEndCancel: return 0;
  // Owner-draw requests are sent back to the control at kReflectBase + WM_DRAWITEM, so the colour
  // picker draws itself.
  case WM_DRAWITEM: {
    const auto *item = reinterpret_cast<const DRAWITEMSTRUCT *>(lparam);
    if (item != nullptr && item->hwndItem != nullptr)
      return ::SendMessageW(item->hwndItem, ui::kReflectBase + WM_DRAWITEM, wparam, lparam);
    return FALSE;
  }
  default: break;
  }
  return ::DefWindowProcW(hwnd_, msg, wparam, lparam);
}

// --- CRulerRichEditCtrl ---

CRulerRichEditCtrl::CRulerRichEditCtrl() : richEditLibrary_(::LoadLibraryW(L"Riched20.dll")) {
  // Registers the messages before any window exists. Loading Riched20.dll in the initializer above
  // is what makes the "RichEdit20W" class available to Create.
  RegisteredRulerMessages();
}

// GWLP_USERDATA is cleared first, so messages that arrive during destruction meet a null self in
// Proc and go to DefWindowProc. The library is freed only after its editor window is gone.
CRulerRichEditCtrl::~CRulerRichEditCtrl() {
  if (hwnd_ != nullptr && ::IsWindow(hwnd_)) {
    ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    ::DestroyWindow(hwnd_);
  }
  if (richEditLibrary_ != nullptr) ::FreeLibrary(richEditLibrary_);
}

bool CRulerRichEditCtrl::Create(DWORD style, const RECT &rect, HWND parent, int id, bool autoScroll,
                                HFONT uiFont) {
  if (richEditLibrary_ == nullptr || !ui::RegisterWindowClass(kHostClass, &CRulerRichEditCtrl::Proc,
                                                              0, ::GetSysColorBrush(COLOR_BTNFACE)))
    return false;
  // WS_EX_CONTROLPARENT lets dialog tab navigation step into the editor and toolbar controls.
  hwnd_ = ::CreateWindowExW(WS_EX_CONTROLPARENT, kHostClass, L"", style | WS_CLIPCHILDREN,
                            rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                            parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            ::GetModuleHandleW(nullptr), this);
  if (hwnd_ == nullptr) return false;
  RECT client;
  ::GetClientRect(hwnd_, &client);
  // The editor starts below the toolbar only when the toolbar is visible; Layout applies the same
  // rule after each resize.
  const int top = toolbarVisible_ ? kToolbarHeight : 0;
  DWORD editStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP |
                    ES_MULTILINE | ES_NOHIDESEL | ES_WANTRETURN | ES_AUTOVSCROLL;
  if (autoScroll) editStyle |= ES_AUTOHSCROLL;
  editor_ = ::CreateWindowExW(0, L"RichEdit20W", L"", editStyle, 0, top, client.right,
                              client.bottom - top, hwnd_,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditorId)),
                              ::GetModuleHandleW(nullptr), nullptr);
  if (editor_ == nullptr) return false;
  // The distance from the window's edge to the editor's client area, plus 8.
  POINT origin{0, 0};
  ::ClientToScreen(editor_, &origin);
  RECT window;
  ::GetWindowRect(hwnd_, &window);
  // For example, if the editor's client area starts at screen x 112 and the host window at 110,
  // leftMargin_ is 2 + 8 = 10.
  leftMargin_ = origin.x - window.left + 8;
  // The toolbar is created after the editor and spans the host's full client width. SetUpEditor
  // and RefreshToolbar need both editor_ and the toolbar.
  if (!toolbar_.Create(*this, hwnd_, uiFont, client.right)) return false;
  SetUpEditor();
  RefreshToolbar();
  return true;
}

void CRulerRichEditCtrl::SetUpEditor() {
  PARAFORMAT2 para{};
  para.cbSize = sizeof para;
  para.dwMask = PFM_TABSTOPS;
  // There are 32 tab stops 640 twips apart, the first at 640 and the last at 20480. The whole text
  // is selected so the format reaches every paragraph, then the selection goes back to the start.
  para.cTabCount = 32;
  for (int i = 0; i < 32; ++i)
    para.rgxTabs[i] = (i + 1) * 640;
  ::SendMessageW(editor_, EM_SETSEL, 0, -1);
  ::SendMessageW(editor_, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&para));
  ::SendMessageW(editor_, EM_SETSEL, 0, 0);

  CHARFORMAT2W format{};
  format.cbSize = sizeof format;
  format.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_SIZE | CFM_FACE;
  format.dwEffects = 0;
  // 200 twips is 10 points at 20 twips per point, the same factor RefreshToolbar and
  // SetSelectionSize use.
  format.yHeight = 200;
  wcscpy(format.szFaceName, L"TSCNalvi");
  ::SendMessageW(editor_, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
  ::SendMessageW(editor_, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format));

  // With these three events on, the editor reports EN_CHANGE through WM_COMMAND and EN_SELCHANGE
  // through WM_NOTIFY to the host. Handle refreshes the toolbar on both.
  const LRESULT mask = ::SendMessageW(editor_, EM_GETEVENTMASK, 0, 0);
  ::SendMessageW(editor_, EM_SETEVENTMASK, 0, mask | ENM_CHANGE | ENM_SCROLL | ENM_SELCHANGE);
  ::SendMessageW(editor_, EM_SETREADONLY, readOnly_ ? TRUE : FALSE, 0);
  RECT r;
  ::GetClientRect(editor_, &r);
  // The text area is inset 4 units from the top and 8 from each side inside the editor's client
  // area.
  r.top += 4;
  r.left += 8;
  r.right -= 8;
  ::SendMessageW(editor_, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&r));
}

void CRulerRichEditCtrl::Layout() {
  // Called from WM_SIZE, which can arrive before editor_ exists; nothing moves until both windows
  // are there.
  if (hwnd_ == nullptr || editor_ == nullptr) return;
  RECT client;
  ::GetClientRect(hwnd_, &client);
  const int top = toolbarVisible_ ? kToolbarHeight : 0;
  if (toolbar_.Hwnd() != nullptr) {
    ::MoveWindow(toolbar_.Hwnd(), 0, 0, client.right, kToolbarHeight, TRUE);
    ::ShowWindow(toolbar_.Hwnd(), toolbarVisible_ ? SW_SHOW : SW_HIDE);
  }
  ::MoveWindow(editor_, 0, top, client.right, client.bottom - top, TRUE);
}

std::wstring CRulerRichEditCtrl::GetText() const {
  return ui::GetWideText(editor_);
}

void CRulerRichEditCtrl::SetText(std::wstring_view text) {
  ui::SetWideText(editor_, text);
}

int CRulerRichEditCtrl::GetTextLength() const {
  return ::GetWindowTextLengthW(editor_);
}

void CRulerRichEditCtrl::SetReadOnly(bool readOnly) {
  // The flag is kept even before the editor exists, and SetUpEditor reapplies it.
  readOnly_ = readOnly;
  if (editor_ != nullptr) ::SendMessageW(editor_, EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
}

void CRulerRichEditCtrl::ShowToolbar(bool show) {
  toolbarVisible_ = show;
  Layout();
}

// The body is streamed out as RTF bytes, read as UTF-8, and placed after the header string, so the
// file holds the header first and the RTF after it.
bool CRulerRichEditCtrl::Save(const std::wstring &path, const std::wstring &headerString) {
  std::string rtf;
  EDITSTREAM stream{};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(&rtf);
  stream.pfnCallback = &StreamOutToString;
  ::SendMessageW(editor_, EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&stream));
  const std::wstring text = headerString + ui::WideFromNarrow(rtf, CP_UTF8);
  // Header fields the code page cannot hold (Tamil in the subject, say) would be lost in a
  // code-page file; such a message is written as UTF-16, which reading takes by its mark.
  return file_.Write(path, text, !TextFileHelper::FitsCodePage(text));
}

// Returns false in two cases. A read failure leaves *rejected false. A file that was read but is
// not a saved message sets *rejected to true. headerString and the editor change only on success.
bool CRulerRichEditCtrl::Open(const std::wstring &path, std::wstring &headerString,
                              bool *rejected) {
  if (rejected != nullptr) *rejected = false;
  std::wstring text;
  if (!file_.Read(path, text)) return false;
  const std::optional<SavedMessageText> saved = SplitSavedMessage(text);
  if (!saved) {
    if (rejected != nullptr) *rejected = true;
    return false;
  }
  headerString = saved->header;
  // The body goes back to UTF-8 bytes, the reverse of Save, and is streamed in as RTF.
  StreamInSource source{ui::NarrowFromWide(saved->body, CP_UTF8), 0};
  EDITSTREAM stream{};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
  stream.pfnCallback = &StreamInFromString;
  ::SendMessageW(editor_, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
  RefreshToolbar();
  return true;
}

// EM_GETCHARFORMAT clears mask bits for attributes that differ across the selection. That is why
// face, size and colour are shown only when their bit is still set.
void CRulerRichEditCtrl::RefreshToolbar() {
  if (toolbar_.Hwnd() == nullptr) return;
  CHARFORMAT2W format{};
  format.cbSize = sizeof format;
  format.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_FACE | CFM_SIZE | CFM_COLOR;
  ::SendMessageW(editor_, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  PARAFORMAT2 para{};
  para.cbSize = sizeof para;
  para.dwMask = PFM_ALIGNMENT | PFM_NUMBERING;
  ::SendMessageW(editor_, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&para));
  toolbar_.SetButton(kBoldId, (format.dwEffects & CFE_BOLD) != 0);
  toolbar_.SetButton(kItalicId, (format.dwEffects & CFE_ITALIC) != 0);
  toolbar_.SetButton(kUnderlineId, (format.dwEffects & CFE_UNDERLINE) != 0);
  toolbar_.SetButton(kAlignLeftId, para.wAlignment == PFA_LEFT);
  toolbar_.SetButton(kAlignCentreId, para.wAlignment == PFA_CENTER);
  toolbar_.SetButton(kAlignRightId, para.wAlignment == PFA_RIGHT);
  toolbar_.SetButton(kBulletsId, para.wNumbering != 0);
  if (format.dwMask & CFM_FACE) toolbar_.ShowFontName(format.szFaceName);
  // For example, 240 twips is shown as 12. A size that is not in the list leaves the box
  // unchanged.
  if (format.dwMask & CFM_SIZE) toolbar_.ShowFontSize(static_cast<int>(format.yHeight / 20));
  if (format.dwMask & CFM_COLOR)
    toolbar_.ShowColour((format.dwEffects & CFE_AUTOCOLOR) ? kAutomaticColour : format.crTextColor);
}

void CRulerRichEditCtrl::OnButton(int id) {
  switch (id) {
  case kBoldId:
  case kItalicId:
  case kUnderlineId: {
    // The button's new state decides the effect. Only that effect's mask bit is set, so the other
    // effects of the selection stay as they are.
    const bool pressed = !toolbar_.IsPressed(id);
    toolbar_.SetButton(id, pressed);
    CHARFORMAT2W format{};
    format.cbSize = sizeof format;
    const DWORD effect = id == kBoldId ? CFE_BOLD : id == kItalicId ? CFE_ITALIC : CFE_UNDERLINE;
    format.dwMask = id == kBoldId ? CFM_BOLD : id == kItalicId ? CFM_ITALIC : CFM_UNDERLINE;
    format.dwEffects = pressed ? effect : 0;
    ::SendMessageW(editor_, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    break;
  }
  case kAlignLeftId:
  case kAlignCentreId:
  case kAlignRightId: {
    // Pressing the alignment that is already active returns at once, and focus stays on the
    // button.
    if (toolbar_.IsPressed(id)) return;
    PARAFORMAT2 para{};
    para.cbSize = sizeof para;
    para.dwMask = PFM_ALIGNMENT;
    para.wAlignment = id == kAlignLeftId ? PFA_LEFT : id == kAlignCentreId ? PFA_CENTER : PFA_RIGHT;
    ::SendMessageW(editor_, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&para));
    // The refresh updates all three alignment buttons, so the one pressed before is released.
    RefreshToolbar();
    break;
  }
  case kBulletsId: {
    const bool pressed = !toolbar_.IsPressed(id);
    toolbar_.SetButton(id, pressed);
    PARAFORMAT2 para{};
    para.cbSize = sizeof para;
    para.dwMask = PFM_NUMBERING;
    para.wNumbering = pressed ? PFN_BULLET : 0;
    ::SendMessageW(editor_, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&para));
    break;
  }
  default: return;
  }
  ::SetFocus(editor_);
}

void CRulerRichEditCtrl::SetSelectionFace(const wchar_t *face) {
  CHARFORMAT2W format{};
  format.cbSize = sizeof format;
  format.dwMask = CFM_FACE;
  // Face names longer than LF_FACESIZE - 1 characters are cut off and still end with a NUL.
  lstrcpynW(format.szFaceName, face, LF_FACESIZE);
  ::SendMessageW(editor_, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  ::SetFocus(editor_);
}

void CRulerRichEditCtrl::SetSelectionSize(int points) {
  // Sizes of zero or less are ignored; for example, _wtoi gives 0 for a size item with no digits.
  if (points <= 0) return;
  CHARFORMAT2W format{};
  format.cbSize = sizeof format;
  format.dwMask = CFM_SIZE;
  format.yHeight = points * 20;
  ::SendMessageW(editor_, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  ::SetFocus(editor_);
}

void CRulerRichEditCtrl::SetSelectionColour(COLORREF colour) {
  CHARFORMAT2W format{};
  format.cbSize = sizeof format;
  format.dwMask = CFM_COLOR;
  // With CFM_COLOR in the mask, a dwEffects of 0 clears the automatic flag, so the explicit colour
  // is used.
  if (colour == kAutomaticColour)
    format.dwEffects = CFE_AUTOCOLOR;
  else
    format.crTextColor = colour;
  ::SendMessageW(editor_, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  ::SetFocus(editor_);
}

LRESULT CALLBACK CRulerRichEditCtrl::Proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_NCCREATE) {
    const auto *create = reinterpret_cast<const CREATESTRUCTW *>(lparam);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto *self = reinterpret_cast<CRulerRichEditCtrl *>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr || self->hwnd_ == nullptr) return ::DefWindowProcW(hwnd, msg, wparam, lparam);
  return self->Handle(msg, wparam, lparam);
}

LRESULT CRulerRichEditCtrl::Handle(UINT msg, WPARAM wparam, LPARAM lparam) {
  const RulerMessages &messages = RegisteredRulerMessages();
  // The registered ids are not constants, so they are checked before the switch, not as case
  // labels.
  if (msg == messages.fontName) {
    if (wparam != 0) SetSelectionFace(reinterpret_cast<const wchar_t *>(wparam));
    return 0;
  }
  if (msg == messages.fontSize) {
    SetSelectionSize(static_cast<int>(lparam));
    return 0;
  }
  if (msg == messages.fontColour) {
    SetSelectionColour(static_cast<COLORREF>(lparam));
    return 0;
  }
  switch (msg) {
  case WM_SIZE: Layout(); return 0;
  // Focus that reaches the host is passed on to the editor, so tabbing into the control lands in
  // the text.
  case WM_SETFOCUS:
    if (editor_ != nullptr) ::SetFocus(editor_);
    return 0;
  // Only notifications from the editor refresh the toolbar; others are handled and return 0.
  case WM_NOTIFY: {
    const auto *header = reinterpret_cast<const NMHDR *>(lparam);
    if (header != nullptr && header->hwndFrom == editor_) RefreshToolbar();
    return 0;
  }
  case WM_COMMAND:
    if (reinterpret_cast<HWND>(lparam) == editor_) RefreshToolbar();
    return 0;
  default: break;
  }
  return ::DefWindowProcW(hwnd_, msg, wparam, lparam);
}

} // namespace nalvi::composer
