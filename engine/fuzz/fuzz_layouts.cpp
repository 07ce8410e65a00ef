// libFuzzer target: random keyboard messages through every layout, encoding and application
// class, in a process of the simulated desktop with the real engine core and layouts.
//
// Input: byte 0 layout, byte 1 encoding, byte 2 application, then pairs (operation, key). The
// operations type a character as the keyboard does, repeat it, send it with lParam 0, press a
// key (navigation and editing keys, or any key in isSoffice), press Ctrl with a letter (the
// loop makes a control character of it: Ctrl+V pastes), toggle with the hot key, or change the
// layout or the encoding between keys. Every key press goes through the simulated loop's
// translation, so Backspace, Tab, Enter and Escape arrive as control characters too. The simulated
// message loop throws when the engine keeps feeding itself; each step's output must stay within the
// fixed output buffer and be NUL-terminated.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/layouts/layouts.h"
#include "engine/sim/simulated_app.h"

namespace {

using namespace nalvi::engine;

constexpr const char *kExecutables[] = {
    "WINWORD.EXE",        "PM70.EXE",       "PSP.EXE",     "OPERA.EXE",       "NOTEPAD.EXE",
    "POWERPNT.EXE",       "MSACCESS.EXE",   "firefox.exe", "SORVANAM.EXE",    "WORDPAD.EXE",
    "YahooMessenger.exe", "abiword.exe",    "mspaint.exe", "Dreamweaver.exe", "Eudora.exe",
    "Photoshop.exe",      "FrameMaker.exe", "soffice.exe", "target.exe"};
constexpr std::size_t kExecutableCount = sizeof kExecutables / sizeof kExecutables[0];

// Navigation and editing keys the engine watches, and a few others.
constexpr std::uint8_t kKeys[] = {kVkBack, kVkTab, kVkReturn, 0x1B,       37,   38,
                                  39,      40,     kVkShift,  kVkCapital, 'A',  'K',
                                  'H',     '1',    0xBA,      0xDB,       0xDE, 0x20};

void CheckOutputBuffer(const EngineProcessState &state) {
  const auto &code = state.outputBuffer.code;
  bool terminated = false;
  for (const std::uint8_t unit : code) {
    if (unit == 0) terminated = true;
  }
  if (!terminated) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 3) return 0;
  sim::Desktop desktop;
  sim::SimulatedProcess controller(desktop, "C:\\Nalvi\\Nalvi.exe");
  Engine &control = controller.engine();
  control.LoadNalviEngine(controller.AddWindow("NalviMainWindow"));
  control.SetTamilKeyboard(data[0] % 4);
  control.SetTamilEncodings(data[1] % 6);
  layouts::Layouts keys;
  sim::SimulatedProcess app(desktop,
                            std::string("C:\\Apps\\") + kExecutables[data[2] % kExecutableCount],
                            &keys, data[2] & 0x80 ? 5 : 8);
  const WindowHandle edit = app.AddWindow("Edit");
  app.PressHotKey(edit);

  for (std::size_t i = 3; i + 1 < size; i += 2) {
    const std::uint8_t op = data[i];
    const std::uint8_t key = data[i + 1];
    const std::size_t before = app.Text(edit).size();
    switch (op % 13) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4: app.TypeChar(edit, static_cast<char16_t>(key & 0x7F)); break;
    case 5: app.TypeChar(edit, static_cast<char16_t>(key)); break;        // also beyond ASCII
    case 6: app.Deliver({edit, kWmChar, key & 0x7Fu, 0x40000001}); break; // a repeat
    case 7: app.Deliver({edit, kWmChar, key & 0x7Fu, 0}); break;
    case 8: app.PressKey(edit, kKeys[key % sizeof kKeys]); break;
    case 9:
      if (key < 0x80) {
        app.PressKeyFor(edit, static_cast<char>(key < 0x20    ? key + 0x20
                                                : key == 0x7F ? 0x7E
                                                              : key));
      } else {
        app.PressHotKey(edit);
      }
      break;
    case 10: control.SetTamilKeyboard(key % 5); break;
    case 11: control.SetTamilEncodings(key % 7); break;
    case 12:
      // Ctrl with a letter; sometimes the user's clipboard holds text to paste.
      if (key & 0x80) desktop.clipboardText = {'x', static_cast<std::uint8_t>(key & 0x7F)};
      app.SetKeyDown(kVkControl, true);
      app.PressKey(edit, static_cast<std::uint8_t>('A' + key % 26));
      app.SetKeyDown(kVkControl, false);
      break;
    }
    CheckOutputBuffer(app.state());
    // One key writes at most a few letters; anything more is the engine running away.
    if (app.Text(edit).size() > before + 16) std::abort();
    if (desktop.clipboardBlockSize > 7) std::abort();
  }
  return 0;
}
