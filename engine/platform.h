// What the engine core needs from the system. The Windows library implements this over the
// Win32 calls of the same names; tests use the simulated target application. Handles are kept
// as integers wide enough for a pointer, so the core needs no Windows types.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace nalvi::engine {

using WindowHandle = std::uintptr_t;

// Message numbers, virtual keys and flags the engine uses, with their Win32 values.
inline constexpr std::uint32_t kWmKeyDown = 0x0100;
inline constexpr std::uint32_t kWmKeyUp = 0x0101;
inline constexpr std::uint32_t kWmChar = 0x0102;
inline constexpr std::uint32_t kWmSysKeyDown = 0x0104;
inline constexpr std::uint32_t kWmSysKeyUp = 0x0105;
inline constexpr std::uint32_t kWmUniChar = 0x0109;

inline constexpr std::uint8_t kVkBack = 0x08;
inline constexpr std::uint8_t kVkTab = 0x09;
inline constexpr std::uint8_t kVkReturn = 0x0D;
inline constexpr std::uint8_t kVkShift = 0x10;
inline constexpr std::uint8_t kVkControl = 0x11;
inline constexpr std::uint8_t kVkMenu = 0x12;
inline constexpr std::uint8_t kVkCapital = 0x14;
inline constexpr std::uint8_t kVkF11 = 0x7A;
inline constexpr std::uint8_t kVkV = 'V';

inline constexpr std::uint32_t kKeyEventKeyUp = 0x0002;
inline constexpr std::uintptr_t kPmRemove = 1;
inline constexpr int kHcNoRemove = 3;

// The wide character that makes a prefix vowel sign show on its own.
inline constexpr std::uint16_t kZeroWidthJoiner = 0x200D;

// The registered message that carries the on/off state to the controller.
inline constexpr const char *kOnOffMessageName =
    "UWM_TAMILONOFF_MSG-NV4031B1_14D3_11d5_A025_006067718D04";

// The part of a queued message the engine reads and changes. The Windows layer copies it from
// the MSG record before the hook procedure and writes wParam back after it.
struct HookMessage {
  WindowHandle window = 0;
  std::uint32_t message = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
};

inline constexpr std::size_t kClassNameSize = 32;   // GetClassNameA buffer, with its NUL
inline constexpr std::size_t kModulePathSize = 260; // GetModuleFileNameA buffer, with its NUL
using ClassNameBuffer = std::array<char, kClassNameSize>;
using ModulePathBuffer = std::array<char, kModulePathSize>;
using KeyboardStateBuffer = std::array<std::uint8_t, 256>;

class EnginePlatform {
public:
  virtual ~EnginePlatform() = default;

  // ---- library and hook ----------------------------------------------------------------
  virtual void DisableThreadNotifications(std::uintptr_t module) = 0;
  // RegisterWindowMessageA.
  virtual std::uint32_t RegisterMessage(const char *name) = 0;
  // SetWindowsHookExA(WH_GETMESSAGE, hook procedure, module, 0): the hook handle, 0 on failure.
  virtual std::uintptr_t InstallHook(std::uintptr_t module) = 0;
  // UnhookWindowsHookEx: non-zero on success.
  virtual int RemoveHook(std::uintptr_t hook) = 0;
  // CallNextHookEx with the hook procedure's own arguments.
  virtual std::intptr_t CallNextHook(std::uintptr_t hook, int code, std::uintptr_t removal,
                                     std::intptr_t message) = 0;
  // SetWindowsHookExA(WH_GETMESSAGE, hook procedure, module, threadId): a hook on one thread
  // (the 64-bit host's way of reaching 64-bit programs); 0 on failure or where threads cannot
  // be hooked one by one.
  virtual std::uintptr_t InstallThreadHook(std::uintptr_t /*module*/, std::uint32_t /*threadId*/) {
    return 0;
  }
  // Whether the thread still runs (a thread hook ends with its thread). Platforms that cannot
  // tell answer true, which only keeps a table entry longer.
  virtual bool ThreadRunning(std::uint32_t /*threadId*/) { return true; }

  // ---- windows and the process ---------------------------------------------------------
  // GetClassNameA into `name`, always NUL-terminated (empty when the window has none).
  virtual void WindowClassName(WindowHandle window, ClassNameBuffer &name) = 0;
  // GetCurrentProcessId, and the process that owns `window` (GetWindowThreadProcessId; 0 for
  // no window). Platforms that model a single process answer 0 for both.
  virtual std::uint32_t CurrentProcessId() { return 0; }
  virtual std::uint32_t WindowProcessId(WindowHandle /*window*/) { return 0; }
  // IsWindow: whether `window` still exists. Platforms without windows that go away answer true.
  virtual bool WindowExists(WindowHandle /*window*/) { return true; }
  // GetParent: 0 for a top-level window.
  virtual WindowHandle ParentWindow(WindowHandle window) = 0;
  // GetModuleFileNameA(no module) into `path`, always NUL-terminated.
  virtual void ExecutablePath(ModulePathBuffer &path) = 0;
  // The product major version from the version resource of the executable at `path`: the high
  // word of the fixed file information's product version (most significant part); -1 when the
  // file has no readable version resource.
  virtual int ProductMajorVersion(const char *path) = 0;

  // ---- keyboard ------------------------------------------------------------------------
  // GetKeyboardState; false when it fails.
  virtual bool KeyboardState(KeyboardStateBuffer &state) = 0;
  // ToAscii without the menu flag: the number of characters stored in `character` (0 or 1).
  virtual int ToAscii(std::uint32_t virtualKey, std::uint32_t scanCode,
                      const KeyboardStateBuffer &state, std::uint16_t &character) = 0;
  // keybd_event(virtualKey, 0, flags, 0).
  virtual void KeybdEvent(std::uint8_t virtualKey, std::uint32_t flags) = 0;

  // ---- messages (results are not used) -------------------------------------------------
  virtual void SendMessageA(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                            std::intptr_t lParam) = 0;
  virtual void SendMessageW(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                            std::intptr_t lParam) = 0;
  virtual void PostMessageA(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                            std::intptr_t lParam) = 0;
  virtual void PostMessageW(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                            std::intptr_t lParam) = 0;

  // ---- clipboard -----------------------------------------------------------------------
  virtual bool OpenClipboard(WindowHandle owner) = 0;
  virtual void EmptyClipboard() = 0;
  // Hands `text` plus a terminating NUL to the open clipboard as CF_TEXT, in a shareable
  // memory block of exactly that size. False when the block cannot be allocated or the
  // clipboard refuses it (the block is then freed, not leaked).
  virtual bool SetClipboardText(std::span<const std::uint8_t> text) = 0;
  virtual void CloseClipboard() = 0;
};

} // namespace nalvi::engine
