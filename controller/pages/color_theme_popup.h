// CColorThemePopup: the modal popup of the general page's colour button (template 156): five
// buttons, one per theme, in each theme's sample colour. A click hands the theme's index to
// the page's choice handler (list 3) and closes the popup.
#pragma once

#include "common/ui/framework.h"
#include "controller/skin_button.h"

#include <array>

namespace nalvi::controller {

class CConfigPage;

class CColorThemePopup : public ui::CUiDialog {
public:
  static constexpr UINT kTemplateId = 156;
  static constexpr std::array<int, 5> kButtonIds{1031, 1032, 1033, 1034, 1025};

  // `modalOwner` is disabled while the popup runs (the main window); `topLeft` in screen
  // coordinates.
  CColorThemePopup(CConfigPage *page, HWND modalOwner, POINT topLeft);

protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;

private:
  CConfigPage *page_;
  POINT topLeft_;
  std::array<CSkinButton, 5> buttons_;
};

} // namespace nalvi::controller
