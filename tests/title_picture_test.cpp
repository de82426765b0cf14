// The title picture: what its stages leave on the screen, checked where the result is known
// without the whole frame (a fill that changes nothing, a fill over other colours, where the
// texts land, the ring of the third letter, the cursors at the end), the counters under which
// its faults are reported, and the whole frame against the golden picture.
#include "title/title_picture.h"

#include <gtest/gtest.h>

#include <sstream>

#include "graphics/screen.h"
#include "graphics/text.h"
#include "platform/png/frame_png.h"
#include "services/pacing.h"
#include "services/program_services.h"
#include "services/run_system.h"
#include "support/machine_fixture.h"
#include "title/title_program.h"

namespace toerma {
namespace {

using testing::TestMachine;

// The screen as the title program sets it up before the picture.
struct TitleScreen : TestMachine {
  TitleScreen() {
    set_screen_mode(m, 1);
    set_colours(m, 0, 1);
    clear_screen(m);
  }
  // Runs operations first to last (numbered from 1, as in the script).
  void run(std::size_t first, std::size_t last) {
    for (std::size_t i = first; i <= last; ++i) run_title_operation(m, i - 1);
  }
  ColourNumber at(int x, int y) const {
    return read_pixel(m.screen, {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
  }
};

std::string where(int x, int y) {
  return "(" + std::to_string(x) + "," + std::to_string(y) + ")";
}

TEST(TitlePicture, SecondFillStartsOnItsBorderColourAndChangesNothing) {
  TitleScreen t;
  t.run(1, 4);
  ASSERT_EQ(t.at(100, 100), 3) << "the seed already has the border colour";
  const FramePixels before = t.m.screen.frame;
  t.run(5, 5);
  EXPECT_EQ(t.m.screen.frame, before);
}

TEST(TitlePicture, ThirdFillPaintsOverGreyAndCyanUpToTheMagentaBorder) {
  TitleScreen t;
  t.run(1, 6);
  const FramePixels before = t.m.screen.frame;
  // (100,100) lies in the first square (grey), (40,80) only in the third (cyan).
  ASSERT_EQ(t.at(100, 100), 3);
  ASSERT_EQ(t.at(40, 80), 1);
  t.run(7, 7);
  EXPECT_EQ(t.at(100, 100), 2);
  EXPECT_EQ(t.at(40, 80), 2);
  int from_grey = 0;
  int from_cyan = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    const int x = static_cast<int>(i % 320), y = static_cast<int>(i / 320);
    if (before[i] == t.m.screen.frame[i]) continue;
    ASSERT_EQ(t.m.screen.frame[i], 2) << "a pixel at " << where(x, y) << " became another colour";
    from_grey += before[i] == 3;
    from_cyan += before[i] == 1;
  }
  EXPECT_GT(from_grey, 0);
  EXPECT_GT(from_cyan, 0);
  // Outside the magenta square nothing changed: the first square's corner at (90,31) is grey.
  EXPECT_EQ(t.at(90, 31), 3);
}

TEST(TitlePicture, TextsLandOnTheirCellsWhole) {
  TitleScreen t;
  t.run(1, 53);
  for (const TitleOperation& op : title_script()) {
    if (op.kind != TitleOperation::Kind::text) continue;
    const int row = op.at[0], column = op.at[1];
    for (std::size_t i = 0; i < op.text.size(); ++i) {
      // The cell as the glyph alone paints it, on a scratch screen.
      ScreenState cell;
      cell.frame.fill(1);
      const int c = column + static_cast<int>(i);
      ASSERT_LE(c, 40) << "text at row " << row << " would wrap";
      draw_glyph(cell, static_cast<std::uint8_t>(op.text[i]), row, c, 3);
      for (int y = (row - 1) * 8; y < row * 8; ++y) {
        for (int x = (c - 1) * 8; x < c * 8; ++x) {
          ASSERT_EQ(t.at(x, y),
                    read_pixel(cell, {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}))
              << "character " << i << " of the text at row " << row << ", pixel " << where(x, y);
        }
      }
    }
  }
  // The credit text and the prompt each take the 37 cells from column 3 to column 39.
  EXPECT_EQ(title_script()[42].text.size(), 37U);
  EXPECT_EQ(title_script()[52].text.size(), 37U);
}

TEST(TitlePicture, RingOfTheThirdLetterSpansRows58To74) {
  TitleScreen t;
  t.run(1, 34);
  // Down the column through the centre (140,66): black panel, outer edge at 58, inner edge
  // 60 to 72 with the black hole between, outer edge at 74, black panel.
  std::string column;
  for (int y = 56; y <= 76; ++y) column += static_cast<char>('0' + t.at(140, y));
  EXPECT_EQ(column, "002220000000000022200") << "y 56 to 76 at x 140";
  // The right half only: the ring's rightmost pixels are at x 150 (outer) and 147 (inner).
  EXPECT_EQ(t.at(150, 66), 2);
  EXPECT_EQ(t.at(151, 66), 0);
  EXPECT_EQ(t.at(146, 66), 0);
}

TEST(TitlePicture, LeavesTheCursorsAndThePenWhereTheLastOperationsPutThem) {
  TitleScreen t;
  draw_title_picture(t.m);
  EXPECT_EQ(t.m.screen.graphics_cursor, (ScreenPoint{312, 187}));
  EXPECT_EQ(t.m.screen.text_cursor, (TextCursor{24, 1}));
  EXPECT_EQ(t.m.draw.draw_colour, 2);
  EXPECT_FALSE(t.m.errors.pending_fault);
}

// The picture runs its operations with their numbers fixed in the code: what it leaves is what
// the operations run one by one leave, a statement of the pace after each.
TEST(TitlePicture, IsItsOperationsOneByOneWithAStatementOfThePaceAfterEach) {
  TitleScreen whole, one_by_one;
  draw_title_picture(whole.m);
  for (std::size_t i = 0; i < title_script().size(); ++i) {
    run_title_operation(one_by_one.m, i);
    pace_statement(one_by_one.m);
  }
  const Machine& a = whole.m;
  const Machine& b = one_by_one.m;
  EXPECT_EQ(a.screen.frame, b.screen.frame);
  EXPECT_EQ(a.screen.text, b.screen.text);
  EXPECT_EQ(a.screen.graphics_cursor, b.screen.graphics_cursor);
  EXPECT_EQ(a.screen.text_cursor, b.screen.text_cursor);
  EXPECT_EQ(a.screen.work, b.screen.work);
  EXPECT_EQ(a.errors.program_counter, b.errors.program_counter);
  EXPECT_EQ(a.pacer.statements(), b.pacer.statements());
  EXPECT_EQ(a.pacer.statements(), title_script().size());
}

TEST(TitlePicture, AFaultPendingAfterAFillIsReportedUnderTheCounterOfItsCheck) {
  TitleScreen t;
  t.m.errors.record_fault(error::overflow);
  EXPECT_THROW(draw_title_picture(t.m), ProgramEnded);
  ASSERT_EQ(t.headless.display.reports.size(), 1U);
  EXPECT_EQ(t.headless.display.reports[0],
            "Error 6  at pgm-ctr: " + std::to_string(title_script()[0].pc[1]) + " ");
}

// The whole frame after q, pixel for pixel, against the golden picture. On a mismatch the
// frame drawn and a map of the differing pixels are written next to the build's output.
TEST(TitlePicture, WholeFrameMatchesTheGoldenPicture) {
  const std::string golden_path = std::string(TOERMA_SOURCE_DIR) + "/tests/golden/title.png";
  std::string error;
  const auto golden = read_frame_png(golden_path, &error);
  ASSERT_TRUE(golden) << error;

  PosixSystem::Settings s;
  s.environment = std::vector<std::string>{};
  TestMachine t(s);
  t.headless.keyboard.type("q");
  ASSERT_EQ(run_system(t.m, std::make_shared<TitleProgram>()), 0);
  ASSERT_TRUE(t.headless.display.last_graphics_frame);
  const FramePixels& frame = *t.headless.display.last_graphics_frame;
  EXPECT_EQ(t.headless.display.last_graphics_colours, golden->colours);

  FramePixels diff{};
  int differing = 0;
  std::ostringstream first;
  for (std::size_t i = 0; i < frame.size(); ++i) {
    if (frame[i] == golden->frame[i]) continue;
    diff[i] = 3;
    if (differing++ == 0) {
      first << "first mismatch at " << where(static_cast<int>(i % 320), static_cast<int>(i / 320))
            << ": golden colour " << int{golden->frame[i]} << ", drawn " << int{frame[i]};
    }
  }
  if (differing > 0) {
    const std::string out = std::string(TOERMA_BINARY_DIR) + "/title_";
    write_frame_png(out + "drawn.png", frame, t.headless.display.last_graphics_colours);
    write_frame_png(out + "diff.png", diff, {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 0, 0}}});
    ADD_FAILURE() << differing << " pixels differ; " << first.str() << "\nsee " << out
                  << "drawn.png and " << out << "diff.png";
  }
}

}  // namespace
}  // namespace toerma
