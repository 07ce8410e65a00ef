// The general page in the real program: Nalvi.exe with the engine library and NaRestart.exe
// beside it, driven from this process through its windows.
#include "controller/pages/page_resource.h"
#include "controller/tests/nalvi_program_support.h"

#include <commctrl.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nalvi::controller::program_test {
namespace {

// Main windows of Nalvi.exe processes other than `except`.
struct OtherMain {
  DWORD except;
  DWORD pid;
  HWND main;
};

BOOL CALLBACK FindOtherMain(HWND hwnd, LPARAM data) {
  auto *find = reinterpret_cast<OtherMain *>(data);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(hwnd, &pid);
  if (pid != find->except && pid != ::GetCurrentProcessId() &&
      ::GetDlgItem(hwnd, IDC_TAMIL) != nullptr && ::GetDlgItem(hwnd, IDC_PAGE_FRAME) != nullptr) {
    find->pid = pid;
    find->main = hwnd;
    return FALSE;
  }
  return TRUE;
}

// Ends a process this test caused to start: closes its main window, then terminates it when it
// does not end within the bound.
void EndProcess(DWORD pid, HWND main) {
  HANDLE process = ::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
  if (process == nullptr) return;
  if (main != nullptr) ::PostMessageA(main, WM_CLOSE, 0, 0);
  if (!PumpUntil([&] { return ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }, 8000))
    ::TerminateProcess(process, 1);
  ::WaitForSingleObject(process, 5000);
  ::CloseHandle(process);
}

// Processes whose parent is `parent`.
std::vector<DWORD> ChildrenOf(DWORD parent) {
  std::vector<DWORD> out;
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return out;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32First(snapshot, &entry); more;
       more = ::Process32Next(snapshot, &entry))
    if (entry.th32ParentProcessID == parent) out.push_back(entry.th32ProcessID);
  ::CloseHandle(snapshot);
  return out;
}

TEST_F(NalviProgram, GeneralPageListsKeysAndRestart) {
  CNalvi nalvi("-nosp");
  ASSERT_NE(nalvi.Main(), nullptr);
  const DWORD firstPid = nalvi.Pid();
  HWND page = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (page = GeneralPage(nalvi.Main())) != nullptr; }, 10000));
  EXPECT_TRUE(::IsWindowVisible(page));

  // The encoding list opens with its six rows, the toggle-key list with 38 and scroll bars.
  struct Case {
    int button;
    int rows;
  } cases[] = {{IDC_GEN_ENCODING, 6}, {IDC_GEN_KEYBOARD, 4}, {IDC_GEN_TOGGLE_KEY, 38}};
  for (const Case &c : cases) {
    ::PostMessageA(::GetDlgItem(page, c.button), BM_CLICK, 0, 0);
    HWND popup = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] { return (popup = TopLevelWith(firstPid, IDC_CHOICE_LIST, true)) != nullptr; }, 8000))
        << c.button;
    HWND list = ::GetDlgItem(popup, IDC_CHOICE_LIST);
    EXPECT_EQ(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), c.rows);
    // Its own scroll bars are windows of the popup besides the list.
    int bars = 0;
    for (HWND child = ::FindWindowExA(popup, nullptr, "NalviChoiceScrollBar", nullptr);
         child != nullptr; child = ::FindWindowExA(popup, child, "NalviChoiceScrollBar", nullptr))
      bars += ::IsWindowVisible(child) ? 1 : 0;
    EXPECT_EQ(bars, c.rows == 38 ? 2 : 0) << c.button;
    // Closing the list chooses nothing.
    ::PostMessageA(popup, WM_CLOSE, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindowVisible(popup); }, 5000));
  }

  // Enter and Escape in the page close nothing.
  for (WPARAM key : {WPARAM{VK_RETURN}, WPARAM{VK_ESCAPE}}) {
    ::PostMessageA(::GetDlgItem(page, IDC_GEN_LANGUAGE), WM_KEYDOWN, key, 0);
    ::PostMessageA(page, WM_KEYDOWN, key, 0);
  }
  Pump(500);
  ASSERT_TRUE(nalvi.Running());
  EXPECT_TRUE(::IsWindowVisible(page));

  // Restart (a language change enables it; twice leaves the language as it was): the controller
  // closes and comes back.
  HWND restart = ::GetDlgItem(page, IDC_GEN_RESTART);
  EXPECT_FALSE(::IsWindowEnabled(restart)) << "the lists need no restart";
  for (int flip = 0; flip < 2; ++flip) {
    ::PostMessageA(::GetDlgItem(page, IDC_GEN_LANGUAGE), BM_CLICK, 0, 0);
    Pump(300);
  }
  EXPECT_TRUE(PumpUntil([&] { return ::IsWindowEnabled(restart) != FALSE; }, 5000));
  ::PostMessageA(restart, BM_CLICK, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return !nalvi.Running(); }, 15000)) << "the controller closes";
  const std::vector<DWORD> helpers = ChildrenOf(firstPid);
  OtherMain again{firstPid, 0, nullptr};
  const bool cameBack = PumpUntil(
      [&] {
        again = OtherMain{firstPid, 0, nullptr};
        ::EnumWindows(&FindOtherMain, reinterpret_cast<LPARAM>(&again));
        return again.main != nullptr;
      },
      20000);
  if (again.main != nullptr) EndProcess(again.pid, again.main);
  for (DWORD helper : helpers)
    EndProcess(helper, nullptr);
  EXPECT_TRUE(cameBack) << "NaRestart starts the controller again";
}

} // namespace
} // namespace nalvi::controller::program_test
