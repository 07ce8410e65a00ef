/*
 * Builds the five settings pages in page-table order, one per slot, each only as an object with no
 * window yet. The returned set owns them through unique pointers, so they live as long as the set
 * does.
 */
#include "controller/pages/page_set.h"

#include "controller/pages/general_page.h"
#include "controller/pages/mail_account_page.h"
#include "controller/pages/portable_install_page.h"
#include "controller/pages/spell_check_page.h"
#include "controller/pages/word_processor_page.h"

namespace nalvi::controller {

CPageSet MakePageSet() {
  CPageSet set;
  set.pages[0] = std::make_unique<CGeneralPage>();
  set.pages[1] = std::make_unique<CWordProcessorPage>();
  set.pages[2] = std::make_unique<CMailAccountPage>();
  set.pages[3] = std::make_unique<CSpellCheckPage>();
  set.pages[4] = std::make_unique<CPortableInstallPage>();
  return set;
}

} // namespace nalvi::controller
