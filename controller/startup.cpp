/*
 * Maps start-up values (command-line switches, stored choices, the command line and version codes)
 * to flags, captions, resource ids and the program folder.
 */
#include "controller/startup.h"

#include "controller/resource.h"
#include "engine/hot_key.h"

#include <string>

namespace nalvi::controller {

void StartupSwitches::Apply(const ui::Parameter &parameter) {
  if (!parameter.isSwitch) return;
  if (parameter.text == "min") startHidden = true;
  if (parameter.text == "nosp") noSplash = true;
}

std::string_view EncodingCaption(int encoding) {
  switch (encoding) {
  case 0: return "UNI";
  case 2: return "TAB";
  case 3: return "TAM";
  case 4: return "LIPI";
  case 5: return "T_OLD";
  // Encoding 1 and every value outside 0..5 fall here.
  default: return "TSC";
  }
}

std::string ToggleKeyCaption(int toggleKey) {
  if (toggleKey >= 0 && toggleKey <= 25)
    return std::string("ALT+") + static_cast<char>('A' + toggleKey);
  // 26 gives "ALT+F1" and 37 gives "ALT+F12".
  if (toggleKey >= 26 && toggleKey <= 37) return "ALT+F" + std::to_string(toggleKey - 25);
  return "ALT+K";
}

std::uint8_t HotKeyCode(int toggleKey) {
  return engine::ToggleKeyVirtualKey(toggleKey);
}

std::string ProgramFolder(std::string_view commandLine) {
  std::string path = ui::ProgramPath(commandLine);
  // Quotes are removed before the search, so a quoted "C:\Nalvi\Nalvi.exe" yields C:\Nalvi.
  std::erase(path, '"');
  const std::size_t cut = path.rfind('\\');
  // A path with no backslash gives an empty folder.
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

std::string_view UiFaceName(int language) {
  return language == kLanguageEnglish ? "Verdana" : "TSCNalvi";
}

int TitleBitmapId(int theme) {
  return theme == 2 || theme == 4 ? IDB_TITLE_LIGHT : IDB_TITLE;
}
int LogoBitmapId(int theme) {
  return theme == 2 || theme == 4 ? IDB_LOGO_LIGHT : IDB_LOGO;
}

TrayIconIds TrayIconIdsFor(int winVerCode) {
  if (winVerCode == 104) return {IDI_TRAY_TAMIL_256, IDI_TRAY_ENGLISH_256};
  return {IDI_TRAY_TAMIL, IDI_TRAY_ENGLISH};
}

} // namespace nalvi::controller
