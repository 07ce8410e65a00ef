// The engine's parts for programs of both bitnesses: the foreign-process rule (a hook call for
// a message of another process's window passes it on untouched), the 64-bit host's
// registration without a global hook, and the table of thread hooks the host sets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/tests/engine_test_support.h"
#include "engine/thread_hooks.h"

namespace nalvi::engine {
namespace {

using sim::Desktop;
using sim::SimulatedProcess;
using test::Controller;
using test::ScriptedKeys;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// ---- the foreign-process rule ---------------------------------------------------------------

// On Windows a global hook whose library cannot be mapped into a program of the other bitness
// runs in the thread that installed it: the controller's own copy of the engine is then called
// with the other program's message. It must pass it on exactly as it came.
TEST(ForeignProcessRule, MessagesOfOtherProcessesPassUntouched) {
  struct Case {
    const char *name;
    bool controllerActivated;
    std::uint32_t message;
    std::uintptr_t wParam;
  };
  const Case cases[] = {
      {"character, controller not activated", false, kWmChar, 'k'},
      {"character, controller activated", true, kWmChar, 'k'},
      {"key-down, controller activated", true, kWmKeyDown, 'K'},
      {"the hot key, controller not activated", false, kWmSysKeyDown, 'K'},
      {"the hot key, controller activated", true, kWmSysKeyDown, 'K'},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Desktop desktop;
    ScriptedKeys keys;
    keys.onKey = [](KeyContext &context) {
      context.message.wParam = 0; // what a layout does to a character it translates
      return std::intptr_t{77};
    };
    SimulatedProcess controllerProcess(desktop, "C:\\Nalvi\\Nalvi.exe", &keys);
    const WindowHandle main = controllerProcess.AddWindow("NalviMainWindow");
    Engine &engine = controllerProcess.engine();
    ASSERT_EQ(engine.LoadNalviEngine(main), 1);
    engine.SetHotKey(1, 'K');
    SimulatedProcess notepad(desktop, "C:\\Windows\\notepad.exe");
    const WindowHandle edit = notepad.AddWindow("Edit");
    if (c.controllerActivated) {
      controllerProcess.Deliver({main, kWmSysKeyDown, 'K', 0x20250001});
      ASSERT_EQ(controllerProcess.state().activated, 1);
    }
    const std::uint8_t tamilOn = desktop.shared.tamilOn;
    const std::size_t handled = keys.seen.size();
    controllerProcess.ClearCalls();
    controllerProcess.nextHookResult = 5;

    HookMessage m{edit, c.message, c.wParam, 0x250001};
    EXPECT_EQ(engine.GetMessageHook(0, kPmRemove, 0, m), 5);
    EXPECT_EQ(m.wParam, c.wParam);
    EXPECT_EQ(m.window, edit);
    EXPECT_EQ(keys.seen.size(), handled);
    EXPECT_EQ(desktop.shared.tamilOn, tamilOn);
    EXPECT_EQ(controllerProcess.state().activated, c.controllerActivated ? 1 : 0);
    EXPECT_THAT(controllerProcess.FullLog(), ElementsAre("CallNextHook"));
    EXPECT_THAT(controllerProcess.OutputLog(), IsEmpty());
  }
}

TEST(ForeignProcessRule, TheOwnProcessStillTranslatesAndToggles) {
  Desktop desktop;
  ScriptedKeys keys;
  keys.onKey = [](KeyContext &context) {
    context.message.wParam = 0;
    return std::intptr_t{77};
  };
  Controller controller(desktop);
  ASSERT_EQ(controller.process.engine().LoadNalviEngine(controller.window), 1);
  controller.process.engine().SetHotKey(1, 'K');
  SimulatedProcess notepad(desktop, "C:\\Windows\\notepad.exe", &keys);
  const WindowHandle edit = notepad.AddWindow("Edit");
  notepad.Deliver({edit, kWmSysKeyDown, 'K', 0x20250001});
  EXPECT_EQ(notepad.state().activated, 1);
  EXPECT_THAT(controller.Notifications(), ElementsAre(1u));
  HookMessage ch{edit, kWmChar, 'k', 0x250001};
  EXPECT_EQ(notepad.engine().GetMessageHook(0, kPmRemove, 0, ch), 77);
  EXPECT_EQ(ch.wParam, 0u);
  EXPECT_EQ(keys.seen.size(), 1u);
}

// Two engines, one per bitness, each with its own shared state: a key typed into a program of
// one bitness is translated by that program's engine only, even when the other engine's hook
// procedure is called for it in its controller's thread.
TEST(ForeignProcessRule, WithBothEnginesAKeyIsTranslatedOnce) {
  Desktop desktop32;
  Desktop desktop64;
  int translations = 0;
  ScriptedKeys keys;
  keys.onKey = [&translations](KeyContext &context) {
    ++translations;
    context.message.wParam = 0;
    return context.nextResult;
  };
  SimulatedProcess controller32(desktop32, "C:\\Nalvi\\Nalvi.exe", &keys);
  const WindowHandle main = controller32.AddWindow("NalviMainWindow");
  ASSERT_EQ(controller32.engine().LoadNalviEngine(main), 1);
  SimulatedProcess host(desktop64, "C:\\Nalvi\\NalviHost64.exe");
  ASSERT_EQ(host.engine().HostNalviEngine(main), 1);
  SimulatedProcess notepad64(desktop64, "C:\\Windows\\notepad.exe", &keys);
  // Window handles are one set for the whole session: the two simulated desktops number
  // theirs from the same start, so the 64-bit side skips the controller's.
  const WindowHandle frame = notepad64.AddWindow("Notepad");
  const WindowHandle edit = notepad64.AddWindow("Edit", frame);
  ASSERT_NE(edit, main);
  for (Engine *e : {&controller32.engine(), &host.engine()})
    e->SetHotKey(1, 'K');

  // The 64-bit program's thread hook first, then the 32-bit global hook in its installer.
  auto typeKey = [&](HookMessage m) {
    notepad64.engine().GetMessageHook(0, kPmRemove, 0, m);
    controller32.engine().GetMessageHook(0, kPmRemove, 0, m);
    return m;
  };
  typeKey({edit, kWmSysKeyDown, 'K', 0x20250001});
  EXPECT_EQ(notepad64.state().activated, 1);
  EXPECT_EQ(controller32.state().activated, 0);
  const HookMessage ch = typeKey({edit, kWmChar, 'k', 0x250001});
  EXPECT_EQ(translations, 1);
  EXPECT_EQ(ch.wParam, 0u);
}

// A controller that died without unloading (killed: the library never detached from it) must
// not block every later controller: its window is gone, so the next load takes over and
// removes the dead controller's hook.
TEST(DeadController, ALoadTakesOverFromAControllerWhoseWindowIsGone) {
  Desktop desktop;
  Controller dead(desktop);
  Controller next(desktop);
  ASSERT_EQ(dead.process.engine().LoadNalviEngine(dead.window), 1);
  EXPECT_EQ(next.process.engine().LoadNalviEngine(next.window), 0) << "alive: refused";
  const std::uintptr_t oldHook = desktop.installedHook;
  desktop.DestroyWindow(dead.window);
  next.process.ClearCalls();
  EXPECT_EQ(next.process.engine().LoadNalviEngine(next.window), 1);
  EXPECT_THAT(next.process.FullLog(), ElementsAre("RemoveHook", "InstallHook"));
  EXPECT_NE(desktop.installedHook, oldHook);
  EXPECT_EQ(desktop.shared.notifyWindow, next.window);
  EXPECT_EQ(desktop.shared.hookHandle, desktop.installedHook);
}

// ---- the host's registration ------------------------------------------------------------------

TEST(HostRegistration, RegistersTheWindowWithoutAGlobalHook) {
  Desktop desktop;
  Controller host(desktop);
  Engine &engine = host.process.engine();
  EXPECT_EQ(engine.HostNalviEngine(0), 0);
  EXPECT_EQ(engine.HostNalviEngine(host.window), 1);
  EXPECT_EQ(desktop.shared.notifyWindow, host.window);
  EXPECT_EQ(desktop.installedHook, 0u);
  EXPECT_EQ(desktop.shared.hookHandle, 0u);
  engine.ToggleTamil();
  EXPECT_THAT(host.Notifications(), ElementsAre(0u)) << "on/off still reaches the window";
  // Unloading removes no hook and frees the registration; detach does the same.
  EXPECT_NE(engine.UnloadNalviEngine(host.window), 0);
  EXPECT_EQ(desktop.shared.notifyWindow, 0u);
  EXPECT_EQ(engine.HostNalviEngine(host.window), 1);
  host.process.Exit();
  EXPECT_EQ(desktop.shared.notifyWindow, 0u);
}

TEST(HostRegistration, TakesOverALeftRegistrationButNeverAGlobalHook) {
  Desktop desktop;
  Controller dead(desktop);
  Controller next(desktop);
  ASSERT_EQ(dead.process.engine().HostNalviEngine(dead.window), 1);
  // The host that registered died without unloading: the next one takes over.
  EXPECT_EQ(next.process.engine().HostNalviEngine(next.window), 1);
  EXPECT_EQ(desktop.shared.notifyWindow, next.window);
  ASSERT_NE(next.process.engine().UnloadNalviEngine(next.window), 0);

  // A controller holding the global hook keeps it.
  ASSERT_EQ(dead.process.engine().LoadNalviEngine(dead.window), 1);
  EXPECT_EQ(next.process.engine().HostNalviEngine(next.window), 0);
  EXPECT_EQ(desktop.shared.notifyWindow, dead.window);
  EXPECT_NE(desktop.installedHook, 0u);
  // And a controller's load is refused while a host is registered.
  ASSERT_NE(dead.process.engine().UnloadNalviEngine(dead.window), 0);
  ASSERT_EQ(next.process.engine().HostNalviEngine(next.window), 1);
  EXPECT_EQ(dead.process.engine().LoadNalviEngine(dead.window), 0);
}

// ---- the thread-hook table --------------------------------------------------------------------

// The host's process in a simulated desktop, with the hooks it set on single threads.
struct HostProcess {
  Desktop desktop;
  SimulatedProcess process{desktop, "C:\\Nalvi\\NalviHost64.exe"};
  ThreadHookTable table;

  HostProcess() { process.ClearCalls(); }
  int Hook(std::uint32_t thread, std::uint32_t owner = 100) {
    return HookThread(table, process, SimulatedProcess::kModule, thread, owner);
  }
  std::vector<std::uint32_t> HookedThreads() const {
    std::vector<std::uint32_t> out;
    for (const auto &[hook, thread] : desktop.threadHooks)
      out.push_back(thread);
    return out;
  }
};

TEST(ThreadHooks, AThreadIsHookedOnce) {
  HostProcess host;
  EXPECT_EQ(host.Hook(7), 1);
  EXPECT_EQ(host.Hook(7), 1);
  EXPECT_EQ(host.Hook(9), 1);
  EXPECT_THAT(host.process.FullLog(), ElementsAre("InstallThreadHook 7", "InstallThreadHook 9"));
  EXPECT_THAT(host.HookedThreads(), ElementsAre(7u, 9u));
}

TEST(ThreadHooks, BadThreadsAndRefusedHooksLeaveNoEntry) {
  HostProcess host;
  EXPECT_EQ(host.Hook(0), 0);
  host.desktop.failThreadHookInstall = true;
  EXPECT_EQ(host.Hook(7), 0);
  host.desktop.failThreadHookInstall = false;
  EXPECT_EQ(host.Hook(7), 1) << "a refused thread is tried again";
  EXPECT_THAT(host.process.FullLog(),
              ElementsAre("InstallThreadHook 7 failed", "InstallThreadHook 7"));
  EXPECT_EQ(UnhookThreads(host.table, host.process), 1);
}

TEST(ThreadHooks, AReusedThreadIdGetsAFreshHook) {
  HostProcess host;
  ASSERT_EQ(host.Hook(7, 100), 1);
  ASSERT_EQ(host.Hook(7, 200), 1);
  EXPECT_THAT(host.process.FullLog(),
              ElementsAre("InstallThreadHook 7", "RemoveHook thread 7", "InstallThreadHook 7"));
  EXPECT_EQ(host.desktop.threadHooks.size(), 1u);
}

TEST(ThreadHooks, UnhookRemovesEveryHookAndEmptiesTheTable) {
  HostProcess host;
  for (std::uint32_t t = 1; t <= 5; ++t)
    ASSERT_EQ(host.Hook(t), 1);
  EXPECT_EQ(UnhookThreads(host.table, host.process), 5);
  EXPECT_TRUE(host.desktop.threadHooks.empty());
  EXPECT_EQ(UnhookThreads(host.table, host.process), 0);
  for (const ThreadHook &entry : host.table.entries)
    EXPECT_EQ(entry.thread, 0u);
}

TEST(ThreadHooks, AFullTableMakesRoomFromEndedThreadsOnly) {
  HostProcess host;
  for (std::uint32_t t = 1; t <= kMaxThreadHooks; ++t)
    ASSERT_EQ(host.Hook(t), 1);
  EXPECT_EQ(host.Hook(1000), 0) << "full, every thread runs";
  EXPECT_EQ(host.desktop.threadHooks.size(), kMaxThreadHooks);

  host.desktop.endedThreads = {3, 60};
  EXPECT_EQ(host.Hook(1000), 1);
  EXPECT_EQ(host.desktop.threadHooks.size(), kMaxThreadHooks - 1);
  EXPECT_EQ(host.Hook(1001), 1);
  EXPECT_EQ(host.Hook(1002), 0);
}

} // namespace
} // namespace nalvi::engine
