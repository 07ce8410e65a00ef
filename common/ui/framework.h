// A small window framework shared by the controller and the e-mail composer: the application
// object (command line, main window, message loop), dialogs created from resource templates with
// a modal loop of their own that lets a dialog look at each message before it is dispatched,
// subclassed controls that receive the notifications their parent reflects to them, and owners of
// GDI handles. The controller's windows use the narrow-character API; a dialog of the composer,
// a Unicode program, is created and run through the wide calls so its edit controls keep any
// text.
#pragma once

#include "common/ui/command_line.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <utility>

namespace nalvi::ui {

// --- Handle owners ---

// Owns one GDI object (font, brush, pen, bitmap, region) and deletes it when replaced or
// destroyed.
template <typename Handle> class CGdiObject {
public:
  CGdiObject() = default;
  explicit CGdiObject(Handle handle) : handle_(handle) {}
  ~CGdiObject() { Reset(); }
  CGdiObject(const CGdiObject &) = delete;
  CGdiObject &operator=(const CGdiObject &) = delete;
  CGdiObject(CGdiObject &&other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  CGdiObject &operator=(CGdiObject &&other) noexcept {
    if (this != &other) Reset(std::exchange(other.handle_, nullptr));
    return *this;
  }
  void Reset(Handle handle = nullptr) {
    if (handle_ != nullptr) ::DeleteObject(handle_);
    handle_ = handle;
  }
  // Gives up ownership (for a region handed to SetWindowRgn, which the system then owns).
  Handle Release() { return std::exchange(handle_, nullptr); }
  Handle Get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

private:
  Handle handle_ = nullptr;
};

using CFont = CGdiObject<HFONT>;
using CBrush = CGdiObject<HBRUSH>;
using CPen = CGdiObject<HPEN>;
using CBitmap = CGdiObject<HBITMAP>;
using CRgn = CGdiObject<HRGN>;

// Owns an icon loaded without LR_SHARED.
class CIcon {
public:
  CIcon() = default;
  explicit CIcon(HICON icon) : icon_(icon) {}
  ~CIcon() { Reset(); }
  CIcon(const CIcon &) = delete;
  CIcon &operator=(const CIcon &) = delete;
  CIcon(CIcon &&other) noexcept : icon_(std::exchange(other.icon_, nullptr)) {}
  CIcon &operator=(CIcon &&other) noexcept {
    if (this != &other) Reset(std::exchange(other.icon_, nullptr));
    return *this;
  }
  void Reset(HICON icon = nullptr) {
    if (icon_ != nullptr) ::DestroyIcon(icon_);
    icon_ = icon;
  }
  HICON Get() const { return icon_; }

private:
  HICON icon_ = nullptr;
};

// Owns one kernel handle (process, thread, mutex, snapshot) and closes it; the failure values of
// both kinds of calls (null and INVALID_HANDLE_VALUE) count as no handle.
class CKernelHandle {
public:
  CKernelHandle() = default;
  explicit CKernelHandle(HANDLE handle) : handle_(handle) {}
  ~CKernelHandle() { Reset(); }
  CKernelHandle(const CKernelHandle &) = delete;
  CKernelHandle &operator=(const CKernelHandle &) = delete;
  CKernelHandle(CKernelHandle &&other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  CKernelHandle &operator=(CKernelHandle &&other) noexcept {
    if (this != &other) Reset(std::exchange(other.handle_, nullptr));
    return *this;
  }
  void Reset(HANDLE handle = nullptr) {
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    handle_ = handle;
  }
  HANDLE Get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }

private:
  HANDLE handle_ = nullptr;
};

// Owns a window made with CreateWindowEx and destroys it.
class CWindowHandle {
public:
  CWindowHandle() = default;
  explicit CWindowHandle(HWND hwnd) : hwnd_(hwnd) {}
  ~CWindowHandle() { Reset(); }
  CWindowHandle(const CWindowHandle &) = delete;
  CWindowHandle &operator=(const CWindowHandle &) = delete;
  void Reset(HWND hwnd = nullptr) {
    if (hwnd_ != nullptr && ::IsWindow(hwnd_)) ::DestroyWindow(hwnd_);
    hwnd_ = hwnd;
  }
  HWND Get() const { return hwnd_; }

private:
  HWND hwnd_ = nullptr;
};

// Owns a menu loaded from a resource.
class CMenuHandle {
public:
  CMenuHandle() = default;
  ~CMenuHandle() { Reset(); }
  CMenuHandle(const CMenuHandle &) = delete;
  CMenuHandle &operator=(const CMenuHandle &) = delete;
  void Reset(HMENU menu = nullptr) {
    if (menu_ != nullptr) ::DestroyMenu(menu_);
    menu_ = menu;
  }
  HMENU Get() const { return menu_; }

private:
  HMENU menu_ = nullptr;
};

// --- Small window helpers ---

std::string GetText(HWND hwnd);
void SetText(HWND hwnd, std::string_view text);
std::wstring GetWideText(HWND hwnd);
void SetWideText(HWND hwnd, std::wstring_view text);
// The rectangle of a child window in its parent's client coordinates.
RECT ChildRect(HWND child);
// A font of `face` (at most 31 characters are used) at `height` pixels, antialiased.
HFONT MakeFont(std::string_view face, int height, int weight = FW_NORMAL, bool italic = false,
               bool underline = false);

// The desktop's work area (the screen without the taskbar), or the whole screen.
RECT WorkArea();
// Moves a top-level window to the middle of the work area (its size and Z order unchanged).
void CentreOnWorkArea(HWND hwnd);

// Registers a window class of this program with the arrow cursor, `style` and `background`.
// True when the class exists afterwards, registered now or before.
bool RegisterWindowClass(const char *name, WNDPROC proc, UINT style = 0,
                         HBRUSH background = nullptr);
bool RegisterWindowClass(const wchar_t *name, WNDPROC proc, UINT style = 0,
                         HBRUSH background = nullptr);

// The framework's default window class (no behaviour of its own, DefWindowProc): registered on
// first use. For plain helper windows such as an invisible owner.
const char *DefaultWindowClass();

// --- Application object ---

class CUiApp {
public:
  CUiApp();
  virtual ~CUiApp();
  CUiApp(const CUiApp &) = delete;
  CUiApp &operator=(const CUiApp &) = delete;

  // The application object of the process, or null.
  static CUiApp *Current();

  HINSTANCE Instance() const { return instance_; }
  // The command line exactly as the system reports it (program name included).
  const std::string &CommandLine() const { return commandLine_; }
  HWND MainWindow() const { return mainWindow_; }
  void SetMainWindow(HWND hwnd) { mainWindow_ = hwnd; }

  // Runs the program: InitInstance, then, when it returns true, the message loop until WM_QUIT.
  // Returns the exit code.
  int Run();

protected:
  // Called once for every parameter after the program name.
  virtual void ParseParam(const Parameter &) {}
  // Splits the command line and calls ParseParam for each parameter.
  void ParseCommandLine();
  virtual bool InitInstance() = 0;

private:
  HINSTANCE instance_;
  std::string commandLine_;
  HWND mainWindow_ = nullptr;
};

// --- Dialogs ---

// The messages a parent reflects to the control that caused them: kReflectBase + the message.
inline constexpr UINT kReflectBase = WM_APP + 0x3C00;

// Whether a dialog is created and run through the narrow or the wide calls. A wide dialog's
// controls are Unicode windows and its modal loop keeps typed characters as UTF-16.
enum class CharSet { kNarrow, kWide };

class CUiDialog {
public:
  explicit CUiDialog(UINT templateId, HWND parent = nullptr, CharSet charSet = CharSet::kNarrow)
      : templateId_(templateId), parent_(parent), wide_(charSet == CharSet::kWide) {}
  virtual ~CUiDialog();
  CUiDialog(const CUiDialog &) = delete;
  CUiDialog &operator=(const CUiDialog &) = delete;

  // Creates the dialog and runs it modally with its owner disabled; every message first goes
  // through PreTranslateMessage. The result passed to EndDialog, or -1 when it cannot be created.
  // The owner is enabled again and, when the dialog was the active window, activated.
  INT_PTR DoModal();
  // Creates the dialog modeless as a child or owned window of `parent`; null on failure.
  HWND Create(HWND parent);
  // Ends a modal dialog with `result` (the loop returns); destroys a modeless one.
  void EndDialog(INT_PTR result);

  HWND Hwnd() const { return hwnd_; }
  HWND Item(int id) const { return ::GetDlgItem(hwnd_, id); }
  HWND Parent() const { return parent_; }
  void SetParentWindow(HWND parent) { parent_ = parent; }
  UINT TemplateId() const { return templateId_; }
  bool IsWide() const { return wide_; }

protected:
  virtual BOOL OnInitDialog() { return TRUE; }
  virtual void OnOK() { EndDialog(IDOK); }
  virtual void OnCancel() { EndDialog(IDCANCEL); }
  // WM_CLOSE (the system menu's Close, Alt+F4, a close box of the dialog's own).
  virtual void OnClose() { OnCancel(); }
  // A command from a control or menu (other than IDOK and IDCANCEL); true when handled.
  virtual bool OnCommand(int /*id*/, int /*code*/, HWND /*control*/) { return false; }
  // Looks at a message of the modal loop before it is dispatched; true swallows it.
  virtual bool PreTranslateMessage(MSG & /*msg*/) { return false; }
  // Every message of the dialog before the framework's own handling. Set `handled` and return
  // the dialog procedure's result (stored as DWLP_MSGRESULT when the message needs one).
  virtual INT_PTR WindowProc(UINT /*msg*/, WPARAM /*wparam*/, LPARAM /*lparam*/, bool &handled) {
    handled = false;
    return 0;
  }

private:
  static INT_PTR CALLBACK StaticDialogProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  INT_PTR HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam);
  HWND CreateFromTemplate(HWND owner);
  void DestroyOwnWindow();

  UINT templateId_;
  HWND parent_;
  bool wide_;
  HWND hwnd_ = nullptr;
  bool modal_ = false;
  bool ended_ = false;
  INT_PTR result_ = -1;
};

// --- Subclassed controls ---

// A control of a dialog whose messages go through SubclassProc first, and which receives
// kReflectBase + WM_DRAWITEM from its dialog.
class CUiControl {
public:
  CUiControl() = default;
  virtual ~CUiControl();
  CUiControl(const CUiControl &) = delete;
  CUiControl &operator=(const CUiControl &) = delete;

  // Binds the object to control `id` of `dialog`; false when there is no such control.
  bool SubclassDlgItem(int id, HWND dialog);
  HWND Hwnd() const { return hwnd_; }

protected:
  virtual LRESULT SubclassProc(UINT msg, WPARAM wparam, LPARAM lparam);
  LRESULT Default(UINT msg, WPARAM wparam, LPARAM lparam);

private:
  static LRESULT CALLBACK StaticSubclassProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam,
                                             UINT_PTR id, DWORD_PTR data);
  void Unsubclass();
  HWND hwnd_ = nullptr;
};

} // namespace nalvi::ui
