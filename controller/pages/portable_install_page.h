// CPortableInstallPage: the fifth settings page (template 157). It installs the portable edition
// into a chosen folder: creates "<chosen>\Mallinor" and its "fonts" folder, copies the portable
// controller, the engine library and the four Tamil fonts from the controller's own folder, and
// reports the outcome on its status line. Nothing is stored in the settings.
#pragma once

#include "controller/pages/account_core.h"
#include "controller/pages/config_page.h"
#include "controller/skin_button.h"

#include <string>

namespace nalvi::controller {

class CPortableInstallPage : public CConfigPage {
public:
  static constexpr UINT kTemplateId = 157;

  CPortableInstallPage() : CConfigPage(kTemplateId) {}

  const std::string &InstallFolder() const { return installFolder_; }
  const std::string &SourceFolder() const { return sourceFolder_; }
  // The status line's colour (meaningful once an installation has run).
  COLORREF StatusColour() const { return statusColour_; }

protected:
  BOOL OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR WindowProc(UINT msg, WPARAM wparam, LPARAM lparam, bool &handled) override;

private:
  void ChooseFolder();
  void Install();

  std::string installFolder_;
  std::string sourceFolder_;
  ui::CFont editFont_;
  ui::CFont statusFont_;
  COLORREF statusColour_ = RGB(0, 0, 0);
  CSkinButton browseButton_;
  CSkinButton installButton_;
};

} // namespace nalvi::controller
