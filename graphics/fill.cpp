// Area fill: a scan-line flood fill bounded by the border colour and the clip rectangle.
//
// Each popped seed finds its span, right from the seed and then left, paints it, and scans the row
// above and the row below for runs to enter, pushing one seed per run from left to right. The
// seeds wait on a stack of fixed size, taken last in, first out; a seed that finds it full is
// dropped and the fill reports that it ran out of room. This order of work decides how many
// seeds wait at once, so the fill keeps it exactly: the spans are only found and painted many
// pixels at a time (pixel_runs.h) instead of one by one.
#include "graphics/fill.h"

#include <algorithm>
#include <array>
#include <bit>

#include "base/runtime_error.h"
#include "graphics/figures.h"
#include "graphics/graphics_context.h"
#include "graphics/open_rows.h"
#include "graphics/pixel_runs.h"
#include "graphics/screen.h"

namespace toerma {
namespace {

// The pending seeds: a fixed array, so that a fill allocates nothing. A seed is kept as one
// 32-bit word, x in the low half, so that its push is one store and its pop one load: a seed is
// often popped right after its push, and a load that spans two separate 16-bit stores waits
// for both to reach the cache instead of taking them from the store buffer. The array is the
// caller's: an object that held it would be kept in memory whole, its count of seeds too, so
// that every push and pop stored and loaded the count; without it the count stays in a register.
class SeedStack {
 public:
  using Seeds = std::array<std::uint32_t, max_seed_capacity>;
  SeedStack(Seeds& seeds, int capacity)
      : seeds_(seeds.data()), capacity_(std::clamp(capacity, 0, max_seed_capacity)) {}

  bool empty() const { return size_ == 0; }
  int size() const { return size_; }
  // False when the stack is full: the seed is dropped.
  bool push(int x, int y) {
    if (size_ == capacity_) return false;
    seeds_[size_++] = static_cast<std::uint16_t>(x) | std::uint32_t{static_cast<std::uint16_t>(y)}
                                                          << 16;
    return true;
  }
  // Takes the top seed off when the caller knows it already.
  void drop() { --size_; }
  ScreenPoint pop() {
    const std::uint32_t seed = seeds_[--size_];
    return {static_cast<std::int16_t>(seed & 0xFFFFu), static_cast<std::int16_t>(seed >> 16)};
  }

 private:
  std::uint32_t* seeds_;
  int capacity_;
  int size_ = 0;
};

// A span of row y from L to R (at least checked_run pixels) whose only row to scan is next_y:
// in an open region that row has no border pixel from L to R, and its pixel at L has neither
// colour, so that its scan would push one seed, at L, whose run goes on to R, and nothing else.
// When both ends of that part of the row look so, the span is painted by a pass that also
// compares that row with the border colour, and true is returned when it found no border pixel.
// Otherwise false, and the caller paints the span (again, when the pass found a border pixel:
// the same pixels) and scans as usual. The paint changes only row y, which the scan does not
// read. Compiled in the fill's loop but given no part of the loop's state: the pushes stay in
// the loop, whose short spans are then compiled as before.
[[gnu::always_inline]] inline bool paint_open_span(ScreenState& s, int y, int next_y, int left,
                                                   int right, const SearchColour& paint_colour,
                                                   const SearchColour& border_colour) {
  return ends_open(s, next_y, left, right, border_colour, paint_colour) &&
         !paint_run_checking_row(s, y, left, right, paint_colour, next_y, border_colour);
}

// Rows that narrow or shift one after another, as in a rotated square: the steps of the
// fill's loop from a span of row y from L to R, painted, whose row y + step is to scan, and
// row y - step not, or (behind_to_scan) with a scan that pushes nothing, which is checked
// first. They are taken without the stack while the rows are so. Row y + step is looked at
// in three parts: its first and last 16 pixels of L to R (their bits, as a short scan takes
// them) and whether the part between holds a border pixel. When the first pixel of neither
// colour lies among the first 16 (the seed), no border pixel follows it before the last 16,
// one among those (or none) ends its run, and no pixel of neither colour follows that one,
// the scan pushes that seed and nothing else, and it is the one popped next. The stack has
// room for it (the span's seed was just taken and nothing since), so its push and pop leave
// the stack as it was. Its walks: left, at once when the pixel before the seed is a border
// pixel (or x min), or past L to a border pixel within 16 pixels (or x min); right, before
// the border pixel that ended the run, or past R in the same way. Its span is painted by
// paint_run, which leaves the pixels of the other paints (the short runs' and the wide
// spans' pass). Of the rows beside it, the row scanned before holds the paint colour from L
// to R, so its scan pushes nothing when it has no pixel of neither colour where the span
// reaches past L or R (and is skipped as covered when the span lies within L to R); the one
// beyond is the next to look at so, if any. The watch is told before a pop: with `budget`
// more pixels painted it is due, and the seed is left to the scan to push. Whenever a row is
// not so, the steps end before its scan, and the loop takes the scans of the last span
// painted as it would. Scans that push nothing change nothing, so the order of the two
// rows' scans stays as the loop's.
//
// Out of the fill's loop, which hands over only values: so the loop's own state stays in
// registers, as its short spans need.
struct NarrowingEnd {
  int y, left, right;             // the last span painted, whose scans are still to take
  int before_left, before_right;  // the span before it, of row y - step
  std::uint64_t painted;          // the pixels of the spans painted here
};
inline constexpr int narrowing_run = 3 * short_run;  // the shortest span stepped so

[[gnu::noinline]] NarrowingEnd step_narrowing_rows(ScreenState& s, int y, int step, int left,
                                                   int right, bool behind_to_scan,
                                                   ColourNumber paint, ColourNumber border,
                                                   std::uint64_t budget);

// A narrow column, as a maze's corridors: the same short span L to R row after row between
// two border pixels (or the clip rectangle's edges). From a span of row y from L to R, painted
// after the same span of row y - step: the row behind is covered by that span, so the only row
// to scan is row y + step. When that row holds, from L - 1 to R + 1, a border pixel, pixels of
// neither colour from L to R and a border pixel again, its scan pushes one seed, at L, whose
// run goes on to R, and that seed is the one popped next; the stack has room for it, since it
// gave up the span's seed and took nothing since, so its push and pop leave the stack as it
// was. Its walks stop at once beside L and R, so its span is L to R again, painted as a short
// span, and its only row to scan is the one beyond, since the span just painted covers the
// other. The fill's loop takes those steps itself while each row ahead is so and within the
// clip rectangle, and only while the watch is not due, so that it is told at the same steps;
// it then scans the last row painted as usual, with the span before it as the last.
inline constexpr int column_run = short_run - 2;  // L - 1 to R + 1 in one group of 16
// Looked for only while this many seeds wait, as they do in a maze, whose branches leave
// seeds behind: in a small region, such as the inside of a circle, two rows alike come at its
// widest, where the row ahead narrows, so that the look would only cost a wrong guess and a
// load there (the title picture's fills: 13 looks and 2 rows stepped, all with at most one
// seed waiting; the maze's: 99.8 per cent of its looks with two or more).
inline constexpr int column_seeds = 2;

// The pixels from L - 1 to R + 1 of a row (within the clip rectangle) and the bits that they
// give when the row is a column's.
struct ColumnRow {
  int from, to;
  unsigned sides, run;
};
[[gnu::always_inline]] inline ColumnRow column_row_of(const ScreenState& s, int left, int right) {
  const int from = std::max(left - 1, int{s.clip.x_min}),
            to = std::min(right + 1, int{s.clip.x_max});
  return {from, to,
          (left > s.clip.x_min ? 1u : 0u) | (right < s.clip.x_max ? 1u << (to - from) : 0u),
          ((2u << (right - left)) - 1) << (left - from)};
}

// The open rows' steps of the fill's loop (below), from the row after a wide span's, whose
// pass found it open: the rows taken in one call (paint_open_rows), up to the watch's `budget`
// of pixels, and the row they end at when its pop would push nothing. Out of the fill's loop,
// which hands over only values, so that the loop's own state stays in registers.
struct OpenRowsEnd {
  int row;      // the row they end at
  int painted;  // the rows painted, that row among them when ended
  bool ended;   // that row painted too, its seed taken: nothing to push
};
[[gnu::noinline]] OpenRowsEnd take_open_rows(ScreenState& s, int row, int step, int left, int right,
                                             std::uint64_t budget, ColourNumber paint,
                                             ColourNumber border);

// The fill itself; with watched, it also counts the pixels it paints and tells the watch as it
// goes (a run at the PC's pace), else it is the plain loop, without a count to keep.
template <bool watched>
bool fill_spans(ScreenState& s, ScreenPoint seed, ColourNumber paint, ColourNumber border,
                int seed_capacity) {
  paint &= highest_colour;
  border &= highest_colour;
  const int x_min = s.clip.x_min, x_max = s.clip.x_max;
  const int y_min = s.clip.y_min, y_max = s.clip.y_max;
  if (!in_clip(s, seed) || read_pixel(s, seed) == border) return false;

  const SearchColour border_colour(border), paint_colour(paint);
  SeedStack::Seeds waiting;
  SeedStack stack(waiting, seed_capacity);
  bool ran_out = !stack.push(seed.x, seed.y);

  // The newest seed, and what the scan that pushed it found out about its row: no border pixel
  // from the seed up to free_to, and a border pixel at free_to + 1 when border_after is set. The
  // newest seed is the one popped next, and only scans, which change no pixel, run between its
  // push and its pop; so the walk right from it takes over what the scan found instead of
  // reading those pixels again. The pop takes the seed from here too, without waiting for its
  // store to the stack: the fill's steps depend on each other, so every wait adds up.
  struct Newest {
    bool known = false;
    int free_to = 0;
    bool border_after = false;
    int x = 0, y = 0;
  } newest;

  // Pushes a seed at the first pixel of each run of row y from left to right within left..right.
  // A run starts at a pixel of neither the border nor the paint colour and lasts until the next
  // border pixel; pixels of the paint colour neither start nor end one. A seed that finds the
  // stack full ends the scan of the row.
  auto scan = [&](int y, int left, int right) __attribute__((always_inline)) {
    if (right - left < short_run) {
      // A short row at once, from the bits of one group of pixels: with M the pixels of the
      // border or of neither colour, the seeds are the pixels of neither colour whose nearest
      // pixel of M to the left is a border pixel, or that have none since left. A one added
      // at left and just right of each border pixel to the bits outside M carries across them
      // to the next pixel of M, and sets exactly that one.
      const ShortRunBits bits = short_run_bits(s, y, left, right, border_colour, paint_colour);
      const unsigned border_bits = bits.of_a, neither = bits.of_neither;
      const unsigned m = border_bits | neither;
      const unsigned keep = (2u << (right - left)) - 1;
      unsigned seeds = ((~m & keep) + 1 + (border_bits << 1)) & neither;
      // Most often the run that goes on from the span starts right at its L (88 per cent of the
      // maze's seeds): that seed is pushed by a path of its own, in which its x is L and not
      // the count of the zeros below its bit. The next span's x, and so where it reads and
      // writes, then comes from the jump that picked the path, which the processor guesses,
      // rather than from the pixels this scan loads, which it would have to wait for.
      if ((seeds & 1u) != 0) {
        if (!stack.push(left, y)) {
          ran_out = true;
          return;
        }
        const unsigned after = border_bits & ~1u;
        newest = after != 0 ? Newest{true, left + std::countr_zero(after) - 1, true, left, y}
                            : Newest{true, right, false, left, y};
        seeds &= ~1u;
      }
      while (seeds != 0) {
        const int i = std::countr_zero(seeds);
        if (!stack.push(left + i, y)) {
          ran_out = true;
          return;
        }
        // The border pixel that ends the run, if it lies within the row's part.
        const unsigned after = border_bits & ~((2u << i) - 1);
        newest = after != 0 ? Newest{true, left + std::countr_zero(after) - 1, true, left + i, y}
                            : Newest{true, right, false, left + i, y};
        seeds &= seeds - 1;
      }
      return;
    }
    int x = left;
    while (true) {
      x = find_neither(s, y, x, right, border_colour, paint_colour);
      if (x > right) return;
      if (!stack.push(x, y)) {
        ran_out = true;
        return;
      }
      const int seed_x = x;
      x = find_colour(s, y, x + 1, right, border_colour);
      newest = {true, x - 1, x <= right, seed_x, y};
      if (x >= right) return;
      ++x;
    }
  };

  // The span processed just before: every one of its pixels has had the paint colour since it
  // was painted, since a fill paints nothing else. A scan of its row within its L to R meets
  // only the paint colour and pushes nothing (with paint and border colour equal, it meets only
  // the border colour, and pushes nothing either); so that scan is skipped, which changes no
  // pixel and no use of the stack.
  int last_y = -1, last_left = 0, last_right = -1;
  // The pixels of the spans painted, for the tally: one sum of their widths, handed over
  // whenever the watch is due. Not kept when nobody watches: 0, never reaching the interval.
  [[maybe_unused]] std::uint64_t painted = 0;
  [[maybe_unused]] const std::uint64_t watch_interval = s.watch.interval();
  auto covered_by_last = [&](int y, int left, int right) {
    // One jump on the three comparisons together, not one for each.
    return (y == last_y) & (last_left <= left) & (right <= last_right);
  };

  // The row a span of row y from L to R goes on to: the one row of the two next to it that
  // needs a scan, or -1 when both do or neither does.
  auto only_row_to_scan = [&](int y, int left, int right) {
    const bool above = y > y_min && !covered_by_last(y - 1, left, right);
    const bool below = y < y_max && !covered_by_last(y + 1, left, right);
    return above == below ? -1 : above ? y - 1 : y + 1;
  };

  while (!stack.empty()) {
    if constexpr (watched) {
      if (painted >= watch_interval) {
        s.work.pixels_filled += painted;
        painted = 0;
        s.watch.tell();
      }
    }
    int x, y;
    if (newest.known) {
      stack.drop();
      x = newest.x;
      y = newest.y;
    } else {
      const ScreenPoint p = stack.pop();
      x = p.x;
      y = p.y;
    }
    // Right from the seed: up to the pixel before the first border pixel, or to x max.
    int right;
    if (newest.known && newest.border_after) {
      right = newest.free_to;
    } else {
      right = find_colour(s, y, newest.known ? newest.free_to + 1 : x, x_max, border_colour) - 1;
    }
    newest.known = false;
    if (right < x) {
      // The seed pixel itself had the border colour by now: the span is empty. Then nothing
      // left of it is painted either: a seed is pushed at a pixel of neither colour, so only a
      // span painted since, in a paint colour equal to the border colour, changed it; that span
      // reached left from the seed pixel to a border pixel, or to x min, and left them so. So
      // the walk left is not taken, and the scans look at pixel x of the rows beside it alone,
      // as the short scan would: it is pushed when it has neither colour, which with the paint
      // colour as the border colour means when it is not a border pixel. Such seeds come in
      // rows reached from both sides, as in the title picture's small fills: the first of their
      // seeds popped paints the row, the other then finds a border pixel.
      for (const int row : {y - 1, y + 1}) {
        if (row < y_min || row > y_max ||
            read_pixel(s, {static_cast<std::int16_t>(x), static_cast<std::int16_t>(row)}) ==
                border) {
          continue;
        }
        if (!stack.push(x, row)) {
          ran_out = true;
          continue;
        }
        newest = {true, x, false, x, row};  // as the short scan of pixel x alone leaves it
      }
      last_y = y;
      last_left = x;
      last_right = x - 1;
      continue;
    }
    // Left from the pixel before the seed: down to the pixel after a border pixel, or to x min.
    // The walk left reads only pixels left of the seed, so the span is painted after it, at once.
    int left = x_min;
    if (x > x_min) left = find_colour_backwards(s, y, x - 1, x_min, border_colour) + 1;
    if (right - left < short_run) {
      // Without a jump on the span's length, which varies from span to span: nothing waits for
      // the paint, but a wrong guess of its length would hold up the steps that follow.
      paint_short_run(s, y, left, right, paint_colour);
    } else if (int next_y;
               right - left + 1 >= checked_run &&
               (next_y = only_row_to_scan(y, left, right)) >= 0 &&
               paint_open_span(s, y, next_y, left, right, paint_colour, border_colour)) {
      // The scan of row next_y would push one seed, at L, whose run goes on to R.
      if constexpr (watched) painted += static_cast<unsigned>(right - left + 1);
      last_y = y;
      last_left = left;
      last_right = right;
      // Open rows one after another, as in a box or the whole screen. That seed is the one
      // popped next, and the stack has room for it, since it gave up this span's seed and took
      // nothing since: its push and pop leave the stack as it was. Its span is L to R again
      // when the pixels just beside them are border pixels (or the clip rectangle's edges): the
      // walks stop there. Its only row to scan is then the one beyond it, since the span just
      // painted covers the other; when that row looks open, the span is painted by the pass,
      // as the loop would. So those steps are taken here, without the push and the pop, until
      // one of them is not so; that seed is then pushed as the loop would. A pass that finds a
      // border pixel has painted its row already: the loop paints it again, with the same
      // colour, and scans as usual; the rows the walks and scans read are not that row. Taken
      // only while the watch is not due, so that it is told at the same steps as before: row
      // k of them (from 0) is taken while painted + k * width is below the interval. They are
      // taken by take_open_rows, each row as the loop took it.
      const OpenRowsEnd end =
          take_open_rows(s, next_y, next_y - y, left, right,
                         painted < watch_interval ? watch_interval - painted : 0, paint, border);
      const int row = end.row;
      if constexpr (watched) {
        painted +=
            static_cast<std::uint64_t>(end.painted) * static_cast<unsigned>(right - left + 1);
      }
      if (end.painted > 0) last_y = end.ended ? row : row - (next_y - y);
      if (end.ended) continue;
      if (stack.push(left, row)) {
        newest = {true, right, false, left, row};
      } else {
        ran_out = true;
      }
      continue;
    } else {
      paint_run(s, y, left, right, paint);
    }
    if constexpr (watched) painted += static_cast<unsigned>(right - left + 1);  // 0 if empty
    if (right - left + 1 >= narrowing_run) {
      // Rows that narrow or shift one after another (step_narrowing_rows), towards the one row
      // to scan, or away from the row of the span before when both are to scan; the scans of
      // the last span it painted are then taken below, with the span before it as the last.
      const bool above = y > y_min && !covered_by_last(y - 1, left, right);
      const bool below = y < y_max && !covered_by_last(y + 1, left, right);
      const int step = above != below                                  ? (below ? 1 : -1)
                       : above && (last_y == y - 1 || last_y == y + 1) ? y - last_y
                                                                       : 0;
      if (step != 0) {
        const NarrowingEnd end =
            step_narrowing_rows(s, y, step, left, right, above == below, paint, border,
                                painted < watch_interval ? watch_interval - painted : 0);
        if (end.y != y) {
          if constexpr (watched) painted += end.painted;
          last_y = end.y - step;
          last_left = end.before_left;
          last_right = end.before_right;
          y = end.y;
          left = end.left;
          right = end.right;
        }
      }
    }
    if (static_cast<unsigned>(right - left) < column_run && stack.size() >= column_seeds &&
        (left == last_left) & (right == last_right) & (last_y == y - 1 || last_y == y + 1) &&
        painted < watch_interval) {
      // A narrow column (column_run): its rows ahead stepped here, while they are so.
      const int step = y - last_y;
      const ColumnRow c = column_row_of(s, left, right);
      for (int row = y + step; row >= y_min && row <= y_max && painted < watch_interval;
           row += step) {
        const ShortRunBits bits = short_run_bits(s, row, c.from, c.to, border_colour, paint_colour);
        if (((bits.of_a ^ c.sides) | (bits.of_neither ^ c.run)) != 0) break;
        paint_short_run(s, row, left, right, paint_colour);
        if constexpr (watched) painted += static_cast<unsigned>(right - left + 1);
        y = row;
      }
      last_y = y - step;
    }
    // The span is not empty here (an empty one was taken above), so the scans look at L to R.
    // Both rows' tests of the span before in one: within it, and on which row.
    const bool within_last = (last_left <= left) & (right <= last_right);
    if (y > y_min && !(within_last & (last_y == y - 1))) scan(y - 1, left, right);
    if (y < y_max && !(within_last & (last_y == y + 1))) scan(y + 1, left, right);
    last_y = y;
    last_left = left;
    last_right = right;
  }
  if constexpr (watched) s.work.pixels_filled += painted;
  return ran_out;
}

[[gnu::noinline]] OpenRowsEnd take_open_rows(ScreenState& s, int row, int step, int left, int right,
                                             std::uint64_t budget, ColourNumber paint,
                                             ColourNumber border) {
  const int x_min = s.clip.x_min, x_max = s.clip.x_max;
  const int y_min = s.clip.y_min, y_max = s.clip.y_max;
  const int width = right - left + 1;
  // The rows with a row beyond them in the clip rectangle, and those the watch allows: row k
  // of them (from 0) while k widths are below the budget (unwatched, it is never reached).
  const int rows_in_clip = step > 0 ? y_max - row : row - y_min;
  const int allowed_rows =
      budget == 0 ? 0
                  : static_cast<int>(std::min<std::uint64_t>(
                        (budget - 1) / static_cast<unsigned>(width) + 1, frame_height));
  const int taken = paint_open_rows(s, row, step, left, right, std::min(rows_in_clip, allowed_rows),
                                    left > x_min, right < x_max, paint, border);
  row += taken * step;
  // The row they end at, as the end of a box or of the screen. Its seed, at L, is popped
  // next, after the watch is told if due, which it is not while fewer rows were taken than
  // it allows. The row has no border pixel from L to R (the last pass, or the wide span's,
  // looked at it), so when the pixels beside L and R are border pixels (or the clip's
  // edges) its walks end at L and R. Its span then goes to the paint, not to the pass: the
  // row beyond either lies outside the clip rectangle or, when it has no pixel of neither
  // colour from L to R, does not look open (its pixel at L), and gives the narrowing steps
  // no seed; its scan pushes nothing, and the row behind is the last span's. So that pop
  // paints L to R, pushes nothing and leaves its span as the last one: taken here so.
  const int beyond = row + step;
  auto wall = [&](int beside) {
    return read_pixel(s, {static_cast<std::int16_t>(beside), static_cast<std::int16_t>(row)}) ==
           border;
  };
  if (taken < allowed_rows && (right == x_max || wall(right + 1)) &&
      (left == x_min || wall(left - 1)) &&
      (beyond < y_min || beyond > y_max ||
       find_neither(s, beyond, left, right, SearchColour(border), SearchColour(paint)) > right)) {
    paint_run(s, row, left, right, paint);
    return {row, taken + 1, true};
  }
  return {row, taken, false};
}

[[gnu::noinline]] NarrowingEnd step_narrowing_rows(ScreenState& s, int y, int step, int left,
                                                   int right, bool behind_to_scan,
                                                   ColourNumber paint, ColourNumber border,
                                                   std::uint64_t budget) {
  const int x_min = s.clip.x_min, x_max = s.clip.x_max;
  const int y_min = s.clip.y_min, y_max = s.clip.y_max;
  const SearchColour border_colour(border), paint_colour(paint);
  std::uint64_t painted = 0;
  int before_left = left, before_right = right;
  if (behind_to_scan &&
      find_neither(s, y - step, left, right, border_colour, paint_colour) <= right) {
    return {y, left, right, left, right, 0};  // its scan pushes a seed
  }
  for (int row = y + step;; row += step) {
    const std::uint8_t* pixels = s.frame.data() + static_cast<std::size_t>(row) * frame_width;
    const int last_x = right - short_run + 1;  // the first of the last 16 pixels
    const ShortRunBits first =
        short_run_bits(s, row, left, left + short_run - 1, border_colour, paint_colour);
    const ShortRunBits last = short_run_bits(s, row, last_x, right, border_colour, paint_colour);
    const int seed_x = left + std::countr_zero(first.of_neither);  // left + 32 when none
    const int after = last_x + std::countr_zero(last.of_a | 1u << short_run);  // R + 1: none
    const bool one_run = first.of_neither != 0 &&
                         (std::uint64_t{first.of_a} >> (seed_x - left + 1)) == 0 &&
                         (std::uint64_t{last.of_neither} >> (after - last_x + 1)) == 0 &&
                         !holds_colour(s, row, left + short_run, last_x - 1, border_colour);
    if (!one_run || painted >= budget) return {y, left, right, before_left, before_right, painted};
    int span_left = seed_x, span_right = std::min(after - 1, right);
    bool walked = true;  // both walks' ends found, and nothing to push beside L to R
    if (seed_x > left) {
      walked = ((first.of_a >> (seed_x - left - 1)) & 1u) != 0;
    } else if (left > x_min && pixels[left - 1] != border) {
      const int from = std::max(x_min, left - short_run);
      const unsigned walls =
          short_run_bits(s, row, from, left - 1, border_colour, paint_colour).of_a;
      span_left = walls != 0 ? from + (31 - std::countl_zero(walls)) + 1 : x_min;
      walked =
          (walls != 0 || from == x_min) &&
          short_run_bits(s, y, span_left, left - 1, border_colour, paint_colour).of_neither == 0;
    }
    if (after > right && right < x_max && pixels[right + 1] != border) {
      const int to = std::min(x_max, right + short_run);
      const unsigned walls =
          short_run_bits(s, row, right + 1, to, border_colour, paint_colour).of_a;
      span_right = walls != 0 ? right + std::countr_zero(walls) : x_max;
      walked =
          walked && (walls != 0 || to == x_max) &&
          short_run_bits(s, y, right + 1, span_right, border_colour, paint_colour).of_neither == 0;
    }
    if (!walked) return {y, left, right, before_left, before_right, painted};
    // The seed's step.
    y = row;
    before_left = left;
    before_right = right;
    left = span_left;
    right = span_right;
    paint_run(s, y, left, right, paint);
    painted += static_cast<unsigned>(right - left + 1);
    if (row + step < y_min || row + step > y_max || right - left + 1 < narrowing_run) {
      return {y, left, right, before_left, before_right, painted};
    }
  }
}

}  // namespace

bool flood_fill(ScreenState& s, ScreenPoint seed, ColourNumber paint, ColourNumber border,
                int seed_capacity) {
  ++s.work.fills;
  return s.watch.call ? fill_spans<true>(s, seed, paint, border, seed_capacity)
                      : fill_spans<false>(s, seed, paint, border, seed_capacity);
}

namespace {

// The fill from its seed point, taken (the graphics cursor holds it).
void fill_from(GraphicsContext& m, std::uint8_t mask, ScreenPoint seed, std::int16_t paint,
               std::int16_t border, int seed_capacity) {
  ScreenState& s = m.screen;
  if (!in_clip(s, seed)) return;
  const ColourNumber paint_colour = (mask & fill_mask::paint) != 0
                                        ? static_cast<ColourNumber>(paint & highest_colour)
                                        : s.default_colour;
  const ColourNumber border_colour = (mask & fill_mask::border) != 0
                                         ? static_cast<ColourNumber>(border & highest_colour)
                                         : paint_colour;
  if (flood_fill(s, seed, paint_colour, border_colour, seed_capacity)) {
    raise_error(error::fill_overflow);
  }
}

}  // namespace

void fill_area(GraphicsContext& m, std::uint8_t mask, double x, double y, std::int16_t paint,
               std::int16_t border, int seed_capacity) {
  require_graphics_mode(m.screen);
  // The graphics cursor becomes the seed point, also when nothing is painted.
  fill_from(m, mask, take_point(m, x, y, (mask & fill_mask::relative) != 0), paint, border,
            seed_capacity);
}

void fill_area(GraphicsContext& m, std::uint8_t mask, ScreenPoint seed, std::int16_t paint,
               std::int16_t border, int seed_capacity) {
  require_graphics_mode(m.screen);
  fill_from(m, mask, take_point(m, seed, (mask & fill_mask::relative) != 0), paint, border,
            seed_capacity);
}

}  // namespace toerma
