// The frame as terminal cells. Each cell is an upper-half block whose foreground colour is the
// upper pixel and whose background colour is the lower one, so a cell shows two pixel rows.
//
// A terminal of at least 320 columns by 100 rows shows the frame at full resolution, one pixel
// per half cell. One that is only a little smaller shows it at full resolution too, cropped
// evenly on both sides to the room above a one-line hint. A smaller terminal shows a reduced
// view: the largest picture with the screen's 4:3 proportion that fits above a one-line hint,
// each of its half cells the area average of the frame pixels it covers, mixed in linear light.
// Averaging keeps what nearest sampling would drop (one-pixel lines and the strokes of small
// letters turn fainter instead of vanishing or breaking up) and keeps the brightness of every
// region right; a region of one colour keeps that colour exactly.
#pragma once

#include <string>
#include <vector>

#include "platform/devices/display.h"

namespace toerma {

struct TerminalSize {
  int columns = 80;
  int rows = 24;
  // Height of a character cell in units of its width (from the window's pixel size when the
  // terminal reports it, else the usual 2).
  double cell_aspect = 2.0;
};

inline constexpr int full_view_columns = frame_width;    // 320
inline constexpr int full_view_rows = frame_height / 2;  // 100: two pixel rows per cell

// How far short of the full view a terminal may be and still show the frame at full resolution,
// cropped: a tenth of it in each direction.
inline constexpr int crop_columns_at_most = full_view_columns / 10;  // 32
inline constexpr int crop_rows_at_most = full_view_rows / 10;        // 10

struct ViewLayout {
  bool full = false;     // one frame pixel per half cell
  bool cropped = false;  // full, but only the middle of the frame: first_column, first_row on
  int left = 0;          // first column and row of the picture, from 0
  int top = 0;
  int columns = 0;  // cells the picture takes; 0 when the terminal has no room for one
  int rows = 0;
  int first_column = 0;  // of a full view: the frame's first pixel column and cell row shown
  int first_row = 0;
  int hint_row = -1;  // the row of the hint (view_hint), -1 for none
  friend bool operator==(const ViewLayout&, const ViewLayout&) = default;
};

// Where the picture goes in a terminal of this size: centred, at full resolution when it fits
// or nearly fits.
ViewLayout choose_layout(const TerminalSize& size);

// What the hint says of the keys first: the title's menu keys, or, for a program of the user's
// own that the title's menu does not start, that they go to the program.
enum class HintKeys { menu, program };

// The line under a picture that is not the full view: the keys, what the view is and how to get
// the full one, and, where it fits, how to end a program that never reads a key (no key is kept
// from the program: kill the process with this id, or close the terminal). Cut to the
// terminal's width.
std::string view_hint(const ViewLayout& layout, int columns, long process_id,
                      HintKeys keys = HintKeys::menu);

struct Cell {
  Rgb upper, lower;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// The picture's cells, row by row (layout.columns x layout.rows).
using CellGrid = std::vector<Cell>;
CellGrid render_cells(const FramePixels& frame, const ShownColours& colours,
                      const ViewLayout& layout);

}  // namespace toerma
