/*
 * Checks EncodeTamilText, which turns UTF-16 text into the bytes of a chosen Tamil byte encoding.
 * It checks expected bytes for words and vowel-sign spellings, and a '?' for each character that
 * has no glyph. It also checks that a short output is written only up to its size while `needed`
 * still reports the full length.
 */
#include "engine/tamil_text.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace nalvi::engine {
namespace {

// Encodes into a 64-byte buffer and requires written == needed, so every case must fit whole; only
// the written bytes are returned for comparison.
std::vector<std::uint8_t> Encode(std::u16string_view text, int encoding = kEncodingTsc) {
  std::array<std::uint8_t, 64> out{};
  const EncodeResult r = EncodeTamilText(text, encoding, out);
  EXPECT_EQ(r.written, r.needed);
  return {out.begin(), out.begin() + static_cast<std::ptrdiff_t>(r.written)};
}

TEST(TamilText, WordsAndLetters) {
  struct Case {
    const char *what;
    std::u16string text;
    int encoding;
    std::vector<std::uint8_t> expected;
  };
  // Pairs of cases spell one vowel sign as a single code point and as two, and each pair must give
  // the same bytes; the last case shows kEncodingUnicode producing the TSC bytes.
  const Case cases[] = {
      {"word", u"\u0BA4\u0BAE\u0BBF\u0BB4\u0BCD", kEncodingTsc, {0xBE, 0xC1, 0xA2, 0xFA}},
      {"O sign", u"\u0B95\u0BCA", kEncodingTsc, {0xA6, 0xB8, 0xA1}},
      {"O as two signs", u"\u0B95\u0BC6\u0BBE", kEncodingTsc, {0xA6, 0xB8, 0xA1}},
      {"OO as two signs", u"\u0B95\u0BC7\u0BBE", kEncodingTsc, {0xA7, 0xB8, 0xA1}},
      {"AU sign", u"\u0B95\u0BCC", kEncodingTsc, {0xA6, 0xB8, 0xAA}},
      {"AU with length mark", u"\u0B95\u0BC6\u0BD7", kEncodingTsc, {0xA6, 0xB8, 0xAA}},
      {"U ligature", u"\u0B95\u0BC1", kEncodingTsc, {0xCC}},
      {"grantha U", u"\u0B9C\u0BC1", kEncodingTsc, {0x83, 0xA4}},
      {"KSSA", u"\u0B95\u0BCD\u0BB7", kEncodingTsc, {0x87}},
      {"KSSA with I", u"\u0B95\u0BCD\u0BB7\u0BBF", kEncodingTsc, {0x87, 0xA2}},
      {"KA pulli then SA", u"\u0B95\u0BCD\u0BB8", kEncodingTsc, {0xEC, 0x85}},
      {"SHRI", u"\u0BB8\u0BCD\u0BB0\u0BC0", kEncodingTsc, {0x82}},
      {"independent AU", u"\u0B94", kEncodingTsc, {0xB4, 0xAA}},
      {"aytham", u"\u0B83", kEncodingTsc, {0xB7}},
      {"Latin passes", u"Tamil 4.0", kEncodingTsc, {'T', 'a', 'm', 'i', 'l', ' ', '4', '.', '0'}},
      {"joiner dropped", u"\u200D\u0BC6", kEncodingTsc, {0xA6}},
      {"TAB pulli", u"\u0B95\u0BCD", kEncodingTab, {0xE8, 0xA2}},
      {"TAM pulli", u"\u0B95\u0BCD", kEncodingTam, {0x82}},
      {"UNICODE means TSC", u"\u0B95", kEncodingUnicode, {0xB8}},
  };
  // `what` names the failing case in the message, since the loop reports every case from one line.
  for (const Case &c : cases)
    EXPECT_EQ(Encode(c.text, c.encoding), c.expected) << c.what;
}

TEST(TamilText, CharactersWithoutGlyphsAreMarked) {
  std::array<std::uint8_t, 8> out{};
  // 'a' passes as itself, while the euro sign and the Tamil digit have no glyph: unknown counts 2,
  // yet each still takes one byte.
  const EncodeResult r = EncodeTamilText(u"a\u20AC\u0BE7", kEncodingTsc, out);
  EXPECT_EQ(r.unknown, 2u);
  EXPECT_EQ(r.written, 3u);
  EXPECT_EQ(out[1], '?');
  EXPECT_EQ(out[2], '?');
}

TEST(TamilText, ShortOutputIsNeverOverrun) {
  // The 0x55 bytes lie past the 2-byte span handed to the encoder and must stay untouched.
  std::array<std::uint8_t, 4> out{0, 0, 0x55, 0x55};
  const EncodeResult r =
      EncodeTamilText(u"\u0BA4\u0BAE\u0BBF\u0BB4\u0BCD", kEncodingTsc, std::span(out).first(2));
  EXPECT_EQ(r.written, 2u);
  // needed is 4, the full length of the same word in the first case, though only 2 bytes fit.
  EXPECT_EQ(r.needed, 4u);
  EXPECT_EQ(out[2], 0x55);
  EXPECT_EQ(out[3], 0x55);
}

} // namespace
} // namespace nalvi::engine
