// What every program of the suite asks of the system: its own file and folder, the Windows
// folder, whether a file or folder exists, and text between UTF-16 and a code page (the
// system's, or UTF-8).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace nalvi::ui {

// The full path of the running program's file (long paths too); empty when it cannot be told.
std::string OwnProgramPath();
std::wstring OwnProgramPathWide();
// The folder of that file, without a closing backslash; empty when it cannot be told. Taken
// from the module, never from the command line, which may name the program without a folder.
std::string OwnProgramFolder();
// The Windows folder ("C:\Windows"), or empty.
std::string WindowsFolder();

// Whether `path` names an existing file (not a folder), or an existing folder.
bool FileExists(const std::string &path);
bool FolderExists(const std::string &path);

// `text` in `codePage`. `lossy`, when given, is set when a character has no code there (it was
// replaced by the code page's default character) or the conversion failed; UTF-8 is never lossy.
// `flags` (such as WC_COMPOSITECHECK) apply where the code page takes them, not to UTF-8.
std::string NarrowFromWide(std::wstring_view text, UINT codePage = CP_ACP, bool *lossy = nullptr,
                           DWORD flags = 0);
// `bytes` of `codePage` as UTF-16; empty when the conversion fails.
std::wstring WideFromNarrow(std::string_view bytes, UINT codePage = CP_ACP);

} // namespace nalvi::ui
