// CSpellCheckPage: the fourth settings page (template 144), a framed panel. It holds no
// settings; spell checking belongs to the e-mail composer.
#pragma once

#include "controller/pages/config_page.h"

namespace nalvi::controller {

class CSpellCheckPage : public CConfigPage {
public:
  static constexpr UINT kTemplateId = 144;
  CSpellCheckPage() : CConfigPage(kTemplateId) {}

protected:
  BOOL OnInitDialog() override;
};

} // namespace nalvi::controller
