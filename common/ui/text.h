// Small text rules every program of the suite shares: Tamil captions for the TSCII user-interface
// font, ASCII-only case folding (font and setting names), and trimming blanks.
#pragma once

#include <string>
#include <string_view>

namespace nalvi::ui {

// `text` (Unicode Tamil and ASCII) as the TSCII bytes the suite's interface font shows.
std::string Tscii(std::u16string_view text);

// Equal when only the case of ASCII letters differs; other bytes must match exactly.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

// `text` without the spaces and tabs at either end.
std::string_view TrimBlanks(std::string_view text);

} // namespace nalvi::ui
