// A system interface for benchmarks: answers like Notepad's edit field, does nothing, allocates
// nothing, so the figures are the engine's own cost.
#pragma once

#include <type_traits>

#include "engine/platform.h"

namespace nalvi::engine {

// Does nothing, allocates nothing. Every window belongs to `windowProcess` (0: this process).
// With a `Next` engine type, CallNextHook runs `next`'s hook procedure (two engines in one
// chain); without one it answers 0.
template <typename Next = void> class BasicQuietPlatform final : public EnginePlatform {
public:
  std::uint32_t windowProcess = 0;
  std::conditional_t<std::is_void_v<Next>, void *, Next *> next = nullptr;

  std::uint32_t WindowProcessId(WindowHandle) override { return windowProcess; }
  void DisableThreadNotifications(std::uintptr_t) override {}
  std::uint32_t RegisterMessage(const char *) override { return 0xC123; }
  std::uintptr_t InstallHook(std::uintptr_t) override { return 0x4444; }
  int RemoveHook(std::uintptr_t) override { return 1; }
  std::intptr_t CallNextHook(std::uintptr_t, int code, std::uintptr_t removal,
                             std::intptr_t message) override {
    if constexpr (std::is_void_v<Next>) {
      (void)code, (void)removal, (void)message;
      return 0;
    } else {
      return next->GetMessageHook(code, removal, message,
                                  *reinterpret_cast<HookMessage *>(message));
    }
  }
  void WindowClassName(WindowHandle, ClassNameBuffer &name) override {
    name.fill('\0');
    name[0] = 'E', name[1] = 'd', name[2] = 'i', name[3] = 't';
  }
  WindowHandle ParentWindow(WindowHandle) override { return 0x20; }
  void ExecutablePath(ModulePathBuffer &path) override {
    path.fill('\0');
    constexpr char kPath[] = "C:\\Windows\\NOTEPAD.EXE";
    for (std::size_t i = 0; i + 1 < sizeof kPath; ++i)
      path[i] = kPath[i];
  }
  int ProductMajorVersion(const char *) override { return -1; }
  bool KeyboardState(KeyboardStateBuffer &state) override {
    state.fill(0);
    return true;
  }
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

using QuietPlatform = BasicQuietPlatform<>;

} // namespace nalvi::engine
