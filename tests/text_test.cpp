// Text on the graphics screen: cells of the grid, wrap, scrolling and its pending state, the
// control codes, and text in the text mode.
#include "graphics/text.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/glyphs.h"
#include "services/print.h"
#include "services/program_services.h"
#include "support/machine_fixture.h"

namespace toerma {
namespace {

using testing::error_of;
using testing::TestMachine;

struct TextMachine : testing::GraphicsMachine {
  ScreenState& s() { return m.screen; }
  TextCursor& cursor() { return m.screen.text_cursor; }
  void print(const std::string& text) { print_text(m, TextValue(text)); }
  void write(const std::string& text) {
    write_text(m, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  }
  // Every pixel of text row r (1 to 25) gets colour (r mod 4), to see where rows moved.
  void stripe_rows() {
    for (int y = 0; y < frame_height; ++y) {
      for (int x = 0; x < frame_width; ++x) {
        plot_pixel(s(), {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)},
                   static_cast<ColourNumber>((y / 8 + 1) % 4));
      }
    }
  }
  ColourNumber pixel(int x, int y) {
    return read_pixel(s(), {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
  }
};

std::string show(const TextCursor& c) {
  return "(" + std::to_string(c.row) + "," + std::to_string(c.column) + ")";
}

// The first pixel of cell (row, column) that is not the glyph of code in colour on colour 0,
// described; empty when the whole cell matches.
std::string cell_mismatch(const ScreenState& s, int row, int column, std::uint8_t code,
                          ColourNumber colour) {
  for (int k = 0; k < 8; ++k) {
    for (int j = 0; j < 8; ++j) {
      const bool set = (glyph_table[code][static_cast<std::size_t>(k)] & (0x80 >> j)) != 0;
      const ScreenPoint p{static_cast<std::int16_t>(8 * (column - 1) + j),
                          static_cast<std::int16_t>(8 * (row - 1) + k)};
      const int want = set ? colour : 0;
      const int got = read_pixel(s, p);
      if (got != want) {
        return "cell (" + std::to_string(row) + "," + std::to_string(column) + ") code " +
               std::to_string(code) + ": pixel (" + std::to_string(p.x) + "," +
               std::to_string(p.y) + ") is " + std::to_string(got) + ", want " +
               std::to_string(want);
      }
    }
  }
  return {};
}

// Checks that text, from (row, column) on, lies in consecutive cells of one row.
void expect_row_text(const ScreenState& s, int row, int column, const std::string& text,
                     ColourNumber colour = 3) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    EXPECT_EQ(cell_mismatch(s, row, column + static_cast<int>(i),
                            static_cast<std::uint8_t>(text[i]), colour),
              "");
  }
}

TEST(Glyphs, SpotChecksOfTheTitleLetters) {
  const struct {
    int code;
    GlyphRows rows;
  } cases[] = {
      {129, {0xCC, 0x00, 0xCC, 0xCC, 0xCC, 0xCC, 0x76, 0x00}},  // u with diaeresis
      {132, {0xC6, 0x00, 0x78, 0x0C, 0x7C, 0xCC, 0x76, 0x00}},  // a with diaeresis
      {153, {0xC6, 0x38, 0x6C, 0xC6, 0xC6, 0x6C, 0x38, 0x00}},  // capital O with diaeresis
      {155, {0x18, 0x18, 0x7E, 0xC0, 0xC0, 0x7E, 0x18, 0x18}},  // cent sign
      {157, {0x66, 0x66, 0x3C, 0x7E, 0x18, 0x7E, 0x18, 0x18}},  // yen sign
      {175, {0x00, 0xCC, 0x66, 0x33, 0x66, 0xCC, 0x00, 0x00}},  // right double angle quote
      {'A', {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00}}, {' ', {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(glyph_table[static_cast<std::size_t>(c.code)], c.rows) << "code " << c.code;
  }
}

TEST(DrawGlyph, ReplacesAllSixtyFourPixelsOfItsCellOnly) {
  TextMachine t;
  t.s().frame.fill(2);  // a filled area under the text
  set_colours(t.m, {}, {}, 1);
  t.s().graphics_cursor = {7, 7};
  locate_text(t.m, 25, 39);
  t.print("\x99 ");
  EXPECT_EQ(cell_mismatch(t.s(), 25, 39, 153, 1), "");
  EXPECT_EQ(cell_mismatch(t.s(), 25, 40, ' ', 1), "") << "a space is a block of colour 0";
  // The pixels around the two cells keep the fill.
  for (int x = 304; x < 320; ++x) EXPECT_EQ(t.pixel(x, 191), 2) << x;
  EXPECT_EQ(t.pixel(303, 195), 2);
  EXPECT_EQ(t.s().graphics_cursor, (ScreenPoint{7, 7}));

  // Cells land where the grid says: corners of the grid.
  draw_glyph(t.s(), 'A', 1, 1, 3);
  draw_glyph(t.s(), 'B', 1, 40, 3);
  draw_glyph(t.s(), 'C', 25, 1, 3);
  EXPECT_EQ(cell_mismatch(t.s(), 1, 1, 'A', 3), "");
  EXPECT_EQ(cell_mismatch(t.s(), 1, 40, 'B', 3), "");
  EXPECT_EQ(cell_mismatch(t.s(), 25, 1, 'C', 3), "");
  EXPECT_EQ(t.pixel(8, 0), 2);
  EXPECT_EQ(t.pixel(311, 0), 2);
  EXPECT_EQ(t.pixel(0, 191), 2);
}

// The cells are painted from masks made of the glyph table; each is checked bit by bit here.
TEST(DrawGlyph, EveryCodeInEveryColourMatchesItsRowsBitByBit) {
  for (int colour = 0; colour <= highest_colour; ++colour) {
    TextMachine t;
    t.stripe_rows();
    for (int code = 0; code < 256; ++code) {
      const int row = 1 + code % 25, column = 1 + (code * 7) % 40;
      draw_glyph(t.s(), static_cast<std::uint8_t>(code), row, column,
                 static_cast<ColourNumber>(colour));
      ASSERT_EQ(cell_mismatch(t.s(), row, column, static_cast<std::uint8_t>(code),
                              static_cast<ColourNumber>(colour)),
                "")
          << "colour " << colour;
    }
  }
}

// Characters drawn together up to the row's last column, where the cursor wraps, and around the
// codes that act inside a run.
TEST(WriteText, RunsWithCodesThatActInside) {
  TextMachine t;
  t.stripe_rows();
  set_colours(t.m, {}, {}, 2);
  locate_text(t.m, 3, 37);
  t.write(
      "ab\x1C"
      "cd\rxy\x07z");
  expect_row_text(t.s(), 3, 37, "ab", 2);
  EXPECT_EQ(t.pixel(8 * 38 + 3, 8 * 2 + 3), 3) << "cell (3,39) passed over";
  expect_row_text(t.s(), 3, 40, "c", 2);
  expect_row_text(t.s(), 4, 1, "d", 2);
  expect_row_text(t.s(), 5, 1, "xyz", 2);
  EXPECT_EQ(t.cursor(), (TextCursor{5, 4}));
  EXPECT_EQ(t.headless.sound.beeps, 1);
  EXPECT_EQ(t.s().text[2 * 40 + 36], 'a');
  EXPECT_EQ(t.s().text[2 * 40 + 38], 0) << "no code where the cursor only moved";
  EXPECT_EQ(t.s().text[4 * 40 + 2], 'z');
}

// Runs of every length are painted two cells at a time and the last one alone: every cell is
// its glyph bit by bit, and nothing beside the run changes.
TEST(WriteText, RunsOfEveryLengthPaintEachCellAsItsGlyph) {
  for (int colour = 1; colour <= highest_colour; ++colour) {
    for (int length = 1; length <= 39; ++length) {
      TextMachine t;
      t.stripe_rows();
      set_colours(t.m, {}, {}, colour);
      std::string run;
      for (int i = 0; i < length; ++i) run += static_cast<char>(32 + (length * 37 + i * 11) % 224);
      locate_text(t.m, 7, 1);
      t.write(run);
      expect_row_text(t.s(), 7, 1, run, static_cast<ColourNumber>(colour));
      EXPECT_EQ(t.cursor(), (TextCursor{7, static_cast<std::uint8_t>(1 + length)})) << length;
      EXPECT_EQ(testing::text_row(t.s().text, 7), run);
      EXPECT_EQ(t.pixel(8 * length, 48), 7 % 4) << "the cell after the run, length " << length;
      EXPECT_EQ(t.pixel(0, 47), 6 % 4);
      EXPECT_EQ(t.pixel(0, 56), 8 % 4);
    }
  }
}

// A run is drawn up to the first code that acts, wherever it lies among the codes that are
// passed eight at a time; the codes around 32 and above 127 draw.
TEST(WriteText, RunsStopAtTheFirstCodeThatActsWhereverItLies) {
  for (const char acting : {'\r', '\x1F'}) {
    for (std::size_t at = 0; at < 18; ++at) {
      TextMachine t;
      std::string run = std::string(" !\x7F\x80\xFF~0123456789ABCDEFGH").substr(0, 18);
      run[at] = acting;
      locate_text(t.m, 4, 1);
      t.write(run);
      const std::string before = run.substr(0, at), after = run.substr(at + 1);
      expect_row_text(t.s(), 4, 1, before);
      const int next_column = acting == '\r' ? 1 : static_cast<int>(at) + 1;
      expect_row_text(t.s(), 5, next_column, after);
      EXPECT_EQ(t.cursor(), (TextCursor{5, static_cast<std::uint8_t>(next_column + after.size())}))
          << int{acting} << " at " << at;
    }
  }
}

TEST(PrintText, MovesToTheNextRowWhenTheValueFitsThere) {
  const std::string forty(40, 'x');
  const std::string forty_one = std::string(39, 'y') + "ab";
  const struct {
    const char* name;
    TextCursor at;
    std::string text;
    TextCursor first_cell;  // where the first character was drawn
    TextCursor after;
  } cases[] = {
      {"credit line", {3, 3}, std::string(37, 'c'), {3, 3}, {3, 40}},
      {"40 at column 2", {5, 2}, forty, {6, 1}, {7, 1}},
      {"41 at column 2", {5, 2}, forty_one, {5, 2}, {6, 3}},
      {"fills row 10", {10, 1}, forty, {10, 1}, {11, 1}},
      {"one at column 40", {10, 40}, "z", {10, 40}, {11, 1}},
      {"two at column 40", {10, 40}, "zz", {11, 1}, {11, 3}},
  };
  for (const auto& c : cases) {
    TextMachine t;
    locate_text(t.m, c.at.row, c.at.column);
    t.print(c.text);
    EXPECT_EQ(t.cursor(), c.after) << c.name << ": " << show(t.cursor());
    const std::size_t on_first_row = std::min<std::size_t>(c.text.size(), 41 - c.first_cell.column);
    expect_row_text(t.s(), c.first_cell.row, c.first_cell.column, c.text.substr(0, on_first_row));
    expect_row_text(t.s(), c.first_cell.row + 1, 1, c.text.substr(on_first_row));
  }
  // The line end after a full row moves on once more: the next text starts two rows down.
  TextMachine t;
  locate_text(t.m, 10, 1);
  t.print(forty);
  print_newline(t.m);
  EXPECT_EQ(t.cursor(), (TextCursor{12, 1}));
  locate_text(t.m, 3, 3);
  t.print(std::string(37, 'c'));
  print_newline(t.m);
  EXPECT_EQ(t.cursor(), (TextCursor{4, 1}));
}

TEST(PrintText, EmptyValueChangesNothing) {
  for (const TextCursor at : {TextCursor{24, 0}, TextCursor{7, 40}}) {
    TextMachine t;
    t.stripe_rows();
    const FramePixels before = t.s().frame;
    t.cursor() = at;
    t.print("");
    EXPECT_EQ(t.cursor(), at) << show(at);
    EXPECT_EQ(t.s().frame, before) << show(at);
  }
}

TEST(Scrolling, PendingScrollOnRow24) {
  // A value that ends in column 40 of row 24 leaves the row where it is, the scroll pending.
  const auto fill_row_24 = [](TextMachine& t) {
    t.stripe_rows();
    locate_text(t.m, 24, 1);
    t.print(std::string(40, 'p'));
    EXPECT_EQ(t.cursor(), (TextCursor{24, 0}));
    expect_row_text(t.s(), 24, 1, std::string(40, 'p'));
    EXPECT_EQ(t.pixel(0, 0), 1) << "nothing scrolled yet";
  };
  {
    // The next character scrolls once, then lands on row 24.
    TextMachine t;
    fill_row_24(t);
    t.print("N");
    expect_row_text(t.s(), 23, 1, std::string(40, 'p'));
    expect_row_text(t.s(), 24, 1, "N");
    EXPECT_EQ(t.pixel(8, 184), 0) << "the rest of row 24 is blank";
    EXPECT_EQ(t.pixel(0, 0), 2);
    EXPECT_EQ(t.pixel(0, 199), 1) << "row 25 does not scroll";
    EXPECT_EQ(t.cursor(), (TextCursor{24, 2}));
  }
  {
    // The line end scrolls for the pending state and once more for itself.
    TextMachine t;
    fill_row_24(t);
    print_newline(t.m);
    expect_row_text(t.s(), 22, 1, std::string(40, 'p'));
    EXPECT_EQ(t.pixel(0, 0), 3);
    EXPECT_EQ(t.cursor(), (TextCursor{24, 1}));
  }
  {
    // A 40-character value at the pending state needs no new row first.
    TextMachine t;
    fill_row_24(t);
    t.print(std::string(40, 'q'));
    expect_row_text(t.s(), 23, 1, std::string(40, 'p'));
    expect_row_text(t.s(), 24, 1, std::string(40, 'q'));
    EXPECT_EQ(t.cursor(), (TextCursor{24, 0}));
  }
  {
    // Within one run the scroll is done at once.
    TextMachine t;
    t.stripe_rows();
    locate_text(t.m, 24, 1);
    t.write(std::string(40, 'r') + "s");
    expect_row_text(t.s(), 23, 1, std::string(40, 'r'));
    expect_row_text(t.s(), 24, 1, "s");
    EXPECT_EQ(t.cursor(), (TextCursor{24, 2}));
  }
}

TEST(Scrolling, RowTwentyFiveNeverScrolls) {
  TextMachine t;
  t.stripe_rows();
  locate_text(t.m, 25, 1);
  t.print("Z");
  print_newline(t.m);  // from row 25: scroll, continue on row 24
  EXPECT_EQ(t.cursor(), (TextCursor{24, 1}));
  EXPECT_EQ(t.pixel(0, 0), 2);
  expect_row_text(t.s(), 25, 1, "Z");
  EXPECT_EQ(t.pixel(8, 192), 1);
  EXPECT_EQ(t.pixel(0, 184), 0) << "row 24 is blanked";

  // A run ending in column 40 of row 25 leaves the scroll pending; the next one goes to row 24.
  locate_text(t.m, 25, 1);
  t.print(std::string(40, 'w'));
  EXPECT_EQ(t.cursor(), (TextCursor{24, 0}));
  t.print("v");
  expect_row_text(t.s(), 25, 1, std::string(40, 'w'));
  expect_row_text(t.s(), 24, 1, "v");
  EXPECT_EQ(t.pixel(0, 0), 3);
}

TEST(WriteText, ControlCodes) {
  const struct {
    const char* name;
    std::string run;
    TextCursor at, after;
    int scrolls;
    int beeps = 0;
  } cases[] = {
      {"7 beep", "\x07", {5, 5}, {5, 5}, 0, 1},
      {"9 from column 1", "\t", {5, 1}, {5, 9}, 0},
      {"9 from column 3", "\t", {5, 3}, {5, 9}, 0},
      {"9 from column 32", "\t", {5, 32}, {5, 33}, 0},
      {"9 from column 40 wraps", "\t", {5, 40}, {6, 1}, 0},
      {"9 ending row 24, last", "\t", {24, 33}, {24, 0}, 0},
      {"9 ending row 24, more follow", "\tk", {24, 33}, {24, 2}, 1},
      {"10", "\n", {5, 7}, {6, 1}, 0},
      {"10 from row 24", "\n", {24, 7}, {24, 1}, 1},
      {"10 from row 25", "\n", {25, 7}, {24, 1}, 1},
      {"13", "\r", {5, 7}, {6, 1}, 0},
      {"13 from row 24", "\r", {24, 7}, {24, 1}, 1},
      {"13 from row 25", "\r", {25, 7}, {24, 1}, 1},
      {"11 home", "\x0B", {5, 7}, {1, 1}, 0},
      {"11 while pending", "\x0B", {24, 0}, {1, 1}, 1},
      {"28", "\x1C", {5, 7}, {5, 8}, 0},
      {"28 past column 40", "\x1C", {5, 40}, {6, 1}, 0},
      {"28 on row 24", "\x1C", {24, 40}, {24, 40}, 0},
      {"28 on row 25", "\x1C", {25, 40}, {25, 40}, 0},
      {"29", "\x1D", {5, 7}, {5, 6}, 0},
      {"29 from column 1", "\x1D", {5, 1}, {4, 40}, 0},
      {"29 from row 25", "\x1D", {25, 1}, {24, 40}, 0},
      {"29 at home", "\x1D", {1, 1}, {1, 1}, 0},
      {"30", "\x1E", {5, 7}, {4, 7}, 0},
      {"30 on row 1", "\x1E", {1, 7}, {1, 7}, 0},
      {"30 from row 25", "\x1E", {25, 3}, {24, 3}, 0},
      {"31", "\x1F", {5, 7}, {6, 7}, 0},
      {"31 on row 24", "\x1F", {24, 7}, {24, 7}, 0},
      {"31 on row 25", "\x1F", {25, 7}, {25, 7}, 0},
  };
  for (const auto& c : cases) {
    TextMachine t;
    t.stripe_rows();
    t.cursor() = c.at;
    t.write(c.run);
    EXPECT_EQ(t.cursor(), c.after) << c.name << ": " << show(t.cursor());
    EXPECT_EQ(t.pixel(319, 0), (1 + c.scrolls) % 4) << c.name << ": scrolls";
    EXPECT_EQ(t.pixel(319, 199), 1) << c.name << ": row 25 moved";
    EXPECT_EQ(t.headless.sound.beeps, c.beeps) << c.name;
    if (c.run[0] != '\t' && c.scrolls == 0) {
      // Nothing drawn in the cell of the cursor.
      EXPECT_EQ(t.pixel(8 * c.at.column - 1, 8 * c.at.row - 1), c.at.row % 4) << c.name;
    }
  }
  // The spaces of a tab are printed cells of colour 0.
  TextMachine t;
  t.stripe_rows();
  locate_text(t.m, 6, 3);
  t.write("\t");
  for (int column = 3; column <= 8; ++column) expect_row_text(t.s(), 6, column, " ");
  EXPECT_EQ(t.pixel(64, 40), 2) << "column 9 is left alone";
}

TEST(WriteText, FormFeedClearsAndOtherLowCodesArePrintable) {
  TextMachine t;
  t.stripe_rows();
  t.s().graphics_cursor = {1, 2};
  t.cursor() = {9, 9};
  t.write("\x0C");
  EXPECT_EQ(t.cursor(), (TextCursor{1, 1}));
  EXPECT_EQ(t.s().graphics_cursor, (ScreenPoint{160, 100}));
  EXPECT_EQ(t.s().frame, FramePixels{});

  t.write(std::string("\x08\x1B\x00\x01\xFF", 5));
  expect_row_text(t.s(), 1, 1, std::string("\x08\x1B\x00\x01\xFF", 5));
  EXPECT_EQ(t.cursor(), (TextCursor{1, 6}));
}

TEST(LocateText, RefusesCellsOutsideTheGrid) {
  const struct {
    OptionalArg row, column;
  } refused[] = {{0, 1},   {26, 1},     {1, 0},  {1, 41},  {-1, 1}, {256, 1},
                 {1, 256}, {1, -32768}, {0, {}}, {{}, 41}, {30, 0}};
  for (const auto& c : refused) {
    TextMachine t;
    t.cursor() = {7, 8};
    EXPECT_EQ(error_of([&] { locate_text(t.m, c.row, c.column); }), 5)
        << c.row.value_or(99) << "," << c.column.value_or(99);
    EXPECT_EQ(t.cursor(), (TextCursor{7, 8}));
  }
  const struct {
    TextCursor at;
    OptionalArg row, column;
    TextCursor after;
  } accepted[] = {
      {{7, 8}, 25, 40, {25, 40}},
      {{7, 8}, 1, 1, {1, 1}},
      {{7, 8}, {}, 3, {7, 3}},
      {{7, 8}, 2, {}, {2, 8}},
      {{7, 8}, {}, {}, {7, 8}},
      // A new row while the scroll is pending starts at its column 1, never outside the grid.
      {{24, 0}, 5, {}, {5, 1}},
      {{24, 0}, {}, 9, {24, 9}},
      {{24, 0}, {}, {}, {24, 0}},
  };
  for (const auto& c : accepted) {
    TextMachine t;
    t.cursor() = c.at;
    locate_text(t.m, c.row, c.column);
    EXPECT_EQ(t.cursor(), c.after)
        << show(c.at) << " " << c.row.value_or(99) << "," << c.column.value_or(99);
  }
}

TEST(PrintText, TextModeWritesToTheTextScreen) {
  TestMachine t;
  print_text(t.m, TextValue(std::string(45, 'x')));
  print_newline(t.m);
  print_text(t.m, TextValue(std::string("\x07\x99", 2)));
  // Code 7 sounds the speaker, as it does on the graphics screen; the text screen shows the rest.
  EXPECT_EQ(t.headless.display.text_screen, std::string(45, 'x') + "\r\x99");
  EXPECT_EQ(t.headless.sound.beeps, 1);
  EXPECT_EQ(t.m.screen.frame, FramePixels{});
  EXPECT_EQ(t.m.screen.text_cursor, (TextCursor{1, 1}));
  EXPECT_EQ(t.headless.system.stdout_text(), "");
}

TEST(TextGrid, HoldsWhatWasPrintedWhere) {
  TextMachine t;
  using testing::text_row;
  locate_text(t.m, 2, 3);
  t.print("Hallo");
  t.write(std::string(38, 'x') + "\tT");  // wraps after column 40; the tab's spaces are cells
  EXPECT_EQ(text_row(t.s().text, 2), "  Hallo" + std::string(33, 'x'));
  EXPECT_EQ(text_row(t.s().text, 3), "xxxxx   T");
  locate_text(t.m, 25, 1);
  t.print("foot");
  locate_text(t.m, 24, 1);
  t.print("last");
  print_newline(t.m);  // scrolls rows 2 to 24 up; row 25 stays
  EXPECT_EQ(text_row(t.s().text, 1), "  Hallo" + std::string(33, 'x'));
  EXPECT_EQ(text_row(t.s().text, 2), "xxxxx   T");
  EXPECT_EQ(text_row(t.s().text, 23), "last");
  EXPECT_EQ(text_row(t.s().text, 24), "");
  EXPECT_EQ(text_row(t.s().text, 25), "foot");
  plot_pixel(t.s(), {200, 4}, 1);
  EXPECT_EQ(text_row(t.s().text, 1), "  Hallo" + std::string(33, 'x')) << "figures are no text";

  present_text(t.m);
  EXPECT_EQ(t.headless.display.text_grid, t.s().text) << "the display is shown the grid";
  t.write("\x0c");  // form feed: the screen is cleared
  EXPECT_EQ(t.s().text, TextGrid{});
  t.print("A");
  set_screen_mode(t.m, 1, 0);  // another variant of the mode starts a blank screen
  EXPECT_EQ(t.s().text, TextGrid{});
}

TEST(PrintText, CtrlBreakEndsAProgramThatAsksForIt) {
  for (const bool newline : {false, true}) {
    TextMachine t;
    t.headless.keyboard.breaks = 1;
    const auto step = [&] {
      if (newline) print_newline(t.m);
      if (!newline) t.print("a");
    };
    step();  // flags 0: the break is not looked at
    EXPECT_EQ(t.headless.keyboard.breaks, 1);
    t.m.program_flags = program_flag::break_ends;
    EXPECT_THROW(step(), ProgramEnded) << (newline ? "print_newline" : "print_text");
    EXPECT_EQ(t.cursor(), (newline ? TextCursor{2, 1} : TextCursor{1, 2}))
        << "the step did not print";
  }
}

}  // namespace
}  // namespace toerma
