// Nalvi.exe starting its companions and the user manual through the shell, and installing the
// suite's fonts at start-up.
#include "controller/launcher.h"
#include "controller/nalviex.h"
#include "controller/pages/tests/account_test_support.h"
#include "controller/suite_fonts.h"
#include "controller/tests/nalvi_program_support.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

namespace nalvi::controller::program_test {
namespace {

// A document class whose "open" command records the path it is given in a file, standing in for
// the PDF reader, or (without a command) a class nothing can open. ".pdf" points to it while the
// object lives and gets its earlier class back afterwards. (Classes are the machine's: the
// current user's own are not consulted by every system.)
class CPdfAssociation {
public:
  explicit CPdfAssociation(bool withCommand) {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    record_ =
        std::string(temp) + "nalvi-opened-" + std::to_string(::GetCurrentProcessId()) + ".txt";
    ::DeleteFileA(record_.c_str());
    earlier_ = Get(kExtension);
    Set(kExtension, kClass);
    if (withCommand)
      Set(std::string(kClasses) + kClass + "\\shell\\open\\command",
          "C:\\windows\\system32\\cmd.exe /c echo %1> \"" + record_ + "\"");
    else
      Set(std::string(kClasses) + kClass, "Nothing opens these");
  }
  ~CPdfAssociation() {
    if (earlier_.empty())
      ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, kExtension);
    else
      Set(kExtension, earlier_);
    for (const char *sub : {"\\shell\\open\\command", "\\shell\\open", "\\shell", ""})
      ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, (std::string(kClasses) + kClass + sub).c_str());
    ::DeleteFileA(record_.c_str());
  }
  CPdfAssociation(const CPdfAssociation &) = delete;
  CPdfAssociation &operator=(const CPdfAssociation &) = delete;

  // The path the command was given, once it has run.
  std::string Opened() const {
    std::ifstream in(record_);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
      line.pop_back();
    return line;
  }

private:
  static constexpr const char *kClasses = "Software\\Classes\\";
  static constexpr const char *kExtension = "Software\\Classes\\.pdf";
  static constexpr const char *kClass = "NalviTestDocument";
  static std::string Get(const std::string &path) {
    char value[256] = {};
    LONG size = sizeof value - 1;
    if (::RegQueryValueA(HKEY_LOCAL_MACHINE, path.c_str(), value, &size) != ERROR_SUCCESS)
      return {};
    return value;
  }
  static void Set(const std::string &path, const std::string &value) {
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ::RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                     static_cast<DWORD>(value.size() + 1));
    ::RegCloseKey(key);
  }
  std::string earlier_;
  std::string record_;
};

struct FoundWindow {
  DWORD pid;
  std::string className;
  std::string title; // empty: any
  bool samePid;      // true: windows of `pid`; false: windows of any other process
  HWND found = nullptr;
};

BOOL CALLBACK FindWindowOf(HWND hwnd, LPARAM data) {
  auto *find = reinterpret_cast<FoundWindow *>(data);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(hwnd, &pid);
  if ((pid == find->pid) != find->samePid || !::IsWindowVisible(hwnd)) return TRUE;
  char name[64] = {};
  ::GetClassNameA(hwnd, name, sizeof name);
  if (!find->className.empty() && find->className != name) return TRUE;
  if (!find->title.empty() && ui::GetText(hwnd) != find->title) return TRUE;
  find->found = hwnd;
  return FALSE;
}

// Waits (bounded) for the composer's window in a process other than the controller's and this
// one, then ends that process. False when no composer window came.
bool ComposerStartedAndEnded(DWORD nalviPid) {
  FoundWindow find{nalviPid, "", "Mevrata", false};
  const bool came = PumpUntil(
      [&] {
        find.found = nullptr;
        ::EnumWindows(&FindWindowOf, reinterpret_cast<LPARAM>(&find));
        return find.found != nullptr;
      },
      20000);
  if (!came) return false;
  DWORD composerPid = 0;
  ::GetWindowThreadProcessId(find.found, &composerPid);
  if (composerPid == ::GetCurrentProcessId()) return false;
  HANDLE composer = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, composerPid);
  if (composer == nullptr) return false;
  ::TerminateProcess(composer, 0);
  ::WaitForSingleObject(composer, 5000);
  ::CloseHandle(composer);
  return true;
}

// A message box of the program: a dialog window with a "No" button (the main window is a
// dialog too).
BOOL CALLBACK FindMessageBox(HWND hwnd, LPARAM data) {
  auto *find = reinterpret_cast<FoundWindow *>(data);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(hwnd, &pid);
  char name[64] = {};
  ::GetClassNameA(hwnd, name, sizeof name);
  if (pid != find->pid || std::string(name) != "#32770" || ::GetDlgItem(hwnd, IDNO) == nullptr)
    return TRUE;
  find->found = hwnd;
  return FALSE;
}

HWND MessageBoxOf(DWORD pid) {
  FoundWindow find{pid, "#32770", "", true};
  ::EnumWindows(&FindMessageBox, reinterpret_cast<LPARAM>(&find));
  return find.found;
}

TEST_F(NalviProgram, HelpOpensTheManualOfTheUiLanguage) {
  for (int language : {0, 1}) {
    SCOPED_TRACE(language);
    Store("Language", language);
    CPdfAssociation reader(true);
    CNalvi nalvi("-nosp");
    ASSERT_NE(nalvi.Main(), nullptr);
    ::PostMessageA(nalvi.Item(IDC_MANUAL), BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return !reader.Opened().empty(); }, 30000));
    const std::string expected =
        BinFolder() + (language == 0 ? "\\TNalviMan.pdf" : "\\ENalviMan.pdf");
    EXPECT_EQ(lstrcmpiA(reader.Opened().c_str(), expected.c_str()), 0) << reader.Opened();
    EXPECT_EQ(MessageBoxOf(nalvi.Pid()), nullptr);
  }
}

BOOL CALLBACK CollectText(HWND hwnd, LPARAM data) {
  wchar_t name[32] = {};
  ::GetClassNameW(hwnd, name, 32);
  if (std::wstring(name) != L"Static") return TRUE;
  wchar_t text[1024] = {};
  ::GetWindowTextW(hwnd, text, 1024);
  *reinterpret_cast<std::wstring *>(data) += text;
  return TRUE;
}

// A manual nothing can open brings the question about the PDF reader, in the interface language
// (Unicode text in the system's box); No leaves the controller running.
TEST_F(NalviProgram, AManualNothingCanOpenOffersTheReaderDownload) {
  struct Case {
    int language;
    const wchar_t *expected;
    const wchar_t *absent;
  };
  for (const Case &c :
       {Case{1, L"Please install Adobe Reader to view Nalvi Manual.", L"\u0BA8\u0BB2\u0BCD"},
        Case{0, L"\u0BA8\u0BB2\u0BCD\u0BB5\u0BBF", L"Please install"}}) {
    SCOPED_TRACE(c.language);
    Store("Language", c.language);
    CPdfAssociation nothing(false);
    CNalvi nalvi("-nosp");
    ASSERT_NE(nalvi.Main(), nullptr);
    ::PostMessageA(nalvi.Item(IDC_MANUAL), BM_CLICK, 0, 0);
    // The box exists before its texts are set: wait for the address in the question.
    HWND box = nullptr;
    std::wstring text;
    ASSERT_TRUE(PumpUntil(
        [&] {
          box = MessageBoxOf(nalvi.Pid());
          text.clear();
          if (box != nullptr)
            ::EnumChildWindows(box, &CollectText, reinterpret_cast<LPARAM>(&text));
          return text.find(L"\n\nhttps://get.adobe.com/reader/\n\n") != std::wstring::npos;
        },
        15000));
    EXPECT_NE(text.find(c.expected), std::wstring::npos);
    EXPECT_EQ(text.find(c.absent), std::wstring::npos);
    ::PostMessageA(box, WM_COMMAND, IDNO, 0);
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(box); }, 5000));
    EXPECT_TRUE(nalvi.Running());
  }
}

// Moves the English manual out of the program folder while it lives.
class CManualAway {
public:
  CManualAway() : path_(BinFolder() + "\\ENalviMan.pdf"), away_(path_ + ".away") {
    moved_ = ::MoveFileExA(path_.c_str(), away_.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
  }
  ~CManualAway() {
    if (moved_) ::MoveFileExA(away_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING);
  }
  CManualAway(const CManualAway &) = delete;
  CManualAway &operator=(const CManualAway &) = delete;
  bool Moved() const { return moved_; }

private:
  std::string path_, away_;
  bool moved_ = false;
};

// The logo opens something that exists: the user manual, or the about box without one.
TEST_F(NalviProgram, TheLogoOpensTheManualOrTheAboutBox) {
  Store("Language", 1);
  {
    CPdfAssociation reader(true);
    CNalvi nalvi("-nosp");
    ASSERT_NE(nalvi.Main(), nullptr);
    ::PostMessageA(nalvi.Item(IDC_LOGO), BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return !reader.Opened().empty(); }, 30000));
    const std::string expected = BinFolder() + "\\ENalviMan.pdf";
    EXPECT_EQ(lstrcmpiA(reader.Opened().c_str(), expected.c_str()), 0) << reader.Opened();
  }
  CManualAway away;
  ASSERT_TRUE(away.Moved());
  CNalvi nalvi("-nosp");
  ASSERT_NE(nalvi.Main(), nullptr);
  ::PostMessageA(nalvi.Item(IDC_LOGO), BM_CLICK, 0, 0);
  FoundWindow splash{nalvi.Pid(), "NalviSplash", "", true};
  EXPECT_TRUE(PumpUntil(
      [&] {
        splash.found = nullptr;
        ::EnumWindows(&FindWindowOf, reinterpret_cast<LPARAM>(&splash));
        return splash.found != nullptr;
      },
      5000))
      << "the about box shows";
  EXPECT_EQ(MessageBoxOf(nalvi.Pid()), nullptr) << "no question about a missing manual";
}

TEST_F(NalviProgram, CompanionsStartFromTheProgramFolderAndAMissingOneFailsSilently) {
  Store("Language", 1);
  CNalvi nalvi("-nosp");
  ASSERT_NE(nalvi.Main(), nullptr);

  // The word processor is not part of the suite: nothing happens, no message.
  ::PostMessageA(nalvi.Item(IDC_SORVANAM), BM_CLICK, 0, 0);
  Pump(1500);
  EXPECT_EQ(MessageBoxOf(nalvi.Pid()), nullptr);
  EXPECT_TRUE(nalvi.Running());

  // The e-mail composer opens its compose window in a process of its own.
  ::PostMessageA(nalvi.Item(IDC_MEVRATA), BM_CLICK, 0, 0);
  EXPECT_TRUE(ComposerStartedAndEnded(nalvi.Pid()));
}

TEST_F(NalviProgram, StartUpLeavesEveryFaceOfTheSuiteRegistered) {
  CNalvi nalvi("-nosp");
  ASSERT_NE(nalvi.Main(), nullptr);
  for (const char *face : {"TSCNalvi", "TSCFixNalvi", "TABNalvi2", "TAMNalvi2", "UNINalvi"}) {
    std::string name, file;
    EXPECT_EQ(GetFontFile(face, name, file), 1) << face;
    EXPECT_EQ(name, std::string(face) + " (TrueType)");
  }
}

// Started by its bare name from its own folder, the program still finds what lies beside it: a
// font missing from the system is installed from there and the composer starts from there.
TEST_F(NalviProgram, ABareCommandLineFindsFontsAndCompanions) {
  Store("Language", 1);
  char windows[MAX_PATH] = {};
  ASSERT_GT(::GetWindowsDirectoryA(windows, MAX_PATH), 0u);
  const std::string systemCopy = std::string(windows) + "\\Fonts\\UNINalvi.TTF";
  {
    HKEY fonts = nullptr;
    ASSERT_EQ(::RegOpenKeyExA(HKEY_LOCAL_MACHINE,
                              "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0,
                              KEY_SET_VALUE | KEY_WOW64_64KEY, &fonts),
              ERROR_SUCCESS);
    ::RegDeleteValueA(fonts, "UNINalvi (TrueType)");
    ::RegCloseKey(fonts);
  }
  ::DeleteFileA(systemCopy.c_str());
  std::string name, file;
  ASSERT_EQ(GetFontFile("UNINalvi", name, file), 0);

  CNalvi nalvi("-nosp", Naming::kBareName);
  ASSERT_NE(nalvi.Main(), nullptr);
  EXPECT_EQ(GetFontFile("UNINalvi", name, file), 1) << "installed from the program's folder";
  EXPECT_NE(::GetFileAttributesA(systemCopy.c_str()), INVALID_FILE_ATTRIBUTES);

  ::PostMessageA(nalvi.Item(IDC_MEVRATA), BM_CLICK, 0, 0);
  EXPECT_TRUE(ComposerStartedAndEnded(nalvi.Pid()))
      << "the composer starts from the program's folder";
}

// The pixels of a window as the screen shows them, row by row.
std::vector<std::uint32_t> ScreenPixels(HWND window) {
  std::vector<std::uint32_t> pixels;
  account_test::WithScreenPixels(window, [&](const unsigned char *bits, int width, int height) {
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::memcpy(pixels.data(), bits, pixels.size() * sizeof(std::uint32_t));
  });
  return pixels;
}

// The page title of the Tamil interface (drawn in the suite's TSCII face) as a fresh start shows
// it, with the font store as the test left it.
std::vector<std::uint32_t> TamilTitleOfAFreshStart() {
  CNalvi nalvi("-nosp");
  if (nalvi.Main() == nullptr) return {};
  Pump(500);
  return ScreenPixels(nalvi.Item(IDC_PAGE_TITLE));
}

// Takes "TSCNalvi" out of the system and blocks its system-wide install (a folder stands where
// the copy would go, as a write the system refuses would); puts everything back at the end.
class CNoAdministratorRights {
public:
  CNoAdministratorRights() {
    char windows[MAX_PATH] = {};
    ::GetWindowsDirectoryA(windows, MAX_PATH);
    systemCopy_ = std::string(windows) + "\\Fonts\\TSCNalvi.TTF";
    userCopy_ = UserFontPath(UserFontsFolder(), kSuiteFonts[0]);
    SetRegistered(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY,
                  "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts");
    ::DeleteFileA(systemCopy_.c_str());
    ::CreateDirectoryA(systemCopy_.c_str(), nullptr);
    ForgetUserCopy();
  }
  ~CNoAdministratorRights() {
    ::RemoveDirectoryA(systemCopy_.c_str());
    ForgetUserCopy();
    InstallSuiteFonts(BinFolder()); // registered system-wide again for whatever runs next
  }
  CNoAdministratorRights(const CNoAdministratorRights &) = delete;
  CNoAdministratorRights &operator=(const CNoAdministratorRights &) = delete;
  const std::string &UserCopy() const { return userCopy_; }

private:
  static void SetRegistered(HKEY root, REGSAM view, const char *path) {
    HKEY key = nullptr;
    if (::RegOpenKeyExA(root, path, 0, KEY_SET_VALUE | view, &key) != ERROR_SUCCESS) return;
    ::RegDeleteValueA(key, "TSCNalvi (TrueType)");
    ::RegCloseKey(key);
  }
  void ForgetUserCopy() {
    SetRegistered(HKEY_CURRENT_USER, 0, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts");
    ::DeleteFileA(userCopy_.c_str());
  }
  std::string systemCopy_;
  std::string userCopy_;
};

TEST_F(NalviProgram, WithoutAdministratorRightsTheTamilCaptionsStayReadable) {
  const std::vector<std::uint32_t> installed = TamilTitleOfAFreshStart();
  ASSERT_FALSE(installed.empty());
  CNoAdministratorRights refused;
  std::string name, file;
  ASSERT_EQ(GetFontFile("TSCNalvi", name, file), 0);
  const std::vector<std::uint32_t> withoutRights = TamilTitleOfAFreshStart();
  EXPECT_TRUE(withoutRights == installed) << "the title is drawn in the suite's face";
  EXPECT_EQ(GetFontFile("TSCNalvi", name, file), 1) << "registered for the user";
  EXPECT_EQ(file, refused.UserCopy());
  EXPECT_NE(::GetFileAttributesA(refused.UserCopy().c_str()), INVALID_FILE_ATTRIBUTES);
}

} // namespace
} // namespace nalvi::controller::program_test
