// The tray menu's "Convert Clipboard": reads the text on the clipboard, converts it between
// Unicode and the current 8-bit encoding in the direction its content shows, puts the result
// back (or leaves the clipboard untouched when anything cannot be converted) and returns the
// balloon text that says what happened.
#pragma once

#include <windows.h>

#include <string>

namespace nalvi::controller {

std::string ConvertClipboard(HWND owner, int encoding, int language);

} // namespace nalvi::controller
