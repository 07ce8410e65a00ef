// Typing into Wine's notepad while Nalvi.exe runs: the keys become Tamil letters.
#include "controller/tests/nalvi_program_support.h"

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

TEST_F(NalviProgram, TypingInNotepadGivesTamil) {
  Store("Encoding", 0); // UNICODE: the letters arrive as they are
  CNalvi nalvi("-nosp");
  ASSERT_NE(nalvi.Main(), nullptr);
  // The system's notepad by its full path: a program of that name in our own folder would
  // come first in the search.
  char system[MAX_PATH] = {};
  ASSERT_GT(::GetSystemDirectoryA(system, MAX_PATH), 0u);
  CProcess notepad(std::string(system) + "\\notepad.exe");
  ASSERT_TRUE(notepad.Started());
  HWND edit = nullptr;
  HWND frame = nullptr;
  PumpUntil(
      [&] {
        frame = WindowOf(notepad.Pid(), "Notepad");
        edit = frame != nullptr ? ::FindWindowExA(frame, nullptr, "Edit", nullptr) : nullptr;
        return edit != nullptr || !notepad.Running();
      },
      30000);
  if (edit == nullptr) {
    DWORD code = 0;
    ::GetExitCodeProcess(notepad.Handle(), &code);
    ADD_FAILURE() << "notepad's edit window did not appear; running " << notepad.Running()
                  << ", exit code " << code << ", frame " << frame
                  << ", windows of it: " << WindowClassesOf(notepad.Pid());
  }
  ASSERT_NE(edit, nullptr);
  notepad.OnClose([frame] { ::PostMessageA(frame, WM_CLOSE, 0, 0); });
  // Alt+K switches the engine on in notepad; then k, a, a make KA with the AA sign (Phonetic).
  ASSERT_TRUE(PumpUntil([&] { return tray_.Count(NIM_ADD) >= 1; }, 5000));
  const int before = tray_.Count(NIM_MODIFY);
  PressAltK(edit);
  EXPECT_TRUE(PumpUntil([&] { return tray_.Count(NIM_MODIFY) > before; }, 5000))
      << "the hot key reached the engine in notepad";
  EXPECT_EQ(TypeKaa(edit), L"\u0B95\u0BBE");
  ClearNotepadText(edit);
}

} // namespace
} // namespace nalvi::controller::program_test
