// The numbers of the window's view.
#include "platform/window/view_geometry.h"

#include <algorithm>

#include "platform/devices/display.h"

namespace toerma {

ViewSize shown_output(ViewSize renderer_output, std::optional<ViewSize> real_window) {
  if (!real_window || real_window->w <= 0 || real_window->h <= 0) return renderer_output;
  return {std::min(renderer_output.w, real_window->w), std::min(renderer_output.h, real_window->h)};
}

ViewRect letterbox(ViewSize output) {
  if (output.w <= 0 || output.h <= 0) return {};
  ViewRect r;
  if (static_cast<long>(output.w) * 3 >= static_cast<long>(output.h) * 4) {
    // Wider than 4:3: bars left and right.
    r.h = output.h;
    r.w = std::min(output.w, static_cast<int>((static_cast<long>(output.h) * 4 + 1) / 3));
  } else {
    // Taller than 4:3: bars above and below.
    r.w = output.w;
    r.h = std::min(output.h, static_cast<int>((static_cast<long>(output.w) * 3 + 2) / 4));
  }
  r.x = (output.w - r.w) / 2;
  r.y = (output.h - r.h) / 2;
  return r;
}

ViewSize whole_number_step(ViewSize view, ViewSize screen) {
  const int kx = std::max(1, std::min(view.w, screen.w) / frame_width);
  const int ky = std::max(1, std::min(view.h, screen.h) / frame_height);
  return {frame_width * kx, frame_height * ky};
}

ViewSize default_window_size(ViewSize usable) {
  // 90% of the usable area in each direction, in whole 4x3 steps, at least the frame's 320x240.
  const long n =
      std::min(static_cast<long>(usable.w) * 9 / 40, static_cast<long>(usable.h) * 9 / 30);
  const int steps = static_cast<int>(std::max(80L, n));
  return {4 * steps, 3 * steps};
}

}  // namespace toerma
