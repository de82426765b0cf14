// The frame in terminal cells: where the picture goes for each terminal size, the cells of the
// full and the reduced view, and the bytes that bring the terminal up to date, replayed on a
// small model of a terminal.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/terminal/cell_picture.h"
#include "platform/terminal/cell_writer.h"
#include "platform/terminal/terminal_colours.h"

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
  return std::string(l.cropped ? "cropped"
                     : l.full  ? "full"
                               : "reduced") +
         " at " + std::to_string(l.left) + "," + std::to_string(l.top) + " " +
         std::to_string(l.columns) + "x" + std::to_string(l.rows) + " from " +
         std::to_string(l.first_column) + "," + std::to_string(l.first_row) + " hint " +
         std::to_string(l.hint_row);
}

TEST(TerminalPicture, LayoutIsFullFromThreeHundredTwentyByHundredElseReducedWithHint) {
  struct Case {
    TerminalSize size;
    ViewLayout expected;
  };
  // A few columns or rows short: every pixel sharp, the middle of the frame above the hint.
  const auto cropped = [](int left, int top, int columns, int rows, int first_column, int first_row,
                          int hint_row) {
    return ViewLayout{true, true, left, top, columns, rows, first_column, first_row, hint_row};
  };
  const auto reduced = [](int left, int top, int columns, int rows, int hint_row) {
    return ViewLayout{false, false, left, top, columns, rows, 0, 0, hint_row};
  };
  const Case cases[] = {
      {{320, 100}, {true, false, 0, 0, 320, 100, 0, 0, -1}},
      {{400, 121}, {true, false, 40, 10, 320, 100, 0, 0, -1}},
      {{319, 100}, cropped(0, 0, 319, 99, 0, 0, 99)},
      {{320, 99}, cropped(0, 0, 320, 98, 0, 1, 98)},
      {{288, 91}, cropped(0, 0, 288, 90, 16, 5, 90)},  // the most that is cropped
      {{400, 95}, cropped(40, 0, 320, 94, 0, 3, 94)},
      {{300, 150}, cropped(0, 24, 300, 100, 10, 0, 149)},
      {{287, 100}, reduced(11, 0, 264, 99, 99)},  // 99 rows of 8/3 columns each
      {{320, 90}, reduced(41, 0, 237, 89, 89)},
      {{80, 24}, reduced(9, 0, 61, 23, 23)},
      {{80, 60}, reduced(0, 14, 80, 30, 59)},       // the width decides
      {{80, 24, 1.0}, reduced(24, 0, 31, 23, 23)},  // square cells: 4/3 columns a row
      {{1, 1}, reduced(0, 0, 0, 0, 0)},             // room for the hint only
      {{2, 5}, reduced(1, 2, 0, 0, 4)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(show(choose_layout(c.size)), show(c.expected))
        << c.size.columns << "x" << c.size.rows;
  }
}

TEST(TerminalPicture, HintNamesTheMenuKeysAndTellsHowToEndAProgramWhereItFits) {
  const ViewLayout reduced = choose_layout({80, 24});
  const ViewLayout cropped = choose_layout({300, 95});
  const std::string keys = "C = CGA, E = EGA, Q = end. ";
  const std::string view = keys + "Reduced view: the full one needs 320x100 cells.";
  const std::string ending = "  To end a program that reads no keys: kill 4242";
  struct Case {
    ViewLayout layout;
    int columns;
    std::string hint;
  };
  const Case cases[] = {
      {cropped, 300,
       keys + "Cropped: all of it needs 320x100 cells." + ending + " or close the terminal."},
      {reduced, 200, view + ending + " or close the terminal."},
      {reduced, 130, view + ending},
      {reduced, 80, keys + "Full view: 320x100 cells. No keys read? kill 4242"},
      {reduced, 75, view},
      {reduced, 40, "C=CGA E=EGA Q=end; full view 320x100"},
      {reduced, 4, "C=CG"},
      {reduced, 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(view_hint(c.layout, c.columns, 4242), c.hint) << c.columns;
  // The longest process id still leaves the keys and the ending in 80 columns.
  EXPECT_EQ(view_hint(reduced, 80, 4194304),
            keys + "Full view: 320x100 cells. No keys read? kill 4194304");
  // A program of the user's own: no menu keys, which would not do what the hint says.
  EXPECT_EQ(view_hint(reduced, 80, 4242, HintKeys::program),
            "Keys go to the program. Full view: 320x100 cells. No keys read? kill 4242");
  EXPECT_EQ(view_hint(reduced, 40, 4242, HintKeys::program), "keys to program; full view 320x100");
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

TEST(TerminalPicture, FullViewShowsEachPixelInItsHalfCellCroppedOrNot) {
  const FramePixels frame = patterned_frame();
  for (const TerminalSize size : {TerminalSize{320, 100}, TerminalSize{300, 95}}) {
    const ViewLayout layout = choose_layout(size);
    const CellGrid cells = render_cells(frame, title_colours, layout);
    ASSERT_EQ(cells.size(), static_cast<std::size_t>(layout.columns * layout.rows));
    for (int row = 0; row < layout.rows; ++row) {
      for (int column = 0; column < layout.columns; ++column) {
        const Cell& cell = cells[static_cast<std::size_t>(row * layout.columns + column)];
        const auto x = static_cast<std::size_t>(layout.first_column + column);
        const auto y = static_cast<std::size_t>(2 * (layout.first_row + row));
        ASSERT_EQ(cell.upper, title_colours[frame[y * 320 + x]]) << size.columns << ": " << x;
        ASSERT_EQ(cell.lower, title_colours[frame[(y + 1) * 320 + x]]) << size.columns << ": " << x;
      }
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
  const ViewLayout half{.columns = 160, .rows = 50, .hint_row = 50};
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

// A model of the terminal: cursor moves, 24-bit and 256-colour palette colours, spaces and
// upper-half blocks.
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
        } else if (p.size() == 3 && p[1] == 5 && (p[0] == 38 || p[0] == 48) && p[2] >= 16 &&
                   p[2] <= 255) {
          (p[0] == 38 ? foreground : background) = palette_entry_colour(p[2]);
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

TEST(TerminalPicture, WithoutDirectColourTheWriterSendsTheNearestPaletteEntries) {
  const ViewLayout layout = choose_layout({320, 100});
  ModelTerminal terminal(320, 100);
  CellWriter writer(ColourDepth::palette_256);
  writer.reset(layout);
  const CellGrid cells = render_cells(patterned_frame(), title_colours, layout);
  std::string out;
  writer.update(cells, out);
  EXPECT_EQ(out.find(";2;"), std::string::npos) << "a 24-bit colour was sent";
  ASSERT_EQ(terminal.replay(out), 320 * 100);
  const auto entry = [](const Rgb& c) { return palette_entry_colour(nearest_palette_entry(c)); };
  const CellGrid shown = terminal.picture(layout);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    ASSERT_EQ(shown[i].upper, entry(cells[i].upper)) << i;
    ASSERT_EQ(shown[i].lower, entry(cells[i].lower)) << i;
  }
}

TEST(TerminalColours, DepthFromColorterm) {
  EXPECT_EQ(colour_depth_for("truecolor"), ColourDepth::direct);
  EXPECT_EQ(colour_depth_for("24bit"), ColourDepth::direct);
  for (const char* value : {static_cast<const char*>(nullptr), "", "yes", "256", "truecolour"}) {
    EXPECT_EQ(colour_depth_for(value), ColourDepth::palette_256) << (value ? value : "unset");
  }
}

TEST(TerminalColours, NearestEntryOfTheFixedPalette) {
  // The title's four colours have close entries.
  EXPECT_EQ(nearest_palette_entry({0x00, 0x00, 0x00}), 16);
  EXPECT_EQ(nearest_palette_entry({0x00, 0xAA, 0xAA}), 37);
  EXPECT_EQ(nearest_palette_entry({0xAA, 0x00, 0xAA}), 127);
  EXPECT_EQ(nearest_palette_entry({0xAA, 0xAA, 0xAA}), 248);
  EXPECT_EQ(palette_entry_colour(37), (Rgb{0x00, 0xAF, 0xAF}));
  EXPECT_EQ(palette_entry_colour(248), (Rgb{0xA8, 0xA8, 0xA8}));
  // Every fixed entry, cube and grey ramp, is its own nearest; none of the user's 16 is chosen.
  for (int e = 16; e <= 255; ++e) EXPECT_EQ(nearest_palette_entry(palette_entry_colour(e)), e);
  for (const Rgb c : {Rgb{1, 2, 3}, Rgb{0x55, 0xFF, 0x55}, Rgb{128, 128, 129}, Rgb{250, 5, 9}}) {
    EXPECT_GE(nearest_palette_entry(c), 16);
  }
}

}  // namespace
}  // namespace toerma
