// Conversion between Unicode and the five 8-bit glyph encodings of Tamil fonts (TSC, TAB, TAM,
// LIPI, T_OLD), in both directions, built on the engine's code tables and its composition rules.
//
// 8-bit to Unicode: the glyph codes are read in their visual order and written as letters in
// logical order, in NFC: a prefix sign (e, ee, ai) goes after its consonant, a prefix sign and a
// following AA sign or AU length mark become the single sign of o, oo or au, and every ligature
// glyph (consonant with pulli, u, uu, i or ii; KSSA; SHRI) is split into its code points.
// Unicode to 8-bit: the reverse, with the ligature glyphs wherever the encoding has them.
//
// Text that is not Tamil passes unchanged where the encoding leaves its code free: ASCII, line
// ends included, in TSC and TAB; in TAM, LIPI and T_OLD the glyphs also occupy ASCII codes, so
// only the codes they leave free pass. Whatever cannot be converted is reported to an
// `IssueSink` with its position and written as a substitute (U+FFFD in Unicode, '?' or, where
// '?' is a glyph, ASCII SUB in 8-bit text); nothing is dropped silently.
//
// No heap: outputs go to caller-provided buffers, and the per-encoding tables are fixed data
// built once on first use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/engine_state.h"

namespace nalvi::engine::convert {

enum class Problem : std::uint8_t {
  UndefinedByte,          // 8-bit: a byte the encoding gives no meaning
  PrefixWithoutConsonant, // 8-bit: an e, ee or ai sign not followed by a consonant
  LoneSign,               // a vowel sign or pulli with no consonant to attach to
  InvalidUnicode,         // invalid UTF-8, or an unpaired UTF-16 surrogate
  NotInEncoding,          // a character the 8-bit encoding has no code for
};

// One place in the input that could not be converted faithfully.
struct Issue {
  std::size_t offset = 0; // input position: bytes (8-bit, UTF-8) or UTF-16 code units
  std::size_t length = 0; // input units concerned
  Problem problem = Problem::UndefinedByte;
  // UndefinedByte: the byte; LoneSign, PrefixWithoutConsonant and NotInEncoding: the code point
  // of the character; InvalidUnicode: the first bad byte or code unit.
  char32_t character = 0;

  constexpr bool operator==(const Issue &) const = default;
};

// A short English description of the problem, without the position.
const char *ProblemText(Problem problem);

class IssueSink {
public:
  virtual ~IssueSink() = default;
  virtual void Report(const Issue &issue) = 0;
};

struct Result {
  std::size_t written = 0; // units stored in the output
  std::size_t needed = 0; // units the whole conversion needs (more than written when out was short)
  std::size_t issues = 0; // issues reported
};

// The output a whole conversion can need at most, in units per input unit.
inline constexpr std::size_t kMaxUtf8PerLegacyByte = 12; // SHRI: four code points of 3 bytes
inline constexpr std::size_t kMaxUtf16PerLegacyByte = 4; // SHRI: four code points
inline constexpr std::size_t kMaxLegacyPerUtf8Byte = 1;  // KA with O: 6 bytes in, 3 out
inline constexpr std::size_t kMaxLegacyPerUtf16Unit = 2; // the vowel AU: 1 unit in, 2 out

// True for the ids of the five 8-bit encodings; the conversions take any id, and map UNICODE
// and unknown ids to TSC, as the engine does.
constexpr bool IsLegacyEncoding(int encoding) {
  return encoding >= kEncodingTsc && encoding <= kEncodingTOld;
}

// 8-bit text to UTF-8 or UTF-16.
Result LegacyToUtf8(int encoding, std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
                    IssueSink *issues = nullptr);
Result LegacyToUtf16(int encoding, std::span<const std::uint8_t> in, std::span<char16_t> out,
                     IssueSink *issues = nullptr);

// UTF-8 or UTF-16 text to 8-bit. Zero-width joiners and non-joiners carry no glyph in these
// fonts and are left out; a byte-order mark is the caller's to strip.
Result Utf8ToLegacy(int encoding, std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
                    IssueSink *issues = nullptr);
Result Utf16ToLegacy(int encoding, std::u16string_view in, std::span<std::uint8_t> out,
                     IssueSink *issues = nullptr);

// True when the text holds a character of the Tamil block (U+0B80..U+0BFF): Unicode Tamil, as
// opposed to 8-bit Tamil seen through a code page.
bool HoldsUnicodeTamil(std::u16string_view text);

// True when `byte` stands for a Tamil glyph (not for itself) in the 8-bit encoding.
bool IsTamilGlyph(int encoding, std::uint8_t byte);

} // namespace nalvi::engine::convert
