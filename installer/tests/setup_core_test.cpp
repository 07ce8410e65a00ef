// Which running programs belong to an installation folder, and how the setup helper reads its
// requests.
#include "installer/setup_core.h"

#include <gtest/gtest.h>

namespace nalvi::installer {
namespace {

struct ProgramCase {
  const wchar_t *image;
  const wchar_t *folder;
  bool belongs;
};

TEST(SetupCore, SuiteProgramsOfAFolder) {
  const ProgramCase cases[] = {
      {L"C:\\Program Files\\Tarvex\\Nalvi 4.0\\Nalvi.exe", L"C:\\Program Files\\Tarvex\\Nalvi 4.0",
       true},
      // Letters without case, a trailing separator, forward slashes.
      {L"c:\\program files\\tarvex\\nalvi 4.0\\NALVI.EXE",
       L"C:\\Program Files\\Tarvex\\Nalvi 4.0\\", true},
      {L"C:/Suite/Mallinor.exe", L"C:\\Suite", true},
      {L"C:\\Suite\\NalviHost64.exe", L"C:\\Suite", true},
      // The composer and other programs stay.
      {L"C:\\Suite\\Mevrata.exe", L"C:\\Suite", false},
      {L"C:\\Suite\\notepad.exe", L"C:\\Suite", false},
      // Another folder whose name starts like this one, a subfolder, a copy elsewhere.
      {L"C:\\Suite2\\Nalvi.exe", L"C:\\Suite", false},
      {L"C:\\Suite\\x64\\Nalvi.exe", L"C:\\Suite", false},
      {L"E:\\Mallinor\\Mallinor.exe", L"C:\\Suite", false},
      // A name that only starts like a program's.
      {L"C:\\Suite\\Nalvi.exe.old", L"C:\\Suite", false},
      // Unknown paths and empty folders never match.
      {L"", L"C:\\Suite", false},
      {L"C:\\Suite\\Nalvi.exe", L"", false},
      {L"\\Nalvi.exe", L"\\", false},
      // A folder with Tamil letters compares them exactly.
      {L"C:\\\u0BA8\u0BB2\u0BCD\u0BB5\u0BBF\\Nalvi.exe", L"C:\\\u0BA8\u0BB2\u0BCD\u0BB5\u0BBF",
       true},
      {L"C:\\\u0BA8\u0BB2\u0BCD\u0BB5\u0BBF\\Nalvi.exe", L"C:\\\u0BA8\u0BB2\u0BCD", false},
  };
  for (const ProgramCase &c : cases)
    EXPECT_EQ(IsSuiteProgramIn(c.image, c.folder), c.belongs) << "case " << (&c - cases);
}

TEST(SetupCore, RequestsAreReadStrictly) {
  struct RequestCase {
    std::vector<std::wstring> parameters;
    Command command;
  };
  const RequestCase cases[] = {
      {{L"running", L"C:\\Suite"}, Command::kRunning},
      {{L"close", L"C:\\Suite"}, Command::kClose},
      {{L"fonts", L"C:\\Suite"}, Command::kFonts},
      {{}, Command::kInvalid},
      {{L"close"}, Command::kInvalid},
      {{L"close", L""}, Command::kInvalid},
      {{L"close", L"C:\\Suite", L"extra"}, Command::kInvalid},
      {{L"Close", L"C:\\Suite"}, Command::kInvalid},
      {{L"remove", L"C:\\Suite"}, Command::kInvalid},
  };
  for (const RequestCase &c : cases) {
    const Request r = ParseRequest(c.parameters);
    EXPECT_EQ(r.command, c.command) << "case " << (&c - cases);
    if (c.command != Command::kInvalid)
      EXPECT_EQ(r.folder, c.parameters[1]);
    else
      EXPECT_TRUE(r.folder.empty());
  }
}

TEST(SetupCore, FontUsageCounts) {
  // Installing: a fresh font gets one use; a font that was there without a count keeps one for
  // its unknown owner; a counted font gains one.
  EXPECT_EQ(UsesAfterInstall(0, false), 1);
  EXPECT_EQ(UsesAfterInstall(0, true), 2);
  EXPECT_EQ(UsesAfterInstall(-3, true), 2);
  EXPECT_EQ(UsesAfterInstall(1, true), 2);
  EXPECT_EQ(UsesAfterInstall(4, false), 5);
  // Removing: only the last use takes the font away; a font without a count stays untouched.
  struct ReleaseCase {
    int uses, left;
    bool remove;
  };
  for (const ReleaseCase &c :
       {ReleaseCase{1, 0, true}, ReleaseCase{2, 1, false}, ReleaseCase{7, 6, false},
        ReleaseCase{0, 0, false}, ReleaseCase{-1, 0, false}}) {
    const FontRelease r = ReleaseFontUse(c.uses);
    EXPECT_EQ(r.uses, c.left) << c.uses;
    EXPECT_EQ(r.removeFont, c.remove) << c.uses;
  }
  // Installing and removing again leaves the count as it was.
  for (int before : {0, 1, 3}) {
    const FontRelease r = ReleaseFontUse(UsesAfterInstall(before, before > 0));
    EXPECT_EQ(r.uses, before);
    EXPECT_FALSE(r.removeFont && before > 0);
  }
}

TEST(SetupCore, RegistrationOfTheSuitesFontFile) {
  const char *fonts = "C:\\WINDOWS\\Fonts";
  const char *target = "C:\\WINDOWS\\Fonts\\TSCNalvi.TTF";
  struct NameCase {
    const char *registered;
    bool ours;
  };
  for (const NameCase &c : {NameCase{"TSCNalvi.TTF", true}, NameCase{"tscnalvi.ttf", true},
                            NameCase{"C:\\Windows\\Fonts\\TSCNalvi.TTF", true},
                            NameCase{"C:/Windows/Fonts/TSCNalvi.TTF", true},
                            // Another program's file for the same face.
                            NameCase{"TSCNalvi2.TTF", false},
                            NameCase{"D:\\Other\\TSCNalvi.TTF", false}, NameCase{"", false}})
    EXPECT_EQ(RegistrationNames(c.registered, target, fonts), c.ours) << c.registered;
  EXPECT_TRUE(RegistrationNames("TSCNalvi.TTF", target, "C:\\WINDOWS\\Fonts\\"));
}

} // namespace
} // namespace nalvi::installer
