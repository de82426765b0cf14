// One segment between two pixel points: clipped to the clip rectangle (segment_clip.h, only
// when an end point lies outside it) and rasterised with integers from its left end. Lines, box
// edges, radius lines and draw-command moves all draw through here.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "graphics/figures.h"
#include "graphics/screen.h"
#include "graphics/segment_clip.h"

namespace toerma {
namespace {

bool style_sets(LineStyle style, unsigned i) {
  return ((style >> (15U - (i & 15U))) & 1U) != 0;
}

ScreenPoint point(int x, int y) {
  return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

// A straight solid segment, vertical (a horizontal one is one memset): count steps of step
// after the start pixel, four stores a round, so that the loop costs nothing beside the stores
// wherever the compiler places it.
void step_straight(std::uint8_t* p, int count, std::ptrdiff_t step, ColourNumber colour) {
  *p = colour;
  int k = 0;
  for (; k + 4 <= count; k += 4) {
    p[step] = colour;
    p[2 * step] = colour;
    p[3 * step] = colour;
    p[4 * step] = colour;
    p += 4 * step;
  }
  for (; k < count; ++k) {
    p += step;
    *p = colour;
  }
}

// A solid segment with dx >= dy (x-major: major_step 1, minor_step one row) or dx < dy (y-major:
// the steps the other way round), stepped through the frame from the start pixel: major steps
// after it, each a major step and, where the error term d says so (d >= 0), a minor one too.
//
// The steps go as runs of the more frequent kind, each run ended by one step of the other kind,
// and the segment ends with a last run. How many steps of the rarer kind there are is known
// before the first: of the major steps, exactly minor also step along the minor axis (the last
// pixel is the end point), and major - minor do not. So the loop counts the runs, and each run
// ends where d says, with no count of its pixels: it cannot pass the end of the segment, since
// another step of the rarer kind is still to come after it. Only the last run is counted, by
// the address of the end pixel. A run's loop is then three instructions beside the store.
//
// Each run of the frequent kind has at least one step, where the test comes after the step: d
// stays in [grow_minor, grow_major) = [2 minor - 2 major, 2 minor). With the steps along both
// axes the more frequent (2 minor > major), d starts at 2 minor - major > 0, and a major step
// alone, taken at d < 0, leaves d >= 4 minor - 2 major > 0: the next step goes along both. With
// the major steps the more frequent, a step along both, taken at d < 2 minor, leaves d < 4 minor
// - 2 major <= 0: the next step goes along the major axis alone; only the first run may be
// empty (d starts at 2 minor - major <= 0, and at 0 the first step goes along both).
//
// Each loop has one way back and nothing to split: with the minor step under a branch of one
// loop, GCC's -O3 path splitting copies the store and the loop test into both arms, so that
// every step takes two jumps.
template <bool both_frequent>
void step_solid(std::uint8_t* p, const std::uint8_t* end, int runs, int d, int grow_minor,
                int grow_major, std::ptrdiff_t major_step, std::ptrdiff_t minor_step,
                ColourNumber colour) {
  const std::ptrdiff_t both_steps = major_step + minor_step;
  *p = colour;
  if constexpr (both_frequent) {
    for (; runs > 0; --runs) {
      do {
        p += both_steps;
        *p = colour;
        d += grow_minor;
      } while (d >= 0);
      p += major_step;
      *p = colour;
      d += grow_major;
    }
    while (p != end) {
      p += both_steps;
      *p = colour;
    }
  } else {
    for (; runs > 0; --runs) {
      while (d < 0) {
        p += major_step;
        *p = colour;
        d += grow_major;
      }
      p += both_steps;
      *p = colour;
      d += grow_minor;
    }
    while (p != end) {
      p += major_step;
      *p = colour;
    }
  }
}

// The same with the runs chosen by how often the minor step comes: minor of major steps.
// Its loops are a few instructions each, and where they lie in the code against the boundaries
// of the processor's instruction fetch changes their speed by a fifth: the function starts on a
// boundary of 64 bytes, so that they lie the same way whatever code comes before it. That holds
// where the compiler keeps the function out of line, as GCC does at -O2 for its two calls. Where
// it is compiled into draw_segment (GCC at -O3, clang) the attribute has no effect, and
// WebAssembly code has no such boundaries; every one of those compilers accepts it.
[[gnu::aligned(64)]] void step_solid(std::uint8_t* p, int major, int minor,
                                     std::ptrdiff_t major_step, std::ptrdiff_t minor_step,
                                     ColourNumber colour) {
  const int d = 2 * minor - major, grow_minor = 2 * minor - 2 * major, grow_major = 2 * minor;
  const std::uint8_t* end = p + major * major_step + minor * minor_step;
  if (2 * minor > major) {
    step_solid<true>(p, end, major - minor, d, grow_minor, grow_major, major_step, minor_step,
                     colour);
  } else {
    step_solid<false>(p, end, minor, d, grow_minor, grow_major, major_step, minor_step, colour);
  }
}

// Both end points lie inside the clip rectangle, and so does every pixel between them.
void rasterise(ScreenState& s, ScreenPoint p1, ScreenPoint p2, ColourNumber colour,
               LineStyle style) {
#if TOERMA_CHECK_PIXELS
  if (!in_clip(s, p1) || !in_clip(s, p2) || colour > highest_colour) std::abort();
#endif
  if (p1.y == p2.y && style == solid_line) {  // a solid row is one run
    const int left = std::min(p1.x, p2.x);
    const int right = std::max(p1.x, p2.x);
    std::memset(s.frame.data() + static_cast<std::size_t>(p1.y) * frame_width +
                    static_cast<std::size_t>(left),
                colour, static_cast<std::size_t>(right - left + 1));
    return;
  }
  // Stepping always starts at the left end; of a vertical segment, at p2.
  const ScreenPoint start = p1.x < p2.x ? p1 : p2;
  const ScreenPoint end = p1.x < p2.x ? p2 : p1;
  const int dx = end.x - start.x;
  const int dy = std::abs(end.y - start.y);
  const int sy = end.y > start.y ? 1 : -1;
  // d >= 0 rather than d > 0: at an exact half the step toward the end pixel comes at once.
  if (style == solid_line) {
    std::uint8_t* p = s.frame.data() + static_cast<std::size_t>(start.y) * frame_width +
                      static_cast<std::size_t>(start.x);
    const std::ptrdiff_t row = sy * std::ptrdiff_t{frame_width};
    if (dx == 0) {
      step_straight(p, dy, row, colour);
    } else if (dx >= dy) {
      step_solid(p, dx, dy, 1, row, colour);
    } else {
      step_solid(p, dy, dx, row, 1, colour);
    }
    return;
  }
  int x = start.x;
  int y = start.y;
  unsigned i = 0;  // pixel number along the segment, for the style
  auto emit = [&] {
    if (style_sets(style, i++)) plot_pixel(s, point(x, y), colour);
  };
  emit();
  if (dx >= dy) {
    int d = 2 * dy - dx;
    for (int k = 0; k < dx; ++k) {
      if (d >= 0) {
        y += sy;
        d += 2 * dy - 2 * dx;
      } else {
        d += 2 * dy;
      }
      ++x;
      emit();
    }
  } else {
    int d = 2 * dx - dy;
    for (int k = 0; k < dy; ++k) {
      if (d >= 0) {
        ++x;
        d += 2 * dx - 2 * dy;
      } else {
        d += 2 * dx;
      }
      y += sy;
      emit();
    }
  }
}

}  // namespace

void draw_segment(ScreenState& s, ScreenPoint p1, ScreenPoint p2, ColourNumber colour,
                  LineStyle style) {
  colour &= highest_colour;
  if (!(in_clip(s, p1) && in_clip(s, p2)) && !clip_segment(s.clip, p1, p2)) return;
  s.work.pixels_drawn +=
      static_cast<unsigned>(std::max(std::abs(p2.x - p1.x), std::abs(p2.y - p1.y))) + 1;
  rasterise(s, p1, p2, colour, style);
}

}  // namespace toerma
