// CGeneralPage: the first settings page (template 141). It chooses the encoding, keyboard
// layout, toggle key and colour theme, flips the UI language, auto start and the help line, and
// restarts the controller. Every choice is stored at once; encoding, keyboard and toggle key
// also go to the engine at once, the colour theme and the language take effect at the next
// start, which the Restart button offers.
#pragma once

#include "controller/pages/config_page.h"
#include "controller/pages/general_page_model.h"
#include "controller/skin_button.h"

#include <array>
#include <string>

namespace nalvi::controller {

class CGeneralPage : public CConfigPage {
public:
  static constexpr UINT kTemplateId = 141;

  CGeneralPage();

  // The choice handler of the page's lists: 0 encoding, 1 keyboard, 2 toggle key, 3 colour.
  void OnChoice(int listId, int index, std::string_view text) override;

  const pages::GeneralValues &Values() const { return values_; }
  const CSkinButton *Button(int id) const;

protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;

private:
  void LoadValues();
  static bool AutoStartEntryExists();
  void SetUpLabels();
  void SetUpButtons();
  void ShowChoice(int listId);
  void OpenList(int listId, int buttonId);
  void ChooseColour();
  void FlipLanguage();
  void FlipAutoStart();
  void FlipToolTips();
  void Restart();
  void Store(const settings::IntSetting &setting, int value);
  CSkinButton &ButtonRef(int id);

  pages::GeneralValues values_;
  std::array<CSkinButton, 9> buttons_;
};

} // namespace nalvi::controller
