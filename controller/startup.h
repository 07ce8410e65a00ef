// What the controller takes from its command line and from the settings store at start-up, and
// the captions and engine arguments derived from them.
#pragma once

#include "common/settings_schema.h"
#include "common/ui/command_line.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace nalvi::controller {

// The command-line flags: "min" starts hidden, "nosp" skips the splash. Switches are compared
// case-sensitively without their lead character; everything else is ignored.
struct StartupSwitches {
  bool startHidden = false;
  bool noSplash = false;
  void Apply(const ui::Parameter &parameter);
};

inline constexpr int kLanguageTamil = 0;
inline constexpr int kLanguageEnglish = 1;

// The stored choices the controller works with, each already checked against its range.
struct ControllerSettings {
  int color = settings::kColor.defaultValue;
  int language = settings::kLanguage.defaultValue;
  int encoding = settings::kEncoding.defaultValue;
  int keyboard = settings::kKeyboard.defaultValue;
  int toggleKey = settings::kToggleKey.defaultValue;
  int toolTips = settings::kToolTips.defaultValue;
};

// Reads the controller's settings through `read`, which returns the stored integer of a setting
// or its default (settings::ReadIntSetting over an open key); the range rule is applied here
// again, so a reader without it is safe too.
template <typename Reader> ControllerSettings ReadControllerSettings(Reader &&read) {
  auto get = [&](const settings::IntSetting &s) {
    return settings::InRangeOrDefault(s, static_cast<int>(read(s)));
  };
  ControllerSettings out;
  out.color = get(settings::kColor);
  out.language = get(settings::kLanguage);
  out.encoding = get(settings::kEncoding);
  out.keyboard = get(settings::kKeyboard);
  out.toggleKey = get(settings::kToggleKey);
  out.toolTips = get(settings::kToolTips);
  return out;
}

// "UNI", "TSC", "TAB", "TAM", "LIPI" or "T_OLD" for encodings 0..5; "TSC" for anything else.
std::string_view EncodingCaption(int encoding);
// "ALT+A".."ALT+Z" for 0..25, "ALT+F1".."ALT+F12" for 26..37, else "ALT+K".
std::string ToggleKeyCaption(int toggleKey);
// The virtual key passed to SetHotKey with Alt.
std::uint8_t HotKeyCode(int toggleKey);

// The folder of the program: its command line without double quotes, cut before the last
// backslash of the program's own path (so that arguments with backslashes cannot move the cut).
std::string ProgramFolder(std::string_view commandLine);

// The UI face: "TSCNalvi" for the Tamil UI, "Verdana" for the English UI.
std::string_view UiFaceName(int language);

// Bitmaps that depend on the theme: themes 2 and 4 use the light variants.
int TitleBitmapId(int theme);
int LogoBitmapId(int theme);

// Icon resources of the notification icon: the variants with a 256-colour image for version
// code 104, the 16-colour ones otherwise.
struct TrayIconIds {
  int tamil;
  int english;
};
TrayIconIds TrayIconIdsFor(int winVerCode);

} // namespace nalvi::controller
