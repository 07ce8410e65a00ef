// NalviHost64.exe: carries Tamil to 64-bit programs for a 32-bit controller. It has no visible
// window. It loads the 64-bit engine from the subfolder x64 beside itself, by its full path (a
// search could find the 32-bit library of the same name beside it first), registers the
// controller's window for the on/off message, and hooks the GUI thread of every 64-bit program
// as it takes the focus: a global 64-bit hook beside the controller's global 32-bit one would,
// under Wine, cut one bitness off. The host ends with its controller (it waits on the
// controller's process, so a killed controller ends it too), on the controller's "quit", and
// takes every thread hook it set with it.
//
//   NalviHost64.exe <process id of the controller>
#include <windows.h>

#include <string>

#include "common/ui/framework.h"
#include "common/ui/system.h"
#include "host/host_protocol.h"

namespace nalvi::host {
namespace {

// Exit codes, for the controller's log of a failed start and for the tests.
enum ExitCode : int {
  kEnded = 0,
  kBadCommandLine = 2,
  kAnotherHost = 3,
  kNoController = 4,
  kNoEngine = 5,
  kNoWindow = 6,
};

// The 64-bit engine's exports, found by name in the library loaded from the subfolder.
struct EngineExports {
  int(__cdecl *hostNalviEngine)(HWND) = nullptr;
  int(__cdecl *unloadNalviEngine)(HWND) = nullptr;
  void(__cdecl *toggleTamil)() = nullptr;
  int(__cdecl *setTamilEncodings)(int) = nullptr;
  void(__cdecl *setTamilKeyboard)(unsigned int) = nullptr;
  void(__cdecl *setHotKey)(BYTE, BYTE) = nullptr;
  int(__cdecl *hookNalviThread)(DWORD, DWORD) = nullptr;
  int(__cdecl *unhookNalviThreads)() = nullptr;

  template <typename F> static bool Find(HMODULE module, const char *name, F &out) {
    out = reinterpret_cast<F>(reinterpret_cast<void *>(::GetProcAddress(module, name)));
    return out != nullptr;
  }
  bool Resolve(HMODULE m) {
    return Find(m, "HostNalviEngine", hostNalviEngine) &&
           Find(m, "UnloadNalviEngine", unloadNalviEngine) && Find(m, "ToggleTamil", toggleTamil) &&
           Find(m, "SetTamilEncodings", setTamilEncodings) &&
           Find(m, "SetTamilKeyboard", setTamilKeyboard) && Find(m, "SetHotKey", setHotKey) &&
           Find(m, "HookNalviThread", hookNalviThread) &&
           Find(m, "UnhookNalviThreads", unhookNalviThreads);
  }
};

HWND Window(std::uint32_t handle) {
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(handle));
}

class ExportedEngine final : public HostEngine {
public:
  explicit ExportedEngine(const EngineExports &e) : e_(e) {}
  int Register(std::uint32_t window) override { return e_.hostNalviEngine(Window(window)); }
  int Unload(std::uint32_t window) override { return e_.unloadNalviEngine(Window(window)); }
  void ToggleTamil() override { e_.toggleTamil(); }
  void SetTamilEncodings(int encoding) override { e_.setTamilEncodings(encoding); }
  void SetTamilKeyboard(unsigned int layout) override { e_.setTamilKeyboard(layout); }
  void SetHotKey(std::uint8_t withAlt, std::uint8_t key) override { e_.setHotKey(withAlt, key); }

private:
  const EngineExports &e_;
};

// What the focus callback needs; the host has one thread and one of these.
const EngineExports *g_engine = nullptr;
DWORD g_ownProcess = 0;

// A 64-bit program: the host runs on 64-bit Windows, where every process that is not a WoW64
// one is 64-bit.
bool Is64BitProcess(DWORD process) {
  ui::CKernelHandle h(::OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, process));
  if (!h) return false;
  BOOL wow64 = TRUE;
  if (!::IsWow64Process(h.Get(), &wow64)) return false;
  return wow64 == FALSE;
}

void HookThreadOf(HWND window) {
  if (window == nullptr || g_engine == nullptr) return;
  DWORD process = 0;
  const DWORD thread = ::GetWindowThreadProcessId(window, &process);
  if (thread == 0 || process == g_ownProcess || !Is64BitProcess(process)) return;
  // The desktop window takes no typing, and its thread lives as long as the session: where the
  // system keeps a hook's library mapped after the unhook (Wine does), hooking it would keep the
  // 64-bit engine's file in use until log-off, so the program folder could not be upgraded or
  // removed.
  if (thread == ::GetWindowThreadProcessId(::GetDesktopWindow(), nullptr)) return;
  g_engine->hookNalviThread(thread, process);
}

void CALLBACK OnFocus(HWINEVENTHOOK, DWORD, HWND window, LONG, LONG, DWORD, DWORD) {
  HookThreadOf(window);
}

// Follows the focus while the host is loaded: each 64-bit program's GUI thread is hooked as it
// takes the focus. Wine reports no foreground changes, but every focus change.
class FocusFollower {
public:
  FocusFollower() = default;
  FocusFollower(const FocusFollower &) = delete;
  FocusFollower &operator=(const FocusFollower &) = delete;
  ~FocusFollower() { Stop(); }

  void Start() {
    if (started_) return;
    started_ = true;
    hook_ = ::SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, &OnFocus, 0, 0,
                              WINEVENT_OUTOFCONTEXT);
    HookThreadOf(::GetForegroundWindow());
  }
  // Only a started follower has set thread hooks (the ones a dead host left are removed once at
  // start-up).
  void Stop() {
    if (!started_) return;
    started_ = false;
    if (hook_ != nullptr) ::UnhookWinEvent(hook_);
    hook_ = nullptr;
    if (g_engine != nullptr) g_engine->unhookNalviThreads();
  }

private:
  bool started_ = false;
  HWINEVENTHOOK hook_ = nullptr;
};

// The hidden window the controller finds by its title and posts its commands to.
HWND CreateHostWindow(HINSTANCE instance, std::uint32_t controller) {
  if (!ui::RegisterWindowClass(kHostWindowClass, &::DefWindowProcA)) return nullptr;
  return ::CreateWindowExA(WS_EX_TOOLWINDOW, kHostWindowClass, HostWindowTitle(controller).c_str(),
                           WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
}

class CEngineLibrary {
public:
  explicit CEngineLibrary(const std::wstring &path)
      : module_(path.empty()
                    ? nullptr
                    : ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) {}
  CEngineLibrary(const CEngineLibrary &) = delete;
  CEngineLibrary &operator=(const CEngineLibrary &) = delete;
  ~CEngineLibrary() {
    if (module_ != nullptr) ::FreeLibrary(module_);
  }
  HMODULE Get() const { return module_; }

private:
  HMODULE module_;
};

int Run(HINSTANCE instance) {
  const auto controllerId = ParseHostCommandLine(::GetCommandLineA());
  if (!controllerId) return kBadCommandLine;
  // One host per session: a second one would hook the same threads again.
  ui::CKernelHandle single(::CreateMutexA(nullptr, FALSE, "Local\\NalviHost64"));
  if (!single || ::GetLastError() == ERROR_ALREADY_EXISTS) return kAnotherHost;
  ui::CKernelHandle controller(::OpenProcess(SYNCHRONIZE, FALSE, *controllerId));
  if (!controller) return kNoController;

  const std::wstring self = ui::OwnProgramPathWide();
  if (self.empty()) return kNoEngine;
  const std::wstring enginePath = BesideProgram(self, ui::WideFromNarrow(kHostEngine));
  CEngineLibrary library(enginePath);
  EngineExports exports;
  if (library.Get() == nullptr || !exports.Resolve(library.Get())) return kNoEngine;
  g_engine = &exports;
  g_ownProcess = ::GetCurrentProcessId();
  // Hooks a host that died left behind would translate every key a second time.
  exports.unhookNalviThreads();

  ui::CWindowHandle window(CreateHostWindow(instance, *controllerId));
  if (window.Get() == nullptr) return kNoWindow;
  ExportedEngine engine(exports);
  HostSession session(engine);
  FocusFollower focus;

  bool running = true;
  while (running) {
    const HANDLE waits[] = {controller.Get()};
    const DWORD r = ::MsgWaitForMultipleObjects(1, waits, FALSE, INFINITE, QS_ALLINPUT);
    if (r != WAIT_OBJECT_0 + 1) break; // the controller ended (or the wait failed)
    MSG msg;
    while (running && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        running = false;
      } else if (msg.message == kHostCommandMessage && msg.hwnd == window.Get()) {
        if (session.Apply(msg.wParam, static_cast<std::int64_t>(msg.lParam)) ==
            HostSession::Next::kQuit) {
          running = false;
        } else if (session.Loaded()) {
          focus.Start();
        } else {
          focus.Stop();
        }
      } else {
        ::DispatchMessageA(&msg);
      }
    }
  }
  focus.Stop();
  if (session.Loaded()) engine.Unload(session.Window());
  g_engine = nullptr;
  return kEnded;
}

} // namespace
} // namespace nalvi::host

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  return nalvi::host::Run(instance);
}
