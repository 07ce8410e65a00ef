// Fonts and companions: the suite's fonts installed at start-up, the installed font families,
// and starting the word processor, the e-mail composer and the user manual.
#pragma once

#include "common/ui/system.h"
#include "controller/suite_fonts.h"

#include <windows.h>

#include <string>
#include <vector>

namespace nalvi::controller {

// The program's own path as the system loaded it, quoted as a command line quotes it. The
// command line itself may name the program without its folder (a start from a console in the
// program's folder, or through the search path), so folders never come from it.
std::string OwnProgramCommand();
// The folder of the program's own path (no trailing backslash): fonts, companions, manuals and
// the restart helper are looked up there.
using ui::OwnProgramFolder;

// Installs every suite font whose face is not yet registered: copies it from the program folder
// to the Windows fonts folder, adds it as a font resource and registers it so that it survives a
// restart. Where the system-wide install is not allowed (no administrator rights), the font goes
// to the user's own fonts folder and font list instead, and failing that it is added for this
// session straight from the program folder, so the Tamil captions are readable in any case.
// Nothing is reported; a font that is not registered is tried again at the next start.
void InstallSuiteFonts(const std::string &programFolder);

// Where InstallSuiteFont put a font.
enum class FontInstallPlace { kSystem, kUser, kSession, kNone };
// Installs one font by the rules above (whatever is registered already).
FontInstallPlace InstallSuiteFont(const SuiteFont &font, const std::string &programFolder,
                                  const std::string &windowsDirectory, int winVer);

// Collects the installed font families once (sorted, without duplicates, vertical "@" faces or
// Macintosh character-set faces); later calls keep the first result.
void CollectFontFamilies();
// The families collected at start-up; empty before CollectFontFamilies.
const std::vector<std::string> &InstalledFontFamilies();

// Opens `target` (a program, document or address) with the shell's "open" verb, shown normally,
// without the shell's own error messages. False when the shell could not open it.
bool OpenWithShell(HWND owner, const std::string &target);

enum class Companion { kWordProcessor, kMailComposer };
// Opens the companion program from the program folder with the shell's "open" verb; a missing
// program fails silently.
void StartCompanion(HWND owner, const std::string &programFolder, Companion which);
// Whether the user manual of the UI language lies in the program folder.
bool UserManualExists(const std::string &programFolder, int language);
// Opens the user manual of the UI language; when the shell cannot open it, offers the PDF
// reader's download page.
void OpenUserManual(HWND owner, const std::string &programFolder, int language);

} // namespace nalvi::controller
