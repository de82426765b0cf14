// The clipper of draw_segment: moves the end points of a segment onto the clip rectangle.
#pragma once

#include "graphics/screen_state.h"

namespace toerma {

// Moves p1 and p2 onto the rectangle where they lie outside it; false when nothing of the
// segment is left. Slope and intercept come once from the unclipped points and are kept as
// 32-bit reals, as is every moved coordinate; the arithmetic between them is that of the
// extended reals, each result rounded to a float.
bool clip_segment(const ClipRect& c, ScreenPoint& p1, ScreenPoint& p2);

// The same clip with every result formed on Extended: what clip_segment is measured against.
bool clip_segment_extended(const ClipRect& c, ScreenPoint& p1, ScreenPoint& p2);

}  // namespace toerma
