/*
 * Converts the four settings to and from text: ParseSettings reads up to four integers in field
 * order with ReadInt, and FormatSettings writes them back separated by single spaces, so "3 2 1
 * 30" parses into the same values it was formatted from.
 */
#include "portable/settings_file.h"

#include <array>
#include <cctype>
#include <charconv>

namespace nalvi::portable {
namespace {

bool IsSpace(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// One "%d" field: optional white space, an optional sign, at least one digit.
bool ReadInt(std::string_view &text, int &value) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i]))
    ++i;
  std::size_t start = i;
  // A leading '+' is skipped by hand; a '-' right after it is refused, since from_chars would
  // otherwise accept "+-5" as -5.
  if (i < text.size() && text[i] == '+') { // from_chars takes '-' only
    start = ++i;
    if (i < text.size() && text[i] == '-') return false;
  }
  const char *first = text.data() + start;
  const char *last = text.data() + text.size();
  int parsed = 0;
  const auto [end, error] = std::from_chars(first, last, parsed);
  // Covers no digits and values beyond int, which from_chars reports as result_out_of_range.
  if (error != std::errc() || end == first) return false;
  value = parsed;
  // Consumes the spaces, sign and digits, so the next call starts after this field; a failed read
  // leaves text as it was.
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

} // namespace

PortableSettings ParseSettings(std::string_view text) {
  PortableSettings s;
  std::array<int *, 4> fields = {&s.encoding, &s.keyboard, &s.language, &s.toggleKey};
  for (int *field : fields) {
    // For "0 1 x 25", encoding gets 0 and keyboard 1, then the loop stops, so language and
    // toggleKey keep their defaults.
    if (!ReadInt(text, *field)) break;
  }
  return s;
}

std::string FormatSettings(const PortableSettings &s) {
  return std::to_string(s.encoding) + ' ' + std::to_string(s.keyboard) + ' ' +
         std::to_string(s.language) + ' ' + std::to_string(s.toggleKey);
}

} // namespace nalvi::portable
