// The shared names, paths, ranges and defaults, and the reading rule.
#include "common/settings_schema.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

namespace nalvi::settings {
namespace {

// The suite subkeys end with a backslash, while kRunPath does not.
TEST(SettingsSchema, PathsAreTheRootPlusASubkeyInBothWidthsWithTerminators) {
  struct Case {
    SettingName path;
    std::string narrow;
    std::wstring wide;
  };
  const Case cases[] = {
      {kNalviPath, "Software\\Tarvex\\4.0\\Nalvi\\", L"Software\\Tarvex\\4.0\\Nalvi\\"},
      {kSorvanamPath, "Software\\Tarvex\\4.0\\Sorvanam\\", L"Software\\Tarvex\\4.0\\Sorvanam\\"},
      {kMevrataPath, "Software\\Tarvex\\4.0\\Mevrata\\", L"Software\\Tarvex\\4.0\\Mevrata\\"},
      {kDictionaryPath, "Software\\Tarvex\\4.0\\Dictionary\\",
       L"Software\\Tarvex\\4.0\\Dictionary\\"},
      {kRunPath, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run",
       L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.path.Get<char>(), c.narrow);
    EXPECT_EQ(c.path.Get<wchar_t>(), c.wide);
    // The registry calls take the views' data as zero-terminated strings.
    EXPECT_EQ(c.path.narrow.data()[c.path.narrow.size()], '\0');
    // Both the narrow and the wide view are checked this way.
    EXPECT_EQ(c.path.wide.data()[c.path.wide.size()], L'\0');
  }
}

TEST(SettingsSchema, IntegerSettingsHaveTheirPathsRangesAndDefaults) {
  struct Case {
    const IntSetting &setting;
    std::string path, name;
    int maximum, defaultValue;
  };
  const std::string nalvi = "Software\\Tarvex\\4.0\\Nalvi\\";
  const Case cases[] = {
      {kColor, nalvi, "Color", 4, 2},
      {kLanguage, nalvi, "Language", 1, 0},
      {kEncoding, nalvi, "Encoding", 5, 1},
      {kKeyboard, nalvi, "Keyboard", 3, 0},
      {kToggleKey, nalvi, "ToggleKey", 37, 10},
      {kToolTips, nalvi, "ToolTips", 1, 1},
      {kAutoStart, nalvi, "AutoStart", 1, 0},
      {kRulerUnit, "Software\\Tarvex\\4.0\\Sorvanam\\", "RulerUnit", 1, 1},
      {kSsl, "Software\\Tarvex\\4.0\\Mevrata\\", "SSL", 1, 0},
  };
  // The table must match kIntSettings entry for entry and in the same order, because the addresses
  // are compared by index below.
  ASSERT_EQ(std::size(cases), kIntSettings.size());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case &c = cases[i];
    SCOPED_TRACE(c.name);
    // The setting itself, not just an equal copy, must be in the list.
    EXPECT_EQ(kIntSettings[i], &c.setting);
    EXPECT_EQ(c.setting.path.Get<char>(), c.path);
    EXPECT_EQ(c.setting.name.Get<char>(), c.name);
    EXPECT_EQ(c.setting.name.Get<wchar_t>(), std::wstring(c.name.begin(), c.name.end()));
    EXPECT_EQ(c.setting.maximum, c.maximum);
    EXPECT_EQ(c.setting.defaultValue, c.defaultValue);
  }
}

TEST(SettingsSchema, ReadingRuleKeepsZeroToMaximumAndReplacesEverythingElse) {
  for (const IntSetting *setting : kIntSettings) {
    SCOPED_TRACE(std::string(setting->name.narrow));
    // The kept range always starts at 0 and includes the maximum.
    for (int stored = 0; stored <= setting->maximum; ++stored) {
      EXPECT_EQ(InRangeOrDefault(*setting, stored), stored);
    }
    // max + 1 is the first value just above the range; INT_MIN and INT_MAX cover the extremes.
    for (int stored : {-1, setting->maximum + 1, INT_MIN, INT_MAX}) {
      EXPECT_EQ(InRangeOrDefault(*setting, stored), setting->defaultValue);
    }
  }
  // A stored colour of 7 shows the default theme; ToggleKey 38 is Alt+K again.
  EXPECT_EQ(InRangeOrDefault(kColor, 7), 2);
  EXPECT_EQ(InRangeOrDefault(kToggleKey, 38), 10);
}

TEST(SettingsSchema, StringDefaults) {
  EXPECT_EQ(kAuth.defaultValue.Get<char>(), "NONE");
  EXPECT_EQ(kAuth.defaultValue.Get<wchar_t>(), L"NONE");
  for (const StringSetting *s : {&kName, &kEmail, &kReplyTo, &kSmtp, &kPort, &kUName}) {
    EXPECT_EQ(s->path.Get<char>(), kMevrataPath.Get<char>());
    // All six contact and server settings live in the Mevrata key and default to the empty text.
    EXPECT_TRUE(s->defaultValue.narrow.empty()) << s->name.narrow;
  }
  const char *methods[] = {"NONE", "AUTH LOGIN", "LOGIN PLAIN", "CRAM MD5", "NTLM"};
  // The methods are compared entry by entry, in order.
  for (std::size_t i = 0; i < kAuthMethods.size(); ++i) {
    EXPECT_EQ(kAuthMethods[i].Get<char>(), methods[i]);
  }
}

TEST(SettingsSchema, FontSettingsOfEachEncodingFallBackToItsSuiteFont) {
  struct Case {
    int encoding;
    const char *list, *defaultName, *suiteFont;
  };
  // Encodings 6 and -1 fall back to the same set as encoding 1. Encodings 4 and 5 have no suite
  // font, so their defaults are empty.
  const Case cases[] = {
      {0, "UNIList", "UNIDefault", "UNINalvi"},  {1, "TSCList", "TSCDefault", "TSCNalvi"},
      {2, "TABList", "TABDefault", "TABNalvi2"}, {3, "TAMList", "TAMDefault", "TAMNalvi2"},
      {4, "LIPIList", "LIPIDefault", ""},        {5, "TOLDList", "TOLDDefault", ""},
      {6, "TSCList", "TSCDefault", "TSCNalvi"},  {-1, "TSCList", "TSCDefault", "TSCNalvi"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.encoding);
    const EncodingFontSettings &fonts = FontSettingsOf(c.encoding);
    EXPECT_EQ(fonts.fontList.name.Get<char>(), c.list);
    EXPECT_EQ(fonts.defaultFont.name.Get<char>(), c.defaultName);
    EXPECT_EQ(fonts.fontList.defaultValue.Get<char>(), c.suiteFont);
    EXPECT_EQ(fonts.defaultFont.defaultValue.Get<char>(), c.suiteFont);
    // Only the list's path is checked against the Sorvanam key.
    EXPECT_EQ(fonts.fontList.path.Get<char>(), kSorvanamPath.Get<char>());
  }
}

// Names only need to be distinct within one key; the same name may appear under different keys.
TEST(SettingsSchema, ValueNamesAreDistinctWithinTheirKey) {
  const SettingName sorvanam[] = {
      names::kRulerUnit,  names::kUniDefault,  names::kTscDefault,  names::kTabDefault,
      names::kTamDefault, names::kLipiDefault, names::kToldDefault, names::kUniList,
      names::kTscList,    names::kTabList,     names::kTamList,     names::kLipiList,
      names::kToldList,   names::kLayout,      names::kWorkDir,     names::kTempDir};
  const SettingName nalvi[] = {names::kColor,     names::kLanguage,  names::kEncoding,
                               names::kKeyboard,  names::kToggleKey, names::kToolTips,
                               names::kAutoStart, names::kToggleAlt};
  const SettingName mevrata[] = {names::kName, names::kEmail, names::kReplyTo, names::kSmtp,
                                 names::kPort, names::kAuth,  names::kUName,   names::kSsl};
  auto distinct = [](const auto &list) {
    std::set<std::string_view> seen;
    for (const SettingName &n : list)
      seen.insert(n.narrow);
    // The set is as long as the list only when no two names share the same narrow text.
    return seen.size() == std::size(list);
  };
  EXPECT_TRUE(distinct(sorvanam));
  EXPECT_TRUE(distinct(nalvi));
  EXPECT_TRUE(distinct(mevrata));
}

} // namespace
} // namespace nalvi::settings
