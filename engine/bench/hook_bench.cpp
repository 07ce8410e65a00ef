// The hook procedure runs inside every application for every message it removes: this measures
// its decision path for messages that are not keyboard messages and for keyboard messages, over
// a system interface that does nothing, so the figures are the engine's own cost. (Both engines
// in one chain: both_engines_bench.cpp.)
#include <benchmark/benchmark.h>

#include "engine/bench/quiet_platform.h"
#include "engine/engine.h"

namespace nalvi::engine {
namespace {

struct Bench {
  EngineSharedState shared{};
  EngineProcessState process{};
  QuietPlatform platform;
  Engine engine{shared, process, platform};

  explicit Bench(bool activated) {
    engine.ProcessAttach(1);
    engine.LoadNalviEngine(0x42);
    if (activated) {
      HookMessage hot{0x99, 0x0100, 0x7A, 1}; // F11: the default hot key
      engine.GetMessageHook(0, kPmRemove, 0, hot);
    }
  }
};

void NonKeyboardMessage(benchmark::State &state) {
  Bench b(true);
  HookMessage paint{0x99, 0x000F, 0, 0};
  for (auto _ : state) {
    benchmark::DoNotOptimize(b.engine.GetMessageHook(0, kPmRemove, 0, paint));
  }
}
BENCHMARK(NonKeyboardMessage);

void CharacterBeforeActivation(benchmark::State &state) {
  Bench b(false);
  HookMessage ch{0x99, kWmChar, 'k', 0x250001};
  for (auto _ : state) {
    ch.wParam = 'k';
    benchmark::DoNotOptimize(b.engine.GetMessageHook(0, kPmRemove, 0, ch));
  }
}
BENCHMARK(CharacterBeforeActivation);

void KeyDownAfterActivation(benchmark::State &state) {
  Bench b(true);
  HookMessage key{0x99, kWmKeyDown, 'K', 0x250001};
  for (auto _ : state) {
    benchmark::DoNotOptimize(b.engine.GetMessageHook(0, kPmRemove, 0, key));
  }
}
BENCHMARK(KeyDownAfterActivation);

// The 32-bit engine alone, called for a character of another process's window after its own
// process was activated: the foreign-process rule's whole cost.
void ForeignCharacter(benchmark::State &state) {
  Bench b(true);
  b.platform.windowProcess = 0x64;
  HookMessage ch{0x99, kWmChar, 'k', 0x250001};
  for (auto _ : state) {
    ch.wParam = 'k';
    benchmark::DoNotOptimize(b.engine.GetMessageHook(0, kPmRemove, 0, ch));
  }
}
BENCHMARK(ForeignCharacter);

} // namespace
} // namespace nalvi::engine

BENCHMARK_MAIN();
