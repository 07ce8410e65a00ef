// The five settings pages of the main window, in page-table order: general, word processor,
// e-mail account, spell check, portable install. The main window owns one CPageSet.
#pragma once

#include "controller/pages/config_page.h"

#include <array>
#include <memory>

namespace nalvi::controller {

struct CPageSet {
  static constexpr int kCount = 5;
  std::array<std::unique_ptr<CConfigPage>, kCount> pages;
};

// Constructs the five page objects (no windows yet).
CPageSet MakePageSet();

} // namespace nalvi::controller
