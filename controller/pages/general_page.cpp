/*
 * Drives the general settings page. OnInitDialog reads the stored values and the Run entry into
 * values_, then labels the page and styles its nine skin buttons from them. Clicks arrive through
 * OnCommand, which either opens a choice list, whose pick comes back through OnChoice, or flips a
 * switch in place. Each handler updates values_, refreshes the one button it affects and writes
 * the setting at once; encoding, keyboard and toggle-key choices also go to the owning panel.
 * Opening the colour popup or flipping the language enables the Restart button, which starts the
 * restart helper and closes the panel.
 */
#include "controller/pages/general_page.h"

#include "common/settings_key.h"
#include "controller/launcher.h"
#include "controller/main_panel.h"
#include "controller/pages/choice_list_popup.h"
#include "controller/pages/color_theme_popup.h"
#include "controller/pages/page_resource.h"
#include "controller/resource.h"
#include "controller/startup.h"

#include <algorithm>

namespace nalvi::controller {
namespace {

// The page's buttons, in the order of buttons_.
constexpr std::array<int, 9> kButtonIds{IDC_GEN_ENCODING,   IDC_GEN_KEYBOARD,   IDC_GEN_COLOUR,
                                        IDC_GEN_ALT,        IDC_GEN_TOGGLE_KEY, IDC_GEN_LANGUAGE,
                                        IDC_GEN_AUTO_START, IDC_GEN_TOOL_TIPS,  IDC_GEN_RESTART};

// Maps a list id back to the button that opened it; an unknown list gives 0, which ShowChoice
// never reaches because it returns first.
int ButtonOfList(int listId) {
  switch (listId) {
  case pages::kListEncoding: return IDC_GEN_ENCODING;
  case pages::kListKeyboard: return IDC_GEN_KEYBOARD;
  case pages::kListToggleKey: return IDC_GEN_TOGGLE_KEY;
  case pages::kListColour: return IDC_GEN_COLOUR;
  default: return 0;
  }
}

} // namespace

CGeneralPage::CGeneralPage() : CConfigPage(kTemplateId) {}

// Linear search of kButtonIds, whose index is the button's slot in buttons_; an id that is not one
// of the nine gives null.
const CSkinButton *CGeneralPage::Button(int id) const {
  for (std::size_t i = 0; i < kButtonIds.size(); ++i)
    if (kButtonIds[i] == id) return &buttons_[i];
  return nullptr;
}

// Same search as Button, but an unknown id falls back to the first slot (the encoding button), so
// callers must pass one of the nine ids.
CSkinButton &CGeneralPage::ButtonRef(int id) {
  for (std::size_t i = 0; i < kButtonIds.size(); ++i)
    if (kButtonIds[i] == id) return buttons_[i];
  return buttons_[0];
}

BOOL CGeneralPage::OnInitDialog() {
  // Values must be loaded first: SetUpButtons takes every caption and check icon from values_.
  LoadValues();
  SetUpLabels();
  SetUpButtons();
  // Returns FALSE, so under the WM_INITDIALOG convention the dialog manager does not set the
  // default focus.
  return FALSE;
}

// Auto start is judged by the machine-wide Run key holding the value, not by the stored setting;
// the key is only opened, never created.
bool CGeneralPage::AutoStartEntryExists() {
  settings::CSettingsKey<char> run;
  run.SelectRoot(HKEY_LOCAL_MACHINE);
  return run.OpenPath(settings::kRunPath.Get<char>(), false) &&
         run.HasValue(settings::kRunValue.Get<char>());
}

// The stored setting is overwritten from the Run key, so with no Run entry the switch shows off
// (1) even if 0 was stored.
void CGeneralPage::LoadValues() {
  settings::CSettingsKey<char> key;
  // A key that cannot be opened leaves the values the page holds.
  if (key.OpenPath(settings::kNalviPath.Get<char>(), true))
    values_ = pages::ReadGeneralValues(
        [&key](const settings::IntSetting &s) { return settings::ReadIntSetting(key, s); });
  // "AutoStart" only mirrors the Run entry, and a fresh profile has none: the switch shows what
  // the Run key holds.
  values_.autoStart = AutoStartEntryExists() ? 0 : 1;
}

void CGeneralPage::SetUpLabels() {
  const pages::GeneralPageTexts &t = pages::GeneralTextsFor(Ui().language);
  const std::pair<int, const std::string *> labels[] = {
      {IDC_GEN_COLOUR_LABEL, &t.colourLabel},      {IDC_GEN_ENCODING_LABEL, &t.encodingLabel},
      {IDC_GEN_KEYBOARD_LABEL, &t.keyboardLabel1}, {IDC_GEN_KEYBOARD_LABEL2, &t.keyboardLabel2},
      {IDC_GEN_TOGGLE_LABEL, &t.toggleLabel1},     {IDC_GEN_TOGGLE_LABEL2, &t.toggleLabel2}};
  for (const auto &[id, text] : labels) {
    StyleLabel(id);
    ui::SetText(Item(id), *text);
  }
  if (Ui().language == kLanguageEnglish) {
    // One line each: the second-line labels go, the first lines move down to the buttons.
    for (int id : {IDC_GEN_KEYBOARD_LABEL2, IDC_GEN_TOGGLE_LABEL2})
      ::ShowWindow(Item(id), SW_HIDE);
    // Each first-line label keeps its size and moves 6 units down from its current place.
    for (int id : {IDC_GEN_KEYBOARD_LABEL, IDC_GEN_TOGGLE_LABEL}) {
      const RECT r = ui::ChildRect(Item(id));
      ::SetWindowPos(Item(id), nullptr, r.left, r.top + 6, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
  }
}

// values_ is already range-checked, so each GeneralChoiceName lookup finds a name; the alt button
// has no tip, and Restart starts disabled until a change needs a restart.
void CGeneralPage::SetUpButtons() {
  const int lang = Ui().language;
  const pages::GeneralPageTexts &t = pages::GeneralTextsFor(lang);
  using Side = IconSide;
  StyleButton(ButtonRef(IDC_GEN_ENCODING), IDC_GEN_ENCODING,
              pages::GeneralChoiceName(pages::kListEncoding, values_.encoding, lang), t.encodingTip,
              IDI_DROP_ARROW);
  StyleButton(ButtonRef(IDC_GEN_KEYBOARD), IDC_GEN_KEYBOARD,
              pages::GeneralChoiceName(pages::kListKeyboard, values_.keyboard, lang), t.keyboardTip,
              IDI_DROP_ARROW);
  StyleButton(ButtonRef(IDC_GEN_COLOUR), IDC_GEN_COLOUR,
              pages::GeneralChoiceName(pages::kListColour, values_.colour, lang), t.colourTip,
              IDI_DROP_ARROW);
  StyleButton(ButtonRef(IDC_GEN_ALT), IDC_GEN_ALT, t.toggleCaption, {});
  StyleButton(ButtonRef(IDC_GEN_TOGGLE_KEY), IDC_GEN_TOGGLE_KEY,
              std::string(pages::ToggleKeyName(values_.toggleKey)), t.toggleTip, IDI_DROP_ARROW);
  StyleButton(ButtonRef(IDC_GEN_LANGUAGE), IDC_GEN_LANGUAGE,
              pages::LanguageCaption(lang, values_.language), t.languageTip,
              values_.language == kLanguageEnglish ? IDI_FLAG_ENGLISH : IDI_FLAG_TAMIL,
              Side::kLeft);
  // autoStart 0 means on, so 0 shows the checked icon; toolTips uses the opposite sense, 1 is on.
  StyleButton(ButtonRef(IDC_GEN_AUTO_START), IDC_GEN_AUTO_START, t.autoStart, t.autoStartTip,
              values_.autoStart == 0 ? IDI_CHECK_ON : IDI_CHECK_OFF, Side::kLeft);
  StyleButton(ButtonRef(IDC_GEN_TOOL_TIPS), IDC_GEN_TOOL_TIPS, t.toolTips, t.toolTipsTip,
              values_.toolTips == 1 ? IDI_CHECK_ON : IDI_CHECK_OFF, Side::kLeft);
  StyleButton(ButtonRef(IDC_GEN_RESTART), IDC_GEN_RESTART, t.restart, t.restartTip);
  ::EnableWindow(Item(IDC_GEN_RESTART), FALSE);
}

// Each setting names its own key path, so one write opens that path first; if it cannot be opened,
// nothing is stored and nothing is reported.
void CGeneralPage::Store(const settings::IntSetting &setting, int value) {
  settings::CSettingsKey<char> key;
  if (key.OpenPath(setting.path.Get<char>(), true)) key.PutInt(setting.name.Get<char>(), value);
}

// Re-reads the current value from values_ and writes its name onto the list's button; an unknown
// list id changes nothing.
void CGeneralPage::ShowChoice(int listId) {
  const int lang = Ui().language;
  int value = 0;
  switch (listId) {
  case pages::kListEncoding: value = values_.encoding; break;
  case pages::kListKeyboard: value = values_.keyboard; break;
  case pages::kListToggleKey: value = values_.toggleKey; break;
  case pages::kListColour: value = values_.colour; break;
  default: return;
  }
  CSkinButton &button = ButtonRef(ButtonOfList(listId));
  ui::SetText(button.Hwnd(), pages::GeneralChoiceName(listId, value, lang));
  button.RedrawNow();
}

void CGeneralPage::OpenList(int listId, int buttonId) {
  OpenChoiceList(kOwnerGeneralPage, listId, Item(buttonId),
                 listId == pages::kListToggleKey ? 110 : 100,
                 pages::GeneralListItems(listId, Ui().language));
}

// Order matters: the index is range-checked into a value, kept in values_, shown, stored, and only
// then passed to the owning panel. For example, an out-of-range keyboard index becomes the
// keyboard setting's default before any of these steps.
void CGeneralPage::OnChoice(int listId, int index, std::string_view) {
  const settings::IntSetting *setting = pages::SettingOfList(listId);
  // An unknown list id returns before values_, the button or the store is touched.
  if (setting == nullptr) return;
  const int value = pages::CheckedChoice(listId, index);
  switch (listId) {
  case pages::kListEncoding: values_.encoding = value; break;
  case pages::kListKeyboard: values_.keyboard = value; break;
  case pages::kListToggleKey: values_.toggleKey = value; break;
  case pages::kListColour: values_.colour = value; break;
  default: return;
  }
  ShowChoice(listId);
  Store(*setting, value);
  // Encoding, keyboard and toggle key work at once; the colour theme at the next start.
  if (Owner() == nullptr) return;
  switch (listId) {
  case pages::kListEncoding: Owner()->ApplyEncoding(value); break;
  case pages::kListKeyboard: Owner()->ApplyKeyboard(value); break;
  case pages::kListToggleKey: Owner()->ApplyToggleKey(value); break;
  default: break;
  }
}

// The popup opens just below the colour button; GetWindowRect gives screen coordinates, so the
// point is in screen space.
void CGeneralPage::ChooseColour() {
  RECT r{};
  ::GetWindowRect(Item(IDC_GEN_COLOUR), &r);
  // The popup is modal to the main panel when there is one, so the whole panel is blocked while it
  // is open, not just this page.
  HWND modalOwner = Owner() != nullptr ? Owner()->Hwnd() : Hwnd();
  CColorThemePopup popup(this, modalOwner, POINT{r.left, r.bottom + 1});
  popup.DoModal();
  ::EnableWindow(Item(IDC_GEN_RESTART), TRUE);
}

// The caption is built in the current UI language (Ui().language), which stays the same until
// restart; only the chosen language's name and flag change.
void CGeneralPage::FlipLanguage() {
  values_.language = values_.language == kLanguageEnglish ? kLanguageTamil : kLanguageEnglish;
  CSkinButton &button = ButtonRef(IDC_GEN_LANGUAGE);
  ui::SetText(button.Hwnd(), pages::LanguageCaption(Ui().language, values_.language));
  button.SetIconImage(values_.language == kLanguageEnglish ? IDI_FLAG_ENGLISH : IDI_FLAG_TAMIL,
                      CSkinButton::kAlignLeft);
  button.RedrawNow();
  Store(settings::kLanguage, values_.language);
  ::EnableWindow(Item(IDC_GEN_RESTART), TRUE);
}

// values_ is flipped first so each branch reads the new state; 0 now means write the Run entry, 1
// means remove it.
void CGeneralPage::FlipAutoStart() {
  values_.autoStart = values_.autoStart == 0 ? 1 : 0;
  settings::CSettingsKey<char> run;
  run.SelectRoot(HKEY_LOCAL_MACHINE);
  const std::string_view name = settings::kRunValue.Get<char>();
  bool done = false;
  // The Run key may be created for an entry; the value is the program's own command line with the
  // auto-start switch added.
  if (values_.autoStart == 0) {
    done = run.OpenPath(settings::kRunPath.Get<char>(), true) &&
           run.PutString(name, pages::AutoStartCommand(OwnProgramCommand()));
  } else if (run.OpenPath(settings::kRunPath.Get<char>(), false)) {
    // Off: the entry must be gone afterwards (a missing entry is off already).
    done = !run.HasValue(name) || run.RemoveValue(name);
  } else {
    // Without a Run key there is no entry that could start the controller.
    done = run.LastError() == ERROR_FILE_NOT_FOUND;
  }
  // Any failure flips values_ back, and neither the icon nor the stored setting changes.
  if (!done) {
    // Without write access to the Run key (no administrator rights) the switch stays as it
    // was: the page never shows a state that the Run key does not have.
    values_.autoStart = values_.autoStart == 0 ? 1 : 0;
    return;
  }
  CSkinButton &button = ButtonRef(IDC_GEN_AUTO_START);
  button.SetIconImage(values_.autoStart == 0 ? IDI_CHECK_ON : IDI_CHECK_OFF,
                      CSkinButton::kAlignLeft);
  button.RedrawNow();
  // The setting is stored only after the Run key agrees with the new state.
  Store(settings::kAutoStart, values_.autoStart);
}

void CGeneralPage::FlipToolTips() {
  values_.toolTips = values_.toolTips == 1 ? 0 : 1;
  CSkinButton &button = ButtonRef(IDC_GEN_TOOL_TIPS);
  button.SetIconImage(values_.toolTips == 1 ? IDI_CHECK_ON : IDI_CHECK_OFF,
                      CSkinButton::kAlignLeft);
  button.RedrawNow();
  Store(settings::kToolTips, values_.toolTips);
  // The help line lives in the owning panel, so it is shown or hidden there; without an owner only
  // the setting changes.
  if (Owner() != nullptr)
    ::ShowWindow(Owner()->Item(kHelpLineId), values_.toolTips == 1 ? SW_SHOW : SW_HIDE);
}

// Starts the restart helper from the controller's own folder, passing the quoted helper path as
// the whole command line.
void CGeneralPage::Restart() {
  std::string program = pages::RestartProgramPath(OwnProgramCommand());
  std::string line = "\"" + program + "\"";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // line.data() gives a writable buffer because CreateProcessA may change the command-line buffer
  // it is given.
  if (::CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &si, &pi)) {
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
  }
  // The controller closes whether or not the helper started.
  if (Owner() != nullptr) ::PostMessageA(Owner()->Hwnd(), WM_CLOSE, 0, 0);
}

// Only clicks are handled; other notifications return false so the base page can process them.
bool CGeneralPage::OnCommand(int id, int code, HWND) {
  if (code != BN_CLICKED) return false;
  switch (id) {
  case IDC_GEN_ENCODING: OpenList(pages::kListEncoding, id); return true;
  case IDC_GEN_KEYBOARD: OpenList(pages::kListKeyboard, id); return true;
  case IDC_GEN_TOGGLE_KEY: OpenList(pages::kListToggleKey, id); return true;
  // The alt button has a fixed caption and no action; the click is consumed so nothing else
  // handles it.
  case IDC_GEN_ALT: return true;
  case IDC_GEN_COLOUR: ChooseColour(); return true;
  case IDC_GEN_LANGUAGE: FlipLanguage(); return true;
  case IDC_GEN_AUTO_START: FlipAutoStart(); return true;
  case IDC_GEN_TOOL_TIPS: FlipToolTips(); return true;
  case IDC_GEN_RESTART: Restart(); return true;
  default: return false;
  }
}

} // namespace nalvi::controller
