/*
 * Checks the suite's font helpers against fixed inputs: the folders a font file is copied to and
 * from, the face a registry value name stands for, the family list gathered from enumerated fonts,
 * and the manual's file and the message shown when it cannot be opened. Each test calls the
 * helpers directly with literal paths and names, so no system folder or font is touched.
 */
#include "controller/suite_fonts.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace nalvi::controller {
namespace {

TEST(SuiteFontsTest, TargetsAreTheWindowsFolderJoinedWithTheFontsOrSystemTarget) {
  // This is the fifth entry of kSuiteFonts. The last argument picks the folder by Windows-version
  // code: 104 joins Fonts and 101 joins System.
  const SuiteFont &uni = kSuiteFonts[4];
  EXPECT_EQ(FontTargetPath("C:\\WINDOWS", uni, 104), "C:\\WINDOWS\\Fonts\\UNINalvi.TTF");
  EXPECT_EQ(FontTargetPath("C:\\WINDOWS", uni, 101), "C:\\WINDOWS\\System\\UNINalvi.TTF");
  EXPECT_EQ(FontSourcePath("D:\\Nalvi", kSuiteFonts[1]), "D:\\Nalvi\\TSCNlvFx.TTF");
  EXPECT_EQ(UserFontPath("C:\\Users\\a\\AppData\\Local\\Microsoft\\Windows\\Fonts", kSuiteFonts[0]),
            "C:\\Users\\a\\AppData\\Local\\Microsoft\\Windows\\Fonts\\TSCNalvi.TTF");
  for (const SuiteFont &font : kSuiteFonts) {
    EXPECT_EQ(std::string(font.registration), std::string(font.face) + " (TrueType)");
    // The target is a six-character folder prefix followed by the file name, as with the Fonts
    // join, and oldTarget has a seven-character prefix, as with System.
    EXPECT_EQ(font.target.substr(6), font.file) << font.face;
    EXPECT_EQ(font.oldTarget.substr(7), font.file) << font.face;
  }
}

TEST(SuiteFontsTest, RegistrationNamesStandForTheirFace) {
  EXPECT_EQ(RegisteredFaceOf("UNINalvi (TrueType)"), "UNINalvi");
  EXPECT_EQ(RegisteredFaceOf("Gentium (OpenType)"), "Gentium");
  EXPECT_EQ(RegisteredFaceOf("Courier 10,12,15"), "Courier 10,12,15");
  // A name that is only the suffix keeps it, so no empty face comes back.
  EXPECT_EQ(RegisteredFaceOf(" (TrueType)"), " (TrueType)");
}

TEST(SuiteFontsTest, FamilyListSkipsMacintoshAndVerticalFacesAndKeepsEachNameOnce) {
  struct Case {
    bool dbcs;
    std::vector<std::string> expected;
  };
  // With dbcs the '@' vertical face is dropped. Without it, that face sorts first, because '@'
  // (0x40) comes before 'A' (0x41).
  for (const Case &c : {Case{true, {"Arial", "MS Gothic", "TSCNalvi"}},
                        Case{false, {"@MS Gothic", "Arial", "MS Gothic", "TSCNalvi"}}}) {
    FontFamilyCollector collector(c.dbcs);
    collector.Add("TSCNalvi", 0);
    collector.Add("Arial", 0);
    collector.Add("Arial", 161);  // the same family in another character set
    collector.Add("Chicago", 77); // Macintosh character set
    collector.Add("@MS Gothic", 128);
    collector.Add("MS Gothic", 128);
    collector.Add("TSCNalvi", 1);
    EXPECT_EQ(std::move(collector).Sorted(), c.expected) << c.dbcs;
  }
}

TEST(SuiteFontsTest, FamilyListIsSortedByTheGivenComparison) {
  FontFamilyCollector collector(false);
  for (const char *name : {"b", "A", "a", "B"})
    collector.Add(name, 0);
  auto noCase = [](const std::string &x, const std::string &y) {
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                        [](char p, char q) { return tolower(p) < tolower(q); });
  };
  // Names that are equal under the comparison keep the order they were added in: A before a, and b
  // before B.
  EXPECT_EQ(std::move(collector).Sorted(noCase), (std::vector<std::string>{"A", "a", "b", "B"}));
}

TEST(SuiteFontsTest, ManualByLanguageAndTheMessageWhenItCannotBeOpened) {
  EXPECT_EQ(ManualFile(0), "\\TNalviMan.pdf");
  EXPECT_EQ(ManualFile(1), "\\ENalviMan.pdf");
  EXPECT_TRUE(ManualMissingMessage(1) ==
              u"Please install Adobe Reader to view Nalvi Manual. \nYou can download it from the "
              u"following Adobe site for free.\n\nhttps://get.adobe.com/reader/\n\nDo you want "
              u"to visit the above site?");
  // The Tamil interface asks in Tamil, with the same address.
  const std::u16string tamil = ManualMissingMessage(0);
  EXPECT_NE(tamil.find(u"நல்வி கையேட்டைக் காண"), std::u16string::npos);
  EXPECT_NE(tamil.find(u"\n\nhttps://get.adobe.com/reader/\n\n"), std::u16string::npos);
  EXPECT_TRUE(ManualMessageCaption(1) == u"Nalvi");
}

} // namespace
} // namespace nalvi::controller
