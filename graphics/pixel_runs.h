// Run operations on one row of the frame, beside the single-pixel operations of screen.h: find
// the first or last pixel of a colour in a run, find the first pixel of another colour or of
// neither of two colours, and paint a run. The fill uses them to find and paint its spans many
// pixels at a time. Each works on the pixels from..to of row y only: a search may load neighbouring
// pixels of the same row with a group of 16, but they never count, and a paint writes the run and
// nothing else. Like plot_pixel and read_pixel they leave it to the caller that the run lies inside
// the clip rectangle; checked builds stop when it does not.
//
// Where the processor compares 16 bytes at once (SSE2, and WebAssembly's 128-bit vectors through
// the same intrinsics) the runs take groups of 16 pixels; elsewhere, or with TOERMA_PLAIN_RUNS
// defined, plain loops over the pixels. Both give the same results. The two forms live in inline
// namespaces of their own, so that the tests can build the plain one beside the other
// (tests/pixel_runs_plain_test.cpp).
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "graphics/screen_state.h"

#if defined(__SSE2__) && !defined(TOERMA_PLAIN_RUNS)
#define TOERMA_RUNS_SSE2 1
#include <emmintrin.h>
#else
#define TOERMA_RUNS_SSE2 0
#endif

namespace toerma {
#if TOERMA_RUNS_SSE2
inline namespace runs_of_16 {
#else
inline namespace plain_runs {
#endif

namespace pixel_runs_detail {

// The searches are short and called for every span: they are worth their code in place.
#if defined(__GNUC__)
#define TOERMA_RUN_INLINE [[gnu::always_inline]] inline
#else
#define TOERMA_RUN_INLINE inline
#endif

#if TOERMA_RUNS_SSE2
inline constexpr int lanes = 16;  // pixels compared at once

inline __m128i load(const std::uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
// One bit per pixel of the 16 from p, set where select (all ones in a lane that matches) says.
template <typename Select>
unsigned mask_16(const std::uint8_t* p, Select select) {
  return static_cast<unsigned>(_mm_movemask_epi8(select(load(p))));
}
// Whether any of the 64 pixels from p matches: four groups combined before one mask is taken,
// which is all that a stretch without a match needs.
template <typename Select>
bool any_of_64(const std::uint8_t* p, Select select) {
  const __m128i a = _mm_or_si128(select(load(p)), select(load(p + lanes)));
  const __m128i b = _mm_or_si128(select(load(p + 2 * lanes)), select(load(p + 3 * lanes)));
  return _mm_movemask_epi8(_mm_or_si128(a, b)) != 0;
}
#endif

// First x in from..to whose pixel matches, or to + 1: select compares 16 pixels at a time,
// is_match one. A group of 16 may hold pixels of the row outside from..to; their lanes are
// masked off, so only the run decides the result. Loads never leave the row.
template <typename Select, typename One>
TOERMA_RUN_INLINE int first_of(const std::uint8_t* row, int from, int to, Select select,
                               One is_match) {
  const int end = to + 1;
  const int n = end - from;
  if (n <= 0) return end;
#if TOERMA_RUNS_SSE2
  if (n < lanes) {
    const int base = std::min(from, frame_width - lanes);
    const unsigned m = mask_16(row + base, select) & (((1u << n) - 1) << (from - base));
    return m ? base + std::countr_zero(m) : end;
  }
  if (is_match(row[from])) return from;  // often the first pixel ends the search at once
  // Often the first group does, past a border a few pixels wide.
  if (const unsigned m = mask_16(row + from, select)) return from + std::countr_zero(m);
  int x = from + lanes;
  while (x + 4 * lanes <= end && !any_of_64(row + x, select)) x += 4 * lanes;
  for (; x + lanes <= end; x += lanes) {
    if (const unsigned m = mask_16(row + x, select)) return x + std::countr_zero(m);
  }
  if (x == end) return end;
  // The last group ends at to, overlapping pixels already looked at.
  const int base = end - lanes;
  const unsigned m = mask_16(row + base, select) & (0xFFFFu << (x - base));
  return m ? base + std::countr_zero(m) : end;
#else
  (void)select;
  for (int x = from; x < end; ++x) {
    if (is_match(row[x])) return x;
  }
  return end;
#endif
}

// Last x from `from` down to `to` whose pixel matches, or to - 1; loads as first_of.
template <typename Select, typename One>
TOERMA_RUN_INLINE int last_of(const std::uint8_t* row, int from, int to, Select select,
                              One is_match) {
  const int n = from - to + 1;
  if (n <= 0) return to - 1;
#if TOERMA_RUNS_SSE2
  if (n < lanes) {
    const int base = std::min(to, frame_width - lanes);
    const unsigned m = mask_16(row + base, select) & (((1u << n) - 1) << (to - base));
    return m ? base + (31 - std::countl_zero(m)) : to - 1;
  }
  if (is_match(row[from])) return from;
  if (const unsigned m = mask_16(row + from - lanes + 1, select)) {
    return from - lanes + 1 + (31 - std::countl_zero(m));
  }
  int x = from - lanes;  // the highest pixel not yet looked at
  while (x - 4 * lanes + 1 >= to && !any_of_64(row + x - 4 * lanes + 1, select)) x -= 4 * lanes;
  for (; x - lanes + 1 >= to; x -= lanes) {
    if (const unsigned m = mask_16(row + x - lanes + 1, select)) {
      return x - lanes + 1 + (31 - std::countl_zero(m));
    }
  }
  if (x < to) return to - 1;
  // The last group starts at to, overlapping pixels already looked at.
  const unsigned m = mask_16(row + to, select) & (0xFFFFu >> (lanes - 1 - (x - to)));
  return m ? to + (31 - std::countl_zero(m)) : to - 1;
#else
  (void)select;
  for (int x = from; x >= to; --x) {
    if (is_match(row[x])) return x;
  }
  return to - 1;
#endif
}

}  // namespace pixel_runs_detail

// True when the run lo..hi of row y lies inside the clip rectangle, or is empty (lo > hi).
inline bool run_in_clip(const ScreenState& s, int y, int lo, int hi) {
  return lo > hi ||
         (s.clip.y_min <= y && y <= s.clip.y_max && s.clip.x_min <= lo && hi <= s.clip.x_max);
}

namespace pixel_runs_detail {
// The first pixel of row y, for the run lo..hi of that row.
inline std::size_t row_start(const ScreenState& s, int y, int lo, int hi) {
#if TOERMA_CHECK_PIXELS
  if (!run_in_clip(s, y, lo, hi)) std::abort();  // checked builds stop at a stray run
#else
  (void)s;
  (void)lo;
  (void)hi;
#endif
  return static_cast<std::size_t>(y) * frame_width;
}
inline const std::uint8_t* row_of(const ScreenState& s, int y, int lo, int hi) {
  return s.frame.data() + row_start(s, y, lo, hi);
}
inline std::uint8_t* row_of(ScreenState& s, int y, int lo, int hi) {
  return s.frame.data() + row_start(s, y, lo, hi);
}
}  // namespace pixel_runs_detail

// A colour with its 16 copies for the searches. A fill makes its two once: made anew for each
// search, the copies would delay the first comparison of every one.
struct SearchColour {
  explicit SearchColour(ColourNumber colour)
      : c(colour)
#if TOERMA_RUNS_SSE2
        ,
        // The copies made from a whole register: _mm_set1_epi8 of the byte may store it to
        // the stack and load four bytes back, a load that waits for the store to reach the
        // cache (about 15 cycles) instead of taking it from the store buffer.
        v(_mm_set1_epi32(static_cast<int>(colour * 0x01010101u)))
#endif
  {
  }
  ColourNumber c;
#if TOERMA_RUNS_SSE2
  __m128i v;
#endif

  // The two tests of a search for the colour: the lanes of a group of 16 that hold it, and
  // whether one pixel does.
  TOERMA_RUN_INLINE auto equal_lanes() const {
#if TOERMA_RUNS_SSE2
    const __m128i cv = v;
    return [cv](__m128i group) { return _mm_cmpeq_epi8(group, cv); };
#else
    return nullptr;
#endif
  }
  TOERMA_RUN_INLINE auto equal_pixel() const {
    const ColourNumber colour = c;
    return [colour](std::uint8_t p) { return p == colour; };
  }
};

// First x from `from` to `to` in row y whose pixel has colour c, or to + 1 when none has.
TOERMA_RUN_INLINE int find_colour(const ScreenState& s, int y, int from, int to,
                                  const SearchColour& colour) {
  const std::uint8_t* row = pixel_runs_detail::row_of(s, y, from, to);
  return pixel_runs_detail::first_of(row, from, to, colour.equal_lanes(), colour.equal_pixel());
}
TOERMA_RUN_INLINE int find_colour(const ScreenState& s, int y, int from, int to, ColourNumber c) {
  return find_colour(s, y, from, to, SearchColour(c));
}

// Last x from `from` down to `to` in row y whose pixel has colour c, or to - 1 when none has.
TOERMA_RUN_INLINE int find_colour_backwards(const ScreenState& s, int y, int from, int to,
                                            const SearchColour& colour) {
  const std::uint8_t* row = pixel_runs_detail::row_of(s, y, to, from);
  return pixel_runs_detail::last_of(row, from, to, colour.equal_lanes(), colour.equal_pixel());
}
TOERMA_RUN_INLINE int find_colour_backwards(const ScreenState& s, int y, int from, int to,
                                            ColourNumber c) {
  return find_colour_backwards(s, y, from, to, SearchColour(c));
}

// First x from `from` to `to` in row y whose pixel has a colour other than c, or to + 1.
TOERMA_RUN_INLINE int find_other(const ScreenState& s, int y, int from, int to,
                                 const SearchColour& colour) {
  const std::uint8_t* row = pixel_runs_detail::row_of(s, y, from, to);
  const ColourNumber c = colour.c;
#if TOERMA_RUNS_SSE2
  const __m128i cv = colour.v;
  auto select = [cv](__m128i v) { return _mm_xor_si128(_mm_cmpeq_epi8(v, cv), _mm_set1_epi8(-1)); };
#else
  auto select = nullptr;
#endif
  return pixel_runs_detail::first_of(row, from, to, select, [c](std::uint8_t p) { return p != c; });
}
TOERMA_RUN_INLINE int find_other(const ScreenState& s, int y, int from, int to, ColourNumber c) {
  return find_other(s, y, from, to, SearchColour(c));
}

// First x from `from` to `to` in row y whose pixel has neither colour a nor colour b, or to + 1.
TOERMA_RUN_INLINE int find_neither(const ScreenState& s, int y, int from, int to,
                                   const SearchColour& colour_a, const SearchColour& colour_b) {
  if (colour_a.c == colour_b.c) return find_other(s, y, from, to, colour_a);
  const std::uint8_t* row = pixel_runs_detail::row_of(s, y, from, to);
  const ColourNumber a = colour_a.c, b = colour_b.c;
#if TOERMA_RUNS_SSE2
  const __m128i av = colour_a.v;
  const __m128i bv = colour_b.v;
  auto select = [av, bv](__m128i v) {
    const __m128i either = _mm_or_si128(_mm_cmpeq_epi8(v, av), _mm_cmpeq_epi8(v, bv));
    return _mm_xor_si128(either, _mm_set1_epi8(-1));
  };
#else
  auto select = nullptr;
#endif
  return pixel_runs_detail::first_of(row, from, to, select,
                                     [a, b](std::uint8_t p) { return p != a && p != b; });
}
TOERMA_RUN_INLINE int find_neither(const ScreenState& s, int y, int from, int to, ColourNumber a,
                                   ColourNumber b) {
  return find_neither(s, y, from, to, SearchColour(a), SearchColour(b));
}

// The pixels from..to of a short run of row y (at most 16 pixels, from <= to), bit i for pixel
// from + i: those of colour a, and those of neither colour a nor colour b. One group of 16
// gives both.
struct ShortRunBits {
  unsigned of_a;
  unsigned of_neither;
};
inline constexpr int short_run = 16;
TOERMA_RUN_INLINE ShortRunBits short_run_bits(const ScreenState& s, int y, int from, int to,
                                              const SearchColour& colour_a,
                                              const SearchColour& colour_b) {
  const std::uint8_t* row = pixel_runs_detail::row_of(s, y, from, to);
  const unsigned keep = (2u << (to - from)) - 1;
#if TOERMA_RUNS_SSE2
  const int base = std::min(from, frame_width - short_run);
  const __m128i v = pixel_runs_detail::load(row + base);
  const __m128i a = _mm_cmpeq_epi8(v, colour_a.v);
  const __m128i either = _mm_or_si128(a, _mm_cmpeq_epi8(v, colour_b.v));
  const int shift = from - base;
  return {(static_cast<unsigned>(_mm_movemask_epi8(a)) >> shift) & keep,
          (~static_cast<unsigned>(_mm_movemask_epi8(either)) >> shift) & keep};
#else
  unsigned of_a = 0, of_either = 0;
  for (int x = from; x <= to; ++x) {
    of_a |= unsigned{row[x] == colour_a.c} << (x - from);
    of_either |= unsigned{row[x] == colour_a.c || row[x] == colour_b.c} << (x - from);
  }
  return {of_a, ~of_either & keep};
#endif
}

// Calls use(store) with the stores that set a run of n pixels (n >= 1) to colour c, store(p)
// setting p[0] to p[n - 1]: from 16 pixels a memset, below that two stores that overlap in the
// run's middle (three single bytes below 4) rather than a call. The choice is made here once, so
// that a caller setting many runs of one width makes it once for all of them.
template <typename Use>
TOERMA_RUN_INLINE void with_run_stores(std::size_t n, ColourNumber c, Use use) {
  const std::uint64_t pattern = 0x0101010101010101u * c;
  if (n >= 16) {
    use([n, c](std::uint8_t* p) { std::memset(p, c, n); });
  } else if (n >= 8) {
    use([n, pattern](std::uint8_t* p) {
      std::memcpy(p, &pattern, 8);
      std::memcpy(p + n - 8, &pattern, 8);
    });
  } else if (n >= 4) {
    const auto four = static_cast<std::uint32_t>(pattern);
    use([n, four](std::uint8_t* p) {
      std::memcpy(p, &four, 4);
      std::memcpy(p + n - 4, &four, 4);
    });
  } else {
    use([n, c](std::uint8_t* p) {
      p[0] = c;
      p[n / 2] = c;
      p[n - 1] = c;
    });
  }
}

// Sets the pixels from `from` to `to` (from <= to) of row y to colour c (0 to 3).
inline void paint_run(ScreenState& s, int y, int from, int to, ColourNumber c) {
#if TOERMA_CHECK_PIXELS
  if (from > to || c > highest_colour) std::abort();
#endif
  std::uint8_t* p = pixel_runs_detail::row_of(s, y, from, to) + from;
  with_run_stores(static_cast<std::size_t>(to - from + 1), c, [p](auto store) { store(p); });
}

// Whether the run from..to of row y (at least 16 pixels) may be open: its pixel at `from` has
// neither colour a nor colour b, and none of its first 16 and last 16 pixels has colour a. The
// groups at both ends give it with one jump.
TOERMA_RUN_INLINE bool ends_open(const ScreenState& s, int y, int from, int to,
                                 const SearchColour& colour_a, const SearchColour& colour_b) {
  const std::uint8_t* row = pixel_runs_detail::row_of(s, y, from, to);
#if TOERMA_CHECK_PIXELS
  if (to - from + 1 < 16) std::abort();
#endif
#if TOERMA_RUNS_SSE2
  const __m128i first = pixel_runs_detail::load(row + from);
  const __m128i last = pixel_runs_detail::load(row + to - 15);
  const __m128i a =
      _mm_or_si128(_mm_cmpeq_epi8(first, colour_a.v), _mm_cmpeq_epi8(last, colour_a.v));
  const unsigned b_at_from =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(first, colour_b.v))) & 1u;
  return (static_cast<unsigned>(_mm_movemask_epi8(a)) | b_at_from) == 0;
#else
  bool closed = row[from] == colour_b.c;
  for (int i = 0; i < 16; ++i) closed |= row[from + i] == colour_a.c || row[to - i] == colour_a.c;
  return !closed;
#endif
}

// Whether any pixel from `from` to `to` (at least short_run pixels) of row y has colour c, as
// find_colour(...) <= to tells; for runs whose length changes from call to call. Up to 64
// pixels, four groups of 16 that overlap as the length needs, without a jump on the length;
// beyond, groups of 64 and a last one that ends at `to`, so that the loop's end moves only
// every 64 pixels.
TOERMA_RUN_INLINE bool holds_colour(const ScreenState& s, int y, int from, int to,
                                    const SearchColour& colour) {
  const std::uint8_t* row = pixel_runs_detail::row_of(s, y, from, to);
#if TOERMA_CHECK_PIXELS
  if (to - from + 1 < short_run) std::abort();
#endif
#if TOERMA_RUNS_SSE2
  const auto equal = colour.equal_lanes();
  const int last = to - 15;  // the group that ends at `to`
  if (to - from + 1 <= 64) {
    const __m128i a = _mm_or_si128(equal(pixel_runs_detail::load(row + from)),
                                   equal(pixel_runs_detail::load(row + std::min(from + 16, last))));
    const __m128i b = _mm_or_si128(equal(pixel_runs_detail::load(row + std::min(from + 32, last))),
                                   equal(pixel_runs_detail::load(row + last)));
    return _mm_movemask_epi8(_mm_or_si128(a, b)) != 0;
  }
  int x = from;
  for (; x + 64 <= to; x += 64) {
    if (pixel_runs_detail::any_of_64(row + x, equal)) return true;
  }
  return pixel_runs_detail::any_of_64(row + to - 63, equal);
#else
  (void)row;
  return find_colour(s, y, from, to, colour) <= to;
#endif
}

// The shortest run that paint_run_checking_row takes.
inline constexpr int checked_run = 64;

// Sets the pixels from `from` to `to` (to - from + 1 >= checked_run) of row y to the colour, as
// paint_run does, and tells whether any pixel from..to of another row, other_y, has colour c.
// One pass does both: each group of 16 stored to row y has the group below or above it
// compared, the comparisons are combined and one mask is taken at the end. Loads and stores
// stay within from..to; the last groups overlap the ones before them.
TOERMA_RUN_INLINE bool paint_run_checking_row(ScreenState& s, int y, int from, int to,
                                              const SearchColour& colour, int other_y,
                                              const SearchColour& c) {
#if TOERMA_CHECK_PIXELS
  if (to - from + 1 < checked_run || colour.c > highest_colour || other_y == y) std::abort();
#endif
#if TOERMA_RUNS_SSE2
  std::uint8_t* p = pixel_runs_detail::row_of(s, y, from, to) + from;
  const std::uint8_t* q = pixel_runs_detail::row_of(std::as_const(s), other_y, from, to) + from;
  const int n = to - from + 1;
  const __m128i v = colour.v, cv = c.v;
  __m128i found = _mm_setzero_si128();
  auto step = [&](int i) __attribute__((always_inline)) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
    found = _mm_or_si128(found, _mm_cmpeq_epi8(pixel_runs_detail::load(q + i), cv));
  };
  for (int i = 0; i < n - 4 * 16; i += 4 * 16) {
    step(i);
    step(i + 16);
    step(i + 32);
    step(i + 48);
  }
  step(n - 64);
  step(n - 48);
  step(n - 32);
  step(n - 16);
  return _mm_movemask_epi8(found) != 0;
#else
  paint_run(s, y, from, to, colour.c);
  return find_colour(s, other_y, from, to, c) <= to;
#endif
}

// Open rows one after another: the run from..to (to - from + 1 >= checked_run) of rows y,
// y + step, ... (step 1 or -1), at most `rows` of them. Row r is taken while the pixel before
// `from` (with walled_left) and the one after `to` (with walled_right) of it have colour c, and
// ends_open holds for row r + step with colours c and `colour`; it is then painted as
// paint_run_checking_row does, with row r + step as the other row, and the rows end after it
// when that found colour c. Returns the rows taken whose other row held no pixel of colour c.
// The rows, their other rows and the pixels beside the walled ends lie inside the clip
// rectangle.
TOERMA_RUN_INLINE int paint_rows_while_open(ScreenState& s, int y, int step, int from, int to,
                                            int rows, bool walled_left, bool walled_right,
                                            const SearchColour& colour, const SearchColour& c) {
  int taken = 0;
  for (; taken < rows; ++taken, y += step) {
    const std::uint8_t* row =
        pixel_runs_detail::row_of(std::as_const(s), y, from - walled_left, to + walled_right);
    if ((walled_left && row[from - 1] != c.c) || (walled_right && row[to + 1] != c.c)) break;
    if (!ends_open(s, y + step, from, to, c, colour) ||
        paint_run_checking_row(s, y, from, to, colour, y + step, c)) {
      break;
    }
  }
  return taken;
}

// Sets the pixels from `from` to `to` (from <= to, at most short_run pixels) of row y to the
// colour, without a jump on the run's length: the group of 16 that holds the run is read, the
// run's lanes are replaced and the group is written back, its other pixels as they were.
TOERMA_RUN_INLINE void paint_short_run(ScreenState& s, int y, int from, int to,
                                       const SearchColour& colour) {
#if TOERMA_CHECK_PIXELS
  if (from > to || to - from >= short_run || colour.c > highest_colour) std::abort();
#endif
#if TOERMA_RUNS_SSE2
  // The 16 bytes from edges + 16 - first have all ones from lane first on, and the 16 from
  // edges + 32 - end all ones below lane end: both together mark the run's lanes.
  alignas(16) static constexpr std::uint8_t edges[48] = {
      0,    0,    0,    0,    0,    0,    0,    0,
      0,    0,    0,    0,    0,    0,    0,    0,  // zeros
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // ones
      0,    0,    0,    0,    0,    0,    0,    0,
      0,    0,    0,    0,    0,    0,    0,    0,  // zeros
  };
  std::uint8_t* row = pixel_runs_detail::row_of(s, y, from, to);
  const int base = std::min(from, frame_width - short_run);
  const int first = from - base, end = to - base + 1;  // the run's lanes: first to end - 1
  const __m128i from_first = pixel_runs_detail::load(edges + 16 - first);
  const __m128i below_end = pixel_runs_detail::load(edges + 32 - end);
  const __m128i run = _mm_and_si128(from_first, below_end);
  const __m128i group = pixel_runs_detail::load(row + base);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(row + base),
                   _mm_or_si128(_mm_andnot_si128(run, group), _mm_and_si128(run, colour.v)));
#else
  paint_run(s, y, from, to, colour.c);
#endif
}

}  // namespace runs_of_16 or plain_runs
}  // namespace toerma

#undef TOERMA_RUN_INLINE
#undef TOERMA_RUNS_SSE2
