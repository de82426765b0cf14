// Where the 320x200 frame goes in a window: a 4:3 view (pixels 1.2 times as tall as wide, as on
// the original screen) centred in the window with black bars, reached by a whole-number
// nearest-neighbour step first and one smooth fractional step last, so that the picture stays
// sharp. No SDL here: the numbers alone.
#pragma once

#include <optional>

namespace toerma {

struct ViewSize {
  int w = 0, h = 0;
  friend bool operator==(const ViewSize&, const ViewSize&) = default;
};

struct ViewRect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const ViewRect&, const ViewRect&) = default;
};

// The part of the renderer's output that the window system shows: the window's real size when
// it is known and smaller, for a window that did not get the size it asked for (full screen
// without a window manager) while the renderer draws at the size asked for.
ViewSize shown_output(ViewSize renderer_output, std::optional<ViewSize> real_window);

// The largest 4:3 rectangle that fits the output, centred; the rest is black.
ViewRect letterbox(ViewSize output);

// The size of the picture after the whole-number step for a view: the frame scaled by the
// largest whole factors that do not exceed the view, each at least 1 (5x6, 1600x1200, at
// 1600x1200; 2x3 for a 920x690 view). Only the step from there to the view is smoothed. The
// step never exceeds the screen either: a window far larger than the screen (a window manager
// may ask for 32767x32767) gets its picture from a step no larger than what the screen shows.
ViewSize whole_number_step(ViewSize view, ViewSize screen = {1 << 30, 1 << 30});

// The first size of the window on a screen whose usable area is given: the largest 4:3 size
// that leaves a tenth of the area free in each direction, in steps of 4x3 pixels.
ViewSize default_window_size(ViewSize usable);

}  // namespace toerma
