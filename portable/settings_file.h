// The portable controller's four settings and their text file, "mallinor.ini" in the current
// folder: the numbers encoding, keyboard, display language and toggle key, written as
// "%d %d %d %d".
#pragma once

#include <string>
#include <string_view>

namespace nalvi::portable {

inline constexpr const char *kSettingsFileName = "mallinor.ini";

struct PortableSettings {
  int encoding = 1;   // TSC
  int keyboard = 0;   // Phonetic
  int language = 0;   // Tamil
  int toggleKey = 19; // Alt+T
  bool operator==(const PortableSettings &) const = default;
};

// Reads up to four whitespace-separated decimal integers. Reading stops quietly at the first
// missing or bad field (or one outside the range of int): fields read so far keep their new
// values, the rest keep their defaults.
PortableSettings ParseSettings(std::string_view text);

// "%d %d %d %d": single spaces, no newline.
std::string FormatSettings(const PortableSettings &settings);

} // namespace nalvi::portable
