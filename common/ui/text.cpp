/*
 * Carries out the suite's small text rules, handing TSCII conversion to the engine and doing case
 * folding and trimming here.
 */
#include "common/ui/text.h"

#include "engine/tamil_text.h"

#include <algorithm>

namespace nalvi::ui {

std::string Tscii(std::u16string_view text) {
  return engine::TamilTextBytes(text, engine::kEncodingTsc);
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  const auto fold = [](char c) {
    // Folds only A to Z; bytes from 0x80 up pass unchanged whether char is signed or not.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](char x, char y) { return fold(x) == fold(y); });
}

std::string_view TrimBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && blank(text.back()))
    text.remove_suffix(1);
  return text;
}

} // namespace nalvi::ui
