// The hook's cost per message with both engines present: in a 64-bit program the host's
// thread hook runs first; its call of the next hook reaches, on Windows, the 32-bit
// controller's global hook, run in the controller's thread for the 64-bit program's message (a
// message of another process, which it passes on untouched). Under Wine that call fails instead
// (the 32-bit library cannot be loaded in a 64-bit process). A program of its own: with two
// platform types in one program the compiler no longer turns the engine's calls of its
// platform into direct calls, and the one-engine figures of hook_bench would drift.
#include <benchmark/benchmark.h>

#include "engine/bench/quiet_platform.h"
#include "engine/engine.h"

namespace nalvi::engine {
namespace {

struct BothEngines {
  // The 32-bit engine in the controller's process: every window is another process's.
  EngineSharedState shared32{};
  EngineProcessState process32{};
  QuietPlatform platform32;
  Engine engine32{shared32, process32, platform32};
  // The 64-bit engine in the 64-bit program.
  EngineSharedState shared64{};
  EngineProcessState process64{};
  BasicQuietPlatform<Engine> platform64;
  Engine engine64{shared64, process64, platform64};

  explicit BothEngines(bool activated) {
    platform32.windowProcess = 0x64;
    platform64.next = &engine32;
    engine32.ProcessAttach(1);
    engine32.LoadNalviEngine(0x42);
    engine64.ProcessAttach(1);
    engine64.HostNalviEngine(0x42);
    if (activated) {
      HookMessage hot{0x99, 0x0100, 0x7A, 1};
      Hook(hot);
    }
  }
  std::intptr_t Hook(HookMessage &m) {
    return engine64.GetMessageHook(0, kPmRemove, reinterpret_cast<std::intptr_t>(&m), m);
  }
};

void NonKeyboardMessageBothEngines(benchmark::State &state) {
  BothEngines b(true);
  HookMessage paint{0x99, 0x000F, 0, 0};
  for (auto _ : state) {
    benchmark::DoNotOptimize(b.Hook(paint));
  }
}
BENCHMARK(NonKeyboardMessageBothEngines);

void KeyDownAfterActivationBothEngines(benchmark::State &state) {
  BothEngines b(true);
  HookMessage key{0x99, kWmKeyDown, 'K', 0x250001};
  for (auto _ : state) {
    benchmark::DoNotOptimize(b.Hook(key));
  }
}
BENCHMARK(KeyDownAfterActivationBothEngines);

} // namespace
} // namespace nalvi::engine

BENCHMARK_MAIN();
