/*
 * Implements the window framework: CApp is the process's single application object, owning a TLS
 * slot whose per-thread TLSData records which CWin is being created on that thread. Before a
 * window or dialog is created, HookCreation stores the object there and installs a thread CBT
 * hook; StaticCBTProc catches the new handle at HCBT_CREATEWND, binds the object into the window's
 * user data and removes itself. StaticWindowProc and StaticDialogProc then route every message,
 * the first ones included, through FromHandle to the object's virtual handlers. A valid CApp must
 * exist before any creation call, and a thread without framework data gets it on its first
 * creation.
 */
#include "portable/framework.h"

namespace nalvi::portable {
namespace {

// Set only by a CApp constructor that succeeds and cleared only by that same object's destructor;
// every creation and hook path reads the framework through it.
CApp *g_app = nullptr;

HINSTANCE ModuleInstance() {
  return ::GetModuleHandleA(nullptr);
}

// Stores and reads the object pointer of a window in its user data.
void BindObject(HWND hwnd, CWin *object) {
  ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
}

} // namespace

// ---- CApp -----------------------------------------------------------------------------------

CApp::CApp() {
  ::InitializeCriticalSection(&lock_);
  // The critical section is set up before this block so the destructor can always delete it, even
  // for an object whose construction failed.
  try {
    if (g_app != nullptr)
      throw CWinException(
          "Error!  An instance of CApp (or a class derrived from CApp) is already running");
    // A failed second object never reaches this line, so it allocates no slot and leaves g_app
    // pointing at the first.
    tlsIndex_ = ::TlsAlloc();
    if (tlsIndex_ == TLS_OUT_OF_INDEXES)
      throw CWinException("CApp::CApp  Failed to allocate TLS Index");
    g_app = this;
    valid_ = true;
    // Gives the constructing thread its TLSData now; other threads get theirs from HookCreation.
    SetTlsIndex();
  } catch (const CWinException &) {
    // Swallowed: IsValid() tells the caller.
  }
}

// Only the registered object releases the slot, so destroying a refused second CApp leaves the
// first one working.
CApp::~CApp() {
  if (g_app == this) {
    g_app = nullptr;
    ::TlsFree(tlsIndex_);
  }
  ::DeleteCriticalSection(&lock_);
}

CApp *CApp::GetApp() {
  return g_app;
}

int CApp::MessageLoop() {
  MSG msg{};
  for (;;) {
    const BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
    if (got == -1) return -1;
    // WM_QUIT's wParam is cut to its low word; PostQuitMessage(0x12345) makes this return 0x2345.
    if (got == 0) return LOWORD(msg.wParam);
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}

// Each TLSData is owned by threadData_ and outlives its thread; the lock guards the vector when
// several threads call this at once.
TLSData *CApp::SetTlsIndex() {
  if (!valid_) return nullptr;
  ::EnterCriticalSection(&lock_);
  // Any data already present is returned unchanged, after the message box, so a repeated call
  // cannot leave a thread with two records.
  TLSData *data = GetTlsData();
  if (data != nullptr) {
    ::LeaveCriticalSection(&lock_);
    ::MessageBoxA(nullptr,
                  "CApp::SetTlsIndex   Error  TLS index already set\n\n You should only use "
                  "CApp::SetTlsIndex once per thread!",
                  "Error", MB_OK);
    return data;
  }
  // The unique_ptr keeps each record at a fixed heap address, so the pointer given to TlsSetValue
  // stays valid when the vector grows.
  threadData_.push_back(std::make_unique<TLSData>());
  data = threadData_.back().get();
  ::TlsSetValue(tlsIndex_, data);
  ::LeaveCriticalSection(&lock_);
  return data;
}

TLSData *CApp::GetTlsData() const {
  if (!valid_) return nullptr;
  return static_cast<TLSData *>(::TlsGetValue(tlsIndex_));
}

// ---- CWin -----------------------------------------------------------------------------------

CWin::~CWin() {
  // The user data is cleared first, so messages sent during DestroyWindow find no object and
  // StaticWindowProc sends them to DefWindowProcA.
  if (hwnd_ != nullptr && ::IsWindow(hwnd_)) {
    BindObject(hwnd_, nullptr);
    ::DestroyWindow(hwnd_);
  }
}

ATOM CWin::RegisterClass(WNDCLASSEXA &wc) {
  try {
    if (wc.lpszClassName == nullptr)
      throw CWinException("A NULL string was provided as the classname");
    wc.cbSize = sizeof wc;
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof existing;
    // An existing class is reused as registered, with its own window procedure; 1 stands for
    // success here because that path has no atom to return.
    if (::GetClassInfoExA(wc.hInstance, wc.lpszClassName, &existing)) {
      return static_cast<ATOM>(1);
    }
    const ATOM atom = ::RegisterClassExA(&wc);
    if (atom == 0) throw CWinException("Failed to register Window Class");
    return atom;
  } catch (const CWinException &) {
    return 0;
  }
}

CWin *CWin::FromHandle(HWND hwnd) {
  return reinterpret_cast<CWin *>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

// Must come right before the create call, since the hook takes whichever window the thread creates
// next.
void CWin::HookCreation(const char *failureText) {
  CApp *app = CApp::GetApp();
  if (app == nullptr || !app->IsValid())
    throw CWinException("Framework has not been successfully initialised.");
  TLSData *data = app->GetTlsData();
  // A thread other than the one that built CApp gets its framework data here on its first
  // creation.
  if (data == nullptr) data = app->SetTlsIndex();
  if (data == nullptr) throw CWinException("Framework has not been initialised successfully.");
  data->creating = this;
  // A thread-local WH_CBT hook, so only windows created by this thread are seen.
  data->cbtHook = ::SetWindowsHookExA(WH_CBT, StaticCBTProc, nullptr, ::GetCurrentThreadId());
  if (data->cbtHook == nullptr) {
    data->creating = nullptr;
    throw CWinException(failureText);
  }
}

HWND CWin::CreateEx(DWORD exStyle, const char *className, const char *title, DWORD style, int x,
                    int y, int width, int height, HWND parent, HMENU menu) {
  try {
    // An object is bound to at most one window; a second creation returns null.
    if (hwnd_ != nullptr) throw CWinException("CWin::CreateEx ... Window already exists");
    WNDCLASSEXA wc{};
    wc.lpfnWndProc = StaticWindowProc;
    wc.hInstance = ModuleInstance();
    wc.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = className;
    // Registration happens on every call; for a class name already known, RegisterClass reports
    // success without touching it.
    if (RegisterClass(wc) == 0) throw CWinException("Failed to register Window Class");
    HookCreation("CWin::CreateEx ... Unable to create window");
    // By the time this returns, StaticCBTProc has normally bound the window and removed the hook.
    const HWND created = ::CreateWindowExA(exStyle, className, title, style, x, y, width, height,
                                           parent, menu, ModuleInstance(), nullptr);
    // The hook removes itself at the first creation; take it away if it never ran.
    if (TLSData *data = CApp::GetApp()->GetTlsData(); data != nullptr && data->cbtHook) {
      ::UnhookWindowsHookEx(data->cbtHook);
      data->cbtHook = nullptr;
      data->creating = nullptr;
    }
    // The cleanup above runs before this throw, so a failed creation leaves no hook installed.
    if (created == nullptr) throw CWinException("CWin::CreateEx ... Unable to create window");
    hwnd_ = created;
    return hwnd_;
  } catch (const CWinException &) {
    return nullptr;
  }
}

HWND CWin::Create(HWND parent) {
  try {
    const HWND h =
        CreateEx(0, kDefaultClassName, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT,
                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr);
    if (h == nullptr) throw CWinException("CWin::Create ... Failed to Create Window");
    return h;
  } catch (const CWinException &) {
    return nullptr;
  }
}

HWND CWin::SetParent(HWND parent) {
  try {
    // SetParent also returns null when the window had no parent before, which this method reports
    // as failure.
    const HWND old = ::SetParent(hwnd_, parent);
    if (old == nullptr) throw CWinException("CWin::SetParent ... Failed to set parent");
    return old;
  } catch (const CWinException &) {
    return nullptr;
  }
}

LRESULT CWin::WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return ::DefWindowProcA(hwnd, msg, wparam, lparam);
}

// Messages for an unbound window get default handling through the catch.
LRESULT CALLBACK CWin::StaticWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  try {
    CWin *w = FromHandle(hwnd);
    if (w == nullptr) throw CWinException("CWin::StaticWindowProc ...  Invalid Pointer");
    return w->WndProc(hwnd, msg, wparam, lparam);
  } catch (const CWinException &) {
    return ::DefWindowProcA(hwnd, msg, wparam, lparam);
  }
}

LRESULT CALLBACK CWin::StaticCBTProc(int code, WPARAM wparam, LPARAM lparam) {
  try {
    CApp *app = CApp::GetApp();
    TLSData *data = app != nullptr ? app->GetTlsData() : nullptr;
    if (data == nullptr) throw CWinException("CWin::StaticCBTProc ... Unable to get TLS");
    // wparam of HCBT_CREATEWND is the new window's handle; it arrives before the window gets any
    // message.
    if (code == HCBT_CREATEWND && data->creating != nullptr) {
      const HWND hwnd = reinterpret_cast<HWND>(wparam);
      CWin *w = data->creating;
      w->hwnd_ = hwnd;
      BindObject(hwnd, w);
      // The record is cleared before unhooking so that windows created later, such as a dialog's
      // controls, are not bound to this object.
      const HHOOK hook = data->cbtHook;
      data->cbtHook = nullptr;
      data->creating = nullptr;
      ::UnhookWindowsHookEx(hook);
      return ::CallNextHookEx(nullptr, code, wparam, lparam);
    }
    // Every other CBT event, and creations while no object is waiting, pass on untouched.
    return ::CallNextHookEx(data->cbtHook, code, wparam, lparam);
  } catch (const CWinException &) {
    return ::CallNextHookEx(nullptr, code, wparam, lparam);
  }
}

// ---- CDialog --------------------------------------------------------------------------------

INT_PTR CDialog::DoModal(HWND parent) {
  try {
    // hwnd_ is set by the hook during creation and cleared again after the dialog ends, so it is
    // only non-null while a dialog is showing.
    if (hwnd_ != nullptr) throw CWinException("CDialog::Create ... Window already exists");
    HookCreation("CDialog::DoModal ... SetWindowsHookEx Failed");
    // Set before the dialog exists, because EndDialogWith may run from messages processed inside
    // DialogBox*.
    modal_ = true;
    const LPARAM self = reinterpret_cast<LPARAM>(this);
    // Both calls run the dialog's own modal loop and return only after EndDialog, passing this
    // object as WM_INITDIALOG's lparam.
    const INT_PTR result = memoryTemplate_ != nullptr
                               ? ::DialogBoxIndirectParamA(ModuleInstance(), memoryTemplate_,
                                                           parent, StaticDialogProc, self)
                               : ::DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(templateId_),
                                                   parent, StaticDialogProc, self);
    if (TLSData *data = CApp::GetApp()->GetTlsData(); data != nullptr && data->cbtHook) {
      ::UnhookWindowsHookEx(data->cbtHook);
      data->cbtHook = nullptr;
      data->creating = nullptr;
    }
    // The dialog window is gone by now, so the handle is dropped whatever the result.
    hwnd_ = nullptr;
    modal_ = false;
    // -1 is the DialogBox* failure value; the catch turns it into 0.
    if (result == -1) throw CWinException("CDialog::Create ... Failed to create dialog");
    return result;
  } catch (const CWinException &) {
    hwnd_ = nullptr;
    modal_ = false;
    return 0;
  }
}

HWND CDialog::Create(HWND parent) {
  try {
    if (hwnd_ != nullptr) throw CWinException("CDialog::Create ... Window already exists");
    HookCreation("CDialog::Create ... Failed to create dialog");
    // Modeless creation returns at once; the window lives until EndDialogWith destroys it.
    modal_ = false;
    const LPARAM self = reinterpret_cast<LPARAM>(this);
    const HWND h = memoryTemplate_ != nullptr
                       ? ::CreateDialogIndirectParamA(ModuleInstance(), memoryTemplate_, parent,
                                                      StaticDialogProc, self)
                       : ::CreateDialogParamA(ModuleInstance(), MAKEINTRESOURCEA(templateId_),
                                              parent, StaticDialogProc, self);
    if (TLSData *data = CApp::GetApp()->GetTlsData(); data != nullptr && data->cbtHook) {
      ::UnhookWindowsHookEx(data->cbtHook);
      data->cbtHook = nullptr;
      data->creating = nullptr;
    }
    if (h == nullptr) throw CWinException("CDialog::Create ... Failed to create dialog");
    // The hook normally set hwnd_ already; this sets it again from the handle returned.
    hwnd_ = h;
    return h;
  } catch (const CWinException &) {
    return nullptr;
  }
}

// Returning FALSE hands the message to the dialog manager's default handling.
INT_PTR CALLBACK CDialog::StaticDialogProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // The stored pointer is always a CDialog when the window was created through DoModal or Create.
  auto *dialog = static_cast<CDialog *>(FromHandle(hwnd));
  if (dialog == nullptr && msg == WM_INITDIALOG) {
    // Bound here when the creation hook could not run first.
    dialog = reinterpret_cast<CDialog *>(lparam);
    dialog->hwnd_ = hwnd;
    BindObject(hwnd, dialog);
  }
  if (dialog == nullptr) return FALSE;
  return dialog->HandleMessage(msg, wparam, lparam);
}

// WM_INITDIALOG centers the dialog before OnInitDialog, so the override sees the final position.
INT_PTR CDialog::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
  case WM_INITDIALOG: CenterWindow(); return OnInitDialog();
  case WM_COMMAND:
    // Only IDOK and IDCANCEL are intercepted; every other command reaches DialogProc.
    if (LOWORD(wparam) == IDOK) {
      OnOK();
      return TRUE;
    }
    if (LOWORD(wparam) == IDCANCEL) {
      OnCancel();
      return TRUE;
    }
    break;
  case WM_NCDESTROY: {
    // DialogProc sees WM_NCDESTROY first; the binding is removed afterwards, so later calls to
    // FromHandle for this handle find no object.
    const INT_PTR r = DialogProc(msg, wparam, lparam);
    BindObject(hwnd_, nullptr);
    // Clearing hwnd_ lets the object create a new dialog after a modeless one has closed.
    hwnd_ = nullptr;
    return r;
  }
  default: break;
  }
  return DialogProc(msg, wparam, lparam);
}

INT_PTR CDialog::DialogProc(UINT, WPARAM, LPARAM) {
  return FALSE;
}

void CDialog::EndDialogWith(INT_PTR result) {
  // EndDialog only ends the loop of a modal dialog; a modeless one must be destroyed instead.
  if (modal_) {
    ::EndDialog(hwnd_, result);
  } else {
    ::DestroyWindow(hwnd_);
  }
}

void CDialog::CenterWindow() {
  RECT self{};
  ::GetWindowRect(hwnd_, &self);
  RECT area{};
  const HWND parent = ::GetParent(hwnd_);
  if (parent != nullptr) {
    ::GetWindowRect(parent, &area);
  } else {
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  }
  const int w = self.right - self.left;
  const int h = self.bottom - self.top;
  // Integer halving of the spare width: a work area from 0 to 1000 and a dialog 200 wide give x =
  // (1000 - 200) / 2 = 400.
  const int x = area.left + (area.right - area.left - w) / 2;
  const int y = area.top + (area.bottom - area.top - h) / 2;
  ::SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace nalvi::portable
