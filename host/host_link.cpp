#include "host/host_link.h"

#include "common/ui/framework.h"
#include "common/ui/system.h"

#include <string>

#include "engine/nengine40.h"
#include "host/host_protocol.h"

namespace nalvi::host {
namespace {

// Bounds of the waits for the host: its window after the start, its end after "quit".
constexpr DWORD kStartTimeoutMs = 10000;
constexpr DWORD kEndTimeoutMs = 3000;

void PostTo(HWND window, const HostCommand &command) {
  const HostMessage m = EncodeHostCommand(command);
  ::PostMessageA(window, kHostCommandMessage, static_cast<WPARAM>(m.wParam),
                 static_cast<LPARAM>(m.lParam));
}

struct Link {
  HostState state = HostState::kNotStarted;
  ui::CKernelHandle process;
  HWND window = nullptr;
  bool told = false;
  // While the host runs, each engine reports its on/off changes to a window of the link's own
  // (the engines post to a window of any bitness); the link keeps both states together and
  // passes the changes on to the controller's window.
  HWND notify = nullptr;
  HWND relayOwn = nullptr;
  HWND relayHost = nullptr;
  UINT onOffMessage = 0;
  OnOffSync sync;

  Link() = default;
  Link(const Link &) = delete;
  Link &operator=(const Link &) = delete;
  // The host also sees the controller's process end; telling it is only quicker.
  ~Link() {
    if (state == HostState::kRunning && ::IsWindow(window))
      PostTo(window, HostCommand{HostCommandCode::kQuit});
    DestroyRelays();
  }
  void DestroyRelays() {
    for (HWND *relay : {&relayOwn, &relayHost}) {
      if (*relay != nullptr) ::DestroyWindow(*relay);
      *relay = nullptr;
    }
  }
};

Link &TheLink() {
  static Link link;
  return link;
}

bool RunsUnderWow64() {
  BOOL wow64 = FALSE;
  return ::IsWow64Process(::GetCurrentProcess(), &wow64) && wow64;
}

std::string BesideThisProgram(const char *name) {
  const std::string self = ui::OwnProgramPath();
  return self.empty() ? std::string() : BesideProgram(self, name);
}

using ui::FileExists;

bool ProcessRunning(DWORD process) {
  ui::CKernelHandle h(::OpenProcess(SYNCHRONIZE, FALSE, process));
  return h && ::WaitForSingleObject(h.Get(), 0) == WAIT_TIMEOUT;
}

// A host window and the controller named in its title.
struct FoundHost {
  HWND window = nullptr;
  std::uint32_t controller = 0;
};

// The host windows of the session (normally one), optionally only the one for `controller`.
template <typename Visit> void ForEachHost(Visit visit) {
  HWND w = nullptr;
  for (int i = 0; i < 64; ++i) {
    w = ::FindWindowExA(nullptr, w, kHostWindowClass, nullptr);
    if (w == nullptr) return;
    char title[64] = {};
    ::GetWindowTextA(w, title, sizeof title);
    const auto controller = ControllerOfHostTitle(title);
    if (!visit(FoundHost{w, controller.value_or(0)})) return;
  }
}

void Post(const HostCommand &command) {
  Link &link = TheLink();
  if (link.state != HostState::kRunning) return;
  PostTo(link.window, command);
}

// A host whose controller is gone: asked to quit, then ended if it does not.
void EndStaleHost(HWND window) {
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  ui::CKernelHandle h(::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, process));
  PostTo(window, HostCommand{HostCommandCode::kQuit});
  if (h && ::WaitForSingleObject(h.Get(), kEndTimeoutMs) != WAIT_OBJECT_0) {
    ::TerminateProcess(h.Get(), 1);
    ::WaitForSingleObject(h.Get(), kEndTimeoutMs);
  }
}

HostState StartHost() {
  Link &link = TheLink();
  if (!RunsUnderWow64()) return HostState::kNotNeeded;
  const DWORD self = ::GetCurrentProcessId();
  HostState other = HostState::kNotStarted;
  ForEachHost([&](const FoundHost &found) {
    if (found.controller == self) {
      link.window = found.window;
      other = HostState::kRunning;
      return false;
    }
    if (found.controller != 0 && ProcessRunning(found.controller)) {
      other = HostState::kOtherController;
      return false;
    }
    EndStaleHost(found.window);
    return true;
  });
  if (other != HostState::kNotStarted) return other;

  const std::string hostPath = BesideThisProgram(kHostExecutable);
  if (!FileExists(hostPath) || !FileExists(BesideThisProgram(kHostEngine)))
    return HostState::kMissing;
  std::string commandLine = HostCommandLine(hostPath, self);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!::CreateProcessA(hostPath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &info)) {
    return HostState::kFailed;
  }
  ::CloseHandle(info.hThread);
  link.process.Reset(info.hProcess);
  const DWORD start = ::GetTickCount();
  while (::GetTickCount() - start < kStartTimeoutMs) {
    ForEachHost([&](const FoundHost &found) {
      DWORD process = 0;
      ::GetWindowThreadProcessId(found.window, &process);
      if (found.controller != self || process != info.dwProcessId) return true;
      link.window = found.window;
      return false;
    });
    if (link.window != nullptr) return HostState::kRunning;
    if (::WaitForSingleObject(link.process.Get(), 20) == WAIT_OBJECT_0) break;
  }
  ::TerminateProcess(link.process.Get(), 1);
  link.process.Reset();
  return HostState::kFailed;
}

std::uint32_t WindowValue(HWND window) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window));
}

LRESULT CALLBACK RelayProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Link &link = TheLink();
  if (message != link.onOffMessage || message == 0)
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
  const bool own = hwnd == link.relayOwn;
  const OnOffSync::Actions actions =
      link.sync.Reported(own ? OnOffSync::kOwn : OnOffSync::kHost, wParam != 0);
  if (actions.toggleOther) {
    if (own)
      Post(HostCommand{HostCommandCode::kToggle});
    else
      ::ToggleTamil();
  }
  if (actions.show && link.notify != nullptr)
    ::PostMessageA(link.notify, link.onOffMessage, wParam != 0 ? 1 : 0, 0);
  return 0;
}

bool CreateRelays() {
  Link &link = TheLink();
  if (link.relayOwn != nullptr) return true;
  link.onOffMessage = ::RegisterWindowMessageA(kTamilOnOffMessageName);
  WNDCLASSA wc{};
  wc.lpfnWndProc = &RelayProc;
  wc.hInstance = ::GetModuleHandleA(nullptr);
  wc.lpszClassName = "NalviOnOffRelay";
  ::RegisterClassA(&wc);
  for (HWND *relay : {&link.relayOwn, &link.relayHost}) {
    *relay = ::CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               wc.hInstance, nullptr);
  }
  if (link.relayOwn != nullptr && link.relayHost != nullptr) return true;
  link.DestroyRelays();
  return false;
}

} // namespace

int LoadEngines(HWND notifyWindow) {
  Link &link = TheLink();
  if (link.state != HostState::kRunning || !::IsWindow(link.window)) {
    link.window = nullptr;
    link.state = StartHost();
  }
  link.notify = notifyWindow;
  if (link.state != HostState::kRunning || !CreateRelays()) return ::LoadNalviEngine(notifyWindow);
  const int result = ::LoadNalviEngine(link.relayOwn);
  HostCommand load{HostCommandCode::kLoad};
  load.window = WindowValue(link.relayHost);
  Post(load);
  return result;
}

int UnloadEngines(HWND notifyWindow) {
  Link &link = TheLink();
  if (link.relayOwn == nullptr || notifyWindow == nullptr || notifyWindow != link.notify)
    return ::UnloadNalviEngine(notifyWindow);
  HostCommand unload{HostCommandCode::kUnload};
  unload.window = WindowValue(link.relayHost);
  Post(unload);
  return ::UnloadNalviEngine(link.relayOwn);
}

// The own engine only: when the host runs, the link toggles the host's engine to follow, so
// each program, whatever its bitness, is toggled exactly once.
void ToggleEngines() {
  ::ToggleTamil();
}

int SetEnginesEncoding(int encoding) {
  HostCommand c{HostCommandCode::kEncoding};
  c.value = encoding;
  Post(c);
  return ::SetTamilEncodings(encoding);
}

void SetEnginesKeyboard(unsigned int layout) {
  HostCommand c{HostCommandCode::kKeyboard};
  c.value = static_cast<std::int32_t>(layout);
  Post(c);
  ::SetTamilKeyboard(layout);
}

void SetEnginesHotKey(BYTE withAlt, BYTE virtualKey) {
  HostCommand c{HostCommandCode::kHotKey};
  c.withAlt = withAlt;
  c.virtualKey = virtualKey;
  Post(c);
  ::SetHotKey(withAlt, virtualKey);
}

HostState CurrentHostState() {
  return TheLink().state;
}

void EndHost() {
  Link &link = TheLink();
  if (link.state != HostState::kRunning) return;
  Post(HostCommand{HostCommandCode::kQuit});
  if (link.process) ::WaitForSingleObject(link.process.Get(), kEndTimeoutMs);
  link.process.Reset();
  link.window = nullptr;
  link.state = HostState::kNotStarted;
  link.DestroyRelays();
}

namespace {

// The message, kept until the timer shows it.
std::wstring g_missingText;
std::wstring g_missingCaption;

void CALLBACK ShowHostMissing(HWND, UINT, UINT_PTR timer, DWORD) {
  ::KillTimer(nullptr, timer);
  // No owner: the controller's windows stay usable while the message is up.
  ::MessageBoxW(nullptr, g_missingText.c_str(), g_missingCaption.c_str(),
                MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
}

} // namespace

void TellOnceIfHostMissing(int language, const char *caption) {
  Link &link = TheLink();
  if (link.told) return;
  if (link.state != HostState::kMissing && link.state != HostState::kFailed) return;
  link.told = true;
  const std::u16string text = HostMissingText(language);
  g_missingText.assign(text.begin(), text.end());
  g_missingCaption.assign(caption, caption + std::char_traits<char>::length(caption));
  // Shown from the message loop, once the controller's window is up: start-up goes on.
  ::SetTimer(nullptr, 0, 0, &ShowHostMissing);
}

} // namespace nalvi::host
