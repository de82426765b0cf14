// The forms of the open rows' pass and the choice between them (open_rows.h). The forms of 32
// and 64 pixels are compiled for AVX2 and AVX-512BW function by function, so that the rest of
// the build stays with the processors every build targets, and are called only when the
// processor reports those extensions. Each takes a row as paint_rows_while_open does, from the
// same pixels in the same order: the pixels beside the row; then the first and the last group
// of the row after it, whose first and last 16 lanes are the ends that ends_open looks at, and
// its first pixel; then the row's paint, in groups from its first pixel and a last one that
// ends at its last pixel, overlapping pixels already painted, with the groups of the row after
// it compared in the same places. A row of checked_run pixels or more holds a whole group of
// 64, and the first and last groups each hold 16 pixels or more.
#include "graphics/open_rows.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "graphics/cpu_features.h"
#include "graphics/pixel_runs.h"

namespace toerma {
namespace {

using RowsPass = int (*)(ScreenState& s, int y, int step, int left, int right, int rows,
                         bool walled_left, bool walled_right, ColourNumber paint,
                         ColourNumber border);

int rows_of_16(ScreenState& s, int y, int step, int left, int right, int rows, bool walled_left,
               bool walled_right, ColourNumber paint, ColourNumber border) {
  return paint_rows_while_open(s, y, step, left, right, rows, walled_left, walled_right,
                               SearchColour(paint), SearchColour(border));
}

#if TOERMA_WIDE_FORMS
// Where the rows start: the first pixel of the first row, the step from a row to the next in
// bytes, and the pixels of a row. Checked builds stop at rows outside the clip rectangle.
struct RowsStart {
  std::uint8_t* p;
  std::ptrdiff_t stride;
  int n;
};
RowsStart rows_start(ScreenState& s, int y, int step, int left, int right, int rows,
                     bool walled_left, bool walled_right) {
#if TOERMA_CHECK_PIXELS
  const int from = left - walled_left, to = right + walled_right;
  if (right - left + 1 < checked_run || (step != 1 && step != -1) ||
      (rows > 0 && (!run_in_clip(s, y, from, to) || !run_in_clip(s, y + rows * step, from, to) ||
                    !run_in_clip(s, y + (rows - 1) * step, from, to)))) {
    std::abort();
  }
#else
  (void)rows;
  (void)walled_left;
  (void)walled_right;
#endif
  return {s.frame.data() + static_cast<std::size_t>(y) * frame_width + left,
          step * std::ptrdiff_t{frame_width}, right - left + 1};
}

// Whether the row at p (n pixels) is taken by its sides and by the row after it at q, whose
// first and last groups' lanes of the border colour are `first` and `last`: its first 16
// pixels are the low bits of `first`, its last 16 the high bits of `last`.
template <typename Mask>
bool taken_row(const std::uint8_t* p, const std::uint8_t* q, int n, bool walled_left,
               bool walled_right, ColourNumber paint, ColourNumber border, Mask first, Mask last) {
  constexpr int high = 8 * sizeof(Mask) - 16;
  return !((walled_left && p[-1] != border) || (walled_right && p[n] != border)) &&
         ((first & 0xFFFFu) | (last >> high)) == 0 && q[0] != paint;
}

__attribute__((target("avx2"))) int rows_of_32(ScreenState& s, int y, int step, int left, int right,
                                               int rows, bool walled_left, bool walled_right,
                                               ColourNumber paint, ColourNumber border) {
  auto [p, stride, n] = rows_start(s, y, step, left, right, rows, walled_left, walled_right);
  const __m256i v = _mm256_set1_epi32(static_cast<int>(paint * 0x01010101u));
  const __m256i c = _mm256_set1_epi32(static_cast<int>(border * 0x01010101u));
  auto equal = [c](const std::uint8_t* at) __attribute__((target("avx2"), always_inline)) {
    return _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), c);
  };
  auto store = [v](std::uint8_t * at) __attribute__((target("avx2"), always_inline)) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), v);
  };
  int taken = 0;
  for (; taken < rows; ++taken, p += stride) {
    const std::uint8_t* q = p + stride;
    const __m256i first = equal(q), last = equal(q + n - 32);
    if (!taken_row(p, q, n, walled_left, walled_right, paint, border,
                   static_cast<std::uint32_t>(_mm256_movemask_epi8(first)),
                   static_cast<std::uint32_t>(_mm256_movemask_epi8(last)))) {
      break;
    }
    __m256i a = first, b = last;
    for (int i = 0; i < n - 64; i += 64) {
      store(p + i);
      a = _mm256_or_si256(a, equal(q + i));
      store(p + i + 32);
      b = _mm256_or_si256(b, equal(q + i + 32));
    }
    store(p + n - 64);
    a = _mm256_or_si256(a, equal(q + n - 64));
    store(p + n - 32);
    const __m256i any = _mm256_or_si256(a, b);
    if (!_mm256_testz_si256(any, any)) break;
  }
  return taken;
}

__attribute__((target("avx512bw"))) int rows_of_64(ScreenState& s, int y, int step, int left,
                                                   int right, int rows, bool walled_left,
                                                   bool walled_right, ColourNumber paint,
                                                   ColourNumber border) {
  auto [p, stride, n] = rows_start(s, y, step, left, right, rows, walled_left, walled_right);
  const __m512i v = _mm512_set1_epi32(static_cast<int>(paint * 0x01010101u));
  const __m512i c = _mm512_set1_epi32(static_cast<int>(border * 0x01010101u));
  auto equal = [c](const std::uint8_t* at) __attribute__((target("avx512bw"), always_inline)) {
    return _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(at), c);
  };
  int taken = 0;
  for (; taken < rows; ++taken, p += stride) {
    const std::uint8_t* q = p + stride;
    const __mmask64 first = equal(q), last = equal(q + n - 64);
    if (!taken_row<std::uint64_t>(p, q, n, walled_left, walled_right, paint, border, first, last)) {
      break;
    }
    __mmask64 found = first | last;
    for (int i = 64; i < n - 64; i += 64) found |= equal(q + i);
    for (int i = 0; i < n - 64; i += 64) _mm512_storeu_si512(p + i, v);
    _mm512_storeu_si512(p + n - 64, v);
    if (found != 0) break;
  }
  return taken;
}
#endif

RowsPass pass_of(RowsForm form) {
#if TOERMA_WIDE_FORMS
  if (form == RowsForm::groups_of_64) return rows_of_64;
  if (form == RowsForm::groups_of_32) return rows_of_32;
#endif
  (void)form;
  return rows_of_16;
}

RowsForm widest_form() {
  for (const RowsForm form : {RowsForm::groups_of_64, RowsForm::groups_of_32}) {
    if (rows_form_available(form)) return form;
  }
  return RowsForm::groups_of_16;
}

// The form taken, chosen when first asked for.
RowsForm& taken_form() {
  static RowsForm form = widest_form();
  return form;
}
RowsPass& taken_pass() {
  static RowsPass pass = pass_of(taken_form());
  return pass;
}

}  // namespace

bool rows_form_available(RowsForm form) {
  switch (form) {
    case RowsForm::groups_of_16:
      return true;
#if TOERMA_WIDE_FORMS
    case RowsForm::groups_of_32:
      return cpu_has_avx2();
    case RowsForm::groups_of_64:
      return cpu_has_avx512bw();
#else
    case RowsForm::groups_of_32:
    case RowsForm::groups_of_64:
      return false;
#endif
  }
  return false;
}

RowsForm use_rows_form(RowsForm form) {
  const RowsForm before = taken_form();
  taken_form() = form;
  taken_pass() = pass_of(form);
  return before;
}

int paint_open_rows(ScreenState& s, int y, int step, int left, int right, int rows,
                    bool walled_left, bool walled_right, ColourNumber paint, ColourNumber border) {
  return taken_pass()(s, y, step, left, right, rows, walled_left, walled_right, paint, border);
}

}  // namespace toerma
