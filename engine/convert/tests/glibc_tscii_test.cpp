// An independent check of the TSC conversion: glibc's TSCII converter (the one behind
// `iconv -f TSCII` and `iconv -t TSCII`) against ours, word by word, in both directions. Every
// word where the two differ is listed with the reason.
#include <gtest/gtest.h>
#include <iconv.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/convert/legacy_convert.h"
#include "engine/convert/tests/convert_test_support.h"

namespace nalvi::engine::convert {
namespace {

using namespace testing;

// glibc's conversion of `in`; false when glibc refuses it.
bool Glibc(const char *to, const char *from, const std::string &in, std::string &out) {
  // iconv_open signals failure by returning the all-ones handle, which is turned into false here.
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // Eight output bytes per input byte plus 16 is the room given; if glibc runs out of it, iconv
  // fails and the function returns false.
  std::string buffer(in.size() * 8 + 16, '\0');
  // iconv takes a non-const input pointer but only reads through it, so the cast does not let the
  // string be changed.
  char *src = const_cast<char *>(in.data());
  std::size_t srcLeft = in.size();
  char *dst = buffer.data();
  std::size_t dstLeft = buffer.size();
  const std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  // A second call with null input flushes whatever a stateful converter still holds and writes it
  // after the main output; either call failing counts as a refusal.
  const std::size_t flushed = iconv(cd, nullptr, nullptr, &dst, &dstLeft);
  iconv_close(cd);
  if (r == static_cast<std::size_t>(-1) || flushed == static_cast<std::size_t>(-1)) return false;
  // The output length is how far iconv advanced dst from the buffer start.
  out.assign(buffer.data(), static_cast<std::size_t>(dst - buffer.data()));
  return true;
}

std::u16string FromUtf8(const std::string &utf8) {
  std::string le;
  // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
  // returning void.
  EXPECT_TRUE(Glibc("UTF-16LE", "UTF-8", utf8, le));
  // glibc's UTF-16LE puts the low byte first, so the bytes 95 0B become the unit 0x0B95.
  std::u16string out(le.size() / 2, u'\0');
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(le[2 * i]) |
                                   static_cast<unsigned char>(le[2 * i + 1]) << 8);
  return out;
}

std::string Str(const Bytes &b) {
  return std::string(b.begin(), b.end());
}

// Every consonant with every sign, the vowels, the grantha letters with their prefix signs,
// KSSA, SHRI and some prose.
const char *const kText =
    "வணக்கம் தமிழ் நன்றி கோவில் கடல் செய்தி பள்ளி கொண்டு பூக்கள் ஐவர் வெளி ஒளி வெள்ளை "
    "கா கி கீ கு கூ கெ கே கை கொ கோ கௌ க் "
    "ஙா ஙி ஙு ஙூ ஞு ஞூ சு சூ டி டீ டு டூ ணு ணூ து தூ நு நூ பு பூ மு மூ யு யூ ரு ரூ லு லூ வு "
    "வூ ழு ழூ ளு ளூ று றூ னு னூ ங் ஞ் ச் ட் ண் த் ந் ப் ம் ய் ர் ல் வ் ழ் ள் ற் ன் "
    "அ ஆ இ ஈ உ ஊ எ ஏ ஐ ஒ ஓ ஔ ஃ "
    "ஜ ஷ ஸ ஹ க்ஷ ஸ்ரீ ஜா ஜி ஜீ ஜு ஜூ ஜ் ஷ் ஸ் ஹ் க்ஷ் க்ஷா ஸி ஹீ "
    "ஜெ ஜே ஜை ஜொ ஜோ ஜௌ க்ஷெ க்ஷை ஹொ ஸோ ஷெ\n";

// One word where the two converters are expected to differ. The reason field doubles as the kind
// of difference: the test compares it by pointer with the three constants below.
struct Difference {
  const char *word;
  Bytes ours;
  Bytes glibc;
  const char *reason;
};

const char *const kGrantha = "glibc writes a prefix sign after a grantha consonant (logical "
                             "order) and reads ours, written before it, as a sign with no "
                             "consonant; the engine writes the prefix before every consonant";
const char *const kAuSign = "glibc writes the AU sign's prefix with the EE glyph 0xA7; the AU "
                            "sign is the E sign (0xA6) and the length mark (U+0BCC is U+0BC6 "
                            "U+0BD7). Both read either spelling as AU";
const char *const kAuVowel = "glibc writes the vowel AU as the single code 0xB6, which the "
                             "engine's table does not hold: it writes O (0xB4) and the length "
                             "mark, which glibc reads as AU too";

// Each entry gives the exact bytes expected from each side; any word not listed here must produce
// identical bytes on both sides.
const Difference kDifferences[] = {
    {"கௌ", {0xA6, 0xB8, 0xAA}, {0xA7, 0xB8, 0xAA}, kAuSign},
    {"ஔ", {0xB4, 0xAA}, {0xB6}, kAuVowel},
    {"ஜெ", {0xA6, 0x83}, {0x83, 0xA6}, kGrantha},
    {"ஜே", {0xA7, 0x83}, {0x83, 0xA7}, kGrantha},
    {"ஜை", {0xA8, 0x83}, {0x83, 0xA8}, kGrantha},
    {"ஜொ", {0xA6, 0x83, 0xA1}, {0x83, 0xA6, 0xA1}, kGrantha},
    {"ஜோ", {0xA7, 0x83, 0xA1}, {0x83, 0xA7, 0xA1}, kGrantha},
    {"ஜௌ", {0xA6, 0x83, 0xAA}, {0x83, 0xA7, 0xAA}, kGrantha},
    {"க்ஷெ", {0xA6, 0x87}, {0x87, 0xA6}, kGrantha},
    {"க்ஷை", {0xA8, 0x87}, {0x87, 0xA8}, kGrantha},
    {"ஹொ", {0xA6, 0x86, 0xA1}, {0x86, 0xA6, 0xA1}, kGrantha},
    {"ஸோ", {0xA7, 0x85, 0xA1}, {0x85, 0xA7, 0xA1}, kGrantha},
    {"ஷெ", {0xA6, 0x84}, {0x84, 0xA6}, kGrantha},
};

// Words are taken from kText split on whitespace; the map lets each word find its listed
// difference, if it has one.
TEST(GlibcTscii, AgreesWordByWordExceptWhereListed) {
  std::map<std::string, const Difference *> listed;
  for (const Difference &d : kDifferences)
    listed[d.word] = &d;
  std::istringstream words(kText);
  std::string word;
  std::size_t compared = 0;
  while (words >> word) {
    SCOPED_TRACE(word);
    ++compared;
    const auto ours = Utf8ToLegacy(kEncodingTsc, word);
    // Every word of kText, listed or not, must convert on our side with no issue.
    ASSERT_TRUE(ours.issues.empty());
    std::string glibc;
    ASSERT_TRUE(Glibc("TSCII", "UTF-8", word, glibc));
    // What each side reads from the other's bytes, in NFC.
    std::string glibcReadsOurs;
    ASSERT_TRUE(Glibc("UTF-8", "TSCII", Str(ours.text), glibcReadsOurs));
    const auto weReadGlibc = ToUnicode(kEncodingTsc, Bytes(glibc.begin(), glibc.end()));
    const std::u16string expected = FromUtf8(word);
    const auto it = listed.find(word);
    if (it == listed.end()) {
      EXPECT_EQ(Hex(ours.text), Hex(Bytes(glibc.begin(), glibc.end())));
      // glibc's reading is composed before the comparison, so a two-part sign it returns as two
      // code points still matches the NFC word.
      EXPECT_EQ(Points(ComposeTamil(FromUtf8(glibcReadsOurs))), Points(expected));
      EXPECT_EQ(Points(weReadGlibc.text), Points(expected));
      continue;
    }
    const Difference &d = *it->second;
    SCOPED_TRACE(d.reason);
    EXPECT_EQ(Hex(ours.text), Hex(d.ours));
    EXPECT_EQ(Hex(Bytes(glibc.begin(), glibc.end())), Hex(d.glibc));
    // Comparing the pointer is enough, since every reason in kDifferences is one of the three
    // named constants.
    if (d.reason == kGrantha) {
      // Each side reads the other's order as a lone prefix sign (we report it).
      EXPECT_NE(Points(ComposeTamil(FromUtf8(glibcReadsOurs))), Points(expected));
      EXPECT_FALSE(weReadGlibc.issues.empty());
    } else if (d.reason == kAuSign) {
      EXPECT_EQ(Points(ComposeTamil(FromUtf8(glibcReadsOurs))), Points(expected));
      EXPECT_EQ(Points(weReadGlibc.text), Points(expected));
    } else {
      EXPECT_EQ(Points(ComposeTamil(FromUtf8(glibcReadsOurs))), Points(expected));
      // The single AU code is absent from our table, so reading glibc's byte gives exactly one
      // UndefinedByte issue.
      ASSERT_EQ(weReadGlibc.issues.size(), 1u);
      EXPECT_EQ(weReadGlibc.issues[0].problem, Problem::UndefinedByte);
    }
  }
  // Guards against kText splitting into few words, which would let the loop pass while checking
  // little.
  EXPECT_GT(compared, 100u);
  // The whole text, line end included, agrees in the direction glibc to ours.
  std::string glibcWhole;
  // Digits, the comma, the period and both line ends must come back byte for byte alongside the
  // Tamil words.
  ASSERT_TRUE(Glibc("TSCII", "UTF-8", "தமிழ் நன்றி, 2024.\r\nகொண்டு\n", glibcWhole));
  const auto whole = ToUtf8(kEncodingTsc, Bytes(glibcWhole.begin(), glibcWhole.end()));
  EXPECT_EQ(whole.text, "தமிழ் நன்றி, 2024.\r\nகொண்டு\n");
  EXPECT_TRUE(whole.issues.empty());
}

} // namespace
} // namespace nalvi::engine::convert
