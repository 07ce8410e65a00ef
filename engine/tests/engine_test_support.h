// Shared pieces of the engine core's tests: a desktop with a controller that has loaded the
// engine, and a key handler whose behaviour each test scripts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/sim/simulated_app.h"

namespace nalvi::engine::test {

// Stands in for the layouts: counts the messages handed over and runs `onKey` on them.
class ScriptedKeys final : public KeyHandler {
public:
  std::function<std::intptr_t(KeyContext &)> onKey;
  std::vector<HookMessage> seen;
  std::vector<std::uint8_t> sorvanamEditSeen;

  std::intptr_t HandleKey(KeyContext &context) override {
    seen.push_back(context.message);
    sorvanamEditSeen.push_back(context.process.appClass.sorvanamEdit);
    return onKey ? onKey(context) : context.nextResult;
  }
};

// The controller's process with its main window, bound to the engine as the controllers do.
struct Controller {
  explicit Controller(sim::Desktop &desktop)
      : process(desktop, "C:\\Program Files\\Nalvi\\Nalvi.exe"),
        window(process.AddWindow("NalviMainWindow")) {}

  // The wParams of the on/off messages the controller's window has received.
  std::vector<std::uintptr_t> Notifications() {
    process.Pump();
    std::vector<std::uintptr_t> out;
    for (const HookMessage &m : process.desktop().Window(window).received) {
      if (m.message == process.state().onOffMessage) out.push_back(m.wParam);
    }
    return out;
  }

  sim::SimulatedProcess process;
  WindowHandle window;
};

} // namespace nalvi::engine::test
