// The engine's frame: the per-process state, process attach and detach, the six exported
// operations, and the hook procedure's decisions (hot key, activation, which messages reach
// the key handling). Everything runs over EnginePlatform and fixed data; nothing allocates.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "engine/app_class.h"
#include "engine/code_table.h"
#include "engine/delivery.h"
#include "engine/engine_state.h"
#include "engine/platform.h"

namespace nalvi::engine {

inline constexpr std::size_t kOutputBufferSize = 16;

// The code units of one output step, NUL-terminated, and the Tamil99 composition flags of
// each output path.
struct OutputBuffer {
  struct Tamil99Flags {
    std::uint8_t afterConsonant = 0;
    std::uint8_t pulliDone = 0;
  };
  std::array<std::uint8_t, kOutputBufferSize> code{};
  Tamil99Flags tamil99Unicode{};
  Tamil99Flags tamil99EightBit{};
};

// One copy in each process the library is mapped into; all zero at load.
struct EngineProcessState {
  std::uintptr_t module = 0;
  std::uint32_t onOffMessage = 0; // the registered on/off message
  std::uint8_t activated = 0;     // the hot key has been pressed in this process
  std::uint32_t loadedHere = 0;   // this process installed the hook
  AppClass appClass{};
  OutputBuffer outputBuffer{};
  std::uint32_t phoneticState = 0;
  KeyboardStateBuffer keyboardState{};
  OwnKeys ownKeys{};
  // The encoding whose code table this process uses (-1 before activation): a key that finds
  // another encoding selected switches to its table first. The tables are constant, one per
  // encoding, so a second thread of the process never sees one half rebuilt.
  std::atomic<std::int8_t> tableEncoding{-1};

  const CodeTable &codeTable() const {
    return CodeTableOf(tableEncoding.load(std::memory_order_relaxed));
  }
  // This process's id, from attach: keyboard messages of windows of other processes are not
  // this copy's to translate.
  std::uint32_t processId = 0;
};

// What the key handling of a layout gets for one message.
struct KeyContext {
  EngineSharedState &shared;
  EngineProcessState &process;
  EnginePlatform &platform;
  HookMessage &message;
  Delivery &delivery;
  std::intptr_t nextResult; // what CallNextHookEx returned; the default result of the hook
  int encoding;             // the encoding of this key, read once from the shared flags
};

// Translates the keyboard messages of an activated process (the layouts). It is given the
// WM_KEYDOWN and WM_CHAR messages removed from the queue (hook code neither negative nor 3)
// that are not the hot key and not in the edit field of a combo box; the process has switched
// to the code table of the key's encoding.
class KeyHandler {
public:
  virtual ~KeyHandler() = default;
  // Returns what the hook procedure returns for this message.
  virtual std::intptr_t HandleKey(KeyContext &context) = 0;
};

class Engine {
public:
  Engine(EngineSharedState &shared, EngineProcessState &process, EnginePlatform &platform,
         KeyHandler *keys = nullptr)
      : shared_(shared), process_(process), platform_(platform), keys_(keys) {}

  // ---- process lifetime ----------------------------------------------------------------
  void ProcessAttach(std::uintptr_t module);
  void ProcessDetach();

  // ---- the exports -----------------------------------------------------------------------
  int LoadNalviEngine(WindowHandle notifyWindow);
  int UnloadNalviEngine(WindowHandle notifyWindow);
  // The 64-bit host's registration: `notifyWindow` receives the on/off messages, but no global
  // hook is installed (the host hooks the threads of 64-bit programs one by one). Refused for
  // a null window and while a global hook is installed; a registration without a global hook
  // is taken over, since only one host runs and a host that died cannot undo its own.
  int HostNalviEngine(WindowHandle notifyWindow);
  void ToggleTamil();
  int SetTamilEncodings(int encoding);
  void SetTamilKeyboard(unsigned int layout);
  void SetHotKey(std::uint8_t withAlt, std::uint8_t virtualKey);

  // ---- the WH_GETMESSAGE hook procedure --------------------------------------------------
  // `rawMessage` is the procedure's own lParam, handed on to CallNextHookEx; `message` is the
  // record the engine reads and whose wParam it changes. Messages that are neither key-downs
  // nor characters cost the next-hook call and a few comparisons.
  std::intptr_t GetMessageHook(int code, std::uintptr_t removal, std::intptr_t rawMessage,
                               HookMessage &message) {
    const std::intptr_t next =
        platform_.CallNextHook(shared_.hookHandle, code, removal, rawMessage);
    if (removal != kPmRemove) return next;
    const std::uint32_t m = message.message;
    if (m != kWmKeyDown && m != kWmChar && m != kWmSysKeyDown) return next;
    return KeyboardMessage(code, message, next);
  }

  EngineSharedState &shared() { return shared_; }
  EngineProcessState &process() { return process_; }
  EnginePlatform &platform() { return platform_; }

  // A delivery over this process's class and the table of `encoding`, for `message`.
  Delivery DeliveryFor(HookMessage &message, int encoding) {
    return Delivery(platform_, process_.appClass, shared_, CodeTableOf(encoding), message,
                    process_.ownKeys);
  }

private:
  std::intptr_t KeyboardMessage(int code, HookMessage &message, std::intptr_t next);
  bool IsHotKey(const HookMessage &message) const;
  bool InComboBoxEdit(WindowHandle window);
  void Activate();
  void SwitchTable(int encoding);
  void Notify();

  EngineSharedState &shared_;
  EngineProcessState &process_;
  EnginePlatform &platform_;
  KeyHandler *keys_;
};

} // namespace nalvi::engine
