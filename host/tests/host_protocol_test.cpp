// The controller-to-host protocol: commands survive the trip through a posted message, anything
// else is ignored, the session binds to one controller window, and the host's command line,
// window title and engine path are read back exactly.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "host/host_protocol.h"

namespace nalvi::host {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Code = HostCommandCode;

// Records the engine calls the session makes.
class RecordingEngine final : public HostEngine {
public:
  std::vector<std::string> calls;
  int registerResult = 1;

  int Register(std::uint32_t window) override {
    calls.push_back("Register " + std::to_string(window));
    return registerResult;
  }
  int Unload(std::uint32_t window) override {
    calls.push_back("Unload " + std::to_string(window));
    return 1;
  }
  void ToggleTamil() override { calls.push_back("ToggleTamil"); }
  void SetTamilEncodings(int encoding) override {
    calls.push_back("SetTamilEncodings " + std::to_string(encoding));
  }
  void SetTamilKeyboard(unsigned int layout) override {
    calls.push_back("SetTamilKeyboard " + std::to_string(layout));
  }
  void SetHotKey(std::uint8_t withAlt, std::uint8_t virtualKey) override {
    calls.push_back("SetHotKey " + std::to_string(withAlt) + " " + std::to_string(virtualKey));
  }
};

HostCommand Window(Code code, std::uint32_t window) {
  HostCommand c{code};
  c.window = window;
  return c;
}
HostCommand Value(Code code, std::int32_t value) {
  HostCommand c{code};
  c.value = value;
  return c;
}
HostCommand HotKey(std::uint8_t withAlt, std::uint8_t key) {
  HostCommand c{Code::kHotKey};
  c.withAlt = withAlt;
  c.virtualKey = key;
  return c;
}

TEST(HostProtocol, EveryCommandSurvivesThePostedMessage) {
  const HostCommand commands[] = {
      Window(Code::kLoad, 0x10020),
      Window(Code::kLoad, 0xFFFFFFFFu),
      Window(Code::kUnload, 0x10020),
      HostCommand{Code::kToggle},
      Value(Code::kEncoding, 0),
      Value(Code::kEncoding, 5),
      Value(Code::kEncoding, -1),
      Value(Code::kKeyboard, 3),
      HotKey(1, 'K'),
      HotKey(0, 0x7A),
      HotKey(1, 0x7B),
      HostCommand{Code::kQuit},
  };
  for (const HostCommand &c : commands) {
    SCOPED_TRACE(static_cast<int>(c.code));
    const HostMessage m = EncodeHostCommand(c);
    EXPECT_EQ(DecodeHostCommand(m.wParam, m.lParam), c);
  }
}

TEST(HostProtocol, AThirtyTwoBitSendersValuesArriveEitherExtended) {
  // A window handle with the top bit set, sign-extended by the 32-bit sender.
  EXPECT_EQ(DecodeHostCommand(1, -2), Window(Code::kLoad, 0xFFFFFFFEu));
  EXPECT_EQ(DecodeHostCommand(1, 0xFFFFFFFEll), Window(Code::kLoad, 0xFFFFFFFEu));
  EXPECT_EQ(DecodeHostCommand(4, 0xFFFFFFFFll), Value(Code::kEncoding, -1));
}

TEST(HostProtocol, BadMessagesAreNotCommands) {
  struct Case {
    const char *name;
    std::uint64_t wParam;
    std::int64_t lParam;
  };
  const Case cases[] = {
      {"code 0", 0, 0},
      {"unknown code", 8, 0},
      {"code with high bits", (1ull << 32) | 3, 0},
      {"huge code", std::numeric_limits<std::uint64_t>::max(), 0},
      {"load without a window", 1, 0},
      {"unload without a window", 2, 0},
      {"window wider than 32 bits", 1, 0x100000000ll},
      {"window below the 32-bit range", 1, std::numeric_limits<std::int64_t>::min()},
      {"toggle with an argument", 3, 1},
      {"quit with an argument", 7, 5},
      {"encoding beyond 32 bits", 4, 0x1'0000'0001ll},
      {"layout beyond 32 bits", 5, -0x1'0000'0000ll},
      {"hot key beyond 16 bits", 6, 0x10000},
      {"negative hot key", 6, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeHostCommand(c.wParam, c.lParam), std::nullopt);
    RecordingEngine engine;
    HostSession session(engine);
    EXPECT_EQ(session.Apply(c.wParam, c.lParam), HostSession::Next::kContinue);
    EXPECT_THAT(engine.calls, IsEmpty());
  }
}

// The whole command set maps to the six engine calls plus quit: there is nothing to name a
// library or a file with, so no message can make the host load anything but its own engine.
TEST(HostProtocol, EveryPossibleCodeIsAnEngineCallOrQuit) {
  for (std::uint64_t code = 0; code < 300; ++code) {
    for (std::int64_t arg : {0ll, 1ll, 75ll, 0x1FFll, 0x10020ll, -1ll}) {
      RecordingEngine engine;
      HostSession session(engine);
      session.Apply(code, arg);
      for (const std::string &call : engine.calls) {
        EXPECT_TRUE(call.rfind("Register ", 0) == 0 || call == "ToggleTamil" ||
                    call.rfind("SetTamil", 0) == 0 || call.rfind("SetHotKey ", 0) == 0)
            << code << " " << arg << ": " << call;
      }
    }
  }
}

TEST(HostSession, CommandsBecomeEngineCalls) {
  RecordingEngine engine;
  HostSession session(engine);
  const HostCommand script[] = {Window(Code::kLoad, 0x10020), Value(Code::kEncoding, 0),
                                Value(Code::kKeyboard, 2),    HotKey(1, 'K'),
                                HostCommand{Code::kToggle},   Window(Code::kUnload, 0x10020)};
  for (const HostCommand &c : script) {
    const HostMessage m = EncodeHostCommand(c);
    EXPECT_EQ(session.Apply(m.wParam, m.lParam), HostSession::Next::kContinue);
  }
  EXPECT_THAT(engine.calls,
              ElementsAre("Register 65568", "SetTamilEncodings 0", "SetTamilKeyboard 2",
                          "SetHotKey 1 75", "ToggleTamil", "Unload 65568"));
  EXPECT_FALSE(session.Loaded());
  const HostMessage quit = EncodeHostCommand(HostCommand{Code::kQuit});
  EXPECT_EQ(session.Apply(quit.wParam, quit.lParam), HostSession::Next::kQuit);
}

TEST(HostSession, BindsToTheFirstControllerWindow) {
  RecordingEngine engine;
  HostSession session(engine);
  session.Apply(Window(Code::kLoad, 100));
  session.Apply(Window(Code::kLoad, 200));   // another window cannot take over
  session.Apply(Window(Code::kUnload, 200)); // nor stop the host's controller
  EXPECT_TRUE(session.Loaded());
  EXPECT_EQ(session.Window(), 100u);
  session.Apply(Window(Code::kUnload, 100));
  session.Apply(Window(Code::kUnload, 100)); // once
  EXPECT_THAT(engine.calls, ElementsAre("Register 100", "Unload 100"));
}

TEST(HostSession, ARefusedRegistrationLeavesTheHostUnloaded) {
  RecordingEngine engine;
  engine.registerResult = 0;
  HostSession session(engine);
  session.Apply(Window(Code::kLoad, 100));
  EXPECT_FALSE(session.Loaded());
  session.Apply(Window(Code::kUnload, 100));
  EXPECT_THAT(engine.calls, ElementsAre("Register 100"));
}

TEST(HostCommandLine, TheControllersProcessIdIsTheOnlyArgument) {
  struct Case {
    const char *line;
    std::optional<std::uint32_t> pid;
  };
  const Case cases[] = {
      {"\"C:\\Program Files\\Nalvi\\NalviHost64.exe\" 1234", 1234},
      {"C:\\Nalvi\\NalviHost64.exe 77", 77},
      {"  \"C:\\a b\\NalviHost64.exe\"   42  ", 42},
      {"\"C:\\Nalvi\\NalviHost64.exe\"", std::nullopt},
      {"C:\\Nalvi\\NalviHost64.exe", std::nullopt},
      {"\"C:\\Nalvi\\NalviHost64.exe\" 0", std::nullopt},
      {"\"C:\\Nalvi\\NalviHost64.exe\" -5", std::nullopt},
      {"\"C:\\Nalvi\\NalviHost64.exe\" 12 34", std::nullopt},
      {"\"C:\\Nalvi\\NalviHost64.exe\" 99999999999", std::nullopt},
      {"\"C:\\Nalvi\\NalviHost64.exe\" C:\\evil.dll", std::nullopt},
      {"\"C:\\Nalvi\\NalviHost64.exe 12", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ParseHostCommandLine(c.line), c.pid);
  }
  EXPECT_EQ(ParseHostCommandLine(HostCommandLine("C:\\Program Files\\Nalvi\\NalviHost64.exe", 9)),
            9u);
}

TEST(HostWindowTitle, NamesTheController) {
  EXPECT_EQ(HostWindowTitle(1234), "NalviHost64 1234");
  EXPECT_EQ(ControllerOfHostTitle(HostWindowTitle(1234)), 1234u);
  for (const char *title : {"NalviHost64", "NalviHost64 ", "NalviHost64 0", "NalviHost64 12a",
                            "NalviHost641234", "Notepad 1234", ""}) {
    SCOPED_TRACE(title);
    EXPECT_EQ(ControllerOfHostTitle(title), std::nullopt);
  }
}

TEST(HostEnginePath, AlwaysTheSubfolderBesideTheHost) {
  EXPECT_EQ(BesideProgram(L"C:\\Program Files\\Nalvi\\NalviHost64.exe", L"x64\\NEngine40.dll"),
            L"C:\\Program Files\\Nalvi\\x64\\NEngine40.dll");
  EXPECT_EQ(BesideProgram(std::string_view("Z:\\b\\Nalvi.exe"), kHostExecutable),
            "Z:\\b\\NalviHost64.exe");
  // Without a folder there is no path: the host would rather not load than let the system
  // search (and find the 32-bit library first).
  EXPECT_EQ(BesideProgram(L"NalviHost64.exe", L"x64\\NEngine40.dll"), L"");
  EXPECT_EQ(BesideProgram(std::string_view(""), kHostEngine), "");
}

} // namespace
} // namespace nalvi::host

namespace nalvi::host {
namespace {

using Side = OnOffSync::Side;
using Actions = OnOffSync::Actions;

// Two engines as the link sees them: each toggle changes the state and queues its report; the
// link's answers are applied as the real ones are (a toggle of the other engine).
struct TwoEngines {
  bool on[2] = {true, true};
  std::vector<std::pair<Side, bool>> reports; // queued, not yet heard by the link
  std::vector<bool> shown;
  OnOffSync sync;

  void Toggle(Side side) {
    on[side] = !on[side];
    reports.emplace_back(side, on[side]);
  }
  void Activate(Side side) { // a first hot key in a program: on, whatever it was
    on[side] = true;
    reports.emplace_back(side, true);
  }
  // The link hears the reports in order (and hears those its answers cause).
  void Deliver(std::size_t count = SIZE_MAX) {
    while (!reports.empty() && count-- > 0) {
      const auto [side, state] = reports.front();
      reports.erase(reports.begin());
      const Actions a = sync.Reported(side, state);
      if (a.show) shown.push_back(state);
      if (a.toggleOther) Toggle(side == Side::kOwn ? Side::kHost : Side::kOwn);
    }
  }
};

TEST(OnOffSync, AHotKeyInEitherBitnessSwitchesBoth) {
  for (const Side side : {Side::kOwn, Side::kHost}) {
    SCOPED_TRACE(side);
    TwoEngines e;
    e.Toggle(side);
    e.Deliver();
    EXPECT_FALSE(e.on[0]);
    EXPECT_FALSE(e.on[1]);
    EXPECT_THAT(e.shown, ElementsAre(false)) << "one change, shown once";
    e.Toggle(side == Side::kOwn ? Side::kHost : Side::kOwn);
    e.Deliver();
    EXPECT_TRUE(e.on[0]);
    EXPECT_TRUE(e.on[1]);
    EXPECT_THAT(e.shown, ElementsAre(false, true));
  }
}

TEST(OnOffSync, RapidPressesEndInTheLastPressesState) {
  TwoEngines e;
  // Three presses in a 64-bit program before the link hears any of them, then two in a 32-bit
  // one while the answers are still on their way.
  e.Toggle(Side::kHost);
  e.Toggle(Side::kHost);
  e.Toggle(Side::kHost);
  e.Deliver(2);
  e.Toggle(Side::kOwn);
  e.Toggle(Side::kOwn);
  e.Deliver();
  EXPECT_EQ(e.on[0], e.on[1]);
  EXPECT_FALSE(e.on[1]) << "five presses from on";
  ASSERT_FALSE(e.shown.empty());
  EXPECT_FALSE(e.shown.back());
}

TEST(OnOffSync, ActivationThatChangesNothingTogglesNothing) {
  TwoEngines e;
  e.Activate(Side::kHost);
  e.Deliver();
  EXPECT_TRUE(e.on[0]);
  EXPECT_TRUE(e.on[1]);
  EXPECT_THAT(e.shown, ElementsAre(true));
  // Off everywhere, then a first hot key in a new 64-bit program switches both on.
  e.Toggle(Side::kOwn);
  e.Deliver();
  e.Activate(Side::kHost);
  e.Deliver();
  EXPECT_TRUE(e.on[0]);
  EXPECT_TRUE(e.on[1]);
  EXPECT_THAT(e.shown, ElementsAre(true, false, true));
}

TEST(OnOffSync, TheAnswersOwnReportsAreNotShown) {
  OnOffSync sync;
  EXPECT_EQ(sync.Reported(Side::kOwn, false), (Actions{true, true}));
  EXPECT_EQ(sync.Reported(Side::kHost, false), Actions{}) << "the answer's report";
  EXPECT_EQ(sync.Reported(Side::kHost, true), (Actions{true, true}));
  EXPECT_EQ(sync.Reported(Side::kOwn, true), Actions{});
}

} // namespace
} // namespace nalvi::host
