// The faces of the shaded buttons: pixel images computed from an effect kind and its parameters.
#pragma once

#include "common/ui/theme.h"

#include <vector>

namespace nalvi::ui {

// kind: 1 vertical shading, 2 horizontal shading, 3 diagonal shading, 4 raised bump, 5 sunken
// bump, 6 glass (lit upper half), 7 round glow from the centre, 8 horizontal ribs; 0 and any
// other number: noise around the middle of the palette. granularity: the noise amplitude (0
// means 24 levels) or, for ribs, their height in pixels (0 means 3). highlight: how many levels
// the lit parts are lighter (0..255). colouring: how strongly (0..100 %) the face is tinted
// towards `base` from a light grey.
struct FaceEffect {
  int kind = 0;
  int granularity = 0;
  int highlight = 40;
  int colouring = 40;
  Rgb base;
};

enum class FaceVariant { kNormal, kHover, kPressed };

// A face of width x height pixels, row by row from the top. Empty for an empty size.
std::vector<Rgb> RenderFace(const FaceEffect &effect, int width, int height, FaceVariant variant);

} // namespace nalvi::ui
