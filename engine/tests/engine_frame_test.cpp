// The engine's frame through the simulated desktop: the exports, process attach and detach,
// the hot key with activation and notifications, which messages reach the key handling, the
// combo-box exclusion, and the code table following a change of encoding.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/bench/quiet_platform.h"
#include "engine/tests/engine_test_support.h"

namespace nalvi::engine {
namespace {

using sim::Desktop;
using sim::SimulatedProcess;
using test::Controller;
using test::ScriptedKeys;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Two message numbers that the hook must pass straight to the next hook.
constexpr std::uint32_t kWmPaint = 0x000F;
constexpr std::uint32_t kWmMouseMove = 0x0200;

// ---- exports -------------------------------------------------------------------------------

TEST(EngineExports, AttachRegistersTheOnOffMessage) {
  // Attaching a process disables thread notifications and then registers the on-off message, in
  // that order and with nothing else. The process stays unactivated until the hot key.
  Desktop desktop;
  SimulatedProcess process(desktop, "C:\\Windows\\notepad.exe");
  EXPECT_THAT(process.FullLog(), ElementsAre("DisableThreadNotifications",
                                             std::string("RegisterMessage ") + kOnOffMessageName));
  // The registered id is shared: the desktop returns the same id for the same name.
  EXPECT_EQ(process.state().onOffMessage, desktop.RegisterMessage(kOnOffMessageName));
  EXPECT_EQ(process.state().module, SimulatedProcess::kModule);
  EXPECT_EQ(process.state().activated, 0);
}

// Only one load succeeds desktop-wide. A second controller is refused, and so is the first one
// loading again. The notify window and the hook stay as the first load set them.
TEST(EngineExports, SecondLoadIsRefusedAndKeepsTheFirstRegistration) {
  Desktop desktop;
  Controller first(desktop);
  Controller second(desktop);
  EXPECT_EQ(first.process.engine().LoadNalviEngine(first.window), 1);
  // The handle is kept so the test can check that the refused loads did not replace it.
  const std::uintptr_t hook = desktop.shared.hookHandle;
  EXPECT_EQ(second.process.engine().LoadNalviEngine(second.window), 0);
  EXPECT_EQ(first.process.engine().LoadNalviEngine(first.window), 0);
  EXPECT_EQ(desktop.shared.notifyWindow, first.window);
  EXPECT_EQ(desktop.shared.hookHandle, hook);
  EXPECT_EQ(desktop.installedHook, hook);
  // loadedHere marks the process that installed the hook. It is set only for the process whose
  // load succeeded.
  EXPECT_EQ(first.process.state().loadedHere, 1u);
  EXPECT_EQ(second.process.state().loadedHere, 0u);
}

// A refused hook install or a null window returns 0 and leaves nothing behind: no notify window,
// no hook handle and no loadedHere.
TEST(EngineExports, FailedLoadLeavesTheEngineUnloaded) {
  struct Case {
    const char *name;
    bool failInstall;
    bool nullWindow;
  };
  for (const Case c : {Case{"hook refused", true, false}, Case{"no window", false, true}}) {
    SCOPED_TRACE(c.name);
    Desktop desktop;
    desktop.failHookInstall = c.failInstall;
    Controller controller(desktop);
    EXPECT_EQ(controller.process.engine().LoadNalviEngine(c.nullWindow ? 0 : controller.window), 0);
    EXPECT_EQ(desktop.shared.notifyWindow, 0u);
    EXPECT_EQ(desktop.shared.hookHandle, 0u);
    EXPECT_EQ(desktop.installedHook, 0u);
    EXPECT_EQ(controller.process.state().loadedHere, 0u);
  }
}

// Unload succeeds only for the registered window. A null or different handle returns 0. A failed
// hook removal also returns 0 and keeps the registration and the hook, so a later unload can try
// again.
TEST(EngineExports, UnloadOnlyForTheRegisteredWindow) {
  Desktop desktop;
  Controller controller(desktop);
  Engine &engine = controller.process.engine();
  ASSERT_EQ(engine.LoadNalviEngine(controller.window), 1);

  EXPECT_EQ(engine.UnloadNalviEngine(0), 0);
  // Any handle other than the registered window is refused.
  EXPECT_EQ(engine.UnloadNalviEngine(controller.window + 4), 0);
  desktop.failHookRemoval = true;
  EXPECT_EQ(engine.UnloadNalviEngine(controller.window), 0);
  EXPECT_EQ(desktop.shared.notifyWindow, controller.window);
  EXPECT_NE(desktop.installedHook, 0u);

  desktop.failHookRemoval = false;
  // After a successful unload the notify window and the hook are cleared, which lets the same
  // window load again.
  EXPECT_NE(engine.UnloadNalviEngine(controller.window), 0);
  EXPECT_EQ(desktop.shared.notifyWindow, 0u);
  EXPECT_EQ(desktop.installedHook, 0u);
  EXPECT_EQ(engine.LoadNalviEngine(controller.window), 1);
}

// Exiting a process that did not load the engine leaves the hook in place. The exit of the loading
// process removes the hook and the registration.
TEST(EngineExports, DetachRemovesTheHookOnlyFromTheLoadingProcess) {
  Desktop desktop;
  Controller controller(desktop);
  ASSERT_EQ(controller.process.engine().LoadNalviEngine(controller.window), 1);
  SimulatedProcess app(desktop, "C:\\Windows\\notepad.exe");
  app.Exit();
  EXPECT_EQ(desktop.shared.notifyWindow, controller.window);
  EXPECT_NE(desktop.installedHook, 0u);

  controller.process.Exit();
  EXPECT_EQ(desktop.shared.notifyWindow, 0u);
  EXPECT_EQ(desktop.installedHook, 0u);
}

// The first process unloaded before the second loaded. Its exit must leave the second registration
// and hook in place, so detach cannot act only on the process having loaded once.
TEST(EngineExports, ProcessThatUnloadedDoesNotRemoveALaterHookAtItsEnd) {
  Desktop desktop;
  Controller first(desktop);
  Controller second(desktop);
  ASSERT_EQ(first.process.engine().LoadNalviEngine(first.window), 1);
  ASSERT_NE(first.process.engine().UnloadNalviEngine(first.window), 0);
  ASSERT_EQ(second.process.engine().LoadNalviEngine(second.window), 1);
  first.process.Exit();
  EXPECT_EQ(desktop.shared.notifyWindow, second.window);
  EXPECT_NE(desktop.installedHook, 0u);
}

// Ids 0 to 5 select the six encodings. Any other id, such as 9, -1 or 6, selects TSC. The call
// returns 0 in every case.
TEST(EngineExports, SetTamilEncodingsSelectsExactlyOneFlag) {
  struct Case {
    int id;
    int selected;
  };
  const Case cases[] = {{0, kEncodingUnicode}, {1, kEncodingTsc},  {2, kEncodingTab},
                        {3, kEncodingTam},     {4, kEncodingLipi}, {5, kEncodingTOld},
                        {9, kEncodingTsc},     {-1, kEncodingTsc}, {6, kEncodingTsc}};
  Desktop desktop;
  SimulatedProcess process(desktop, "C:\\Nalvi.exe");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    // Another encoding is selected first, so each case proves that the call clears the old flag
    // rather than finding its own already set.
    SelectEncoding(desktop.shared, 3); // something else first
    EXPECT_EQ(process.engine().SetTamilEncodings(c.id), 0);
    const EngineSharedState &s = desktop.shared;
    // The six flags add up to exactly one, whatever the id.
    EXPECT_EQ(s.encodingUnicode + s.encodingTsc + s.encodingTab + s.encodingTam + s.encodingLipi +
                  s.encodingTOld,
              1);
    EXPECT_EQ(SelectedEncoding(s), c.selected);
  }
}

// Layouts 0 and 1 map to themselves. Layouts 2 and 3 both map to keyboard 2 and are told apart by
// oldTypewriter: 0 for layout 2, 1 for layout 3. Any other id gives keyboard 0 and leaves
// oldTypewriter unchanged, as the cases for 7 and 0xFFFFFFFF show.
TEST(EngineExports, SetTamilKeyboardMapsLayoutIds) {
  struct Case {
    unsigned layout;
    std::uint8_t oldBefore;
    std::int32_t keyboard;
    std::uint8_t oldAfter;
  };
  const Case cases[] = {{0, 1, 0, 1}, {1, 1, 1, 1}, {2, 1, 2, 0},
                        {3, 0, 2, 1}, {7, 1, 0, 1}, {0xFFFFFFFFu, 0, 0, 0}};
  Desktop desktop;
  SimulatedProcess process(desktop, "C:\\Nalvi.exe");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.layout);
    desktop.shared.keyboard = 1;
    desktop.shared.oldTypewriter = c.oldBefore;
    process.engine().SetTamilKeyboard(c.layout);
    EXPECT_EQ(desktop.shared.keyboard, c.keyboard);
    EXPECT_EQ(desktop.shared.oldTypewriter, c.oldAfter);
  }
}

// Toggling works with or without a loaded engine. After loading, each toggle posts the new state,
// 1 and then 0, to the registered window. The first toggle before loading posts nothing.
TEST(EngineExports, ToggleTamilPostsTheNewStateWhenAWindowIsRegistered) {
  Desktop desktop;
  Controller controller(desktop);
  Engine &engine = controller.process.engine();

  engine.ToggleTamil(); // not loaded: the state changes, nothing is posted
  EXPECT_EQ(desktop.shared.tamilOn, 0);
  EXPECT_THAT(controller.process.OutputLog(), IsEmpty());

  ASSERT_EQ(engine.LoadNalviEngine(controller.window), 1);
  engine.ToggleTamil();
  engine.ToggleTamil();
  EXPECT_EQ(desktop.shared.tamilOn, 0);
  EXPECT_THAT(controller.process.OutputLog(), ElementsAre("PostMessageA UWM_TAMILONOFF_MSG 01 0",
                                                          "PostMessageA UWM_TAMILONOFF_MSG 00 0"));
  EXPECT_THAT(controller.Notifications(), ElementsAre(1u, 0u));
}

// Load and unload leave tamilOn alone, so the state set before unloading is still there after
// reloading.
TEST(EngineExports, TamilOnSurvivesUnloadAndReload) {
  Desktop desktop;
  Controller controller(desktop);
  Engine &engine = controller.process.engine();
  ASSERT_EQ(engine.LoadNalviEngine(controller.window), 1);
  engine.ToggleTamil();
  ASSERT_NE(engine.UnloadNalviEngine(controller.window), 0);
  ASSERT_EQ(engine.LoadNalviEngine(controller.window), 1);
  EXPECT_EQ(desktop.shared.tamilOn, 0);
}

// ---- hot key and activation ----------------------------------------------------------------

// A target application with an edit window, in a desktop whose controller has loaded the engine.
struct Bench {
  // The engine is loaded in the constructor. A failed load is reported but does not stop the test.
  explicit Bench(const char *executable = "C:\\Windows\\NOTEPAD.EXE", int version = -1)
      : controller(desktop), app(desktop, executable, &keys, version),
        frame(app.AddWindow("Notepad")), edit(app.AddWindow("Edit", frame)) {
    EXPECT_EQ(controller.process.engine().LoadNalviEngine(controller.window), 1);
  }

  Desktop desktop;
  Controller controller;
  ScriptedKeys keys;
  SimulatedProcess app;
  WindowHandle frame;
  WindowHandle edit;
};

// Until SetHotKey is called, only plain F11 is the hot key. After SetHotKey(1, 'K'), neither F11
// nor an unmodified K toggles, and only Alt+K does. hotKeyWithAlt is compared by its low byte, so
// 0x100 counts as no Alt.
TEST(EngineHotKey, DefaultIsPlainF11UntilSetHotKey) {
  Bench bench;
  bench.app.PressKey(bench.edit, kVkF11, /*withAlt=*/true); // Alt+F11 is not the default key
  EXPECT_EQ(bench.app.state().activated, 0);
  bench.app.PressKey(bench.edit, kVkF11);
  EXPECT_EQ(bench.app.state().activated, 1);
  EXPECT_THAT(bench.controller.Notifications(), ElementsAre(1u));

  // Alt+K becomes the hot key here.
  bench.controller.process.engine().SetHotKey(1, 'K');
  bench.app.PressKey(bench.edit, kVkF11);
  bench.app.PressKey(bench.edit, 'K');
  EXPECT_THAT(bench.controller.Notifications(), ElementsAre(1u));
  bench.app.PressHotKey(bench.edit); // Alt+K
  EXPECT_THAT(bench.controller.Notifications(), ElementsAre(1u, 0u));
  EXPECT_EQ(bench.desktop.shared.tamilOn, 0);

  bench.controller.process.engine().SetHotKey(0, kVkF11); // back to a plain key
  bench.app.PressKey(bench.edit, kVkF11);
  EXPECT_THAT(bench.controller.Notifications(), ElementsAre(1u, 0u, 1u));

  // Only the low byte of the Alt flag counts.
  bench.desktop.shared.hotKeyWithAlt = 0x100;
  bench.app.PressKey(bench.edit, kVkF11);
  EXPECT_THAT(bench.controller.Notifications(), ElementsAre(1u, 0u, 1u, 0u));
}

// The first 0 comes from the toggle above, posted because the engine is loaded. Three presses then
// give on, off and on. The first press switches on, whatever the state was.
TEST(EngineHotKey, FirstPressSwitchesOnThenPressesToggle) {
  Bench bench;
  bench.controller.process.engine().ToggleTamil(); // the user switched Tamil off
  ASSERT_EQ(bench.desktop.shared.tamilOn, 0);
  for (int i = 0; i < 3; ++i)
    bench.app.PressKey(bench.edit, kVkF11);
  EXPECT_THAT(bench.controller.Notifications(), ElementsAre(0u, 1u, 0u, 1u));
  EXPECT_EQ(bench.desktop.shared.tamilOn, 1);

  // The key itself reaches the window unchanged and nothing else is delivered to it.
  const auto &received = bench.desktop.Window(bench.edit).received;
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received.front().message, kWmKeyDown);
  EXPECT_EQ(received.front().wParam, kVkF11);
  EXPECT_EQ(bench.app.Text(bench.edit), u"");

  // Activation happens once: the executable is looked at only on the first press.
  int pathReads = 0;
  // Activation reads the executable path once, on the first press. Later presses only toggle.
  for (const sim::Call &call : bench.app.calls())
    pathReads += call.function == "ExecutablePath";
  EXPECT_EQ(pathReads, 1);
}

// Activation is per process but tamilOn is shared. The first press in the second process switches
// on even though the state is already on, so two 1s follow each other. Later presses in either
// process toggle the same state.
TEST(EngineHotKey, HotKeyInAnotherProcessTogglesTheSharedState) {
  Bench bench;
  SimulatedProcess other(bench.desktop, "C:\\Windows\\WORDPAD.EXE");
  const WindowHandle doc = other.AddWindow("RICHEDIT50W");
  bench.app.PressKey(bench.edit, kVkF11);
  other.PressKey(doc, kVkF11); // first press there: on, whatever the state was
  bench.app.PressKey(bench.edit, kVkF11);
  other.PressKey(doc, kVkF11);
  EXPECT_THAT(bench.controller.Notifications(), ElementsAre(1u, 1u, 0u, 1u));
}

// No controller has registered a window, but a hook is marked as installed, so the hot key still
// activates the process. Nothing is posted, and tamilOn ends at 0 after the two presses.
TEST(EngineHotKey, NothingIsPostedWithoutARegisteredWindow) {
  Desktop desktop;
  ScriptedKeys keys;
  SimulatedProcess app(desktop, "C:\\Windows\\NOTEPAD.EXE", &keys);
  const WindowHandle edit = app.AddWindow("Edit");
  desktop.installedHook = 0x99; // a hook still running after its controller went away
  desktop.shared.tamilOn = 0;
  app.PressKey(edit, kVkF11);
  app.PressKey(edit, kVkF11);
  EXPECT_EQ(app.state().activated, 1);
  EXPECT_EQ(desktop.shared.tamilOn, 0);
  EXPECT_THAT(app.OutputLog(), IsEmpty());
}

// Activation classifies the executable, with the version where that matters: PSP.EXE 6 is kNone.
// It sets the shared extendedGlyph and builds the table for the selected encoding. tableEncoding
// records which encoding the table was built for.
TEST(EngineHotKey, ActivationClassifiesAndBuildsTheTable) {
  struct Case {
    const char *path;
    int version;
    int encoding;
    AppKind kind;
    std::uint8_t extendedGlyph;
    std::size_t probe;
    std::uint8_t code;
  };
  const Case cases[] = {
      {"C:\\Program Files\\Office\\WINWORD.EXE", -1, kEncodingTsc, AppKind::kWord, 0,
       pos::kConsonants, 0xB8},
      {"C:\\Windows\\wordpad.exe", -1, kEncodingTam, AppKind::kWordPad, 1, pos::kWithI, 0x41},
      {"C:\\Windows\\notepad.exe", -1, kEncodingTam, AppKind::kNotepad, 0, pos::kConsonants, 0xE8},
      {"C:\\Jasc\\PSP.EXE", 5, kEncodingUnicode, AppKind::kPaintShop, 0, pos::kUniConsonants, 0x95},
      {"C:\\Jasc\\PSP.EXE", 6, kEncodingTOld, AppKind::kNone, 1, pos::kConsonants, 0x66},
      {"D:\\Opera\\OPERA.EXE", 7, kEncodingLipi, AppKind::kOpera, 0, pos::kConsonants, 0x50},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    Bench bench(c.path, c.version);
    bench.controller.process.engine().SetTamilEncodings(c.encoding);
    bench.app.PressKey(bench.edit, kVkF11);
    const EngineProcessState &state = bench.app.state();
    EXPECT_EQ(KindOf(state.appClass), c.kind);
    EXPECT_EQ(bench.desktop.shared.extendedGlyph, c.extendedGlyph);
    EXPECT_EQ(state.codeTable().at[c.probe], c.code);
    EXPECT_EQ(state.tableEncoding.load(), c.encoding);
  }
}

// The product version is read with the full path only for executables with version rules. For Word
// it is never read, whatever the version.
TEST(EngineHotKey, VersionIsReadOnlyForTheVersionRulesWithTheFullPath) {
  Bench psp("C:\\Jasc\\PSP.EXE", 5);
  psp.app.PressKey(psp.edit, kVkF11);
  EXPECT_THAT(psp.app.FullLog(), ::testing::Contains("ProductMajorVersion C:\\Jasc\\PSP.EXE 5"));

  Bench word("C:\\Office\\WINWORD.EXE", 9);
  word.app.PressKey(word.edit, kVkF11);
  for (const sim::Call &call : word.app.calls())
    EXPECT_NE(call.function, "ProductMajorVersion");
}

// ---- the hook procedure --------------------------------------------------------------------

TEST(EngineHook, OnlyRemovedKeyMessagesOfActivatedProcessesReachTheKeys) {
  // A message reaches the key handling only when all of these hold: the process is activated, the
  // code is 0 or 1, the message was removed from the queue, and it is WM_CHAR or WM_KEYDOWN.
  // Otherwise the hook returns the next hook's result.
  struct Case {
    const char *name;
    bool activated;
    int code;
    std::uintptr_t removal;
    std::uint32_t message;
    bool reachesKeys;
  };
  const Case cases[] = {
      {"char", true, 0, kPmRemove, kWmChar, true},
      {"key-down", true, 0, kPmRemove, kWmKeyDown, true},
      {"not activated", false, 0, kPmRemove, kWmChar, false},
      {"peeked", true, 0, 0, kWmChar, false},
      {"negative code", true, -1, kPmRemove, kWmChar, false},
      {"code 3", true, kHcNoRemove, kPmRemove, kWmChar, false},
      {"code 1", true, 1, kPmRemove, kWmChar, true},
      {"key-up", true, 0, kPmRemove, kWmKeyUp, false},
      {"system key-down", true, 0, kPmRemove, kWmSysKeyDown, false},
      {"unichar", true, 0, kPmRemove, kWmUniChar, false},
      {"mouse", true, 0, kPmRemove, kWmMouseMove, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Bench bench;
    if (c.activated) bench.app.PressKey(bench.edit, kVkF11);
    bench.keys.seen.clear();
    // The two return values differ, so the result shows which path the message took.
    bench.keys.onKey = [](KeyContext &) -> std::intptr_t { return 77; };
    bench.app.nextHookResult = 5;
    HookMessage message{bench.edit, c.message, 'k', 0x250001};
    const std::intptr_t result = bench.app.engine().GetMessageHook(
        c.code, c.removal, reinterpret_cast<std::intptr_t>(&message), message);
    EXPECT_EQ(bench.keys.seen.size(), c.reachesKeys ? 1u : 0u);
    EXPECT_EQ(result, c.reachesKeys ? 77 : 5);
  }
}

// Unhandled messages and a peeked character cost exactly one next-hook call each, with no other
// platform call.
TEST(EngineHook, OtherMessagesCostOnlyTheNextHookCall) {
  Bench bench;
  bench.app.PressKey(bench.edit, kVkF11);
  bench.app.ClearCalls();
  for (const std::uint32_t m : {kWmPaint, kWmMouseMove, kWmKeyUp, kWmUniChar}) {
    bench.app.Deliver({bench.edit, m, 'k', 0x250001});
  }
  bench.app.Peek({bench.edit, kWmChar, 'k', 0x250001});
  EXPECT_THAT(bench.app.FullLog(), ElementsAre("CallNextHook", "CallNextHook", "CallNextHook",
                                               "CallNextHook", "CallNextHook"));

  // Before activation a character does not even look at the window.
  Bench idle;
  idle.app.ClearCalls();
  idle.app.TypeChar(idle.edit, u'k');
  EXPECT_THAT(idle.app.FullLog(), ElementsAre("CallNextHook"));
  EXPECT_EQ(idle.app.Text(idle.edit), u"k");
}

// The next hook is called before anything else, including the check for the hot key.
TEST(EngineHook, CallsTheNextHookFirstEvenForTheHotKey) {
  Bench bench;
  bench.app.ClearCalls();
  bench.app.Deliver({bench.edit, kWmKeyDown, kVkF11, 1});
  ASSERT_FALSE(bench.app.FullLog().empty());
  EXPECT_EQ(bench.app.FullLog().front(), "CallNextHook");
}

// An Edit field is excluded when its parent's class is ComboBox or ComboLBox, compared without
// regard to case. The exclusion covers the hot key as well as key handling. A dialog parent or a
// non-Edit child inside a combo box is not excluded.
TEST(EngineHook, EditFieldOfAComboBoxIsNeverTranslated) {
  struct Case {
    const char *parentClass;
    const char *editClass;
    bool excluded;
  };
  const Case cases[] = {{"ComboBox", "Edit", true},
                        {"ComboLBox", "Edit", true},
                        {"COMBOBOX", "EDIT", true},
                        {"#32770", "Edit", false},
                        {"ComboBox", "RichEdit", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.parentClass) + "/" + c.editClass);
    Bench bench;
    const WindowHandle parent = bench.app.AddWindow(c.parentClass, bench.frame);
    const WindowHandle field = bench.app.AddWindow(c.editClass, parent);

    // In a field that is not excluded, this press already activates the process. The two presses
    // below then toggle, and activated stays 1 either way.
    bench.app.PressKey(field, kVkF11); // the hot key is ignored there too
    EXPECT_EQ(bench.app.state().activated, c.excluded ? 0 : 1);

    bench.app.PressKey(bench.edit, kVkF11);
    bench.app.PressKey(bench.edit, kVkF11);
    ASSERT_EQ(bench.app.state().activated, 1);
    bench.keys.seen.clear();
    bench.app.TypeChar(field, u'k');
    EXPECT_EQ(bench.keys.seen.size(), c.excluded ? 0u : 1u);
    // The text is "k" in both cases, because the scripted keys pass the character on unchanged.
    EXPECT_EQ(bench.app.Text(field), u"k");
  }
}

// The flag is set only for an Edit window in SORVANAM.EXE, with both names compared without regard
// to case. It is worked out again for each message, so the next message in another window clears
// it.
TEST(EngineHook, SorvanamEditFlagFollowsEachMessage) {
  struct Case {
    const char *path;
    const char *windowClass;
    std::uint8_t flag;
  };
  const Case cases[] = {{"C:\\Sorvanam\\SORVANAM.EXE", "Edit", 1},
                        {"C:\\Sorvanam\\sorvanam.exe", "edit", 1},
                        {"C:\\Sorvanam\\SORVANAM.EXE", "SorvanamDocument", 0},
                        {"C:\\Windows\\NOTEPAD.EXE", "Edit", 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.windowClass);
    Bench bench(c.path);
    const WindowHandle window = bench.app.AddWindow(c.windowClass, bench.frame);
    const WindowHandle other = bench.app.AddWindow("Static", bench.frame);
    bench.app.PressKey(window, kVkF11);
    bench.app.TypeChar(window, u'k');
    bench.app.TypeChar(other, u'k'); // cleared again for the next message
    EXPECT_THAT(bench.keys.sorvanamEditSeen, ElementsAre(c.flag, 0));
  }
}

// The key handling may rewrite the message. The window then receives wParam 0 and gains no text,
// and the hook returns the handling's own result, 1.
TEST(EngineHook, ReturnsWhatTheKeyHandlingReturns) {
  Bench bench;
  bench.app.PressKey(bench.edit, kVkF11);
  bench.keys.onKey = [](KeyContext &context) -> std::intptr_t {
    context.message.wParam = 0;
    return 1;
  };
  EXPECT_EQ(bench.app.Deliver({bench.edit, kWmChar, 'k', 0x250001}), 1);
  EXPECT_EQ(bench.app.Text(bench.edit), u"");
}

// ---- a change of encoding in an activated process --------------------------------------------

TEST(EngineEncodingChange, ActivatedProcessRebuildsItsTableAtTheNextKey) {
  // After activation under TSC, each character checks the shared encoding. If it changed, the
  // table is rebuilt before the key handling reads it. The hot key does not rebuild, so the table
  // stays at 0xE8 until the next character.
  Bench bench("C:\\Windows\\WORDPAD.EXE");
  bench.app.PressKey(bench.edit, kVkF11);
  ASSERT_EQ(bench.app.state().codeTable().at[pos::kConsonants], 0xB8); // TSC

  std::vector<std::uint8_t> seenKa;
  bench.keys.onKey = [&seenKa](KeyContext &context) -> std::intptr_t {
    const bool unicode = context.encoding == kEncodingUnicode;
    seenKa.push_back(ConsonantCode(context.process.codeTable(), kKa, unicode));
    return context.nextResult;
  };
  Engine &controller = bench.controller.process.engine();
  controller.SetTamilEncodings(kEncodingUnicode);
  bench.app.TypeChar(bench.edit, u'k');
  controller.SetTamilEncodings(kEncodingTam);
  bench.app.TypeChar(bench.edit, u'k');
  // The encoding is unchanged here, so this character sees the same table.
  bench.app.TypeChar(bench.edit, u'k'); // no change: the table stays
  controller.SetTamilEncodings(kEncodingTOld);
  bench.app.PressKey(bench.edit, kVkF11); // the hot key does not rebuild
  EXPECT_EQ(bench.app.state().codeTable().at[pos::kConsonants], 0xE8);
  bench.app.TypeChar(bench.edit, u'k');

  EXPECT_THAT(seenKa, ElementsAre(0x95, 0xE8, 0xE8, 0x66));
  EXPECT_EQ(bench.app.state().tableEncoding.load(), kEncodingTOld);
  EXPECT_EQ(bench.desktop.shared.extendedGlyph, 1);
  // The old table's positions are cleared: no UNICODE codes remain beside T_OLD's.
  EXPECT_EQ(bench.app.state().codeTable().at[pos::kUniConsonants], 0);
}

// Counts the encoding flags that are set. After any completed change the count is exactly 1.
int FlagsSet(const EngineSharedState &shared) {
  return shared.encodingUnicode + shared.encodingTsc + shared.encodingTab + shared.encodingTam +
         shared.encodingLipi + shared.encodingTOld;
}

TEST(EngineEncodingChange, KeysDuringAChangeOfEncodingLeaveExactlyOneFlag) {
  // SetTamilEncodings clears the six flags, then sets one. A key handled in another process
  // between the two, or the hot key activating a process there, finds none set: it goes on with
  // the table it has (TSC at activation) and writes no flag of its own.
  Bench bench;
  bench.app.PressKey(bench.edit, kVkF11);
  std::vector<int> encodings;
  bench.keys.onKey = [&encodings](KeyContext &context) -> std::intptr_t {
    encodings.push_back(context.encoding);
    return context.nextResult;
  };
  EngineSharedState &shared = bench.desktop.shared;
  ASSERT_EQ(SelectedEncoding(shared), kEncodingTsc);

  // Clearing TSC without setting another flag reproduces the moment between the two steps of a
  // change.
  shared.encodingTsc = 0; // the change half done: no flag set
  bench.app.TypeChar(bench.edit, u'k');
  SimulatedProcess later(bench.desktop, "C:\\Apps\\later.exe", &bench.keys);
  const WindowHandle laterEdit = later.AddWindow("Edit");
  later.PressKey(laterEdit, kVkF11);
  // Neither the key nor the second process's activation wrote a flag.
  EXPECT_EQ(FlagsSet(shared), 0);
  shared.encodingUnicode = 1; // the change completes

  bench.app.TypeChar(bench.edit, u'k');
  later.TypeChar(laterEdit, u'k');
  EXPECT_EQ(FlagsSet(shared), 1);
  EXPECT_EQ(SelectedEncoding(shared), kEncodingUnicode);
  // The hot key press in the second process is a key-down for F11 and is not recorded. Only the
  // three characters appear: TSC from the table kept at activation, then Unicode twice.
  EXPECT_THAT(encodings, ElementsAre(kEncodingTsc, kEncodingUnicode, kEncodingUnicode));
}

// codeTable refers to the shared table of one encoding. A change switches the process to another
// table instead of rewriting the one in use, so a copy taken earlier still equals it.
TEST(EngineEncodingChange, TableInUseIsNeverRewritten) {
  // A second user-interface thread of the process may be in the middle of a key with the table
  // it read when another thread's key switches the encoding: that table stays as it was.
  Bench bench;
  bench.controller.process.engine().SetTamilEncodings(kEncodingTam);
  bench.app.PressKey(bench.edit, kVkF11);
  const CodeTable &inUse = bench.app.state().codeTable();
  const CodeTable copy = inUse;
  for (const int encoding : {kEncodingUnicode, kEncodingTOld, kEncodingLipi, kEncodingTab}) {
    bench.controller.process.engine().SetTamilEncodings(encoding);
    bench.app.TypeChar(bench.edit, u'k');
    EXPECT_EQ(bench.app.state().tableEncoding.load(), encoding);
    // After each change the process refers to exactly the table CodeTableOf gives for the new
    // encoding.
    EXPECT_EQ(&bench.app.state().codeTable(), &CodeTableOf(encoding));
    EXPECT_EQ(inUse.at, copy.at);
  }
}

// The engine is built directly on a quiet platform. The hot key at an arbitrary window activates
// the process. The reader copies the table repeatedly, and a copy is torn if it equals none of the
// six tables.
TEST(EngineEncodingChange, ASecondThreadAlwaysReadsAWholeTable) {
  // One thread keeps switching the encoding through its keys while another reads the process's
  // table as its own key handling would: every read is one of the six tables, whole.
  EngineSharedState shared{};
  EngineProcessState process{};
  test::ScriptedKeys keys;
  QuietPlatform platform;
  Engine engine(shared, process, platform, &keys);
  HookMessage hotKey{0x30, kWmKeyDown, kVkF11, 1};
  engine.GetMessageHook(0, kPmRemove, 0, hotKey);
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    while (!done.load()) {
      const CodeTable table = process.codeTable();
      bool whole = false;
      for (int e = kEncodingUnicode; e <= kEncodingTOld; ++e)
        whole = whole || table.at == CodeTableOf(e).at;
      if (!whole) torn.fetch_add(1);
    }
  });
  for (int i = 0; i < 20000; ++i) {
    // i % 6 cycles through the six encodings. The character that follows makes the key handling
    // rebuild the table for the new one.
    SelectEncoding(shared, i % 6);
    HookMessage key{0x30, kWmChar, 'k', 0x250001};
    engine.GetMessageHook(0, kPmRemove, 0, key);
  }
  // Every character reached the key handling, so 20000 changes were actually applied while the
  // reader ran.
  EXPECT_EQ(keys.seen.size(), 20000u);
  // The stop flag is set only after the writer finishes, so the reader overlaps every change
  // before joining.
  done.store(true);
  reader.join();
  EXPECT_EQ(torn.load(), 0);
}

} // namespace
} // namespace nalvi::engine
