/*
 * Decides, without Windows calls, whether a process image is a suite program directly in a folder,
 * reads the helper's two parameters, steps font usage counts, and matches a font registration
 * against a file. Path comparisons go through SameText, which folds A-Z to upper case and '/' to
 * '\' per character. IsSuiteProgramIn and RegistrationNames first drop the folder's trailing
 * separators, then check prefix, separator and name in turn.
 */
#include "installer/setup_core.h"

namespace nalvi::installer {
namespace {

// Only ASCII letters fold, so Tamil or accented letters compare exactly.
template <typename Char> Char Fold(Char c) {
  if (c >= Char('a') && c <= Char('z')) return static_cast<Char>(c - Char('a') + Char('A'));
  if (c == Char('/')) return Char('\\');
  return c;
}

template <typename Char>
bool SameText(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

bool IsSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

} // namespace

bool IsSuiteProgramIn(std::wstring_view imagePath, std::wstring_view folder) {
  while (!folder.empty() && IsSeparator(folder.back()))
    folder.remove_suffix(1);
  // Leaves room for a separator and at least one name character; a folder of only separators
  // becomes empty and matches nothing.
  if (folder.empty() || imagePath.size() <= folder.size() + 1) return false;
  if (!SameText(imagePath.substr(0, folder.size()), folder)) return false;
  if (!IsSeparator(imagePath[folder.size()])) return false;
  // The whole remainder must equal a program name, so "x64\Nalvi.exe" or "Nalvi.exe.old" fail.
  const std::wstring_view name = imagePath.substr(folder.size() + 1);
  for (std::wstring_view program : kSuitePrograms)
    if (SameText(name, program)) return true;
  return false;
}

Request ParseRequest(const std::vector<std::wstring> &parameters) {
  Request request;
  if (parameters.size() != 2 || parameters[1].empty()) return request;
  const std::wstring &verb = parameters[0];
  if (verb == L"running")
    request.command = Command::kRunning;
  else if (verb == L"close")
    request.command = Command::kClose;
  else if (verb == L"fonts")
    request.command = Command::kFonts;
  else if (verb == L"fonts-again")
    request.command = Command::kFontsAgain;
  else if (verb == L"remove-fonts")
    request.command = Command::kRemoveFonts;
  else
    return request;
  request.folder = parameters[1];
  return request;
}

int UsesAfterInstall(int uses, bool fileWasThere) {
  // A missing or negative count restarts: 0 with the file present gives 2.
  if (uses <= 0) return fileWasThere ? 2 : 1;
  return uses + 1;
}

FontRelease ReleaseFontUse(int uses) {
  if (uses <= 0) return {0, false};
  if (uses == 1) return {0, true};
  return {uses - 1, false};
}

bool RegistrationNames(std::string_view registered, std::string_view target,
                       std::string_view fontsFolder) {
  if (registered.empty()) return false;
  // A registration holding any separator is a full path and must equal the target whole.
  if (registered.find('\\') != std::string_view::npos ||
      registered.find('/') != std::string_view::npos)
    return SameText(registered, target);
  while (!fontsFolder.empty() && (fontsFolder.back() == '\\' || fontsFolder.back() == '/'))
    fontsFolder.remove_suffix(1);
  // For example, "C:\WINDOWS\Fonts" (16) + 1 + "TSCNalvi.TTF" (12) needs a 29-character target,
  // which also keeps the indexing below in range.
  if (target.size() != fontsFolder.size() + 1 + registered.size()) return false;
  return SameText(target.substr(0, fontsFolder.size()), fontsFolder) &&
         (target[fontsFolder.size()] == '\\' || target[fontsFolder.size()] == '/') &&
         SameText(target.substr(fontsFolder.size() + 1), registered);
}

} // namespace nalvi::installer
