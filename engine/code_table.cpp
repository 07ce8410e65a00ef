#include "engine/code_table.h"

#include <algorithm>
#include <span>

namespace nalvi::engine {
namespace {

using Bytes = std::span<const std::uint8_t>;

// One constant code string and the position it is copied to.
struct Segment {
  std::size_t start;
  Bytes codes;
};

// ---- UNICODE: low bytes of code points in the Tamil block --------------------------------
constexpr std::uint8_t kUniDigitCodes[] = {0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC,
                                           0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF2};
constexpr std::uint8_t kUniSignCodes[] = {0xBE, 0xBE, 0xBF, 0xC0, 0xC1, 0xC2, 0xC6,
                                          0xC7, 0xC8, 0xCA, 0xCB, 0xCC, 0xCD};
constexpr std::uint8_t kUniConsonantCodes[] = {0x95, 0x95, 0x99, 0x9A, 0x9E, 0x9F, 0xA3, 0xA4,
                                               0xA8, 0xAA, 0xAE, 0xAF, 0xB0, 0xB2, 0xB5, 0xB4,
                                               0xB3, 0xB1, 0xA9, 0xB8, 0xB7, 0x9C, 0xB9};
constexpr std::uint8_t kUniVowelCodes[] = {0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8E,
                                           0x8F, 0x90, 0x92, 0x93, 0x94, 0x83};
constexpr Segment kUnicode[] = {
    {pos::kUniDigits, kUniDigitCodes},
    {pos::kUniSigns, kUniSignCodes},
    {pos::kUniConsonants, kUniConsonantCodes},
    {pos::kUniVowels, kUniVowelCodes},
};

// ---- TSC (TSCII) --------------------------------------------------------------------------
constexpr std::uint8_t kTscSpecial[] = {0xCA, 0xCB, 0x82};
constexpr std::uint8_t kTscSigns[] = {0xA1, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xAA};
constexpr std::uint8_t kTscUU[] = {0xDC, 0x9B, 0xDD, 0x9C, 0xDE, 0xDF, 0xE0, 0xE1, 0xE2,
                                   0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB};
constexpr std::uint8_t kTscU[] = {0xCC, 0x99, 0xCD, 0x9A, 0xCE, 0xCF, 0xD0, 0xD1, 0xD2,
                                  0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB};
constexpr std::uint8_t kTscPlain[] = {0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF,
                                      0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7,
                                      0xC8, 0xC9, 0x85, 0x84, 0x83, 0x86, 0x87};
constexpr std::uint8_t kTscPulli[] = {0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF2, 0xF3,
                                      0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB,
                                      0xFC, 0xFD, 0x8A, 0x89, 0x88, 0x8B, 0x8C};
constexpr std::uint8_t kTscVowels[] = {0xAB, 0xAC, 0xFE, 0xAE, 0xAF, 0xB0,
                                       0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB7};
constexpr Segment kTsc[] = {
    {pos::kTtaWithI, kTscSpecial}, {pos::kSignAA - 1, kTscSigns}, {pos::kWithUU, kTscUU},
    {pos::kWithU, kTscU},          {pos::kConsonants, kTscPlain}, {pos::kWithPulli, kTscPulli},
    {pos::kVowels, kTscVowels},
};

// ---- TAB and TAM share most glyph codes -----------------------------------------------------
constexpr std::uint8_t kTabSpecial[] = {0xAE, 0xAF, 0xFF, 0xA2};
constexpr std::uint8_t kTabSigns[] = {0xA3, 0xA3, 0xA4, 0xA6, 0xA7, 0xA8, 0xAA, 0xAB, 0xAC, 0xF7};
constexpr std::uint8_t kTabUU[] = {0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCB, 0xCC,
                                   0xCD, 0xCE, 0xCF, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB};
constexpr std::uint8_t kTabU[] = {0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB8, 0xB9,
                                  0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0, 0xC1, 0xC2};
constexpr std::uint8_t kTabPlain[] = {0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
                                      0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7,
                                      0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE};
// TAB has no pulli glyphs; its pulli area holds dots that are never read.
constexpr std::uint8_t kTabPulliFiller[] = {0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E,
                                            0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E,
                                            0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E, 0x2E};
constexpr std::uint8_t kTabVowels[] = {0xDC, 0xDD, 0xDE, 0xDF, 0xE0, 0xE1,
                                       0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7};
constexpr Segment kTab[] = {
    {pos::kTtaWithI, kTabSpecial}, {pos::kSignAA - 1, kTabSigns},
    {pos::kWithUU, kTabUU},        {pos::kWithU, kTabU},
    {pos::kConsonants, kTabPlain}, {pos::kWithPulli, kTabPulliFiller},
    {pos::kVowels, kTabVowels},
};

constexpr std::uint8_t kTamII[] = {0x57, 0x58, 0x59, 0x5A, 0x3F, 0x61, 0x62, 0x63,
                                   0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B,
                                   0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x72};
constexpr std::uint8_t kTamI[] = {0x41, 0x42, 0x43, 0x44, 0xAE, 0x45, 0x46, 0x47,
                                  0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
                                  0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56};
constexpr std::uint8_t kTamPulli[] = {0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89,
                                      0x8A, 0x8B, 0x8C, 0x98, 0x99, 0x9A, 0x9B, 0x9C,
                                      0x9F, 0xA1, 0x76, 0x77, 0x78, 0x79, 0x7A};
constexpr Segment kTam[] = {
    {pos::kWithII, kTamII},        {pos::kWithI, kTamI},         {pos::kTtaWithI, kTabSpecial},
    {pos::kSignAA - 1, kTabSigns}, {pos::kWithUU, kTabUU},       {pos::kWithU, kTabU},
    {pos::kConsonants, kTabPlain}, {pos::kWithPulli, kTamPulli}, {pos::kVowels, kTabVowels},
};

// ---- LIPI -----------------------------------------------------------------------------------
constexpr std::uint8_t kLipiII[] = {0x52, 0x58, 0x5E, 0x64, 0x6A, 0x70, 0x77, 0x7D,
                                    0xA5, 0xAB, 0xB1, 0x9F, 0xBD, 0xC3, 0xC9, 0xCF,
                                    0xD5, 0xDC, 0xEB, 0xE7, 0xE3, 0xEF, 0xF3};
constexpr std::uint8_t kLipiI[] = {0x51, 0x57, 0x5D, 0x63, 0x69, 0x6F, 0x76, 0x7B,
                                   0xA4, 0xAA, 0xB0, 0x9B, 0xBC, 0xC2, 0xC8, 0xCE,
                                   0xD4, 0xDB, 0xEA, 0xE6, 0xE2, 0xEE, 0xF2};
constexpr std::uint8_t kLipiSpecial[] = {0x69, 0x6A, 0xFF, 0x96, 0x97};
constexpr std::uint8_t kLipiSigns[] = {0xF5, 0xF5, 0x91, 0x92, 0xFA, 0xFC, 0xF6, 0xF7, 0xF8, 0xCD};
constexpr std::uint8_t kLipiUU[] = {0x54, 0x5A, 0x60, 0x66, 0x6C, 0x72, 0x79, 0xA1, 0xA7,
                                    0x89, 0xB3, 0xB9, 0xBF, 0xC5, 0xCB, 0xD1, 0xD7, 0xDE};
constexpr std::uint8_t kLipiU[] = {0x53, 0x59, 0x5F, 0x65, 0x6B, 0x71, 0x78, 0x7E, 0xA6,
                                   0x95, 0xB2, 0xB8, 0xBE, 0xC4, 0xCA, 0xD0, 0xD6, 0xDD};
constexpr std::uint8_t kLipiPlain[] = {0x50, 0x56, 0x5C, 0x62, 0x68, 0x6E, 0x75, 0x7C,
                                       0xA3, 0xA9, 0xAF, 0xB5, 0xBB, 0xC1, 0xC7, 0xCD,
                                       0xD3, 0xDA, 0xE9, 0xE5, 0xE1, 0xED, 0xF1};
constexpr std::uint8_t kLipiPulli[] = {0x55, 0x5B, 0x61, 0x67, 0x6D, 0x73, 0x7A, 0xA2,
                                       0xA8, 0xAE, 0xB4, 0xBA, 0xC0, 0xC6, 0xCC, 0xD2,
                                       0xD8, 0xDF, 0xEC, 0xE8, 0xE4, 0xF0, 0xF4};
constexpr std::uint8_t kLipiVowels[] = {0x41, 0x42, 0x43, 0x44, 0x45, 0x46,
                                        0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C};
constexpr Segment kLipi[] = {
    {pos::kWithII, kLipiII},        {pos::kWithI, kLipiI},         {pos::kTtaWithI, kLipiSpecial},
    {pos::kSignAA - 1, kLipiSigns}, {pos::kWithUU, kLipiUU},       {pos::kWithU, kLipiU},
    {pos::kConsonants, kLipiPlain}, {pos::kWithPulli, kLipiPulli}, {pos::kVowels, kLipiVowels},
};

// ---- T_OLD ----------------------------------------------------------------------------------
constexpr std::uint8_t kTOldII[] = {0xD1, 0x86, 0xD3, 0xD8, 0x4F, 0xD9, 0xD4, 0xDA,
                                    0xD5, 0xDB, 0x70, 0xDF, 0xC4, 0xC5, 0xC6, 0xC7,
                                    0xD6, 0xDC, 0xC8, 0xCA, 0xC9, 0xCB, 0xCC};
constexpr std::uint8_t kTOldI[] = {0xBB, 0xE0, 0xC1, 0xE1, 0x6F, 0xE2, 0xC2, 0xE3,
                                   0xC3, 0xE4, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB,
                                   0xBF, 0xE5, 0xEC, 0xEE, 0xED, 0xEF, 0xF8};
constexpr std::uint8_t kTOldSpecial[] = {0x6F, 0x4F, 0x24};
constexpr std::uint8_t kTOldSigns[] = {0x68, 0x68, 0x68, 0x98, 0x26, 0x5D, 0x62, 0x6E, 0x69, 0x73};
constexpr std::uint8_t kTOldUU[] = {0x54, 0xBD, 0x4E, 0xFA, 0x5E, 0xFB, 0xF6, 0xFC, 0xF3,
                                    0x5F, 0xF4, 0x25, 0xFF, 0xF1, 0x3E, 0x71, 0xF9, 0x7D};
constexpr std::uint8_t kTOldU[] = {0x46, 0xBC, 0x52, 0x7C, 0x4C, 0x51, 0x4A, 0x45, 0xF2,
                                   0x4B, 0xCD, 0x55, 0x59, 0xCE, 0x47, 0x53, 0x57, 0x44};
constexpr std::uint8_t kTOldPlain[] = {0x66, 0x87, 0x72, 0x50, 0x6C, 0x7A, 0x6A, 0x65,
                                       0x67, 0x6B, 0x61, 0x75, 0x79, 0x74, 0x48, 0x73,
                                       0x77, 0x64, 0x5B, 0xF5, 0x23, 0x41, 0x42};
constexpr std::uint8_t kTOldPulli[] = {0xA1, 0xA7, 0xA2, 0x8A, 0xA3, 0xA9, 0xA4, 0xAA,
                                       0xA5, 0xAB, 0x8C, 0xAE, 0x9A, 0x9B, 0x9C, 0x9F,
                                       0x89, 0x8B, 0xB0, 0x5A, 0x7B, 0xC0, 0xBA};
constexpr std::uint8_t kTOldVowels[] = {0x6D, 0x4D, 0xCF, 0x3C, 0x63, 0x43,
                                        0x76, 0x56, 0x49, 0x78, 0x58, 0x7E};
constexpr Segment kTOld[] = {
    {pos::kWithII, kTOldII},        {pos::kWithI, kTOldI},         {pos::kTtaWithI, kTOldSpecial},
    {pos::kSignAA - 1, kTOldSigns}, {pos::kWithUU, kTOldUU},       {pos::kWithU, kTOldU},
    {pos::kConsonants, kTOldPlain}, {pos::kWithPulli, kTOldPulli}, {pos::kVowels, kTOldVowels},
};

constexpr CodeTable Filled(std::span<const Segment> segments) {
  CodeTable table{};
  for (const Segment &segment : segments) {
    std::copy(segment.codes.begin(), segment.codes.end(),
              table.at.begin() + static_cast<std::ptrdiff_t>(segment.start));
  }
  return table;
}

constexpr std::size_t ConsonantPos(std::size_t area, int index) {
  return area + static_cast<std::size_t>(index);
}

// Position of an 8-bit independent vowel (224..234); AU has none of its own.
constexpr std::size_t VowelPos(Vowel vowel) {
  return pos::kVowels + static_cast<std::size_t>(vowel);
}

} // namespace

constinit const std::array<CodeTable, 6> kCodeTables = {
    Filled(kUnicode), Filled(kTsc), Filled(kTab), Filled(kTam), Filled(kLipi), Filled(kTOld)};

void UpdateExtendedGlyph(EngineSharedState &shared, int encoding, bool extendedGlyphHost) {
  switch (NormalizeEncodingId(encoding)) {
  case kEncodingTam:
    // Only the two word processors show the TAM consonant+I/II glyphs; other programs keep
    // whatever another process has set, since the flag is shared.
    if (extendedGlyphHost) shared.extendedGlyph = 1;
    break;
  case kEncodingLipi: break;
  case kEncodingTOld: shared.extendedGlyph = 1; break;
  default: shared.extendedGlyph = 0; break;
  }
}

void BuildCodeTable(CodeTable &table, EngineSharedState &shared, bool extendedGlyphHost) {
  // No flag set only while SetTamilEncodings is changing them: TSC, without writing its flag,
  // which would leave two set once the change completes.
  const int selected = SelectedEncoding(shared);
  const int encoding = selected >= 0 ? selected : kEncodingTsc;
  table = CodeTableOf(encoding);
  UpdateExtendedGlyph(shared, encoding, extendedGlyphHost);
}

int ConsonantIndexOf(const CodeTable &table, std::uint8_t code) {
  if (code == 0) return -1;
  for (int i = 0; i < kConsonantCount; ++i) {
    if (table.at[ConsonantPos(pos::kConsonants, i)] == code) return i;
  }
  return -1;
}

CodeString ComposeEightBit(const CodeTable &table, GlyphRules rules, std::uint8_t consonantCode,
                           Sign sign) {
  const auto &s = table.at;
  const std::uint8_t x = consonantCode;
  const int i = ConsonantIndexOf(table, x);
  const bool tta = i == kTta;
  const bool alternativeGlyphs = (rules.lipi || rules.extendedGlyph) && i >= 0;
  const bool hasUGlyphs = i >= 0 && i < kConsonantsWithUGlyphs;
  CodeString out;
  // A ligature position that holds no code (a table built for another encoding) falls back to
  // the separate sign rather than writing a NUL.
  auto ligatureOr = [&](std::size_t position, std::size_t separateSign) {
    if (s[position] != 0) {
      out.Append(s[position]);
    } else {
      out.Append(x);
      out.Append(s[separateSign]);
    }
  };
  switch (sign) {
  case Sign::None: out.Append(x); break;
  case Sign::Pulli:
    if (!rules.tab && i >= 0) {
      out.Append(s[ConsonantPos(pos::kWithPulli, i)]);
    } else {
      // TAB has no pulli glyphs: the consonant takes the separate pulli.
      out.Append(x);
      if (s[pos::kSeparatePulli] != 0) out.Append(s[pos::kSeparatePulli]);
    }
    break;
  case Sign::AA:
    out.Append(x);
    out.Append(s[pos::kSignAA]);
    break;
  case Sign::I:
    if (tta) {
      out.Append(s[pos::kTtaWithI]);
    } else if (alternativeGlyphs) {
      ligatureOr(ConsonantPos(pos::kWithI, i), pos::kSignI);
    } else {
      out.Append(x);
      out.Append(s[pos::kSignI]);
    }
    break;
  case Sign::II:
    if (tta) {
      out.Append(s[pos::kTtaWithII]);
    } else if (alternativeGlyphs) {
      ligatureOr(ConsonantPos(pos::kWithII, i), pos::kSignII);
    } else {
      out.Append(x);
      out.Append(s[pos::kSignII]);
    }
    break;
  case Sign::U:
    if (hasUGlyphs) {
      out.Append(s[ConsonantPos(pos::kWithU, i)]);
    } else {
      out.Append(x);
      out.Append(s[pos::kSignU]);
    }
    break;
  case Sign::UU:
    if (hasUGlyphs) {
      out.Append(s[ConsonantPos(pos::kWithUU, i)]);
    } else {
      out.Append(x);
      out.Append(s[pos::kSignUU]);
    }
    break;
  case Sign::E:
    out.Append(s[pos::kSignE]);
    out.Append(x);
    break;
  case Sign::EE:
    out.Append(s[pos::kSignEE]);
    out.Append(x);
    break;
  case Sign::AI:
    out.Append(s[pos::kSignAI]);
    out.Append(x);
    break;
  case Sign::O:
    out.Append(s[pos::kSignE]);
    out.Append(x);
    out.Append(s[pos::kSignAA]);
    break;
  case Sign::OO:
    out.Append(s[pos::kSignEE]);
    out.Append(x);
    out.Append(s[pos::kSignAA]);
    break;
  case Sign::AU:
    out.Append(s[pos::kSignE]);
    out.Append(x);
    out.Append(s[pos::kAuLength]);
    break;
  }
  return out;
}

CodeString EightBitVowel(const CodeTable &table, Vowel vowel) {
  CodeString out;
  if (vowel == Vowel::AU) {
    out.Append(table.at[VowelPos(Vowel::O)]);
    out.Append(table.at[pos::kAuLength]);
  } else {
    out.Append(table.at[VowelPos(vowel)]);
  }
  return out;
}

std::uint8_t ConsonantCode(const CodeTable &table, Consonant consonant, bool unicode) {
  if (!unicode) return table.at[ConsonantPos(pos::kConsonants, consonant)];
  if (consonant == kKssa || consonant == kKa) return table.at[pos::kUniConsonants];
  // Position 28 and 29 both hold KA; NGA starts at 30.
  return table.at[pos::kUniConsonants + 1 + static_cast<std::size_t>(consonant)];
}

CodeString ComposeUnicode(const CodeTable &table, Consonant consonant, Sign sign) {
  const auto &s = table.at;
  CodeString out;
  if (consonant == kKssa) {
    out.Append(ConsonantCode(table, kKa, true));
    out.Append(s[pos::kUniPulli]);
    out.Append(ConsonantCode(table, kSsa, true));
  } else {
    out.Append(ConsonantCode(table, consonant, true));
  }
  if (sign == Sign::Pulli) {
    out.Append(s[pos::kUniPulli]);
  } else if (sign != Sign::None) {
    // Sign::AA is 2, and the sign area starts with AA at 13 (12 holds the same code).
    out.Append(s[pos::kUniSigns + static_cast<std::size_t>(sign) - 1]);
  }
  return out;
}

CodeString UnicodeVowel(const CodeTable &table, Vowel vowel) {
  CodeString out;
  out.Append(table.at[pos::kUniVowels + static_cast<std::size_t>(vowel)]);
  return out;
}

CodeString Aytham(const CodeTable &table, bool unicode) {
  CodeString out;
  out.Append(table.at[unicode ? pos::kUniAytham : pos::kAytham]);
  return out;
}

CodeString Shri(const CodeTable &table, bool unicode) {
  CodeString out;
  if (!unicode) {
    out.Append(table.at[pos::kShri]);
    return out;
  }
  out.Append(ConsonantCode(table, kSa, true));
  out.Append(table.at[pos::kUniPulli]);
  out.Append(ConsonantCode(table, kRa, true));
  out.Append(table.at[pos::kUniSigns + static_cast<std::size_t>(Sign::II) - 1]);
  return out;
}

CodeString Compose(const CodeTable &table, bool unicode, GlyphRules rules, Consonant consonant,
                   Sign sign) {
  if (unicode) return ComposeUnicode(table, consonant, sign);
  return ComposeEightBit(table, rules, ConsonantCode(table, consonant, false), sign);
}

} // namespace nalvi::engine
