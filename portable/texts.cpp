/*
 * Builds the dialog's strings for a display language, and the toggle key names. English strings
 * are plain literals; the Tamil ones are written as UTF-16 literals and turned into TSCII byte
 * strings by ui::Tscii, with a font face matching each set.
 */
#include "portable/texts.h"

#include "common/ui/text.h"
#include "engine/engine_state.h"

namespace nalvi::portable {
using ui::Tscii;

TextSet TextsFor(int language) {
  // Only exactly 1 selects English; every other value, including negative ones, falls through to
  // Tamil.
  if (language == kLanguageEnglish) {
    return TextSet{"Encoding",
                   "Keyboard",
                   "Display Language",
                   "Toggle Key",
                   "Stop",
                   {"UNICODE", "TSC", "TAB", "TAM", "LIPI", "T_OLD"},
                   {"Phonetic", "Tamil99", "New Typewriter", "Old Typewriter"},
                   {"Tamil", "English"},
                   "Verdana"};
  }
  return TextSet{
      Tscii(u"குறியீடு"),
      Tscii(u"விசைப்பலகை"),
      Tscii(u"காட்சி மொழி"),
      Tscii(u"மாற்று விசை"),
      Tscii(u"நிறுத்துக"),
      {Tscii(u"யுனிகோட்"), Tscii(u"திஸ்கி"), Tscii(u"டாப்"), Tscii(u"டாம்"), Tscii(u"லிபி"),
       Tscii(u"பழைய")},
      {Tscii(u"ஒலியியல்"), Tscii(u"தமிழ்99"), Tscii(u"புதிய தட்டச்சு"), Tscii(u"பழைய தட்டச்சு")},
      {Tscii(u"தமிழ்"), Tscii(u"ஆங்கிலம்")},
      "TSCNalvi"};
}

std::array<std::string, 38> ToggleKeyNames() {
  static constexpr const char *kNames[38] = {
      "A",  "B",  "C",  "D",  "E",  "F",  "G",  "H",  "I",  "J",   "K",   "L",  "M",
      "N",  "O",  "P",  "Q",  "R",  "S",  "T",  "U",  "V",  "W",   "X",   "Y",  "Z",
      "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
  std::array<std::string, 38> names;
  // Index i names the key at position i: 0 to 25 are the letters and 26 to 37 are F1 to F12.
  for (std::size_t i = 0; i < names.size(); ++i)
    names[i] = std::string(kNames[i]);
  return names;
}

} // namespace nalvi::portable
