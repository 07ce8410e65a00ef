// The button faces live in common/ui, shared with the composer; the controller's code uses them
// by their names in its own namespace.
#pragma once

#include "common/ui/face_effects.h"
#include "controller/theme.h"

namespace nalvi::controller {
using ui::FaceEffect;
using ui::FaceVariant;
using ui::RenderFace;
} // namespace nalvi::controller
