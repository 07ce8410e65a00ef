/*
 * Gives the spell-check page an OnInitDialog that sets nothing up and returns FALSE.
 */
#include "controller/pages/spell_check_page.h"

namespace nalvi::controller {

BOOL CSpellCheckPage::OnInitDialog() {
  return FALSE;
}

} // namespace nalvi::controller
