// Text on the graphics screen: each character paints one 8x8 cell of the 40x25 grid, and the
// text cursor moves through the grid with wrap at column 40, scrolling of rows 1 to 24 and the
// pending scroll left by a run that ends in column 40 of the last rows. In a text mode the
// characters go to the host's text screen instead.
#include "graphics/text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "base/runtime_error.h"
#include "graphics/glyphs.h"
#include "graphics/graphics_context.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace toerma {
namespace {

constexpr int grid_rows = text_rows;
constexpr int grid_columns = text_columns;
constexpr int last_scroll_row = 24;  // rows 1 to 24 scroll; row 25 never does
constexpr int cell_size = 8;

constexpr std::uint8_t carriage_return = 13;

namespace code {
constexpr std::uint8_t beep = 7;
constexpr std::uint8_t tab = 9;
constexpr std::uint8_t line_feed = 10;
constexpr std::uint8_t home = 11;
constexpr std::uint8_t form_feed = 12;
constexpr std::uint8_t cursor_right = 28;
constexpr std::uint8_t cursor_left = 29;
constexpr std::uint8_t cursor_up = 30;
constexpr std::uint8_t cursor_down = 31;
}  // namespace code

// The codes that act rather than draw a glyph, as one bit each; codes from 32 on all draw.
constexpr std::uint32_t control_codes =
    1U << code::beep | 1U << code::tab | 1U << code::line_feed | 1U << code::home |
    1U << code::form_feed | 1U << carriage_return | 1U << code::cursor_right |
    1U << code::cursor_left | 1U << code::cursor_up | 1U << code::cursor_down;
constexpr bool is_control(std::uint8_t ch) {
  return ch < 32 && ((control_codes >> ch) & 1U) != 0;
}

// The 8 pixels of a glyph row byte, leftmost (most significant bit) first in memory: the
// highest colour where the bit is set, 0 where it is clear. Every colour is that colour's bits
// kept where the colour's are set, so a mask and the colour's bytes give the row in any colour,
// and the mask alone gives it in the highest colour, the colour text starts in.
constexpr std::uint64_t glyph_row_mask(unsigned bits) {
  std::uint64_t pixels = 0;
  for (unsigned j = 0; j < 8; ++j) {
    if ((bits & (0x80U >> j)) == 0) continue;
    const unsigned byte = std::endian::native == std::endian::little ? j : 7 - j;
    pixels |= std::uint64_t{highest_colour} << (8 * byte);
  }
  return pixels;
}

// Every glyph's eight rows as pixel masks, made once from the glyph table (16 KB), so that a
// cell is eight stores of a mask and the colour's bytes, with no look-up of the row's bits.
// A glyph's masks take one 64-byte line.
using GlyphMasks = std::array<std::uint64_t, cell_size>;
alignas(64) const std::array<GlyphMasks, 256> glyph_masks = [] {
  std::array<GlyphMasks, 256> masks{};
  for (std::size_t code = 0; code < masks.size(); ++code) {
    for (std::size_t k = 0; k < masks[code].size(); ++k) {
      masks[code][k] = glyph_row_mask(glyph_table[code][k]);
    }
  }
  return masks;
}();

// The cells of the codes from code to end, from cell and grid on, in the colour whose bytes
// are colours; in the highest colour (whole) the masks are the pixels as they are.
template <bool whole>
[[gnu::always_inline]] inline void paint_codes(const std::uint8_t* code,
                                               const std::uint8_t* const end, std::uint8_t* grid,
                                               std::uint8_t* cell, std::uint64_t colours) {
#if defined(__SSE2__)
  // Two cells side by side make 16 bytes of each of their rows: the first glyph's mask of the
  // row in the low half, the second's in the high half, loaded so, and stored at once.
  const __m128i colours2 = _mm_set1_epi64x(static_cast<long long>(colours));
  for (; end - code >= 2; code += 2, grid += 2, cell += 2 * cell_size) {
    grid[0] = code[0];
    grid[1] = code[1];
    const std::uint64_t* const masks_0 = glyph_masks[code[0]].data();
    const std::uint64_t* const masks_1 = glyph_masks[code[1]].data();
#pragma GCC unroll 8
    for (std::size_t k = 0; k < cell_size; ++k) {
      __m128i row = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(masks_0 + k));
      row = _mm_castpd_si128(
          _mm_loadh_pd(_mm_castsi128_pd(row), reinterpret_cast<const double*>(masks_1 + k)));
      if constexpr (!whole) row = _mm_and_si128(row, colours2);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(cell + k * frame_width), row);
    }
  }
#endif
  for (; code != end; ++code, ++grid, cell += cell_size) {
    *grid = *code;
    // Each glyph row becomes its 8 pixels at once: the colour where a bit is set, 0 elsewhere.
    const GlyphMasks& masks = glyph_masks[*code];
#pragma GCC unroll 8
    for (std::size_t k = 0; k < masks.size(); ++k) {
      const std::uint64_t pixels = whole ? masks[k] : masks[k] & colours;
      std::memcpy(cell + k * frame_width, &pixels, sizeof pixels);
    }
  }
}

// Paints the cells of the codes side by side in one row of the grid, from the column on (they
// must fit in the row), and records the codes in the text grid: draw_glyph's work for a run of
// characters, the cell and the grid place stepped from one character to the next.
[[gnu::always_inline]] inline void paint_cells(ScreenState& s, std::span<const std::uint8_t> codes,
                                               int row, int column, ColourNumber colour) {
  const int left = cell_size * (column - 1);
  const int top = cell_size * (row - 1);
#if TOERMA_CHECK_PIXELS
  const ScreenPoint first{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top)};
  const ScreenPoint last{static_cast<std::int16_t>(left + cell_size * std::ssize(codes) - 1),
                         static_cast<std::int16_t>(top + cell_size - 1)};
  if (codes.empty() || !in_clip(s, first) || !in_clip(s, last) || colour > highest_colour) {
    std::abort();
  }
#endif
  s.work.characters += codes.size();
  std::uint8_t* grid =
      s.text.data() + static_cast<std::size_t>((row - 1) * grid_columns + column - 1);
  std::uint8_t* cell =
      s.frame.data() + static_cast<std::size_t>(top) * frame_width + static_cast<std::size_t>(left);
  const std::uint64_t colours = 0x0101010101010101U * colour;
  if (colour == highest_colour) {
    paint_codes<true>(codes.data(), codes.data() + codes.size(), grid, cell, colours);
  } else {
    paint_codes<false>(codes.data(), codes.data() + codes.size(), grid, cell, colours);
  }
}

// How many of the codes from p on, up to room, draw a glyph: those before the first that acts.
// Eight codes at a time are passed while none of them lies below 32: (w - 0x20 in each byte)
// and not w has a byte's top bit set exactly when some byte of w is below 32: such a byte sets
// it, one from 128 on has its top bit set in w, and one from 32 to 127 keeps it clear unless a
// borrow reaches it, and a borrow only starts at a byte below 32. The codes below 32 that draw
// are rare: from the first of them on the codes are looked at one by one.
std::size_t drawn_codes(const std::uint8_t* p, std::size_t room) {
  constexpr std::uint64_t ones = 0x0101010101010101U;
  std::size_t n = 0;
  for (; n + 8 <= room; n += 8) {
    std::uint64_t w = 0;
    std::memcpy(&w, p + n, sizeof w);
    if (((w - 32 * ones) & ~w & 0x80 * ones) != 0) break;
  }
  while (n < room && !is_control(p[n])) ++n;
  return n;
}

constexpr TextCursor home_position{1, 1};
// Column 0 on row 24: the last character of a run filled column 40 of row 24 or 25, and the
// scroll that calls for waits for the next character.
constexpr TextCursor pending_position{last_scroll_row, 0};

bool scroll_pending(const TextCursor& c) {
  return c.column == 0;
}

// Writes one run of characters on the graphics screen.
class GridWriter {
 public:
  explicit GridWriter(GraphicsContext& m) : m_(m), s_(m.screen), c_(m.screen.text_cursor) {}

  void write(std::span<const std::uint8_t> run) {
    std::size_t i = 0;
    while (i < run.size()) {
      take_pending_scroll();
      // The characters that are drawn before the last column of the row leave the cursor in
      // the row, as put does for each of them: they are painted together.
      const std::size_t room = std::min<std::size_t>(run.size() - i, grid_columns - c_.column);
      const std::size_t drawn = drawn_codes(run.data() + i, room);
      if (drawn > 0) {
        paint_cells(s_, run.subspan(i, drawn), c_.row, c_.column, s_.text_colour);
        c_.column = static_cast<std::uint8_t>(c_.column + drawn);
        i += drawn;
        continue;
      }
      act(run[i], i + 1 < run.size());
      ++i;
    }
  }

  // What a run of the one code 13 does.
  void end_line() {
    take_pending_scroll();
    next_line();
  }

 private:
  // The scroll that waits for the next character, before it.
  void take_pending_scroll() {
    if (scroll_pending(c_)) {
      scroll_text_area(s_);
      c_ = {last_scroll_row, 1};
    }
  }

  // One character; more tells whether further characters of the run follow it.
  void act(std::uint8_t ch, bool more) {
    switch (ch) {
      case code::beep:
        m_.sound.beep();
        break;
      case code::tab: {
        // Spaces up to the next tab stop: columns 9, 17, 25, 33, or the wrap after column 40.
        const int spaces = 8 - (c_.column - 1) % 8;
        for (int k = 1; k <= spaces; ++k) put(' ', more || k < spaces);
        break;
      }
      case code::line_feed:
      case carriage_return:
        next_line();
        break;
      case code::home:
        c_ = home_position;
        break;
      case code::form_feed:
        clear_screen(m_);
        c_ = home_position;
        break;
      case code::cursor_right:
        if (c_.column < grid_columns) {
          ++c_.column;
        } else if (c_.row < last_scroll_row) {
          c_ = {static_cast<std::uint8_t>(c_.row + 1), 1};
        }
        break;
      case code::cursor_left:
        if (c_.column > 1) {
          --c_.column;
        } else if (c_.row > 1) {
          c_ = {static_cast<std::uint8_t>(c_.row - 1), grid_columns};
        }
        break;
      case code::cursor_up:
        if (c_.row > 1) --c_.row;
        break;
      case code::cursor_down:
        if (c_.row < last_scroll_row) ++c_.row;
        break;
      default:
        put(ch, more);
        break;
    }
  }

  // A printable character: its cell, then the next column, wrapping after column 40.
  void put(std::uint8_t ch, bool more) {
    paint_cells(s_, {&ch, 1}, c_.row, c_.column, s_.text_colour);
    if (++c_.column <= grid_columns) return;
    c_.column = 1;
    if (++c_.row <= last_scroll_row) return;
    // Written on row 24 or 25: the line continues on row 24, after a scroll that waits for
    // the next character when this one ended the run.
    if (more) {
      scroll_text_area(s_);
      c_ = {last_scroll_row, 1};
    } else {
      c_ = pending_position;
    }
  }

  // Column 1 of the next row; from row 24 or 25 the area scrolls and the line is row 24.
  void next_line() {
    c_.column = 1;
    if (c_.row < last_scroll_row) {
      ++c_.row;
    } else {
      scroll_text_area(s_);
      c_.row = last_scroll_row;
    }
  }

  GraphicsContext& m_;
  ScreenState& s_;
  TextCursor& c_;
};

void end_line(GraphicsContext& m) {
  if (m.screen.graphics) {
    GridWriter(m).end_line();
  } else {
    write_text(m, {&carriage_return, 1});
  }
}

}  // namespace

void locate_text(GraphicsContext& m, const OptionalArg& row, const OptionalArg& column) {
  if ((row && (*row < 1 || *row > grid_rows)) ||
      (column && (*column < 1 || *column > grid_columns))) {
    raise_error(error::illegal_call);
  }
  TextCursor& c = m.screen.text_cursor;
  // A new row while the scroll is pending (column 0) starts at column 1 of that row rather
  // than outside the grid; the scroll is dropped with the old position.
  if (row && !column && scroll_pending(c)) c.column = 1;
  if (row) c.row = static_cast<std::uint8_t>(*row);
  if (column) c.column = static_cast<std::uint8_t>(*column);
}

void print_value(GraphicsContext& m, const TextValue& value) {
  const auto n = static_cast<long>(value.size());
  // A value that fits on a row by itself but not on the rest of this one starts a new row.
  if (m.screen.graphics && n <= grid_columns &&
      m.screen.text_cursor.column + n - 1 > grid_columns) {
    end_line(m);
  }
  if (n == 0) return;  // nothing drawn; a pending scroll stays pending
  write_text(m, value.codes());
}

void print_line_end(GraphicsContext& m) {
  end_line(m);
}

void write_text(GraphicsContext& m, std::span<const std::uint8_t> run) {
  if (!m.screen.graphics) {
    // The text screen shows the characters; the beep of code 7 is the speaker's, as in the
    // graphics mode, in its place among them.
    while (!run.empty()) {
      const auto beep = std::find(run.begin(), run.end(), code::beep);
      const auto before = static_cast<std::size_t>(beep - run.begin());
      if (before > 0) m.display.write_text_screen(run.first(before));
      if (beep == run.end()) break;
      m.sound.beep();
      run = run.subspan(before + 1);
    }
    return;
  }
  GridWriter(m).write(run);
}

void draw_glyph(ScreenState& s, std::uint8_t code, int row, int column, ColourNumber colour) {
  paint_cells(s, {&code, 1}, row, column, colour);
}

void scroll_text_area(ScreenState& s) {
  constexpr std::size_t row_bytes = static_cast<std::size_t>(cell_size) * frame_width;
  constexpr std::size_t area_bytes = row_bytes * last_scroll_row;  // y 0 to 191
  auto area = s.frame.begin();
  std::copy(area + row_bytes, area + area_bytes, area);
  std::fill(area + (area_bytes - row_bytes), area + area_bytes, ColourNumber{0});
  s.work.block_pixels += area_bytes;
  const auto text = s.text.begin();
  std::copy(text + grid_columns, text + grid_columns * last_scroll_row, text);
  std::fill(text + grid_columns * (last_scroll_row - 1), text + grid_columns * last_scroll_row,
            std::uint8_t{0});
}

}  // namespace toerma
