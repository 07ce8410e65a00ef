/*
 * Fills the portable-install question dialog: the question and both buttons get the UI language's
 * texts and face, and the path line gets the English face.
 */
#include "controller/pages/confirm_dialog.h"

#include "controller/pages/account_resource.h"
#include "controller/pages/account_texts.h"
#include "controller/startup.h"

#include <utility>

namespace nalvi::controller {

CConfirmDialog::CConfirmDialog(int language, std::string pathLine, HWND owner)
    : ui::CUiDialog(kTemplateId, owner), language_(language), pathLine_(std::move(pathLine)) {}

BOOL CConfirmDialog::OnInitDialog() {
  const PortableInstallTexts &texts = PortableInstallTextsFor(language_);
  textFont_.Reset(ui::MakeFont(UiFaceName(language_), 14, 200));
  // The path is set in the English face whatever the UI language, so the folder name is drawn in a
  // Latin face.
  pathFont_.Reset(ui::MakeFont(UiFaceName(kLanguageEnglish), 14, 200));
  const std::pair<int, const std::string *> captions[] = {
      {IDC_CONFIRM_QUESTION, &texts.question}, {IDOK, &texts.yes}, {IDCANCEL, &texts.no}};
  for (const auto &[id, text] : captions) {
    ::SendMessageA(Item(id), WM_SETFONT, reinterpret_cast<WPARAM>(textFont_.Get()), FALSE);
    ui::SetText(Item(id), *text);
  }
  ::SendMessageA(Item(IDC_CONFIRM_PATH), WM_SETFONT, reinterpret_cast<WPARAM>(pathFont_.Get()),
                 FALSE);
  ui::SetText(Item(IDC_CONFIRM_PATH), pathLine_);
  // TRUE follows the WM_INITDIALOG convention and lets the dialog manager set the default keyboard
  // focus.
  return TRUE;
}

} // namespace nalvi::controller
