// Nalvi.exe as a user meets it, driven from this test process: started with the engine library
// beside it, its windows, captions and notification icon looked at from outside.
#include "controller/tests/nalvi_program_support.h"

namespace nalvi::controller::program_test {
namespace {

// With the settings key deleted by SetUp, this start must write the key, build every listed
// control, show the captions TSC and ALT+K, and add its icon.
TEST_F(NalviProgram, FreshStartBuildsWindowKeyAndIcon) {
  CNalvi nalvi("-nosp");
  ASSERT_NE(nalvi.Main(), nullptr);
  EXPECT_TRUE(::IsWindowVisible(nalvi.Main()));
  EXPECT_TRUE(NalviKeyExists());
  // Each id must name a child of the main window; streaming the id makes a failure report which
  // one is missing.
  for (int id : {1016, 1021, 1017, 1100, 1018, 1101, 1020, 1019, 1049, 1007, 1006, 1002, 1001,
                 1015, 1000, 1004, 1005, 1008, 1009, 1010, 1012, 1025, 1013, 1014, 1099})
    EXPECT_NE(nalvi.Item(id), nullptr) << id;
  EXPECT_EQ(ui::GetText(nalvi.Item(IDC_ENCODING_TEXT)), "TSC");
  EXPECT_EQ(ui::GetText(nalvi.Item(IDC_TOGGLEKEY_TEXT)), "ALT+K");
  // FindWindowA searches every top-level window by title, so this check does not tie the window to
  // the started process.
  EXPECT_NE(::FindWindowA(nullptr, "NalviTamilSoftware"), nullptr);
  // The icon data reaches CFakeTray as WM_COPYDATA sent to a window of this thread, so the wait
  // pumps messages instead of sleeping; ASSERT ends the test if no add arrives within 5 seconds.
  ASSERT_TRUE(PumpUntil([&] { return tray_.Count(NIM_ADD) >= 1; }, 5000))
      << "the notification icon was added";
  // Without stored settings Tamil starts on, so the sampled pixel must fall within 40 of the green
  // image colour.
  EXPECT_EQ(TamilButtonImage(nalvi.Item(IDC_TAMIL)), ButtonImage::kOn);
}

TEST_F(NalviProgram, TamilButtonFollowsTheEngine) {
  CNalvi nalvi("-nosp");
  ASSERT_NE(nalvi.Main(), nullptr);
  // The icon must exist before the click, so the modify counted next comes from the toggle and not
  // from start-up.
  ASSERT_TRUE(PumpUntil([&] { return tray_.Count(NIM_ADD) >= 1; }, 5000));
  ::PostMessageA(nalvi.Item(IDC_TAMIL), BM_CLICK, 0, 0);
  // The NIM_MODIFY count grows over the whole test, which is why the second toggle below waits for
  // at least 2.
  EXPECT_TRUE(PumpUntil([&] { return tray_.Count(NIM_MODIFY) >= 1; }, 5000))
      << "the engine's notification changed the icon";
  EXPECT_TRUE(PumpUntil(
      [&] { return TamilButtonImage(nalvi.Item(IDC_TAMIL)) == ButtonImage::kOff; }, 3000));
  // After the shell restarts, the icon comes back.
  const int added = tray_.Count(NIM_ADD);
  ::PostMessageA(nalvi.Main(), ::RegisterWindowMessageA("TaskbarCreated"), 0, 0);
  // The add count taken before the posted message makes only an add after it satisfy the wait.
  EXPECT_TRUE(PumpUntil([&] { return tray_.Count(NIM_ADD) > added; }, 5000));
  // Adding the icon again must keep the Tamil state: the button stays grey.
  EXPECT_EQ(TamilButtonImage(nalvi.Item(IDC_TAMIL)), ButtonImage::kOff);
  ::PostMessageA(nalvi.Item(IDC_TAMIL), BM_CLICK, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return tray_.Count(NIM_MODIFY) >= 2; }, 5000));
  EXPECT_TRUE(
      PumpUntil([&] { return TamilButtonImage(nalvi.Item(IDC_TAMIL)) == ButtonImage::kOn; }, 3000));
}

TEST_F(NalviProgram, StartsHiddenWithMinUntilRestored) {
  CNalvi nalvi("-min -nosp");
  ASSERT_NE(nalvi.Main(), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return tray_.Count(NIM_ADD) >= 1; }, 5000));
  // The extra 300 ms lets a late show be handled, so the hidden check does not pass merely because
  // showing has not happened yet.
  Pump(300);
  EXPECT_FALSE(::IsWindowVisible(nalvi.Main()));
  ::PostMessageA(nalvi.Main(), WM_APP + 27, 0x801B, WM_LBUTTONDBLCLK);
  // The WM_APP + 27 message posted above carries WM_LBUTTONDBLCLK as its lParam; the window must
  // become visible within 5 seconds.
  EXPECT_TRUE(PumpUntil([&] { return ::IsWindowVisible(nalvi.Main()) != FALSE; }, 5000));
}

// The shell's restart as programs meet it: "TaskbarCreated" broadcast to every top-level window.
void BroadcastTaskbarCreated() {
  // SendMessageTimeoutA needs a place for the result, which is not read; SMTO_ABORTIFHUNG with
  // 3000 ms keeps a hung window from stalling the test.
  DWORD_PTR ignored = 0;
  ::SendMessageTimeoutA(HWND_BROADCAST, ::RegisterWindowMessageA("TaskbarCreated"), 0, 0,
                        SMTO_ABORTIFHUNG, 3000, &ignored);
}

// Each pass starts its own process; its CNalvi is destroyed at the end of the pass, ending that
// process before the next starts.
TEST_F(NalviProgram, TheIconComesBackAfterAShellRestartInEveryWindowState) {
  enum class State { kShown, kStartedHidden, kHiddenToTheNotificationArea };
  for (State state : {State::kShown, State::kStartedHidden, State::kHiddenToTheNotificationArea}) {
    SCOPED_TRACE(static_cast<int>(state));
    // CFakeTray outlives every pass, so its events are cleared to count only the current process's
    // calls.
    tray_.events.clear();
    CNalvi nalvi(state == State::kStartedHidden ? "-min -nosp" : "-nosp");
    ASSERT_NE(nalvi.Main(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return tray_.Count(NIM_ADD) >= 1; }, 5000));
    // The third state is reached by the program's hide button, and the window must be invisible
    // before the broadcast.
    if (state == State::kHiddenToTheNotificationArea) {
      ::PostMessageA(nalvi.Item(IDC_HIDE), BM_CLICK, 0, 0);
      ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(nalvi.Main()) == FALSE; }, 5000));
    }
    EXPECT_EQ(::IsWindowVisible(nalvi.Main()) != FALSE, state == State::kShown);
    const int added = tray_.Count(NIM_ADD);
    BroadcastTaskbarCreated();
    EXPECT_TRUE(PumpUntil([&] { return tray_.Count(NIM_ADD) > added; }, 5000))
        << "the icon was added again";
    // Adding the icon again must not show or hide the window.
    EXPECT_EQ(::IsWindowVisible(nalvi.Main()) != FALSE, state == State::kShown)
        << "the window stays as it was";
  }
}

// CNalvi looks for "-min" with a case-sensitive find, so it also waits for the window to show
// here; the check below confirms "-MIN" is not taken as the hide switch.
TEST_F(NalviProgram, SwitchesAreCaseSensitive) {
  CNalvi nalvi("-MIN -nosp");
  ASSERT_NE(nalvi.Main(), nullptr);
  EXPECT_TRUE(PumpUntil([&] { return ::IsWindowVisible(nalvi.Main()) != FALSE; }, 3000));
}

// The values stored here are outside their ranges, and the expected results are encoding TSC,
// toggle key ALT+F1 and theme 2's colours.
TEST_F(NalviProgram, StoredValuesOutsideTheirRanges) {
  Store("Color", 9);
  Store("ToggleKey", 26);
  Store("Encoding", 7);
  CNalvi nalvi("-nosp");
  ASSERT_NE(nalvi.Main(), nullptr);
  EXPECT_EQ(ui::GetText(nalvi.Item(IDC_ENCODING_TEXT)), "TSC");
  EXPECT_EQ(ui::GetText(nalvi.Item(IDC_TOGGLEKEY_TEXT)), "ALT+F1");
  // Theme 2: the skin's lower edge is its shade 3.
  RECT client;
  ::GetClientRect(nalvi.Main(), &client);
  // The pixel 3 in from the left and 2 up from the bottom of the client area must be within 12 per
  // channel of 255, 202, 48.
  EXPECT_TRUE(Near(ScreenPixel(nalvi.Main(), 3, client.bottom - 2), 255, 202, 48, 12));
  ASSERT_TRUE(PumpUntil([&] { return tray_.Count(NIM_ADD) >= 1; }, 5000));
  // The engine took Alt+F1: pressed twice in this process (the first press only activates it
  // here), Tamil goes off and the controller hears of it.
  ui::CWindowHandle target(::CreateWindowExA(0, ui::DefaultWindowClass(), "keys", WS_POPUP, 0, 0,
                                             10, 10, nullptr, nullptr, nullptr, nullptr));
  // In the lParam values, bit 29 marks Alt as held and bits 30 and 31 mark the key-up transition,
  // with a repeat count of 1.
  for (int press = 0; press < 2; ++press) {
    ::PostMessageA(target.Get(), WM_SYSKEYDOWN, VK_F1, 0x20000001);
    ::PostMessageA(target.Get(), WM_SYSKEYUP, VK_F1, static_cast<LPARAM>(0xE0000001u));
    // Each press is dispatched before the next is posted.
    Pump(200);
  }
  EXPECT_TRUE(PumpUntil(
      [&] { return TamilButtonImage(nalvi.Item(IDC_TAMIL)) == ButtonImage::kOff; }, 5000));
}

// Colour 0 and language 0 must change the skin colour at the same sample point and give the Tamil
// button a caption other than "Tamil".
TEST_F(NalviProgram, OtherThemeAndTamilInterface) {
  Store("Color", 0);
  Store("Language", 0);
  CNalvi nalvi("-nosp");
  ASSERT_NE(nalvi.Main(), nullptr);
  RECT client;
  ::GetClientRect(nalvi.Main(), &client);
  EXPECT_TRUE(Near(ScreenPixel(nalvi.Main(), 3, client.bottom - 2), 191, 110, 255, 12));
  EXPECT_NE(ui::GetText(nalvi.Item(IDC_TAMIL)), "Tamil");
}

// Input and result of a search through EnumWindows: process id, class name, and the first match.
struct FindByClass {
  DWORD pid;
  const char *className;
  HWND found;
};

// GetClassNameA truncates names to the 64-byte buffer; returning FALSE ends the enumeration at the
// first visible window of the process with exactly that class.
BOOL CALLBACK FindVisibleOfClass(HWND hwnd, LPARAM data) {
  auto *find = reinterpret_cast<FindByClass *>(data);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(hwnd, &pid);
  char name[64] = {};
  ::GetClassNameA(hwnd, name, sizeof name);
  if (pid == find->pid && std::string(name) == find->className && ::IsWindowVisible(hwnd)) {
    find->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

// Null when the process has no visible top-level window of that class.
HWND VisibleWindowOf(const CProcess &process, const char *className) {
  FindByClass find{process.Pid(), className, nullptr};
  ::EnumWindows(&FindVisibleOfClass, reinterpret_cast<LPARAM>(&find));
  return find.found;
}

// With language 1, a left button up on the icon must show the status balloon; a right button up
// opens the menu, and the menu's Exit command ends the program and removes its icon.
TEST_F(NalviProgram, IconClicksShowTheStatusAndTheMenu) {
  Store("Language", 1);
  CNalvi nalvi("-nosp");
  ASSERT_NE(nalvi.Main(), nullptr);
  ::PostMessageA(nalvi.Main(), WM_APP + 27, 0x801B, WM_LBUTTONUP);
  HWND balloon = nullptr;
  // The assignment inside the lambda keeps the found window for the text check; a non-null HWND
  // counts as true.
  EXPECT_TRUE(PumpUntil([&] { return (balloon = VisibleWindowOf(nalvi, "NalviInfoTip")); }, 5000));
  EXPECT_EQ(ui::GetText(balloon), "Nalvi Tamil Software\n------------------------------------\n"
                                  "Encoding :  TSC\nToggle Key :  ALT+K");
  // The right button opens the tray menu; Escape closes it, and its Exit ends the program.
  ::PostMessageA(nalvi.Main(), WM_APP + 27, 0x801B, WM_RBUTTONUP);
  HWND menu = nullptr;
  // "#32768" is the system class of popup menu windows.
  EXPECT_TRUE(PumpUntil([&] { return (menu = VisibleWindowOf(nalvi, "#32768")); }, 5000));
  // Without a menu there is nothing to close, and the test goes on to Exit.
  if (menu != nullptr) {
    ::PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 0x010001);
    EXPECT_TRUE(PumpUntil([&] { return VisibleWindowOf(nalvi, "#32768") == nullptr; }, 5000));
  }
  ::PostMessageA(nalvi.Main(), WM_COMMAND, ID_TRAY_EXIT, 0);
  // Running turns false once the process handle is signalled; the CNalvi destructor then only
  // closes the handle.
  EXPECT_TRUE(PumpUntil([&] { return !nalvi.Running(); }, 10000));
  // At least one delete means the program removed its icon before it ended.
  EXPECT_GE(tray_.Count(NIM_DELETE), 1);
}

// The lParam values carry the scan codes of Enter (0x1C) and Escape (0x01) in bits 16 to 23.
TEST_F(NalviProgram, EnterAndEscapeDoNotCloseTheWindow) {
  CNalvi nalvi("-nosp");
  ASSERT_NE(nalvi.Main(), nullptr);
  for (HWND target : {nalvi.Main(), nalvi.Item(IDC_TAMIL), nalvi.Item(IDC_EXIT)}) {
    ::PostMessageA(target, WM_KEYDOWN, VK_RETURN, 0x1C0001);
    ::PostMessageA(target, WM_KEYDOWN, VK_ESCAPE, 0x010001);
  }
  // Waiting 800 ms lets the posted keys be handled before the window is checked.
  Pump(800);
  EXPECT_TRUE(nalvi.Running());
  EXPECT_TRUE(::IsWindowVisible(nalvi.Main()));
  // The exit button does end it, and the icon goes.
  ::PostMessageA(nalvi.Item(IDC_EXIT), BM_CLICK, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return !nalvi.Running(); }, 10000));
  EXPECT_GE(tray_.Count(NIM_DELETE), 1);
}

} // namespace
} // namespace nalvi::controller::program_test
