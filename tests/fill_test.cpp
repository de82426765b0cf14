// The area fill: what it paints, where it runs out of room for seeds, the fill service's
// colours, cursor and errors, and the fast fill against a plain pixel-by-pixel one.
#include "graphics/fill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/figures.h"
#include "graphics/open_rows.h"
#include "graphics/screen.h"
#include "support/machine_fixture.h"

namespace toerma {
namespace {

using testing::error_of;
using testing::TestMachine;

// The fill one pixel at a time, in its order of work: the span right from the seed, then left;
// the row above, then the row below, each scanned from L to R (at least at L) with the in-run
// flag; a seed that finds the stack full is dropped and ends the scan of its row.
// The pixels a fill had painted each time its watch was told.
using Tells = std::vector<std::uint64_t>;

bool reference_flood(ScreenState& s, ScreenPoint seed, ColourNumber paint, ColourNumber border,
                     int capacity, std::uint64_t every = 0, Tells* tells = nullptr) {
  const int x_min = s.clip.x_min, x_max = s.clip.x_max, y_min = s.clip.y_min, y_max = s.clip.y_max;
  auto read = [&](int x, int y) {
    return read_pixel(s, {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
  };
  auto plot = [&](int x, int y) {
    plot_pixel(s, {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}, paint);
  };
  if (read(seed.x, seed.y) == border) return false;
  std::vector<ScreenPoint> stack;
  bool ran_out = false;
  auto push = [&](int x, int y) {
    if (static_cast<int>(stack.size()) >= capacity) {
      ran_out = true;
      return false;
    }
    stack.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
    return true;
  };
  push(seed.x, seed.y);
  std::uint64_t told = 0, since = 0;
  while (!stack.empty()) {
    // With a watch, it is told before each pop that follows `every` or more pixels painted
    // since it was told last.
    if (tells && since >= every) {
      told += since;
      since = 0;
      tells->push_back(told);
    }
    const int x = stack.back().x, y = stack.back().y;
    stack.pop_back();
    int right = x - 1, left = x_min;
    bool painted = false;
    for (int i = x;; ++i) {
      if (read(i, y) == border) {
        right = i - 1;
        break;
      }
      plot(i, y);
      painted = true;
      if (i == x_max) {
        right = x_max;
        break;
      }
    }
    if (x > x_min) {
      for (int i = x - 1;; --i) {
        if (read(i, y) == border) {
          left = i + 1;
          break;
        }
        plot(i, y);
        if (i == x_min) {
          left = x_min;
          break;
        }
      }
    }
    if (!painted) {
      left = x;
      right = x - 1;
    }
    since += static_cast<std::uint64_t>(right - left + 1);
    for (const int row : {y - 1, y + 1}) {
      if (row < y_min || row > y_max) continue;
      bool in_run = false;
      for (int i = left; i <= std::max(left, right); ++i) {
        const ColourNumber c = read(i, row);
        if (c == border) {
          in_run = false;
        } else if (c != paint && !in_run) {
          in_run = true;
          if (!push(i, row)) break;
        }
      }
    }
  }
  return ran_out;
}

// A watch of the fill on s, every `every` pixels (none for 0): what it had filled each time
// it was told.
struct FillWatcher {
  Tells seen;
  const ScreenState* screen;
  FillWatcher(ScreenState& s, std::uint64_t every) : screen(&s) {
    if (every == 0) return;
    s.watch = {[](void* context) {
                 auto& t = *static_cast<FillWatcher*>(context);
                 t.seen.push_back(t.screen->work.pixels_filled);
               },
               this, every};
  }
  FillWatcher(const FillWatcher&) = delete;
  FillWatcher& operator=(const FillWatcher&) = delete;
};

std::uint8_t& at(ScreenState& s, int x, int y) {
  return s.frame[static_cast<std::size_t>(y) * frame_width + static_cast<std::size_t>(x)];
}

// Empty when the frames agree, else the first pixel where they differ.
std::string first_difference(const FramePixels& got, const FramePixels& want) {
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (got[i] != want[i]) {
      std::ostringstream out;
      out << "pixel (" << i % frame_width << "," << i / frame_width << ") is " << int{got[i]}
          << ", expected " << int{want[i]};
      return out.str();
    }
  }
  return {};
}

ScreenState graphics_screen() {
  ScreenState s;
  s.graphics = true;
  s.mode = 1;
  return s;
}

// Screen all 0 except border colour 1 at every even x of row 101.
ScreenState comb_screen() {
  ScreenState s = graphics_screen();
  for (int x = 0; x < frame_width; x += 2) at(s, x, 101) = 1;
  return s;
}

// What a fill from (0,100) with paint 2 and border 1 leaves on the comb screen when the row-101
// seeds run out of room after the one at last_odd_x: rows 0 to 100 and 102, and the odd pixels
// of row 101 up to last_odd_x.
FramePixels comb_filled(int last_odd_x) {
  ScreenState s = comb_screen();
  for (int y = 0; y < frame_height; ++y) {
    for (int x = 0; x < frame_width; ++x) {
      if (y <= 100 || y == 102 || (y == 101 && x % 2 == 1 && x <= last_odd_x)) at(s, x, y) = 2;
    }
  }
  return s.frame;
}

TEST(FloodFill, CoversAClearedScreenWithOneSeedWaitingAtMost) {
  ScreenState s = graphics_screen();
  // A stack of one seed is enough: the seed of each row is popped before the next is pushed.
  EXPECT_FALSE(flood_fill(s, {0, 0}, 1, 1, 1));
  EXPECT_EQ(std::count(s.frame.begin(), s.frame.end(), 1), frame_width * frame_height);
}

TEST(FloodFill, StopsAtTheBorderColourOnly) {
  struct Case {
    const char* name;
    void (*prepare)(ScreenState&);
    ScreenPoint seed;
    ColourNumber paint, border;
    void (*expect)(ScreenState&);  // turns the prepared screen into the expected one
  };
  const Case cases[] = {
      {"seed on a border pixel paints nothing",
       [](ScreenState& s) { s.frame.fill(3); },
       {100, 100},
       3,
       3,
       [](ScreenState&) {}},
      {"inside a circle of radius 2 the 9 inner pixels make a disc of 21",
       [](ScreenState& s) {
         const int ring[12][2] = {{0, 2}, {0, -2}, {1, 2},  {-1, 2},  {1, -2}, {-1, -2},
                                  {2, 1}, {-2, 1}, {2, -1}, {-2, -1}, {2, 0},  {-2, 0}};
         for (const auto& d : ring) at(s, 50 + d[0], 60 + d[1]) = 2;
       },
       {50, 60},
       2,
       2,
       [](ScreenState& s) {
         for (int dy = -1; dy <= 1; ++dy) {
           for (int dx = -1; dx <= 1; ++dx) at(s, 50 + dx, 60 + dy) = 2;
         }
       }},
      {"a row of the paint colour holds a fill with another border colour",
       [](ScreenState& s) {
         for (int x = 0; x < frame_width; ++x) at(s, x, 100) = 2;
       },
       {50, 50},
       2,
       1,
       [](ScreenState& s) {
         for (int y = 0; y < 100; ++y) {
           for (int x = 0; x < frame_width; ++x) at(s, x, y) = 2;
         }
       }},
      {"one pixel of another colour in that row lets the fill through",
       [](ScreenState& s) {
         for (int x = 0; x < frame_width; ++x) at(s, x, 100) = 2;
         at(s, 200, 100) = 0;
       },
       {50, 50},
       2,
       1,
       [](ScreenState& s) { s.frame.fill(2); }},
      {"other colours inside the region are painted over, diagonals do not connect",
       [](ScreenState& s) {
         for (int x = 10; x <= 20; ++x) at(s, x, 10) = at(s, x, 20) = 3;
         for (int y = 10; y <= 20; ++y) at(s, 10, y) = at(s, 20, y) = 3;
         at(s, 15, 15) = 1;
         at(s, 12, 17) = 2;
       },
       {11, 11},
       1,
       3,
       [](ScreenState& s) {
         for (int y = 11; y < 20; ++y) {
           for (int x = 11; x < 20; ++x) at(s, x, y) = 1;
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenState s = graphics_screen();
    c.prepare(s);
    ScreenState want = s;
    c.expect(want);
    EXPECT_FALSE(flood_fill(s, c.seed, c.paint, c.border, statement_seed_capacity));
    EXPECT_EQ(first_difference(s.frame, want.frame), "");
  }
}

TEST(FloodFill, DropsSeedsThatFindTheStackFull) {
  // Row 100's span finds 160 runs in row 101; next to the seed of row 99 only capacity - 1 of
  // them find room, and the seed for row 103 finds none either.
  struct Case {
    int capacity;
    int last_odd_x;
  };
  for (const Case c : {Case{statement_seed_capacity, 215}, Case{draw_string_seed_capacity, 213}}) {
    SCOPED_TRACE(c.capacity);
    ScreenState s = comb_screen();
    EXPECT_TRUE(flood_fill(s, {0, 100}, 2, 1, c.capacity));
    EXPECT_EQ(first_difference(s.frame, comb_filled(c.last_odd_x)), "");
  }
}

TEST(FloodFill, PaintsExactlyWhatTheOneByOneFillPaints) {
  std::mt19937 random(20240607);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const int capacities[] = {0, 1, 2, 3, 7, 20, draw_string_seed_capacity, statement_seed_capacity};
  for (int round = 0; round < 1500; ++round) {
    ScreenState s = graphics_screen();
    // Noise of every density, boxes and lines of one colour, or both, so that the spans and
    // runs come in every length and the stack runs full at every depth.
    const int style = below(3);
    if (style != 1) {
      const int weights[4] = {below(10) + 1, below(3), below(3), below(3)};
      const int total = weights[0] + weights[1] + weights[2] + weights[3];
      for (auto& p : s.frame) {
        int r = below(total), c = 0;
        while (r >= weights[c]) r -= weights[c++];
        p = static_cast<std::uint8_t>(c);
      }
    }
    if (style != 0) {
      for (int n = below(60); n > 0; --n) {
        const auto colour = static_cast<std::uint8_t>(below(4));
        const int x0 = below(frame_width), y0 = below(frame_height);
        const int x1 = std::min(frame_width - 1, x0 + below(below(2) ? 4 : 200));
        const int y1 = std::min(frame_height - 1, y0 + below(below(2) ? 4 : 120));
        for (int y = y0; y <= y1; ++y) {
          for (int x = x0; x <= x1; ++x) {
            if (y == y0 || y == y1 || x == x0 || x == x1) at(s, x, y) = colour;
          }
        }
      }
    }
    const ScreenPoint seed{static_cast<std::int16_t>(below(frame_width)),
                           static_cast<std::int16_t>(below(frame_height))};
    const auto paint = static_cast<ColourNumber>(below(4));
    const auto border = below(2) ? paint : static_cast<ColourNumber>(below(4));
    const int capacity = capacities[below(8)];
    ScreenState want = s;
    const bool want_ran_out = reference_flood(want, seed, paint, border, capacity);
    const bool ran_out = flood_fill(s, seed, paint, border, capacity);
    const std::string diff = first_difference(s.frame, want.frame);
    if (ran_out != want_ran_out || !diff.empty()) {
      FAIL() << "round " << round << " style " << style << " seed (" << seed.x << "," << seed.y
             << ") paint " << int{paint} << " border " << int{border} << " capacity " << capacity
             << ": ran out " << ran_out << ", expected " << want_ran_out << "; " << diff;
    }
  }
}

// Regions whose rows are the same span one after another, which the fill steps through without
// its stack: the rows stop being so at a gap beside the span, a border pixel inside it, a row
// that widens, a row with no pixel to fill, the clip rectangle's edges, and with the paint
// colour as the border; with a watch, told at the same steps; with each form of the pass that
// paints those rows.
TEST(FloodFill, BoxesRowAfterRowPaintWhatTheOneByOneFillPaints) {
  auto outline = [](ScreenState& s, int x0, int y0, int x1, int y1, std::uint8_t c) {
    for (int x = x0; x <= x1; ++x) at(s, x, y0) = at(s, x, y1) = c;
    for (int y = y0; y <= y1; ++y) at(s, x0, y) = at(s, x1, y) = c;
  };
  const struct {
    const char* name;
    void (*draw)(ScreenState& s);
    ScreenPoint seed;
    ColourNumber paint, border;
  } cases[] = {
      {"the whole screen", [](ScreenState&) {}, {160, 100}, 1, 1},
      {"a box", [](ScreenState&) {}, {100, 100}, 2, 3},
      {"a gap beside the span", [](ScreenState& s) { at(s, 39, 120) = 0; }, {100, 100}, 2, 3},
      {"a border pixel inside", [](ScreenState& s) { at(s, 150, 130) = 3; }, {100, 100}, 2, 3},
      {"a row that widens", [](ScreenState& s) { at(s, 161, 70) = 0; }, {100, 100}, 2, 3},
      {"paint and border alike", [](ScreenState&) {}, {100, 100}, 3, 3},
      {"a row of the paint colour across",
       [](ScreenState& s) {
         for (int x = 40; x <= 160; ++x) at(s, x, 130) = 2;
       },
       {100, 100},
       2,
       3},
      {"a row of paint and border pixels across, one of neither in the next",
       [](ScreenState& s) {
         for (int x = 40; x <= 160; ++x) at(s, x, 70) = static_cast<std::uint8_t>(2 + x % 2);
         at(s, 150, 69) = 1;
       },
       {100, 100},
       2,
       3},
      {"noise of the paint colour",
       [](ScreenState& s) { at(s, 90, 140) = at(s, 60, 55) = 2; },
       {100, 100},
       2,
       3},
  };
  // Every form of the rows' pass the processor takes, then the one taken before, which stays.
  std::vector<RowsForm> forms;
  for (const RowsForm form :
       {RowsForm::groups_of_16, RowsForm::groups_of_32, RowsForm::groups_of_64}) {
    if (rows_form_available(form)) forms.push_back(form);
  }
  forms.push_back(use_rows_form(forms.back()));
  for (const RowsForm form : forms) {
    use_rows_form(form);
    for (const auto& c : cases) {
      for (const bool clipped : {false, true}) {
        for (const int capacity : {1, 2, statement_seed_capacity}) {
          // Watched also every 10 rows of the box and of the screen, so that a block ends
          // just as the watch is due.
          for (const std::uint64_t every : {0, 97, 1210, 3200}) {
            ScreenState s = graphics_screen();
            if (clipped) s.clip = {40, 160, 50, 150};
            if (c.border != c.paint || c.border == 3) outline(s, 39, 49, 161, 151, 3);
            c.draw(s);
            ScreenState want = s;
            Tells want_tells;
            const bool want_ran_out = reference_flood(want, c.seed, c.paint, c.border, capacity,
                                                      every, every ? &want_tells : nullptr);
            const FillWatcher tells(s, every);
            const std::string where = std::string(c.name) + (clipped ? ", clipped" : "") +
                                      ", capacity " + std::to_string(capacity) +
                                      ", watched every " + std::to_string(every) + ", form " +
                                      std::to_string(static_cast<int>(form));
            EXPECT_EQ(flood_fill(s, c.seed, c.paint, c.border, capacity), want_ran_out) << where;
            EXPECT_EQ(first_difference(s.frame, want.frame), "") << where;
            EXPECT_EQ(tells.seen, want_tells) << where;
          }
        }
      }
    }
  }
}

// Regions whose rows narrow or shift by a pixel or so from row to row, as the title's rotated
// squares, which the fill steps through without its stack: their rows stop being so at a
// border pixel inside a row or among its first or last pixels, a second run in a row, a gap
// in a side, a pixel of the paint colour beside a seed, and the clip rectangle's edges; with
// the paint colour as the border or not, and with a watch, told at the same steps.
TEST(FloodFill, RotatedSquaresRowAfterRowPaintWhatTheOneByOneFillPaints) {
  constexpr std::uint8_t outline_colour = 3;
  auto line = [](ScreenState& s, int x0, int y0, int x1, int y1, std::uint8_t c) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    for (int e = dx + dy;;) {
      at(s, x0, y0) = c;
      if (x0 == x1 && y0 == y1) return;
      const int twice = 2 * e;
      if (twice >= dy) e += dy, x0 += sx;
      if (twice <= dx) e += dx, y0 += sy;
    }
  };
  struct Corners {
    int x[4], y[4];
  };
  const Corners squares[] = {{{90, 180, 110, 20}, {30, 90, 170, 110}},
                             {{60, 170, 140, 30}, {40, 60, 160, 140}},
                             {{120, 175, 80, 25}, {35, 120, 165, 80}},
                             {{160, 300, 160, 20}, {1, 100, 198, 100}}};
  // The part of row y inside the outline, from x = 100.
  auto inside = [](const ScreenState& s, int y) {
    const std::uint8_t* row = s.frame.data() + y * frame_width;
    int left = 100, right = 100;
    while (row[left - 1] != outline_colour) --left;
    while (row[right + 1] != outline_colour) ++right;
    return std::pair{left, right};
  };
  const struct {
    const char* name;
    void (*change)(ScreenState& s, std::pair<int, int> (*inside)(const ScreenState&, int));
  } cases[] = {
      {"the outline alone", [](ScreenState&, auto) {}},
      {"a border pixel inside a row",
       [](ScreenState& s, auto in) { at(s, in(s, 130).first + 24, 130) = outline_colour; }},
      {"a border pixel among a row's first",
       [](ScreenState& s, auto in) { at(s, in(s, 60).first + 2, 60) = outline_colour; }},
      {"a border pixel among a row's last, a second run after it",
       [](ScreenState& s, auto in) {
         at(s, in(s, 140).second - 3, 140) = outline_colour;
         at(s, in(s, 70).second - 1, 70) = outline_colour;
       }},
      {"gaps in the sides",
       [](ScreenState& s, auto in) {
         const int left = in(s, 105).first, right = in(s, 95).second;
         for (int i = 1; i <= 3; ++i) at(s, left - i, 105) = at(s, right + i, 95) = 0;
         at(s, left - 20, 105) = at(s, right + 20, 95) = outline_colour;
       }},
      {"a pixel of the paint colour beside a seed",
       [](ScreenState& s, auto in) {
         at(s, in(s, 125).first, 125) = 2;
         at(s, in(s, 50).second, 50) = 2;
         at(s, in(s, 104).first, 105) = 2;
       }},
      {"crossed by lines of another colour",
       [](ScreenState& s, auto) {
         for (int y = 20; y < 180; y += 7) at(s, 40 + y / 2, y) = at(s, 180 - y / 2, y) = 1;
       }},
  };
  for (const Corners& square : squares) {
    for (const auto& c : cases) {
      ScreenState drawn = graphics_screen();
      for (int i = 0; i < 4; ++i) {
        line(drawn, square.x[i], square.y[i], square.x[(i + 1) % 4], square.y[(i + 1) % 4],
             outline_colour);
      }
      c.change(drawn, +inside);
      for (const ColourNumber paint : {ColourNumber{3}, ColourNumber{2}}) {
        for (const ClipRect clip : {ClipRect{0, 319, 0, 199}, ClipRect{40, 160, 50, 150}}) {
          for (const int capacity : {1, 2, statement_seed_capacity}) {
            for (const std::uint64_t every : {std::uint64_t{0}, std::uint64_t{97}}) {
              ScreenState s = drawn;
              s.clip = clip;
              ScreenState want = s;
              Tells want_tells;
              const bool want_ran_out =
                  reference_flood(want, {100, 100}, paint, outline_colour, capacity, every,
                                  every ? &want_tells : nullptr);
              const FillWatcher tells(s, every);
              const std::string where =
                  std::string(c.name) + ", square at (" + std::to_string(square.x[0]) + "," +
                  std::to_string(square.y[0]) + "), paint " + std::to_string(paint) + ", clip x " +
                  std::to_string(clip.x_min) + ", capacity " + std::to_string(capacity) +
                  ", watched every " + std::to_string(every);
              EXPECT_EQ(flood_fill(s, {100, 100}, paint, outline_colour, capacity), want_ran_out)
                  << where;
              EXPECT_EQ(first_difference(s.frame, want.frame), "") << where;
              EXPECT_EQ(tells.seen, want_tells) << where;
            }
          }
        }
      }
    }
  }
}

// Mazes of corridors 1 to 15 pixels wide, whose columns the fill steps through without its
// stack: their rows stop being so at a side opening, a border pixel or a pixel of the paint
// colour inside, a row that widens, and the clip rectangle's edges; with the paint colour as
// the border or not, and with a watch, told at the same steps.
TEST(FloodFill, MazeColumnsPaintWhatTheOneByOneFillPaints) {
  constexpr std::uint8_t wall = 3;
  std::mt19937 random(1989);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (const int corridor : {1, 3, 12, 13, 14, 15}) {
    ScreenState drawn = graphics_screen();
    drawn.frame.fill(wall);
    // Cells a corridor wide, each opened towards a random neighbour, so that the columns run
    // on for several cells and turn; the outermost ones reach the screen's edges.
    const int pitch = corridor + 1;
    for (int cy = 0; cy * pitch < frame_height; ++cy) {
      for (int cx = 0; cx * pitch < frame_width; ++cx) {
        const bool down = below(3) != 0;
        for (int y = cy * pitch; y < std::min(frame_height, cy * pitch + pitch); ++y) {
          for (int x = cx * pitch; x < std::min(frame_width, cx * pitch + pitch); ++x) {
            const bool inside = y < cy * pitch + corridor && x < cx * pitch + corridor;
            const bool opening = down ? x < cx * pitch + corridor : y < cy * pitch + corridor;
            if (inside || opening) at(drawn, x, y) = 0;
          }
        }
      }
    }
    for (int n = 0; n < 300; ++n) {
      at(drawn, below(frame_width), below(frame_height)) = static_cast<std::uint8_t>(below(4));
    }
    for (const ColourNumber paint : {ColourNumber{2}, ColourNumber{3}}) {
      for (const ClipRect clip : {ClipRect{0, 319, 0, 199}, ClipRect{37, 201, 21, 150}}) {
        for (const int capacity : {1, 2, 7, statement_seed_capacity}) {
          for (const std::uint64_t every : {std::uint64_t{0}, std::uint64_t{5}}) {
            ScreenState s = drawn;
            s.clip = clip;
            const ScreenPoint seed{static_cast<std::int16_t>(clip.x_min + 1),
                                   static_cast<std::int16_t>(clip.y_min + 1)};
            ScreenState want = s;
            Tells want_tells;
            const bool want_ran_out = reference_flood(want, seed, paint, wall, capacity, every,
                                                      every ? &want_tells : nullptr);
            const FillWatcher tells(s, every);
            const std::string where =
                "corridor " + std::to_string(corridor) + ", paint " + std::to_string(paint) +
                ", clip x " + std::to_string(clip.x_min) + ", capacity " +
                std::to_string(capacity) + ", watched every " + std::to_string(every);
            EXPECT_EQ(flood_fill(s, seed, paint, wall, capacity), want_ran_out) << where;
            EXPECT_EQ(first_difference(s.frame, want.frame), "") << where;
            EXPECT_EQ(tells.seen, want_tells) << where;
          }
        }
      }
    }
  }
}

// Small ragged regions with the paint colour as the border, as the title picture's small
// fills: rows reached from both sides, so that seeds find their pixel painted by the time
// they are popped (an empty span, whose scans look at one pixel of each row beside it); with
// the stack running full at every depth, the clip rectangle cutting the region, and a watch.
TEST(FloodFill, SmallRaggedRegionsPaintWhatTheOneByOneFillPaints) {
  constexpr ColourNumber colour = 2;  // paint and border
  std::mt19937 random(1986);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const int capacities[] = {1, 2, 3, 5, 8, statement_seed_capacity};
  for (int round = 0; round < 600; ++round) {
    ScreenState s = graphics_screen();
    s.frame.fill(colour);
    const int w = 4 + below(29), h = 4 + below(29);
    const int x0 = below(frame_width - w + 1), y0 = below(frame_height - h + 1);
    const int one_in = 2 + below(4);  // border pixels, one in this many
    const std::uint8_t others[] = {0, 1, 3};
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) {
        at(s, x, y) = below(one_in) == 0 ? colour : others[below(3)];
      }
    }
    if (below(3) == 0) {
      s.clip = {static_cast<std::int16_t>(x0 + below(w / 2)),
                static_cast<std::int16_t>(x0 + w / 2 + below(w / 2)),
                static_cast<std::int16_t>(y0 + below(h / 2)),
                static_cast<std::int16_t>(y0 + h / 2 + below(h / 2))};
    }
    // Within the region and the clip rectangle, as the one-by-one fill takes for granted.
    auto within = [&](int lo, int hi) {
      return static_cast<std::int16_t>(lo + below(hi - lo + 1));
    };
    const ScreenPoint seed{
        within(std::max<int>(x0, s.clip.x_min), std::min<int>(x0 + w - 1, s.clip.x_max)),
        within(std::max<int>(y0, s.clip.y_min), std::min<int>(y0 + h - 1, s.clip.y_max))};
    const int capacity = capacities[below(6)];
    const std::uint64_t every = below(3) == 0 ? 1 + below(8) : 0;
    ScreenState want = s;
    Tells want_tells;
    const bool want_ran_out =
        reference_flood(want, seed, colour, colour, capacity, every, every ? &want_tells : nullptr);
    const FillWatcher tells(s, every);
    const std::string where = "round " + std::to_string(round) + ", seed (" +
                              std::to_string(seed.x) + "," + std::to_string(seed.y) +
                              "), capacity " + std::to_string(capacity) + ", watched every " +
                              std::to_string(every);
    ASSERT_EQ(flood_fill(s, seed, colour, colour, capacity), want_ran_out) << where;
    ASSERT_EQ(first_difference(s.frame, want.frame), "") << where;
    ASSERT_EQ(tells.seen, want_tells) << where;
  }
}

TEST(FillArea, TakesItsColoursFromTheMask) {
  // Nested box outlines of colours 1, 2 and 3 around the seed, so that the border colour
  // decides how far the fill goes and the paint colour shows.
  auto nested_boxes = [](ScreenState& s) {
    for (int colour = 1; colour <= 3; ++colour) {
      const int d = 10 * colour;
      for (int i = -d; i <= d; ++i) {
        at(s, 160 + i, 100 - d) = at(s, 160 + i, 100 + d) = static_cast<std::uint8_t>(colour);
        at(s, 160 - d, 100 + i) = at(s, 160 + d, 100 + i) = static_cast<std::uint8_t>(colour);
      }
    }
  };
  struct Case {
    const char* name;
    std::uint8_t mask;
    std::int16_t paint, border;
    ColourNumber want_paint, want_border;
  };
  const Case cases[] = {
      {"6 and 7 are paint 2 and border 3", 0x03, 6, 7, 2, 3},
      {"-1 is colour 3", 0x03, -1, 5, 3, 1},
      {"no border colour: the paint colour", 0x02, 2, 0, 2, 2},
      {"no colours: the default colour for both", 0x00, 1, 1, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine t;
    set_screen_mode(t.m, 1);
    nested_boxes(t.m.screen);
    ScreenState want = t.m.screen;
    reference_flood(want, {160, 100}, c.want_paint, c.want_border, statement_seed_capacity);
    ASSERT_NE(first_difference(t.m.screen.frame, want.frame), "");  // the fill paints something
    fill_area(t.m, c.mask, 160.0, 100.0, c.paint, c.border);
    EXPECT_EQ(first_difference(t.m.screen.frame, want.frame), "");
    EXPECT_EQ(t.m.screen.graphics_cursor, (ScreenPoint{160, 100}));
  }
}

TEST(FillArea, TakesTheSeedAsAPointAndLeavesTheCursorThere) {
  // Columns of colour 3 at every x divisible by 4: the column the fill paints shows its seed.
  struct Case {
    const char* name;
    std::uint8_t mask;
    ScreenPoint cursor;
    double x, y;
    ScreenPoint seed;
    bool overflow;
  };
  constexpr std::uint8_t both = fill_mask::paint | fill_mask::border;
  constexpr std::uint8_t relative = both | fill_mask::relative;
  const Case cases[] = {
      {"absolute, halves to even", both, {160, 100}, 6.5, 2.5, {6, 2}, false},
      {"absolute, nearest", both, {0, 0}, 9.4999, 198.5001, {9, 199}, false},
      {"relative to the cursor", relative, {100, 50}, 2.6, -1.5, {103, 48}, false},
      {"off screen to the left", both, {160, 100}, -1.0, 50.0, {-1, 50}, false},
      {"off screen below", both, {160, 100}, 0.0, 199.5, {0, 200}, false},
      {"relative, wrapping around", relative, {32767, 10}, 2.0, 0.0, {-32767, 10}, false},
      {"a coordinate too large", both, {160, 100}, 40000.0, 50.0, {32767, 50}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine t;
    set_screen_mode(t.m, 1);
    for (int y = 0; y < frame_height; ++y) {
      for (int x = 0; x < frame_width; x += 4) at(t.m.screen, x, y) = 3;
    }
    ScreenState want = t.m.screen;
    if (in_clip(want, c.seed)) reference_flood(want, c.seed, 1, 3, statement_seed_capacity);
    t.m.screen.graphics_cursor = c.cursor;
    fill_area(t.m, c.mask, c.x, c.y, 1, 3);
    EXPECT_EQ(first_difference(t.m.screen.frame, want.frame), "");
    EXPECT_EQ(t.m.screen.graphics_cursor, c.seed);
    EXPECT_EQ(t.m.errors.pending_fault,
              c.overflow ? std::optional<RuntimeError>(error::overflow) : std::nullopt);
  }
}

// A seed of whole numbers, as the title picture gives it, fills what the same numbers as reals
// fill under every mask, relative ones among them, with colours beyond 3, seeds off the screen
// and a stack that runs out: the frame, the cursor, the tally and the error alike.
TEST(FillArea, AWholeSeedFillsWhatTheRealOneFills) {
  const ScreenPoint seeds[] = {{0, 100}, {160, 100}, {-1, 50}, {0, 200}, {32767, 10}};
  for (int mask = 0; mask < 8; ++mask) {
    for (const ScreenPoint seed : seeds) {
      for (const int capacity : {statement_seed_capacity, 5}) {
        SCOPED_TRACE(::testing::Message() << "mask " << mask << " seed " << seed.x << "," << seed.y
                                          << " capacity " << capacity);
        TestMachine real, whole;
        for (TestMachine* t : {&real, &whole}) {
          set_screen_mode(t->m, 1);
          t->m.screen.frame = comb_screen().frame;
          t->m.screen.graphics_cursor = {100, 50};
        }
        const auto m = static_cast<std::uint8_t>(mask);
        const auto real_error = error_of([&] {
          fill_area(real.m, m, static_cast<double>(seed.x), static_cast<double>(seed.y), 6, 5,
                    capacity);
        });
        EXPECT_EQ(error_of([&] { fill_area(whole.m, m, seed, 6, 5, capacity); }), real_error);
        EXPECT_EQ(first_difference(whole.m.screen.frame, real.m.screen.frame), "");
        EXPECT_EQ(whole.m.screen.graphics_cursor, real.m.screen.graphics_cursor);
        EXPECT_EQ(whole.m.screen.work, real.m.screen.work);
        EXPECT_EQ(whole.m.errors.pending_fault, real.m.errors.pending_fault);
      }
    }
  }
  TestMachine text_mode;
  EXPECT_EQ(error_of([&] {
              fill_area(text_mode.m, fill_mask::paint, ScreenPoint{0, 0}, 1, 0);
            }),
            error::illegal_call);
  EXPECT_EQ(text_mode.m.screen.graphics_cursor, (ScreenPoint{160, 100}));
}

TEST(FillArea, AClosedOutlineOfSegmentsHoldsTheFill) {
  // Steep, shallow and diagonal edges: consecutive pixels of a segment touch at least at a
  // corner, and the fill never passes diagonally.
  TestMachine t;
  set_screen_mode(t.m, 1);
  const ScreenPoint corners[] = {{40, 20}, {200, 35}, {230, 180}, {120, 60}, {30, 170}};
  for (std::size_t i = 0; i < std::size(corners); ++i) {
    draw_segment(t.m.screen, corners[i], corners[(i + 1) % std::size(corners)], 2, solid_line);
  }
  const FramePixels outline = t.m.screen.frame;
  fill_area(t.m, fill_mask::paint, 60.0, 40.0, 2, 0);
  int painted = 0;
  for (int y = 0; y < frame_height; ++y) {
    for (int x = 0; x < frame_width; ++x) {
      if (at(t.m.screen, x, y) == outline[static_cast<std::size_t>(y * frame_width + x)]) continue;
      ++painted;
      ASSERT_TRUE(x > 30 && x < 230 && y > 20 && y < 180) << "leaked to (" << x << "," << y << ")";
    }
  }
  EXPECT_GT(painted, 5000);
}

TEST(FillArea, RaisesTheOverflowAfterPainting) {
  struct Case {
    int capacity;
    int last_odd_x;
  };
  for (const Case c : {Case{statement_seed_capacity, 215}, Case{draw_string_seed_capacity, 213}}) {
    SCOPED_TRACE(c.capacity);
    TestMachine t;
    set_screen_mode(t.m, 1);
    t.m.screen.frame = comb_screen().frame;
    EXPECT_EQ(error_of([&] {
                fill_area(t.m, fill_mask::paint | fill_mask::border, 0.0, 100.0, 2, 1, c.capacity);
              }),
              error::fill_overflow);
    EXPECT_EQ(first_difference(t.m.screen.frame, comb_filled(c.last_odd_x)), "");
  }
}

TEST(FillArea, RefusesWithoutAGraphicsMode) {
  TestMachine t;
  EXPECT_EQ(error_of([&] { fill_area(t.m, fill_mask::paint, 0.0, 0.0, 1, 0); }),
            error::illegal_call);
  EXPECT_EQ(t.m.screen.graphics_cursor, (ScreenPoint{160, 100}));
  EXPECT_EQ(std::count(t.m.screen.frame.begin(), t.m.screen.frame.end(), 0),
            frame_width * frame_height);
}

}  // namespace
}  // namespace toerma
