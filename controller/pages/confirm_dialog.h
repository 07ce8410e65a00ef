// CConfirmDialog: the question before a portable installation (template 172): the question line,
// the install folder on the path line, "Yes" (OK) and "No" (Cancel). The question and the buttons
// are in the UI language and face; the path line is shown in the Latin face, since a path is not
// Tamil text.
#pragma once

#include "common/ui/framework.h"

#include <windows.h>

#include <string>

namespace nalvi::controller {

class CConfirmDialog : public ui::CUiDialog {
public:
  static constexpr UINT kTemplateId = 172;

  CConfirmDialog(int language, std::string pathLine, HWND owner);

protected:
  BOOL OnInitDialog() override;

private:
  int language_;
  std::string pathLine_;
  ui::CFont textFont_;
  ui::CFont pathFont_;
};

} // namespace nalvi::controller
