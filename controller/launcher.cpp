#include "controller/launcher.h"

#include "controller/nalviex.h"
#include "controller/startup.h"
#include "controller/suite_fonts.h"

#include <shellapi.h>

#include <mbstring.h>

namespace nalvi::controller {
namespace {

struct FamilyList {
  bool collected = false;
  std::vector<std::string> names;
};

FamilyList &Families() {
  static FamilyList families;
  return families;
}

int CALLBACK AddFamily(const LOGFONTA *font, const TEXTMETRICA *, DWORD, LPARAM data) {
  reinterpret_cast<FontFamilyCollector *>(data)->Add(font->lfFaceName, font->lfCharSet);
  return 1;
}

} // namespace

std::string OwnProgramCommand() {
  const std::string path = ui::OwnProgramPath();
  return path.empty() ? std::string() : "\"" + path + "\"";
}

namespace {

// Where the current user's font folder lives, created when missing (its parents exist on every
// system that has a local application data folder).
std::string PreparedUserFontsFolder() {
  const std::string folder = UserFontsFolder();
  if (folder.empty()) return {};
  const std::size_t cut = folder.rfind('\\');
  ::CreateDirectoryA(folder.substr(0, cut).c_str(), nullptr); // ...\Microsoft\Windows
  ::CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

} // namespace

FontInstallPlace InstallSuiteFont(const SuiteFont &font, const std::string &programFolder,
                                  const std::string &windowsDirectory, int winVer) {
  const std::string source = FontSourcePath(programFolder, font);
  // System-wide: into the Windows fonts folder and the machine's font list. Only a font that
  // reached the folder is registered: a registration without its file would keep every later
  // start from installing it.
  if (!windowsDirectory.empty()) {
    const std::string target = FontTargetPath(windowsDirectory, font, winVer);
    if (::CopyFileA(source.c_str(), target.c_str(), FALSE) &&
        SetFontFile(font.registration, target) != 0) {
      ::AddFontResourceA(target.c_str());
      return FontInstallPlace::kSystem;
    }
  }
  // Without administrator rights: the user's own fonts folder and font list.
  if (const std::string folder = PreparedUserFontsFolder(); !folder.empty()) {
    const std::string target = UserFontPath(folder, font);
    if (::CopyFileA(source.c_str(), target.c_str(), FALSE) &&
        SetUserFontFile(font.registration, target) != 0) {
      ::AddFontResourceA(target.c_str());
      return FontInstallPlace::kUser;
    }
  }
  // Failing that, for this session only, straight from the program folder: the captions stay
  // readable and the next start tries again.
  if (::AddFontResourceA(source.c_str()) > 0) return FontInstallPlace::kSession;
  return FontInstallPlace::kNone;
}

void InstallSuiteFonts(const std::string &programFolder) {
  std::string winName;
  int winVer = 0;
  GetWinVer(winName, winVer);
  const std::string windows = ui::WindowsFolder();
  bool added = false;
  for (const SuiteFont &font : kSuiteFonts) {
    std::string displayName, file;
    if (GetFontFile(font.face, displayName, file) != 0) {
      // A font of the user's own list is loaded at log-on by current systems only: load it for
      // this session in any case.
      std::string userName, userFile;
      if (GetUserFontFile(font.face, userName, userFile) != 0 && userFile == file &&
          ::AddFontResourceA(userFile.c_str()) > 0)
        added = true;
      continue;
    }
    if (InstallSuiteFont(font, programFolder, windows, winVer) != FontInstallPlace::kNone)
      added = true;
  }
  if (added) {
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0, SMTO_ABORTIFHUNG, 2000, &ignored);
  }
}

void CollectFontFamilies() {
  FamilyList &list = Families();
  if (list.collected) return;
  list.collected = true;
  FontFamilyCollector collector(::GetSystemMetrics(SM_DBCSENABLED) != 0);
  HDC screen = ::GetDC(nullptr);
  if (screen == nullptr) return;
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  const bool oldStyle = ::GetVersionExA(&version) && version.dwMajorVersion < 4;
  if (oldStyle) {
    ::EnumFontFamiliesA(screen, nullptr, reinterpret_cast<FONTENUMPROCA>(&AddFamily),
                        reinterpret_cast<LPARAM>(&collector));
  } else {
    LOGFONTA all{};
    all.lfCharSet = DEFAULT_CHARSET;
    ::EnumFontFamiliesExA(screen, &all, reinterpret_cast<FONTENUMPROCA>(&AddFamily),
                          reinterpret_cast<LPARAM>(&collector), 0);
  }
  ::ReleaseDC(nullptr, screen);
  list.names = std::move(collector).Sorted([](const std::string &a, const std::string &b) {
    return _mbscmp(reinterpret_cast<const unsigned char *>(a.c_str()),
                   reinterpret_cast<const unsigned char *>(b.c_str())) < 0;
  });
}

const std::vector<std::string> &InstalledFontFamilies() {
  return Families().names;
}

bool OpenWithShell(HWND owner, const std::string &target) {
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  // The shell's own error boxes stay away: a missing companion fails silently, and a manual
  // that cannot be opened gets the controller's own question instead.
  info.fMask = SEE_MASK_FLAG_NO_UI;
  info.hwnd = owner;
  info.lpVerb = "open";
  info.lpFile = target.c_str();
  info.nShow = SW_SHOWNORMAL;
  return ::ShellExecuteExA(&info) != FALSE;
}

void StartCompanion(HWND owner, const std::string &programFolder, Companion which) {
  OpenWithShell(owner, programFolder + std::string(which == Companion::kWordProcessor
                                                       ? kWordProcessorFile
                                                       : kMailComposerFile));
}

bool UserManualExists(const std::string &programFolder, int language) {
  return ui::FileExists(programFolder + std::string(ManualFile(language)));
}

void OpenUserManual(HWND owner, const std::string &programFolder, int language) {
  if (OpenWithShell(owner, programFolder + std::string(ManualFile(language)))) return;
  const std::u16string message = ManualMissingMessage(language);
  const std::u16string caption(ManualMessageCaption(language));
  if (::MessageBoxW(owner, reinterpret_cast<const wchar_t *>(message.c_str()),
                    reinterpret_cast<const wchar_t *>(caption.c_str()),
                    MB_YESNO | MB_ICONEXCLAMATION) == IDYES)
    OpenWithShell(owner, std::string(kPdfReaderAddress));
}

} // namespace nalvi::controller
