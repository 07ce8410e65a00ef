// What the setup program decides about the suite's running programs and about its requests to
// the setup helper (NaSetup.exe), independent of Windows: which processes belong to an
// installation folder, and how the helper's command line is read.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace nalvi::installer {

// The programs that hold the engine or watch a controller: they must not run while setup
// replaces or removes their folder. The e-mail composer is not among them: it keeps no file of
// the folder open beyond its own image, which can be renamed while it runs, and it may hold an
// unsent message.
inline constexpr std::array<std::wstring_view, 3> kSuitePrograms{L"Nalvi.exe", L"Mallinor.exe",
                                                                 L"NalviHost64.exe"};

// True when `imagePath` is one of kSuitePrograms directly inside `folder`. Letters A-Z compare
// without case (as the file system does for the names it is given here), either slash separates
// folders, and a trailing separator of `folder` is ignored.
bool IsSuiteProgramIn(std::wstring_view imagePath, std::wstring_view folder);

// The helper's requests:
//   running FOLDER        exit code 1 when a suite program of FOLDER runs, else 0
//   close FOLDER          asks those programs to close, ends them after a bound; 0 when none
//                         is left
//   fonts FOLDER          installs the suite's fonts from FOLDER as the controller does at its
//                         start, and counts this installation as a user of each font file
//   fonts-again FOLDER    the same for an installation that is already counted (an upgrade)
//   remove-fonts FOLDER   gives up this installation's use of each font file and removes the
//                         fonts nobody else uses
enum class Command { kRunning, kClose, kFonts, kFontsAgain, kRemoveFonts, kInvalid };

struct Request {
  Command command = Command::kInvalid;
  std::wstring folder;
};

// Reads the parameters after the program name. Anything but one known command with one
// non-empty folder is kInvalid.
Request ParseRequest(const std::vector<std::wstring> &parameters);

// Shared font files carry a usage count (the system's list of shared files, one number per
// file path), raised by every installation that uses the file and lowered by its removal.
// The count after an installation takes its use: a font file that was already in the fonts
// folder without a count belongs to someone else too, so it starts with two uses.
int UsesAfterInstall(int uses, bool fileWasThere);

struct FontRelease {
  int uses;        // the count to keep (0: remove the count)
  bool removeFont; // the file and its registration go
};
// Giving up one use: the last use removes the font. A font without a count is not ours to
// remove (its count was lost or never ours), so it stays.
FontRelease ReleaseFontUse(int uses);

// True when the registration `registered` (a bare file name in `fontsFolder`, or a full path)
// names the file `target`. Letters A-Z compare without case.
bool RegistrationNames(std::string_view registered, std::string_view target,
                       std::string_view fontsFolder);

// The helper's exit codes.
inline constexpr int kExitDone = 0;         // none running / all closed / fonts registered
inline constexpr int kExitStillRunning = 1; // running: some run; close: some are left
inline constexpr int kExitUsage = 2;        // a request it does not understand
inline constexpr int kExitFontsMissing = 3; // a suite font is still not registered

} // namespace nalvi::installer
