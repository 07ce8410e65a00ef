/*
 * Implements the simulated desktop and the simulated process the engine runs against. Desktop
 * hands out window, hook and process ids and keeps the registered message ids, while
 * SimulatedProcess implements EnginePlatform by recording each call into calls_ and applying it to
 * the shared Desktop state. Test drivers such as TypeChar and PressKey feed messages to Deliver,
 * which runs the engine's hook, dispatches to the window's text, translates key-downs into WM_CHAR
 * and then drains the queues. Drain takes posted_ before input_, so strokes from KeybdEvent are
 * handled only after every posted message. Posted messages land in the queue of the process that
 * owns the target window.
 */
#include "engine/sim/simulated_app.h"

#include <cstdio>
#include <stdexcept>
#include <string_view>

namespace nalvi::engine::sim {
namespace {

// Queued messages handled for one incoming message before the loop is taken to be running
// away (the engine translating its own output, for example).
constexpr int kDrainLimit = 10000;

// Formats lowercase hex with at least two digits up to 0xFF and four above, e.g. 8 gives "08",
// 0x100 gives "0100", 0xC100 gives "c100"; 24 bytes hold any 64-bit value.
std::string Hex(std::uintptr_t value) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, value > 0xFF ? "%04llx" : "%02llx",
                static_cast<unsigned long long>(value));
  return buffer;
}

std::string Decimal(long long value) {
  return std::to_string(value);
}

// Joins two-digit hex bytes with single spaces, e.g. {0xB8, 0x41} gives "b8 41"; an empty span
// gives "".
std::string HexBytes(std::span<const std::uint8_t> bytes) {
  std::string out;
  for (const std::uint8_t b : bytes) {
    if (!out.empty()) out += ' ';
    out += Hex(b);
  }
  return out;
}

// An entry's high bit 0x80 marks the key as down, the same bit SetKeyDown writes.
constexpr bool IsDown(const KeyboardStateBuffer &state, std::uint8_t vk) {
  return (state[vk] & 0x80) != 0;
}

// US scan codes of the letter keys A to Z, for a realistic lParam.
constexpr std::uint8_t kLetterScanCodes[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                               0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                               0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Repeat count 1 in the low word and the scan code in bits 16 to 23, e.g. 'k' is index 10, scan
// 0x25, giving 0x250001; a non-letter gives 0x390001, so the result is never 0.
std::intptr_t KeyDownLParam(char16_t character) {
  std::uint32_t scan = 0x39; // space bar for everything that is not a letter
  if (character >= u'a' && character <= u'z') scan = kLetterScanCodes[character - u'a'];
  if (character >= u'A' && character <= u'Z') scan = kLetterScanCodes[character - u'A'];
  return static_cast<std::intptr_t>((scan << 16) | 1u);
}

// Keys of the US layout that give punctuation: virtual key, plain and shifted character.
struct OemKey {
  std::uint8_t vk;
  char plain;
  char shifted;
};
// Searched linearly by UsKeyboardCharacter, only after the letter, digit and fixed-key checks
// fail.
constexpr OemKey kOemKeys[] = {{0xBA, ';', ':'}, {0xBB, '=', '+'}, {0xBC, ',', '<'},
                               {0xBD, '-', '_'}, {0xBE, '.', '>'}, {0xBF, '/', '?'},
                               {0xC0, '`', '~'}, {0xDB, '[', '{'}, {0xDC, '\\', '|'},
                               {0xDD, ']', '}'}, {0xDE, '\'', '"'}};
// Indexed by digit: Shift with '1' gives '!', and index 0 gives ')'.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

} // namespace

// Checks letters, then digits, then fixed keys, then the OEM table, and returns 0 otherwise. The
// Caps Lock toggle is the low bit of its entry; a letter is uppercase when exactly one of Shift
// and Caps is on. Ctrl wins over Shift for letters, e.g. Ctrl+V gives 22. Digits ignore Ctrl and
// Caps.
std::uint16_t UsKeyboardCharacter(std::uint32_t vk, const KeyboardStateBuffer &state) {
  const bool shift = IsDown(state, kVkShift);
  const bool caps = (state[kVkCapital] & 1) != 0;
  const bool control = IsDown(state, kVkControl);
  if (vk >= 'A' && vk <= 'Z') {
    if (control) return static_cast<std::uint16_t>(vk - 'A' + 1);
    return static_cast<std::uint16_t>(shift != caps ? vk : vk - 'A' + 'a');
  }
  if (vk >= '0' && vk <= '9') {
    return static_cast<std::uint16_t>(shift ? kShiftedDigits[vk - '0'] : static_cast<char>(vk));
  }
  switch (vk) {
  case 0x20: return ' ';
  // Ctrl+Backspace gives 0x7F, which Dispatch then ignores as a WM_CHAR.
  case kVkBack: return control ? 0x7F : 8;
  case kVkTab: return 9;
  // Ctrl+Enter gives a line feed (10) instead of a carriage return.
  case kVkReturn: return control ? 10 : 13;
  case 0x1B: return 27;
  default: break;
  }
  for (const OemKey &key : kOemKeys) {
    if (key.vk == vk) return static_cast<std::uint16_t>(shift ? key.shifted : key.plain);
  }
  return 0;
}

// ---- Desktop -------------------------------------------------------------------------------

WindowHandle Desktop::AddWindow(SimulatedProcess *owner, std::string className,
                                WindowHandle parent) {
  // Handles start at 0x100 and step by 4 (0x100, 0x104, 0x108, ...), are never reused after
  // DestroyWindow, and are never 0, so 0 can mean "no window" for parents and focus.
  const WindowHandle handle = nextWindow_;
  nextWindow_ += 4;
  windows_[handle] = SimWindow{std::move(className), parent, owner, {}, {}};
  return handle;
}

SimWindow &Desktop::Window(WindowHandle handle) {
  const auto it = windows_.find(handle);
  // Throws instead of inserting, so the callers in this file that may see an unknown handle check
  // HasWindow first.
  if (it == windows_.end()) throw std::out_of_range("no simulated window " + Hex(handle));
  return it->second;
}

std::uint32_t Desktop::RegisterMessage(const std::string &name) {
  const auto it = registered_.find(name);
  if (it != registered_.end()) return it->second;
  // Nothing is ever removed from registered_, so its size numbers new names in order: the first
  // gets 0xC100 and the second 0xC101, while a repeated name keeps its earlier id.
  const auto id = static_cast<std::uint32_t>(0xC100 + registered_.size());
  registered_[name] = id;
  return id;
}

// Searches the map by value; an id that was never registered gives "", which MessageName takes as
// a system message.
std::string Desktop::RegisteredName(std::uint32_t message) const {
  for (const auto &[name, id] : registered_) {
    if (id == message) return name;
  }
  return {};
}

// ---- SimulatedProcess ----------------------------------------------------------------------

SimulatedProcess::SimulatedProcess(Desktop &desktop, std::string executablePath, KeyHandler *keys,
                                   int productMajorVersion)
    : desktop_(desktop), processId_(desktop.NewProcessId()),
      executablePath_(std::move(executablePath)), productMajorVersion_(productMajorVersion),
      engine_(desktop.shared, state_, *this, keys) {
  // Attaching in the body means every member, including keys_ and the queues declared after
  // engine_, is initialized before the engine calls back through this platform.
  engine_.ProcessAttach(kModule);
}

WindowHandle SimulatedProcess::AddWindow(std::string className, WindowHandle parent) {
  const WindowHandle handle = desktop_.AddWindow(this, std::move(className), parent);
  // The first window becomes the focus, which receives the strokes Drain takes from input_ until
  // TypeChar or PressKey moves it.
  if (focus_ == 0) focus_ = handle;
  return handle;
}

// With no system-wide hook the engine is not called and the result is 0. The message goes by
// address as well as by reference, so a hook that rewrites it changes what Dispatch and Translate
// see afterwards.
std::intptr_t SimulatedProcess::RunHook(std::uintptr_t removal, HookMessage &message) {
  if (desktop_.installedHook == 0) return 0;
  return engine_.GetMessageHook(0, removal, reinterpret_cast<std::intptr_t>(&message), message);
}

// The message is a copy the hook may rewrite. Running the hook, the window and the translation
// before Drain makes anything queued meanwhile follow the delivered message.
std::intptr_t SimulatedProcess::Deliver(HookMessage message) {
  const std::intptr_t result = RunHook(kPmRemove, message);
  Dispatch(message);
  Translate(message);
  Drain();
  return result;
}

std::intptr_t SimulatedProcess::Peek(HookMessage message) {
  return RunHook(0, message);
}

// Focus moves to the window so that strokes the engine synthesizes while handling the character
// reach it.
void SimulatedProcess::TypeChar(WindowHandle window, char16_t character) {
  focus_ = window;
  Deliver({window, kWmChar, character, KeyDownLParam(character)});
}

void SimulatedProcess::TypeText(WindowHandle window, std::u16string_view text) {
  for (const char16_t c : text)
    TypeChar(window, c);
}

// Alt is held across both key-down and key-up, so a hook reading KeyboardState sees it. The key is
// released before the key-up is delivered. The key-up lParam sets bits 30 and 31 with repeat count
// 1, and with Alt it becomes 0xE0000001.
void SimulatedProcess::PressKey(WindowHandle window, std::uint8_t virtualKey, bool withAlt) {
  focus_ = window;
  if (withAlt) SetKeyDown(kVkMenu, true);
  SetKeyDown(virtualKey, true);
  // Bit 29 is the context code: Alt is down.
  const std::intptr_t context = withAlt ? (1 << 29) : 0;
  Deliver({window, withAlt ? kWmSysKeyDown : kWmKeyDown, virtualKey, 1 | context});
  SetKeyDown(virtualKey, false);
  Deliver({window, withAlt ? kWmSysKeyUp : kWmKeyUp, virtualKey,
           static_cast<std::intptr_t>(0xC0000001u) | context});
  if (withAlt) SetKeyDown(kVkMenu, false);
}

void SimulatedProcess::PressHotKey(WindowHandle window) {
  const EngineSharedState &shared = desktop_.shared;
  // Only the low byte of hotKeyWithAlt decides whether Alt is held.
  PressKey(window, shared.hotKeyCode, (shared.hotKeyWithAlt & 0xFFu) != 0);
}

// Tries virtual keys 1 to 255 and, for each, the unshifted state first, so the first match wins:
// '1' comes from the plain '1' key and '!' from '1' with Shift. Shift ends up released whatever
// its earlier state.
void SimulatedProcess::PressKeyFor(WindowHandle window, char character) {
  KeyboardStateBuffer plain{};
  KeyboardStateBuffer shifted{};
  shifted[kVkShift] = 0x80;
  for (std::uint32_t vk = 1; vk < 256; ++vk) {
    for (const bool shift : {false, true}) {
      if (UsKeyboardCharacter(vk, shift ? shifted : plain) ==
          static_cast<unsigned char>(character)) {
        SetKeyDown(kVkShift, shift);
        PressKey(window, static_cast<std::uint8_t>(vk));
        SetKeyDown(kVkShift, false);
        return;
      }
    }
  }
  throw std::invalid_argument("no US key gives this character");
}

void SimulatedProcess::SetKeyDown(std::uint8_t virtualKey, bool down) {
  // Overwrites the whole entry, so it also clears a toggle bit such as Caps Lock's.
  keys_[virtualKey] = down ? 0x80 : 0;
}

// Messages for unknown or destroyed windows are dropped without a trace. Every other message is
// appended to received before the text changes, even one that changes nothing.
void SimulatedProcess::Dispatch(const HookMessage &message, bool ofBackspaceKey) {
  if (!desktop_.HasWindow(message.window)) return;
  SimWindow &window = desktop_.Window(message.window);
  window.received.push_back(message);
  std::u16string &text = window.text;
  auto erase = [&text] {
    if (!text.empty()) text.pop_back();
  };
  switch (message.message) {
  case kWmChar:
    if (message.wParam == 8) {
      if (!ofBackspaceKey) erase(); // the key-down of Backspace has erased already
    } else if (message.wParam == 9 || message.wParam == 13 ||
               (message.wParam >= 0x20 && message.wParam != 0x7F)) {
      // Only Tab, Enter and code units from 0x20 up except 0x7F are inserted, so Ctrl+letter (1 to
      // 26), line feed 10 and Escape 27 change nothing.
      text.push_back(static_cast<char16_t>(message.wParam));
    }
    break;
  case kWmUniChar:
    // Zero and values above 0xFFFE are ignored; 0xFFFF is UNICODE_NOCHAR.
    if (message.wParam != 0 && message.wParam <= 0xFFFE) {
      text.push_back(static_cast<char16_t>(message.wParam));
    }
    break;
  case kWmKeyDown:
    if (message.wParam == kVkBack) {
      erase();
    } else if (message.wParam == kVkV && IsDown(keys_, kVkControl)) {
      for (const std::uint8_t b : desktop_.clipboardText)
        text.push_back(b);
    }
    break;
  default: break;
  }
}

// Only WM_KEYDOWN with wParam 1 to 255 is translated; WM_SYSKEYDOWN is not. Translation uses the
// wParam as the hook left it and the current key state. For example, an 'A' key-down with no
// modifiers queues WM_CHAR 0x61 with the key-down's lParam, behind whatever the hook posted.
void SimulatedProcess::Translate(const HookMessage &message) {
  if (message.message != kWmKeyDown || message.wParam == 0 || message.wParam > 0xFF) return;
  const std::uint16_t c = UsKeyboardCharacter(static_cast<std::uint32_t>(message.wParam), keys_);
  if (c != 0) {
    posted_.push_back({{message.window, kWmChar, c, message.lParam}, message.wParam == kVkBack});
  }
}

void SimulatedProcess::Drain() {
  // Each step takes one message and, like Deliver, passes it through the hook, the window and the
  // translation, discarding the hook's result. A loop that is still busy after kDrainLimit steps
  // throws instead of hanging the test.
  for (int step = 0; step < kDrainLimit; ++step) {
    HookMessage next;
    bool ofBackspaceKey = false;
    if (!posted_.empty()) {
      next = posted_.front().message;
      ofBackspaceKey = posted_.front().ofBackspaceKey;
      posted_.pop_front();
    } else if (!input_.empty()) {
      const InputEvent event = input_.front();
      input_.pop_front();
      const bool up = (event.flags & kKeyEventKeyUp) != 0;
      // The key state changes before the hook sees the stroke, so KeyboardState inside the hook
      // already reflects it.
      SetKeyDown(event.virtualKey, !up);
      next = {focus_, up ? kWmKeyUp : kWmKeyDown, event.virtualKey,
              up ? static_cast<std::intptr_t>(0xC0000001u) : 1};
    } else {
      return;
    }
    RunHook(kPmRemove, next);
    Dispatch(next, ofBackspaceKey);
    Translate(next);
  }
  throw std::runtime_error("simulated message loop does not settle");
}

// Filters on the output flag, which Send, Post, keybd_event and the clipboard calls set.
std::vector<std::string> SimulatedProcess::OutputLog() const {
  std::vector<std::string> out;
  for (const Call &call : calls_) {
    if (call.output) out.push_back(call.text);
  }
  return out;
}

std::vector<std::string> SimulatedProcess::FullLog() const {
  std::vector<std::string> out;
  for (const Call &call : calls_)
    out.push_back(call.text);
  return out;
}

// The returned reference is valid only until the next push_back into calls_, so callers must fill
// it at once.
Call &SimulatedProcess::Record(std::string function, std::string text, bool output) {
  Call call;
  call.function = std::move(function);
  call.text = std::move(text);
  call.output = output;
  calls_.push_back(std::move(call));
  return calls_.back();
}

// A registered name is cut at its first '-', e.g. "Foo-Bar" gives "Foo". Messages not listed here
// and not registered print as hex.
std::string SimulatedProcess::MessageName(std::uint32_t message) const {
  switch (message) {
  case kWmKeyDown: return "WM_KEYDOWN";
  case kWmKeyUp: return "WM_KEYUP";
  case kWmChar: return "WM_CHAR";
  case kWmSysKeyDown: return "WM_SYSKEYDOWN";
  case kWmUniChar: return "WM_UNICHAR";
  default: break;
  }
  const std::string name = desktop_.RegisteredName(message);
  if (!name.empty()) return name.substr(0, name.find('-'));
  return Hex(message);
}

void SimulatedProcess::Send(const char *function, WindowHandle window, std::uint32_t message,
                            std::uintptr_t wParam, std::intptr_t lParam) {
  // lParam is printed as signed decimal, so a negative value shows a minus sign.
  Call &call = Record(function,
                      std::string(function) + ' ' + MessageName(message) + ' ' + Hex(wParam) + ' ' +
                          Decimal(lParam),
                      true);
  call.window = window;
  call.message = message;
  call.wParam = wParam;
  call.lParam = lParam;
}

// Logs like Send but does not dispatch. The message waits in the owner's posted_ and is handled
// only when that process delivers a message or is pumped. An unknown or ownerless window's message
// stays in this process's queue and is dropped by Dispatch.
void SimulatedProcess::Post(const char *function, WindowHandle window, std::uint32_t message,
                            std::uintptr_t wParam, std::intptr_t lParam) {
  Send(function, window, message, wParam, lParam);
  // A window of another process (the controller's) gets the message in that process's loop.
  SimulatedProcess *owner = this;
  if (desktop_.HasWindow(window) && desktop_.Window(window).process != nullptr) {
    owner = desktop_.Window(window).process;
  }
  owner->posted_.push_back({{window, message, wParam, lParam}});
}

// ---- EnginePlatform ------------------------------------------------------------------------

void SimulatedProcess::DisableThreadNotifications(std::uintptr_t) {
  Record("DisableThreadNotifications", "DisableThreadNotifications");
}

// Logged before delegating, so a repeated registration shows up in the log even though it returns
// the same id.
std::uint32_t SimulatedProcess::RegisterMessage(const char *name) {
  Record("RegisterMessage", std::string("RegisterMessage ") + name);
  return desktop_.RegisterMessage(name);
}

// Succeeds only for kModule with the failure knob off. Handles step by 0x10 from 0x7000, so the
// first is 0x7010, and a new handle replaces installedHook without removing the old one.
std::uintptr_t SimulatedProcess::InstallHook(std::uintptr_t module) {
  const bool ok = !desktop_.failHookInstall && module == kModule;
  Record("InstallHook", ok ? "InstallHook" : "InstallHook failed");
  if (!ok) return 0;
  desktop_.installedHook = desktop_.NewHookHandle();
  return desktop_.installedHook;
}

// Thread hooks are kept apart from installedHook, so RunHook never calls the engine for them.
std::uintptr_t SimulatedProcess::InstallThreadHook(std::uintptr_t module, std::uint32_t threadId) {
  const bool ok = !desktop_.failThreadHookInstall && module == kModule;
  Record("InstallThreadHook", "InstallThreadHook " + Decimal(threadId) + (ok ? "" : " failed"));
  if (!ok) return 0;
  const std::uintptr_t hook = desktop_.NewHookHandle();
  desktop_.threadHooks[hook] = threadId;
  return hook;
}

// A thread counts as running unless it is listed in endedThreads, so unknown ids run.
bool SimulatedProcess::ThreadRunning(std::uint32_t threadId) {
  for (const std::uint32_t ended : desktop_.endedThreads)
    if (ended == threadId) return false;
  return true;
}

// A thread hook handle always succeeds and is checked first. Otherwise only the current system
// hook is removed; clearing installedHook stops RunHook from calling the engine, and handle 0
// always fails.
int SimulatedProcess::RemoveHook(std::uintptr_t hook) {
  const auto thread = desktop_.threadHooks.find(hook);
  if (thread != desktop_.threadHooks.end()) {
    Record("RemoveHook", "RemoveHook thread " + Decimal(thread->second));
    desktop_.threadHooks.erase(thread);
    return 1;
  }
  const bool ok = !desktop_.failHookRemoval && hook != 0 && hook == desktop_.installedHook;
  Record("RemoveHook", ok ? "RemoveHook" : "RemoveHook failed");
  if (!ok) return 0;
  desktop_.installedHook = 0;
  return 1;
}

// The arguments are ignored, and tests set nextHookResult to steer the engine.
std::intptr_t SimulatedProcess::CallNextHook(std::uintptr_t, int, std::uintptr_t, std::intptr_t) {
  Record("CallNextHook", "CallNextHook");
  return nextHookResult;
}

// Returns 0 for unknown windows and for windows with no owning process.
std::uint32_t SimulatedProcess::WindowProcessId(WindowHandle window) {
  if (!desktop_.HasWindow(window)) return 0;
  const SimulatedProcess *owner = desktop_.Window(window).process;
  return owner != nullptr ? owner->processId_ : 0;
}

// The buffer is zeroed first and at most size-1 characters are copied, so the name is always
// terminated. An unknown window gives an empty name, and the log shows the truncated name.
void SimulatedProcess::WindowClassName(WindowHandle window, ClassNameBuffer &name) {
  name.fill('\0');
  std::string className;
  if (desktop_.HasWindow(window)) className = desktop_.Window(window).className;
  className = className.substr(0, name.size() - 1);
  className.copy(name.data(), className.size());
  Record("WindowClassName", "WindowClassName " + className);
}

WindowHandle SimulatedProcess::ParentWindow(WindowHandle window) {
  Record("ParentWindow", "ParentWindow");
  return desktop_.HasWindow(window) ? desktop_.Window(window).parent : 0;
}

// Truncated and terminated the same way as the class name; the log omits the path.
void SimulatedProcess::ExecutablePath(ModulePathBuffer &path) {
  path.fill('\0');
  const std::string p = executablePath_.substr(0, path.size() - 1);
  p.copy(path.data(), p.size());
  Record("ExecutablePath", "ExecutablePath");
}

int SimulatedProcess::ProductMajorVersion(const char *path) {
  Record("ProductMajorVersion",
         "ProductMajorVersion " + std::string(path) + ' ' + Decimal(productMajorVersion_));
  return productMajorVersion_;
}

// Copies this process's key state and always succeeds.
bool SimulatedProcess::KeyboardState(KeyboardStateBuffer &state) {
  Record("KeyboardState", "KeyboardState");
  state = keys_;
  return true;
}

// The scan code is ignored. A result of 0 returns 0 and leaves `character` untouched.
int SimulatedProcess::ToAscii(std::uint32_t virtualKey, std::uint32_t,
                              const KeyboardStateBuffer &state, std::uint16_t &character) {
  const std::uint16_t c = UsKeyboardCharacter(virtualKey, state);
  Record("ToAscii", "ToAscii " + Hex(virtualKey) + ' ' + Hex(c));
  if (c == 0) return 0;
  character = c;
  return 1;
}

// The key state is left alone here; Drain sets it when it takes the event from input_.
void SimulatedProcess::KeybdEvent(std::uint8_t virtualKey, std::uint32_t flags) {
  Record("KeybdEvent",
         "keybd_event " + Hex(virtualKey) + ((flags & kKeyEventKeyUp) != 0 ? " up" : " down"),
         true);
  input_.push_back({virtualKey, flags});
}

// A sent message is handled at once, with no hook, translation or drain, whichever process owns
// the window.
void SimulatedProcess::SendMessageA(WindowHandle window, std::uint32_t message,
                                    std::uintptr_t wParam, std::intptr_t lParam) {
  Send("SendMessageA", window, message, wParam, lParam);
  Dispatch({window, message, wParam, lParam});
}

void SimulatedProcess::SendMessageW(WindowHandle window, std::uint32_t message,
                                    std::uintptr_t wParam, std::intptr_t lParam) {
  Send("SendMessageW", window, message, wParam, lParam);
  Dispatch({window, message, wParam, lParam});
}

void SimulatedProcess::PostMessageA(WindowHandle window, std::uint32_t message,
                                    std::uintptr_t wParam, std::intptr_t lParam) {
  Post("PostMessageA", window, message, wParam, lParam);
}

void SimulatedProcess::PostMessageW(WindowHandle window, std::uint32_t message,
                                    std::uintptr_t wParam, std::intptr_t lParam) {
  Post("PostMessageW", window, message, wParam, lParam);
}

// Fails while the clipboard is open, even when this process opened it. The `|| ok` keeps the flag
// set once it is open.
bool SimulatedProcess::OpenClipboard(WindowHandle) {
  const bool ok = !desktop_.failClipboardOpen && !desktop_.clipboardOpen;
  Record("OpenClipboard", ok ? "OpenClipboard" : "OpenClipboard failed", true);
  desktop_.clipboardOpen = desktop_.clipboardOpen || ok;
  return ok;
}

void SimulatedProcess::EmptyClipboard() {
  Record("EmptyClipboard", "EmptyClipboard", true);
  desktop_.clipboardText.clear();
}

// Needs the clipboard open; EmptyClipboard does not. clipboardBlockSize counts a terminating byte,
// so 3 bytes give 4.
bool SimulatedProcess::SetClipboardText(std::span<const std::uint8_t> text) {
  const bool ok = desktop_.clipboardOpen && !desktop_.failClipboardSet;
  Record("SetClipboardText", "SetClipboardText " + HexBytes(text) + (ok ? "" : " failed"), true);
  if (!ok) return false;
  desktop_.clipboardText.assign(text.begin(), text.end());
  desktop_.clipboardBlockSize = text.size() + 1;
  return true;
}

// Always clears the open flag, even when the clipboard was not open.
void SimulatedProcess::CloseClipboard() {
  Record("CloseClipboard", "CloseClipboard", true);
  desktop_.clipboardOpen = false;
}

} // namespace nalvi::engine::sim
