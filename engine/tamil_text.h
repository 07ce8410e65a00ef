// Turns Unicode Tamil text into the glyph codes of an 8-bit encoding, with the same letter
// rules the engine uses when typing. The programs keep their Tamil captions and messages in
// Unicode in the sources and show them through this encoder in the suite's TSCII font.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/engine_state.h"

namespace nalvi::engine {

struct EncodeResult {
  std::size_t written = 0; // bytes stored in the output
  std::size_t needed = 0;  // bytes the whole text needs (more than written when out was short)
  std::size_t unknown = 0; // characters without a glyph in the encoding, written as '?'
};

// Encodes `text` (UTF-16) into `out` for one of the 8-bit encodings (UNICODE and unknown ids
// mean TSC). Latin characters below 0x80 pass unchanged. Tamil letters are composed as one
// unit: consonant with pulli or vowel sign (also the two-part O, OO and AU sign sequences),
// KSSA (KA, pulli, SSA) and SHRI (SA, pulli, RA, II sign). Nothing is written past `out`;
// no NUL is appended.
EncodeResult EncodeTamilText(std::u16string_view text, int encoding, std::span<std::uint8_t> out);

// The same as a byte string, for the programs' user interfaces (the engine itself never
// allocates and does not use this).
inline std::string TamilTextBytes(std::u16string_view text, int encoding = kEncodingTsc) {
  // No letter takes more than four bytes, and each takes at least one UTF-16 unit.
  std::string out(text.size() * 4, '\0');
  const EncodeResult r = EncodeTamilText(
      text, encoding, std::span(reinterpret_cast<std::uint8_t *>(out.data()), out.size()));
  out.resize(r.written);
  return out;
}

} // namespace nalvi::engine
