// The engine core's system interface over the real Win32 calls, for NEngine40.dll.
#pragma once

#include <windows.h>

#include "engine/platform.h"

namespace nalvi::engine {

// The platform interface the engine core calls, bound to the real system. The hook procedure fixed
// at construction is what both hook-installing methods register, so it must live in the module
// they are given.
class Win32Platform final : public EnginePlatform {
public:
  explicit Win32Platform(HOOKPROC hookProcedure) : hookProcedure_(hookProcedure) {}

  void DisableThreadNotifications(std::uintptr_t module) override;
  std::uint32_t RegisterMessage(const char *name) override;
  // Installs the hook for all threads; InstallThreadHook installs the same procedure for a single
  // thread. Both return the hook handle as an integer, or 0 on failure.
  std::uintptr_t InstallHook(std::uintptr_t module) override;
  int RemoveHook(std::uintptr_t hook) override;
  std::intptr_t CallNextHook(std::uintptr_t hook, int code, std::uintptr_t removal,
                             std::intptr_t message) override;
  std::uintptr_t InstallThreadHook(std::uintptr_t module, std::uint32_t threadId) override;
  bool ThreadRunning(std::uint32_t threadId) override;
  std::uint32_t CurrentProcessId() override;
  std::uint32_t WindowProcessId(WindowHandle window) override;
  bool WindowExists(WindowHandle window) override;

  void WindowClassName(WindowHandle window, ClassNameBuffer &name) override;
  WindowHandle ParentWindow(WindowHandle window) override;
  void ExecutablePath(ModulePathBuffer &path) override;
  // Product major version of the file at path, or -1 when it has no version resource or the
  // resource cannot be read.
  int ProductMajorVersion(const char *path) override;

  bool KeyboardState(KeyboardStateBuffer &state) override;
  int ToAscii(std::uint32_t virtualKey, std::uint32_t scanCode, const KeyboardStateBuffer &state,
              std::uint16_t &character) override;
  // Synthesises a key event with no scan code; flags such as key-up pass straight to the system.
  void KeybdEvent(std::uint8_t virtualKey, std::uint32_t flags) override;

  void SendMessageA(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                    std::intptr_t lParam) override;
  void SendMessageW(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                    std::intptr_t lParam) override;
  void PostMessageA(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                    std::intptr_t lParam) override;
  void PostMessageW(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                    std::intptr_t lParam) override;

  bool OpenClipboard(WindowHandle owner) override;
  void EmptyClipboard() override;
  // Puts the text on the clipboard as terminated CF_TEXT; the clipboard must be opened first and
  // closed afterwards with the neighbouring methods.
  bool SetClipboardText(std::span<const std::uint8_t> text) override;
  void CloseClipboard() override;

private:
  HOOKPROC hookProcedure_;
};

} // namespace nalvi::engine
