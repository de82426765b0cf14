// The line service: a line, an outlined box or a filled box between two points, with the
// optional arguments announced by a presence mask.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "graphics/cpu_features.h"
#include "graphics/figures.h"
#include "graphics/graphics_context.h"
#include "graphics/pixel_runs.h"
#include "graphics/screen.h"

namespace toerma {
namespace {

constexpr ColourNumber omitted_colour = highest_colour;

// Draws one edge of a box with its end points in order, the smaller x and y first.
void draw_edge(ScreenState& s, ScreenPoint a, ScreenPoint b, ColourNumber colour, LineStyle style) {
  draw_segment(s, {std::min(a.x, b.x), std::min(a.y, b.y)},
               {std::max(a.x, b.x), std::max(a.y, b.y)}, colour, style);
}

// Four edges, each clipped on its own; every corner is set twice.
void draw_outlined_box(ScreenState& s, ScreenPoint p1, ScreenPoint p2, ColourNumber colour,
                       LineStyle style) {
  draw_edge(s, {p1.x, p1.y}, {p2.x, p1.y}, colour, style);
  draw_edge(s, {p2.x, p1.y}, {p2.x, p2.y}, colour, style);
  draw_edge(s, {p1.x, p2.y}, {p2.x, p2.y}, colour, style);
  draw_edge(s, {p1.x, p1.y}, {p1.x, p2.y}, colour, style);
}

// Sets every row of the box from left to right, top to bottom, to the colour, with the pixels
// counted row by row: each row is one run of the same width, so the stores that set one are
// chosen once for all of them (store_row). The count of the pixels painted since the watch was
// told is kept here and added to the tally before each call of the watch and at the end, so that
// the tally is what it would be with each row added as it is painted wherever it is read.
template <typename StoreRow>
[[gnu::always_inline]] inline void paint_rows(ScreenState& s, int left, int right, int top,
                                              int bottom, StoreRow store_row) {
  const auto width = static_cast<unsigned>(right - left + 1);
  const std::uint64_t watch_interval = s.watch.interval();
  std::uint64_t painted = 0;
  std::uint8_t* row =
      s.frame.data() + static_cast<std::size_t>(top) * frame_width + static_cast<std::size_t>(left);
  for (int y = top; y <= bottom; ++y, row += frame_width) {
    store_row(row);
    if ((painted += width) >= watch_interval) {
      s.work.pixels_drawn += painted;
      painted = 0;
      s.watch.tell();
    }
  }
  s.work.pixels_drawn += painted;
}

#if TOERMA_WIDE_FORMS
// Rows of 32 pixels or more, each set by `stores` groups of 32 (stores = ceil(width / 32)): from
// its first pixel on, and the last group ending at its last pixel, overlapping the one before
// it; the others end by 32 (stores - 1) < width, inside the row. The stores of a row are
// written out, so that a row costs them and the step to the next. (The C library's memset
// stores groups of 32 too, but a call a row costs some 25 instructions beside them.)
// Compiled for AVX2 function by function and called only where the processor has it; the
// rest of the build stays with the processors every build targets.
template <std::size_t... i>
__attribute__((target("avx2"), always_inline)) inline void store_groups(std::uint8_t* row,
                                                                        [[maybe_unused]] __m256i v,
                                                                        std::index_sequence<i...>) {
  (_mm256_storeu_si256(reinterpret_cast<__m256i*>(row + 32 * i), v), ...);
}

template <int stores>
__attribute__((target("avx2"))) void rows_of_32(std::uint8_t* row, int width, int rows,
                                                ColourNumber c) {
  const __m256i v = _mm256_set1_epi8(static_cast<char>(c));
  const int last = width - 32;
  for (; rows > 0; --rows, row += frame_width) {
    store_groups(row, v, std::make_index_sequence<stores - 1>());
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + last), v);
  }
}

using WideRows = void (*)(std::uint8_t*, int, int, ColourNumber);
template <std::size_t... i>
constexpr std::array<WideRows, sizeof...(i)> wide_rows_table(std::index_sequence<i...>) {
  return {&rows_of_32<static_cast<int>(i) + 1>...};
}
// By the count of groups of 32 of a row: up to a whole row of the frame.
constexpr std::array<WideRows, frame_width / 32> wide_rows =
    wide_rows_table(std::make_index_sequence<frame_width / 32>());

// Rows of 16 to 31 pixels: two groups of 16 that overlap in the row's middle.
void rows_of_16(std::uint8_t* row, int width, int rows, ColourNumber c) {
  const __m128i v = _mm_set1_epi8(static_cast<char>(c));
  const int last = width - 16;
  for (; rows > 0; --rows, row += frame_width) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + last), v);
  }
}
#endif

// The rows of a box during which nobody is told: paint_rows tells once the pixels painted since
// the last tell reach the watch's interval, and here all of the box's are fewer. Since nothing
// sees the frame or the tally before the box is done, it is painted in the widest stores the
// processor has, and the tally takes the box's pixels at once.
void paint_unwatched_rows(ScreenState& s, int left, int width, int top, int rows, ColourNumber c) {
  std::uint8_t* row =
      s.frame.data() + static_cast<std::size_t>(top) * frame_width + static_cast<std::size_t>(left);
  s.work.pixels_drawn += static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(rows);
#if TOERMA_WIDE_FORMS
  if (width >= 32 && cpu_has_avx2()) {
    wide_rows[static_cast<std::size_t>((width - 1) / 32)](row, width, rows, c);
    return;
  }
  if (width >= 16 && width < 32) {
    rows_of_16(row, width, rows, c);
    return;
  }
#endif
  with_run_stores(static_cast<std::size_t>(width), c, [&](auto store_row) {
    for (int n = rows; n > 0; --n, row += frame_width) store_row(row);
  });
}

// The rows from top to bottom of a box inside the clip rectangle, left to right, set to the
// colour: where a watch may be told, by the stores of paint_run, chosen once for the box.
void paint_box_rows(ScreenState& s, int left, int right, int top, int bottom, ColourNumber c) {
#if TOERMA_CHECK_PIXELS
  const ScreenPoint first{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top)};
  const ScreenPoint last{static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom)};
  if (left > right || top > bottom || c > highest_colour || !in_clip(s, first) ||
      !in_clip(s, last)) {
    std::abort();
  }
#endif
  const int width = right - left + 1, rows = bottom - top + 1;
  if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(rows) < s.watch.interval()) {
    paint_unwatched_rows(s, left, width, top, rows, c);
    return;
  }
  with_run_stores(static_cast<std::size_t>(width), c,
                  [&](auto store_row) { paint_rows(s, left, right, top, bottom, store_row); });
}

// Clipped to the rectangle first, then one row after another from the top, the style starting
// afresh at the left end of every row.
void draw_filled_box(ScreenState& s, ScreenPoint p1, ScreenPoint p2, ColourNumber colour,
                     LineStyle style) {
  const std::int16_t left = std::max(std::min(p1.x, p2.x), s.clip.x_min);
  const std::int16_t right = std::min(std::max(p1.x, p2.x), s.clip.x_max);
  const std::int16_t top = std::max(std::min(p1.y, p2.y), s.clip.y_min);
  const std::int16_t bottom = std::min(std::max(p1.y, p2.y), s.clip.y_max);
  if (left > right || top > bottom) return;
  if (style == solid_line) {  // every row one run, inside the rectangle by now
    paint_box_rows(s, left, right, top, bottom, colour);
    return;
  }
  for (int y = top; y <= bottom; ++y) {
    const auto row = static_cast<std::int16_t>(y);
    draw_segment(s, {left, row}, {right, row}, colour, style);
  }
}

}  // namespace

namespace {

// The line, box or filled box between the two points, taken.
void draw_taken(ScreenState& s, std::uint8_t mask, ScreenPoint first, ScreenPoint second,
                std::int16_t colour, LineStyle style) {
  const ColourNumber c = (mask & line_mask::colour) != 0
                             ? static_cast<ColourNumber>(colour & highest_colour)
                             : omitted_colour;
  const LineStyle st = (mask & line_mask::style) != 0 ? style : solid_line;
  if ((mask & line_mask::filled_box) != 0) {
    draw_filled_box(s, first, second, c, st);
  } else if ((mask & line_mask::outlined_box) != 0) {
    draw_outlined_box(s, first, second, c, st);
  } else {
    draw_segment(s, first, second, c, st);
  }
}

}  // namespace

void draw_line(GraphicsContext& m, std::uint8_t mask, float x1, float y1, double x2, double y2,
               std::int16_t colour, LineStyle style) {
  ScreenState& s = m.screen;
  require_graphics_mode(s);
  const ScreenPoint first = (mask & line_mask::first_point) != 0
                                ? take_point(m, x1, y1, (mask & line_mask::first_relative) != 0)
                                : s.graphics_cursor;
  // Relative to the cursor, which by now holds the first point; the cursor ends here.
  const ScreenPoint second = take_point(m, x2, y2, (mask & line_mask::second_relative) != 0);
  draw_taken(s, mask, first, second, colour, style);
}

void draw_line(GraphicsContext& m, std::uint8_t mask, ScreenPoint p1, ScreenPoint p2,
               std::int16_t colour, LineStyle style) {
  ScreenState& s = m.screen;
  require_graphics_mode(s);
  const ScreenPoint first = (mask & line_mask::first_point) != 0
                                ? take_point(m, p1, (mask & line_mask::first_relative) != 0)
                                : s.graphics_cursor;
  const ScreenPoint second = take_point(m, p2, (mask & line_mask::second_relative) != 0);
  draw_taken(s, mask, first, second, colour, style);
}

}  // namespace toerma
