// Test support for driving the engine library in other processes: the driver's notification
// window, a target process with its edit fields, posted keys and text read back.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nalvi::engine::test {

inline constexpr int kEncodingUnicodeId = 0;
inline constexpr int kEncodingTsc = 1;
inline constexpr int kEncodingTam = 3;

// The folder of this test executable (the engine library and the target are beside it).
std::string ExeFolder();
std::string TargetExe();

// Runs a program to its end (bounded) and returns its exit code; -1 on failure or time-out.
int RunToExit(const std::string &exe, const std::string &arguments, DWORD timeoutMs = 10000);

class TargetProcess {
public:
  // Starts `exe` (a copy of the target under any name) and waits for its window.
  static TargetProcess Start(const std::string &exe);
  TargetProcess(TargetProcess &&other) noexcept;
  TargetProcess &operator=(TargetProcess &&) = delete;
  ~TargetProcess();

  bool Ready() const { return edit_ != nullptr; }
  HWND edit() const { return edit_; }
  HWND comboEdit() const { return comboEdit_; }

private:
  TargetProcess() = default;
  PROCESS_INFORMATION info_{};
  HWND main_ = nullptr;
  HWND edit_ = nullptr;
  HWND comboEdit_ = nullptr;
};

// Posts a key press as the keyboard would queue it: Alt+K (the hot key the test sets).
void PressHotKey(HWND window);
// Posts WM_CHAR for each character of `keys`, with a realistic non-zero lParam.
void TypeKeys(HWND window, const std::string &keys);
// The window's text, as UTF-16 and as bytes of the ANSI code page.
std::wstring TextW(HWND window);
std::string TextA(HWND window);
// Pumps this thread's messages until `done` holds or `timeoutMs` passes; returns `done()`.
template <class Pred> bool PumpUntil(Pred done, DWORD timeoutMs) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
    if (done()) return true;
    if (::GetTickCount() - start > timeoutMs) return false;
    ::Sleep(10);
  }
}

// Loads the engine with a notification window of its own, Alt+K as the hot key; unloads it
// afterwards.
class HookTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // The on/off states received so far.
  static const std::vector<WPARAM> &Notifications();
  static bool WaitForNotifications(std::size_t count, DWORD timeoutMs = 5000);
  HWND window_ = nullptr;
};

} // namespace nalvi::engine::test
