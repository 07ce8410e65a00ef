// The settings store against the real registry (under Wine): CSettingsKey in both widths, the
// schema's reading rules and the stored password. Class behaviour is tested in a subtree of its
// own that every test deletes first and last; the schema tests use the suite's own tree and
// remove what they write.
#include "common/scramble.h"
#include "common/settings_key.h"
#include "common/settings_schema.h"
#include "common/stored_password.h"

#include <shlwapi.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nalvi::settings {
namespace {

// The parent of the class tests' subkey. Deleting it before and after each class test removes
// everything those tests write.
constexpr wchar_t kTestTree[] = L"Software\\NalviTests";
// The fixture's path in wide form, for the raw helpers that write and read values directly,
// bypassing CSettingsKey.
constexpr wchar_t kTestPath[] = L"Software\\NalviTests\\SettingsKey\\";
// The tree the schema's paths live under. The first schema test deletes all of it to start from a
// fresh profile.
constexpr wchar_t kSuiteTree[] = L"Software\\Tarvex\\4.0";

// Copies each byte into one code unit, so it is only correct for ASCII: "ab" becomes L"ab" in the
// wide form.
template <typename Char> std::basic_string<Char> Text(std::string_view ascii) {
  return std::basic_string<Char>(ascii.begin(), ascii.end());
}

void DeleteTree(const wchar_t *path) {
  // Removes the key with its subkeys and values. The result is ignored, so deleting a tree that is
  // already gone is not an error here.
  SHDeleteKeyW(HKEY_CURRENT_USER, path);
}

bool KeyExists(const wchar_t *path) {
  HKEY key = nullptr;
  // Any failure to open, not only a missing key, reads as "does not exist".
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Number of values in a key, or nothing when it does not open.
std::optional<DWORD> ValueCount(std::wstring_view path) {
  HKEY key = nullptr;
  const std::wstring text(path);
  if (RegOpenKeyExW(HKEY_CURRENT_USER, text.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  DWORD values = 0;
  // Only the value count is requested; all other outputs are null.
  const LONG result = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       &values, nullptr, nullptr, nullptr, nullptr);
  RegCloseKey(key);
  // A failed query also gives nothing, so comparing with optional(0) never mistakes a failure for
  // an empty key.
  if (result != ERROR_SUCCESS) return std::nullopt;
  return values;
}

// A value's registry type and its exact bytes, for checking what was stored independently of
// CSettingsKey's reading rules.
struct RawValue {
  DWORD type = 0;
  std::vector<BYTE> bytes;
};

// Creates the key if needed. A failed assertion returns from this helper only; the calling test
// continues with the failure recorded.
void SetRaw(std::wstring_view path, const wchar_t *name, DWORD type, const void *data,
            std::size_t size) {
  HKEY key = nullptr;
  const std::wstring text(path);
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, text.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  // The data may be null when size is 0, as when writing a REG_NONE value.
  const LONG result =
      RegSetValueExW(key, name, 0, type, static_cast<const BYTE *>(data), static_cast<DWORD>(size));
  // The key is closed before the result is asserted, so a failed write does not leak the handle.
  RegCloseKey(key);
  ASSERT_EQ(result, ERROR_SUCCESS);
}

std::optional<RawValue> QueryRaw(std::wstring_view path, const wchar_t *name) {
  HKEY key = nullptr;
  const std::wstring text(path);
  if (RegOpenKeyExW(HKEY_CURRENT_USER, text.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  RawValue value;
  // 2048 bytes is more than any value written here (the largest is 512 bytes). A larger value
  // makes the query fail and gives nothing.
  value.bytes.resize(2048);
  DWORD size = static_cast<DWORD>(value.bytes.size());
  const LONG result = RegQueryValueExW(key, name, nullptr, &value.type, value.bytes.data(), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS) return std::nullopt;
  // Trimmed to the returned size, so comparisons see the exact stored length, terminator included.
  value.bytes.resize(size);
  return value;
}

// The ANSI view of a value, as the controller's registry calls see it.
std::optional<RawValue> QueryRawAnsi(const char *path, const char *name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  RawValue value;
  value.bytes.resize(2048);
  DWORD size = static_cast<DWORD>(value.bytes.size());
  // The ANSI call converts a stored string to the ANSI code page, so a REG_SZ comes back as narrow
  // text with a one-byte terminator.
  const LONG result = RegQueryValueExA(key, name, nullptr, &value.type, value.bytes.data(), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS) return std::nullopt;
  value.bytes.resize(size);
  return value;
}

// ---------------------------------------------------------------------------------------------
// The schema on the suite's own tree.

TEST(SettingsStore, FreshProfileGivesEveryDefaultAndLeavesAnEmptyNalviSubkey) {
  // With the whole tree gone, every read below meets keys that OpenPath has just created empty,
  // whatever was stored before.
  DeleteTree(kSuiteTree);
  ASSERT_FALSE(KeyExists(kSuiteTree));

  // The controller at start-up: its subkey opened with create, then every integer read.
  CSettingsKey<char> controller;
  ASSERT_TRUE(controller.SelectRoot(HKEY_CURRENT_USER));
  ASSERT_TRUE(controller.OpenPath(kNalviPath.Get<char>(), true));
  EXPECT_EQ(ReadIntSetting(controller, kColor), 2);
  EXPECT_EQ(ReadIntSetting(controller, kLanguage), 0);
  EXPECT_EQ(ReadIntSetting(controller, kEncoding), 1);
  EXPECT_EQ(ReadIntSetting(controller, kKeyboard), 0);
  EXPECT_EQ(ReadIntSetting(controller, kToggleKey), 10);
  EXPECT_EQ(ReadIntSetting(controller, kToolTips), 1);
  EXPECT_EQ(ReadIntSetting(controller, kAutoStart), 0);
  // The key exists (the result is not empty) but holds no values, so none of the reads above wrote
  // a default back.
  EXPECT_EQ(ValueCount(kNalviPath.Get<wchar_t>()), std::optional<DWORD>(0));

  // The composer at start-up and at Send.
  CSettingsKey<wchar_t> composer;
  // The composer never calls SelectRoot; it relies on the default root, HKEY_CURRENT_USER.
  ASSERT_TRUE(composer.OpenPath(kNalviPath.Get<wchar_t>(), true));
  EXPECT_EQ(ReadIntSetting(composer, kColor), 2);
  EXPECT_EQ(ReadIntSetting(composer, kLanguage), 0);
  // Reopening on another path switches the key that the following reads use.
  ASSERT_TRUE(composer.OpenPath(kMevrataPath.Get<wchar_t>(), true));
  EXPECT_EQ(ReadStringSetting(composer, kAuth), L"NONE");
  EXPECT_EQ(ReadIntSetting(composer, kSsl), 0);
  for (const StringSetting *s : {&kName, &kEmail, &kReplyTo, &kSmtp, &kPort, &kUName}) {
    EXPECT_EQ(ReadStringSetting(composer, *s), L"") << s->name.narrow;
  }
  ASSERT_TRUE(composer.OpenPath(kSorvanamPath.Get<wchar_t>(), true));
  // The password is read from the Sorvanam key, so that path is opened first; with no value stored
  // it reads as empty.
  EXPECT_EQ(LoadPassword(composer), L"");

  // The controller's pages.
  ASSERT_TRUE(controller.OpenPath(kMevrataPath.Get<char>(), true));
  EXPECT_EQ(ReadStringSetting(controller, kAuth), "NONE");
  ASSERT_TRUE(controller.OpenPath(kSorvanamPath.Get<char>(), true));
  EXPECT_EQ(ReadIntSetting(controller, kRulerUnit), 1);
  // The composer is still on the Sorvanam key, so both widths read the same missing value and get
  // default 1.
  EXPECT_EQ(ReadIntSetting(composer, kRulerUnit), 1);
  EXPECT_EQ(ReadStringSetting(controller, FontSettingsOf(2).defaultFont), "TABNalvi2");
  EXPECT_EQ(ReadStringSetting(controller, FontSettingsOf(2).fontList), "TABNalvi2");
  // Encoding 4 has an empty suite font, so its default is the empty text.
  EXPECT_EQ(ReadStringSetting(controller, FontSettingsOf(4).defaultFont), "");
  EXPECT_EQ(LoadPassword(controller), "");

  // Reading never writes.
  for (const SettingName &path : {kNalviPath.Name(), kMevrataPath.Name(), kSorvanamPath.Name()}) {
    EXPECT_EQ(ValueCount(path.Get<wchar_t>()), std::optional<DWORD>(0)) << path.narrow;
  }
}

TEST(SettingsStore, IntegerSettingsIgnoreTheTypeAndKeepOutOfRangeValuesStored) {
  const std::wstring_view nalvi = kNalviPath.Get<wchar_t>();
  // In range for Color (0..4), and written as REG_DWORD rather than the binary form PutInt uses,
  // so the reader must not depend on the type.
  const DWORD three = 3;
  SetRaw(nalvi, L"Color", REG_DWORD, &three, sizeof three);
  CSettingsKey<char> controller;
  CSettingsKey<wchar_t> composer;
  ASSERT_TRUE(controller.OpenPath(kNalviPath.Get<char>(), true));
  ASSERT_TRUE(composer.OpenPath(kNalviPath.Get<wchar_t>(), true));
  EXPECT_EQ(ReadIntSetting(controller, kColor), 3);
  EXPECT_EQ(ReadIntSetting(composer, kColor), 3);

  // A page writes 7 by mistake: readers show the default, the store keeps 7.
  ASSERT_TRUE(controller.PutInt(names::kColor.Get<char>(), 7));
  EXPECT_EQ(ReadIntSetting(controller, kColor), 2);
  EXPECT_EQ(ReadIntSetting(composer, kColor), 2);
  // GetInt returns the stored 7 unchanged; only ReadIntSetting applies the range and falls back to
  // the default.
  EXPECT_EQ(controller.GetInt(names::kColor.Get<char>(), 2), 7);
  const std::optional<RawValue> raw = QueryRaw(nalvi, L"Color");
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(raw->bytes, (std::vector<BYTE>{7, 0, 0, 0}));

  // Removed so later tests and runs find the default again; the schema tests clean up after
  // themselves instead of deleting the tree.
  EXPECT_TRUE(controller.RemoveValue(names::kColor.Get<char>()));
}

TEST(SettingsStore, AccountAndRulerValuesWrittenByTheControllerReachTheComposer) {
  CSettingsKey<char> controller;
  CSettingsKey<wchar_t> composer;
  ASSERT_TRUE(controller.OpenPath(kMevrataPath.Get<char>(), true));
  ASSERT_TRUE(composer.OpenPath(kMevrataPath.Get<wchar_t>(), true));
  ASSERT_TRUE(controller.PutString(names::kAuth.Get<char>(), "CRAM MD5"));
  ASSERT_TRUE(controller.PutInt(names::kSsl.Get<char>(), 1));
  // The narrow write is read back by the wide key as the same text.
  EXPECT_EQ(ReadStringSetting(composer, kAuth), L"CRAM MD5");
  EXPECT_EQ(ReadIntSetting(composer, kSsl), 1);
  ASSERT_TRUE(controller.RemoveValue(names::kAuth.Get<char>()));
  ASSERT_TRUE(controller.RemoveValue(names::kSsl.Get<char>()));
  // Once the value is removed, both widths fall back to the default "NONE".
  EXPECT_EQ(ReadStringSetting(composer, kAuth), L"NONE");
  EXPECT_EQ(ReadStringSetting(controller, kAuth), "NONE");
  EXPECT_EQ(ReadIntSetting(composer, kSsl), 0);

  ASSERT_TRUE(controller.OpenPath(kSorvanamPath.Get<char>(), true));
  ASSERT_TRUE(controller.PutInt(names::kRulerUnit.Get<char>(), 0));
  // 0 is the bottom of RulerUnit's range (0..1), so it is kept rather than replaced.
  EXPECT_EQ(ReadIntSetting(controller, kRulerUnit), 0);
  ASSERT_TRUE(controller.PutInt(names::kRulerUnit.Get<char>(), 5));
  // 5 is above the maximum of 1, so the reader shows the default 1.
  EXPECT_EQ(ReadIntSetting(controller, kRulerUnit), 1);
  ASSERT_TRUE(controller.RemoveValue(names::kRulerUnit.Get<char>()));
  EXPECT_EQ(ReadIntSetting(controller, kRulerUnit), 1);
}

// ---------------------------------------------------------------------------------------------
// CSettingsKey in both widths, in a subtree of its own.

template <typename Char> class SettingsKeyTest : public ::testing::Test {
protected:
  using Key = CSettingsKey<Char>;
  using String = std::basic_string<Char>;

  // Every typed test starts from a newly created, empty subkey. If creation fails here, gtest does
  // not run the test body.
  void SetUp() override {
    DeleteTree(kTestTree);
    ASSERT_TRUE(key.OpenPath(path, true));
  }
  // Runs even after a failure, so nothing written by the test is left behind.
  void TearDown() override { DeleteTree(kTestTree); }

  String Name(std::string_view ascii) { return Text<Char>(ascii); }

  // The same text as kTestPath, trailing backslash included, in the fixture's own width.
  const String path = Text<Char>("Software\\NalviTests\\SettingsKey\\");
  Key key;
};

using CharTypes = ::testing::Types<char, wchar_t>;
// Each typed test runs twice, once for the narrow form and once for the wide form.
TYPED_TEST_SUITE(SettingsKeyTest, CharTypes);

TYPED_TEST(SettingsKeyTest, IntegersAreTheFirstFourBytesOfAnyTypeAndLongerValuesGiveTheDefault) {
  struct Case {
    const char *what;
    DWORD type;
    std::vector<BYTE> bytes;
    int expected;
  };
  // Shorter values fill the low bytes: {1, 2, 3} gives 0x030201 = 197121. The wide string "1" is
  // stored as the bytes 0x31, 0, 0, 0 and reads as 49. Values of eight bytes or empty ones give
  // the default.
  const Case cases[] = {
      {"dword 3", REG_DWORD, {3, 0, 0, 0}, 3},
      {"binary -2", REG_BINARY, {0xFE, 0xFF, 0xFF, 0xFF}, -2},
      {"binary of eight bytes", REG_BINARY, {1, 0, 0, 0, 0, 0, 0, 0}, 99},
      {"qword 1", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0}, 99},
      {"one byte", REG_BINARY, {7}, 7},
      {"three bytes", REG_BINARY, {1, 2, 3}, 0x030201},
      {"empty", REG_BINARY, {}, 99},
      {"string \"1\" (wide '1' and terminator)", REG_SZ, {'1', 0, 0, 0}, '1'},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case overwrites the same value, replacing both its type and its data.
    SetRaw(kTestPath, L"Value", c.type, c.bytes.data(), c.bytes.size());
    EXPECT_EQ(this->key.GetInt(this->Name("Value"), 99), c.expected);
  }
  EXPECT_EQ(this->key.GetInt(this->Name("Missing"), 99), 99);
}

TYPED_TEST(SettingsKeyTest, PutIntStoresFourLittleEndianBytesAsBinary) {
  // 0x01020304 checks the byte order (stored as 4, 3, 2, 1), and INT_MIN checks that the sign bit
  // ends up in the last byte.
  for (const int value : {0, 1, -2, 0x01020304, INT_MIN}) {
    ASSERT_TRUE(this->key.PutInt(this->Name("Number"), value));
    const std::optional<RawValue> raw = QueryRaw(kTestPath, L"Number");
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->type, static_cast<DWORD>(REG_BINARY));
    // Taken as unsigned so the shifts below are well defined for negative values.
    const auto bits = static_cast<std::uint32_t>(value);
    EXPECT_EQ(raw->bytes,
              (std::vector<BYTE>{static_cast<BYTE>(bits), static_cast<BYTE>(bits >> 8),
                                 static_cast<BYTE>(bits >> 16), static_cast<BYTE>(bits >> 24)}));
    EXPECT_EQ(this->key.GetInt(this->Name("Number"), 99), value);
  }
}

TYPED_TEST(SettingsKeyTest, StringsOf254CharactersReachBothWidthsAnd255AreRefused) {
  using Char = TypeParam;
  std::string ascii;
  // 254 characters cycling through a to z.
  for (std::size_t i = 0; i < 254; ++i)
    ascii += static_cast<char>('a' + i % 26);
  ASSERT_TRUE(this->key.PutString(this->Name("Text"), Text<Char>(ascii)));
  // REG_SZ with the terminator counted in the stored length.
  const std::optional<RawValue> raw = QueryRaw(kTestPath, L"Text");
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->type, static_cast<DWORD>(REG_SZ));
  // Seen through the wide call, 254 characters plus the terminator make 255 units, which is 510
  // bytes.
  EXPECT_EQ(raw->bytes.size(), 255 * sizeof(wchar_t));
  EXPECT_EQ(raw->bytes[254 * sizeof(wchar_t)], 0);

  // Read back by this width and by both programs' forms.
  EXPECT_EQ(this->key.GetString(this->Name("Text"), this->Name("default")), Text<Char>(ascii));
  CSettingsKey<char> controller;
  CSettingsKey<wchar_t> composer;
  ASSERT_TRUE(controller.OpenPath("Software\\NalviTests\\SettingsKey\\", false));
  ASSERT_TRUE(composer.OpenPath(L"Software\\NalviTests\\SettingsKey\\", false));
  EXPECT_EQ(controller.GetString("Text", "default"), ascii);
  EXPECT_EQ(composer.GetString(L"Text", L"default"), Text<wchar_t>(ascii));

  // 255 characters: refused, and the stored text stays as it was.
  EXPECT_FALSE(this->key.PutString(this->Name("Text"), Text<Char>(ascii + "z")));
  EXPECT_FALSE(this->key.PutString(this->Name("Other"), Text<Char>(ascii + "z")));
  EXPECT_EQ(this->key.GetString(this->Name("Text"), this->Name("default")), Text<Char>(ascii));
  // A refused write does not create the value either.
  EXPECT_FALSE(this->key.HasValue(this->Name("Other")));

  // A zero character would cut the text short for every reader: refused too.
  EXPECT_FALSE(this->key.PutString(this->Name("Other"), Text<Char>(std::string("ab\0cd", 5))));
  EXPECT_FALSE(this->key.HasValue(this->Name("Other")));

  // The empty text is a value of its own, not a missing one.
  ASSERT_TRUE(this->key.PutString(this->Name("Empty"), Text<Char>("")));
  EXPECT_EQ(this->key.GetString(this->Name("Empty"), this->Name("default")), Text<Char>(""));
}

TYPED_TEST(SettingsKeyTest, GetStringTakesOnlyStringTypesThatFitAndDoesNotExpand) {
  using Char = TypeParam;
  struct Case {
    const char *what;
    DWORD type;
    std::wstring data; // stored as given, terminator included only where written
    std::size_t bytes; // stored length in bytes
    std::string expected;
  };
  // Used for both 255-character cases. With 256 * 2 bytes, the write also takes the string's own
  // terminator.
  const std::wstring long255(255, L'x');
  // "%SystemRoot%\x" is 14 characters plus the terminator, giving 30 bytes. The text comes back
  // unexpanded. Only string types of at most 254 characters are read; the other types give the
  // default even when their bytes are text.
  const Case cases[] = {
      {"expand string", REG_EXPAND_SZ, L"%SystemRoot%\\x", 15 * 2, "%SystemRoot%\\x"},
      {"no terminator", REG_SZ, L"abc", 3 * 2, "abc"},
      {"255 characters", REG_SZ, long255, 256 * 2, "default"},
      {"255 characters without terminator", REG_SZ, long255, 255 * 2, "default"},
      {"multi string", REG_MULTI_SZ, std::wstring(L"a\0b\0", 4), 5 * 2, "default"},
      {"binary", REG_BINARY, L"ab", 4, "default"},
      {"dword", REG_DWORD, L"ab", 4, "default"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The stored length is given explicitly, so the multi-string case also writes the
    // std::wstring's terminator, making 5 units.
    SetRaw(kTestPath, L"Value", c.type, c.data.c_str(), c.bytes);
    EXPECT_EQ(this->key.GetString(this->Name("Value"), this->Name("default")),
              Text<Char>(c.expected));
  }
  EXPECT_EQ(this->key.GetString(this->Name("Missing"), this->Name("default")),
            Text<Char>("default"));
}

TYPED_TEST(SettingsKeyTest, ValuesAreFoundTypedAndRemoved) {
  EXPECT_FALSE(this->key.HasValue(this->Name("Value")));
  // 0 is also the code of REG_NONE, so the REG_NONE value below is checked with HasValue rather
  // than with its type.
  EXPECT_EQ(this->key.ValueTypeOf(this->Name("Value")), 0u);
  EXPECT_FALSE(this->key.RemoveValue(this->Name("Value")));

  ASSERT_TRUE(this->key.PutString(this->Name("Value"), this->Name("text")));
  EXPECT_TRUE(this->key.HasValue(this->Name("Value")));
  EXPECT_EQ(this->key.ValueTypeOf(this->Name("Value")), static_cast<DWORD>(REG_SZ));
  ASSERT_TRUE(this->key.PutInt(this->Name("Value"), 5));
  // Putting an integer under a name that holds a string replaces the type as well.
  EXPECT_EQ(this->key.ValueTypeOf(this->Name("Value")), static_cast<DWORD>(REG_BINARY));
  SetRaw(kTestPath, L"None", REG_NONE, nullptr, 0);
  EXPECT_TRUE(this->key.HasValue(this->Name("None")));

  EXPECT_TRUE(this->key.RemoveValue(this->Name("Value")));
  EXPECT_EQ(this->key.LastError(), ERROR_SUCCESS);
  EXPECT_FALSE(this->key.HasValue(this->Name("Value")));
  EXPECT_FALSE(this->key.RemoveValue(this->Name("Value")));
  // A second removal fails and leaves the not-found code in LastError.
  EXPECT_EQ(this->key.LastError(), ERROR_FILE_NOT_FOUND);
}

TYPED_TEST(SettingsKeyTest, OpenPathCreatesOrOnlyOpensAndKeepsThePathOnFailure) {
  using Char = TypeParam;
  const auto missing = Text<Char>("Software\\NalviTests\\SettingsKey\\Missing\\");
  CSettingsKey<Char> fresh;
  // Before any OpenPath call, a key uses HKEY_CURRENT_USER and has an empty path.
  EXPECT_EQ(fresh.Root(), HKEY_CURRENT_USER);
  EXPECT_TRUE(fresh.CurrentPath().empty());

  EXPECT_FALSE(this->key.OpenPath(missing, false));
  EXPECT_EQ(this->key.LastError(), ERROR_FILE_NOT_FOUND);
  // A failed open keeps the previous path, and reads and writes stay on the previous key.
  EXPECT_EQ(this->key.CurrentPath(), this->path);
  EXPECT_FALSE(KeyExists(L"Software\\NalviTests\\SettingsKey\\Missing"));

  ASSERT_TRUE(this->key.OpenPath(missing, true));
  EXPECT_EQ(this->key.CurrentPath(), missing);
  EXPECT_TRUE(KeyExists(L"Software\\NalviTests\\SettingsKey\\Missing"));
  EXPECT_TRUE(this->key.OpenPath(missing, false));

  // An empty path succeeds and leaves CurrentPath empty.
  EXPECT_TRUE(this->key.OpenPath({}, false));
  EXPECT_TRUE(this->key.CurrentPath().empty());
}

TYPED_TEST(SettingsKeyTest, AKeyDeletedAfterOpenPathGivesDefaultsAndRefusesWrites) {
  ASSERT_TRUE(this->key.PutInt(this->Name("Number"), 4));
  // The key is deleted out from under the open CSettingsKey.
  DeleteTree(kTestTree);
  EXPECT_EQ(this->key.GetInt(this->Name("Number"), 99), 99);
  // Only the failure is checked, not which error code it gives.
  EXPECT_NE(this->key.LastError(), ERROR_SUCCESS);
  EXPECT_EQ(this->key.GetString(this->Name("Text"), this->Name("default")), this->Name("default"));
  EXPECT_FALSE(this->key.PutInt(this->Name("Number"), 4));
  EXPECT_FALSE(this->key.PutString(this->Name("Text"), this->Name("x")));
  EXPECT_FALSE(this->key.HasValue(this->Name("Number")));
  EXPECT_EQ(this->key.ValueTypeOf(this->Name("Number")), 0u);
  // Writes open the key; they never create it.
  EXPECT_FALSE(KeyExists(kTestTree));
}

TYPED_TEST(SettingsKeyTest, SelectRootAcceptsOnlyTheFourRoots) {
  using Char = TypeParam;
  CSettingsKey<Char> other;
  // Each refusal leaves the root at its default.
  for (HKEY refused : {HKEY_CURRENT_CONFIG, HKEY_PERFORMANCE_DATA, static_cast<HKEY>(nullptr)}) {
    EXPECT_FALSE(other.SelectRoot(refused));
    EXPECT_EQ(other.Root(), HKEY_CURRENT_USER);
  }
  // Still in force after the refusal: the value lands under HKEY_CURRENT_USER.
  ASSERT_TRUE(other.OpenPath(this->path, false));
  ASSERT_TRUE(other.PutInt(this->Name("Number"), 12));
  const std::optional<RawValue> raw = QueryRaw(kTestPath, L"Number");
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->bytes, (std::vector<BYTE>{12, 0, 0, 0}));

  // The loop ends on HKEY_CURRENT_USER, so the key finishes on the root it started with.
  for (HKEY accepted : {HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_USER}) {
    EXPECT_TRUE(other.SelectRoot(accepted));
    EXPECT_EQ(other.Root(), accepted);
  }
}

// ---------------------------------------------------------------------------------------------
// The stored password.

TYPED_TEST(SettingsKeyTest, PasswordsRoundTripInBothWidthsWhateverTheirBytes) {
  using Char = TypeParam;
  std::string longest;
  // kMaxPasswordBytes characters, drawn from the range '!' to 'z'.
  for (std::size_t i = 0; i < kMaxPasswordBytes; ++i)
    longest += static_cast<char>('!' + i % 90);
  const std::string passwords[] = {"",         "secret", "abn", // 'n' scrambles to zero
                                   "1234567B", longest,  std::string(40, 'n')};
  CSettingsKey<char> controller;
  CSettingsKey<wchar_t> composer;
  // Both programs' forms are opened on the same subkey without creating it.
  ASSERT_TRUE(controller.OpenPath("Software\\NalviTests\\SettingsKey\\", false));
  ASSERT_TRUE(composer.OpenPath(L"Software\\NalviTests\\SettingsKey\\", false));
  for (const std::string &password : passwords) {
    SCOPED_TRACE(password);
    ASSERT_TRUE(StorePassword<Char>(this->key, Text<Char>(password)));
    const DWORD type = this->key.ValueTypeOf(this->Name("Layout"));
    // Whichever form EncodePassword picks decides the stored type: Binary gives REG_BINARY, and
    // any other form gives REG_SZ.
    if (EncodePassword(password).form == StoredPasswordForm::Binary) {
      EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    } else {
      EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    }
    EXPECT_EQ(LoadPassword(this->key), Text<Char>(password));
    // Every reader, in either width, must get the same password back.
    EXPECT_EQ(LoadPassword(controller), password);
    EXPECT_EQ(LoadPassword(composer), Text<wchar_t>(password));
  }
  // Longer than the store takes: refused, the stored one stays.
  EXPECT_FALSE(StorePassword<Char>(this->key, Text<Char>(longest + "x")));
  // passwords[5] is the 40-character string stored last, which the refused write must not replace.
  EXPECT_EQ(LoadPassword(controller), passwords[5]);
}

TEST(StoredPasswordInRegistry, AnOrdinaryPasswordIsStoredAsItsScrambledAnsiString) {
  // A plain test outside the fixture, so it clears and later removes the subkey itself.
  DeleteTree(kTestTree);
  CSettingsKey<char> controller;
  ASSERT_TRUE(controller.OpenPath("Software\\NalviTests\\SettingsKey\\", true));
  ASSERT_TRUE(StorePassword<char>(controller, "secret"));
  // Read in ANSI form to check the exact bytes the controller's calls see.
  const std::optional<RawValue> raw = QueryRawAnsi("Software\\NalviTests\\SettingsKey", "Layout");
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->type, static_cast<DWORD>(REG_SZ));
  // The stored bytes are the scrambled text followed by one zero byte.
  const std::string scrambled = ScrambleValue("secret") + '\0';
  EXPECT_EQ(std::string(raw->bytes.begin(), raw->bytes.end()), scrambled);

  // The empty password is an empty string value.
  ASSERT_TRUE(StorePassword<char>(controller, ""));
  EXPECT_EQ(controller.ValueTypeOf("Layout"), static_cast<DWORD>(REG_SZ));
  // The stored empty string is returned as "" rather than the "x" default.
  EXPECT_EQ(controller.GetString("Layout", "x"), "");

  // A value that is neither a string nor binary reads as no password.
  ASSERT_TRUE(controller.PutString("Layout", "x"));
  const DWORD number = 5;
  // Overwrites the string with a REG_DWORD under the same name.
  SetRaw(kTestPath, L"Layout", REG_DWORD, &number, sizeof number);
  EXPECT_EQ(LoadPassword(controller), "");
  DeleteTree(kTestTree);
}

} // namespace
} // namespace nalvi::settings
