// Sending changed cells with as few cursor moves and colour changes as the changes allow.
#include "platform/terminal/cell_writer.h"

#include <cstddef>

namespace toerma {
namespace {

constexpr const char* upper_half_block = "\xE2\x96\x80";  // U+2580 in UTF-8

void append_colour(std::string& out, const TerminalSequences& sequences, ColourDepth depth,
                   bool foreground, const Rgb& c) {
  if (depth == ColourDepth::palette_256) {
    append_palette_colour(sequences, out, foreground, nearest_palette_entry(c));
    return;
  }
  out += foreground ? "\x1b[38;2;" : "\x1b[48;2;";
  out += std::to_string(c.r);
  out += ';';
  out += std::to_string(c.g);
  out += ';';
  out += std::to_string(c.b);
  out += 'm';
}

}  // namespace

void CellWriter::reset(const ViewLayout& layout) {
  layout_ = layout;
  shown_.clear();
  known_ = false;
}

void CellWriter::update(const CellGrid& cells, std::string& out) {
  const std::size_t columns = static_cast<std::size_t>(layout_.columns);
  if (cells.size() != columns * static_cast<std::size_t>(layout_.rows)) return;
  // Each update starts without knowing the colours in effect: other output may have changed them.
  std::optional<Rgb> foreground, background;
  bool cursor_here = false;  // the cursor stands on the next cell to look at
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const std::size_t column = i % columns;
    if (column == 0) cursor_here = false;
    const Cell& cell = cells[i];
    if (known_ && shown_[i] == cell) {
      cursor_here = false;
      continue;
    }
    if (!cursor_here) {
      append_cursor_move(sequences_, out, layout_.top + static_cast<int>(i / columns),
                         layout_.left + static_cast<int>(column));
      cursor_here = true;
    }
    if (cell.upper == cell.lower) {
      if (background != cell.lower) append_colour(out, sequences_, depth_, false, cell.lower);
      background = cell.lower;
      out += ' ';
    } else {
      if (foreground != cell.upper) append_colour(out, sequences_, depth_, true, cell.upper);
      if (background != cell.lower) append_colour(out, sequences_, depth_, false, cell.lower);
      foreground = cell.upper;
      background = cell.lower;
      out += upper_half_block;
    }
  }
  shown_ = cells;
  known_ = true;
}

}  // namespace toerma
