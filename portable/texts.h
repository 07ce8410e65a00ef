// The dialog's two text sets. The Tamil set is kept here in Unicode and shown as TSCII in the
// suite's TSCII font; the English set is shown in "Verdana".
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace nalvi::portable {

inline constexpr int kLanguageTamil = 0;
inline constexpr int kLanguageEnglish = 1;

struct TextSet {
  std::string encodingTitle, keyboardTitle, languageTitle, toggleKeyTitle, stopButton;
  std::array<std::string, 6> encodings;
  std::array<std::string, 4> keyboards;
  std::array<std::string, 2> languages;
  const char *fontFace;
};

// The set for a display language: 1 is English, anything else Tamil (as TSCII bytes).
TextSet TextsFor(int language);

// "A" to "Z", then "F1" to "F12": the same in both languages.
std::array<std::string, 38> ToggleKeyNames();

inline constexpr std::string_view kAltLabel = "ALT + ";

} // namespace nalvi::portable
