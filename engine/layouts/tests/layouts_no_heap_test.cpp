// The layouts never allocate: this executable counts the global allocations while it types
// every printable key, the navigation keys and the hot key through each layout, encoding and
// application class over a platform that keeps nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "engine/engine.h"
#include "engine/layouts/layouts.h"
#include "engine/tests/allocation_counter.h"

namespace nalvi::engine {
namespace {

// Answers every platform call with a fixed value and keeps only the executable path and a count of
// output calls, so the allocation counter sees only what the engine and layouts do.
class SilentPlatform final : public EnginePlatform {
public:
  // Must outlive the engine; it points at the string literals of kExecutables and is set before
  // each engine is built.
  const char *path = "";
  int outputs = 0;

  void DisableThreadNotifications(std::uintptr_t) override {}
  std::uint32_t RegisterMessage(const char *) override { return 0xC123; }
  std::uintptr_t InstallHook(std::uintptr_t) override { return 0x4444; }
  int RemoveHook(std::uintptr_t) override { return 1; }
  std::intptr_t CallNextHook(std::uintptr_t, int, std::uintptr_t, std::intptr_t) override {
    return 0;
  }
  void WindowClassName(WindowHandle, ClassNameBuffer &name) override { name.fill('\0'); }
  WindowHandle ParentWindow(WindowHandle) override { return 0; }
  // Copies at most size minus one characters, so the zero left by fill always ends the path.
  void ExecutablePath(ModulePathBuffer &out) override {
    out.fill('\0');
    for (std::size_t i = 0; path[i] != '\0' && i + 1 < out.size(); ++i)
      out[i] = path[i];
  }
  int ProductMajorVersion(const char *) override { return 5; }
  bool KeyboardState(KeyboardStateBuffer &state) override {
    state.fill(0);
    return true;
  }
  // Treats the virtual-key code as the character itself, so a key-down of 0x61 reads as 'a'.
  int ToAscii(std::uint32_t vk, std::uint32_t, const KeyboardStateBuffer &,
              std::uint16_t &c) override {
    c = static_cast<std::uint16_t>(vk);
    return 1;
  }
  // Every delivery call counts towards the final check that the keys produced output.
  void KeybdEvent(std::uint8_t, std::uint32_t) override { ++outputs; }
  void SendMessageA(WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) override {
    ++outputs;
  }
  void SendMessageW(WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) override {
    ++outputs;
  }
  void PostMessageA(WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) override {
    ++outputs;
  }
  void PostMessageW(WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) override {
    ++outputs;
  }
  bool OpenClipboard(WindowHandle) override { return true; }
  void EmptyClipboard() override {}
  bool SetClipboardText(std::span<const std::uint8_t>) override { return true; }
  void CloseClipboard() override {}
};

constexpr const char *kExecutables[] = {
    "WINWORD.EXE",   "PM70.EXE",           "PSP.EXE",     "OPERA.EXE",       "NOTEPAD.EXE",
    "POWERPNT.EXE",  "MSACCESS.EXE",       "firefox.exe", "SORVANAM.EXE",    "WORDPAD.EXE",
    "abiword.exe",   "YahooMessenger.exe", "mspaint.exe", "Dreamweaver.exe", "Eudora.exe",
    "Photoshop.exe", "soffice.exe",        "other.exe"};

TEST(LayoutsNoHeap, EveryKeyInEveryLayoutEncodingAndClass) {
  SilentPlatform platform;
  int keys = 0;
  // Counting starts before the loops, so building, attaching and configuring each engine are
  // counted too.
  test::StartCountingAllocations();
  for (const char *exe : kExecutables) {
    for (unsigned layout = 0; layout < 4; ++layout) {
      for (int encoding = 0; encoding < 6; ++encoding) {
        platform.path = exe;
        // Fresh state for each executable, layout and encoding, so no context carries over between
        // combinations.
        EngineSharedState shared{};
        EngineProcessState process{};
        layouts::Layouts handler;
        Engine engine(shared, process, platform, &handler);
        engine.ProcessAttach(0x10000000);
        engine.SetTamilKeyboard(layout);
        engine.SetTamilEncodings(encoding);
        // The hot key goes first, so its handling is counted along with the typing.
        HookMessage hotKey{0x30, kWmKeyDown, kVkF11, 0x00570001};
        engine.GetMessageHook(0, kPmRemove, 0, hotKey);
        // Codes 0x20 to 0x7E, each sent as WM_CHAR and as WM_KEYDOWN: 190 messages per
        // combination, 82080 over all 432 combinations, of which more than 10000 must be taken.
        for (std::uintptr_t c = 0x20; c < 0x7F; ++c) {
          for (const std::uint32_t message : {kWmChar, kWmKeyDown}) {
            HookMessage m{0x30, message, c, 0x00250001};
            keys += static_cast<int>(engine.GetMessageHook(0, kPmRemove, 0, m));
          }
          // Sent at codes 0x20, 0x30 up to 0x70, six times per combination, so each layout also
          // meets a caret move (key 37, left arrow) in the middle of typing.
          if (c % 16 == 0) {
            HookMessage arrow{0x30, kWmKeyDown, 37, 0x004B0001};
            engine.GetMessageHook(0, kPmRemove, 0, arrow);
          }
        }
      }
    }
  }
  const int allocations = test::StopCountingAllocations();
  EXPECT_EQ(allocations, 0);
  EXPECT_GT(keys, 10000) << "the keys were really taken";
  EXPECT_GT(platform.outputs, 10000) << "and really produced output";
}

} // namespace
} // namespace nalvi::engine
