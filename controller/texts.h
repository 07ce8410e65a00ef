// The controller's captions, titles and tool tips in English and in Tamil. Tamil texts are kept
// here in Unicode and handed out as TSCII bytes for the suite's TSCII font.
#pragma once

#include "common/ui/text.h"

#include <array>
#include <string>
#include <string_view>

namespace nalvi::controller {

// Caption and tool tip of one button of the main window.
struct ButtonText {
  int id;
  std::string caption;
  std::string tip;
};

// Text of one item of the tray menu, by its command.
struct MenuText {
  int id;
  std::string text;
};

struct ControllerTexts {
  // Buttons with captions or tips, in the order of the main window's button table.
  std::array<ButtonText, 12> buttons;
  // Page titles in page order: general, word processor, e-mail, spell check, portable.
  std::array<std::string, 5> pageTitles;
  // The balloon's title line and the words before the encoding and the toggle key.
  std::string productLine;
  std::string encodingWord;
  std::string toggleKeyWord;
  // The splash window's version text.
  std::string version;
  // The tray menu's items, in menu order.
  std::array<MenuText, 6> trayMenu;
};

// The text set of UI language 0 (Tamil) or 1 (English); any other number gives Tamil.
const ControllerTexts &TextsFor(int language);

// The status text of the notification balloon: the product line, 36 hyphens, then
// "<encoding word> :  <caption>" and "<toggle-key word> :  <caption>", one per line.
std::string BalloonText(const ControllerTexts &texts, std::string_view encodingCaption,
                        std::string_view toggleKeyCaption);

// The names of the six encodings in encoding order, as every page shows them: one spelling per
// language. 1 = English, anything else Tamil (TSCII bytes).
const std::array<std::string, 6> &EncodingNames(int language);

// Unicode Tamil (with ASCII) as TSCII bytes.
using ui::Tscii;

} // namespace nalvi::controller
