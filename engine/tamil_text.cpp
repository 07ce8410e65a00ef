/*
 * Encodes UTF-16 Tamil text into one 8-bit encoding by building that encoding's code table and
 * glyph rules once, then scanning the text left to right. At each position the longest letter form
 * wins: ASCII passes through, joiners are dropped, SHRI and KSSA sequences are recognised, and a
 * consonant absorbs at most one following sign, with the two-part O, OO and AU spellings merged
 * first. Independent vowels and aytham map to their glyphs, and lone signs to their separate
 * glyphs. Anything else becomes '?'. Writer keeps counting past a full buffer, so the result tells
 * a caller how large the buffer must be.
 */
#include "engine/tamil_text.h"

#include "engine/code_table.h"

namespace nalvi::engine {
namespace {

// Code points the scanner looks ahead for: pulli, the AA and II signs, and the AU length mark.
constexpr char16_t kPulli = 0x0BCD;
constexpr char16_t kSignAA = 0x0BBE;
constexpr char16_t kSignII = 0x0BC0;
constexpr char16_t kAuLengthMark = 0x0BD7;

// Code points of the consonants in table order (KSSA is a sequence, not a code point).
constexpr char16_t kConsonantPoints[] = {
    0x0B95, 0x0B99, 0x0B9A, 0x0B9E, 0x0B9F, 0x0BA3, 0x0BA4, 0x0BA8, 0x0BAA, 0x0BAE, 0x0BAF,
    0x0BB0, 0x0BB2, 0x0BB5, 0x0BB4, 0x0BB3, 0x0BB1, 0x0BA9, 0x0BB8, 0x0BB7, 0x0B9C, 0x0BB9};

// Linear search whose index is the consonant's table position, used directly as a Consonant value;
// LLLA (0x0BB4) precedes LLA (0x0BB3), so the order is not code point order. Returns -1 for
// anything else, e.g. 0x0B95 gives 0 (KA).
int ConsonantOf(char16_t c) {
  for (int i = 0; i < static_cast<int>(std::size(kConsonantPoints)); ++i) {
    if (kConsonantPoints[i] == c) return i;
  }
  return -1;
}

// The sign a vowel-sign code point stands for, or Sign::None.
Sign SignOf(char16_t c) {
  // Precomposed O, OO and AU signs are single code points here; their two-sign spellings are
  // merged by the caller.
  switch (c) {
  case 0x0BBE: return Sign::AA;
  case 0x0BBF: return Sign::I;
  case 0x0BC0: return Sign::II;
  case 0x0BC1: return Sign::U;
  case 0x0BC2: return Sign::UU;
  case 0x0BC6: return Sign::E;
  case 0x0BC7: return Sign::EE;
  case 0x0BC8: return Sign::AI;
  case 0x0BCA: return Sign::O;
  case 0x0BCB: return Sign::OO;
  case 0x0BCC: return Sign::AU;
  case kPulli: return Sign::Pulli;
  default: return Sign::None;
  }
}

// Independent vowels U+0B85..U+0B94; false for the unassigned points between them.
bool VowelOf(char16_t c, Vowel &vowel) {
  // `vowel` is written only when true is returned.
  switch (c) {
  case 0x0B85: vowel = Vowel::A; return true;
  case 0x0B86: vowel = Vowel::AA; return true;
  case 0x0B87: vowel = Vowel::I; return true;
  case 0x0B88: vowel = Vowel::II; return true;
  case 0x0B89: vowel = Vowel::U; return true;
  case 0x0B8A: vowel = Vowel::UU; return true;
  case 0x0B8E: vowel = Vowel::E; return true;
  case 0x0B8F: vowel = Vowel::EE; return true;
  case 0x0B90: vowel = Vowel::AI; return true;
  case 0x0B92: vowel = Vowel::O; return true;
  case 0x0B93: vowel = Vowel::OO; return true;
  case 0x0B94: vowel = Vowel::AU; return true;
  default: return false;
  }
}

// The 8-bit glyph of a vowel sign written without a consonant (0 when there is none).
std::uint8_t LoneSignCode(const CodeTable &table, Sign sign) {
  // O, OO, AU and None fall to the default, and the caller reports that 0 as an unknown character.
  switch (sign) {
  case Sign::AA: return table.at[pos::kSignAA];
  case Sign::I: return table.at[pos::kSignI];
  case Sign::II: return table.at[pos::kSignII];
  case Sign::U: return table.at[pos::kSignU];
  case Sign::UU: return table.at[pos::kSignUU];
  case Sign::E: return table.at[pos::kSignE];
  case Sign::EE: return table.at[pos::kSignEE];
  case Sign::AI: return table.at[pos::kSignAI];
  case Sign::Pulli: return table.at[pos::kSeparatePulli];
  default: return 0;
  }
}

// Bounded byte sink: `written` stops at the buffer size while `needed` counts every byte, so
// needed > written means the output was truncated.
class Writer {
public:
  explicit Writer(std::span<std::uint8_t> out) : out_(out) {}
  void Put(std::uint8_t b) {
    if (result_.written < out_.size()) out_[result_.written++] = b;
    ++result_.needed;
  }
  // The index is 8-bit, so this relies on a CodeString holding fewer than 256 units.
  void Put(const CodeString &s) {
    for (std::uint8_t i = 0; i < s.length; ++i)
      Put(s.unit[i]);
  }
  void Unknown() {
    Put(static_cast<std::uint8_t>('?'));
    ++result_.unknown;
  }
  EncodeResult Result() const { return result_; }

private:
  std::span<std::uint8_t> out_;
  EncodeResult result_;
};

} // namespace

EncodeResult EncodeTamilText(std::u16string_view text, int encoding, std::span<std::uint8_t> out) {
  EngineSharedState shared;
  // The output is 8-bit, so a Unicode request is built as TSC.
  SelectEncoding(shared, encoding == kEncodingUnicode ? kEncodingTsc : encoding);
  CodeTable table;
  BuildCodeTable(table, shared, false);
  // Read after BuildCodeTable, which may change the state's extended-glyph flag that the rules
  // depend on.
  const GlyphRules rules = GlyphRulesOf(shared);

  Writer w(out);
  const std::size_t n = text.size();
  // Past the end this yields NUL, which matches no consonant, sign or pulli, so lookahead needs no
  // bounds checks.
  auto at = [&](std::size_t k) -> char16_t { return k < n ? text[k] : u'\0'; };

  for (std::size_t k = 0; k < n;) {
    const char16_t c = text[k];
    if (c < 0x80) {
      w.Put(static_cast<std::uint8_t>(c));
      ++k;
      continue;
    }
    if (c == 0x200C || c == 0x200D) { // joiners carry no glyph of their own
      ++k;
      continue;
    }
    // SHRI: SA, pulli, RA, II sign.
    if (c == 0x0BB8 && at(k + 1) == kPulli && at(k + 2) == 0x0BB0 && at(k + 3) == kSignII) {
      // Checked before ConsonantOf because SA is itself a consonant; otherwise SHRI would come out
      // as SA+pulli followed by RA+II.
      w.Put(Shri(table, false));
      k += 4;
      continue;
    }
    int consonant = ConsonantOf(c);
    if (consonant >= 0) {
      ++k;
      // KSSA: KA, pulli, SSA is one letter.
      if (consonant == kKa && at(k) == kPulli && at(k + 1) == 0x0BB7) {
        // E.g. 0x0B95 0x0BCD 0x0BB7 consumes three units and becomes the single KSSA letter; a
        // sign may still follow it.
        consonant = kKssa;
        k += 2;
      }
      Sign sign = SignOf(at(k));
      // Example: KA, E sign, AA sign advances k by three and composes KA+O, which in TSC is 0xA6
      // 0xB8 0xA1.
      if (sign != Sign::None) {
        ++k;
        // O, OO and AU may also be written as two signs.
        if (sign == Sign::E && at(k) == kSignAA) {
          sign = Sign::O;
          ++k;
        } else if (sign == Sign::EE && at(k) == kSignAA) {
          sign = Sign::OO;
          ++k;
        } else if (sign == Sign::E && at(k) == kAuLengthMark) {
          sign = Sign::AU;
          ++k;
        }
      }
      // false selects the 8-bit form rather than Unicode code units.
      w.Put(Compose(table, false, rules, static_cast<Consonant>(consonant), sign));
      continue;
    }
    Vowel vowel{};
    if (VowelOf(c, vowel)) {
      // AU has no single glyph; it comes out as the O glyph followed by the AU length mark.
      w.Put(EightBitVowel(table, vowel));
      ++k;
      continue;
    }
    if (c == 0x0B83) {
      w.Put(Aytham(table, false));
      ++k;
      continue;
    }
    // Reached only for code points that are not consonants, vowels or aytham; a sign here had no
    // consonant before it.
    const std::uint8_t lone =
        c == kAuLengthMark ? table.at[pos::kAuLength] : LoneSignCode(table, SignOf(c));
    if (lone != 0) {
      w.Put(lone);
    } else {
      w.Unknown();
    }
    ++k;
  }
  return w.Result();
}

} // namespace nalvi::engine
