// The letters the layouts write, independent of the encoding, and the writer that puts them on
// screen through the delivery operations. A layout decides in letters (KA with pulli, the vowel
// AA, a lone E sign); the writer turns them into the code units of the active output path and,
// when a letter already written changes, erases only the code units that differ and writes the
// rest. Everything is fixed-size data; nothing allocates.
#pragma once

#include <array>
#include <cstdint>

#include "engine/code_table.h"
#include "engine/engine.h"

namespace nalvi::engine::layouts {

// Marks U+200D ZERO WIDTH JOINER in a string of Unicode low bytes (no Tamil code point has it).
inline constexpr std::uint8_t kJoinerUnit = 0x01;

// Code units of one or two letters; zero units are never stored.
struct Units {
  std::array<std::uint8_t, 12> unit{};
  std::uint8_t length = 0;

  constexpr void Append(std::uint8_t code) {
    if (code != 0 && length < unit.size()) unit[length++] = code;
  }
  constexpr void Append(const CodeString &codes) {
    for (std::uint8_t i = 0; i < codes.length; ++i)
      Append(codes.unit[i]);
  }
  constexpr void Append(const Units &codes) {
    for (std::uint8_t i = 0; i < codes.length; ++i)
      Append(codes.unit[i]);
  }
};

// One letter as the layouts see it.
struct Letter {
  enum class Kind : std::uint8_t {
    kNone,      // nothing known: the start, or after the caret may have moved
    kConsonant, // `consonant` with `sign` (None: the inherent a)
    kVowel,     // independent `vowel`
    kAytham,
    kShri,
    kLoneSign, // `sign` written on its own (typewriter prefix signs, the caret in Tamil99)
    kSpace,    // a space, tab or word separator passed on
    kOther,    // any other character passed on: nothing combines with it
  };
  Kind kind = Kind::kNone;
  Consonant consonant = kKa;
  Sign sign = Sign::None;
  Vowel vowel = Vowel::A;
  bool joiner = false;    // a lone prefix sign shown with the zero-width joiner (UNICODE)
  bool explicitA = false; // a consonant whose inherent a was typed
  bool fromKeyT = false;  // the typewriter's own KA with UU key

  static constexpr Letter Of(Consonant c, Sign s = Sign::None) {
    Letter l;
    l.kind = Kind::kConsonant;
    l.consonant = c;
    l.sign = s;
    return l;
  }
  static constexpr Letter OfVowel(Vowel v) {
    Letter l;
    l.kind = Kind::kVowel;
    l.vowel = v;
    return l;
  }
  static constexpr Letter OfKind(Kind k) {
    Letter l;
    l.kind = k;
    return l;
  }
  static constexpr Letter LoneSign(Sign s, bool withJoiner) {
    Letter l;
    l.kind = Kind::kLoneSign;
    l.sign = s;
    l.joiner = withJoiner;
    return l;
  }

  constexpr bool IsConsonant(Sign s) const { return kind == Kind::kConsonant && sign == s; }
  constexpr bool IsVowel(Vowel v) const { return kind == Kind::kVowel && vowel == v; }
  constexpr bool IsPrefixSign() const {
    return kind == Kind::kLoneSign && (sign == Sign::E || sign == Sign::EE || sign == Sign::AI);
  }
  // Shown on screen as code units (the writer can erase and rewrite it).
  constexpr bool Written() const {
    return kind != Kind::kNone && kind != Kind::kSpace && kind != Kind::kOther;
  }
};

// What the engine posted to a PowerPoint window. PowerPoint's own typed characters may carry
// lParam 0, so its characters with lParam 0 are translated too; the engine's own output, posted
// with lParam 0, is recognised here and let through instead of being translated again.
struct EchoGuard {
  std::array<std::uint16_t, 16> pending{};
  std::uint8_t count = 0;

  constexpr void Add(std::uint16_t unit) {
    if (count < pending.size()) pending[count++] = unit;
  }
  // True when `unit` is the next one posted: it is taken off the list.
  constexpr bool Take(std::uint16_t unit) {
    if (count == 0 || pending[0] != unit) {
      count = 0;
      return false;
    }
    for (std::uint8_t i = 1; i < count; ++i)
      pending[i - 1] = pending[i];
    --count;
    return true;
  }
};

// How letters become code units in one output path.
struct OutputPath {
  const CodeTable &table;
  bool unicode;
  GlyphRules rules;
};

Units Render(const Letter &letter, const OutputPath &path);

// Writes letters for one key through the delivery operations, in the active path.
class Writer {
public:
  // `echo` is given for PowerPoint only.
  Writer(KeyContext &context, const OutputPath &path, EchoGuard *echo)
      : context_(context), path_(path), echo_(echo) {}

  const OutputPath &path() const { return path_; }
  KeyContext &context() { return context_; }

  // Appends `letter`.
  void Write(const Letter &letter) { Rewrite(Letter{}, letter, Letter{}); }
  // Replaces `old` (the letter written last) by `replacement`, then appends `then` when it is
  // written at all: the units both forms share stay, the others are erased and written anew.
  void Rewrite(const Letter &old, const Letter &replacement, const Letter &then = Letter{});
  // Erases `erase` characters and writes `units`.
  void Emit(int erase, const Units &units);
  // Bytes through the byte output (punctuation the layouts write themselves).
  void EmitBytes(int erase, const Units &bytes);
  // A key that passes as another character: the UNICODE path changes the message, the 8-bit
  // paths write it through the byte output.
  void PassAs(char character);
  // The key writes nothing.
  void Swallow() { context_.message.wParam = 0; }

private:
  void EmitUnicode(int erase, const Units &units);

  KeyContext &context_;
  const OutputPath &path_;
  EchoGuard *echo_;
};

} // namespace nalvi::engine::layouts
