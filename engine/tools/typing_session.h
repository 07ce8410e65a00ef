// A typing session on the simulated desktop: a controller that has loaded the engine with a
// layout and an encoding, and one target application (an edit window in a process of a chosen
// executable name) that has been activated with the hot key. Keys are typed as the keyboard
// delivers them; the target's text is read back. Used by the layout tests and nalvi-keys.
// Test-side code: this allocates freely.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/layouts/layouts.h"
#include "engine/sim/simulated_app.h"

namespace nalvi::engine::tools {

// Layout ids as the controllers pass them: 0 Phonetic, 1 Tamil99, 2 New Typewriter, 3 Old.
enum LayoutId : int { kPhonetic = 0, kTamil99 = 1, kNewTypewriter = 2, kOldTypewriter = 3 };

class TypingSession {
public:
  // `executable` is the target's file name (its application class follows from it, with
  // `productMajorVersion` for the rules that read the version resource; -1: none).
  TypingSession(int layout, int encoding, std::string executable = "target.exe",
                int productMajorVersion = -1);

  // Types each character as WM_CHAR with a keyboard lParam. Control characters are key presses
  // that the message loop translates: '\b', '\t', '\n' (or '\r') and 27 press Backspace, Tab,
  // Enter and Escape, the others (1 to 26) Ctrl with a letter, so 0x16 is Ctrl+V, a paste.
  // In isSoffice every character is a key press.
  void Type(std::u16string_view keys);
  void Type(std::string_view keys);

  // The target's text (UTF-16 code units; the 8-bit paths leave one byte in each).
  std::u16string Text() const;
  // The text as UTF-8 (UNICODE) or as lower-case hex bytes separated by spaces (8-bit).
  std::string Rendered() const;
  // One line per delivery call made since the session began.
  std::vector<std::string> Trace() const { return app_->OutputLog(); }

  sim::Desktop &desktop() { return desktop_; }
  sim::SimulatedProcess &app() { return *app_; }
  layouts::Layouts &keys() { return keys_; }
  WindowHandle window() const { return edit_; }
  bool unicode() const { return encoding_ == 0; }

private:
  void TypeOne(char16_t c);

  int encoding_;
  sim::Desktop desktop_;
  layouts::Layouts keys_;
  std::unique_ptr<sim::SimulatedProcess> controller_;
  std::unique_ptr<sim::SimulatedProcess> app_;
  WindowHandle edit_ = 0;
};

std::string ToUtf8(std::u16string_view text);
std::string HexBytes(std::u16string_view text);

} // namespace nalvi::engine::tools
