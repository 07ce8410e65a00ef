/*
 * Modal popup for picking a colour theme. OnInitDialog paints each of the five buttons in its
 * theme's sample colour with white border and text, labels it with the theme's name in the UI
 * language, and moves the popup to the given screen point. OnCommand maps a clicked button to its
 * index, passes that index to the page's choice handler as the colour list, and ends the dialog.
 */
#include "controller/pages/color_theme_popup.h"

#include "controller/main_panel.h"
#include "controller/pages/config_page.h"
#include "controller/pages/general_page_model.h"

namespace nalvi::controller {

CColorThemePopup::CColorThemePopup(CConfigPage *page, HWND modalOwner, POINT topLeft)
    : CUiDialog(kTemplateId, modalOwner), page_(page), topLeft_(topLeft) {}

BOOL CColorThemePopup::OnInitDialog() {
  // English applies while the page has no owner, because Ui() needs the owner.
  const int lang = page_->Owner() != nullptr ? page_->Ui().language : kLanguageEnglish;
  const pages::GeneralPageTexts &t = pages::GeneralTextsFor(lang);
  for (std::size_t i = 0; i < kButtonIds.size(); ++i) {
    CSkinButton &b = buttons_[i];
    b.SubclassDlgItem(kButtonIds[i], Hwnd());
    const pages::SampleColour c = pages::kThemeSampleColours[i];
    b.ApplyShading(1, 0, 30, 100, RGB(c.r, c.g, c.b));
    b.SetBorderColour(RGB(255, 255, 255));
    b.SetTextColour(RGB(255, 255, 255));
    b.SetCaptionAlignment(CSkinButton::kAlignCentre);
    b.SetLabelFont(UiFaceName(lang), 14, FW_BOLD, false, false);
    ui::SetText(b.Hwnd(), t.themes[i]);
  }
  ::SetWindowPos(Hwnd(), HWND_TOP, topLeft_.x, topLeft_.y, 0, 0, SWP_NOSIZE);
  return TRUE;
}

bool CColorThemePopup::OnCommand(int id, int code, HWND) {
  if (code != BN_CLICKED) return false;
  for (std::size_t i = 0; i < kButtonIds.size(); ++i) {
    if (kButtonIds[i] != id) continue;
    page_->OnChoice(pages::kListColour, static_cast<int>(i), {});
    EndDialog(IDOK);
    return true;
  }
  return false;
}

} // namespace nalvi::controller
