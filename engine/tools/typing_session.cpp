/*
 * Sets up a simulated desktop with two processes: a controller that loads the engine and sets its
 * encoding and layout, and a target whose edit window is switched on with the hot key. The
 * constructor does this in order, so the target is created only after the engine has its settings.
 * TypeOne turns each character into a key press or a WM_CHAR on that window. Text and Rendered
 * read the window back, as UTF-8 or as hex bytes.
 */
#include "engine/tools/typing_session.h"

#include <cstdio>

namespace nalvi::engine::tools {

TypingSession::TypingSession(int layout, int encoding, std::string executable,
                             int productMajorVersion)
    : encoding_(NormalizeEncodingId(encoding)) {
  controller_ = std::make_unique<sim::SimulatedProcess>(desktop_, "C:\\Nalvi\\Nalvi.exe");
  Engine &engine = controller_->engine();
  engine.LoadNalviEngine(controller_->AddWindow("NalviMainWindow"));
  engine.SetTamilEncodings(encoding_);
  engine.SetTamilKeyboard(static_cast<unsigned int>(layout));
  app_ = std::make_unique<sim::SimulatedProcess>(desktop_, "C:\\Apps\\" + executable, &keys_,
                                                 productMajorVersion);
  edit_ = app_->AddWindow("Edit");
  app_->PressHotKey(edit_);
  app_->ClearCalls();
}

void TypingSession::TypeOne(char16_t c) {
  sim::SimulatedProcess &app = *app_;
  switch (c) {
  // The switch runs before the Ctrl range check, so 8, 9, 10 and 13 always press Backspace, Tab or
  // Enter and can never give Ctrl+H, I, J or M.
  case u'\b': app.PressKey(edit_, kVkBack); return;
  case u'\t': app.PressKey(edit_, kVkTab); return;
  case u'\n':
  case u'\r': app.PressKey(edit_, kVkReturn); return;
  case 27: app.PressKey(edit_, 0x1B); return;
  default: break;
  }
  // The remaining control codes give Ctrl with a letter: 0x16 gives 'A' + 21 = 'V', so Ctrl+V.
  if (c >= 1 && c <= 26) {
    app.SetKeyDown(kVkControl, true);
    app.PressKey(edit_, static_cast<std::uint8_t>('A' + c - 1));
    app.SetKeyDown(kVkControl, false);
    return;
  }
  // In an isSoffice target an ASCII character is pressed as a key rather than delivered as a
  // character.
  if (app.state().appClass.isSoffice != 0 && c < 0x80) {
    app.PressKeyFor(edit_, static_cast<char>(c));
  } else {
    app.TypeChar(edit_, c);
  }
}

void TypingSession::Type(std::u16string_view keys) {
  for (const char16_t c : keys)
    TypeOne(c);
}

void TypingSession::Type(std::string_view keys) {
  // Going through unsigned char turns bytes 0x80 to 0xFF into code units 0x0080 to 0x00FF rather
  // than negative values.
  for (const char c : keys)
    TypeOne(static_cast<unsigned char>(c));
}

std::u16string TypingSession::Text() const {
  return app_->Text(edit_);
}

std::string TypingSession::Rendered() const {
  return unicode() ? ToUtf8(Text()) : HexBytes(Text());
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  for (const char16_t c : text) {
    // A carriage return is written as "\n", so Enter reads the same whatever line end the target
    // stores.
    const auto u = static_cast<std::uint32_t>(c == u'\r' ? u'\n' : c);
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      // Three-byte form, for example U+0B95 gives E0 AE 95: 0x0B95 >> 12 is 0, (0x0B95 >> 6) &
      // 0x3F is 0x2E, and 0x95 & 0x3F is 0x15.
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

std::string HexBytes(std::u16string_view text) {
  std::string out;
  for (const char16_t c : text) {
    char buffer[8];
    // Only the low byte of each unit is printed, because the 8-bit paths leave one byte per unit.
    // For example 0xEC gives "ec", and empty text gives an empty string.
    std::snprintf(buffer, sizeof buffer, "%02x", static_cast<unsigned>(c & 0xFF));
    if (!out.empty()) out += ' ';
    out += buffer;
  }
  return out;
}

} // namespace nalvi::engine::tools
