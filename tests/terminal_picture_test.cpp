// The frame in terminal cells: where the picture goes for each terminal size, the cells of the
// full and the reduced view, and the bytes that bring the terminal up to date, replayed on a
// small model of a terminal.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/terminal/cell_picture.h"
#include "platform/terminal/cell_writer.h"

namespace toerma {
namespace {

const ShownColours title_colours = {
    {{0x00, 0x00, 0x00}, {0x00, 0xAA, 0xAA}, {0xAA, 0x00, 0xAA}, {0xAA, 0xAA, 0xAA}}};

FramePixels patterned_frame() {
  FramePixels f{};
  for (std::size_t i = 0; i < f.size(); ++i)
    f[i] = static_cast<std::uint8_t>((i * 7 + i / 320) % 4);
  return f;
}

std::string show(const ViewLayout& l) {
  return std::string(l.full ? "full" : "reduced") + " at " + std::to_string(l.left) + "," +
         std::to_string(l.top) + " " + std::to_string(l.columns) + "x" + std::to_string(l.rows) +
         " hint " + std::to_string(l.hint_row);
}

TEST(TerminalPicture, LayoutIsFullFromThreeHundredTwentyByHundredElseReducedWithHint) {
  struct Case {
    TerminalSize size;
    ViewLayout expected;
  };
  const Case cases[] = {
      {{320, 100}, {true, 0, 0, 320, 100, -1}},
      {{400, 121}, {true, 40, 10, 320, 100, -1}},
      {{319, 100}, {false, 27, 0, 264, 99, 99}},  // 99 rows of 8/3 columns each
      {{320, 99}, {false, 29, 0, 261, 98, 98}},
      {{80, 24}, {false, 9, 0, 61, 23, 23}},
      {{80, 60}, {false, 0, 14, 80, 30, 59}},       // the width decides
      {{80, 24, 1.0}, {false, 24, 0, 31, 23, 23}},  // square cells: 4/3 columns a row
      {{1, 1}, {false, 0, 0, 0, 0, 0}},             // room for the hint only
      {{2, 5}, {false, 1, 2, 0, 0, 4}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(show(choose_layout(c.size)), show(c.expected))
        << c.size.columns << "x" << c.size.rows;
  }
}

TEST(TerminalPicture, HintFitsOnItsRowAndTellsHowToEndAProgramWhereItCan) {
  const std::string full =
      "Reduced view. For the full picture make the terminal 320 columns x 100 rows.";
  const std::pair<int, std::string> cases[] = {
      {200, full + "  To end a program that reads no keys: kill 4242 or close the terminal."},
      {140, full + "  To end a program that reads no keys: kill 4242"},
      {80, "Full view: 320x100 cells. To end a program that reads no keys: kill 4242"},
      {71, "Full view: 320x100 cells"},
      {4, "Full"},
      {0, ""},
  };
  for (const auto& [columns, hint] : cases) EXPECT_EQ(view_hint(columns, 4242), hint) << columns;
}

TEST(TerminalPicture, ReducedViewIsTheLargestFourToThreePictureThatFits) {
  for (int columns = 1; columns < 340; columns += 3) {
    for (int rows = 2; rows < 110; rows += 2) {
      const ViewLayout l = choose_layout({columns, rows});
      if (l.full) continue;
      const std::string where = std::to_string(columns) + "x" + std::to_string(rows);
      ASSERT_EQ(l.hint_row, rows - 1) << where;
      ASSERT_LE(l.left + l.columns, columns) << where;
      ASSERT_LE(l.top + l.rows, rows - 1) << where;
      ASSERT_LE(std::abs(l.columns - l.rows * 8.0 / 3.0), 0.5) << where;
      // One row more would not fit.
      const int more = l.rows + 1;
      ASSERT_TRUE(more > rows - 1 || more > full_view_rows ||
                  more * 8.0 / 3.0 > std::min(columns, full_view_columns))
          << where;
    }
  }
}

TEST(TerminalPicture, FullViewShowsEachPixelInItsHalfCell) {
  const FramePixels frame = patterned_frame();
  const CellGrid cells = render_cells(frame, title_colours, choose_layout({320, 100}));
  ASSERT_EQ(cells.size(), 320U * 100U);
  for (std::size_t row = 0; row < 100; ++row) {
    for (std::size_t x = 0; x < 320; ++x) {
      const Cell& cell = cells[row * 320 + x];
      ASSERT_EQ(cell.upper, title_colours[frame[2 * row * 320 + x]]) << x << "," << row;
      ASSERT_EQ(cell.lower, title_colours[frame[(2 * row + 1) * 320 + x]]) << x << "," << row;
    }
  }
}

TEST(TerminalPicture, ReducedViewAveragesInLinearLight) {
  ShownColours colours = title_colours;
  colours[3] = {0xFF, 0xFF, 0xFF};
  // Half of every cell black and half white, 2x2 pixels per half cell: half the light of white.
  FramePixels checkered{};
  for (std::size_t i = 0; i < checkered.size(); ++i) {
    checkered[i] = ((i % 320) + (i / 320)) % 2 ? 3 : 0;
  }
  const ViewLayout half{false, 0, 0, 160, 50, 50};
  for (const Cell& cell : render_cells(checkered, colours, half)) {
    ASSERT_EQ(cell.upper, (Rgb{188, 188, 188}));
    ASSERT_EQ(cell.lower, (Rgb{188, 188, 188}));
  }

  // A region of one colour keeps it exactly, at any reduction.
  FramePixels magenta{};
  magenta.fill(2);
  const ViewLayout small = choose_layout({80, 24});
  for (const Cell& cell : render_cells(magenta, colours, small)) {
    ASSERT_EQ(cell.upper, colours[2]);
    ASSERT_EQ(cell.lower, colours[2]);
  }

  // A one-pixel line stays visible in every row it crosses, fainter than itself.
  FramePixels line{};
  for (std::size_t y = 0; y < 200; ++y) line[y * 320 + 101] = 1;
  const CellGrid cells = render_cells(line, colours, small);
  for (int row = 0; row < small.rows; ++row) {
    int lit = 0;
    for (int x = 0; x < small.columns; ++x) {
      const Cell& c = cells[static_cast<std::size_t>(row * small.columns + x)];
      if (c.upper != colours[0]) {
        ++lit;
        EXPECT_LT(c.upper.g, colours[1].g);
      }
    }
    EXPECT_GE(lit, 1) << "row " << row;
  }
}

// A model of the terminal: cursor moves, 24-bit colours, spaces and upper-half blocks.
struct ModelTerminal {
  int columns, rows;
  std::vector<Cell> cells;
  int row = 0, column = 0;
  Rgb foreground, background;

  ModelTerminal(int c, int r) : columns(c), rows(r), cells(static_cast<std::size_t>(c * r)) {}

  // Replays the bytes; returns the number of cells written, or -1 at a byte it does not know.
  int replay(const std::string& bytes) {
    int written = 0;
    std::size_t i = 0;
    auto put = [&](Cell c) {
      if (row < 0 || row >= rows || column < 0 || column >= columns) return false;
      cells[static_cast<std::size_t>(row * columns + column)] = c;
      ++column;
      ++written;
      return true;
    };
    while (i < bytes.size()) {
      if (bytes.compare(i, 2, "\x1b[") == 0) {
        const std::size_t end = bytes.find_first_of("Hm", i);
        if (end == std::string::npos) return -1;
        std::vector<int> p;
        std::size_t at = i + 2;
        while (at < end) {
          std::size_t next = bytes.find(';', at);
          if (next == std::string::npos || next > end) next = end;
          p.push_back(std::stoi(bytes.substr(at, next - at)));
          at = next + 1;
        }
        if (bytes[end] == 'H') {
          if (p.size() != 2) return -1;
          row = p[0] - 1;
          column = p[1] - 1;
        } else if (p.size() == 5 && p[1] == 2 && (p[0] == 38 || p[0] == 48)) {
          const Rgb c{static_cast<std::uint8_t>(p[2]), static_cast<std::uint8_t>(p[3]),
                      static_cast<std::uint8_t>(p[4])};
          (p[0] == 38 ? foreground : background) = c;
        } else {
          return -1;
        }
        i = end + 1;
      } else if (bytes.compare(i, 3, "\xE2\x96\x80") == 0) {
        if (!put({foreground, background})) return -1;
        i += 3;
      } else if (bytes[i] == ' ') {
        if (!put({background, background})) return -1;
        i += 1;
      } else {
        return -1;
      }
    }
    return written;
  }

  CellGrid picture(const ViewLayout& l) const {
    CellGrid g;
    for (int r = 0; r < l.rows; ++r) {
      for (int c = 0; c < l.columns; ++c) {
        g.push_back(cells[static_cast<std::size_t>((l.top + r) * columns + l.left + c)]);
      }
    }
    return g;
  }
};

TEST(TerminalPicture, WriterSendsOnlyChangedCellsAndTheTerminalEndsUpShowingThem) {
  const TerminalSize size{330, 104};
  const ViewLayout layout = choose_layout(size);
  ASSERT_TRUE(layout.full);
  ModelTerminal terminal(size.columns, size.rows);
  CellWriter writer;
  writer.reset(layout);

  FramePixels frame = patterned_frame();
  CellGrid cells = render_cells(frame, title_colours, layout);
  std::string out;
  writer.update(cells, out);
  ASSERT_EQ(terminal.replay(out), 320 * 100);
  ASSERT_TRUE(terminal.picture(layout) == cells);

  out.clear();
  writer.update(cells, out);
  EXPECT_EQ(out, "") << "nothing changed, nothing is sent";

  // One pixel, then a run of pixels in the middle of a row and one at the far edge.
  struct Change {
    const char* name;
    std::vector<std::size_t> pixels;
    int cells_sent;
  };
  const Change changes[] = {
      {"one pixel of a lower half", {1 * 320 + 5}, 1},
      {"a run of four cells", {20 * 320 + 100, 20 * 320 + 101, 21 * 320 + 102, 20 * 320 + 103}, 4},
      {"two cells apart on a row and the last cell",
       {60 * 320 + 7, 60 * 320 + 9, 199 * 320 + 319},
       3},
  };
  for (const Change& c : changes) {
    for (std::size_t p : c.pixels) frame[p] = static_cast<std::uint8_t>((frame[p] + 1) % 4);
    cells = render_cells(frame, title_colours, layout);
    out.clear();
    writer.update(cells, out);
    EXPECT_EQ(terminal.replay(out), c.cells_sent) << c.name;
    EXPECT_TRUE(terminal.picture(layout) == cells) << c.name;
  }

  // A new palette recolours the cells that show a changed colour.
  ShownColours other = title_colours;
  other[2] = {0xFF, 0x55, 0xFF};
  cells = render_cells(frame, other, layout);
  out.clear();
  writer.update(cells, out);
  EXPECT_GT(terminal.replay(out), 0);
  EXPECT_TRUE(terminal.picture(layout) == cells);

  // After a reset everything is sent again; a grid of another size sends nothing.
  writer.reset(layout);
  out.clear();
  writer.update(cells, out);
  EXPECT_EQ(terminal.replay(out), 320 * 100);
  out.clear();
  writer.update(CellGrid(10), out);
  EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace toerma
