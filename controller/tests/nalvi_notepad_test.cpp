// Typing into Wine's notepad while Nalvi.exe runs: the keys become Tamil letters.
#include "controller/tests/nalvi_program_support.h"

#include <commctrl.h>

#include <string_view>

namespace nalvi::controller::program_test {
namespace {

struct WindowSearch {
  DWORD pid;
  const char *className;
  HWND found = nullptr;
  std::string classes;
};

BOOL CALLBACK SearchWindows(HWND hwnd, LPARAM data) {
  auto *search = reinterpret_cast<WindowSearch *>(data);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(hwnd, &pid);
  if (pid != search->pid) return TRUE;
  char name[64] = {};
  ::GetClassNameA(hwnd, name, sizeof name);
  search->classes.append(name).append(" ");
  if (search->className != nullptr && std::string(name) == search->className) {
    search->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

// The top-level window of class `className` of process `pid`, or null.
HWND WindowOf(DWORD pid, const char *className) {
  WindowSearch search{pid, className, nullptr, {}};
  ::EnumWindows(&SearchWindows, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string WindowClassesOf(DWORD pid) {
  WindowSearch search{pid, nullptr, nullptr, {}};
  ::EnumWindows(&SearchWindows, reinterpret_cast<LPARAM>(&search));
  return search.classes;
}

// Wine's notepad with its edit window found; emptied and closed at the end.
class CNotepad {
public:
  CNotepad() : process_(SystemNotepad()) {
    if (!process_.Started()) return;
    PumpUntil(
        [&] {
          frame_ = WindowOf(process_.Pid(), "Notepad");
          edit_ = frame_ != nullptr ? ::FindWindowExA(frame_, nullptr, "Edit", nullptr) : nullptr;
          return edit_ != nullptr || !process_.Running();
        },
        30000);
    if (edit_ == nullptr) {
      DWORD code = 0;
      ::GetExitCodeProcess(process_.Handle(), &code);
      ADD_FAILURE() << "notepad's edit window did not appear; running " << process_.Running()
                    << ", exit code " << code << ", frame " << frame_
                    << ", windows of it: " << WindowClassesOf(process_.Pid());
      return;
    }
    HWND frame = frame_;
    process_.OnClose([frame] { ::PostMessageA(frame, WM_CLOSE, 0, 0); });
  }
  ~CNotepad() {
    // Notepad asks about unsaved text on close: empty it first.
    if (edit_ != nullptr) Clear();
  }
  HWND Edit() const { return edit_; }
  void Clear() { ClearNotepadText(edit_); }
  // Alt+K as the keyboard delivers it: the engine switches Tamil on or off in notepad.
  void PressHotKey() { PressAltK(edit_); }
  void Type(std::string_view keys) {
    for (char c : keys) {
      ::PostMessageA(edit_, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)),
                     static_cast<LPARAM>(1u | (0x25u << 16)));
      Pump(200);
    }
  }
  std::wstring Text() const {
    wchar_t buffer[64] = {};
    ::SendMessageW(edit_, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(buffer));
    return buffer;
  }
  // Waits (bounded) until the edit holds `expected`; returns what it holds.
  std::wstring WaitForText(const std::wstring &expected) {
    std::wstring text;
    PumpUntil(
        [&] {
          text = Text();
          return text == expected;
        },
        5000);
    return text;
  }

private:
  // The system's notepad by its full path: a program of that name in our own folder would come
  // first in the search.
  static std::string SystemNotepad() {
    char system[MAX_PATH] = {};
    ::GetSystemDirectoryA(system, MAX_PATH);
    return std::string(system) + "\\notepad.exe";
  }
  CProcess process_;
  HWND frame_ = nullptr;
  HWND edit_ = nullptr;
};

TEST_F(NalviProgram, TypingInNotepadGivesTamil) {
  Store("Encoding", 0); // UNICODE: the letters arrive as they are
  CNalvi nalvi("-nosp");
  ASSERT_NE(nalvi.Main(), nullptr);
  CNotepad notepad;
  ASSERT_NE(notepad.Edit(), nullptr);
  // Alt+K switches the engine on in notepad; then k, a, a make KA with the AA sign (Phonetic).
  ASSERT_TRUE(PumpUntil([&] { return tray_.Count(NIM_ADD) >= 1; }, 5000));
  const int before = tray_.Count(NIM_MODIFY);
  notepad.PressHotKey();
  EXPECT_TRUE(PumpUntil([&] { return tray_.Count(NIM_MODIFY) > before; }, 5000))
      << "the hot key reached the engine in notepad";
  notepad.Type("kaa");
  EXPECT_EQ(notepad.WaitForText(L"\u0B95\u0BBE"), L"\u0B95\u0BBE");
}

// Chooses `row` of the general page's encoding list as a mouse does: the list opens under its
// button, the pointer moves onto the row and clicks it.
void ChooseEncodingRow(const CNalvi &nalvi, HWND page, int row) {
  ::PostMessageA(::GetDlgItem(page, IDC_GEN_ENCODING), BM_CLICK, 0, 0);
  HWND popup = nullptr;
  ASSERT_TRUE(PumpUntil(
      [&] { return (popup = TopLevelWith(nalvi.Pid(), IDC_CHOICE_LIST, true)) != nullptr; }, 8000));
  HWND list = ::GetDlgItem(popup, IDC_CHOICE_LIST);
  ASSERT_NE(list, nullptr);
  const int rows = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  ASSERT_GT(rows, row);
  RECT client{};
  ::GetClientRect(list, &client);
  const int rowHeight = client.bottom / rows;
  const LPARAM at = MAKELPARAM(8, row * rowHeight + rowHeight / 2);
  ::PostMessageA(list, WM_MOUSEMOVE, 0, at);
  ::PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::PostMessageA(list, WM_LBUTTONUP, 0, at);
  EXPECT_TRUE(PumpUntil([&] { return !::IsWindowVisible(popup); }, 5000))
      << "the list closes after the choice";
}

TEST_F(NalviProgram, AnEncodingChosenOnThePageTypesAtOnce) {
  Store("Encoding", 1); // TSC at start
  CNalvi nalvi("-nosp");
  ASSERT_NE(nalvi.Main(), nullptr);
  EXPECT_EQ(ui::GetText(nalvi.Item(IDC_ENCODING_TEXT)), "TSC");
  CNotepad notepad;
  ASSERT_NE(notepad.Edit(), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return tray_.Count(NIM_ADD) >= 1; }, 5000));
  const int before = tray_.Count(NIM_MODIFY);
  notepad.PressHotKey();
  ASSERT_TRUE(PumpUntil([&] { return tray_.Count(NIM_MODIFY) > before; }, 5000));
  notepad.Type("kaa");
  PumpUntil([&] { return !notepad.Text().empty(); }, 5000);
  Pump(300);
  const std::wstring inTsc = notepad.Text();
  EXPECT_NE(inTsc, L"\u0B95\u0BBE") << "TSC gives the font's 8-bit codes, not Unicode letters";
  EXPECT_FALSE(inTsc.empty());
  notepad.Clear();

  // UNICODE from the general page, without a restart: the title box and the typing follow.
  HWND page = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (page = GeneralPage(nalvi.Main())) != nullptr; }, 10000));
  ChooseEncodingRow(nalvi, page, 0);
  EXPECT_TRUE(PumpUntil([&] { return ui::GetText(nalvi.Item(IDC_ENCODING_TEXT)) == "UNI"; }, 5000));
  settings::CSettingsKey<char> key;
  ASSERT_TRUE(key.OpenPath(kNalviKey, false));
  EXPECT_EQ(key.GetInt("Encoding", -1), 0);
  notepad.Type("kaa");
  EXPECT_EQ(notepad.WaitForText(L"\u0B95\u0BBE"), L"\u0B95\u0BBE");
  EXPECT_TRUE(nalvi.Running()) << "no restart";
}

} // namespace
} // namespace nalvi::controller::program_test
