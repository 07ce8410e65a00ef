/*
 * Checks ConvertClipboardText and the texts built from its result, without a real clipboard. Each
 * case passes the encoding together with both the Unicode and the ANSI text a clipboard would
 * hold, then compares the outcome, direction, converted text and problem count. Further tests
 * check where an unconvertible character is reported and that every outcome has a balloon text in
 * each interface language.
 */
#include "controller/clipboard_convert.h"

#include "controller/startup.h"
#include "controller/texts.h"

#include <gtest/gtest.h>

#include <string>

namespace nalvi::controller {
namespace {

// The same Tamil text in Unicode and in TSC bytes; the digits, the space and the line break are
// alike in both.
const std::u16string kTamil = u"தமிழ் 2024\r\n";
const std::string kTsc = "\xBE\xC1\xA2\xFA 2024\r\n";

TEST(ClipboardConvert, DirectionFollowsWhatTheClipboardHolds) {
  struct Case {
    const char *what;
    int encoding;
    std::u16string unicode;
    std::string ansi;
    ClipboardOutcome outcome;
    bool toUnicode;
    std::string legacy;
    std::u16string converted;
  };
  // 8-bit Tamil copied from a program with a font of the encoding: the Unicode text holds the
  // code page's characters, the ANSI text the glyph bytes.
  const std::u16string tscSeenAsLatin = u"\u00BE\u00C1\u00A2\u00FA 2024\r\n";
  // Rows with Tamil on the Unicode side and '?' on the ANSI side convert to the encoding. Rows
  // whose Unicode side holds the Latin-1 characters of the glyph bytes convert from the ANSI text
  // to Unicode. Encoding 0 converts nothing.
  const Case cases[] = {
      {"Unicode Tamil to TSC", 1, kTamil, "?? 2024\r\n", ClipboardOutcome::Converted, false, kTsc,
       u""},
      {"Unicode Tamil to TAB", 2, u"தமிழ்", "?", ClipboardOutcome::Converted, false,
       "\xEE\xF1\xA4\xF6\xA2", u""},
      {"TSC to Unicode", 1, tscSeenAsLatin, kTsc, ClipboardOutcome::Converted, true, "", kTamil},
      {"English text", 1, u"Hello\r\n", "Hello\r\n", ClipboardOutcome::NothingToConvert, false, "",
       u""},
      {"empty", 1, u"", "", ClipboardOutcome::NoText, false, "", u""},
      {"UNICODE chosen", 0, kTamil, "?", ClipboardOutcome::UnicodeChosen, false, "", u""},
      {"LIPI reads Latin letters as glyphs", 4, u"u\u00AA\u00CC", "u\xAA\xCC",
       ClipboardOutcome::Converted, true, "", u"தமிழ்"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const ClipboardConversion r = ConvertClipboardText(c.encoding, c.unicode, c.ansi);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.toUnicode, c.toUnicode);
    EXPECT_EQ(r.legacy, c.legacy);
    EXPECT_EQ(r.unicode, c.converted);
    // None of these cases has an unconvertible character.
    EXPECT_EQ(r.problems, 0u);
  }
}

TEST(ClipboardConvert, ProblemsLeaveTheClipboardAloneAndSayWhere) {
  // é has no TSC code; a lone vowel sign has no consonant.
  const ClipboardConversion toLegacy = ConvertClipboardText(1, u"கஃபே café", "");
  EXPECT_EQ(toLegacy.outcome, ClipboardOutcome::CannotConvert);
  EXPECT_EQ(toLegacy.problems, 1u);
  // Positions count UTF-16 units from 1: é is the ninth unit of "கஃபே café".
  EXPECT_EQ(toLegacy.firstProblem, 9u);
  // On failure no converted text is returned, so there is nothing to write back.
  EXPECT_TRUE(toLegacy.legacy.empty());
  EXPECT_EQ(ClipboardBalloonText(kLanguageEnglish, 1, toLegacy),
            "Nothing was changed: 1 character(s)\ncannot be written in TSC (the first at "
            "position 9).");

  const ClipboardConversion toUnicode = ConvertClipboardText(1, u"x", "\xB8\xA1\xA1 \x80");
  EXPECT_EQ(toUnicode.outcome, ClipboardOutcome::CannotConvert);
  // The direction comes from the ANSI bytes here, not from the Unicode "x".
  EXPECT_TRUE(toUnicode.toUnicode);
  EXPECT_EQ(toUnicode.problems, 2u);
  EXPECT_EQ(toUnicode.firstProblem, 3u);
  EXPECT_TRUE(toUnicode.unicode.empty());
  EXPECT_EQ(ClipboardBalloonText(kLanguageTamil, 1, toUnicode),
            Tscii(u"எதுவும் மாற்றப்படவில்லை: 2 இடங்களில் TSC உரையைப்\nபடிக்க இயலாது (முதலாவது "
                  u"3-ஆம் இடம்)."));
}

TEST(ClipboardConvert, BalloonAndMenuTextsInBothLanguages) {
  // Encoding 3 gives TAM, 5 gives T_OLD and 1 gives TSC, matching EncodingCaption.
  ClipboardConversion c;
  c.outcome = ClipboardOutcome::Converted;
  EXPECT_EQ(ClipboardBalloonText(kLanguageEnglish, 3, c),
            "Clipboard text converted\nfrom Unicode to TAM.");
  c.toUnicode = true;
  EXPECT_EQ(ClipboardBalloonText(kLanguageEnglish, 5, c),
            "Clipboard text converted\nfrom T_OLD to Unicode.");
  EXPECT_EQ(ClipboardBalloonText(kLanguageTamil, 1, c),
            Tscii(u"கிளிப்போர்டு உரை TSC-இலிருந்து\nUNICODE-க்கு மாற்றப்பட்டது."));
  EXPECT_EQ(ClipboardMenuCaption(kLanguageEnglish), "Convert Clipboard");
  EXPECT_EQ(ClipboardMenuCaption(kLanguageTamil), Tscii(u"கிளிப்போர்டு உரையை மாற்றுக"));
  // Every outcome has a text in each language, and the Tamil ones are TSCII (no '?').
  for (const ClipboardOutcome o :
       {ClipboardOutcome::Converted, ClipboardOutcome::NoText, ClipboardOutcome::NothingToConvert,
        ClipboardOutcome::UnicodeChosen, ClipboardOutcome::CannotConvert, ClipboardOutcome::Busy}) {
    // Busy comes from none of the cases above, but it still needs a text in both languages.
    c.outcome = o;
    EXPECT_FALSE(ClipboardBalloonText(kLanguageEnglish, 1, c).empty());
    const std::string tamil = ClipboardBalloonText(kLanguageTamil, 1, c);
    EXPECT_EQ(tamil.find('?'), std::string::npos) << tamil;
    // A Tamil text equal to the English one would mean it had fallen back to English.
    EXPECT_NE(tamil, ClipboardBalloonText(kLanguageEnglish, 1, c));
  }
}

} // namespace
} // namespace nalvi::controller
