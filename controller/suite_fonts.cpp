/*
 * Builds the paths of the suite's fonts and manual, strips the type suffix from font registration
 * names, and gathers installed family names once each. It also words the message shown when the
 * manual cannot be opened, in either interface language.
 */
#include "controller/suite_fonts.h"

#include <algorithm>

namespace nalvi::controller {

std::string FontTargetPath(std::string_view windowsDirectory, const SuiteFont &font,
                           int winVerCode) {
  std::string path(windowsDirectory);
  // Targets begin with a backslash, so "C:\Windows" with code 101 gives
  // "C:\Windows\System\TSCNalvi.TTF" for the first font.
  path += winVerCode == kSystemFolderFontsWinVer ? font.oldTarget : font.target;
  return path;
}

std::string UserFontPath(std::string_view userFontsFolder, const SuiteFont &font) {
  std::string path(userFontsFolder);
  path += font.file;
  return path;
}

std::string FontSourcePath(std::string_view programFolder, const SuiteFont &font) {
  std::string path(programFolder);
  path += font.file;
  return path;
}

std::string_view RegisteredFaceOf(std::string_view registrationName) {
  for (std::string_view suffix :
       {std::string_view(" (TrueType)"), std::string_view(" (OpenType)")}) {
    // The size test keeps a name that is only the suffix from becoming empty; "TSCNalvi
    // (TrueType)" gives "TSCNalvi".
    if (registrationName.size() > suffix.size() && registrationName.ends_with(suffix))
      return registrationName.substr(0, registrationName.size() - suffix.size());
  }
  return registrationName;
}

void FontFamilyCollector::Add(std::string_view name, int charset) {
  if (charset == kMacCharset) return;
  if (dbcs_ && name.starts_with('@')) return;
  std::string key(name);
  // A failed insert means the name was seen before, so only its first position counts.
  if (!seen_.insert(key).second) return;
  names_.push_back(std::move(key));
}

std::vector<std::string> FontFamilyCollector::Sorted(
    const std::function<bool(const std::string &, const std::string &)> &less) && {
  // stable_sort keeps the first-seen order among names that the comparison treats as equal.
  if (less)
    std::stable_sort(names_.begin(), names_.end(), less);
  else
    std::stable_sort(names_.begin(), names_.end());
  return std::move(names_);
}

std::string_view ManualFile(int language) {
  return language == 0 ? "\\TNalviMan.pdf" : "\\ENalviMan.pdf";
}

std::u16string ManualMissingMessage(int language) {
  // The address is ASCII, so each byte widens to the same UTF-16 unit.
  const std::u16string address(kPdfReaderAddress.begin(), kPdfReaderAddress.end());
  if (language == 0)
    return u"நல்வி கையேட்டைக் காண Adobe Reader நிறுவவும். \nகீழே உள்ள Adobe தளத்திலிருந்து "
           u"அதை இலவசமாகப் பதிவிறக்கலாம்.\n\n" +
           address + u"\n\nமேலே உள்ள தளத்திற்குச் செல்ல வேண்டுமா?";
  return u"Please install Adobe Reader to view Nalvi Manual. \nYou can download it from the "
         u"following Adobe site for free.\n\n" +
         address + u"\n\nDo you want to visit the above site?";
}

std::u16string_view ManualMessageCaption(int language) {
  return language == 0 ? u"நல்வி" : u"Nalvi";
}

} // namespace nalvi::controller
