// Mallinor.exe for real under Wine: started in a folder of its own, inspected through its
// dialog's controls from this process, closed by Stop or by the system menu.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "engine/win/tests/hook_test_support.h"
#include "portable/resource.h"
#include "portable/texts.h"

namespace nalvi::portable {
namespace {

using engine::test::ExeFolder;
using engine::test::PumpUntil;
using engine::test::RunToExit;

std::string MakeFolder(const char *name) {
  char temp[MAX_PATH] = {};
  ::GetTempPathA(MAX_PATH, temp);
  // The process id in the name keeps folders of concurrent test runs apart; an existing folder is
  // reused, with any old settings file deleted.
  const std::string folder =
      std::string(temp) + "nalvi-mallinor-" + name + "-" + std::to_string(::GetCurrentProcessId());
  ::CreateDirectoryA(folder.c_str(), nullptr);
  ::DeleteFileA((folder + "\\mallinor.ini").c_str());
  return folder;
}

void WriteFile(const std::string &path, const std::string &text) {
  // The temporary stream writes and closes at the end of the statement.
  std::ofstream(path, std::ios::binary) << text;
}

std::optional<std::string> ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct FindDialog {
  DWORD pid;
  HWND found;
};

BOOL CALLBACK FindDialogWindow(HWND hwnd, LPARAM param) {
  auto *f = reinterpret_cast<FindDialog *>(param);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(hwnd, &pid);
  char title[64] = {};
  ::GetWindowTextA(hwnd, title, sizeof title);
  if (pid == f->pid && std::string(title) == "Mallinor") {
    f->found = hwnd;
    // FALSE stops EnumWindows at the first window of the started process whose title is
    // "Mallinor".
    return FALSE;
  }
  return TRUE;
}

// One run of Mallinor in `folder`; ends it on destruction if the test has not.
class Mallinor {
public:
  explicit Mallinor(const std::string &folder) {
    const std::string exe = ExeFolder() + "\\Mallinor.exe";
    std::string commandLine = "\"" + exe + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    // The folder becomes the child's current directory, which is where Mallinor reads and writes
    // mallinor.ini; CreateProcessA may modify the command line, hence the writable copy.
    if (!::CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          folder.c_str(), &si, &info_)) {
      ADD_FAILURE() << "cannot start Mallinor: " << ::GetLastError();
      return;
    }
    FindDialog f{info_.dwProcessId, nullptr};
    // Waits up to 15 seconds for the dialog to appear and become visible.
    PumpUntil(
        [&] {
          ::EnumWindows(FindDialogWindow, reinterpret_cast<LPARAM>(&f));
          return f.found != nullptr && ::IsWindowVisible(f.found);
        },
        15000);
    dialog_ = f.found;
    EXPECT_NE(dialog_, nullptr) << "the dialog did not appear";
  }
  ~Mallinor() {
    // Nothing to clean up when CreateProcessA failed.
    if (info_.hProcess == nullptr) return;
    // A zero timeout only checks whether the process has already ended; otherwise it is killed.
    if (!Exited(0)) {
      ::TerminateProcess(info_.hProcess, 1);
      ::WaitForSingleObject(info_.hProcess, 5000);
    }
    ::CloseHandle(info_.hThread);
    ::CloseHandle(info_.hProcess);
  }
  Mallinor(const Mallinor &) = delete;
  Mallinor &operator=(const Mallinor &) = delete;

  HWND dialog() const { return dialog_; }
  int Selection(int id) const {
    return static_cast<int>(::SendDlgItemMessageA(dialog_, id, CB_GETCURSEL, 0, 0));
  }
  std::string Text(int id) const {
    char buffer[256] = {};
    ::GetDlgItemTextA(dialog_, id, buffer, sizeof buffer);
    return buffer;
  }
  // List items are read as UTF-16 (the cross-process form Wine passes back whole) and turned
  // into the ANSI code page the dialog stored them in.
  std::string Item(int id, int index) const {
    wchar_t wide[256] = {};
    ::SendDlgItemMessageW(dialog_, id, CB_GETLBTEXT, static_cast<WPARAM>(index),
                          reinterpret_cast<LPARAM>(wide));
    char buffer[512] = {};
    ::WideCharToMultiByte(CP_ACP, 0, wide, -1, buffer, sizeof buffer, nullptr, nullptr);
    return buffer;
  }
  // Sets the selection without notifying the dialog, which is enough because Mallinor reads
  // CB_GETCURSEL only when Stop is pressed.
  void Select(int id, int index) const {
    ::SendDlgItemMessageA(dialog_, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
  bool Exited(DWORD timeoutMs) const {
    return ::WaitForSingleObject(info_.hProcess, timeoutMs) == WAIT_OBJECT_0;
  }

private:
  PROCESS_INFORMATION info_{};
  HWND dialog_ = nullptr;
};

TEST(Mallinor, WithoutSettingsFileOpensInTamilWithDefaults) {
  const std::string folder = MakeFolder("defaults");
  Mallinor m(folder);
  ASSERT_NE(m.dialog(), nullptr);
  // Each expected index is the matching default from PortableSettings.
  EXPECT_EQ(m.Selection(IDC_ENCODING), 1) << "TSC";
  EXPECT_EQ(m.Selection(IDC_KEYBOARD), 0) << "Phonetic";
  EXPECT_EQ(m.Selection(IDC_LANGUAGE), 0) << "Tamil";
  EXPECT_EQ(m.Selection(IDC_TOGGLEKEY), 19) << "Alt+T";
  const TextSet tamil = TextsFor(kLanguageTamil);
  EXPECT_EQ(m.Text(IDOK), tamil.stopButton);
  EXPECT_EQ(m.Text(IDC_ENCODING_GROUP), tamil.encodingTitle);
  EXPECT_EQ(m.Item(IDC_KEYBOARD, 1), tamil.keyboards[1]);
  EXPECT_EQ(m.Item(IDC_TOGGLEKEY, 26), "F1");
  // The engine is loaded by Mallinor: another controller is refused.
  EXPECT_EQ(RunToExit(engine::test::TargetExe(), "--load"), 0);
  // Closing from the system menu writes nothing.
  ::PostMessageA(m.dialog(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(m.Exited(10000));
  // Only OnOK writes the settings file, so closing through the system menu leaves none.
  EXPECT_FALSE(ReadFile(folder + "\\mallinor.ini").has_value());
}

TEST(Mallinor, SettingsFileChoosesListsAndLanguage) {
  const std::string folder = MakeFolder("english");
  // Written in FormatSettings' layout: encoding, keyboard, language and toggle key.
  WriteFile(folder + "\\mallinor.ini", "0 1 1 25");
  Mallinor m(folder);
  ASSERT_NE(m.dialog(), nullptr);
  EXPECT_EQ(m.Selection(IDC_ENCODING), 0) << "UNICODE";
  EXPECT_EQ(m.Selection(IDC_KEYBOARD), 1) << "Tamil99";
  EXPECT_EQ(m.Selection(IDC_LANGUAGE), 1) << "English";
  EXPECT_EQ(m.Selection(IDC_TOGGLEKEY), 25) << "Alt+Z";
  EXPECT_EQ(m.Text(IDOK), "Stop");
  EXPECT_EQ(m.Text(IDC_LANGUAGE_GROUP), "Display Language");
  EXPECT_EQ(m.Item(IDC_ENCODING, 5), "T_OLD");
  // A changed list is not saved when the dialog is closed another way.
  m.Select(IDC_ENCODING, 3);
  ::PostMessageA(m.dialog(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(m.Exited(10000));
  EXPECT_EQ(ReadFile(folder + "\\mallinor.ini"), "0 1 1 25");
}

TEST(Mallinor, StopWritesTheSelectionsToTheCurrentFolder) {
  const std::string folder = MakeFolder("stop");
  Mallinor m(folder);
  ASSERT_NE(m.dialog(), nullptr);
  m.Select(IDC_ENCODING, 3);
  m.Select(IDC_KEYBOARD, 2);
  m.Select(IDC_LANGUAGE, 1);
  m.Select(IDC_TOGGLEKEY, 30);
  ::PostMessageA(m.dialog(), WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(m.Exited(10000));
  // The four selections in field order, exactly as FormatSettings writes them.
  EXPECT_EQ(ReadFile(folder + "\\mallinor.ini"), "3 2 1 30");
  // The settings go to the current folder only, not beside the executable.
  EXPECT_FALSE(ReadFile(ExeFolder() + "\\mallinor.ini").has_value())
      << "nothing is written beside the program";
}

TEST(Mallinor, LoadsTheEngineWithItsSettings) {
  const std::string folder = MakeFolder("typing");
  Mallinor m(folder); // defaults: TSC, Phonetic, Alt+T
  ASSERT_NE(m.dialog(), nullptr);
  engine::test::TargetProcess target =
      engine::test::TargetProcess::Start(engine::test::TargetExe());
  ASSERT_TRUE(target.Ready());
  // Alt+T activates Tamil in the target; then k is KA with pulli, one TSCII byte.
  const LPARAM alt = static_cast<LPARAM>(0x20140001u);
  ::PostMessageA(target.edit(), WM_SYSKEYDOWN, 'T', alt);
  ::PostMessageA(target.edit(), WM_SYSKEYUP, 'T', alt | static_cast<LPARAM>(0xC0000000u));
  engine::test::TypeKeys(target.edit(), "k");
  std::string text;
  PumpUntil(
      [&] {
        text = engine::test::TextA(target.edit());
        // The expected text is the one byte named in the comment above.
        return text == "\xEC";
      },
      5000);
  EXPECT_EQ(text, "\xEC");
  ::PostMessageA(m.dialog(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(m.Exited(10000));
}

} // namespace
} // namespace nalvi::portable
