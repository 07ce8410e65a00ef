// The hook procedure runs inside every application for every message it removes: this measures
// its decision path for messages that are not keyboard messages and for keyboard messages, over
// a system interface that does nothing, so the figures are the engine's own cost.
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/engine.h"

namespace nalvi::engine {
namespace {

class IdlePlatform final : public EnginePlatform {
public:
  void DisableThreadNotifications(std::uintptr_t) override {}
  std::uint32_t RegisterMessage(const char *) override { return 0xC123; }
  std::uintptr_t InstallHook(std::uintptr_t) override { return 0x77; }
  int RemoveHook(std::uintptr_t) override { return 1; }
  std::intptr_t CallNextHook(std::uintptr_t, int, std::uintptr_t, std::intptr_t) override {
    return 0;
  }
  void WindowClassName(WindowHandle, ClassNameBuffer &name) override {
    std::memcpy(name.data(), "Edit", 5);
  }
  WindowHandle ParentWindow(WindowHandle) override { return 0; }
  void ExecutablePath(ModulePathBuffer &path) override {
    std::memcpy(path.data(), "C:\\Windows\\notepad.exe", 23);
  }
  int ProductMajorVersion(const char *) override { return -1; }
  bool KeyboardState(KeyboardStateBuffer &) override { return true; }
  int ToAscii(std::uint32_t, std::uint32_t, const KeyboardStateBuffer &, std::uint16_t &) override {
    return 0;
  }
  void KeybdEvent(std::uint8_t, std::uint32_t) override {}
  void SendMessageA(WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) override {}
  void SendMessageW(WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) override {}
  void PostMessageA(WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) override {}
  void PostMessageW(WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) override {}
  bool OpenClipboard(WindowHandle) override { return true; }
  void EmptyClipboard() override {}
  bool SetClipboardText(std::span<const std::uint8_t>) override { return true; }
  void CloseClipboard() override {}
};

struct Bench {
  EngineSharedState shared{};
  EngineProcessState process{};
  IdlePlatform platform;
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

} // namespace
} // namespace nalvi::engine

BENCHMARK_MAIN();
