// A simulated desktop for the engine core: processes that map the engine, their windows with
// a text buffer each, one message queue per process, the clipboard and the system-wide hook.
// Every call the core makes through EnginePlatform is recorded in order and applied as the
// target application would apply it:
//   - a sent message is handled at once; a posted one after the message being handled,
//     in the order posted; synthetic key strokes after all posted messages (input comes last);
//   - queued messages, posted and synthetic ones alike, pass the engine's hook again when a
//     hook is installed, as in the real message loop;
//   - after a key-down the loop translates the key into a WM_CHAR from whatever wParam the hook
//     left, as TranslateMessage does with a US keyboard: printable characters, and the control
//     characters of Backspace (8), Tab (9), Enter (13), Escape (27) and Ctrl with a letter
//     (1 to 26); the WM_CHAR is posted behind everything already queued;
//   - the window handles Backspace and Ctrl+V on the key-down, as rich-text windows do: a
//     VK_BACK key-down erases one code unit, a 'V' key-down while Ctrl is down pastes the
//     clipboard's text, and the control characters the loop makes of those key-downs change
//     nothing; a WM_CHAR 8 that did not come from a key-down (sent or posted by the engine, or
//     typed as a character) erases one code unit;
//   - WM_CHAR 0 and the other control characters insert nothing, Tab and Enter insert 9 and 13;
//     any other WM_CHAR or WM_UNICHAR appends its code unit (narrow messages append the byte).
// Test-side code: this allocates freely.
//
// Typical use (a layout test, the typing tool):
//   Desktop desktop;
//   SimulatedProcess controller(desktop, "C:\\Nalvi\\Nalvi.exe");
//   controller.engine().LoadNalviEngine(controller.AddWindow("NalviMain"));
//   controller.engine().SetTamilEncodings(kEncodingTsc);
//   SimulatedProcess app(desktop, "C:\\Windows\\NOTEPAD.EXE", &layouts);
//   const WindowHandle edit = app.AddWindow("Edit");
//   app.PressHotKey(edit);       // activates the process
//   app.TypeText(edit, u"ka");   // then app.Text(edit), app.OutputLog()
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/platform.h"

namespace nalvi::engine::sim {

class SimulatedProcess;

// One recorded platform call.
struct Call {
  std::string function;
  WindowHandle window = 0;
  std::uint32_t message = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
  std::string text;    // the call in words, e.g. "PostMessageA WM_CHAR b8 0"
  bool output = false; // a call that delivers something to an application
};

struct SimWindow {
  std::string className;
  WindowHandle parent = 0;
  SimulatedProcess *process = nullptr;
  std::u16string text;
  std::vector<HookMessage> received; // every message handled by the window, in order
};

// What every process shares: the engine's shared section, the installed hook, the clipboard,
// registered messages and the windows.
class Desktop {
public:
  EngineSharedState shared{};

  // Knobs for failure paths.
  bool failHookInstall = false;
  bool failHookRemoval = false;
  bool failClipboardOpen = false;
  bool failClipboardSet = false;

  std::uintptr_t installedHook = 0;
  // The 64-bit host's hooks on single threads: hook handle -> thread id.
  std::map<std::uintptr_t, std::uint32_t> threadHooks;
  std::vector<std::uint32_t> endedThreads; // threads that no longer run
  bool failThreadHookInstall = false;

  std::vector<std::uint8_t> clipboardText;
  std::size_t clipboardBlockSize = 0; // the size of the last block handed to the clipboard
  bool clipboardOpen = false;

  WindowHandle AddWindow(SimulatedProcess *owner, std::string className, WindowHandle parent);
  SimWindow &Window(WindowHandle handle);
  bool HasWindow(WindowHandle handle) const { return windows_.count(handle) != 0; }
  // The window goes away (its process died, for example).
  void DestroyWindow(WindowHandle handle) { windows_.erase(handle); }

  std::uint32_t RegisterMessage(const std::string &name);
  // The registered name of `message`, or "" for a system message.
  std::string RegisteredName(std::uint32_t message) const;

  std::uintptr_t NewHookHandle() { return nextHook_ += 0x10; }
  std::uint32_t NewProcessId() { return nextProcess_ += 4; }

private:
  std::map<WindowHandle, SimWindow> windows_;
  std::map<std::string, std::uint32_t> registered_;
  WindowHandle nextWindow_ = 0x100;
  std::uintptr_t nextHook_ = 0x7000;
  std::uint32_t nextProcess_ = 0x400;
};

// One process with the engine library mapped into it (attached at construction).
class SimulatedProcess final : public EnginePlatform {
public:
  static constexpr std::uintptr_t kModule = 0x10000000;

  SimulatedProcess(Desktop &desktop, std::string executablePath, KeyHandler *keys = nullptr,
                   int productMajorVersion = -1);
  SimulatedProcess(const SimulatedProcess &) = delete;
  SimulatedProcess &operator=(const SimulatedProcess &) = delete;

  Engine &engine() { return engine_; }
  EngineProcessState &state() { return state_; }
  Desktop &desktop() { return desktop_; }

  WindowHandle AddWindow(std::string className, WindowHandle parent = 0);
  std::u16string Text(WindowHandle window) { return desktop_.Window(window).text; }
  void SetText(WindowHandle window, std::u16string text) {
    desktop_.Window(window).text = std::move(text);
  }

  // ---- the message loop ----------------------------------------------------------------
  // One message taken from the queue with PM_REMOVE: the hook (if installed), the window,
  // the key translation, then everything queued meanwhile. Returns the hook's result.
  std::intptr_t Deliver(HookMessage message);
  // The same message only peeked at (PM_NOREMOVE): the hook sees it, nothing is handled.
  std::intptr_t Peek(HookMessage message);
  // WM_CHAR as the keyboard produces it (repeat count 1, a scan code, so lParam is not 0).
  void TypeChar(WindowHandle window, char16_t character);
  // Each character of `text` by TypeChar.
  void TypeText(WindowHandle window, std::u16string_view text);
  // A key press: key-down (WM_SYSKEYDOWN when `withAlt`), translation, key-up.
  void PressKey(WindowHandle window, std::uint8_t virtualKey, bool withAlt = false);
  // The engine's current hot key (F11 plain by default, Alt+key after SetHotKey(1, key)).
  void PressHotKey(WindowHandle window);
  // The key (with Shift when needed) that gives `character` on a US keyboard, by PressKey.
  void PressKeyFor(WindowHandle window, char character);
  void SetKeyDown(std::uint8_t virtualKey, bool down);
  // Runs the message loop until the queues are empty (what the process posted to itself
  // outside a delivered message, e.g. a controller's own on/off notification).
  void Pump() { Drain(); }

  // The process ends: the library detaches.
  void Exit() { engine_.ProcessDetach(); }

  // ---- what was called -----------------------------------------------------------------
  const std::vector<Call> &calls() const { return calls_; }
  // The calls that deliver something, in words.
  std::vector<std::string> OutputLog() const;
  // Every call, in words.
  std::vector<std::string> FullLog() const;
  void ClearCalls() { calls_.clear(); }

  // What CallNextHook returns.
  std::intptr_t nextHookResult = 0;

  // ---- EnginePlatform ------------------------------------------------------------------
  void DisableThreadNotifications(std::uintptr_t module) override;
  std::uint32_t RegisterMessage(const char *name) override;
  std::uintptr_t InstallHook(std::uintptr_t module) override;
  int RemoveHook(std::uintptr_t hook) override;
  std::intptr_t CallNextHook(std::uintptr_t hook, int code, std::uintptr_t removal,
                             std::intptr_t message) override;
  std::uintptr_t InstallThreadHook(std::uintptr_t module, std::uint32_t threadId) override;
  bool ThreadRunning(std::uint32_t threadId) override;
  void WindowClassName(WindowHandle window, ClassNameBuffer &name) override;
  WindowHandle ParentWindow(WindowHandle window) override;
  std::uint32_t CurrentProcessId() override { return processId_; }
  std::uint32_t WindowProcessId(WindowHandle window) override;
  bool WindowExists(WindowHandle window) override { return desktop_.HasWindow(window); }
  void ExecutablePath(ModulePathBuffer &path) override;
  int ProductMajorVersion(const char *path) override;
  bool KeyboardState(KeyboardStateBuffer &state) override;
  int ToAscii(std::uint32_t virtualKey, std::uint32_t scanCode, const KeyboardStateBuffer &state,
              std::uint16_t &character) override;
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
  bool SetClipboardText(std::span<const std::uint8_t> text) override;
  void CloseClipboard() override;

private:
  struct InputEvent {
    std::uint8_t virtualKey;
    std::uint32_t flags;
  };
  // A queued message; `ofBackspaceKey` marks the WM_CHAR the loop made of a Backspace key-down,
  // which the window has handled already.
  struct Queued {
    HookMessage message;
    bool ofBackspaceKey = false;
  };

  std::intptr_t RunHook(std::uintptr_t removal, HookMessage &message);
  void Dispatch(const HookMessage &message, bool ofBackspaceKey = false);
  void Translate(const HookMessage &message);
  void Drain();
  void Send(const char *function, WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
            std::intptr_t lParam);
  void Post(const char *function, WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
            std::intptr_t lParam);
  Call &Record(std::string function, std::string text, bool output = false);
  std::string MessageName(std::uint32_t message) const;

  Desktop &desktop_;
  std::uint32_t processId_ = 0;
  std::string executablePath_;
  int productMajorVersion_;
  EngineProcessState state_{};
  Engine engine_;
  KeyboardStateBuffer keys_{};
  WindowHandle focus_ = 0;
  std::deque<Queued> posted_;
  std::deque<InputEvent> input_;
  std::vector<Call> calls_;
};

// The character a US keyboard gives for `virtualKey` in `state`, or 0.
std::uint16_t UsKeyboardCharacter(std::uint32_t virtualKey, const KeyboardStateBuffer &state);

} // namespace nalvi::engine::sim
