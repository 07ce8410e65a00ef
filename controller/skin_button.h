// The shaded button lives in common/ui, shared with the composer; the controller's code uses it
// by its name in its own namespace.
#pragma once

#include "common/ui/skin_button.h"
#include "controller/face_effects.h"

namespace nalvi::controller {
using ui::CSkinButton;
using ui::kHelpLineId;
using ui::ToColorRef;
} // namespace nalvi::controller
