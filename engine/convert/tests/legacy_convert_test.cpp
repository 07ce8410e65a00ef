/*
 * Tests the 8-bit conversions against fixed expectations. They cover letters with known codes in
 * both directions, a round trip of every letter from AllLetters through every encoding, spellings
 * that fold to one Unicode form, ASCII and line ends passing through, and the issues reported for
 * bad input. Each test converts through the helpers of convert_test_support.h, which size the
 * output for the worst case and collect the issues, and compares text through Hex or Points so
 * that a failure shows each unit. The round-trip test also builds the engine's own code table for
 * each encoding and checks that the letters and a few extra inputs produce every code that table
 * holds.
 */
#include "engine/convert/legacy_convert.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/code_table.h"
#include "engine/convert/tests/convert_test_support.h"

namespace nalvi::engine::convert {
namespace {

using namespace testing;

constexpr int kLegacy[] = {kEncodingTsc, kEncodingTab, kEncodingTam, kEncodingLipi, kEncodingTOld};
// Indexed by encoding id, with UNICODE at 0, so kName[c.encoding] names each case in the traces.
constexpr const char *kName[] = {"UNICODE", "TSC", "TAB", "TAM", "LIPI", "T_OLD"};

// 22 consonants; AllLetters adds KSSA to make the 23 it writes.
constexpr char16_t kConsonants[] = {0x0B95, 0x0B99, 0x0B9A, 0x0B9E, 0x0B9F, 0x0BA3, 0x0BA4, 0x0BA8,
                                    0x0BAA, 0x0BAE, 0x0BAF, 0x0BB0, 0x0BB2, 0x0BB5, 0x0BB4, 0x0BB3,
                                    0x0BB1, 0x0BA9, 0x0BB8, 0x0BB7, 0x0B9C, 0x0BB9};
// The pulli first, then the eleven vowel signs in NFC, the two-part signs included as single
// units.
constexpr char16_t kSigns[] = {0x0BCD, 0x0BBE, 0x0BBF, 0x0BC0, 0x0BC1, 0x0BC2,
                               0x0BC6, 0x0BC7, 0x0BC8, 0x0BCA, 0x0BCB, 0x0BCC};
constexpr char16_t kVowels[] = {0x0B85, 0x0B86, 0x0B87, 0x0B88, 0x0B89, 0x0B8A,
                                0x0B8E, 0x0B8F, 0x0B90, 0x0B92, 0x0B93, 0x0B94};
// KSSA and SHRI are spelled in Unicode as several code points but have their own ligature glyphs,
// for example 0x87 and 0x82 in TSC.
const std::u16string kKssa = u"\u0B95\u0BCD\u0BB7";
const std::u16string kShri = u"\u0BB8\u0BCD\u0BB0\u0BC0";

// Every letter the encodings write: the 23 consonants alone and with each sign, the vowels,
// aytham and SHRI, in NFC.
std::vector<std::u16string> AllLetters() {
  // 23 consonants, each alone and with each of 12 signs, give 299 letters; with 12 vowels, aytham
  // and SHRI the list holds 313.
  std::vector<std::u16string> letters;
  std::vector<std::u16string> consonants;
  for (const char16_t c : kConsonants)
    consonants.emplace_back(1, c);
  consonants.push_back(kKssa);
  for (const auto &c : consonants) {
    letters.push_back(c);
    for (const char16_t s : kSigns)
      letters.push_back(c + s);
  }
  for (const char16_t v : kVowels)
    letters.emplace_back(1, v);
  letters.emplace_back(u"\u0B83");
  letters.push_back(kShri);
  return letters;
}

TEST(LegacyConvert, KnownLettersInBothDirections) {
  struct Case {
    int encoding;
    std::u16string unicode;
    Bytes legacy;
  };
  const Case cases[] = {
      {kEncodingTsc, u"\u0BA4\u0BAE\u0BBF\u0BB4\u0BCD", {0xBE, 0xC1, 0xA2, 0xFA}},
      {kEncodingTsc, u"\u0B95\u0BC1", {0xCC}},
      {kEncodingTsc, u"\u0B9C\u0BC1", {0x83, 0xA4}},
      {kEncodingTsc, u"\u0B95\u0BC6", {0xA6, 0xB8}},
      {kEncodingTsc, u"\u0B95\u0BCA", {0xA6, 0xB8, 0xA1}},
      {kEncodingTsc, u"\u0B95\u0BCB", {0xA7, 0xB8, 0xA1}},
      {kEncodingTsc, u"\u0B95\u0BCC", {0xA6, 0xB8, 0xAA}},
      {kEncodingTsc, u"\u0B9F\u0BBF", {0xCA}},
      {kEncodingTsc, kKssa, {0x87}},
      {kEncodingTsc, kKssa + u"\u0BC8", {0xA8, 0x87}},
      {kEncodingTsc, kShri, {0x82}},
      {kEncodingTsc, u"\u0B94", {0xB4, 0xAA}},
      {kEncodingTsc, u"\u0B87", {0xFE}},
      {kEncodingTab, u"\u0B95\u0BCD", {0xE8, 0xA2}},
      {kEncodingTab, u"\u0B95\u0BBF", {0xE8, 0xA4}},
      {kEncodingTam, u"\u0B95\u0BCD", {0x82}},
      {kEncodingTam, u"\u0B95\u0BBF", {0x41}},
      {kEncodingTam, u"\u0B9F\u0BC0", {0xAF}},
      {kEncodingLipi, u"\u0B95\u0BBF", {0x51}},
      {kEncodingLipi, u"\u2013", {0x96}},
      {kEncodingLipi, u"\u2014", {0x97}},
      {kEncodingTOld, u"\u0B95\u0BBE", {0x66, 0x68}},
      {kEncodingTOld, u"\u0B95\u0BBF", {0xBB}},
      // Where the AU length mark shares the LLA glyph: a letter with the E sign followed by
      // that glyph is AU, unless a sign of LLA's own follows (vellai, veli, oli).
      {kEncodingTab, u"\u0B95\u0BCC", {0xAA, 0xE8, 0xF7}},
      {kEncodingTab, u"\u0B94", {0xE5, 0xF7}},
      {kEncodingTab, u"\u0BB5\u0BC6\u0BB3\u0BBF", {0xAA, 0xF5, 0xF7, 0xA4}},
      {kEncodingTab, u"\u0B92\u0BB3\u0BBF", {0xE5, 0xF7, 0xA4}},
      {kEncodingTab, u"\u0BB5\u0BC6\u0BB3\u0BCD\u0BB3\u0BC8", {0xAA, 0xF5, 0xF7, 0xA2, 0xAC, 0xF7}},
      {kEncodingLipi, u"\u0B95\u0BCC", {0xF6, 0x50, 0xCD}},
      {kEncodingTOld, u"\u0B95\u0BCC", {0x62, 0x66, 0x73}},
  };
  // Each case is checked in both directions, and neither direction may report an issue.
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(kName[c.encoding]) + " " + Points(c.unicode));
    const auto legacy = ToLegacy(c.encoding, c.unicode);
    EXPECT_EQ(Hex(legacy.text), Hex(c.legacy));
    EXPECT_TRUE(legacy.issues.empty());
    const auto unicode = ToUnicode(c.encoding, c.legacy);
    EXPECT_EQ(Points(unicode.text), Points(c.unicode));
    EXPECT_TRUE(unicode.issues.empty());
  }
}

// Every letter goes to 8-bit and back unchanged in every encoding, and together the letters
// (and the separate signs after a consonant) use every code of every table.
TEST(LegacyConvert, EveryLetterAndEveryCodeRoundTrips) {
  const auto letters = AllLetters();
  for (const int encoding : kLegacy) {
    SCOPED_TRACE(kName[encoding]);
    // Collects every code that some conversion produced, for the coverage check at the end.
    std::set<std::uint8_t> used;
    for (const auto &letter : letters) {
      const auto legacy = ToLegacy(encoding, letter);
      ASSERT_TRUE(legacy.issues.empty()) << Points(letter);
      const auto back = ToUnicode(encoding, legacy.text);
      EXPECT_EQ(Points(back.text), Points(letter)) << Hex(legacy.text);
      EXPECT_TRUE(back.issues.empty()) << Hex(legacy.text);
      used.insert(legacy.text.begin(), legacy.text.end());
    }
    // Separate signs after a consonant that has a ligature for them still read as the sign.
    EngineSharedState shared;
    // The encoding must be selected in the shared state before the code table is built from it.
    SelectEncoding(shared, encoding);
    CodeTable table;
    BuildCodeTable(table, shared, false);
    const std::pair<std::size_t, char16_t> separate[] = {{pos::kSignI, 0x0BBF},
                                                         {pos::kSignII, 0x0BC0},
                                                         {pos::kSignU, 0x0BC1},
                                                         {pos::kSignUU, 0x0BC2},
                                                         {pos::kSeparatePulli, 0x0BCD}};
    for (const auto &[at, sign] : separate) {
      const std::uint8_t code = table.at[at];
      // A zero code is skipped as a position the encoding leaves empty; LIPI's separate pulli is
      // skipped as well.
      if (code == 0 || (encoding == kEncodingLipi && at == pos::kSeparatePulli)) continue;
      // T_OLD gives the I sign the AA sign's code: it reads as AA.
      const char16_t expected = encoding == kEncodingTOld && at == pos::kSignI ? 0x0BBE : sign;
      // The first code of the consonant area reads as U+0B95 and is followed by the separate
      // sign's code.
      const auto back = ToUnicode(encoding, {table.at[pos::kConsonants], code});
      EXPECT_EQ(Points(back.text), Points(std::u16string{0x0B95, expected}));
      used.insert(code);
    }
    if (encoding == kEncodingLipi) {
      for (const char16_t dash : {u'\u2013', u'\u2014'}) {
        const auto legacy = ToLegacy(encoding, std::u16string(1, dash));
        EXPECT_EQ(Points(ToUnicode(encoding, legacy.text).text), Points(std::u16string(1, dash)));
        used.insert(legacy.text.begin(), legacy.text.end());
      }
    }
    // TAM also has a TTA-with-II glyph in its consonant+II area; letters use the special one.
    if (encoding == kEncodingTam) {
      EXPECT_EQ(Points(ToUnicode(encoding, {0x3F}).text), Points(u"\u0B9F\u0BC0"));
      used.insert(0x3F);
    }
    // Every nonzero code from the consonant-with-II area to the end of the table must have turned
    // up in some output above.
    for (std::size_t at = pos::kWithII; at < kCodeTableSize; ++at) {
      const std::uint8_t code = table.at[at];
      // TAB's pulli area holds filler dots that no letter uses.
      if (code == 0 || (encoding == kEncodingTab && at >= pos::kWithPulli && at < pos::kVowels))
        continue;
      EXPECT_TRUE(used.count(code)) << "position " << at << " code " << int{code};
    }
  }
}

// 8-bit spellings that Unicode does not tell apart read as the same letters and come back in
// the encoding's own spelling of them.
TEST(LegacyConvert, SpellingsUnicodeCannotTellApartComeBackInOneForm) {
  struct Case {
    const char *what;
    int encoding;
    Bytes in;
    std::u16string unicode;
    Bytes back;
  };
  const Case cases[] = {
      {"KA with pulli, then SSA", kEncodingTsc, {0xEC, 0x84}, kKssa, {0x87}},
      {"KA with pulli, then SSA with EE",
       kEncodingTab,
       {0xE8, 0xA2, 0xAB, 0xFB},
       kKssa + u"\u0BC7",
       {0xAB, 0xFE}},
      {"separate U sign after KA", kEncodingTsc, {0xB8, 0xA4}, u"\u0B95\u0BC1", {0xCC}},
      {"separate I sign in TAM", kEncodingTam, {0xE8, 0xA4}, u"\u0B95\u0BBF", {0x41}},
      {"TAM's other TTA with II", kEncodingTam, {0x3F}, u"\u0B9F\u0BC0", {0xAF}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const auto unicode = ToUnicode(c.encoding, c.in);
    EXPECT_EQ(Points(unicode.text), Points(c.unicode));
    EXPECT_TRUE(unicode.issues.empty());
    EXPECT_EQ(Hex(ToLegacy(c.encoding, unicode.text).text), Hex(c.back));
  }
}

TEST(LegacyConvert, LatinAndLineEndsPassWhereTheEncodingLeavesThemFree) {
  const std::u16string latin = u"Hello, world 1984!\r\n\ttab; end.\n";
  for (const int encoding : {kEncodingTsc, kEncodingTab}) {
    SCOPED_TRACE(kName[encoding]);
    // Each unit of the ASCII string is narrowed to one byte, which gives the exact bytes TSC and
    // TAB must keep unchanged.
    const Bytes bytes(latin.begin(), latin.end());
    const auto legacy = ToLegacy(encoding, latin);
    EXPECT_EQ(legacy.text, bytes);
    EXPECT_TRUE(legacy.issues.empty());
    const auto back = ToUnicode(encoding, bytes);
    EXPECT_EQ(back.text, latin);
    EXPECT_TRUE(back.issues.empty());
  }
  // Digits, punctuation and line ends pass in every encoding.
  const std::u16string mixed = u"\u0B95 12,\r\n(3.)\n\u0B95\u0BC1";
  for (const int encoding : kLegacy) {
    SCOPED_TRACE(kName[encoding]);
    const auto legacy = ToLegacy(encoding, mixed);
    EXPECT_TRUE(legacy.issues.empty());
    EXPECT_EQ(ToUnicode(encoding, legacy.text).text, mixed);
  }
}

TEST(LegacyConvert, BadInputIsReportedWithItsPositionAndReplaced) {
  struct Case {
    const char *what;
    int encoding;
    Bytes in;
    std::u16string out;
    std::vector<Issue> issues;
  };
  // Offsets and lengths count input bytes. The substitute goes only where a byte has no meaning; a
  // lone sign or prefix is still written as its code point, with an issue beside it.
  const Case decoding[] = {
      {"undefined byte",
       kEncodingTsc,
       {'a', 0x80, 'b'},
       u"a\uFFFDb",
       {{1, 1, Problem::UndefinedByte, 0x80}}},
      {"lone AA sign", kEncodingTsc, {' ', 0xA1}, u" \u0BBE", {{1, 1, Problem::LoneSign, 0x0BBE}}},
      {"sign after a vowel",
       kEncodingTsc,
       {0xAB, 0xA4},
       u"\u0B85\u0BC1",
       {{1, 1, Problem::LoneSign, 0x0BC1}}},
      {"second sign",
       kEncodingTsc,
       {0xB8, 0xA1, 0xA1},
       u"\u0B95\u0BBE\u0BBE",
       {{2, 1, Problem::LoneSign, 0x0BBE}}},
      {"AU mark without E",
       kEncodingTsc,
       {0xB8, 0xAA},
       u"\u0B95\u0BD7",
       {{1, 1, Problem::LoneSign, 0x0BD7}}},
      {"prefix at the end",
       kEncodingTsc,
       {0xB8, 0xA6},
       u"\u0B95\u0BC6",
       {{1, 1, Problem::PrefixWithoutConsonant, 0x0BC6}}},
      {"prefix before a space",
       kEncodingTab,
       {0xAC, ' ', 0xE8},
       u"\u0BC8 \u0B95",
       {{0, 1, Problem::PrefixWithoutConsonant, 0x0BC8}}},
      {"prefix before a ligature",
       kEncodingTsc,
       {0xA6, 0xCC},
       u"\u0BC6\u0B95\u0BC1",
       {{0, 1, Problem::PrefixWithoutConsonant, 0x0BC6}}},
      {"separate pulli alone",
       kEncodingTam,
       {0xA2},
       u"\u0BCD",
       {{0, 1, Problem::LoneSign, 0x0BCD}}},
  };
  for (const Case &c : decoding) {
    SCOPED_TRACE(c.what);
    const auto r = ToUnicode(c.encoding, c.in);
    EXPECT_EQ(Points(r.text), Points(c.out));
    EXPECT_EQ(r.issues, c.issues);
  }

  struct Utf8Case {
    const char *what;
    int encoding;
    std::string in;
    Bytes out;
    std::vector<Issue> issues;
  };
  // Each byte of invalid UTF-8 is a separate one-byte issue with its own '?'; for example
  // "a\xE0\xAE" gives issues at 1 and 2. A character the encoding lacks is one issue spanning its
  // whole sequence, as é at offset 3 with length 2.
  const Utf8Case encoding[] = {
      {"truncated sequence",
       kEncodingTsc,
       "a\xE0\xAE",
       {'a', '?', '?'},
       {{1, 1, Problem::InvalidUnicode, 0xE0}, {2, 1, Problem::InvalidUnicode, 0xAE}}},
      {"overlong",
       kEncodingTsc,
       "\xC0\x80",
       {'?', '?'},
       {{0, 1, Problem::InvalidUnicode, 0xC0}, {1, 1, Problem::InvalidUnicode, 0x80}}},
      {"surrogate",
       kEncodingTsc,
       "\xED\xA0\x80.",
       {'?', '?', '?', '.'},
       {{0, 1, Problem::InvalidUnicode, 0xED},
        {1, 1, Problem::InvalidUnicode, 0xA0},
        {2, 1, Problem::InvalidUnicode, 0x80}}},
      {"Latin letter beyond ASCII",
       kEncodingTsc,
       "caf\xC3\xA9",
       {'c', 'a', 'f', '?'},
       {{3, 2, Problem::NotInEncoding, 0xE9}}},
      {"Tamil digit",
       kEncodingTab,
       "\xE0\xAF\xA7",
       {'?'},
       {{0, 3, Problem::NotInEncoding, 0x0BE7}}},
      {"lone vowel sign",
       kEncodingTsc,
       "\xE0\xAF\x81",
       {0xA4},
       {{0, 3, Problem::LoneSign, 0x0BC1}}},
      {"ASCII letter that is a LIPI glyph",
       kEncodingLipi,
       "A1",
       {'?', '1'},
       {{0, 1, Problem::NotInEncoding, 'A'}}},
      {"question mark that is a TAM glyph",
       kEncodingTam,
       "?",
       {0x1A},
       {{0, 1, Problem::NotInEncoding, '?'}}},
      {"emoji", kEncodingTsc, "\xF0\x9F\x98\x80", {'?'}, {{0, 4, Problem::NotInEncoding, 0x1F600}}},
  };
  for (const Utf8Case &c : encoding) {
    SCOPED_TRACE(c.what);
    const auto r = testing::Utf8ToLegacy(c.encoding, c.in);
    EXPECT_EQ(Hex(r.text), Hex(c.out));
    EXPECT_EQ(r.issues, c.issues);
  }
}

TEST(LegacyConvert, Utf16InputCountsCodeUnits) {
  // Offsets count UTF-16 units: the emoji spans units 1 and 2 and gives one issue of length 2, so
  // the lone surrogate is at 3 and x at 4.
  const auto r = ToLegacy(kEncodingTsc, u"\u0B95\U0001F600\xD800x\u0B95\u0BC1");
  EXPECT_EQ(Hex(r.text), Hex({0xB8, '?', '?', 'x', 0xCC}));
  const std::vector<Issue> expected = {{1, 2, Problem::NotInEncoding, 0x1F600},
                                       {3, 1, Problem::InvalidUnicode, 0xD800}};
  EXPECT_EQ(r.issues, expected);
  // Joiners have no glyph of their own.
  EXPECT_EQ(Hex(ToLegacy(kEncodingTsc, u"\u200D\u0B95\u200C").text), Hex({0xB8}));
}

TEST(LegacyConvert, Utf8AndUtf16AgreeAndShortBuffersAreNeverOverrun) {
  // Twelve TSC bytes; the last, 0x80, is undefined and reads as U+FFFD.
  const Bytes text = {0xBE, 0xC1, 0xA2, 0xFA, ' ', 0x82, ' ', 0xA6, 0xB8, 0xA1, '\n', 0x80};
  const auto utf8 = ToUtf8(kEncodingTsc, text);
  EXPECT_EQ(utf8.text, "\u0BA4\u0BAE\u0BBF\u0BB4\u0BCD \u0BB8\u0BCD\u0BB0\u0BC0 "
                       "\u0B95\u0BCA\n\uFFFD");
  EXPECT_EQ(utf8.issues.size(), 1u);

  std::array<std::uint8_t, 8> small{};
  small.fill(0xEE);
  // No sink is passed, yet Result still counts the issue. The output is cut at 5 bytes while
  // needed gives the full length, and the sentinel at index 5 shows that nothing was written
  // beyond the span.
  const Result r = LegacyToUtf8(kEncodingTsc, text, std::span(small.data(), 5));
  EXPECT_EQ(r.written, 5u);
  EXPECT_EQ(r.needed, utf8.text.size());
  EXPECT_EQ(r.issues, 1u);
  EXPECT_EQ(small[5], 0xEE);

  std::array<std::uint8_t, 4> bytes{};
  bytes.fill(0xEE);
  const Result e = convert::Utf8ToLegacy(
      kEncodingTsc,
      std::span(reinterpret_cast<const std::uint8_t *>(utf8.text.data()), utf8.text.size()),
      std::span(bytes.data(), 2));
  EXPECT_EQ(e.written, 2u);
  // Every unit of the UTF-8 text comes back as one byte, U+FFFD becoming '?', so the full need
  // equals the original 12 bytes.
  EXPECT_EQ(e.needed, text.size());
  EXPECT_EQ(bytes[2], 0xEE);
}

TEST(LegacyConvert, WhatTheClipboardShows) {
  EXPECT_TRUE(HoldsUnicodeTamil(u"abc \u0B95"));
  // U+00B8 and U+00C1 are the TSC bytes of a Tamil word seen through a Latin code page; they lie
  // outside the Tamil block, so they do not count.
  EXPECT_FALSE(HoldsUnicodeTamil(u"abc \u00B8\u00C1"));
  EXPECT_TRUE(IsTamilGlyph(kEncodingTsc, 0xB8));
  EXPECT_FALSE(IsTamilGlyph(kEncodingTsc, 'A'));
  // 0x80 has no meaning in TSC, so it is no glyph, while in LIPI even the ASCII letter 'A' is a
  // glyph.
  EXPECT_FALSE(IsTamilGlyph(kEncodingTsc, 0x80));
  EXPECT_TRUE(IsTamilGlyph(kEncodingLipi, 'A'));
}

} // namespace
} // namespace nalvi::engine::convert
