// Nalvi.exe from outside, started from a folder that holds the program, the engine library and
// the portable controller but no fonts: its installer page takes that folder as the source,
// copies the program and the engine, and reports the failed font copies in red.
#include "controller/pages/account_resource.h"
#include "controller/pages/tests/account_test_support.h"
#include "controller/tests/nalvi_program_support.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nalvi::controller::program_test {
namespace {

using namespace account_test;

// Texts of controls of another process go through the messages themselves: the window-text
// calls do not reach another process's controls.
std::string TextOf(HWND control) {
  char text[512] = {};
  ::SendMessageA(control, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

void SetTextOf(HWND control, const std::string &text) {
  ::SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// A visible top-level window of process `pid` that has control `id`.
struct FindWindowWith {
  DWORD pid;
  int id;
  HWND found;
};

BOOL CALLBACK FindWindowWithProc(HWND hwnd, LPARAM data) {
  auto *find = reinterpret_cast<FindWindowWith *>(data);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(hwnd, &pid);
  if (pid == find->pid && ::IsWindowVisible(hwnd) && ::GetDlgItem(hwnd, find->id) != nullptr) {
    find->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

HWND WindowOf(DWORD pid, int id) {
  FindWindowWith find{pid, id, nullptr};
  ::EnumWindows(&FindWindowWithProc, reinterpret_cast<LPARAM>(&find));
  return find.found;
}

// The page window (a child of the main window) that has control `id`.
struct FindChild {
  int id;
  HWND found;
};

BOOL CALLBACK FindChildProc(HWND hwnd, LPARAM data) {
  auto *find = reinterpret_cast<FindChild *>(data);
  if (::IsWindowVisible(hwnd) && ::GetDlgItem(hwnd, find->id) != nullptr) {
    find->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

HWND PageWith(HWND main, int id) {
  FindChild find{id, nullptr};
  ::EnumChildWindows(main, &FindChildProc, reinterpret_cast<LPARAM>(&find));
  return find.found;
}

TEST_F(NalviProgram, PortableInstallFromAFolderWithoutFontsReportsFailure) {
  const std::string source = TempPath("nalvi-source-without-fonts");
  const std::string target = TempPath("nalvi-portable-without-fonts");
  RemoveTree(source);
  RemoveTree(target);
  ASSERT_TRUE(::CreateDirectoryA(source.c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryA(target.c_str(), nullptr));
  for (const char *file : {"\\Nalvi.exe", "\\NEngine40.dll", "\\Mallinor.exe"})
    ASSERT_TRUE(::CopyFileA((BinFolder() + file).c_str(), (source + file).c_str(), FALSE)) << file;
  // The 64-bit host beside the controller, as installed (when the win64 tree has built it).
  ::CreateDirectoryA((source + "\\x64").c_str(), nullptr);
  for (const char *file : {"\\NalviHost64.exe", "\\x64\\NEngine40.dll"})
    ::CopyFileA((BinFolder() + file).c_str(), (source + file).c_str(), FALSE);
  Store(settings::names::kLanguage.Get<char>(), 1); // English

  {
    CProcess nalvi("\"" + source + "\\Nalvi.exe\" -nosp");
    ASSERT_TRUE(nalvi.Started());
    HWND main = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
          main = WindowOf(nalvi.Pid(), IDC_TAMIL);
          return main != nullptr;
        },
        20000));
    nalvi.OnClose([main] { ::PostMessageA(main, WM_CLOSE, 0, 0); });

    ::PostMessageA(::GetDlgItem(main, IDC_PAGE_MALLINOR), BM_CLICK, 0, 0);
    HWND page = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
          page = PageWith(main, IDC_INSTALL_BROWSE);
          return page != nullptr;
        },
        10000));
    EXPECT_EQ(TextOf(::GetDlgItem(page, IDC_INSTALL_BUTTON)), "Install");

    ::PostMessageA(::GetDlgItem(page, IDC_INSTALL_BROWSE), BM_CLICK, 0, 0);
    HWND chooser = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
          chooser = WindowOf(nalvi.Pid(), IDC_PATH_EDIT);
          return chooser != nullptr;
        },
        10000));
    SetTextOf(::GetDlgItem(chooser, IDC_PATH_EDIT), target);
    ::PostMessageA(chooser, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(PumpUntil(
        [&] { return TextOf(::GetDlgItem(page, IDC_INSTALL_DIR)) == target + "\\Mallinor"; },
        10000))
        << "folder shown: " << TextOf(::GetDlgItem(page, IDC_INSTALL_DIR))
        << "; chooser still open: " << (WindowOf(nalvi.Pid(), IDC_PATH_EDIT) != nullptr)
        << "; its edit: " << TextOf(::GetDlgItem(chooser, IDC_PATH_EDIT));

    ::PostMessageA(::GetDlgItem(page, IDC_INSTALL_BUTTON), BM_CLICK, 0, 0);
    HWND confirm = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
          confirm = WindowOf(nalvi.Pid(), IDC_CONFIRM_PATH);
          return confirm != nullptr;
        },
        10000));
    EXPECT_EQ(TextOf(::GetDlgItem(confirm, IDC_CONFIRM_PATH)), target + "\\Mallinor");
    ::PostMessageA(confirm, WM_COMMAND, IDOK, 0);

    HWND status = ::GetDlgItem(page, IDC_INSTALL_STATUS);
    ASSERT_TRUE(PumpUntil([&] { return !TextOf(status).empty(); }, 10000));
    EXPECT_EQ(TextOf(status), "Nalvi Mallinor installation failed!");
    Pump(300);
    EXPECT_TRUE(ScreenShowsColour(status, 205, 88, 6)) << "the failure is shown in red";
    EXPECT_FALSE(ScreenShowsColour(status, 79, 138, 16));
    SaveScreenshot(main, "portable-install-english-failed");
  }

  // The program and the engine were copied before the fonts failed; the fonts folder is there.
  const std::string installed = target + "\\Mallinor";
  EXPECT_TRUE(FileExists(installed + "\\Mallinor.exe"));
  EXPECT_TRUE(FileExists(installed + "\\NEngine40.dll"));
  const DWORD fonts = ::GetFileAttributesA((installed + "\\fonts").c_str());
  EXPECT_NE(fonts, INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(fonts & FILE_ATTRIBUTE_DIRECTORY, 0u);
  for (const char *font : {"TSCNalvi.ttf", "TABNLVV2.ttf", "TAMNlvV2.ttf", "UniNalvi.ttf"})
    EXPECT_FALSE(FileExists(installed + "\\fonts\\" + font)) << font;

  RemoveTree(source);
  RemoveTree(target);
}

} // namespace
} // namespace nalvi::controller::program_test
