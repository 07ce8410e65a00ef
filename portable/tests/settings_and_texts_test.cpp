/*
 * Checks the portable settings text format and the dialog's text sets. The reading cases pin how a
 * text becomes four integers, the writing test checks the default output and a round trip, and the
 * toggle key test ties list indices to key names. The Tamil set is checked against expected TSCII
 * bytes, with the English set and the language fallback checked alongside.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/hot_key.h"
#include "portable/settings_file.h"
#include "portable/texts.h"

namespace nalvi::portable {
namespace {

TEST(SettingsFile, Reading) {
  struct Case {
    const char *what;
    std::string text;
    PortableSettings expected;
  };
  // Each expected value shows the parsing rule. Signed integers are read in order, separated by
  // any white space. Reading stops at the first field that does not begin with a number in int
  // range; that field and every later one keep the default 1 0 0 19. A numeric prefix such as
  // "3abc" still gives 3, but reading ends there.
  const Case cases[] = {
      {"missing or empty file", "", {1, 0, 0, 19}},
      {"all four", "0 1 1 25", {0, 1, 1, 25}},
      {"any white space", "\t0\n1  1\r\n25\n", {0, 1, 1, 25}},
      {"short file keeps the rest", "3 2", {3, 2, 0, 19}},
      {"stops at a bad field", "2 x 1 5", {2, 0, 0, 19}},
      {"a field with trailing junk ends the reading after it", "4 3abc 1 1", {4, 3, 0, 19}},
      {"surplus fields are ignored", "0 1 1 25 7 8", {0, 1, 1, 25}},
      {"signs", "-1 +2 1 -7", {-1, 2, 1, -7}},
      {"a sign alone is bad", "5 - 1 1", {5, 0, 0, 19}},
      {"out of the range of int is bad", "99999999999 1 1 1", {1, 0, 0, 19}},
      {"values out of the lists' ranges are kept", "9 7 4 40", {9, 7, 4, 40}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ParseSettings(c.text), c.expected) << c.what;
}

TEST(SettingsFile, WritingRoundTrips) {
  EXPECT_EQ(FormatSettings({0, 1, 1, 25}), "0 1 1 25");
  // A default PortableSettings writes the same four values that an empty text parses to, so a
  // missing file and a freshly written default file read alike.
  EXPECT_EQ(FormatSettings({}), "1 0 0 19");
  EXPECT_EQ(FormatSettings({-1, 3, 0, 37}), "-1 3 0 37");
  const PortableSettings s{5, 3, 1, 30};
  // Fields written with single spaces parse back to equal values.
  EXPECT_EQ(ParseSettings(FormatSettings(s)), s);
}

TEST(SettingsFile, ToggleKeys) {
  // The default toggle key maps to 'T', which matches index 19 in the list of names.
  EXPECT_EQ(engine::ToggleKeyVirtualKey(PortableSettings{}.toggleKey), 'T');
  EXPECT_EQ(engine::ToggleKeyVirtualKey(25), 'Z');
  const auto names = ToggleKeyNames();
  EXPECT_EQ(names.front(), "A");
  EXPECT_EQ(names[19], "T");
  EXPECT_EQ(names[26], "F1");
  EXPECT_EQ(names.back(), "F12");
}

TEST(Texts, TamilSetIsTsciiOfTheWords) {
  const TextSet ta = TextsFor(kLanguageTamil);
  // தமிழ்: TA, MA with the I sign, LLLA with pulli.
  EXPECT_EQ(ta.languages[0], "\xBE\xC1\xA2\xFA");
  // நிறுத்துக: NA + I sign, RRA with U, TA pulli, TA with U, KA.
  EXPECT_EQ(ta.stopButton, "\xBF\xA2\xDA\xF2\xD0\xB8");
  // The digits stay plain ASCII after the TSCII word.
  EXPECT_EQ(ta.keyboards[1], "\xBE\xC1\xA2\xFA"
                             "99");
  EXPECT_STREQ(ta.fontFace, "TSCNalvi");
  // These strings are checked only for being nonempty and free of '?', not byte by byte.
  for (const std::string *s : {&ta.encodingTitle, &ta.keyboardTitle, &ta.languageTitle,
                               &ta.toggleKeyTitle, &ta.encodings[5], &ta.keyboards[3]}) {
    EXPECT_FALSE(s->empty());
    EXPECT_EQ(s->find('?'), std::string::npos) << "a character without a TSCII glyph";
  }
  const TextSet en = TextsFor(kLanguageEnglish);
  EXPECT_EQ(en.stopButton, "Stop");
  EXPECT_STREQ(en.fontFace, "Verdana");
  EXPECT_EQ(TextsFor(7).stopButton, ta.stopButton) << "any other language index is Tamil";
}

} // namespace
} // namespace nalvi::portable
