// NaSetup.exe: the setup program's helper, run from the setup's temporary folder. It finds the
// suite's programs that run from an installation folder and closes them, and installs the
// suite's fonts from that folder with the controller's own code, so that a font is copied and
// registered exactly as Nalvi.exe would do it at its start. See installer/setup_core.h for the
// requests and exit codes.
#include "common/ui/framework.h"
#include "common/ui/system.h"
#include "controller/launcher.h"
#include "controller/nalviex.h"
#include "controller/suite_fonts.h"
#include "installer/setup_core.h"

#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nalvi::installer {
namespace {

constexpr DWORD kCloseMilliseconds = 10000;    // for the programs to close themselves
constexpr DWORD kTerminateMilliseconds = 5000; // for the ones ended by force

using ui::CKernelHandle;

struct SuiteProcess {
  DWORD id = 0;
  CKernelHandle process;
};

// The full path of a process's program, of either bitness; empty when it cannot be told.
std::wstring ImagePath(HANDLE process) {
  using QueryFn = BOOL(WINAPI *)(HANDLE, DWORD, LPWSTR, PDWORD);
  static const auto query = reinterpret_cast<QueryFn>(reinterpret_cast<void (*)()>(
      ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "QueryFullProcessImageNameW")));
  if (query == nullptr) return {};
  wchar_t path[MAX_PATH * 2] = {};
  DWORD size = MAX_PATH * 2;
  if (!query(process, 0, path, &size)) return {};
  return std::wstring(path, size);
}

std::vector<SuiteProcess> FindSuiteProcesses(const std::wstring &folder) {
  std::vector<SuiteProcess> found;
  CKernelHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return found;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more;
       more = ::Process32NextW(snapshot.Get(), &entry)) {
    // PROCESS_QUERY_LIMITED_INFORMATION: enough for the image path, also of elevated programs.
    constexpr DWORD kQueryLimited = 0x1000;
    CKernelHandle process(
        ::OpenProcess(kQueryLimited | SYNCHRONIZE | PROCESS_TERMINATE, FALSE, entry.th32ProcessID));
    if (!process) continue;
    if (!IsSuiteProgramIn(ImagePath(process.Get()), folder)) continue;
    found.push_back({entry.th32ProcessID, std::move(process)});
  }
  return found;
}

BOOL CALLBACK PostCloseToProcessDialogs(HWND hwnd, LPARAM data) {
  DWORD pid = 0;
  ::GetWindowThreadProcessId(hwnd, &pid);
  if (pid != static_cast<DWORD>(data)) return TRUE;
  // The programs' windows a user closes are dialogs (the controller's main window, the
  // portable controller): WM_CLOSE there ends them as their own close buttons do. Their other
  // top-level windows (hidden owners, tips) are left alone: closing an owner would take its
  // dialog away without ending the program.
  wchar_t className[16] = {};
  ::GetClassNameW(hwnd, className, 16);
  if (std::wstring_view(className) == L"#32770") ::PostMessageW(hwnd, WM_CLOSE, 0, 0);
  return TRUE;
}

bool AllEnded(const std::vector<SuiteProcess> &processes, DWORD milliseconds) {
  const DWORD start = ::GetTickCount();
  for (const SuiteProcess &p : processes) {
    const DWORD spent = ::GetTickCount() - start;
    const DWORD left = spent >= milliseconds ? 0 : milliseconds - spent;
    if (::WaitForSingleObject(p.process.Get(), left) != WAIT_OBJECT_0) return false;
  }
  return true;
}

// Asks every suite program of the folder to close as its user would (WM_CLOSE to its dialogs);
// the ones still running after the bound, and those without a window (the 64-bit host ends
// with its controller), are ended.
int CloseSuitePrograms(const std::wstring &folder) {
  std::vector<SuiteProcess> processes = FindSuiteProcesses(folder);
  if (processes.empty()) return kExitDone;
  for (const SuiteProcess &p : processes)
    ::EnumWindows(&PostCloseToProcessDialogs, static_cast<LPARAM>(p.id));
  if (!AllEnded(processes, kCloseMilliseconds)) {
    for (const SuiteProcess &p : processes)
      if (::WaitForSingleObject(p.process.Get(), 0) == WAIT_TIMEOUT)
        ::TerminateProcess(p.process.Get(), 1);
    if (!AllEnded(processes, kTerminateMilliseconds)) return kExitStillRunning;
  }
  return FindSuiteProcesses(folder).empty() ? kExitDone : kExitStillRunning;
}

// The folder as the controller's narrow-character code takes it: in the system's code page, or
// by its short name when a character of it has no place there.
std::string NarrowFolder(const std::wstring &folder) {
  bool lossy = false;
  std::string out = ui::NarrowFromWide(folder, CP_ACP, &lossy);
  if (!lossy) return out;
  wchar_t shortPath[MAX_PATH * 2] = {};
  const DWORD n = ::GetShortPathNameW(folder.c_str(), shortPath, MAX_PATH * 2);
  if (n == 0 || n >= MAX_PATH * 2) return {};
  std::string shortNarrow = ui::NarrowFromWide(std::wstring_view(shortPath, n), CP_ACP, &lossy);
  return lossy ? std::string() : shortNarrow;
}

using ui::WindowsFolder;

// Where the controller puts each suite font on this system, in the order of kSuiteFonts.
std::vector<std::string> FontTargets() {
  std::string name;
  int winVer = 0;
  controller::GetWinVer(name, winVer);
  const std::string windows = WindowsFolder();
  std::vector<std::string> targets;
  if (windows.empty()) return targets;
  for (const controller::SuiteFont &font : controller::kSuiteFonts)
    targets.push_back(controller::FontTargetPath(windows, font, winVer));
  return targets;
}

using ui::FileExists;

// The usage counts of shared files, kept by the system for every installer: one number per path
// in the machine's list (the system's own view of it on 64-bit Windows).
class CSharedFiles {
public:
  CSharedFiles() {
    constexpr const char *kKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
    if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0,
                          KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_WOW64_64KEY, nullptr, &key_,
                          nullptr) != ERROR_SUCCESS)
      key_ = nullptr;
  }
  ~CSharedFiles() {
    if (key_ != nullptr) ::RegCloseKey(key_);
  }
  CSharedFiles(const CSharedFiles &) = delete;
  CSharedFiles &operator=(const CSharedFiles &) = delete;
  bool IsOpen() const { return key_ != nullptr; }

  int Uses(const std::string &path) const {
    DWORD value = 0, size = sizeof value, type = 0;
    if (key_ == nullptr ||
        ::RegQueryValueExA(key_, path.c_str(), nullptr, &type, reinterpret_cast<BYTE *>(&value),
                           &size) != ERROR_SUCCESS)
      return 0;
    return type == REG_DWORD && value <= 0x7fffffff ? static_cast<int>(value) : 0;
  }
  void SetUses(const std::string &path, int uses) const {
    if (key_ == nullptr) return;
    if (uses <= 0) {
      ::RegDeleteValueA(key_, path.c_str());
      return;
    }
    const DWORD value = static_cast<DWORD>(uses);
    ::RegSetValueExA(key_, path.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value),
                     sizeof value);
  }

private:
  HKEY key_ = nullptr;
};

void AnnounceFontChange() {
  DWORD_PTR ignored = 0;
  ::SendMessageTimeoutA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0, SMTO_ABORTIFHUNG, 2000, &ignored);
}

// Installs the fonts from the folder exactly as the controller does at its start; a new
// installation also counts itself as a user of each font file.
int InstallFonts(const std::wstring &folder, bool countThisInstallation) {
  std::string programFolder = NarrowFolder(folder);
  while (!programFolder.empty() && programFolder.back() == '\\')
    programFolder.pop_back();
  const std::vector<std::string> targets = FontTargets();
  if (programFolder.empty() || targets.empty()) return kExitFontsMissing;
  std::vector<bool> wasThere;
  for (const std::string &target : targets)
    wasThere.push_back(FileExists(target));
  controller::InstallSuiteFonts(programFolder);
  int result = kExitDone;
  const CSharedFiles shared;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    std::string displayName, file;
    controller::GetFontFile(controller::kSuiteFonts[i].face, displayName, file);
    if (file.empty()) result = kExitFontsMissing;
    if (countThisInstallation)
      shared.SetUses(targets[i], UsesAfterInstall(shared.Uses(targets[i]), wasThere[i]));
  }
  return result;
}

// Gives up this installation's use of each font file; a font nobody else uses is removed: its
// registration (when it still names this file), the loaded resource and the file (at the next
// start of Windows when it is in use).
int RemoveFonts() {
  const std::vector<std::string> targets = FontTargets();
  const CSharedFiles shared;
  if (targets.empty() || !shared.IsOpen()) return kExitFontsMissing;
  const std::string fontsFolder = WindowsFolder() + "\\Fonts";
  bool removed = false;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const FontRelease release = ReleaseFontUse(shared.Uses(targets[i]));
    shared.SetUses(targets[i], release.uses);
    if (!release.removeFont) continue;
    const controller::SuiteFont &font = controller::kSuiteFonts[i];
    std::string displayName, file;
    controller::GetFontFile(font.face, displayName, file);
    if (RegistrationNames(file, targets[i], fontsFolder)) controller::UnsetFontFile(displayName);
    // A font added more than once is loaded more than once; a few releases are enough.
    for (int n = 0; n < 8 && ::RemoveFontResourceA(targets[i].c_str()); ++n) {
    }
    removed = true;
    if (!::DeleteFileA(targets[i].c_str()) && FileExists(targets[i]))
      ::MoveFileExA(targets[i].c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  }
  if (removed) AnnounceFontChange();
  return kExitDone;
}

int Run() {
  int count = 0;
  std::unique_ptr<LPWSTR, decltype(&::LocalFree)> argv(
      ::CommandLineToArgvW(::GetCommandLineW(), &count), &::LocalFree);
  if (!argv || count < 1) return kExitUsage;
  std::vector<std::wstring> parameters(argv.get() + 1, argv.get() + count);
  const Request request = ParseRequest(parameters);
  switch (request.command) {
  case Command::kRunning:
    return FindSuiteProcesses(request.folder).empty() ? kExitDone : kExitStillRunning;
  case Command::kClose: return CloseSuitePrograms(request.folder);
  case Command::kFonts: return InstallFonts(request.folder, true);
  case Command::kFontsAgain: return InstallFonts(request.folder, false);
  case Command::kRemoveFonts: return RemoveFonts();
  case Command::kInvalid: break;
  }
  return kExitUsage;
}

} // namespace
} // namespace nalvi::installer

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  return nalvi::installer::Run();
}
