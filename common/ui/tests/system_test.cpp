#include "common/ui/system.h"

#include <gtest/gtest.h>

#include <string>

namespace nalvi::ui {
namespace {

TEST(UiSystem, OwnProgramAndFolders) {
  const std::string path = OwnProgramPath();
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(FileExists(path));
  EXPECT_FALSE(FolderExists(path));
  EXPECT_EQ(path.substr(path.size() - 4), ".exe");
  const std::string folder = OwnProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(folder.back(), '\\');
  EXPECT_EQ(path.substr(0, folder.size() + 1), folder + "\\");
  EXPECT_TRUE(FolderExists(folder));
  EXPECT_FALSE(FileExists(folder)) << "a folder is not a file";
  const std::wstring wide = OwnProgramPathWide();
  EXPECT_EQ(NarrowFromWide(wide), path);

  const std::string windows = WindowsFolder();
  EXPECT_TRUE(FolderExists(windows));
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(FolderExists(""));
  EXPECT_FALSE(FileExists(folder + "\\no such file.txt"));
}

TEST(UiSystem, TextBetweenUtf16AndCodePages) {
  const std::wstring tamil = L"\x0BA4\x0BAE\x0BBF\x0BB4\x0BCD"; // the word for Tamil
  // UTF-8 keeps everything and is never lossy.
  bool lossy = true;
  const std::string utf8 = NarrowFromWide(tamil, CP_UTF8, &lossy);
  EXPECT_FALSE(lossy);
  EXPECT_EQ(utf8, "\xE0\xAE\xA4\xE0\xAE\xAE\xE0\xAE\xBF\xE0\xAE\xB4\xE0\xAF\x8D");
  EXPECT_EQ(WideFromNarrow(utf8, CP_UTF8), tamil);
  // Flags meant for the system code page (composing letters before saving a text file) do not
  // make a UTF-8 conversion fail, as they would where Windows uses UTF-8 as the system code page.
  EXPECT_EQ(NarrowFromWide(tamil, CP_UTF8, &lossy, WC_COMPOSITECHECK), utf8);
  EXPECT_FALSE(lossy);
  // No ANSI code page has Tamil: the system code page loses it, and says so.
  NarrowFromWide(tamil, CP_ACP, &lossy);
  EXPECT_TRUE(lossy);
  EXPECT_EQ(NarrowFromWide(L"smtp.example.org", CP_ACP, &lossy), "smtp.example.org");
  EXPECT_FALSE(lossy);
  EXPECT_EQ(WideFromNarrow("abc"), L"abc");
  // Empty text converts to empty text, without loss.
  EXPECT_EQ(NarrowFromWide(L"", CP_ACP, &lossy), "");
  EXPECT_FALSE(lossy);
  EXPECT_EQ(WideFromNarrow(""), L"");
  // Half a UTF-8 sequence does not come back as the letter.
  EXPECT_NE(WideFromNarrow(utf8.substr(0, 2), CP_UTF8), tamil.substr(0, 1));
}

} // namespace
} // namespace nalvi::ui
