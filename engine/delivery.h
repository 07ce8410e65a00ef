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

class Delivery {
public:
  Delivery(EnginePlatform &platform, const AppClass &appClass, const EngineSharedState &shared,
           const CodeTable &table, HookMessage &message)
      : platform_(platform), appClass_(appClass), shared_(shared), table_(table),
        message_(message) {}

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
  // as in the Unicode output).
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
};

// The part of `units` before its first 0.
constexpr std::span<const std::uint8_t> UpToNul(std::span<const std::uint8_t> units) {
  std::size_t n = 0;
  while (n < units.size() && units[n] != 0)
    ++n;
  return units.first(n);
}

} // namespace nalvi::engine
