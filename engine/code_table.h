// Code tables of the six encodings and the rules that turn a composed Tamil letter into the
// code units of the active encoding.
//
// A CodeTable is 236 bytes per process, filled at activation by copying constant code strings
// to fixed starting positions. For UNICODE an entry is the low byte of a code point of the
// Tamil block (the output step adds 0x0B00); for the 8-bit encodings it is the glyph code of
// the encoding's font. 0 means "no code".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/engine_state.h"

namespace nalvi::engine {

inline constexpr std::size_t kCodeTableSize = 236;

// Starting positions of the areas of a code table.
namespace pos {
// UNICODE (low bytes of U+0Bxx)
inline constexpr std::size_t kUniDigits = 0; // U+0BE7..U+0BF2, 12 entries
inline constexpr std::size_t kUniSigns = 12; // 12,13 AA; 14 I .. 23 AU; 24 pulli
inline constexpr std::size_t kUniPulli = 24;
inline constexpr std::size_t kUniConsonants = 28; // 28 and 29 KA, 30..50 NGA..HA
inline constexpr std::size_t kUniVowels = 52;     // A..AU, 12 entries
inline constexpr std::size_t kUniAytham = 64;
// 8-bit encodings
inline constexpr std::size_t kWithII = 68; // 23 consonants with the II sign
inline constexpr std::size_t kWithI = 92;  // 23 consonants with the I sign
inline constexpr std::size_t kTtaWithI = 116;
inline constexpr std::size_t kTtaWithII = 117;
inline constexpr std::size_t kShri = 118;
inline constexpr std::size_t kSeparatePulli = 119; // TAB and TAM; first LIPI extra
inline constexpr std::size_t kLipiExtra2 = 120;
inline constexpr std::size_t kSignAA = 125; // 124 holds the same code and is not read
inline constexpr std::size_t kSignI = 126;
inline constexpr std::size_t kSignII = 127;
inline constexpr std::size_t kSignU = 128;
inline constexpr std::size_t kSignUU = 129;
inline constexpr std::size_t kSignE = 130; // prefix signs
inline constexpr std::size_t kSignEE = 131;
inline constexpr std::size_t kSignAI = 132;
inline constexpr std::size_t kAuLength = 133;
inline constexpr std::size_t kWithUU = 136;     // first 18 consonants with UU
inline constexpr std::size_t kWithU = 156;      // first 18 consonants with U
inline constexpr std::size_t kConsonants = 176; // 23 consonants
inline constexpr std::size_t kWithPulli = 200;  // 23 consonants with pulli (not TAB)
inline constexpr std::size_t kVowels = 224;     // 11 independent vowels (no AU)
inline constexpr std::size_t kAytham = 235;
} // namespace pos

inline constexpr int kConsonantCount = 23;
// Only the first 18 consonants have U and UU ligatures; the grantha letters take the sign.
inline constexpr int kConsonantsWithUGlyphs = 18;

// Consonant order of every table: index 0 to 22.
enum Consonant : std::uint8_t {
  kKa,
  kNga,
  kCa,
  kNya,
  kTta,
  kNna,
  kTa,
  kNa,
  kPa,
  kMa,
  kYa,
  kRa,
  kLa,
  kVa,
  kLlla,
  kLla,
  kRra,
  kNnna,
  kSa,
  kSsa,
  kJa,
  kHa,
  kKssa
};

enum class Vowel : std::uint8_t { A, AA, I, II, U, UU, E, EE, AI, O, OO, AU };

// What follows a consonant: nothing (inherent a), the pulli, or a vowel sign.
enum class Sign : std::uint8_t { None, Pulli, AA, I, II, U, UU, E, EE, AI, O, OO, AU };

struct CodeTable {
  std::array<std::uint8_t, kCodeTableSize> at{};
};

// The code tables of the six encodings, by id, built at compile time and never written: a
// process that changes its encoding only switches which one it reads.
extern const std::array<CodeTable, 6> kCodeTables;

// The code table of an encoding id (unknown ids: TSC).
inline const CodeTable &CodeTableOf(int encoding) {
  const auto id = static_cast<std::size_t>(static_cast<unsigned int>(encoding));
  return kCodeTables[id < kCodeTables.size() ? id : static_cast<std::size_t>(kEncodingTsc)];
}

// Updates the shared extended-glyph flag for a process that takes up `encoding`: 1 for T_OLD,
// and for TAM when `extendedGlyphHost` (the process is the maker's word processor or WordPad);
// 0 for TSC, TAB and UNICODE; LIPI and TAM elsewhere leave it as it is.
void UpdateExtendedGlyph(EngineSharedState &shared, int encoding, bool extendedGlyphHost);

// Fills `table` for the encoding whose flag is set in `shared` (TSC when none is; the encoding
// flags themselves are never written here) and updates the extended-glyph flag as above.
// Positions the encoding does not use are cleared.
void BuildCodeTable(CodeTable &table, EngineSharedState &shared, bool extendedGlyphHost);

// Up to four code units and a terminating NUL: the longest output of one letter is SHRI in
// UNICODE. For UNICODE the units are low bytes of U+0Bxx.
struct CodeString {
  std::array<std::uint8_t, 5> unit{};
  std::uint8_t length = 0;

  constexpr void Append(std::uint8_t code) {
    if (length < unit.size() - 1) unit[length++] = code;
  }
  constexpr bool operator==(const CodeString &) const = default;
};

// How the 8-bit rules pick their glyphs; read from the shared flags at every key.
struct GlyphRules {
  bool tab = false;           // pulli is a separate sign
  bool lipi = false;          // consonant+I and consonant+II are single glyphs
  bool extendedGlyph = false; // likewise, for T_OLD and for TAM in the word processors
};

constexpr GlyphRules GlyphRulesOf(const EngineSharedState &shared) {
  return {shared.encodingTab != 0, shared.encodingLipi != 0, shared.extendedGlyph != 0};
}

// The same for a key handled in `encoding` (the encoding read once for the key).
constexpr GlyphRules GlyphRulesOf(int encoding, const EngineSharedState &shared) {
  return {encoding == kEncodingTab, encoding == kEncodingLipi, shared.extendedGlyph != 0};
}

// The index (0..22) of an 8-bit consonant code, found by searching positions 176-198;
// -1 when the code is not a consonant of this table.
int ConsonantIndexOf(const CodeTable &table, std::uint8_t code);

// 8-bit: the code units of the consonant whose code is `consonantCode` (the last emitted code)
// followed by `sign`. Consonants not found among the 23 take the separate signs.
CodeString ComposeEightBit(const CodeTable &table, GlyphRules rules, std::uint8_t consonantCode,
                           Sign sign);
// 8-bit: an independent vowel (AU is O followed by the AU length mark).
CodeString EightBitVowel(const CodeTable &table, Vowel vowel);

// UNICODE, logical order: consonant then the sign. O, OO and AU use their single signs; the
// typewriter layouts build O and OO themselves from the E or EE sign and the AA sign.
CodeString ComposeUnicode(const CodeTable &table, Consonant consonant, Sign sign);
CodeString UnicodeVowel(const CodeTable &table, Vowel vowel);

// Letters that do not come from a consonant and a sign.
CodeString Aytham(const CodeTable &table, bool unicode);
CodeString Shri(const CodeTable &table, bool unicode);

// The code of a consonant in the table (for KSSA in UNICODE: KA, the first of its three units).
std::uint8_t ConsonantCode(const CodeTable &table, Consonant consonant, bool unicode);

// Any letter, in the encoding the table was built for.
CodeString Compose(const CodeTable &table, bool unicode, GlyphRules rules, Consonant consonant,
                   Sign sign);

// A composed form replaces the consonant already on screen (so one character must be erased
// first) unless it begins with the consonant's own code, i.e. is the consonant followed by
// separate signs.
constexpr bool ReplacesConsonant(std::uint8_t consonantCode, const CodeString &composed) {
  return composed.length == 0 || composed.unit[0] != consonantCode;
}

} // namespace nalvi::engine
