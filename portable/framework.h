// The portable controller's small window framework: one application object per process, window
// objects bound to their handles from the first message on, and dialogs. Failures raise
// CWinException, which is caught where it is raised; the operation then returns its failure
// value (a null handle or 0) and nothing is shown.
#pragma once

#include <windows.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace nalvi::portable {

class CWinException : public std::exception {
public:
  explicit CWinException(const char *text) : text_(text), error_(::GetLastError()) {}
  const char *what() const noexcept override { return text_; }
  DWORD GetError() const { return error_; }

private:
  const char *text_;
  DWORD error_;
};

class CWin;

// Per-thread data of the framework: the window being created on this thread and its hook.
struct TLSData {
  CWin *creating = nullptr;
  HHOOK cbtHook = nullptr;
};

class CApp {
public:
  CApp();
  virtual ~CApp();
  CApp(const CApp &) = delete;
  CApp &operator=(const CApp &) = delete;

  // The one application object of the process, or null.
  static CApp *GetApp();
  // Whether construction succeeded (the only object, with a TLS slot).
  bool IsValid() const { return valid_; }

  // Runs the message loop: returns the low word of WM_QUIT's wParam, or -1 when GetMessageA
  // fails.
  virtual int MessageLoop();

  // Gives the calling thread its framework data (once per thread) and returns it.
  TLSData *SetTlsIndex();
  // The calling thread's framework data, or null.
  TLSData *GetTlsData() const;

private:
  bool valid_ = false;
  DWORD tlsIndex_ = TLS_OUT_OF_INDEXES;
  CRITICAL_SECTION lock_{};
  std::vector<std::unique_ptr<TLSData>> threadData_;
};

class CWin {
public:
  CWin() = default;
  virtual ~CWin();
  CWin(const CWin &) = delete;
  CWin &operator=(const CWin &) = delete;

  HWND GetHwnd() const { return hwnd_; }

  // Registers the class if it is new. Returns 0 on failure.
  static ATOM RegisterClass(WNDCLASSEXA &wc);
  // Creates the window; the object receives the window's first messages. Null on failure.
  HWND CreateEx(DWORD exStyle, const char *className, const char *title, DWORD style, int x, int y,
                int width, int height, HWND parent, HMENU menu);
  // A plain overlapped window of the default class.
  HWND Create(HWND parent = nullptr);
  // Null on failure.
  HWND SetParent(HWND parent);

  static constexpr const char *kDefaultClassName = "Default Class Name .. .";

protected:
  virtual LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK StaticWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK StaticCBTProc(int code, WPARAM wparam, LPARAM lparam);
  // Installs the thread's creation hook for this object; throws on failure.
  void HookCreation(const char *failureText);
  static CWin *FromHandle(HWND hwnd);

  HWND hwnd_ = nullptr;
};

class CDialog : public CWin {
public:
  // A dialog from a resource template of this module.
  explicit CDialog(UINT templateId) : templateId_(templateId) {}
  // A dialog from a template in memory (kept by the caller for the dialog's life).
  explicit CDialog(const DLGTEMPLATE *templateInMemory) : memoryTemplate_(templateInMemory) {}

  // Runs the dialog modally: the dialog's result, or 0 when it cannot be created.
  INT_PTR DoModal(HWND parent = nullptr);
  // Creates the dialog modeless: its handle, or null.
  HWND Create(HWND parent = nullptr);

  bool IsModal() const { return modal_; }

protected:
  virtual BOOL OnInitDialog() { return TRUE; }
  virtual void OnOK() { EndDialogWith(1); }
  virtual void OnCancel() { EndDialogWith(2); }
  // Handles other messages; return TRUE when handled.
  virtual INT_PTR DialogProc(UINT msg, WPARAM wparam, LPARAM lparam);
  // Ends a modal dialog with `result`; destroys a modeless one.
  void EndDialogWith(INT_PTR result);
  // Centres over the parent, or over the desktop work area when there is none.
  void CenterWindow();

private:
  static INT_PTR CALLBACK StaticDialogProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  INT_PTR HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam);

  UINT templateId_ = 0;
  const DLGTEMPLATE *memoryTemplate_ = nullptr;
  bool modal_ = false;
};

} // namespace nalvi::portable
