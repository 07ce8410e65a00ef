/*
 * Helpers for the hook tests. They start a target process and find its main, edit and combo-box
 * edit windows, post keyboard messages to them, and read their text back. The HookTest fixture
 * creates a message-only driver window and loads the engine with that window as its notify window.
 * DriverProc then records each on/off message the engine sends into g_notifications. Those
 * messages arrive only while this thread pumps, so tests wait through WaitForNotifications or
 * PumpUntil rather than reading the list directly.
 */
#include "engine/win/tests/hook_test_support.h"

#include "engine/nengine40.h"

namespace nalvi::engine::test {
namespace {

std::vector<WPARAM> g_notifications;
UINT g_onOffMessage = 0;

LRESULT CALLBACK DriverProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // The zero check matters before SetUp has registered the message: g_onOffMessage is still 0
  // then, and WM_NULL must not count as a notification.
  if (msg == g_onOffMessage && msg != 0) {
    g_notifications.push_back(wparam);
    return 0;
  }
  return ::DefWindowProcA(hwnd, msg, wparam, lparam);
}

struct FindTarget {
  DWORD pid;
  HWND found;
};

BOOL CALLBACK FindTargetWindow(HWND hwnd, LPARAM param) {
  auto *f = reinterpret_cast<FindTarget *>(param);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(hwnd, &pid);
  char name[64] = {};
  ::GetClassNameA(hwnd, name, sizeof name);
  // The first top-level window of class NalviTestTarget owned by the process ends the enumeration
  // (returning FALSE).
  if (pid == f->pid && std::string(name) == "NalviTestTarget") {
    f->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

LPARAM KeyLParam(UINT scan, bool alt) {
  // Bits 0 to 15 hold a repeat count of 1, bits 16 to 23 the scan code, and bit 29 the Alt
  // context. For example, scan 0x25 with Alt gives 0x20250001.
  return static_cast<LPARAM>(1u | (scan << 16) | (alt ? 0x20000000u : 0u));
}

} // namespace

std::string ExeFolder() {
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string s(path);
  return s.substr(0, s.find_last_of('\\'));
}

std::string TargetExe() {
  return ExeFolder() + "\\nalvi_test_target.exe";
}

int RunToExit(const std::string &exe, const std::string &arguments, DWORD timeoutMs) {
  // The process runs in the test folder and returns its exit code. It returns -1 if it cannot
  // start, or if it outlives the timeout and is terminated.
  std::string commandLine = "\"" + exe + "\" " + arguments;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!::CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        ExeFolder().c_str(), &si, &pi)) {
    return -1;
  }
  int result = -1;
  if (::WaitForSingleObject(pi.hProcess, timeoutMs) == WAIT_OBJECT_0) {
    DWORD code = 0;
    ::GetExitCodeProcess(pi.hProcess, &code);
    result = static_cast<int>(code);
  } else {
    ::TerminateProcess(pi.hProcess, 1);
    ::WaitForSingleObject(pi.hProcess, 5000);
  }
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
  return result;
}

TargetProcess TargetProcess::Start(const std::string &exe) {
  TargetProcess t;
  std::string commandLine = "\"" + exe + "\"";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  if (!::CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &si, &t.info_)) {
    ADD_FAILURE() << "cannot start " << exe << ": error " << ::GetLastError();
    return t;
  }
  ::WaitForInputIdle(t.info_.hProcess, 10000);
  FindTarget f{t.info_.dwProcessId, nullptr};
  // Enumerates windows repeatedly for up to 10 s while pumping, since the window may appear after
  // input idle.
  PumpUntil(
      [&] {
        ::EnumWindows(FindTargetWindow, reinterpret_cast<LPARAM>(&f));
        return f.found != nullptr;
      },
      10000);
  if (f.found == nullptr) {
    ADD_FAILURE() << "the target's window did not appear";
    return t;
  }
  t.main_ = f.found;
  t.edit_ = ::FindWindowExA(t.main_, nullptr, "Edit", nullptr);
  // Targets without an Edit child fall back to a RichEdit20W child.
  if (t.edit_ == nullptr) t.edit_ = ::FindWindowExA(t.main_, nullptr, "RichEdit20W", nullptr);
  const HWND combo = ::FindWindowExA(t.main_, nullptr, "ComboBox", nullptr);
  t.comboEdit_ = combo != nullptr ? ::FindWindowExA(combo, nullptr, "Edit", nullptr) : nullptr;
  return t;
}

TargetProcess::TargetProcess(TargetProcess &&other) noexcept
    : info_(other.info_), main_(other.main_), edit_(other.edit_), comboEdit_(other.comboEdit_) {
  // Clears the source so that its destructor returns early and does not close the moved process.
  other.info_ = PROCESS_INFORMATION{};
  other.main_ = other.edit_ = other.comboEdit_ = nullptr;
}

TargetProcess::~TargetProcess() {
  if (info_.hProcess == nullptr) return;
  // Closes the target politely first, then terminates it if it is still running after 5 s.
  if (main_ != nullptr) ::PostMessageA(main_, WM_CLOSE, 0, 0);
  if (::WaitForSingleObject(info_.hProcess, 5000) != WAIT_OBJECT_0) {
    ::TerminateProcess(info_.hProcess, 1);
    ::WaitForSingleObject(info_.hProcess, 5000);
  }
  ::CloseHandle(info_.hThread);
  ::CloseHandle(info_.hProcess);
}

void PressHotKey(HWND window) {
  ::PostMessageA(window, WM_SYSKEYDOWN, 'K', KeyLParam(0x25, true));
  ::PostMessageA(window, WM_SYSKEYUP, 'K',
                 KeyLParam(0x25, true) | static_cast<LPARAM>(0xC0000000u));
}

void TypeKeys(HWND window, const std::string &keys) {
  for (char c : keys) {
    const auto ch = static_cast<unsigned char>(c);
    // The low byte of VkKeyScanA is the virtual key, which is mapped to its scan code. Characters
    // without a key use scan 0x1E.
    const UINT scan = ::MapVirtualKeyA(static_cast<UINT>(::VkKeyScanA(c) & 0xFF), 0);
    ::PostMessageA(window, WM_CHAR, ch, KeyLParam(scan != 0 ? scan : 0x1E, false));
  }
}

std::wstring TextW(HWND window) {
  wchar_t buffer[4096] = {};
  // WM_GETTEXT returns the count copied without the terminator, so text longer than 4095 units is
  // cut.
  const LRESULT n = ::SendMessageW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer));
  return std::wstring(buffer, static_cast<std::size_t>(n));
}

std::string TextA(HWND window) {
  char buffer[4096] = {};
  const LRESULT n = ::SendMessageA(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer));
  return std::string(buffer, static_cast<std::size_t>(n));
}

void HookTest::SetUp() {
  g_onOffMessage = ::RegisterWindowMessageA(kTamilOnOffMessageName);
  g_notifications.clear();
  WNDCLASSA wc{};
  wc.lpfnWndProc = DriverProc;
  wc.hInstance = ::GetModuleHandleA(nullptr);
  wc.lpszClassName = "NalviHookTestDriver";
  ::RegisterClassA(&wc);
  window_ = ::CreateWindowExA(0, wc.lpszClassName, "driver", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr,
                              wc.hInstance, nullptr);
  ASSERT_NE(window_, nullptr);
  // The first load must succeed with 1 and a second must be refused with 0. Each test then starts
  // with TSC, Phonetic and Alt+K.
  ASSERT_EQ(::LoadNalviEngine(window_), 1);
  EXPECT_EQ(::LoadNalviEngine(window_), 0) << "a second load is refused";
  ::SetTamilEncodings(kEncodingTsc);
  ::SetTamilKeyboard(0);
  ::SetHotKey(1, 'K');
}

void HookTest::TearDown() {
  EXPECT_NE(::UnloadNalviEngine(window_), 0);
  ::DestroyWindow(window_);
}

const std::vector<WPARAM> &HookTest::Notifications() {
  return g_notifications;
}

bool HookTest::WaitForNotifications(std::size_t count, DWORD timeoutMs) {
  // Pumping here is what lets DriverProc run and append the notifications.
  return PumpUntil([&] { return g_notifications.size() >= count; }, timeoutMs);
}

} // namespace nalvi::engine::test
