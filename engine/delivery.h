// The three ways the engine hands its output to the application that took the key, and the
// erasing of one character, each following the rules of the process's application class.
// Every message the engine sends or posts carries lParam 0 (1 for the byte output to
// isSoffice, which is translated from key-downs instead), so that its own output is never
// translated again. Each operation ends with the incoming message neutralised: wParam 0, or
// the character that must reach the application through it.
#pragma once

#include <cstdint>
#include <span>

#include "engine/app_class.h"
#include "engine/code_table.h"
#include "engine/engine_state.h"
#include "engine/platform.h"

namespace nalvi::engine {

// The character Ctrl+V gives.
inline constexpr std::uintptr_t kCtrlV = 0x16;

// The engine's own key strokes that come back through the application's message loop as the
// keys they imitate: the synthetic Backspace and Ctrl+V of the clipboard classes (Eudora,
// Dreamweaver), and the character PowerPoint's loop makes of the Backspace key-down posted to
// it. Delivery counts them as it issues them; the key handling recognises them when they return
// and lets them through, so that they are not taken for the user's editing.
struct OwnKeys {
  std::uint8_t backspaceKeyDowns = 0; // synthetic Backspace key-downs still to come
  std::uint8_t backspaceChars = 0;    // WM_CHAR 8 made of the engine's Backspace key-downs
  std::uint8_t pastes = 0;            // WM_CHAR Ctrl+V made of the synthetic paste

  static constexpr void Add(std::uint8_t &count) {
    if (count < 0xFF) ++count;
  }
  // True when `m` is one of them; it is then taken off the count.
  constexpr bool Recognise(const HookMessage &m) {
    if (m.wParam != kVkBack && m.wParam != kCtrlV) return false; // most keys: nothing more
    if (m.message == kWmKeyDown && m.wParam == kVkBack && backspaceKeyDowns > 0) {
      --backspaceKeyDowns;
      Add(backspaceChars);
      return true;
    }
    if (m.message != kWmChar) return false;
    if (m.wParam == kVkBack && backspaceChars > 0) {
      --backspaceChars;
      return true;
    }
    if (m.wParam == kCtrlV && pastes > 0) {
      --pastes;
      return true;
    }
    return false;
  }
};

class Delivery {
public:
  Delivery(EnginePlatform &platform, const AppClass &appClass, const EngineSharedState &shared,
           const CodeTable &table, HookMessage &message, OwnKeys &own)
      : platform_(platform), appClass_(appClass), shared_(shared), table_(table), message_(message),
        own_(own) {}

  // One wide character (the Unicode path's zero-width joiner).
  void SendWideCharacter(std::uint16_t character);

  // Unicode output: `lowBytes` are low bytes of code points of the Tamil block (U+0B00 is
  // added), read up to the first 0. With `erase` one character is erased first. In Word one
  // more backspace is posted unless `noExtraBackspace`.
  void UnicodeOutput(std::span<const std::uint8_t> lowBytes, bool erase,
                     bool noExtraBackspace = false);

  // Byte output: `bytes` (read up to the first 0) are code units of an 8-bit encoding, or
  // punctuation in the Unicode path; `eraseCount` characters are erased first.
  void ByteOutput(std::span<const std::uint8_t> bytes, int eraseCount);

  // Erases one character by the backspace rule of the class (Dreamweaver and Eudora included
  // as in the Unicode output: Dreamweaver by a sent WM_CHAR 8, Eudora by a posted one, which
  // reaches it in order with the posted characters).
  void EraseOne();

  // One posted WM_CHAR 8, the extra backspace Word needs.
  void PostBackspace();

  HookMessage &message() { return message_; }

private:
  void Backspace(); // the class table, without Dreamweaver and Eudora
  void ClipboardOutput(std::span<const std::uint8_t> bytes, int eraseCount);

  EnginePlatform &platform_;
  const AppClass &appClass_;
  const EngineSharedState &shared_;
  const CodeTable &table_;
  HookMessage &message_;
  OwnKeys &own_;
};

// The part of `units` before its first 0.
constexpr std::span<const std::uint8_t> UpToNul(std::span<const std::uint8_t> units) {
  std::size_t n = 0;
  while (n < units.size() && units[n] != 0)
    ++n;
  return units.first(n);
}

} // namespace nalvi::engine
