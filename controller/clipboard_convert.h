// The tray menu's clipboard conversion, without the clipboard itself: which way the text on the
// clipboard goes (Unicode Tamil to the current 8-bit encoding, or 8-bit Tamil to Unicode), the
// converted text, and what the balloon says about it in either interface language. Nothing is
// changed when any part of the text cannot be converted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nalvi::controller {

enum class ClipboardOutcome {
  Converted,        // the text was converted (the direction is in toUnicode)
  NoText,           // the clipboard holds no text
  NothingToConvert, // text without Tamil in either form
  UnicodeChosen,    // the current encoding is UNICODE: there is no 8-bit side
  CannotConvert,    // parts of the text cannot be converted: nothing changes
  Busy,             // another program holds the clipboard
};

struct ClipboardConversion {
  ClipboardOutcome outcome = ClipboardOutcome::NoText;
  bool toUnicode = false;
  std::string legacy;     // Converted to 8-bit: the bytes for the clipboard's ANSI text
  std::u16string unicode; // Converted to Unicode: the clipboard's Unicode text
  std::size_t problems = 0;
  std::size_t firstProblem = 0; // 1-based position (characters) of the first problem
};

// Decides and converts. `unicode` is the clipboard's Unicode text, `ansi` the same text as the
// system gives it in the ANSI code page (8-bit Tamil pasted from a program that uses a font of
// the encoding arrives as those bytes).
ClipboardConversion ConvertClipboardText(int encoding, std::u16string_view unicode,
                                         std::string_view ansi);

// The balloon's text (TSCII for the Tamil interface) for the outcome.
std::string ClipboardBalloonText(int language, int encoding, const ClipboardConversion &c);

// The caption of the tray-menu item (TSCII for the Tamil interface).
std::string ClipboardMenuCaption(int language);

} // namespace nalvi::controller
