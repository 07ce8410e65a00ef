// Font installation and the installed family list, against the real registry, fonts folder and
// font enumeration of the system.
#include "controller/launcher.h"
#include "controller/nalviex.h"
#include "controller/suite_fonts.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <mbstring.h>

#include <algorithm>
#include <set>
#include <string>

namespace nalvi::controller {
namespace {

std::string BinFolder() {
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  return folder.substr(0, folder.rfind('\\'));
}

std::string WindowsFolder() {
  char dir[MAX_PATH + 1] = {};
  ::GetWindowsDirectoryA(dir, MAX_PATH);
  return dir;
}

// 2001-02-03, the last-write time the test gives its source fonts; a copy keeps it, so a target
// with this time was copied by the installation under test.
FILETIME MarkTime() {
  SYSTEMTIME st{};
  st.wYear = 2001;
  st.wMonth = 2;
  st.wDay = 3;
  FILETIME ft{};
  ::SystemTimeToFileTime(&st, &ft);
  return ft;
}

bool HasMarkTime(const std::string &path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
  const FILETIME mark = MarkTime();
  return data.ftLastWriteTime.dwHighDateTime == mark.dwHighDateTime &&
         data.ftLastWriteTime.dwLowDateTime == mark.dwLowDateTime;
}

HKEY OpenFonts(REGSAM access) {
  HKEY key = nullptr;
  ::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0,
                  access | KEY_WOW64_64KEY, &key);
  return key;
}

HKEY OpenUserFonts(REGSAM access) {
  HKEY key = nullptr;
  ::RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0,
                  access, &key);
  return key;
}

// The value `name` of a font list, or "(no key)" / "(missing)".
std::string RegisteredIn(HKEY key, const char *name) {
  if (key == nullptr) return "(no key)";
  char data[MAX_PATH] = {};
  DWORD size = sizeof data - 1;
  DWORD type = 0;
  const LONG status =
      ::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE *>(data), &size);
  ::RegCloseKey(key);
  return status == ERROR_SUCCESS ? std::string(data) : std::string("(missing)");
}

std::string Registered(const char *name) {
  return RegisteredIn(OpenFonts(KEY_QUERY_VALUE), name);
}

std::string UserRegistered(const char *name) {
  return RegisteredIn(OpenUserFonts(KEY_QUERY_VALUE), name);
}

void Unregister(const char *name) {
  HKEY key = OpenFonts(KEY_SET_VALUE);
  ASSERT_NE(key, nullptr);
  ::RegDeleteValueA(key, name);
  ::RegCloseKey(key);
}

int CALLBACK NoteFound(const LOGFONTA *, const TEXTMETRICA *, DWORD, LPARAM data) {
  *reinterpret_cast<bool *>(data) = true;
  return 0;
}

bool FaceInstalled(const char *face) {
  HDC screen = ::GetDC(nullptr);
  LOGFONTA want{};
  want.lfCharSet = DEFAULT_CHARSET;
  lstrcpynA(want.lfFaceName, face, LF_FACESIZE);
  bool found = false;
  ::EnumFontFamiliesExA(screen, &want, &NoteFound, reinterpret_cast<LPARAM>(&found), 0);
  ::ReleaseDC(nullptr, screen);
  return found;
}

// A program folder holding the five built fonts, stamped with the mark time.
class FontInstallTest : public ::testing::Test {
protected:
  void SetUp() override {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    folder_ = std::string(temp) + "nalvi-font-install-" + std::to_string(::GetCurrentProcessId());
    ::CreateDirectoryA(folder_.c_str(), nullptr);
    for (const SuiteFont &font : kSuiteFonts)
      AddSource(font);
    // Every face starts installed and registered, from the built fonts, and no target carries
    // the mark of an earlier run.
    InstallSuiteFonts(BinFolder());
    Unmark();
    for (const SuiteFont &font : kSuiteFonts) {
      std::string name, file;
      ASSERT_EQ(GetFontFile(font.face, name, file), 1) << font.face;
    }
  }
  void TearDown() override {
    for (const SuiteFont &font : kSuiteFonts)
      ::DeleteFileA(FontSourcePath(folder_, font).c_str());
    ::RemoveDirectoryA(folder_.c_str());
    // Leave every face registered for whatever runs next.
    InstallSuiteFonts(BinFolder());
    Unmark();
  }
  void Unmark() {
    for (const SuiteFont &font : kSuiteFonts) {
      if (HasMarkTime(Target(font)))
        ::CopyFileA(FontSourcePath(BinFolder(), font).c_str(), Target(font).c_str(), FALSE);
      ASSERT_FALSE(HasMarkTime(Target(font))) << font.face;
    }
  }
  void AddSource(const SuiteFont &font) {
    const std::string target = FontSourcePath(folder_, font);
    ASSERT_TRUE(::CopyFileA(FontSourcePath(BinFolder(), font).c_str(), target.c_str(), FALSE));
    HANDLE file = ::CreateFileA(target.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const FILETIME mark = MarkTime();
    ::SetFileTime(file, nullptr, nullptr, &mark);
    ::CloseHandle(file);
  }
  std::string Target(const SuiteFont &font) const {
    return FontTargetPath(WindowsFolder(), font, 104);
  }
  std::string folder_;
};

TEST_F(FontInstallTest, RegisteredFacesAreNotCopied) {
  InstallSuiteFonts(folder_);
  for (const SuiteFont &font : kSuiteFonts)
    EXPECT_FALSE(HasMarkTime(Target(font))) << font.face;
}

TEST_F(FontInstallTest, OnlyTheMissingFaceIsCopiedAndRegistered) {
  Unregister("UNINalvi (TrueType)");
  std::string name, file;
  EXPECT_EQ(GetFontFile("UNINalvi", name, file), 0);
  EXPECT_TRUE(file.empty());

  InstallSuiteFonts(folder_);
  for (const SuiteFont &font : kSuiteFonts)
    EXPECT_EQ(HasMarkTime(Target(font)), font.face == "UNINalvi") << font.face;
  EXPECT_EQ(Registered("UNINalvi (TrueType)"), "UNINalvi.TTF");
  EXPECT_EQ(GetFontFile("UNINalvi", name, file), 1);
  EXPECT_EQ(name, "UNINalvi (TrueType)");
  EXPECT_EQ(file, "UNINalvi.TTF");
  EXPECT_TRUE(FaceInstalled("UNINalvi"));
}

TEST_F(FontInstallTest, AFaceWhoseFileIsGoneCountsAsUnregistered) {
  ASSERT_TRUE(::DeleteFileA(Target(kSuiteFonts[1]).c_str()) ||
              ::MoveFileExA(Target(kSuiteFonts[1]).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  std::string name, file;
  EXPECT_EQ(GetFontFile("TSCFixNalvi", name, file), 0);
  InstallSuiteFonts(folder_);
  EXPECT_TRUE(HasMarkTime(Target(kSuiteFonts[1])));
  EXPECT_EQ(GetFontFile("TSCFixNalvi", name, file), 1);
}

TEST_F(FontInstallTest, AMissingSourceLeavesTheFaceUnregisteredForTheNextStart) {
  Unregister("TAMNalvi2 (TrueType)");
  ::DeleteFileA(FontSourcePath(folder_, kSuiteFonts[3]).c_str());
  InstallSuiteFonts(folder_);
  EXPECT_EQ(Registered("TAMNalvi2 (TrueType)"), "(missing)");
  std::string name, file;
  EXPECT_EQ(GetFontFile("TAMNalvi2", name, file), 0);

  AddSource(kSuiteFonts[3]); // the next start finds the file and installs it
  InstallSuiteFonts(folder_);
  EXPECT_EQ(Registered("TAMNalvi2 (TrueType)"), "TAMNLVV2.TTF");
}

// --- Without administrator rights ---

// Takes "TSCNalvi" out of the system and makes its system-wide install impossible: a folder
// stands where the Windows fonts folder's copy would go, as a write the system refuses would.
// With `blockUser` the user's fonts folder refuses it too. Everything goes back at the end.
class CRefusedInstall {
public:
  explicit CRefusedInstall(const std::string &systemTarget, bool blockUser)
      : systemTarget_(systemTarget), userTarget_(UserFontPath(UserFontsFolder(), kSuiteFonts[0])) {
    Unregister("TSCNalvi (TrueType)");
    ::RemoveFontResourceA(systemTarget_.c_str());
    ::DeleteFileA(systemTarget_.c_str());
    ::CreateDirectoryA(systemTarget_.c_str(), nullptr);
    Forget();
    if (blockUser) {
      InstallSuiteFonts(""); // makes the user's fonts folder exist, installs nothing
      ::CreateDirectoryA(userTarget_.c_str(), nullptr);
    }
  }
  ~CRefusedInstall() {
    ::RemoveDirectoryA(systemTarget_.c_str());
    ::RemoveDirectoryA(userTarget_.c_str());
    Forget();
  }
  CRefusedInstall(const CRefusedInstall &) = delete;
  CRefusedInstall &operator=(const CRefusedInstall &) = delete;
  const std::string &UserTarget() const { return userTarget_; }

private:
  void Forget() {
    if (HKEY key = OpenUserFonts(KEY_SET_VALUE); key != nullptr) {
      ::RegDeleteValueA(key, "TSCNalvi (TrueType)");
      ::RegCloseKey(key);
    }
    ::RemoveFontResourceA(userTarget_.c_str());
    ::DeleteFileA(userTarget_.c_str());
  }
  std::string systemTarget_;
  std::string userTarget_;
};

TEST_F(FontInstallTest, RefusedSystemInstallGoesToTheUsersOwnFonts) {
  CRefusedInstall refused(Target(kSuiteFonts[0]), false);
  std::string name, file;
  ASSERT_EQ(GetFontFile("TSCNalvi", name, file), 0);

  EXPECT_EQ(InstallSuiteFont(kSuiteFonts[0], folder_, WindowsFolder(), 104),
            FontInstallPlace::kUser);
  EXPECT_EQ(Registered("TSCNalvi (TrueType)"), "(missing)");
  EXPECT_EQ(UserRegistered("TSCNalvi (TrueType)"), refused.UserTarget());
  EXPECT_TRUE(HasMarkTime(refused.UserTarget())) << refused.UserTarget();
  EXPECT_EQ(GetFontFile("TSCNalvi", name, file), 1) << "the next start finds it registered";
  EXPECT_EQ(file, refused.UserTarget());
  // A start that finds it registered for the user loads it again and copies nothing.
  ASSERT_TRUE(::CopyFileA(FontSourcePath(BinFolder(), kSuiteFonts[0]).c_str(),
                          refused.UserTarget().c_str(), FALSE));
  InstallSuiteFonts(folder_);
  EXPECT_FALSE(HasMarkTime(refused.UserTarget()));
  EXPECT_EQ(UserRegistered("TSCNalvi (TrueType)"), refused.UserTarget());
  // The other faces were registered system-wide and stay so.
  EXPECT_EQ(Registered("UNINalvi (TrueType)"), "UNINalvi.TTF");
}

TEST_F(FontInstallTest, WithNoFontsFolderWritableTheFontsServeThisSession) {
  CRefusedInstall refused(Target(kSuiteFonts[0]), true);
  EXPECT_EQ(InstallSuiteFont(kSuiteFonts[0], folder_, WindowsFolder(), 104),
            FontInstallPlace::kSession)
      << "added from the program folder";
  EXPECT_EQ(Registered("TSCNalvi (TrueType)"), "(missing)");
  EXPECT_EQ(UserRegistered("TSCNalvi (TrueType)"), "(missing)");
  std::string name, file;
  EXPECT_EQ(GetFontFile("TSCNalvi", name, file), 0) << "the next start tries again";
  // The session's copy is this test's own: take it away before its file goes.
  ::RemoveFontResourceA(FontSourcePath(folder_, kSuiteFonts[0]).c_str());
}

TEST(FontFamiliesTest, SortedDistinctWithoutVerticalFacesAndWithTheSuiteFonts) {
  InstallSuiteFonts(BinFolder());
  CollectFontFamilies();
  const std::vector<std::string> &names = InstalledFontFamilies();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const auto &a, const auto &b) {
    return _mbscmp(reinterpret_cast<const unsigned char *>(a.c_str()),
                   reinterpret_cast<const unsigned char *>(b.c_str())) < 0;
  }));
  if (::GetSystemMetrics(SM_DBCSENABLED) != 0) {
    for (const std::string &name : names)
      EXPECT_NE(name.front(), '@') << name;
  }
  for (const SuiteFont &font : kSuiteFonts)
    EXPECT_NE(std::find(names.begin(), names.end(), font.face), names.end()) << font.face;
  // Filled once: a second call keeps the list.
  const std::vector<std::string> first = names;
  CollectFontFamilies();
  EXPECT_EQ(InstalledFontFamilies(), first);
}

} // namespace
} // namespace nalvi::controller
