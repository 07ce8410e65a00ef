// The real setup program under Wine, in a prefix of its own that nothing else has touched
// (tests/run-installer-wine-test makes it): a refused folder, a silent installation, the
// installed controller typing Tamil into notepad from its Start-menu shortcut, upgrades (one
// that closes the running controller, one that meets a file in use), and removal.
//
// The cases run in the order written and each starts from the state the one before left:
// together they are one machine's life with the suite. The wrapper passes the setup program
// (NALVI_SETUP) and the list of files it installs (NALVI_SETUP_FILES).
#include "controller/nalviex.h"
#include "controller/suite_fonts.h"
#include "controller/tests/nalvi_program_support.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace nalvi::installer {
namespace {

using controller::program_test::ClearNotepadText;
using controller::program_test::CNalvi;
using controller::program_test::CProcess;
using controller::program_test::PressAltK;
using controller::program_test::Pump;
using controller::program_test::PumpUntil;
using controller::program_test::TypeKaa;

constexpr int kSetupMilliseconds = 120000;
constexpr const char *kUninstallKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Nalvi 4.0";
constexpr const char *kRunKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char *kSharedKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
constexpr const char *kNalviKey = "Software\\Tarvex\\4.0\\Nalvi";

std::string Env(const char *name) {
  char value[MAX_PATH * 2] = {};
  const DWORD n = ::GetEnvironmentVariableA(name, value, sizeof value);
  return n == 0 || n >= sizeof value ? std::string() : std::string(value, n);
}

std::string Folder(int csidl) {
  char path[MAX_PATH] = {};
  return ::SHGetFolderPathA(nullptr, csidl, nullptr, 0, path) == S_OK ? path : "";
}

std::wstring WFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  return ::SHGetFolderPathW(nullptr, csidl, nullptr, 0, path) == S_OK ? path : L"";
}

const std::string &InstallFolder() {
  static const std::string folder = Folder(CSIDL_PROGRAM_FILES) + "\\Tarvex\\Nalvi 4.0";
  return folder;
}

std::wstring StartMenuFolder() {
  return WFolder(CSIDL_COMMON_PROGRAMS) + L"\\Nalvi 4.0";
}

bool Exists(const std::string &path) {
  return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool WExists(const std::wstring &path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The files the setup installs, as listed beside it, relative to the installation folder.
std::vector<std::string> PackagedFiles() {
  std::vector<std::string> files;
  std::ifstream list(Env("NALVI_SETUP_FILES"));
  for (std::string line; std::getline(list, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
      line.pop_back();
    if (!line.empty()) files.push_back(line);
  }
  return files;
}

// Runs a command line and waits for it (bounded); its exit code, or -1 when it did not start
// or had to be ended.
int RunAndWait(const std::string &commandLine, int milliseconds = kSetupMilliseconds) {
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::string line = commandLine;
  if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi))
    return -1;
  ::CloseHandle(pi.hThread);
  DWORD code = static_cast<DWORD>(-1);
  if (!PumpUntil([&] { return ::WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; },
                 milliseconds)) {
    ::TerminateProcess(pi.hProcess, 1);
    ::WaitForSingleObject(pi.hProcess, 5000);
  } else {
    ::GetExitCodeProcess(pi.hProcess, &code);
  }
  ::CloseHandle(pi.hProcess);
  return static_cast<int>(code);
}

int RunSetup(const std::string &arguments) {
  return RunAndWait("\"" + Env("NALVI_SETUP") + "\" " + arguments);
}

// A value of HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER in this (32-bit) program's view, or of
// the system's own view with KEY_WOW64_64KEY.
struct RegValue {
  bool found = false;
  DWORD type = 0;
  std::string data;
};

RegValue ReadValue(HKEY root, const char *path, const std::string &name, REGSAM view = 0) {
  RegValue value;
  HKEY key = nullptr;
  if (::RegOpenKeyExA(root, path, 0, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS) return value;
  char data[1024] = {};
  DWORD size = sizeof data;
  value.found = ::RegQueryValueExA(key, name.c_str(), nullptr, &value.type,
                                   reinterpret_cast<BYTE *>(data), &size) == ERROR_SUCCESS;
  ::RegCloseKey(key);
  if (value.found) {
    value.data.assign(data, size);
    if ((value.type == REG_SZ || value.type == REG_EXPAND_SZ) && !value.data.empty() &&
        value.data.back() == '\0')
      value.data.pop_back();
  }
  return value;
}

bool KeyExists(HKEY root, const char *path) {
  HKEY key = nullptr;
  if (::RegOpenKeyExA(root, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  ::RegCloseKey(key);
  return true;
}

std::string FontTarget(const controller::SuiteFont &font) {
  char windows[MAX_PATH] = {};
  ::GetWindowsDirectoryA(windows, MAX_PATH);
  return std::string(windows) + std::string(font.target);
}

int FontUses(const controller::SuiteFont &font) {
  const RegValue v = ReadValue(HKEY_LOCAL_MACHINE, kSharedKey, FontTarget(font), KEY_WOW64_64KEY);
  if (!v.found || v.type != REG_DWORD || v.data.size() != 4) return 0;
  return static_cast<int>(static_cast<unsigned char>(v.data[0]) |
                          (static_cast<unsigned char>(v.data[1]) << 8));
}

void SetFontUses(const controller::SuiteFont &font, DWORD uses) {
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSharedKey, 0, nullptr, 0,
                              KEY_SET_VALUE | KEY_WOW64_64KEY, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ::RegSetValueExA(key, FontTarget(font).c_str(), 0, REG_DWORD,
                   reinterpret_cast<const BYTE *>(&uses), sizeof uses);
  ::RegCloseKey(key);
}

bool FontRegistered(const controller::SuiteFont &font) {
  std::string displayName, file;
  controller::GetFontFile(font.face, displayName, file);
  return !file.empty();
}

void StoreInt(const char *name, int value) {
  controller::program_test::Store(name, value);
}

int StoredInt(const char *name) {
  const RegValue v = ReadValue(HKEY_CURRENT_USER, kNalviKey, name);
  if (!v.found || v.data.size() != 4) return -1;
  return static_cast<int>(static_cast<unsigned char>(v.data[0]));
}

std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void AppendToFile(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << text;
}

// Where a shortcut leads: program, arguments, working folder.
struct Shortcut {
  std::wstring target, arguments, folder;
};

Shortcut ReadShortcut(const std::wstring &path) {
  Shortcut s;
  IShellLinkW *link = nullptr;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void **>(&link))))
    return s;
  IPersistFile *file = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file)))) {
    if (SUCCEEDED(file->Load(path.c_str(), STGM_READ))) {
      wchar_t text[MAX_PATH * 2] = {};
      if (SUCCEEDED(link->GetPath(text, MAX_PATH * 2, nullptr, 0))) s.target = text;
      text[0] = 0;
      if (SUCCEEDED(link->GetArguments(text, MAX_PATH * 2))) s.arguments = text;
      text[0] = 0;
      if (SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH * 2))) s.folder = text;
    }
    file->Release();
  }
  link->Release();
  return s;
}

std::wstring Wide(const std::string &text) {
  const int n = ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n > 0 ? n : 1), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, out.data(), n);
  out.pop_back();
  return out;
}

std::string Narrow(const std::wstring &text) {
  const int n = ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
  out.pop_back();
  return out;
}

bool PackageHasHost() {
  for (const std::string &file : PackagedFiles())
    if (file == "NalviHost64.exe") return true;
  return false;
}

// Puts made-up 64-bit host files into the installation, as an earlier package with the host
// would have left them (only where the package has none of its own).
void PlantEarlierHost() {
  if (PackageHasHost()) return;
  ::CreateDirectoryA((InstallFolder() + "\\x64").c_str(), nullptr);
  for (const char *file : {"\\NalviHost64.exe", "\\x64\\NEngine40.dll"})
    std::ofstream(InstallFolder() + file, std::ios::binary) << "earlier host";
}

// Nothing of the suite outside the user's settings: files, shortcuts, entries, fonts.
void ExpectNoInstallation(const char *when) {
  SCOPED_TRACE(when);
  EXPECT_FALSE(Exists(InstallFolder())) << InstallFolder();
  EXPECT_FALSE(WExists(StartMenuFolder()));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
  EXPECT_FALSE(ReadValue(HKEY_LOCAL_MACHINE, kRunKey, "Nalvi 4.0").found);
}

class Installer : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ::CoInitialize(nullptr); }
  static void TearDownTestSuite() { ::CoUninitialize(); }
  void SetUp() override {
    ASSERT_FALSE(Env("NALVI_SETUP").empty()) << "NALVI_SETUP names the setup program";
    ASSERT_TRUE(Exists(Env("NALVI_SETUP"))) << Env("NALVI_SETUP");
    ASSERT_FALSE(PackagedFiles().empty()) << "NALVI_SETUP_FILES lists the installed files";
  }
};

TEST_F(Installer, FolderThatCannotBeWrittenStopsBeforeAnyChange) {
  // A folder of the host system that nobody may create anything in, root included, and (for
  // a test run by an ordinary user) a read-only folder the wrapper prepared.
  std::vector<std::string> folders = {"Z:\\sys\\Nalvi"};
  if (!Env("NALVI_READONLY_FOLDER").empty()) folders.push_back(Env("NALVI_READONLY_FOLDER"));
  for (const std::string &folder : folders) {
    SCOPED_TRACE(folder);
    EXPECT_EQ(RunSetup("/S /D=" + folder), 3) << "exit code of a folder that cannot be written";
    EXPECT_FALSE(Exists(folder));
    ExpectNoInstallation("after the refused folder");
    for (const controller::SuiteFont &font : controller::kSuiteFonts) {
      EXPECT_FALSE(Exists(FontTarget(font))) << font.face;
      EXPECT_EQ(FontUses(font), 0) << font.face;
    }
  }
}

TEST_F(Installer, SilentInstallPutsEverythingInPlace) {
  ASSERT_EQ(RunSetup("/S"), 0);
  const std::string dir = InstallFolder();
  for (const std::string &file : PackagedFiles())
    EXPECT_TRUE(Exists(dir + "\\" + file)) << file;
  EXPECT_TRUE(Exists(dir + "\\Uninstall.exe"));
  EXPECT_FALSE(Exists(dir + "\\~setup-new"));
  EXPECT_FALSE(Exists(dir + "\\~setup-old"));
  // The 64-bit pair comes together or not at all.
  EXPECT_EQ(Exists(dir + "\\NalviHost64.exe"), Exists(dir + "\\x64\\NEngine40.dll"));

  // Shortcuts, the manuals in both languages among them.
  const std::wstring menu = StartMenuFolder();
  const std::wstring wdir = Wide(dir);
  const std::pair<const wchar_t *, const wchar_t *> links[] = {
      {L"Nalvi.lnk", L"\\Nalvi.exe"},
      {L"Mevrata.lnk", L"\\Mevrata.exe"},
      {L"Nalvi User Manual (English).lnk", L"\\ENalviMan.pdf"},
      {L"\u0BA8\u0BB2\u0BCD\u0BB5\u0BBF \u0BAA\u0BAF\u0BA9\u0BB0\u0BCD "
       L"\u0B95\u0BC8\u0BAF\u0BC7\u0B9F\u0BC1 (\u0BA4\u0BAE\u0BBF\u0BB4\u0BCD).lnk",
       L"\\TNalviMan.pdf"},
      {L"Uninstall Nalvi.lnk", L"\\Uninstall.exe"},
  };
  for (const auto &[name, target] : links) {
    const Shortcut s = ReadShortcut(menu + L"\\" + name);
    EXPECT_EQ(::lstrcmpiW(s.target.c_str(), (wdir + target).c_str()), 0)
        << Narrow(name) << " leads to " << Narrow(s.target);
  }

  // The fonts, registered where the controller looks for them, each used once.
  for (const controller::SuiteFont &font : controller::kSuiteFonts) {
    EXPECT_TRUE(FontRegistered(font)) << font.face;
    EXPECT_TRUE(Exists(FontTarget(font))) << font.face;
    EXPECT_EQ(FontUses(font), 1) << font.face;
  }

  // Auto start as the general page writes it, and the page's record showing it on.
  const RegValue run = ReadValue(HKEY_LOCAL_MACHINE, kRunKey, "Nalvi 4.0");
  EXPECT_EQ(run.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(run.data, "\"" + dir + "\\Nalvi.exe\" -min");
  const RegValue autoStart = ReadValue(HKEY_CURRENT_USER, kNalviKey, "AutoStart");
  EXPECT_EQ(autoStart.type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(autoStart.data, std::string(4, '\0'));

  // The entry in the list of installed programs.
  const std::pair<const char *, std::string> entries[] = {
      {"DisplayName", "Nalvi 4.0"},
      {"DisplayVersion", "4.0"},
      {"Publisher", "Tarvex"},
      {"DisplayIcon", dir + "\\Nalvi.exe,0"},
      {"InstallLocation", dir},
      {"UninstallString", "\"" + dir + "\\Uninstall.exe\""},
      {"QuietUninstallString", "\"" + dir + "\\Uninstall.exe\" /S"},
  };
  for (const auto &[name, expected] : entries)
    EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, kUninstallKey, name).data, expected) << name;
  const RegValue size = ReadValue(HKEY_LOCAL_MACHINE, kUninstallKey, "EstimatedSize");
  EXPECT_EQ(size.type, static_cast<DWORD>(REG_DWORD));
  ASSERT_EQ(size.data.size(), 4u);
  EXPECT_GT(static_cast<unsigned char>(size.data[1]) | static_cast<unsigned char>(size.data[2]), 0);
}

TEST_F(Installer, StartMenuNalviTypesTamilIntoNotepad) {
  // The program and arguments of the shortcut the Start menu starts.
  const Shortcut link = ReadShortcut(StartMenuFolder() + L"\\Nalvi.lnk");
  const std::string target = Narrow(link.target);
  const std::size_t cut = target.rfind('\\');
  ASSERT_NE(cut, std::string::npos);
  ASSERT_EQ(::lstrcmpiA(target.substr(cut).c_str(), "\\Nalvi.exe"), 0) << target;
  StoreInt("Encoding", 0); // UNICODE: the letters arrive as they are
  CNalvi nalvi(target.substr(0, cut), Narrow(link.arguments) + " -nosp");
  ASSERT_NE(nalvi.Main(), nullptr) << "the installed controller's window";

  char system[MAX_PATH] = {};
  ASSERT_GT(::GetSystemDirectoryA(system, MAX_PATH), 0u);
  CProcess notepad(std::string(system) + "\\notepad.exe");
  ASSERT_TRUE(notepad.Started());
  HWND frame = nullptr, edit = nullptr;
  PumpUntil(
      [&] {
        for (HWND w = ::FindWindowExA(nullptr, nullptr, "Notepad", nullptr); w != nullptr;
             w = ::FindWindowExA(nullptr, w, "Notepad", nullptr)) {
          DWORD pid = 0;
          ::GetWindowThreadProcessId(w, &pid);
          if (pid == notepad.Pid()) frame = w;
        }
        edit = frame != nullptr ? ::FindWindowExA(frame, nullptr, "Edit", nullptr) : nullptr;
        return edit != nullptr;
      },
      30000);
  ASSERT_NE(edit, nullptr) << "notepad's edit window";
  notepad.OnClose([frame] { ::PostMessageA(frame, WM_CLOSE, 0, 0); });

  // Alt+K switches Tamil on in notepad; k, a, a make KA with the AA sign (Phonetic).
  PressAltK(edit);
  Pump(500);
  EXPECT_EQ(TypeKaa(edit), L"\u0B95\u0BBE");
  ClearNotepadText(edit);
}

TEST_F(Installer, UpgradeClosesTheRunningControllerAndKeepsSettings) {
  StoreInt("Encoding", 0);
  StoreInt("Color", 4);
  const std::string dir = InstallFolder();
  // A damaged manual shows that the files are really replaced.
  { std::ofstream(dir + "\\ENalviMan.pdf", std::ios::binary | std::ios::trunc); }
  PlantEarlierHost();
  CNalvi nalvi(InstallFolder(), "-nosp");
  ASSERT_NE(nalvi.Main(), nullptr);

  EXPECT_EQ(RunSetup("/S"), 0);
  EXPECT_FALSE(nalvi.Running()) << "the controller was closed for the upgrade";
  // The 64-bit host is there exactly when the package carries it.
  EXPECT_EQ(Exists(dir + "\\NalviHost64.exe"), PackageHasHost());
  EXPECT_EQ(Exists(dir + "\\x64\\NEngine40.dll"), PackageHasHost());
  for (const std::string &file : PackagedFiles())
    EXPECT_TRUE(Exists(dir + "\\" + file)) << file;
  EXPECT_GT(ReadFile(dir + "\\ENalviMan.pdf").size(), 1000u);
  EXPECT_FALSE(Exists(dir + "\\~setup-new"));
  EXPECT_FALSE(Exists(dir + "\\~setup-old"));
  EXPECT_EQ(StoredInt("Encoding"), 0);
  EXPECT_EQ(StoredInt("Color"), 4);
  // Still one user of each font, still starting with Windows.
  for (const controller::SuiteFont &font : controller::kSuiteFonts)
    EXPECT_EQ(FontUses(font), 1) << font.face;
  EXPECT_TRUE(ReadValue(HKEY_LOCAL_MACHINE, kRunKey, "Nalvi 4.0").found);
}

TEST_F(Installer, UpgradeMeetingAFileInUseKeepsTheInstalledVersion) {
  const std::string dir = InstallFolder();
  const std::vector<std::string> files = PackagedFiles();
  // Files early in the list are replaced before the one in use is reached: they must come
  // back as they were.
  const std::string marker = "\r\nInstalled version\r\n";
  AppendToFile(dir + "\\OFL.txt", marker);
  const std::string before = ReadFile(dir + "\\OFL.txt");
  const std::string nalviBefore = ReadFile(dir + "\\Nalvi.exe");
  HANDLE inUse = ::CreateFileA((dir + "\\TNalviMan.pdf").c_str(), GENERIC_READ, FILE_SHARE_READ,
                               nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(inUse, INVALID_HANDLE_VALUE);
  const int code = RunSetup("/S");
  ::CloseHandle(inUse);
  EXPECT_EQ(code, 6) << "exit code of a file that could not be replaced";
  EXPECT_EQ(ReadFile(dir + "\\OFL.txt"), before);
  EXPECT_EQ(ReadFile(dir + "\\Nalvi.exe"), nalviBefore);
  for (const std::string &file : files)
    EXPECT_TRUE(Exists(dir + "\\" + file)) << file;
  EXPECT_FALSE(Exists(dir + "\\~setup-new"));
  EXPECT_FALSE(Exists(dir + "\\~setup-old"));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
  // The old version still works.
  CNalvi nalvi(InstallFolder(), "-nosp");
  EXPECT_NE(nalvi.Main(), nullptr);
}

// Runs the uninstaller as the list of installed programs does and waits until it is done: it
// continues from a copy of itself, so its own end says nothing.
void Uninstall(const std::string &extra) {
  const std::string quiet =
      ReadValue(HKEY_LOCAL_MACHINE, kUninstallKey, "QuietUninstallString").data;
  ASSERT_FALSE(quiet.empty());
  EXPECT_EQ(RunAndWait(quiet + extra), 0);
  EXPECT_TRUE(PumpUntil(
      [] { return !KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey) && !Exists(InstallFolder()); },
      60000))
      << "the uninstaller finished";
  Pump(1000);
}

TEST_F(Installer, SilentUninstallLeavesOnlySettingsAndSharedFonts) {
  // Another program registered the same file as the first font.
  const controller::SuiteFont &shared = controller::kSuiteFonts[0];
  SetFontUses(shared, 2);
  // The host goes whenever it is there, also one an earlier package left.
  PlantEarlierHost();
  CNalvi nalvi(InstallFolder(), "-nosp");
  ASSERT_NE(nalvi.Main(), nullptr);

  Uninstall("");
  EXPECT_FALSE(nalvi.Running()) << "the controller was stopped";
  ExpectNoInstallation("after the uninstallation");
  EXPECT_FALSE(Exists(Folder(CSIDL_PROGRAM_FILES) + "\\Tarvex")) << "the empty maker's folder";
  for (const controller::SuiteFont &font : controller::kSuiteFonts) {
    const bool kept = &font == &shared;
    EXPECT_EQ(FontRegistered(font), kept) << font.face;
    EXPECT_EQ(Exists(FontTarget(font)), kept) << font.face;
    EXPECT_EQ(FontUses(font), kept ? 1 : 0) << font.face;
  }
  EXPECT_EQ(StoredInt("Encoding"), 0) << "the user's settings stay";
  EXPECT_EQ(StoredInt("Color"), 4);
}

TEST_F(Installer, UninstallRemovesTheSettingsWhenAsked) {
  ASSERT_EQ(RunSetup("/S /AUTOSTART=0"), 0);
  EXPECT_FALSE(ReadValue(HKEY_LOCAL_MACHINE, kRunKey, "Nalvi 4.0").found);
  EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kNalviKey, "AutoStart").data, std::string("\x01\0\0\0", 4))
      << "the general page shows auto start off";
  Uninstall(" /REMOVESETTINGS");
  ExpectNoInstallation("after the second uninstallation");
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kNalviKey));
}

} // namespace
} // namespace nalvi::installer
