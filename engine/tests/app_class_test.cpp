// Classification of target applications by executable name and, for two names, by the
// product major version of the executable.
#include "engine/app_class.h"

#include <gtest/gtest.h>

#include <string>

namespace nalvi::engine {
namespace {

// VersionSource stub that returns a fixed version and counts reads, letting tests see whether
// classification consulted the version at all.
class FixedVersion final : public VersionSource {
public:
  explicit FixedVersion(int version) : version_(version) {}
  int ProductMajorVersion() override {
    ++reads;
    return version_;
  }
  int reads = 0;

private:
  int version_;
};

// Every name here is classified by name alone, so the version (3) must never be read. PM60 to PM70
// are DTP but PM50 is not. Prefix rules need all five characters, so DREA.EXE fails while
// DREAM.EXE passes.
TEST(AppClass, ClassifiesByNameInRuleOrder) {
  struct Case {
    const char *name;
    AppKind kind;
  };
  const Case cases[] = {
      {"WINWORD.EXE", AppKind::kWord},
      {"winword.exe", AppKind::kWord},
      {"PM70.EXE", AppKind::kDtp},
      {"pm65.exe", AppKind::kDtp},
      {"PM60.EXE", AppKind::kDtp},
      {"PM50.EXE", AppKind::kNone},
      {"NOTEPAD.EXE", AppKind::kNotepad},
      {"Notepad.exe", AppKind::kNotepad},
      {"POWERPNT.EXE", AppKind::kPowerPoint},
      {"MSACCESS.EXE", AppKind::kAccess},
      {"FireFox.exe", AppKind::kMozilla},
      {"firefox.EXE", AppKind::kMozilla},
      {"MozillaFirebird.exe", AppKind::kMozilla},
      {"THUNDERBIRD.EXE", AppKind::kMozilla},
      {"NETSCP.EXE", AppKind::kMozilla},
      {"SORVANAM.EXE", AppKind::kSorvanam},
      {"WORDPAD.EXE", AppKind::kWordPad},
      {"YahooMessenger.exe", AppKind::kYahoo},
      {"AbiWord.exe", AppKind::kAbiWord},
      {"MSPAINT.EXE", AppKind::kPaint},
      // Prefix rules: the first five characters, any case.
      {"Dreamweaver.exe", AppKind::kDreamweaver},
      {"DREAM.EXE", AppKind::kDreamweaver},
      {"DREA.EXE", AppKind::kNone},
      {"Eudora.exe", AppKind::kEudora},
      {"eudora32.exe", AppKind::kEudora},
      {"Photoshop.exe", AppKind::kPhotoshop},
      {"PHOTOED.EXE", AppKind::kPhotoshop},
      {"FrameMaker.exe", AppKind::kDtp},
      {"Illustrator.exe", AppKind::kDtp},
      {"soffice.exe", AppKind::kSoffice},
      {"soffice.bin", AppKind::kSoffice},
      // Whole names are whole: no partial matches.
      {"WINWORD.EXE.BAK", AppKind::kNone},
      {"XWINWORD.EXE", AppKind::kNone},
      {"NOTEPAD2.EXE", AppKind::kNone},
      {"WINWORD", AppKind::kNone},
      {"", AppKind::kNone},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    FixedVersion version(3);
    EXPECT_EQ(ClassifyExecutable(c.name, version), c.kind);
    // Zero reads: name-only rules never open the executable's version.
    EXPECT_EQ(version.reads, 0);
  }
}

// The cases place PSP's cut-off between versions 5 and 6 and Opera's between 6 and 7, with -1
// rejected for both. Each classification reads the version exactly once.
TEST(AppClass, VersionRulesForPaintShopAndOpera) {
  struct Case {
    const char *name;
    int version;
    AppKind kind;
  };
  const Case cases[] = {
      {"PSP.EXE", 5, AppKind::kPaintShop}, {"psp.exe", 4, AppKind::kPaintShop},
      {"PSP.EXE", 0, AppKind::kPaintShop}, {"PSP.EXE", 6, AppKind::kNone},
      {"PSP.EXE", 9, AppKind::kNone},      {"PSP.EXE", -1, AppKind::kNone},
      {"OPERA.EXE", 7, AppKind::kOpera},   {"Opera.exe", 9, AppKind::kOpera},
      {"OPERA.EXE", 6, AppKind::kNone},    {"OPERA.EXE", -1, AppKind::kNone},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.version));
    FixedVersion version(c.version);
    EXPECT_EQ(ClassifyExecutable(c.name, version), c.kind);
    EXPECT_EQ(version.reads, 1);
  }
}

// Only the part after the last backslash counts, so a folder named like a program is ignored and a
// trailing backslash leaves an empty name.
TEST(AppClass, ExecutableNameIsWhatFollowsTheLastBackslash) {
  EXPECT_EQ(ExecutableName("C:\\Program Files\\Office\\WINWORD.EXE"), "WINWORD.EXE");
  EXPECT_EQ(ExecutableName("C:\\PM70.EXE\\notepad.exe"), "notepad.exe");
  EXPECT_EQ(ExecutableName("WORDPAD.EXE"), "WORDPAD.EXE");
  EXPECT_EQ(ExecutableName("C:\\folder\\"), "");
}

TEST(AppClass, FlagsAndKindsCorrespond) {
  // Walks every kind up to kSoffice, assuming the enum is contiguous from 0, and checks that
  // AppClassOf and KindOf round-trip and that sorvanamEdit is never set.
  for (int k = 0; k <= static_cast<int>(AppKind::kSoffice); ++k) {
    const auto kind = static_cast<AppKind>(k);
    SCOPED_TRACE(AppKindName(kind));
    const AppClass flags = AppClassOf(kind);
    EXPECT_EQ(KindOf(flags), kind);
    EXPECT_EQ(flags.sorvanamEdit, 0);
  }
}

} // namespace
} // namespace nalvi::engine
