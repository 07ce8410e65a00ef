// The engine core never allocates: this executable counts the global allocations while it
// runs every export, activation in every application class, each delivery operation and a
// table rebuild over a platform that keeps its records in fixed arrays.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/engine.h"
#include "engine/tests/allocation_counter.h"

namespace nalvi::engine {
namespace {

// Answers with fixed data and counts what it is asked to do.
class FixedPlatform final : public EnginePlatform {
public:
  const char *path = "C:\\Windows\\NOTEPAD.EXE";
  const char *windowClass = "Edit";
  int version = 5;
  int calls = 0;
  std::array<std::uint8_t, 64> clipboard{};

  void DisableThreadNotifications(std::uintptr_t) override { ++calls; }
  std::uint32_t RegisterMessage(const char *) override { return 0xC123; }
  std::uintptr_t InstallHook(std::uintptr_t) override { return 0x4444; }
  int RemoveHook(std::uintptr_t) override { return 1; }
  std::intptr_t CallNextHook(std::uintptr_t, int, std::uintptr_t, std::intptr_t) override {
    ++calls;
    return 0;
  }
  void WindowClassName(WindowHandle, ClassNameBuffer &name) override {
    name.fill('\0');
    std::strncpy(name.data(), windowClass, name.size() - 1);
  }
  WindowHandle ParentWindow(WindowHandle) override { return 0x20; }
  void ExecutablePath(ModulePathBuffer &out) override {
    out.fill('\0');
    std::strncpy(out.data(), path, out.size() - 1);
  }
  int ProductMajorVersion(const char *) override { return version; }
  bool KeyboardState(KeyboardStateBuffer &state) override {
    state.fill(0);
    return true;
  }
  int ToAscii(std::uint32_t vk, std::uint32_t, const KeyboardStateBuffer &,
              std::uint16_t &c) override {
    c = static_cast<std::uint16_t>(vk);
    return 1;
  }
  void KeybdEvent(std::uint8_t, std::uint32_t) override { ++calls; }
  void SendMessageA(WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) override {
    ++calls;
  }
  void SendMessageW(WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) override {
    ++calls;
  }
  void PostMessageA(WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) override {
    ++calls;
  }
  void PostMessageW(WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) override {
    ++calls;
  }
  bool OpenClipboard(WindowHandle) override { return true; }
  void EmptyClipboard() override {}
  bool SetClipboardText(std::span<const std::uint8_t> text) override {
    std::memcpy(clipboard.data(), text.data(), text.size() < 64 ? text.size() : 64);
    return true;
  }
  void CloseClipboard() override {}
};

// Runs every delivery operation on each key it is given.
class EveryDelivery final : public KeyHandler {
public:
  std::intptr_t HandleKey(KeyContext &context) override {
    const std::uint8_t bytes[] = {0xF7, 0x50, 0xA1, 0};
    context.delivery.SendWideCharacter(kZeroWidthJoiner);
    context.delivery.UnicodeOutput(bytes, true);
    context.delivery.ByteOutput(bytes, 2);
    context.delivery.EraseOne();
    context.delivery.PostBackspace();
    return 1;
  }
};

constexpr const char *kExecutables[] = {
    "WINWORD.EXE",        "PM70.EXE",       "PSP.EXE",     "OPERA.EXE",       "NOTEPAD.EXE",
    "POWERPNT.EXE",       "MSACCESS.EXE",   "firefox.exe", "SORVANAM.EXE",    "WORDPAD.EXE",
    "YahooMessenger.exe", "abiword.exe",    "mspaint.exe", "Dreamweaver.exe", "Eudora.exe",
    "Photoshop.exe",      "FrameMaker.exe", "soffice.exe", "unknown.exe"};

TEST(EngineNoHeap, CoreMakesNoAllocation) {
  EngineSharedState shared{};
  FixedPlatform platform;
  EveryDelivery keys;
  EngineProcessState controllerState{};
  Engine controller(shared, controllerState, platform);

  test::StartCountingAllocations();
  controller.ProcessAttach(0x10000000);
  const int loaded = controller.LoadNalviEngine(0x100);
  controller.SetTamilKeyboard(3);
  controller.SetHotKey(1, 'K');
  controller.ToggleTamil();
  int handled = 0;
  for (const char *executable : kExecutables) {
    for (const int encoding : {kEncodingLipi, kEncodingUnicode}) {
      controller.SetTamilEncodings(kEncodingTsc);
      platform.path = executable;
      EngineProcessState state{};
      Engine app(shared, state, platform, &keys);
      app.ProcessAttach(0x10000000);
      HookMessage hotKey{0x30, kWmSysKeyDown, 'K', 0x20000001};
      app.GetMessageHook(0, kPmRemove, 0, hotKey);
      controller.SetTamilEncodings(encoding); // rebuilt at the next key
      HookMessage character{0x30, kWmChar, 'k', 0x250001};
      handled += static_cast<int>(app.GetMessageHook(0, kPmRemove, 0, character));
      HookMessage keyDown{0x30, kWmKeyDown, 'K', 0x250001};
      handled += static_cast<int>(app.GetMessageHook(0, kPmRemove, 0, keyDown));
      HookMessage paint{0x30, 0x000F, 0, 0};
      app.GetMessageHook(0, kPmRemove, 0, paint);
      app.ProcessDetach();
    }
  }
  const int unloaded = controller.UnloadNalviEngine(0x100);
  controller.ProcessDetach();
  const int allocations = test::StopCountingAllocations();

  EXPECT_EQ(allocations, 0);
  // The work was really done.
  EXPECT_EQ(loaded, 1);
  EXPECT_NE(unloaded, 0);
  EXPECT_EQ(handled, 2 * 2 * static_cast<int>(std::size(kExecutables)));
  EXPECT_GT(platform.calls, 500);
}

TEST(EngineNoHeap, CountingReallySeesAllocations) {
  test::StartCountingAllocations();
  int *volatile p = new int(3);
  const int allocations = test::StopCountingAllocations();
  delete p;
  EXPECT_EQ(allocations, 1);
}

} // namespace
} // namespace nalvi::engine
