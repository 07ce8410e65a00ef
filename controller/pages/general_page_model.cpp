/*
 * Builds the general page's text tables for English and Tamil, the 38 toggle-key names, and the
 * helpers that map a list id to its setting, its items and a shown name. The text tables and the
 * key names are built once, on first use, and returned by reference, so the string_views from
 * ToggleKeyName and LanguageCaption stay valid. Every index that a list or a stored value supplies
 * passes through CheckedChoice before it picks an item.
 */
#include "controller/pages/general_page_model.h"

#include "controller/startup.h"
#include "controller/texts.h"

namespace nalvi::controller::pages {
namespace {

GeneralPageTexts MakeEnglish() {
  GeneralPageTexts t;
  // Encoding names come from the shared texts in the requested language rather than being listed
  // here.
  t.encodings = EncodingNames(kLanguageEnglish);
  // Order matters: a keyboard's index in this list is the value stored for the keyboard setting,
  // and the same holds for themes.
  t.keyboards = {"Phonetic", "Tamil99", "New Typewriter", "Old Typewriter"};
  t.themes = {"Kurinji", "Mullai", "Marutham", "Neythal", "Paalai"};
  t.english = "English";
  t.tamil = "Tamil";
  t.autoStart = "Auto Start";
  t.toolTips = "Tool Tips";
  t.restart = "Restart Nalvi";
  t.toggleCaption = " ALT  + ";
  t.colourLabel = "Colors:";
  t.encodingLabel = "Encoding:";
  t.keyboardLabel1 = "Keyboard:";
  t.toggleLabel1 = "Toggle Key:";
  t.encodingTip = "Select Tamil encoding \nmethod.";
  t.keyboardTip = "Select keyboard \nlayout.";
  t.colourTip = "Select user preferred \ncolor.";
  t.toggleTip = "Select toggle \nkey.";
  t.languageTip = "Select Nalvi software's user \ninterface language.";
  t.autoStartTip = "Start Nalvi software when \nwindows starts.";
  t.toolTipsTip = "Show or hide Nalvi tool \ntips.";
  t.restartTip = "Restart Nalvi to apply \nconfiguration changes.";
  return t;
}

GeneralPageTexts MakeTamil() {
  GeneralPageTexts t;
  t.encodings = EncodingNames(kLanguageTamil);
  // Tamil texts are converted with Tscii into TSCII byte strings, since the page's narrow-string
  // controls show them in a Tamil face.
  t.keyboards = {Tscii(u"ஒலியியல்"), Tscii(u"தமிழ்99"), Tscii(u"புதிய தட்டச்சு"),
                 Tscii(u"பழைய தட்டச்சு")};
  t.themes = {Tscii(u"குறிஞ்சி"), Tscii(u"முல்லை"), Tscii(u"மருதம்"), Tscii(u"நெய்தல்"), Tscii(u"பாலை")};
  t.english = Tscii(u"ஆங்கிலம்");
  t.tamil = Tscii(u"தமிழ்");
  t.autoStart = Tscii(u"தானே தொடங்கு");
  t.toolTips = Tscii(u"உதவிக் குறிப்பு");
  t.restart = Tscii(u"மீண்டும் தொடங்கு");
  // The alt caption is the same in both languages.
  t.toggleCaption = " ALT  + ";
  t.colourLabel = Tscii(u"வண்ணம்:");
  t.encodingLabel = Tscii(u"குறியீடு:");
  t.keyboardLabel1 = Tscii(u"விசைப்");
  t.keyboardLabel2 = Tscii(u"பலகை:");
  t.toggleLabel1 = Tscii(u"மாற்று");
  t.toggleLabel2 = Tscii(u"விசை:");
  t.encodingTip = Tscii(u"தமிழ்க் குறியீட்டு \nமுறையைத் தேர்ந்தெடுக்க.");
  t.keyboardTip = Tscii(u"விசைப்பலகை \nஅமைப்பைத் தேர்ந்தெடுக்க.");
  t.colourTip = Tscii(u"விரும்பும் \nவண்ணத்தைத் தேர்ந்தெடுக்க.");
  t.toggleTip = Tscii(u"மாற்று விசையைத் \nதேர்ந்தெடுக்க.");
  t.languageTip = Tscii(u"நல்வி மென்பொருளின் \nஇடைமுக மொழியைத் தேர்ந்தெடுக்க.");
  t.autoStartTip = Tscii(u"விண்டோஸ் தொடங்கும்போது \nநல்வியும் தொடங்கும்.");
  t.toolTipsTip = Tscii(u"நல்வி உதவிக் குறிப்புகளைக் \nகாட்டுக அல்லது மறைக்க.");
  t.restartTip = Tscii(u"மாற்றங்கள் செயல்பட \nநல்வியை மீண்டும் தொடங்குக.");
  return t;
}

// Index 0 is "A" and 25 is "Z", then 26 is "F1" up to 37 "F12".
std::array<std::string, 38> MakeToggleKeyNames() {
  std::array<std::string, 38> names;
  for (int i = 0; i < 26; ++i)
    names[static_cast<std::size_t>(i)] = std::string(1, static_cast<char>('A' + i));
  for (int i = 0; i < 12; ++i)
    names[static_cast<std::size_t>(26 + i)] = "F" + std::to_string(i + 1);
  return names;
}

} // namespace

const settings::IntSetting *SettingOfList(int listId) {
  switch (listId) {
  case kListEncoding: return &settings::kEncoding;
  case kListKeyboard: return &settings::kKeyboard;
  case kListToggleKey: return &settings::kToggleKey;
  case kListColour: return &settings::kColor;
  default: return nullptr;
  }
}

// A known list's index goes through the setting's range check and becomes its default when outside
// it; an unknown list id passes the index through unchanged.
int CheckedChoice(int listId, int index) {
  const settings::IntSetting *s = SettingOfList(listId);
  return s == nullptr ? index : settings::InRangeOrDefault(*s, index);
}

const GeneralPageTexts &GeneralTextsFor(int uiLanguage) {
  // Both tables are built together on the first call, whichever language is asked for;
  // function-local statics are initialised once even with concurrent callers.
  static const GeneralPageTexts english = MakeEnglish();
  static const GeneralPageTexts tamil = MakeTamil();
  // Any language value other than English selects the Tamil table.
  return uiLanguage == kLanguageEnglish ? english : tamil;
}

const std::array<std::string, 38> &ToggleKeyNames() {
  static const std::array<std::string, 38> names = MakeToggleKeyNames();
  return names;
}

std::string_view ToggleKeyName(int index) {
  // The index is range-checked through the toggle-key setting before it indexes the 38 names.
  return ToggleKeyNames()[static_cast<std::size_t>(CheckedChoice(kListToggleKey, index))];
}

std::vector<std::string> GeneralListItems(int listId, int uiLanguage) {
  const GeneralPageTexts &t = GeneralTextsFor(uiLanguage);
  switch (listId) {
  case kListEncoding: return {t.encodings.begin(), t.encodings.end()};
  case kListKeyboard: return {t.keyboards.begin(), t.keyboards.end()};
  // Unknown list ids give an empty vector, so an unknown list offers no items.
  case kListToggleKey: return {ToggleKeyNames().begin(), ToggleKeyNames().end()};
  case kListColour: return {t.themes.begin(), t.themes.end()};
  default: return {};
  }
}

// Example: keyboard list, value 2, English UI gives items of size 4, index 2, so "New Typewriter".
// If the checked index still falls outside the items, the result is an empty string.
std::string GeneralChoiceName(int listId, int value, int uiLanguage) {
  const std::vector<std::string> items = GeneralListItems(listId, uiLanguage);
  const int index = CheckedChoice(listId, value);
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return {};
  return items[static_cast<std::size_t>(index)];
}

// The returned view points into the static text table, so it remains valid after the call.
std::string_view LanguageCaption(int uiLanguage, int language) {
  const GeneralPageTexts &t = GeneralTextsFor(uiLanguage);
  return language == kLanguageEnglish ? t.english : t.tamil;
}

std::string RestartProgramPath(std::string_view commandLine) {
  return ProgramFolder(commandLine) + "\\NaRestart.exe";
}

// Trailing spaces are trimmed first, so a line that ends in the switch and then spaces is
// recognised and not given a second switch.
std::string AutoStartCommand(std::string_view commandLine) {
  std::string out(commandLine);
  while (!out.empty() && out.back() == ' ')
    out.pop_back();
  const std::string_view suffix = settings::kAutoStartSwitch.Get<char>();
  if (out.size() >= suffix.size() &&
      out.compare(out.size() - suffix.size(), suffix.size(), suffix.data(), suffix.size()) == 0)
    return out;
  // append returns a reference to out, so the function returns a copy of the extended string.
  return out.append(suffix);
}

} // namespace nalvi::controller::pages
