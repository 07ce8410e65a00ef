/*
 * The word processor settings page styles its labels and four drop-arrow buttons, opens choice
 * lists below those buttons and writes the chosen values under the Sorvanam settings path.
 * encoding_ selects which encoding's font list and default font the page reads and writes. It
 * starts at 0 in OnInitDialog and changes only through the encoding list. OnCommand opens a list
 * for the clicked button. A single choice comes back through OnChoice, keyed by list id, and the
 * multi-choice add list comes back through OnFontPick as one joined string. Each handler opens the
 * key anew and skips its read or write when that fails.
 */
#include "controller/pages/word_processor_page.h"

#include "common/settings_key.h"
#include "common/settings_schema.h"
#include "controller/launcher.h"
#include "controller/main_panel.h"
#include "controller/pages/account_core.h"
#include "controller/pages/account_resource.h"
#include "controller/pages/account_texts.h"
#include "controller/pages/choice_list_popup.h"
#include "controller/pages/page_resource.h"

#include <vector>

namespace nalvi::controller {
namespace {

// Passed as the anchor depth with every choice list this page opens.
constexpr int kAnchorDepth = 100;

// Every read and write on this page goes through this; on a false return the caller falls back to
// a default or skips the step.
bool OpenSorvanamKey(settings::CSettingsKey<char> &key) {
  return key.OpenPath(settings::kSorvanamPath.Get<char>(), true);
}

// Copies a fixed-size text array into the vector form that OpenChoiceList takes.
template <std::size_t N> std::vector<std::string> ToVector(const std::array<std::string, N> &a) {
  return {a.begin(), a.end()};
}

} // namespace

BOOL CWordProcessorPage::OnInitDialog() {
  CConfigPage::OnInitDialog();
  // Set before any reading, because the default font read below depends on the encoding shown.
  encoding_ = 0;
  // The default font of the encoding shown first is read like any other encoding's.
  std::string defaultFont(WordProcessorFonts(encoding_).defaultFont.defaultValue.Get<char>());
  settings::CSettingsKey<char> key;
  // If the key cannot be opened, rulerUnit_ is left as it was and the caption shows the setting's
  // built-in default font.
  if (OpenSorvanamKey(key)) {
    rulerUnit_ = ShownRulerUnit(
        key.GetInt(settings::names::kRulerUnit.Get<char>(), settings::kRulerUnit.defaultValue));
    defaultFont = settings::ReadStringSetting(key, WordProcessorFonts(encoding_).defaultFont);
  }

  const WordProcessorTexts &texts = WordProcessorTextsFor(Ui().language);
  const std::pair<int, const std::string *> labels[] = {
      {IDC_WP_FONT_TYPE_LABEL, &texts.fontType},
      {IDC_WP_FONT_LIST_LABEL, &texts.fontList},
      {IDC_WP_DEFAULT_FONT_LABEL, &texts.defaultFont},
      {IDC_WP_RULER_LABEL, &texts.rulerUnitsLabel},
  };
  for (const auto &[id, text] : labels) {
    StyleLabel(id);
    ui::SetText(Item(id), *text);
  }
  StyleButton(encodingButton_, IDC_WP_ENCODING, texts.encodings[0], texts.encodingTip,
              IDI_DROP_ARROW);
  StyleButton(addButton_, IDC_WP_ADD, texts.add, texts.addTip);
  StyleButton(defaultFontButton_, IDC_WP_DEFAULT_FONT, defaultFont, texts.defaultFontTip,
              IDI_DROP_ARROW);
  // rulerUnit_ indexes texts.rulerUnits directly, so its value must lie inside that array.
  StyleButton(rulerButton_, IDC_WP_RULER, texts.rulerUnits[static_cast<std::size_t>(rulerUnit_)],
              texts.rulerTip, IDI_DROP_ARROW);
  return TRUE;
}

bool CWordProcessorPage::OnCommand(int id, int code, HWND) {
  // Only clicks are handled; returning false leaves other notifications and unknown ids to the
  // caller.
  if (code != BN_CLICKED) return false;
  const WordProcessorTexts &texts = WordProcessorTextsFor(Ui().language);
  switch (id) {
  case IDC_WP_RULER:
    OpenChoiceList(kOwnerWordProcessorPage, kRulerList, rulerButton_.Hwnd(), kAnchorDepth,
                   ToVector(texts.rulerUnits));
    return true;
  case IDC_WP_ENCODING:
    OpenChoiceList(kOwnerWordProcessorPage, kEncodingList, encodingButton_.Hwnd(), kAnchorDepth,
                   ToVector(texts.encodings));
    return true;
  case IDC_WP_DEFAULT_FONT: OpenDefaultFontList(); return true;
  case IDC_WP_ADD: OpenAddList(); return true;
  default: return false;
  }
}

// Reads the font list of the current encoding_, or the setting's default when the key cannot be
// opened.
std::string CWordProcessorPage::CurrentFontList() {
  const settings::StringSetting &list = WordProcessorFonts(encoding_).fontList;
  settings::CSettingsKey<char> key;
  if (!OpenSorvanamKey(key)) return std::string(list.defaultValue.Get<char>());
  return settings::ReadStringSetting(key, list);
}

void CWordProcessorPage::OpenDefaultFontList() {
  const std::vector<std::string> names = SplitFontList(CurrentFontList());
  if (names.empty()) return; // an empty list offers nothing to choose
  OpenChoiceList(kOwnerWordProcessorPage, kDefaultFontList, defaultFontButton_.Hwnd(), kAnchorDepth,
                 names);
}

// Offers every installed family as a multiple-choice list, pre-checked with the current encoding's
// fonts; the result arrives in OnFontPick.
void CWordProcessorPage::OpenAddList() {
  const std::vector<std::string> chosen = SplitFontList(CurrentFontList());
  OpenChoiceList(kOwnerWordProcessorPage, kAddList, addButton_.Hwnd(), kAnchorDepth,
                 InstalledFontFamilies(), true, chosen);
}

// Repaints at once so the new caption shows without waiting for a later paint.
void CWordProcessorPage::SetCaption(CSkinButton &button, std::string_view caption) {
  ui::SetText(button.Hwnd(), caption);
  button.RedrawNow();
}

// text is used only for the default font; ruler and encoding rows are mapped from index through
// RulerUnitOfChoice and WordProcessorEncoding.
void CWordProcessorPage::OnChoice(int listId, int index, std::string_view text) {
  const WordProcessorTexts &texts = WordProcessorTextsFor(Ui().language);
  settings::CSettingsKey<char> key;
  switch (listId) {
  case kRulerList:
    rulerUnit_ = RulerUnitOfChoice(index);
    SetCaption(rulerButton_, texts.rulerUnits[static_cast<std::size_t>(rulerUnit_)]);
    if (OpenSorvanamKey(key)) key.PutInt(settings::names::kRulerUnit.Get<char>(), rulerUnit_);
    break;
  case kEncodingList:
    // Changing the encoding writes nothing; it only switches which fonts later reads and writes
    // use.
    encoding_ = WordProcessorEncoding(index);
    SetCaption(encodingButton_, texts.encodings[static_cast<std::size_t>(encoding_)]);
    // Only shown: the default font of the encoding now edited.
    if (OpenSorvanamKey(key))
      SetCaption(defaultFontButton_,
                 settings::ReadStringSetting(key, WordProcessorFonts(encoding_).defaultFont));
    break;
  case kDefaultFontList:
    SetCaption(defaultFontButton_, text);
    if (OpenSorvanamKey(key))
      key.PutString(WordProcessorFonts(encoding_).defaultFont.name.Get<char>(), text);
    break;
  default: break;
  }
}

// The joined choice is stored through StoredFontList under the font-list name of the current
// encoding_.
void CWordProcessorPage::OnFontPick(int, std::string_view joined) {
  // The default font stays as it is, even when its face is no longer in the list.
  settings::CSettingsKey<char> key;
  if (OpenSorvanamKey(key))
    key.PutString(WordProcessorFonts(encoding_).fontList.name.Get<char>(), StoredFontList(joined));
}

} // namespace nalvi::controller
