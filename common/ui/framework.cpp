/*
 * Implements the text, font, placement and window-class helpers, the application object, dialogs
 * built from resource templates, and subclassed controls. A CUiApp makes itself the process's
 * current application when no other one is current, and Run pumps messages after InitInstance. A
 * dialog passes its object pointer at creation and stores it in DWLP_USER at WM_INITDIALOG.
 * StaticDialogProc then routes every later message through HandleMessage, which gives WindowProc
 * the first pick, maps commands and close, and reflects owner-drawn WM_DRAWITEM to the drawing
 * control. CUiControl subclasses a dialog item so that the reflected message reaches its
 * SubclassProc.
 */
#include "common/ui/framework.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace nalvi::ui {
namespace {

// The CUiApp that was constructed first and is still alive; the constructor and destructor keep
// it, and Current returns it.
CUiApp *g_app = nullptr;

// A window's text through the narrow or the wide calls.
template <typename Char> std::basic_string<Char> WindowText(HWND hwnd) {
  constexpr bool kWide = std::is_same_v<Char, wchar_t>;
  const int length = kWide ? ::GetWindowTextLengthW(hwnd) : ::GetWindowTextLengthA(hwnd);
  if (length <= 0) return {};
  // One extra element for the terminator that GetWindowText writes.
  std::basic_string<Char> text(static_cast<std::size_t>(length) + 1, Char{});
  int got = 0;
  if constexpr (kWide)
    got = ::GetWindowTextW(hwnd, text.data(), length + 1);
  else
    got = ::GetWindowTextA(hwnd, text.data(), length + 1);
  // Trims to the count actually copied, which can be smaller than the length asked for if the text
  // shrank between the two calls; a zero result leaves an empty string.
  text.resize(static_cast<std::size_t>(std::max(got, 0)));
  return text;
}

} // namespace

std::string GetText(HWND hwnd) {
  return WindowText<char>(hwnd);
}

void SetText(HWND hwnd, std::string_view text) {
  // A string_view need not end in a zero, so a terminated copy is made for the API.
  const std::string copy(text);
  ::SetWindowTextA(hwnd, copy.c_str());
}

std::wstring GetWideText(HWND hwnd) {
  return WindowText<wchar_t>(hwnd);
}

void SetWideText(HWND hwnd, std::wstring_view text) {
  const std::wstring copy(text);
  ::SetWindowTextW(hwnd, copy.c_str());
}

RECT ChildRect(HWND child) {
  RECT r{};
  ::GetWindowRect(child, &r);
  ::MapWindowPoints(HWND_DESKTOP, ::GetParent(child), reinterpret_cast<POINT *>(&r), 2);
  return r;
}

HFONT MakeFont(std::string_view face, int height, int weight, bool italic, bool underline) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfItalic = italic ? 1 : 0;
  lf.lfUnderline = underline ? 1 : 0;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = ANTIALIASED_QUALITY;
  // Copies at most 31 characters, so the zero left by lf{} stays as the terminator; a 40-character
  // face keeps its first 31.
  const std::size_t n = std::min(face.size(), sizeof(lf.lfFaceName) - 1);
  std::memcpy(lf.lfFaceName, face.data(), n);
  return ::CreateFontIndirectA(&lf);
}

RECT WorkArea() {
  RECT work{};
  // Falls back to the full primary screen when the call fails or reports an empty rectangle.
  if (!::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0) || work.right <= work.left ||
      work.bottom <= work.top)
    work = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  return work;
}

void CentreOnWorkArea(HWND hwnd) {
  RECT r{};
  if (!::GetWindowRect(hwnd, &r)) return;
  const RECT work = WorkArea();
  // For example, a 1920-pixel-wide work area and a 400-pixel window give x = 760. A window larger
  // than the work area gets a negative offset and overhangs it evenly on both sides.
  const int x = work.left + (work.right - work.left - (r.right - r.left)) / 2;
  const int y = work.top + (work.bottom - work.top - (r.bottom - r.top)) / 2;
  ::SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

// The class of `name` with the arrow cursor, for either character set.
template <typename WndClass, typename Char>
bool RegisterClassOf(const Char *name, WNDPROC proc, UINT style, HBRUSH background) {
  constexpr bool kWide = std::is_same_v<Char, wchar_t>;
  WndClass wc{};
  wc.cbSize = sizeof wc;
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  ATOM atom = 0;
  if constexpr (kWide)
    atom = ::RegisterClassExW(&wc);
  else
    atom = ::RegisterClassExA(&wc);
  // A class that already exists keeps the procedure and style it was registered with, and the
  // arguments given here are ignored.
  return atom != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

} // namespace

bool RegisterWindowClass(const char *name, WNDPROC proc, UINT style, HBRUSH background) {
  return RegisterClassOf<WNDCLASSEXA>(name, proc, style, background);
}

bool RegisterWindowClass(const wchar_t *name, WNDPROC proc, UINT style, HBRUSH background) {
  return RegisterClassOf<WNDCLASSEXW>(name, proc, style, background);
}

const char *DefaultWindowClass() {
  static const char *const kName = "NalviUiWindow";
  // Registration is tried only once per process; if it failed, every later call returns null
  // without retrying.
  static const bool registered = RegisterWindowClass(kName, &::DefWindowProcA);
  return registered ? kName : nullptr;
}

// --- CUiApp ---

CUiApp::CUiApp() : instance_(::GetModuleHandleA(nullptr)), commandLine_(::GetCommandLineA()) {
  // A second application object does not replace the current one, and its destructor leaves the
  // pointer alone.
  if (g_app == nullptr) g_app = this;
}

CUiApp::~CUiApp() {
  if (g_app == this) g_app = nullptr;
}

CUiApp *CUiApp::Current() {
  return g_app;
}

void CUiApp::ParseCommandLine() {
  for (const std::string &param : SplitParameters(commandLine_))
    ParseParam(ClassifyParameter(param));
}

int CUiApp::Run() {
  if (!InitInstance()) return 0;
  MSG msg;
  int got;
  while ((got = ::GetMessageA(&msg, nullptr, 0, 0)) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  // GetMessage returns -1 on error, which ends the loop with -1; WM_QUIT ends it with the exit
  // code it carried.
  return got == 0 ? static_cast<int>(msg.wParam) : -1;
}

// --- CUiDialog ---

CUiDialog::~CUiDialog() {
  DestroyOwnWindow();
}

HWND CUiDialog::CreateFromTemplate(HWND owner) {
  // StaticDialogProc receives this pointer as the lparam of WM_INITDIALOG.
  const auto param = reinterpret_cast<LPARAM>(this);
  if (wide_)
    return ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId_), owner,
                                &CUiDialog::StaticDialogProc, param);
  return ::CreateDialogParamA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId_), owner,
                              &CUiDialog::StaticDialogProc, param);
}

void CUiDialog::DestroyOwnWindow() {
  // hwnd_ is cleared before the window is destroyed, so a nested call during destruction finds
  // nothing to do.
  HWND hwnd = std::exchange(hwnd_, nullptr);
  if (hwnd != nullptr && ::IsWindow(hwnd)) {
    // The object no longer answers for the window: messages of its destruction go by.
    ::SetWindowLongPtrW(hwnd, DWLP_USER, 0);
    ::DestroyWindow(hwnd);
  }
}

INT_PTR CUiDialog::DoModal() {
  // Resets the state so the same object can run DoModal again.
  modal_ = true;
  ended_ = false;
  result_ = -1;
  HWND owner = parent_;
  hwnd_ = CreateFromTemplate(owner);
  if (hwnd_ == nullptr) {
    modal_ = false;
    return -1;
  }
  const bool ownerWasEnabled = owner != nullptr && ::IsWindowEnabled(owner);
  if (ownerWasEnabled) ::EnableWindow(owner, FALSE);
  // A dialog that called EndDialog inside OnInitDialog is never shown, and the loop below is
  // skipped.
  if (!ended_) ::ShowWindow(hwnd_, SW_SHOWNORMAL);
  MSG msg;
  while (!ended_) {
    // The wide calls keep typed characters as UTF-16 on their way to a wide dialog's Unicode
    // controls.
    const int got = wide_ ? ::GetMessageW(&msg, nullptr, 0, 0) : ::GetMessageA(&msg, nullptr, 0, 0);
    if (got <= 0) {
      // WM_QUIT ends the dialog; it is posted again for the loop outside.
      if (got == 0) ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    // PreTranslateMessage sees every message of the thread, including those of other windows.
    if (PreTranslateMessage(msg)) continue;
    // IsDialogMessage handles Tab navigation and turns Enter and Esc into IDOK and IDCANCEL
    // commands.
    if (wide_ ? ::IsDialogMessageW(hwnd_, &msg) : ::IsDialogMessageA(hwnd_, &msg)) continue;
    ::TranslateMessage(&msg);
    if (wide_)
      ::DispatchMessageW(&msg);
    else
      ::DispatchMessageA(&msg);
  }
  // The owner is enabled before the dialog goes, so the system can give it the activation.
  const bool wasActive = hwnd_ != nullptr && ::GetActiveWindow() == hwnd_;
  if (ownerWasEnabled) ::EnableWindow(owner, TRUE);
  DestroyOwnWindow();
  // The owner is reactivated only when the dialog was active, so closing an inactive dialog does
  // not take the focus from another program.
  if (ownerWasEnabled && wasActive && ::IsWindow(owner)) ::SetActiveWindow(owner);
  modal_ = false;
  // Stays -1 when the loop ended through WM_QUIT or an error without a call to EndDialog.
  return result_;
}

HWND CUiDialog::Create(HWND parent) {
  modal_ = false;
  parent_ = parent;
  hwnd_ = CreateFromTemplate(parent);
  return hwnd_;
}

void CUiDialog::EndDialog(INT_PTR result) {
  result_ = result;
  ended_ = true;
  // A modal dialog is only flagged here, and DoModal destroys it after its loop returns; a
  // modeless one goes at once.
  if (modal_) {
    // Wakes the loop even when no other message is pending.
    if (hwnd_ != nullptr) ::PostMessageW(hwnd_, WM_NULL, 0, 0);
  } else {
    DestroyOwnWindow();
  }
}

INT_PTR CALLBACK CUiDialog::StaticDialogProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  CUiDialog *self = nullptr;
  if (msg == WM_INITDIALOG) {
    self = reinterpret_cast<CUiDialog *>(lparam);
    self->hwnd_ = hwnd;
    ::SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<CUiDialog *>(::GetWindowLongPtrW(hwnd, DWLP_USER));
  }
  // Messages that arrive before WM_INITDIALOG, such as WM_SETFONT, and messages that arrive after
  // DestroyOwnWindow cleared DWLP_USER get the dialog manager's default handling.
  if (self == nullptr) return FALSE;
  return self->HandleMessage(msg, wparam, lparam);
}

INT_PTR CUiDialog::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
  bool handled = false;
  const INT_PTR own = WindowProc(msg, wparam, lparam, handled);
  if (handled) {
    // Messages whose result is not the dialog procedure's return value.
    switch (msg) {
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_INITDIALOG:
    case WM_QUERYDRAGICON:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: return own;
    // For any other handled message, the result goes to DWLP_MSGRESULT, and TRUE tells the dialog
    // manager that the message was processed.
    default: ::SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, own); return TRUE;
    }
  }
  switch (msg) {
  case WM_INITDIALOG: return OnInitDialog();
  case WM_COMMAND: {
    const int id = LOWORD(wparam);
    const int code = HIWORD(wparam);
    if (id == IDOK) {
      OnOK();
      return TRUE;
    }
    if (id == IDCANCEL) {
      OnCancel();
      return TRUE;
    }
    return OnCommand(id, code, reinterpret_cast<HWND>(lparam)) ? TRUE : FALSE;
  }
  case WM_CLOSE: OnClose(); return TRUE;
  case WM_DRAWITEM: {
    const auto *item = reinterpret_cast<const DRAWITEMSTRUCT *>(lparam);
    // Menu items have no window, so only controls get the reflected message; the control's reply
    // is ignored, and the dialog always reports the item as drawn.
    if (item != nullptr && item->CtlType != ODT_MENU && item->hwndItem != nullptr) {
      ::SendMessageW(item->hwndItem, kReflectBase + WM_DRAWITEM, wparam, lparam);
      ::SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, TRUE);
      return TRUE;
    }
    return FALSE;
  }
  default: return FALSE;
  }
}

// --- CUiControl ---

CUiControl::~CUiControl() {
  Unsubclass();
}

bool CUiControl::SubclassDlgItem(int id, HWND dialog) {
  // Rebinding first releases any control the object was bound to before.
  Unsubclass();
  HWND hwnd = ::GetDlgItem(dialog, id);
  if (hwnd == nullptr) return false;
  // Subclass id 1 with this object as the reference data, which StaticSubclassProc reads back.
  if (!::SetWindowSubclass(hwnd, &CUiControl::StaticSubclassProc, 1,
                           reinterpret_cast<DWORD_PTR>(this)))
    return false;
  hwnd_ = hwnd;
  return true;
}

void CUiControl::Unsubclass() {
  // Skips the removal when the control is already gone.
  if (hwnd_ != nullptr && ::IsWindow(hwnd_))
    ::RemoveWindowSubclass(hwnd_, &CUiControl::StaticSubclassProc, 1);
  hwnd_ = nullptr;
}

LRESULT CUiControl::SubclassProc(UINT msg, WPARAM wparam, LPARAM lparam) {
  return Default(msg, wparam, lparam);
}

LRESULT CUiControl::Default(UINT msg, WPARAM wparam, LPARAM lparam) {
  return ::DefSubclassProc(hwnd_, msg, wparam, lparam);
}

LRESULT CALLBACK CUiControl::StaticSubclassProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam,
                                                UINT_PTR, DWORD_PTR data) {
  auto *self = reinterpret_cast<CUiControl *>(data);
  // WM_NCDESTROY is a window's last message: the subclass is removed and hwnd_ is cleared, so the
  // destructor's Unsubclass does nothing afterwards.
  if (msg == WM_NCDESTROY) {
    ::RemoveWindowSubclass(hwnd, &CUiControl::StaticSubclassProc, 1);
    self->hwnd_ = nullptr;
    return ::DefSubclassProc(hwnd, msg, wparam, lparam);
  }
  return self->SubclassProc(msg, wparam, lparam);
}

} // namespace nalvi::ui
