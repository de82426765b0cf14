// Run operations on one row of the frame, beside the single-pixel operations of screen.h: find
// the first or last pixel of a colour in a run, find the first pixel of neither of two colours,
// and paint a run. The fill uses them to find and paint its spans many pixels at a time. Each
// reads and writes only the pixels from..to of the row it is given; the caller guarantees that
// the run lies inside the clip rectangle.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "graphics/screen_state.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace toerma {

namespace pixel_runs_detail {

#if defined(__SSE2__)
inline constexpr int lanes = 16;  // pixels compared at once

inline __m128i load(const std::uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline unsigned equal_lanes(__m128i v, __m128i c) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, c)));
}
#endif

// First x in from..to whose lane is selected by match (16 pixels at a time) or is_match (one
// pixel), or to + 1. The last group of 16 overlaps the one before it rather than reading past to.
template <typename Lanes, typename One>
int first_of(const std::uint8_t* row, int from, int to, Lanes match, One is_match) {
  int x = from;
  const int end = to + 1;
#if defined(__SSE2__)
  if (end - from >= lanes) {
    for (; x + lanes <= end; x += lanes) {
      if (const unsigned m = match(load(row + x))) return x + std::countr_zero(m);
    }
    if (x < end) {
      const int base = end - lanes;
      const unsigned m = match(load(row + base)) & (0xFFFFu << (x - base));
      return m ? base + std::countr_zero(m) : end;
    }
    return end;
  }
#else
  (void)match;
#endif
  for (; x < end; ++x) {
    if (is_match(row[x])) return x;
  }
  return end;
}

// Last x in to..from (from >= to, searched downwards) that matches, or to - 1.
template <typename Lanes, typename One>
int last_of(const std::uint8_t* row, int from, int to, Lanes match, One is_match) {
  int x = from;  // the highest pixel not yet looked at
#if defined(__SSE2__)
  if (from - to + 1 >= lanes) {
    for (; x - lanes + 1 >= to; x -= lanes) {
      if (const unsigned m = match(load(row + x - lanes + 1))) {
        return x - lanes + 1 + (31 - std::countl_zero(m));
      }
    }
    if (x >= to) {
      const unsigned m = match(load(row + to)) & (0xFFFFu >> (lanes - 1 - (x - to)));
      return m ? to + (31 - std::countl_zero(m)) : to - 1;
    }
    return to - 1;
  }
#else
  (void)match;
#endif
  for (; x >= to; --x) {
    if (is_match(row[x])) return x;
  }
  return to - 1;
}

}  // namespace pixel_runs_detail

// The pixels of row y, x 0 to 319.
inline std::uint8_t* frame_row(ScreenState& s, int y) {
  return s.frame.data() + static_cast<std::size_t>(y) * frame_width;
}
inline const std::uint8_t* frame_row(const ScreenState& s, int y) {
  return s.frame.data() + static_cast<std::size_t>(y) * frame_width;
}

// First x from `from` to `to` whose pixel has colour c, or to + 1 when none has.
inline int find_colour(const std::uint8_t* row, int from, int to, ColourNumber c) {
#if defined(__SSE2__)
  const __m128i cv = _mm_set1_epi8(static_cast<char>(c));
  auto match = [cv](__m128i v) { return pixel_runs_detail::equal_lanes(v, cv); };
#else
  auto match = [](int) { return 0u; };
#endif
  return pixel_runs_detail::first_of(row, from, to, match, [c](std::uint8_t p) { return p == c; });
}

// Last x from `from` down to `to` whose pixel has colour c, or to - 1 when none has.
inline int find_colour_backwards(const std::uint8_t* row, int from, int to, ColourNumber c) {
#if defined(__SSE2__)
  const __m128i cv = _mm_set1_epi8(static_cast<char>(c));
  auto match = [cv](__m128i v) { return pixel_runs_detail::equal_lanes(v, cv); };
#else
  auto match = [](int) { return 0u; };
#endif
  return pixel_runs_detail::last_of(row, from, to, match, [c](std::uint8_t p) { return p == c; });
}

// First x from `from` to `to` whose pixel has neither colour a nor colour b, or to + 1.
inline int find_neither(const std::uint8_t* row, int from, int to, ColourNumber a, ColourNumber b) {
#if defined(__SSE2__)
  const __m128i av = _mm_set1_epi8(static_cast<char>(a));
  const __m128i bv = _mm_set1_epi8(static_cast<char>(b));
  auto match = [av, bv](__m128i v) {
    const __m128i either = _mm_or_si128(_mm_cmpeq_epi8(v, av), _mm_cmpeq_epi8(v, bv));
    return ~static_cast<unsigned>(_mm_movemask_epi8(either)) & 0xFFFFu;
  };
#else
  auto match = [](int) { return 0u; };
#endif
  return pixel_runs_detail::first_of(row, from, to, match,
                                     [a, b](std::uint8_t p) { return p != a && p != b; });
}

// Sets the pixels from `from` to `to` (from <= to) to colour c.
inline void paint_run(std::uint8_t* row, int from, int to, ColourNumber c) {
  std::memset(row + from, c, static_cast<std::size_t>(to - from + 1));
}

}  // namespace toerma
