// What the general settings page knows without a window: its values and their ranges, the
// names its choosers offer in both UI languages, the captions, labels and tool tips, how a
// choice is checked, and the command lines of the restart helper and the auto-start entry.
#pragma once

#include "common/settings_schema.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nalvi::controller::pages {

// The general page's lists (the choice list's list id).
enum GeneralList : int {
  kListEncoding = 0,
  kListKeyboard = 1,
  kListToggleKey = 2,
  kListColour = 3
};

// The page's values, each already checked against its range.
struct GeneralValues {
  int encoding = settings::kEncoding.defaultValue;
  int keyboard = settings::kKeyboard.defaultValue;
  int toggleKey = settings::kToggleKey.defaultValue;
  int colour = settings::kColor.defaultValue;
  int language = settings::kLanguage.defaultValue;
  int autoStart = settings::kAutoStart.defaultValue; // 0 = start with Windows, 1 = do not
  int toolTips = settings::kToolTips.defaultValue;   // 1 = show the help line
};

// Reads the values through `read` (the stored integer of a setting, or its default); a value
// outside its range becomes its default. Only the page's copy changes: nothing is written back.
template <typename Reader> GeneralValues ReadGeneralValues(Reader &&read) {
  auto get = [&](const settings::IntSetting &s) {
    return settings::InRangeOrDefault(s, static_cast<int>(read(s)));
  };
  GeneralValues v;
  v.encoding = get(settings::kEncoding);
  v.keyboard = get(settings::kKeyboard);
  v.toggleKey = get(settings::kToggleKey);
  v.colour = get(settings::kColor);
  v.language = get(settings::kLanguage);
  v.autoStart = get(settings::kAutoStart);
  v.toolTips = get(settings::kToolTips);
  return v;
}

// The setting a list writes, and the value a chosen index becomes (its default when outside the
// list's range). Null / unchanged for an unknown list id.
const settings::IntSetting *SettingOfList(int listId);
int CheckedChoice(int listId, int index);

// Texts of the page in one UI language (Tamil ones as TSCII bytes).
struct GeneralPageTexts {
  std::array<std::string, 6> encodings;
  std::array<std::string, 4> keyboards;
  std::array<std::string, 5> themes;
  std::string english; // language button for 1
  std::string tamil;   // language button for 0
  std::string autoStart;
  std::string toolTips;
  std::string restart;
  std::string toggleCaption; // the fixed " ALT  + " caption
  // Labels: colours, encoding, keyboard (two lines), toggle key (two lines). The second lines
  // are empty in the English UI.
  std::string colourLabel, encodingLabel;
  std::string keyboardLabel1, keyboardLabel2;
  std::string toggleLabel1, toggleLabel2;
  // Tool tips: encoding, keyboard, colour, toggle key, language, auto start, tool tips, restart.
  std::string encodingTip, keyboardTip, colourTip, toggleTip, languageTip, autoStartTip,
      toolTipsTip, restartTip;
};

// 1 = English, anything else Tamil.
const GeneralPageTexts &GeneralTextsFor(int uiLanguage);

// "A".."Z", then "F1".."F12": the 38 toggle-key names.
const std::array<std::string, 38> &ToggleKeyNames();
// The name of a toggle-key index; "K" outside 0..37.
std::string_view ToggleKeyName(int index);

// The names a list shows, in list order.
std::vector<std::string> GeneralListItems(int listId, int uiLanguage);
// The name shown on a chooser for a (checked) value.
std::string GeneralChoiceName(int listId, int value, int uiLanguage);

// The language button's caption for `language` (1 English, else Tamil) in `uiLanguage`.
std::string_view LanguageCaption(int uiLanguage, int language);

// The restart helper beside the controller: the program folder of `commandLine` followed by
// "\NaRestart.exe".
std::string RestartProgramPath(std::string_view commandLine);

// The auto-start entry: the controller's command line followed by " -min". A command line that
// already ends in that switch (the controller was itself started by the entry) is kept as it
// is, so that switching auto start off and on again does not pile up switches.
std::string AutoStartCommand(std::string_view commandLine);

// The sample colours of the colour-theme popup's buttons (red, green, blue), top to bottom.
struct SampleColour {
  std::uint8_t r, g, b;
};
inline constexpr std::array<SampleColour, 5> kThemeSampleColours{
    {{191, 50, 255}, {83, 165, 19}, {255, 201, 80}, {110, 110, 255}, {255, 110, 110}}};

} // namespace nalvi::controller::pages
