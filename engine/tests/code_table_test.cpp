// Checks every cell of the six code tables against the glyph charts below (laid out one
// letter per row, as the fonts' charts are, not as the tables are copied), and the rules
// that turn composed letters into code units.
#include "engine/code_table.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace nalvi::engine {
namespace {

// Marks cells where a font has no glyph; ExpectedTable stores them as 0.
constexpr std::uint8_t N = 0; // no glyph

// One row per consonant with a column group per encoding. The groups differ in length because TSC
// and TAB have no I/II ligatures and TAB has no pulli forms; ExpectedTable fills TAB's pulli cells
// with 0x2E.
struct ConsonantChart {
  const char *name;
  std::uint16_t unicode;            // 0 for KSSA, which is three code points
  std::array<std::uint8_t, 4> tsc;  // plain, pulli, +u, +uu
  std::array<std::uint8_t, 3> tab;  // plain, +u, +uu
  std::array<std::uint8_t, 6> tam;  // plain, pulli, +u, +uu, +i, +ii
  std::array<std::uint8_t, 6> lipi; // plain, pulli, +u, +uu, +i, +ii
  std::array<std::uint8_t, 6> tOld; // plain, pulli, +u, +uu, +i, +ii
};

// clang-format off
constexpr ConsonantChart kConsonants[23] = {
  {"KA",   0x0B95, {0xB8,0xEC,0xCC,0xDC}, {0xE8,0xB0,0xC3}, {0xE8,0x82,0xB0,0xC3,0x41,0x57}, {0x50,0x55,0x53,0x54,0x51,0x52}, {0x66,0xA1,0x46,0x54,0xBB,0xD1}},
  {"NGA",  0x0B99, {0xB9,0xED,0x99,0x9B}, {0xE9,0xB1,0xC4}, {0xE9,0x83,0xB1,0xC4,0x42,0x58}, {0x56,0x5B,0x59,0x5A,0x57,0x58}, {0x87,0xA7,0xBC,0xBD,0xE0,0x86}},
  {"CA",   0x0B9A, {0xBA,0xEE,0xCD,0xDD}, {0xEA,0xB2,0xC5}, {0xEA,0x84,0xB2,0xC5,0x43,0x59}, {0x5C,0x61,0x5F,0x60,0x5D,0x5E}, {0x72,0xA2,0x52,0x4E,0xC1,0xD3}},
  {"NYA",  0x0B9E, {0xBB,0xEF,0x9A,0x9C}, {0xEB,0xB3,0xC6}, {0xEB,0x85,0xB3,0xC6,0x44,0x5A}, {0x62,0x67,0x65,0x66,0x63,0x64}, {0x50,0x8A,0x7C,0xFA,0xE1,0xD8}},
  {"TTA",  0x0B9F, {0xBC,0xF0,0xCE,0xDE}, {0xEC,0xB4,0xC7}, {0xEC,0x86,0xB4,0xC7,0xAE,0x3F}, {0x68,0x6D,0x6B,0x6C,0x69,0x6A}, {0x6C,0xA3,0x4C,0x5E,0x6F,0x4F}},
  {"NNA",  0x0BA3, {0xBD,0xF1,0xCF,0xDF}, {0xED,0xB5,0xC8}, {0xED,0x87,0xB5,0xC8,0x45,0x61}, {0x6E,0x73,0x71,0x72,0x6F,0x70}, {0x7A,0xA9,0x51,0xFB,0xE2,0xD9}},
  {"TA",   0x0BA4, {0xBE,0xF2,0xD0,0xE0}, {0xEE,0xB6,0xC9}, {0xEE,0x88,0xB6,0xC9,0x46,0x62}, {0x75,0x7A,0x78,0x79,0x76,0x77}, {0x6A,0xA4,0x4A,0xF6,0xC2,0xD4}},
  {"NA",   0x0BA8, {0xBF,0xF3,0xD1,0xE1}, {0xEF,0xB8,0xCB}, {0xEF,0x89,0xB8,0xCB,0x47,0x63}, {0x7C,0xA2,0x7E,0xA1,0x7B,0x7D}, {0x65,0xAA,0x45,0xFC,0xE3,0xDA}},
  {"PA",   0x0BAA, {0xC0,0xF4,0xD2,0xE2}, {0xF0,0xB9,0xCC}, {0xF0,0x8A,0xB9,0xCC,0x48,0x64}, {0xA3,0xA8,0xA6,0xA7,0xA4,0xA5}, {0x67,0xA5,0xF2,0xF3,0xC3,0xD5}},
  {"MA",   0x0BAE, {0xC1,0xF5,0xD3,0xE3}, {0xF1,0xBA,0xCD}, {0xF1,0x8B,0xBA,0xCD,0x49,0x65}, {0xA9,0xAE,0x95,0x89,0xAA,0xAB}, {0x6B,0xAB,0x4B,0x5F,0xE4,0xDB}},
  {"YA",   0x0BAF, {0xC2,0xF6,0xD4,0xE4}, {0xF2,0xBB,0xCE}, {0xF2,0x8C,0xBB,0xCE,0x4A,0x66}, {0xAF,0xB4,0xB2,0xB3,0xB0,0xB1}, {0x61,0x8C,0xCD,0xF4,0xE6,0x70}},
  {"RA",   0x0BB0, {0xC3,0xF7,0xD5,0xE5}, {0xF3,0xBC,0xCF}, {0xF3,0x98,0xBC,0xCF,0x4B,0x67}, {0xB5,0xBA,0xB8,0xB9,0x9B,0x9F}, {0x75,0xAE,0x55,0x25,0xE7,0xDF}},
  {"LA",   0x0BB2, {0xC4,0xF8,0xD6,0xE6}, {0xF4,0xBD,0xD6}, {0xF4,0x99,0xBD,0xD6,0x4C,0x68}, {0xBB,0xC0,0xBE,0xBF,0xBC,0xBD}, {0x79,0x9A,0x59,0xFF,0xE8,0xC4}},
  {"VA",   0x0BB5, {0xC5,0xF9,0xD7,0xE7}, {0xF5,0xBE,0xD7}, {0xF5,0x9A,0xBE,0xD7,0x4D,0x69}, {0xC1,0xC6,0xC4,0xC5,0xC2,0xC3}, {0x74,0x9B,0xCE,0xF1,0xE9,0xC5}},
  {"LLLA", 0x0BB4, {0xC6,0xFA,0xD8,0xE8}, {0xF6,0xBF,0xD8}, {0xF6,0x9B,0xBF,0xD8,0x4E,0x6A}, {0xC7,0xCC,0xCA,0xCB,0xC8,0xC9}, {0x48,0x9C,0x47,0x3E,0xEA,0xC6}},
  {"LLA",  0x0BB3, {0xC7,0xFB,0xD9,0xE9}, {0xF7,0xC0,0xD9}, {0xF7,0x9C,0xC0,0xD9,0x4F,0x6B}, {0xCD,0xD2,0xD0,0xD1,0xCE,0xCF}, {0x73,0x9F,0x53,0x71,0xEB,0xC7}},
  {"RRA",  0x0BB1, {0xC8,0xFC,0xDA,0xEA}, {0xF8,0xC1,0xDA}, {0xF8,0x9F,0xC1,0xDA,0x50,0x6C}, {0xD3,0xD8,0xD6,0xD7,0xD4,0xD5}, {0x77,0x89,0x57,0xF9,0xBF,0xD6}},
  {"NNNA", 0x0BA9, {0xC9,0xFD,0xDB,0xEB}, {0xF9,0xC2,0xDB}, {0xF9,0xA1,0xC2,0xDB,0x51,0x6D}, {0xDA,0xDF,0xDD,0xDE,0xDB,0xDC}, {0x64,0x8B,0x44,0x7D,0xE5,0xDC}},
  {"SA",   0x0BB8, {0x85,0x8A,N,N},       {0xFA,N,N},       {0xFA,0x76,N,N,0x52,0x6E},       {0xE9,0xEC,N,N,0xEA,0xEB},       {0x5B,0xB0,N,N,0xEC,0xC8}},
  {"SSA",  0x0BB7, {0x84,0x89,N,N},       {0xFB,N,N},       {0xFB,0x77,N,N,0x53,0x6F},       {0xE5,0xE8,N,N,0xE6,0xE7},       {0xF5,0x5A,N,N,0xEE,0xCA}},
  {"JA",   0x0B9C, {0x83,0x88,N,N},       {0xFC,N,N},       {0xFC,0x78,N,N,0x54,0x70},       {0xE1,0xE4,N,N,0xE2,0xE3},       {0x23,0x7B,N,N,0xED,0xC9}},
  {"HA",   0x0BB9, {0x86,0x8B,N,N},       {0xFD,N,N},       {0xFD,0x79,N,N,0x55,0x71},       {0xED,0xF0,N,N,0xEE,0xEF},       {0x41,0xC0,N,N,0xEF,0xCB}},
  {"KSSA", 0,      {0x87,0x8C,N,N},       {0xFE,N,N},       {0xFE,0x7A,N,N,0x56,0x72},       {0xF1,0xF4,N,N,0xF2,0xF3},       {0x42,0xBA,N,N,0xF8,0xCC}},
};

// Encodings in the order of the columns below: TSC, TAB, TAM, LIPI, T_OLD.
struct SpecialChart {
  // Index into the code table.
  std::size_t position;
  // One byte per 8-bit encoding, in the column order above.
  std::array<std::uint8_t, 5> code;
};
constexpr SpecialChart kSpecials[] = {
  {124, {0xA1,0xA3,0xA3,0xF5,0x68}}, {125, {0xA1,0xA3,0xA3,0xF5,0x68}},
  {126, {0xA2,0xA4,0xA4,0x91,0x68}}, {127, {0xA3,0xA6,0xA6,0x92,0x98}},
  {128, {0xA4,0xA7,0xA7,0xFA,0x26}}, {129, {0xA5,0xA8,0xA8,0xFC,0x5D}},
  {130, {0xA6,0xAA,0xAA,0xF6,0x62}}, {131, {0xA7,0xAB,0xAB,0xF7,0x6E}},
  {132, {0xA8,0xAC,0xAC,0xF8,0x69}}, {133, {0xAA,0xF7,0xF7,0xCD,0x73}},
  {116, {0xCA,0xAE,0xAE,0x69,0x6F}}, {117, {0xCB,0xAF,0xAF,0x6A,0x4F}},
  {118, {0x82,0xFF,0xFF,0xFF,0x24}}, {119, {N,0xA2,0xA2,0x96,N}},
  {120, {N,N,N,0x97,N}},
};

// Rows follow the Vowel enum for A through OO, with aytham last at index 11; tests index kVowels
// by Vowel value, and reuse row 9 (O) for AU's first glyph.
struct VowelChart {
  std::uint16_t unicode;
  std::array<std::uint8_t, 5> code;
};
constexpr VowelChart kVowels[12] = {
  {0x0B85, {0xAB,0xDC,0xDC,0x41,0x6D}}, {0x0B86, {0xAC,0xDD,0xDD,0x42,0x4D}},
  {0x0B87, {0xFE,0xDE,0xDE,0x43,0xCF}}, {0x0B88, {0xAE,0xDF,0xDF,0x44,0x3C}},
  {0x0B89, {0xAF,0xE0,0xE0,0x45,0x63}}, {0x0B8A, {0xB0,0xE1,0xE1,0x46,0x43}},
  {0x0B8E, {0xB1,0xE2,0xE2,0x47,0x76}}, {0x0B8F, {0xB2,0xE3,0xE3,0x48,0x56}},
  {0x0B90, {0xB3,0xE4,0xE4,0x49,0x49}}, {0x0B92, {0xB4,0xE5,0xE5,0x4A,0x78}},
  {0x0B93, {0xB5,0xE6,0xE6,0x4B,0x58}}, {0x0B83, {0xB7,0xE7,0xE7,0x4C,0x7E}},
};
// clang-format on

using Table = std::array<std::uint8_t, kCodeTableSize>;

// TSC is column 0; this needs the 8-bit encoding ids to be consecutive in chart order. The Unicode
// id would give -1 and is never used as a column.
int Column(int encoding) {
  return encoding - kEncodingTsc;
}

// The table each encoding must produce, assembled from the charts.
Table ExpectedTable(int encoding) {
  Table t{};
  if (encoding == kEncodingUnicode) {
    // The Unicode table holds only low bytes of U+0Bxx code points: 0xE7 to 0xF2 in cells 0 to 11,
    // signs from 12 (AA twice), consonants from 29 and vowels plus aytham from 52.
    for (std::size_t d = 0; d < 12; ++d)
      t[d] = static_cast<std::uint8_t>(0xE7 + d);
    const std::uint8_t signs[] = {0xBE, 0xBE, 0xBF, 0xC0, 0xC1, 0xC2, 0xC6,
                                  0xC7, 0xC8, 0xCA, 0xCB, 0xCC, 0xCD};
    for (std::size_t k = 0; k < 13; ++k)
      t[12 + k] = signs[k];
    t[28] = 0x95;
    // 22, not 23: KSSA has no single code point, so its cell stays 0.
    for (std::size_t c = 0; c < 22; ++c)
      t[29 + c] = static_cast<std::uint8_t>(kConsonants[c].unicode & 0xFF);
    // U+0B94 AU has no 8-bit glyph, so it is not in the vowel chart.
    const std::uint16_t vowels[] = {0x0B85, 0x0B86, 0x0B87, 0x0B88, 0x0B89, 0x0B8A, 0x0B8E,
                                    0x0B8F, 0x0B90, 0x0B92, 0x0B93, 0x0B94, 0x0B83};
    for (std::size_t v = 0; v < 13; ++v)
      t[52 + v] = static_cast<std::uint8_t>(vowels[v] & 0xFF);
    return t;
  }
  const int col = Column(encoding);
  for (const SpecialChart &s : kSpecials)
    t[s.position] = s.code[static_cast<std::size_t>(col)];
  for (std::size_t v = 0; v < 12; ++v)
    t[224 + v] = kVowels[v].code[static_cast<std::size_t>(col)];
  // All 23 rows, KSSA included, since each 8-bit font has a KSSA glyph.
  for (std::size_t c = 0; c < 23; ++c) {
    const ConsonantChart &r = kConsonants[c];
    // i and ii stay 0 for TSC and TAB, leaving their I/II runs empty.
    std::uint8_t plain = 0, pulli = 0, u = 0, uu = 0, i = 0, ii = 0;
    switch (encoding) {
    case kEncodingTsc: plain = r.tsc[0], pulli = r.tsc[1], u = r.tsc[2], uu = r.tsc[3]; break;
    case kEncodingTab: plain = r.tab[0], pulli = 0x2E, u = r.tab[1], uu = r.tab[2]; break;
    case kEncodingTam:
      plain = r.tam[0], pulli = r.tam[1], u = r.tam[2], uu = r.tam[3], i = r.tam[4], ii = r.tam[5];
      break;
    case kEncodingLipi:
      plain = r.lipi[0], pulli = r.lipi[1], u = r.lipi[2], uu = r.lipi[3], i = r.lipi[4],
      ii = r.lipi[5];
      break;
    // Covers T_OLD; only the six known ids reach here.
    default:
      plain = r.tOld[0], pulli = r.tOld[1], u = r.tOld[2], uu = r.tOld[3], i = r.tOld[4],
      ii = r.tOld[5];
      break;
    }
    t[176 + c] = plain;
    t[200 + c] = pulli;
    // Only the first 18 consonants (KA to NNNA) have U/UU ligatures, so those runs are 18 cells
    // long; SA onward compose with separate signs.
    if (c < 18) {
      t[156 + c] = u;
      t[136 + c] = uu;
    }
    t[92 + c] = i;
    t[68 + c] = ii;
  }
  return t;
}

// The array order follows the encoding ids, UNICODE first, so it expects an id from
// kEncodingUnicode to kEncodingTOld.
const char *EncodingName(int encoding) {
  static const char *const names[] = {"UNICODE", "TSC", "TAB", "TAM", "LIPI", "T_OLD"};
  return names[encoding];
}

// Kept together because BuildCodeTable writes the state's extended-glyph flag and GlyphRulesOf
// later reads it.
struct Built {
  CodeTable table;
  EngineSharedState shared;
};

// `extendedBefore` presets the shared flag, as if another user of the state had already set it.
Built BuildFor(int encoding, bool extendedGlyphHost = false, std::uint8_t extendedBefore = 0) {
  Built b;
  SelectEncoding(b.shared, encoding);
  b.shared.extendedGlyph = extendedBefore;
  BuildCodeTable(b.table, b.shared, extendedGlyphHost);
  return b;
}

// Compares every cell, so any stray or missing write is reported with its encoding and position.
TEST(CodeTable, EveryCellOfEveryEncoding) {
  for (int encoding = kEncodingUnicode; encoding <= kEncodingTOld; ++encoding) {
    const Table expected = ExpectedTable(encoding);
    const Built b = BuildFor(encoding);
    for (std::size_t p = 0; p < kCodeTableSize; ++p) {
      EXPECT_EQ(b.table.at[p], expected[p]) << EncodingName(encoding) << " position " << p;
    }
  }
}

// T_OLD fills many cells that Unicode leaves 0, so this fails if a rebuild does not clear old
// contents.
TEST(CodeTable, RebuildingForAnotherEncodingLeavesNothingBehind) {
  Built b = BuildFor(kEncodingTOld);
  SelectEncoding(b.shared, kEncodingUnicode);
  BuildCodeTable(b.table, b.shared, false);
  EXPECT_EQ(b.table.at, ExpectedTable(kEncodingUnicode));
}

TEST(CodeTable, NoEncodingFlagBuildsTscAndLeavesTheFlagsAlone) {
  // No flag is set only while SetTamilEncodings is changing them; setting TSC's here would
  // leave two set when the change completes.
  Built b;
  SelectEncoding(b.shared, kEncodingTsc);
  // With TSC's flag cleared no encoding is selected: the build must still produce TSC, report -1
  // and clear the extended-glyph flag.
  b.shared.encodingTsc = 0;
  b.shared.extendedGlyph = 1;
  BuildCodeTable(b.table, b.shared, false);
  EXPECT_EQ(b.table.at, ExpectedTable(kEncodingTsc));
  EXPECT_EQ(SelectedEncoding(b.shared), -1);
  EXPECT_EQ(b.shared.extendedGlyph, 0);
}

TEST(CodeTable, TablesOfEveryEncodingAreConstantAndComplete) {
  for (int encoding = kEncodingUnicode; encoding <= kEncodingTOld; ++encoding) {
    // CodeTableOf returns references to prebuilt tables; the address check shows that an unknown
    // id (9) gets the very same TSC object.
    EXPECT_EQ(CodeTableOf(encoding).at, ExpectedTable(encoding)) << EncodingName(encoding);
  }
  EXPECT_EQ(&CodeTableOf(9), &CodeTableOf(kEncodingTsc));
}

// Starting from TAM, each unknown id must end with TSC selected and exactly one encoding flag set,
// so SelectEncoding clears the previous flag.
TEST(CodeTable, UnknownEncodingIdsSelectTsc) {
  for (int id : {-1, 6, 9, 255}) {
    EngineSharedState shared;
    SelectEncoding(shared, kEncodingTam);
    SelectEncoding(shared, id);
    EXPECT_EQ(SelectedEncoding(shared), kEncodingTsc) << id;
    EXPECT_EQ(shared.encodingTsc + shared.encodingTab + shared.encodingTam + shared.encodingLipi +
                  shared.encodingTOld + shared.encodingUnicode,
              1);
  }
}

TEST(CodeTable, ExtendedGlyphFlag) {
  struct Case {
    int encoding;
    bool host; // the word processor or WordPad
    std::uint8_t before;
    std::uint8_t after;
  };
  // T_OLD always sets the flag; TAM sets it only for a host; a flag already set survives for TAM
  // and LIPI; TSC, TAB and Unicode clear it even for a host.
  const Case cases[] = {
      {kEncodingTOld, false, 0, 1},
      {kEncodingTOld, true, 0, 1},
      {kEncodingTam, true, 0, 1},
      {kEncodingTam, false, 0, 0},
      {kEncodingTam, false, 1, 1}, // shared: set by another process,
                                   // stays
      {kEncodingLipi, false, 0, 0},
      {kEncodingLipi, true, 1, 1},
      {kEncodingTsc, true, 1, 0},
      {kEncodingTab, true, 1, 0},
      {kEncodingUnicode, true, 1, 0},
  };
  for (const Case &c : cases) {
    const Built b = BuildFor(c.encoding, c.host, c.before);
    EXPECT_EQ(b.shared.extendedGlyph, c.after)
        << EncodingName(c.encoding) << " host=" << c.host << " before=" << int{c.before};
  }
}

// Also checks the NUL after the last unit, then returns just the units for comparison.
std::vector<std::uint8_t> Units(const CodeString &s) {
  EXPECT_EQ(s.unit[s.length], 0) << "code string must stay NUL-terminated";
  return {s.unit.begin(), s.unit.begin() + s.length};
}

TEST(CodeTable, ComposedLettersInEightBitEncodings) {
  struct Case {
    int encoding;
    bool host;
    Consonant consonant;
    Sign sign;
    std::vector<std::uint8_t> expected;
  };
  const Case cases[] = {
      {kEncodingTsc, false, kKa, Sign::U, {0xCC}},
      {kEncodingTsc, false, kJa, Sign::U, {0x83, 0xA4}},
      {kEncodingTsc, false, kJa, Sign::UU, {0x83, 0xA5}},
      {kEncodingTsc, false, kKssa, Sign::U, {0x87, 0xA4}},
      {kEncodingTsc, false, kNnna, Sign::UU, {0xEB}}, // index 17: the last with a glyph
      {kEncodingTsc, false, kKa, Sign::E, {0xA6, 0xB8}},
      {kEncodingTsc, false, kKa, Sign::EE, {0xA7, 0xB8}},
      {kEncodingTsc, false, kKa, Sign::AI, {0xA8, 0xB8}},
      {kEncodingTsc, false, kKa, Sign::O, {0xA6, 0xB8, 0xA1}},
      {kEncodingTsc, false, kKa, Sign::OO, {0xA7, 0xB8, 0xA1}},
      {kEncodingTsc, false, kKa, Sign::AU, {0xA6, 0xB8, 0xAA}},
      {kEncodingTsc, false, kKa, Sign::AA, {0xB8, 0xA1}},
      {kEncodingTsc, false, kKa, Sign::I, {0xB8, 0xA2}},
      {kEncodingTsc, false, kKa, Sign::II, {0xB8, 0xA3}},
      {kEncodingTsc, false, kKa, Sign::Pulli, {0xEC}},
      {kEncodingTsc, false, kKa, Sign::None, {0xB8}},
      {kEncodingTsc, false, kKssa, Sign::None, {0x87}},
      {kEncodingTsc, false, kKssa, Sign::Pulli, {0x8C}},
      {kEncodingTab, false, kKa, Sign::Pulli, {0xE8, 0xA2}},
      {kEncodingTab, false, kKssa, Sign::Pulli, {0xFE, 0xA2}},
      {kEncodingTam, false, kKa, Sign::Pulli, {0x82}},
      {kEncodingTam, false, kKa, Sign::I, {0xE8, 0xA4}},
      {kEncodingTam, true, kKa, Sign::I, {0x41}},
      {kEncodingTam, true, kKa, Sign::II, {0x57}},
      {kEncodingTam, true, kHa, Sign::II, {0x71}},
      {kEncodingLipi, false, kKa, Sign::I, {0x51}},
      {kEncodingLipi, false, kKssa, Sign::II, {0xF3}},
      {kEncodingTOld, false, kKa, Sign::I, {0xBB}},
      {kEncodingTOld, false, kMa, Sign::AU, {0x62, 0x6B, 0x73}},
      // TTA with I and II is one glyph everywhere, whatever the extended-glyph flag.
      {kEncodingTsc, false, kTta, Sign::I, {0xCA}},
      {kEncodingTsc, false, kTta, Sign::II, {0xCB}},
      {kEncodingTab, false, kTta, Sign::I, {0xAE}},
      {kEncodingTam, false, kTta, Sign::II, {0xAF}},
      {kEncodingTam, true, kTta, Sign::I, {0xAE}},
      {kEncodingLipi, false, kTta, Sign::I, {0x69}},
      {kEncodingTOld, false, kTta, Sign::II, {0x4F}},
  };
  for (const Case &c : cases) {
    const Built b = BuildFor(c.encoding, c.host);
    EXPECT_EQ(Units(Compose(b.table, false, GlyphRulesOf(b.shared), c.consonant, c.sign)),
              c.expected)
        << EncodingName(c.encoding) << " " << kConsonants[c.consonant].name << " sign "
        << static_cast<int>(c.sign) << " host=" << c.host;
  }
}

// Every consonant and sign in every 8-bit encoding: ligatures where the chart has a glyph,
// the consonant and a separate sign where it has none, the prefix sign first.
TEST(CodeTable, EveryConsonantWithEverySign) {
  for (int encoding = kEncodingTsc; encoding <= kEncodingTOld; ++encoding) {
    const Built b = BuildFor(encoding);
    const Table t = ExpectedTable(encoding);
    const GlyphRules rules = GlyphRulesOf(b.shared);
    // LIPI and T_OLD have single I/II glyphs without a host; TAM needs a host, and BuildFor
    // defaults to none, so TAM uses pairs here.
    const bool singleIGlyphs = encoding == kEncodingLipi || encoding == kEncodingTOld;
    for (std::size_t c = 0; c < 23; ++c) {
      const auto consonant = static_cast<Consonant>(c);
      const std::uint8_t x = t[176 + c];
      auto compose = [&](Sign s) { return Units(Compose(b.table, false, rules, consonant, s)); };
      auto pair = [](std::uint8_t a, std::uint8_t z) { return std::vector<std::uint8_t>{a, z}; };
      const std::string where = std::string(EncodingName(encoding)) + " " + kConsonants[c].name;
      // The plain glyph must map back to its table index.
      EXPECT_EQ(ConsonantIndexOf(b.table, x), static_cast<int>(c)) << where;
      EXPECT_EQ(compose(Sign::None), std::vector<std::uint8_t>{x}) << where;
      // TAB has no pulli ligatures: the consonant is followed by 0xA2.
      EXPECT_EQ(compose(Sign::Pulli),
                encoding == kEncodingTab ? pair(x, 0xA2) : std::vector<std::uint8_t>{t[200 + c]})
          << where;
      EXPECT_EQ(compose(Sign::U), c < 18 ? std::vector<std::uint8_t>{t[156 + c]} : pair(x, t[128]))
          << where;
      EXPECT_EQ(compose(Sign::UU), c < 18 ? std::vector<std::uint8_t>{t[136 + c]} : pair(x, t[129]))
          << where;
      if (c == kTta) {
        EXPECT_EQ(compose(Sign::I), std::vector<std::uint8_t>{t[116]}) << where;
        EXPECT_EQ(compose(Sign::II), std::vector<std::uint8_t>{t[117]}) << where;
      } else {
        EXPECT_EQ(compose(Sign::I),
                  singleIGlyphs ? std::vector<std::uint8_t>{t[92 + c]} : pair(x, t[126]))
            << where;
        EXPECT_EQ(compose(Sign::II),
                  singleIGlyphs ? std::vector<std::uint8_t>{t[68 + c]} : pair(x, t[127]))
            << where;
      }
      // Prefix signs come before the consonant in visual order.
      EXPECT_EQ(compose(Sign::E), pair(t[130], x)) << where;
      EXPECT_EQ(compose(Sign::AI), pair(t[132], x)) << where;
      // OO is the EE prefix, the consonant, then the AA glyph from cell 125.
      EXPECT_EQ(compose(Sign::OO), (std::vector<std::uint8_t>{t[131], x, t[125]})) << where;
    }
  }
}

TEST(CodeTable, IndependentVowelsAndSpecialLetters) {
  for (int encoding = kEncodingTsc; encoding <= kEncodingTOld; ++encoding) {
    const Built b = BuildFor(encoding);
    const auto col = static_cast<std::size_t>(Column(encoding));
    // Vowels 0 to 10 are one glyph each; AU is the O glyph plus the AU length mark, aytham is
    // kVowels[11] and SHRI is cell 118.
    for (std::size_t v = 0; v < 11; ++v) {
      EXPECT_EQ(Units(EightBitVowel(b.table, static_cast<Vowel>(v))),
                std::vector<std::uint8_t>{kVowels[v].code[col]})
          << EncodingName(encoding) << " vowel " << v;
    }
    EXPECT_EQ(Units(EightBitVowel(b.table, Vowel::AU)),
              (std::vector<std::uint8_t>{kVowels[9].code[col], kSpecials[9].code[col]}))
        << EncodingName(encoding);
    EXPECT_EQ(Units(Aytham(b.table, false)), std::vector<std::uint8_t>{kVowels[11].code[col]});
    EXPECT_EQ(Units(Shri(b.table, false)), std::vector<std::uint8_t>{kSpecials[12].code[col]});
  }
}

// In Unicode, signs follow the consonant in logical order, and KSSA expands to KA, pulli, SSA.
TEST(CodeTable, UnicodeLettersInLogicalOrder) {
  const Built b = BuildFor(kEncodingUnicode);
  const GlyphRules rules = GlyphRulesOf(b.shared);
  struct Case {
    Consonant consonant;
    Sign sign;
    std::vector<std::uint8_t> expected; // low bytes of U+0Bxx
  };
  const Case cases[] = {
      {kKa, Sign::O, {0x95, 0xCA}},
      {kKa, Sign::OO, {0x95, 0xCB}},
      {kKa, Sign::AU, {0x95, 0xCC}},
      {kKa, Sign::E, {0x95, 0xC6}},
      {kKa, Sign::AA, {0x95, 0xBE}},
      {kNga, Sign::None, {0x99}},
      {kHa, Sign::Pulli, {0xB9, 0xCD}},
      {kTta, Sign::I, {0x9F, 0xBF}},
      {kJa, Sign::U, {0x9C, 0xC1}},
      {kKssa, Sign::None, {0x95, 0xCD, 0xB7}},
      {kKssa, Sign::AI, {0x95, 0xCD, 0xB7, 0xC8}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Units(Compose(b.table, true, rules, c.consonant, c.sign)), c.expected)
        << kConsonants[c.consonant].name << " sign " << static_cast<int>(c.sign);
  }
  // Every consonant maps to its own code point.
  for (std::size_t c = 0; c < 22; ++c) {
    // ConsonantCode gives the low byte in Unicode, so adding 0x0B00 must give back the code point.
    EXPECT_EQ(0x0B00 + ConsonantCode(b.table, static_cast<Consonant>(c), true),
              kConsonants[c].unicode)
        << kConsonants[c].name;
  }
  EXPECT_EQ(Units(Shri(b.table, true)), (std::vector<std::uint8_t>{0xB8, 0xCD, 0xB0, 0xC0}));
  EXPECT_EQ(Units(Aytham(b.table, true)), std::vector<std::uint8_t>{0x83});
  EXPECT_EQ(Units(UnicodeVowel(b.table, Vowel::AU)), std::vector<std::uint8_t>{0x94});
  EXPECT_EQ(Units(UnicodeVowel(b.table, Vowel::A)), std::vector<std::uint8_t>{0x85});
}

// In every case here the answer is true exactly when the composed units do not begin with the
// plain consonant glyph: ligatures and prefix signs replace it, while appended signs leave it in
// place.
TEST(CodeTable, WhichFormsReplaceTheConsonantOnScreen) {
  const Built tsc = BuildFor(kEncodingTsc);
  const Built tab = BuildFor(kEncodingTab);
  const std::uint8_t ka = 0xB8;
  auto replaces = [](const Built &b, std::uint8_t x, Sign s) {
    return ReplacesConsonant(x, ComposeEightBit(b.table, GlyphRulesOf(b.shared), x, s));
  };
  for (Sign s : {Sign::U, Sign::UU, Sign::Pulli, Sign::E, Sign::EE, Sign::AI, Sign::O})
    EXPECT_TRUE(replaces(tsc, ka, s)) << static_cast<int>(s);
  for (Sign s : {Sign::AA, Sign::I, Sign::II})
    EXPECT_FALSE(replaces(tsc, ka, s));
  EXPECT_TRUE(replaces(tsc, 0xBC, Sign::I)) << "TTA with I is a ligature";
  EXPECT_FALSE(replaces(tsc, 0x83, Sign::U)) << "JA takes the separate U sign";
  EXPECT_FALSE(replaces(tab, 0xE8, Sign::Pulli)) << "TAB appends the separate pulli";
}

TEST(CodeTable, CodesThatAreNotConsonants) {
  const Built b = BuildFor(kEncodingTsc);
  // 0, the vowel A's glyph and ASCII 'k' are none of them consonant glyphs, so each gives -1.
  EXPECT_EQ(ConsonantIndexOf(b.table, 0), -1);
  EXPECT_EQ(ConsonantIndexOf(b.table, 0xAB), -1); // the vowel A
  EXPECT_EQ(ConsonantIndexOf(b.table, 'k'), -1);
}

} // namespace
} // namespace nalvi::engine
