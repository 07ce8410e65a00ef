// The colour themes live in common/ui, shared with the composer; the controller's code uses
// them by their names in its own namespace.
#pragma once

#include "common/ui/theme.h"

namespace nalvi::controller {
using ui::GradientBand;
using ui::GradientBands;
using ui::kDefaultTheme;
using ui::kThemeCount;
using ui::NormalizeThemeIndex;
using ui::Rgb;
using ui::Theme;
using ui::ThemeFor;
} // namespace nalvi::controller
