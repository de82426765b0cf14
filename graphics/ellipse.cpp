// The ellipse stepper. It visits the points of one quarter of the ellipse in a fixed order, two
// regions of integer steps, and sets the four mirrored points of each. How fast it does so
// depends on where the points lie: a stretch whose four points are all inside the clip
// rectangle is set without any check, and a stretch of the curve that cannot reach the clip
// rectangle is not stepped at all: the stepper is put straight at the first point after it,
// in exactly the state the steps would have left it in (Stepper::place, Stepper::skip_to).
#include "graphics/ellipse.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

#include "graphics/figures.h"
#include "graphics/screen.h"

namespace toerma {

namespace {

// arc_position, compiled in place where the stepper tests its points.
[[gnu::always_inline]] inline int position_of(int dx, int dy) {
  const int u = -dy;
  if (dx >= 0 && u >= 0) return u - dx;
  if (dx < 0 && u >= 0) return 2000 - dx - u;
  if (dx < 0) return 4000 + dx - u;
  return 6000 + dx + u;
}

}  // namespace

int arc_position(int dx, int dy) {
  return position_of(dx, dy);
}

namespace {

constexpr std::uint32_t largest_radius = 6553;  // 100 x 6553 x 6553 still fits in 32 bits

// The tests of a skip multiply a constant of the stepper by two coordinates. K < 2^32 (see
// largest_radius) and Ka, Kb <= K; every coordinate they take lies below 2^14: x at most x_cap
// (below 13,200), y at most a row or two past b. So each product is below 2^60, and first and
// second below 2^62: 64 bits hold them exactly, and no wider type is needed.

constexpr std::int64_t no_column = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t min_skip = 8;  // shorter stretches are stepped: a skip costs more

// The state of the steps at a point of the path, and the rule of one step, which both
// steppers below take: see Stepper for what the values are.
struct Steps {
  std::int64_t ka, kb;
  std::int64_t x, y, p, t, e;

  // One step from the point by the rule of its region; true when it went down a row, which a
  // step of the second region always does. In the first region the column always goes right.
  [[gnu::always_inline]] bool step(bool first_region) {
    const std::int64_t step_s = p + ka, step_u = t - kb;
    // First region: down when 2E + 2S >= U. Second: right when E + floor(S / 2) <= U, where
    // >> 1 is the floor of a half, negative values too.
    const bool down = !first_region || 2 * e + 2 * step_s >= step_u;
    const bool right = first_region || e + (step_s >> 1) <= step_u;
    if (right) {
      ++x;
      e += step_s;
      p = step_s + ka;
    }
    if (down) {
      --y;
      e -= step_u;
      t = step_u - kb;
    }
    return down;
  }
  // The first region goes on while P < T after its step.
  bool first_region_goes_on() const { return p < t; }
};

// The constants of the stepper with radii a and b (see Stepper), and the column x_cap that no
// point of its path passes.
struct StepConstants {
  std::int64_t k, ka, kb, x_cap;
};

// K fits in 32 bits, and K / a / a is K / (a a) for whole numbers: one 32-bit division, since
// for the larger radius it is 100.
StepConstants step_constants(std::uint32_t a, std::uint32_t b) {
  const std::uint32_t larger = std::max(a, b);
  const std::uint32_t k = 100 * larger * larger;
  // Ka = floor(K / a^2) >= K / a^2 - 1 with K >= 100 a^2, so K / Ka <= a^2 x 100 / 99 and
  // sqrt(K / Ka) < a + a / 128 + 1.
  return {k, a == larger ? 100 : k / (a * a), b == larger ? 100 : k / (b * b), a + a / 128 + b + 3};
}

// The stepper with radii a and b: K = 100 m m for the larger radius m, Ka = K / a / a and
// Kb = K / b / b (truncating), and the state x, y, P, T, E from x = 0, y = b. The values follow
// the 32-bit stepper but are held in 64 bits: that changes nothing where they fit in 32, and a
// very flat ellipse (y radius 1, x radius 3300), whose 32-bit values would wrap around and end
// it after a few pixels, is stepped along its whole curve.
//
// The state at a point follows from the point: P = 2 Ka x, T = 2 Kb y and
// E = Ka x^2 + Kb y^2 - K. It starts so at (0, b); a step of x adds S = P + Ka = Ka (2x + 1) to
// E, which is Ka (x+1)^2 - Ka x^2, and 2 Ka to P; a step of y takes U = T - Kb = Kb (2y - 1),
// which is Kb y^2 - Kb (y-1)^2, from E and 2 Kb from T. So the decisions are functions of the
// point as well. With them written out:
// - First region, from (x, y) to column X = x + 1: the row goes down when
//   2E + 2S >= U, that is when first(X, y) = 2 Ka X^2 + Kb (2y^2 - 2y + 1) - 2K >= 0.
// - Second region, from (x, y) to row Y = y - 1: the column goes right when E + floor(S/2) <= U,
//   that is when second(x, Y) = Ka x^2 + floor(Ka (2x + 1) / 2) + Kb Y^2 - K <= 0.
// first grows with X and, from y = 1 on, with y; second grows with x and Y (x, Y >= 0).
class Stepper {
 public:
  Stepper(const StepConstants& k, std::uint32_t b) : k_(k.k), x_cap_(k.x_cap) {
    v_.ka = k.ka;
    v_.kb = k.kb;
    place(0, b);
  }

  std::int64_t x_cap() const { return x_cap_; }
  std::int64_t k() const { return k_; }
  std::int64_t ka() const { return v_.ka; }
  std::int64_t kb() const { return v_.kb; }
  std::int64_t x() const { return v_.x; }
  std::int64_t y() const { return v_.y; }
  bool done() const { return done_; }
  void finish() { done_ = true; }

  // One step, the first region's while P < T after it, then the second's while y >= 0.
  void step() {
    if (first_region_) {
      v_.step(true);
      first_region_ = v_.first_region_goes_on();
    } else {
      v_.step(false);
      done_ = v_.y < 0;
    }
  }

  // Puts the stepper at the first point of its path whose x is at least column (when column
  // is above x) and whose y is at most row (when row is below y), or at a point of the path
  // before it, past the current one; ends it when the path has no such point. False when it
  // did not move: the caller steps on instead.
  //
  // In the first region the path is y(X) = min(y0, T(X)) from a point (x0, y0) with
  // first(x0, y0) < 0, for T(X) the least y >= 0 with first(X, y + 1) >= 0: the row goes down
  // at the step to X exactly when y(X-1) - 1 >= T(X), and while T falls by at most 1 a column
  // the rule gives that minimum again. T falls by at most 1 from X when
  // Ka (2X + 1) <= 2 Kb (T(X) - 1): first(X, T(X)) < 0, and first(X+1, T(X)-1) is that plus
  // 2 Ka (2X + 1) - 4 Kb (T(X) - 1). Along the path the left side grows and the right side
  // shrinks, so the test at the last step covers every step before it; the region goes on
  // while Ka X < Kb y(X), which likewise holds up to a column when it holds there.
  //
  // In the second region the path is x(Y) = max(x0, U(Y)) from a point (x0, y0) with
  // second(x0, y0) > 0, for U(Y) the least x >= 0 with second(x, Y) > 0: the column goes right
  // at the step to Y exactly when x(Y+1) < U(Y), and while U grows by at most 1 a row the rule
  // gives that maximum again. U grows by at most 1 from Y when 2 Ka (U(Y) + 1) >= Kb (2Y - 1):
  // second(U(Y)+1, Y-1) is second(U(Y), Y) > 0 plus 2 Ka (U(Y) + 1) - Kb (2Y - 1). Lower rows
  // only make that easier, so the test at y0 covers the rest of the curve.
  //
  // No point lies right of x_cap (set above): a step of the second region goes right only where
  // Ka x^2 <= K, and one of the first region stays on its row only where Ka X^2 < K, so past
  // sqrt(K / Ka) each of its steps goes down a row, at most b of them.
  bool skip_to(std::int64_t column, std::int64_t row) {
    if (column > x_cap_ || row < 0) {
      done_ = true;
      return true;
    }
    return first_region_ ? skip_in_first(column, row) : skip_in_second(column, row);
  }

 private:
  std::int64_t first(std::int64_t X, std::int64_t y) const {
    return 2 * v_.ka * X * X + v_.kb * (2 * y * y - 2 * y + 1) - 2 * k_;
  }
  std::int64_t second(std::int64_t x, std::int64_t Y) const {
    return v_.ka * x * x + ((v_.ka * (2 * x + 1)) >> 1) + v_.kb * Y * Y - k_;
  }

  // T(X): the least y >= 0 with first(X, y + 1) >= 0, from a guess in floating point.
  std::int64_t first_track(std::int64_t X) const {
    const std::int64_t r = 2 * k_ - 2 * v_.ka * X * X;
    const double q = 2 * static_cast<double>(r) / static_cast<double>(v_.kb) - 1;
    auto y = static_cast<std::int64_t>(q > 0 ? std::ceil((std::sqrt(q) - 1) / 2) : 0);
    y = std::max<std::int64_t>(y, 0);
    while (first(X, y + 1) < 0) ++y;
    while (y > 0 && first(X, y) >= 0) --y;
    return y;
  }
  // The least X with T(X) <= row, that is with first(X, row + 1) >= 0.
  std::int64_t first_column_at_row(std::int64_t row) const {
    const std::int64_t r = 2 * k_ - v_.kb * (2 * row * row + 2 * row + 1);
    const double q = static_cast<double>(r) / (2 * static_cast<double>(v_.ka));
    auto X = static_cast<std::int64_t>(q > 0 ? std::ceil(std::sqrt(q)) : 0);
    while (first(X, row + 1) < 0) ++X;
    while (X > 0 && first(X - 1, row + 1) >= 0) --X;
    return X;
  }
  // U(Y): the least x >= 0 with second(x, Y) > 0.
  std::int64_t second_track(std::int64_t Y) const {
    const std::int64_t r = k_ - v_.kb * Y * Y;
    const double q = static_cast<double>(r) / static_cast<double>(v_.ka) + 0.25;
    auto x = static_cast<std::int64_t>(q > 0 ? std::floor(std::sqrt(q) - 0.5) : 0);
    x = std::max<std::int64_t>(x, 0);
    while (second(x, Y) <= 0) ++x;
    while (x > 0 && second(x - 1, Y) > 0) --x;
    return x;
  }
  // The greatest Y >= 0 with U(Y) >= column, that is with second(column - 1, Y) <= 0, or -1.
  std::int64_t second_row_at_column(std::int64_t column) const {
    const std::int64_t r = -second(column - 1, 0);  // Kb Y^2 <= r
    if (r < 0) return -1;
    auto Y =
        static_cast<std::int64_t>(std::sqrt(static_cast<double>(r) / static_cast<double>(v_.kb)));
    while (v_.kb * (Y + 1) * (Y + 1) <= r) ++Y;
    while (Y > 0 && v_.kb * Y * Y > r) --Y;
    return Y;
  }

  bool skip_in_first(std::int64_t column, std::int64_t row) {
    const std::int64_t x0 = v_.x, y0 = v_.y;
    if (first(x0, y0) >= 0) return false;
    std::int64_t target = std::max(column, x0);
    if (row < y0) target = std::max(target, first_column_at_row(row));
    target = std::min(target, x_cap_);
    if (target - x0 < min_skip) return false;
    // Whether the path formula holds up to column X: the test of the last step before it.
    auto holds_to = [&](std::int64_t X) {
      const std::int64_t before = X - 1;
      const std::int64_t track = first_track(before);
      if (v_.ka * (2 * before + 1) > 2 * v_.kb * (track - 1)) return false;
      return before == x0 || v_.ka * before < v_.kb * std::min(y0, track);
    };
    if (!holds_to(target)) {
      // The formula stops short, near the end of the region: go as far as it holds.
      std::int64_t lo = x0, hi = target;  // holds_to(lo) (trivially for x0), not holds_to(hi)
      while (hi - lo > 1) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        (holds_to(mid) ? lo : hi) = mid;
      }
      target = lo;
    }
    if (target - x0 < min_skip) return false;
    place(target, std::min(y0, first_track(target)));
    first_region_ = v_.p < v_.t;
    return true;
  }

  bool skip_in_second(std::int64_t column, std::int64_t row) {
    const std::int64_t x0 = v_.x, y0 = v_.y;
    if (second(x0, y0) <= 0) return false;
    if (2 * v_.ka * (second_track(y0) + 1) < v_.kb * (2 * y0 - 1)) return false;
    std::int64_t target = std::min(row, y0);
    if (column > x0) target = std::min(target, second_row_at_column(column));
    if (target < 0) {
      done_ = true;
      return true;
    }
    if (y0 - target < min_skip) return false;
    place(std::max(x0, second_track(target)), target);
    return true;
  }

  void place(std::int64_t x, std::int64_t y) {
    v_.x = x;
    v_.y = y;
    v_.p = 2 * v_.ka * x;
    v_.t = 2 * v_.kb * y;
    v_.e = v_.ka * x * x + v_.kb * y * y - k_;
  }

  std::int64_t k_ = 0, x_cap_ = 0;
  Steps v_{};
  bool first_region_ = true;
  bool done_ = false;
};

// Offsets from the centre that lie inside the clip rectangle: the column cx + x is inside for
// x in right, cx - x for x in left; the row cy + y for y in below, cy - y for y in above. The
// offsets and the centre are added in full: the stepper's offsets stay below 6600, so a sum
// that the 16-bit coordinates would wrap around lies far outside the screen either way.
struct Range {
  std::int64_t lo, hi;
  bool has(std::int64_t v) const { return lo <= v && v <= hi; }
};

// Which of the four points of a step lie inside, as bits in their order: (cx + x, cy + y),
// (cx - x, cy + y), (cx + x, cy - y), (cx - x, cy - y); and how far the path keeps that set:
// while x <= x_end and y >= y_end. Since x only grows and y only falls, a stretch of the path
// with one set is one piece.
struct Stretch {
  unsigned points = 0;
  std::int64_t x_end = no_column, y_end = -1;
};

struct ClipOffsets {
  Range right, left, below, above;
  ClipOffsets(const ClipRect& r, ScreenPoint c)
      : right{r.x_min - c.x, r.x_max - c.x},
        left{c.x - r.x_max, c.x - r.x_min},
        below{r.y_min - c.y, r.y_max - c.y},
        above{c.y - r.y_max, c.y - r.y_min} {}

  // The least offset from x on whose column lies inside, or no_column.
  std::int64_t next_column(std::int64_t x) const {
    std::int64_t best = no_column;
    for (const Range& r : {right, left}) {
      if (x <= r.hi) best = std::min(best, std::max(r.lo, x));
    }
    return best;
  }
  // The greatest offset from y down whose row lies inside, or -1.
  std::int64_t next_row(std::int64_t y) const {
    std::int64_t best = -1;
    for (const Range& r : {below, above}) {
      if (y >= r.lo) best = std::max(best, std::min(r.hi, y));
    }
    return best;
  }

  Stretch stretch_at(std::int64_t x, std::int64_t y) const {
    Stretch st;
    unsigned columns = 0, rows = 0;
    for (unsigned i = 0; i < 2; ++i) {
      const Range& r = i == 0 ? right : left;
      if (x < r.lo) {
        st.x_end = std::min(st.x_end, r.lo - 1);
      } else if (x <= r.hi) {
        columns |= 1u << i;
        st.x_end = std::min(st.x_end, r.hi);
      }
      const Range& q = i == 0 ? below : above;
      if (y > q.hi) {
        st.y_end = std::max(st.y_end, q.hi + 1);
      } else if (y >= q.lo) {
        rows |= 1u << i;
        st.y_end = std::max(st.y_end, q.lo);
      }
    }
    // Point 1 + 2 row + column, for column 0 right, 1 left, row 0 below, 1 above.
    for (unsigned row = 0; row < 2; ++row) {
      for (unsigned column = 0; column < 2; ++column) {
        if ((rows >> row & 1u) != 0 && (columns >> column & 1u) != 0) {
          st.points |= 1u << (2 * row + column);
        }
      }
    }
    return st;
  }
};

// The arc rule as one unsigned comparison a point: the positions from s to e when e > s, all
// but those from e + 1 to s - 1 otherwise (all of them when e is s or s - 1).
struct ArcTest {
  int lo;
  unsigned count;
  bool inverted;
  explicit ArcTest(const ArcRule& r)
      : lo(r.e > r.s ? r.s : r.e + 1),
        count(static_cast<unsigned>(r.e > r.s ? r.e - r.s + 1 : std::max(r.s - r.e - 1, 0))),
        inverted(r.e <= r.s) {}
  bool keeps(int position) const {
    return (static_cast<unsigned>(position - lo) < count) != inverted;
  }

  // The least d above `after` where what kept_points gives off the axes may differ from what it
  // gives at d - 1 (INT_MAX for none): so off the axes it gives the same for every d from
  // `after` up to that one. keeps changes only between lo - 1 and lo and between lo + count - 1
  // and lo + count. With d one more, 6000 + d and 2000 + d are one more, so their keeps change
  // at d = lo - 6000, lo + count - 6000, lo - 2000 and lo + count - 2000; 4000 - d and -d are one
  // less, so theirs change at d = 4001 - lo, 4001 - lo - count, 1 - lo and 1 - lo - count.
  int next_change(int after) const {
    const int end = lo + static_cast<int>(count);
    const auto later = [after](int d) { return d > after ? d : std::numeric_limits<int>::max(); };
    return std::min({later(lo - 6000), later(end - 6000), later(lo - 2000), later(end - 2000),
                     later(4001 - lo), later(4001 - end), later(1 - lo), later(1 - end)});
  }
};

// Which of the four points of the step at (x, y) the arc keeps, as bits in their order:
// (x, y), (-x, y), (x, -y), (-x, -y) from the centre. Off the axes (x and y above 0) the four
// lie in one quarter each, where arc_position is x - y plus or minus a constant: from d = x - y,
// 6000 + d, 4000 - d, -d and 2000 + d (y grows downwards). Only the first point (x = 0) and
// those on the row of the centre (y = 0) take arc_position itself.
[[gnu::always_inline]] inline unsigned kept_points(const ArcTest& test, int x, int y) {
  if (x != 0 && y != 0) [[likely]] {
    const int d = x - y;
    return unsigned{test.keeps(6000 + d)} | unsigned{test.keeps(4000 - d)} << 1 |
           unsigned{test.keeps(-d)} << 2 | unsigned{test.keeps(2000 + d)} << 3;
  }
  return unsigned{test.keeps(position_of(x, y))} | unsigned{test.keeps(position_of(-x, y))} << 1 |
         unsigned{test.keeps(position_of(x, -y))} << 2 |
         unsigned{test.keeps(position_of(-x, -y))} << 3;
}

// Steps through a stretch, setting the given points of each step, those that the arc keeps
// when there is an arc. The stepper is copied in and out, so that it stays in registers: the
// stores into the frame could otherwise alias it.
template <bool all_four, bool with_arc>
void run_stretch(Stepper& stepper, ScreenState& s, ScreenPoint c, const Stretch& stretch,
                 ColourNumber colour, const ArcRule* arc) {
  Stepper st = stepper;
  std::uint8_t* const frame = s.frame.data();
  const unsigned points = all_four ? 15u : stretch.points;
  const ArcTest test = with_arc ? ArcTest(*arc) : ArcTest(ArcRule{0, 0});
  // The centre's index may lie outside the frame; only the sums that lie inside are used.
  const std::ptrdiff_t centre = std::ptrdiff_t{c.y} * frame_width + c.x;
  while (!st.done() && st.x() <= stretch.x_end && st.y() >= stretch.y_end) {
    const std::int64_t x = st.x(), y = st.y();
    const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(y) * frame_width;
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    const unsigned set_points = with_arc ? points & kept_points(test, ix, iy) : points;
    auto set = [&](unsigned i, std::ptrdiff_t at, [[maybe_unused]] int dx,
                   [[maybe_unused]] int dy) {
      if ((set_points >> i & 1u) == 0) return;
#if TOERMA_CHECK_PIXELS
      const ScreenPoint p{static_cast<std::int16_t>(c.x + dx), static_cast<std::int16_t>(c.y + dy)};
      if (!in_clip(s, p) || at != std::ptrdiff_t{p.y} * frame_width + p.x) std::abort();
#endif
      frame[at] = colour;
    };
    const auto px = static_cast<std::ptrdiff_t>(x);
    set(0, centre + row + px, ix, iy);
    set(1, centre + row - px, -ix, iy);
    set(2, centre - row + px, ix, -iy);
    set(3, centre - row - px, -ix, -iy);
    st.step();
  }
  stepper = st;
}

// The whole curve inside the clip rectangle: the steps of Steps::step from (0, b), with the
// rows cy + y and cy - y kept as pointers to their column cx, moved by a row when a step goes
// down, and every point set without a check.
struct InsideWalk {
  Steps v;
  std::uint8_t* below;
  std::uint8_t* above;
  ColourNumber colour;

  InsideWalk(ScreenState& s, ScreenPoint c, std::int64_t b, std::int64_t k, std::int64_t ka,
             std::int64_t kb, ColourNumber colour_)
      : v{ka, kb, 0, b, 0, 2 * kb * b, kb * b * b - k},  // x and y stay below 6600
        below(s.frame.data() +
              (std::ptrdiff_t{c.y} + static_cast<std::ptrdiff_t>(b)) * frame_width + c.x),
        above(s.frame.data() +
              (std::ptrdiff_t{c.y} - static_cast<std::ptrdiff_t>(b)) * frame_width + c.x),
        colour(colour_) {}

  // The points of the step that keep says, as the bits of kept_points.
  [[gnu::always_inline]] void set(unsigned keep) {
    const auto x = static_cast<std::ptrdiff_t>(v.x);
    if ((keep & 1u) != 0) below[x] = colour;
    if ((keep & 2u) != 0) below[-x] = colour;
    if ((keep & 4u) != 0) above[x] = colour;
    if ((keep & 8u) != 0) above[-x] = colour;
  }
  [[gnu::always_inline]] void step(bool first_region) {
    if (v.step(first_region)) {
      below -= frame_width;
      above += frame_width;
    }
  }
};

#if TOERMA_CHECK_PIXELS
// Checked builds stop where a point of the walk lies outside the clip rectangle.
void check_inside(const ScreenState& s, ScreenPoint c, const Steps& v) {
  for (const std::int64_t dy : {-v.y, v.y}) {
    for (const std::int64_t dx : {-v.x, v.x}) {
      if (!in_clip(s, {static_cast<std::int16_t>(c.x + dx), static_cast<std::int16_t>(c.y + dy)})) {
        std::abort();
      }
    }
  }
}
#define TOERMA_CHECK_INSIDE(v) check_inside(s, c, v)
#else
#define TOERMA_CHECK_INSIDE(v)
#endif

// The whole ellipse: two plain loops, one a region, with everything in registers. A small
// circle is little more than this loop, so it is worth its own copy.
[[gnu::always_inline]] inline void step_all_inside(ScreenState& s, ScreenPoint c, std::int64_t b,
                                                   std::int64_t k, std::int64_t ka, std::int64_t kb,
                                                   ColourNumber colour) {
  InsideWalk w(s, c, b, k, ka, kb, colour);
  do {  // the first region, while P < T after a step
    TOERMA_CHECK_INSIDE(w.v);
    w.set(15u);
    w.step(true);
  } while (w.v.first_region_goes_on());
  do {  // the second region, while y >= 0
    TOERMA_CHECK_INSIDE(w.v);
    w.set(15u);
    w.step(false);
  } while (w.v.y >= 0);
}

// An arc of the ellipse inside: the first point (x = 0) and the last (y = 0, always the last
// one, of the second region, since a step of the first region to y = 0 ends it) take
// kept_points on the axes; between them d = x - y grows at every step (x grows or y falls, or
// both), so the points kept stay those of one test from its d up to ArcTest::next_change. Each
// such piece is walked by a loop compiled for its set of points (walk_piece<keep>), with no
// test of the arc at its steps.
struct ArcWalk {
  InsideWalk w;
  bool first_region;
};

template <unsigned keep>
[[gnu::noinline]] void walk_piece(ArcWalk& walk, int end_d, [[maybe_unused]] ScreenState& s,
                                  [[maybe_unused]] ScreenPoint c) {
  InsideWalk w = walk.w;  // in registers: the stores into the frame could otherwise alias it
  bool first_region = walk.first_region;
  if (first_region) {
    while (w.v.x - w.v.y < end_d) {
      TOERMA_CHECK_INSIDE(w.v);
      w.set(keep);
      w.step(true);
      if (!w.v.first_region_goes_on()) {
        first_region = false;
        break;
      }
    }
  }
  if (!first_region) {
    while (w.v.y > 0 && w.v.x - w.v.y < end_d) {
      TOERMA_CHECK_INSIDE(w.v);
      w.set(keep);
      w.step(false);
    }
  }
  walk = {w, first_region};
}

using PieceWalker = void (*)(ArcWalk&, int, ScreenState&, ScreenPoint);
template <std::size_t... keep>
constexpr std::array<PieceWalker, 16> piece_walkers(std::index_sequence<keep...>) {
  return {walk_piece<keep>...};
}
constexpr std::array<PieceWalker, 16> walk_pieces = piece_walkers(std::make_index_sequence<16>());

[[gnu::noinline]] void step_arc_inside(ScreenState& s, ScreenPoint c, std::int64_t b,
                                       std::int64_t k, std::int64_t ka, std::int64_t kb,
                                       ColourNumber colour, const ArcRule& arc) {
  const ArcTest test(arc);
  ArcWalk walk{InsideWalk(s, c, b, k, ka, kb, colour), true};
  TOERMA_CHECK_INSIDE(walk.w.v);
  // On the axes kept_points gives arc_position(0, b) = 6000 - b for the two points (0, b) and
  // arc_position(0, -b) = b for the two (0, -b); at the last point, (x, 0) and (x, -0) are at
  // -x, (-x, 0) and (-x, -0) at 2000 + x (x is at least 1 there).
  const int top = static_cast<int>(b);
  walk.w.set((test.keeps(6000 - top) ? 3u : 0u) | (test.keeps(top) ? 12u : 0u));
  walk.w.step(true);
  walk.first_region = walk.w.v.first_region_goes_on();
  while (walk.w.v.y > 0) {
    const int x = static_cast<int>(walk.w.v.x), y = static_cast<int>(walk.w.v.y);
    walk_pieces[kept_points(test, x, y)](walk, test.next_change(x - y), s, c);
  }
  TOERMA_CHECK_INSIDE(walk.w.v);
  const int last = static_cast<int>(walk.w.v.x);
  walk.w.set((test.keeps(-last) ? 5u : 0u) | (test.keeps(2000 + last) ? 10u : 0u));
}

#undef TOERMA_CHECK_INSIDE

// The curve where some of it may lie outside the clip rectangle: stretch by stretch.
[[gnu::noinline]] void step_clipped(ScreenState& s, ScreenPoint c, const StepConstants& k,
                                    std::uint32_t ub, ColourNumber colour, const ArcRule* arc) {
  Stepper st(k, ub);
  const ClipOffsets clip(s.clip, c);
  int stepped_since_skip = min_skip;
  while (!st.done()) {
    const std::int64_t x = st.x(), y = st.y();
    const Stretch stretch = clip.stretch_at(x, y);
    if (stretch.points == 15 && arc == nullptr) {
      run_stretch<true, false>(st, s, c, stretch, colour, arc);
      continue;
    }
    if (stretch.points != 0) {
      if (arc == nullptr) {
        run_stretch<false, false>(st, s, c, stretch, colour, arc);
      } else {
        run_stretch<false, true>(st, s, c, stretch, colour, arc);
      }
      continue;
    }
    const std::int64_t column = clip.next_column(x), row = clip.next_row(y);
    if (column == no_column || row < 0) {
      return;  // x only grows and y only falls: no later point can reach the clip rectangle
    }
    if (stepped_since_skip >= min_skip) {
      stepped_since_skip = 0;
      if (st.skip_to(column, row)) continue;
    }
    ++stepped_since_skip;
    st.step();
  }
}

}  // namespace

void draw_ellipse(ScreenState& s, ScreenPoint c, std::int16_t a, std::int16_t b,
                  ColourNumber colour, const ArcRule* arc) {
  std::uint32_t ua = static_cast<std::uint16_t>(a);
  std::uint32_t ub = static_cast<std::uint16_t>(b);
  if (ua == 0) ua = 1;  // a radius of 0 counts as 1
  if (ub == 0) ub = 1;
  if (std::max(ua, ub) > largest_radius) return;  // also every negative radius
  // The curve steps about a + b pixels a quarter, also where the clip or an arc leaves them out.
  s.work.pixels_drawn += 4 * (ua + ub);
  const StepConstants k = step_constants(ua, ub);
  // The whole curve inside: every point lies within x_cap columns and b rows of the centre.
  const ClipRect& r = s.clip;
  const std::int64_t cx = c.x, cy = c.y;
  if (cx - k.x_cap >= r.x_min && cx + k.x_cap <= r.x_max && cy - ub >= r.y_min &&
      cy + ub <= r.y_max) {
    if (arc == nullptr) {
      step_all_inside(s, c, ub, k.k, k.ka, k.kb, colour);
    } else {
      step_arc_inside(s, c, ub, k.k, k.ka, k.kb, colour, *arc);
    }
    return;
  }
  step_clipped(s, c, k, ub, colour, arc);
}

}  // namespace toerma
