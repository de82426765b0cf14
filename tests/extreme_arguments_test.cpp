// Services at the far ends of what their arguments allow: coordinates at the 16-bit bounds and
// just past them, the largest radii and the flattest ellipses, the longest texts and the
// deepest strings, text that scrolls thousands of times, a fill that runs out of room for its
// seeds, and the type-ahead buffer and the text store filled up. Each case ends with the error
// the system defines for it or with a picture that is known in advance; the sanitised build runs
// the same table to show that none of them reads or writes out of bounds on the way.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "graphics/draw_string.h"
#include "graphics/draw_variables.h"
#include "graphics/figures.h"
#include "graphics/fill.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "services/print.h"
#include "services/text_services.h"
#include "support/machine_fixture.h"

namespace toerma {
namespace {

using testing::TestMachine;

// One case's machine in the graphics mode, with room for the values a case reads.
struct Scene {
  TestMachine t;
  Machine& m = t.m;
  std::vector<TextValue> values;
  Scene() { set_screen_mode(m, 1); }
  HeadlessKeyboard& keyboard() { return t.headless.keyboard; }
};

// How a call ends: it returns, it raises a run-time error, or it waits for a key that will
// never come (the scripted keyboard ran out).
struct Outcome {
  enum Kind { returns, raises, waits } kind = returns;
  RuntimeError number = 0;
};
constexpr Outcome returns{};
constexpr Outcome waits{Outcome::waits};
constexpr Outcome raises(RuntimeError n) {
  return {Outcome::raises, n};
}

// What must hold afterwards: empty when it holds, else the first thing that does not.
using Check = std::function<std::string(Scene&)>;

struct Extreme {
  std::string name;
  std::function<void(Scene&)> call;
  Outcome outcome = returns;
  std::optional<RuntimeError> pending;  // the fault left pending (none when not given)
  std::vector<Check> checks;
  std::function<void(Scene&)> setup = {};
};

ColourNumber pixel(const Scene& r, int x, int y) {
  return read_pixel(r.m.screen, {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
}

std::string at(int x, int y) {
  return "(" + std::to_string(x) + "," + std::to_string(y) + ")";
}

// The frame holds exactly n pixels of colour other than 0.
Check pixels_set(int n) {
  return [n](Scene& r) -> std::string {
    int count = 0;
    for (auto p : r.m.screen.frame) count += p != 0;
    if (count == n) return "";
    return std::to_string(count) + " pixels set, want " + std::to_string(n);
  };
}

// Every pixel for which want(x, y) gives a colour has that colour; the others are 0.
Check picture(std::function<int(int, int)> want) {
  return [want](Scene& r) -> std::string {
    for (int y = 0; y < frame_height; ++y) {
      for (int x = 0; x < frame_width; ++x) {
        const int w = want(x, y);
        if (pixel(r, x, y) != w) {
          return "pixel " + at(x, y) + " is " + std::to_string(pixel(r, x, y)) + ", want " +
                 std::to_string(w);
        }
      }
    }
    return "";
  };
}

// The frame is the one that draw gives on a fresh graphics screen.
Check same_frame_as(std::function<void(Machine&)> draw) {
  return [draw](Scene& r) -> std::string {
    Scene fresh;
    draw(fresh.m);
    for (int y = 0; y < frame_height; ++y) {
      for (int x = 0; x < frame_width; ++x) {
        if (pixel(r, x, y) != pixel(fresh, x, y)) {
          return "pixel " + at(x, y) + " is " + std::to_string(pixel(r, x, y)) + ", want " +
                 std::to_string(pixel(fresh, x, y));
        }
      }
    }
    return "";
  };
}

Check cursor_at(int x, int y) {
  return [x, y](Scene& r) -> std::string {
    const ScreenPoint c = r.m.screen.graphics_cursor;
    if (c.x == x && c.y == y) return "";
    return "graphics cursor at " + at(c.x, c.y) + ", want " + at(x, y);
  };
}

Check text_cursor_at(int row, int column) {
  return [row, column](Scene& r) -> std::string {
    const TextCursor c = r.m.screen.text_cursor;
    if (c.row == row && c.column == column) return "";
    return "text cursor at " + at(c.row, c.column) + ", want " + at(row, column);
  };
}

// Keys left waiting in the type-ahead buffer.
Check keys_left(std::size_t n) {
  return [n](Scene& r) -> std::string {
    if (r.keyboard().keys.size() == n) return "";
    return std::to_string(r.keyboard().keys.size()) + " keys left, want " + std::to_string(n);
  };
}

void write(Machine& m, const std::string& run) {
  write_text(m, {reinterpret_cast<const std::uint8_t*>(run.data()), run.size()});
}

// The key typed as number i of a long run: every code 0 to 255 in turn.
std::uint8_t key_number(std::size_t i) {
  return static_cast<std::uint8_t>(i * 7 + i / 256);
}

void type_keys(Scene& r, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) r.keyboard().keys.push_back(key_number(i));
}

// The value read is the first n keys typed, in order.
Check read_first_keys(std::size_t n) {
  return [n](Scene& r) -> std::string {
    if (r.values.empty() || r.values[0].size() != n) return "the value read has the wrong length";
    for (std::size_t i = 0; i < n; ++i) {
      if (r.values[0][i] != key_number(i)) return "character " + std::to_string(i) + " differs";
    }
    return "";
  };
}

// Line n of a long printed text.
std::string line_text(int n) {
  return "LINE " + std::to_string(n) + " OF MANY";
}

// The character at place i of a run that fills whole rows: one letter to each row.
char row_letter(std::size_t i) {
  return static_cast<char>('A' + (i / 40) % 26);
}

// Runs a draw-command string.
void draw(Machine& m, const std::string& commands) {
  run_draw_string(m, TextValue(commands));
}

// The longest string: the piece repeated as often as it fits, then the tail, then blanks.
std::string longest(const std::string& piece, const std::string& tail = "") {
  std::string s;
  while (s.size() + piece.size() + tail.size() <= TextValue::max_length) s += piece;
  s += tail;
  s.resize(TextValue::max_length, ' ');
  return s;
}

// Registers `count` text variables for draw-command strings, each holding `head` and then an
// "X" of the next; the last holds `last` only. Returns the reference to the first.
std::string chain_of_strings(Machine& m, int count, const std::string& head,
                             const std::string& last) {
  std::vector<std::uint32_t> locators;
  for (int i = 0; i < count; ++i) locators.push_back(m.draw_variables.add(TextValue()));
  for (int i = 0; i < count; ++i) {
    const bool is_last = i + 1 == count;
    const std::string text =
        is_last ? last : head + "X" + m.draw_variables.reference_to(locators[i + 1]);
    m.draw_variables.set(locators[i], TextValue(text));
  }
  return m.draw_variables.reference_to(locators[0]);
}

// Runs `count` strings of the longest length, all blanks, by "X", then "R5".
void draw_longest_strings(Machine& m, int count) {
  const std::string blanks =
      m.draw_variables.reference_to(m.draw_variables.add(TextValue(longest(" "))));
  std::string commands;
  for (int i = 0; i < count; ++i) commands += "X" + blanks;
  draw(m, commands + "R5");
}

// Row 100 from x0 to x1 in colour 3, the rest 0.
Check row_100(int x0, int x1) {
  return picture([x0, x1](int x, int y) { return y == 100 && x >= x0 && x <= x1 ? 3 : 0; });
}

constexpr std::uint8_t filled_box = 0x4E;     // first point and colour given, filled box
constexpr std::uint8_t outlined_box = 0x4C;   // first point and colour given, outlined box
constexpr std::uint8_t line_both = 0x48;      // first point and colour given, a line
constexpr std::uint8_t circle_aspect = 0x09;  // colour and aspect given
constexpr std::uint8_t arc_mask = 0x0E;       // colour, start and end given

// The pen at (100,100): the strings that step it right start there.
void pen_at_100_100(Scene& r) {
  r.m.screen.graphics_cursor = {100, 100};
}

// A comb of 160 corridors one pixel wide: walls of colour 1 at every even x from row 1 down,
// all opening into row 0.
void comb_from_the_top(Scene& r) {
  for (int y = 1; y < frame_height; ++y) {
    for (int x = 0; x < frame_width; x += 2) {
      plot_pixel(r.m.screen, {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}, 1);
    }
  }
}

// The comb filled from (0,0) with paint 2 and border 1, seeds room for `capacity`: row 0's span
// finds the 160 corridors of row 1 and pushes the first `capacity` of them, at x = 1, 3, ...; the
// next one finds the stack full and ends the scan. Each pushed corridor is then filled to the
// bottom with one seed waiting, so the corridors from x = 2 * capacity + 1 on stay 0.
Check comb_filled(int capacity) {
  return picture([capacity](int x, int y) {
    if (y == 0) return 2;
    if (x % 2 == 0) return 1;
    return x < 2 * capacity + 1 ? 2 : 0;
  });
}

const std::vector<Extreme>& extremes() {
  static const std::vector<Extreme> table = {
      // Coordinates: 32767 and -32768 fit, 32768 and -32769 do not; 32767.5 rounds to the even
      // 32768, -32768.5 to the even -32768.
      {"LineToTheLargestCorner",
       [](Scene& r) { draw_line(r.m, line_both, 0, 0, 32767, 32767, 1, solid_line); },
       returns,
       {},
       {picture([](int x, int y) { return x == y ? 1 : 0; }), cursor_at(32767, 32767)}},
      {"LineBetweenTheOppositeCorners",
       [](Scene& r) { draw_line(r.m, line_both, -32768, -32768, 32767, 32767, 2, solid_line); },
       returns,
       {},
       {picture([](int x, int y) { return x == y ? 2 : 0; }), cursor_at(32767, 32767)}},
      {"LineJustPastTheLargestX",
       [](Scene& r) { draw_line(r.m, line_both, 0, 0, 32768, 0, 1, solid_line); },
       returns,
       error::overflow,
       {}},
      {"LineJustPastTheSmallestY",
       [](Scene& r) { draw_line(r.m, line_both, 0, 0, 0, -32769, 1, solid_line); },
       returns,
       error::overflow,
       {}},
      {"HalfPastTheLargestRoundsOut",
       [](Scene& r) { draw_line(r.m, line_both, 0, 0, 32767.5, 0, 1, solid_line); },
       returns,
       error::overflow,
       {}},
      {"HalfPastTheSmallestRoundsIn",
       [](Scene& r) { draw_line(r.m, line_both, 0, 5, -32768.5, 5, 1, solid_line); },
       returns,
       {},
       {picture([](int x, int y) { return x == 0 && y == 5 ? 1 : 0; }), cursor_at(-32768, 5)}},
      {"FirstPointJustPastTheLargest",
       [](Scene& r) { draw_line(r.m, line_both, 32768.0F, 0, 0, 0, 1, solid_line); },
       returns,
       error::overflow,
       {}},
      {"RelativePointWrapsAroundTheRange",
       // From (32767,100), one to the right is -32768: the line crosses the whole screen.
       [](Scene& r) { draw_line(r.m, 0x58, 32767, 100, 1, 0, 1, solid_line); },
       returns,
       {},
       {picture([](int, int y) { return y == 100 ? 1 : 0; }), cursor_at(-32768, 100)}},
      {"FilledBoxOverTheWholeRange",
       [](Scene& r) { draw_line(r.m, filled_box, -32768, -32768, 32767, 32767, 3, solid_line); },
       returns,
       {},
       {pixels_set(frame_width * frame_height), cursor_at(32767, 32767)}},
      {"OutlinedBoxOverTheWholeRange",
       [](Scene& r) { draw_line(r.m, outlined_box, -32767, -32767, 32767, 32767, 3, solid_line); },
       returns,
       {},
       {pixels_set(0)}},
      {"CircleAboutTheLargestPoint",
       [](Scene& r) { draw_circle(r.m, 0x08, 32767, 32767, 6553, 1, 0, 0, 0); },
       returns,
       {},
       {pixels_set(0), cursor_at(32767, 32767)}},
      {"FillSeededAtTheLargestX",
       [](Scene& r) { fill_area(r.m, fill_mask::paint, 32767, 0, 1, 0); },
       returns,
       {},
       {pixels_set(0), cursor_at(32767, 0)}},
      {"FillSeededJustPastTheLargestX",
       [](Scene& r) { fill_area(r.m, fill_mask::paint, 32768, 0, 1, 0); },
       returns,
       error::overflow,
       {}},

      // Radii: 6553 is the largest with a curve; 6554 and 7000 draw none and raise nothing;
      // 40000 does not fit 16 bits.
      {"Radius6553ReachesTheScreenFromFarLeft",
       // The right end of a circle about (-6393,100) runs down the screen at x 159 to 160.
       [](Scene& r) { draw_circle(r.m, circle_aspect, -6393, 100, 6553, 1, 0, 0, 1); },
       returns,
       {},
       {[](Scene& r) -> std::string {
         for (int y = 0; y < frame_height; ++y) {
           int in_row = 0;
           for (int x = 0; x < frame_width; ++x) {
             if (pixel(r, x, y) == 0) continue;
             if (x < 159 || x > 160) return "pixel " + at(x, y) + " is off the curve";
             ++in_row;
           }
           if (in_row == 0) return "row " + std::to_string(y) + " has no pixel of the curve";
         }
         return "";
       }}},
      {"Radius6554DrawsNoCurve",
       [](Scene& r) { draw_circle(r.m, circle_aspect, -6394, 100, 6554, 1, 0, 0, 1); },
       returns,
       {},
       {pixels_set(0)}},
      {"Radius7000DrawsNoCurve",
       [](Scene& r) { draw_circle(r.m, 0x08, 160, 100, 7000, 1, 0, 0, 0); },
       returns,
       {},
       {pixels_set(0)}},
      {"Radius7000ArcDrawsItsRadiusLineOnly",
       // Start -pi/2: the line from (160, 100 - 5833) to the centre, clipped to the screen.
       [](Scene& r) { draw_circle(r.m, arc_mask, 160, 100, 7000, 1, -1.5707964F, 0, 0); },
       returns,
       {},
       {picture([](int x, int y) { return x == 160 && y <= 100 ? 1 : 0; })}},
      {"Radius40000",
       [](Scene& r) { draw_circle(r.m, 0x08, 160, 100, 40000, 1, 0, 0, 0); },
       returns,
       error::overflow,
       {}},
      {"NegativeRadiusDrawsNoCurve",
       [](Scene& r) { draw_circle(r.m, 0x08, 160, 100, -1, 1, 0, 0, 0); },
       returns,
       {},
       {pixels_set(0)}},

      // Ellipses so flat that the stepper's values pass the signed 32-bit range: the whole
      // curve is drawn, rows 99 and 101 across the screen (or columns 159 and 161 down it).
      {"FlatEllipseXRadius3300",
       [](Scene& r) { draw_circle(r.m, circle_aspect, 160, 100, 3300, 1, 0, 0, 0.0003F); },
       returns,
       {},
       {picture([](int, int y) { return y == 99 || y == 101 ? 1 : 0; })}},
      {"FlatEllipseXRadius6553",
       [](Scene& r) { draw_circle(r.m, circle_aspect, 160, 100, 6553, 1, 0, 0, 0.0002F); },
       returns,
       {},
       {picture([](int, int y) { return y == 99 || y == 101 ? 1 : 0; })}},
      {"TallEllipseYRadius6553",
       [](Scene& r) { draw_circle(r.m, circle_aspect, 160, 100, 6553, 2, 0, 0, 6553); },
       returns,
       {},
       {picture([](int x, int) { return x == 159 || x == 161 ? 2 : 0; })}},

      // Draw-command strings of the longest length, and strings run by "X" to the bounds of
      // the reader: 64 strings waiting under the one being read, 262,144 characters run by "X"
      // in one call.
      {"LongestDrawStringOfMoves",
       [](Scene& r) { draw(r.m, longest("R1")); },
       returns,
       {},
       {row_100(0, 319), cursor_at(16383, 100)},
       [](Scene& r) {
         r.m.screen.graphics_cursor = {0, 100};
       }},
      {"LongestDrawStringEndingMalformed",
       [](Scene& r) { draw(r.m, longest("R1", "Z")); },
       raises(error::illegal_call),
       {},
       {row_100(0, 319), cursor_at(16383, 100)},
       [](Scene& r) {
         r.m.screen.graphics_cursor = {0, 100};
       }},
      {"LongestDrawStringOfSeparators",
       [](Scene& r) { draw(r.m, longest(" ,;\t")); },
       returns,
       {},
       {pixels_set(0), cursor_at(160, 100)}},
      {"StringsRunByXToTheDepthBound",
       // The 64th string is read with 64 strings waiting: each of them moved one to the right.
       [](Scene& r) { draw(r.m, "X" + chain_of_strings(r.m, 64, "R1", "R1")); },
       returns,
       {},
       {row_100(100, 164), cursor_at(164, 100)},
       pen_at_100_100},
      {"StringsRunByXOnePastTheDepthBound",
       [](Scene& r) { draw(r.m, "X" + chain_of_strings(r.m, 65, "R1", "R1")); },
       raises(error::illegal_call),
       {},
       {row_100(100, 164), cursor_at(164, 100)},
       pen_at_100_100},
      {"StringThatRunsItself",
       [](Scene& r) {
         const std::uint32_t self = r.m.draw_variables.add(TextValue());
         r.m.draw_variables.set(self, TextValue("R1X" + r.m.draw_variables.reference_to(self)));
         draw(r.m, "X" + r.m.draw_variables.reference_to(self));
       },
       raises(error::illegal_call),
       {},
       {row_100(100, 164), cursor_at(164, 100)},
       pen_at_100_100},
      {"FillAtTheDepthBoundHasRoomFor44Seeds",
       // 108 seeds for the outermost string, one less for each string waiting.
       [](Scene& r) { draw(r.m, "BM0,0X" + chain_of_strings(r.m, 64, "", "P2,1")); },
       raises(error::fill_overflow),
       {},
       {comb_filled(draw_string_seed_capacity - 64), cursor_at(0, 0)},
       comb_from_the_top},
      {"LongStringsRunByXUpToTheirBound",
       // Eight strings of the longest length: 262,136 characters.
       [](Scene& r) { draw_longest_strings(r.m, 8); },
       returns,
       {},
       {row_100(160, 165)}},
      {"LongStringsRunByXOnePastTheirBound",
       [](Scene& r) { draw_longest_strings(r.m, 9); },
       raises(error::illegal_call),
       {},
       {pixels_set(0)}},
      {"RotatedMoveBeyondTheRange",
       // Turned by 90 degrees, 32767 up becomes 39320.4 to the left.
       [](Scene& r) { draw(r.m, "A1U32767"); },
       returns,
       error::overflow,
       {}},
      {"ScaledMoveBeyondTheRange",
       // 32767 x 255 / 4 has no 16-bit form; the target wraps and nothing is left pending.
       [](Scene& r) { draw(r.m, "S255R32767"); },
       returns,
       {},
       {}},

      // Text that scrolls thousands of times ends as the last rows printed directly would.
      {"TenThousandLinesScroll",
       [](Scene& r) {
         for (int n = 0; n < 10000; ++n) {
           print_text(r.m, TextValue(line_text(n)));
           print_newline(r.m);
         }
       },
       returns,
       {},
       {same_frame_as([](Machine& m) {
          for (int row = 1; row <= 23; ++row) {
            locate_text(m, static_cast<std::int16_t>(row), 1);
            print_text(m, TextValue(line_text(9976 + row)));
          }
        }),
        text_cursor_at(24, 1)}},
      {"RunOfTheLongestLengthWrapsAndScrolls",
       // 32767 characters: 819 whole rows and 7 more, each row one letter.
       [](Scene& r) {
         std::string run(TextValue::max_length, ' ');
         for (std::size_t i = 0; i < run.size(); ++i) run[i] = row_letter(i);
         write(r.m, run);
       },
       returns,
       {},
       {same_frame_as([](Machine& m) {
          for (int row = 1; row <= 24; ++row) {
            const std::size_t first = static_cast<std::size_t>(819 - 24 + row) * 40;
            std::string text;
            for (std::size_t i = first; i < first + 40 && i < TextValue::max_length; ++i) {
              text += row_letter(i);
            }
            locate_text(m, static_cast<std::int16_t>(row), 1);
            write(m, text);
          }
        }),
        text_cursor_at(24, 8)}},
      {"RowTwentyFiveStaysThroughThousandsOfLineFeeds",
       [](Scene& r) {
         locate_text(r.m, 25, 1);
         write(r.m, "ROW 25");
         write(r.m, std::string(5000, '\n'));
       },
       returns,
       {},
       {same_frame_as([](Machine& m) {
          locate_text(m, 25, 1);
          write(m, "ROW 25");
        }),
        text_cursor_at(24, 1)}},

      // A fill whose seeds overflow the stack paints what the kept seeds reach, then fails.
      {"CombFillOverflowsTheStatementStack",
       [](Scene& r) { fill_area(r.m, fill_mask::paint | fill_mask::border, 0, 0, 2, 1); },
       raises(error::fill_overflow),
       {},
       {comb_filled(statement_seed_capacity), cursor_at(0, 0)},
       comb_from_the_top},
      {"CombFillOverflowsTheDrawStringStack",
       [](Scene& r) {
         fill_area(r.m, fill_mask::paint | fill_mask::border, 0, 0, 2, 1,
                   draw_string_seed_capacity);
       },
       raises(error::fill_overflow),
       {},
       {comb_filled(draw_string_seed_capacity)},
       comb_from_the_top},

      // The type-ahead buffer and the text store filled up.
      {"LongestReadFromAHundredThousandKeys",
       [](Scene& r) { r.values.push_back(read_keys(r.m, 32767)); },
       returns,
       {},
       {read_first_keys(32767), keys_left(100000 - 32767), pixels_set(0)},
       [](Scene& r) { type_keys(r, 100000); }},
      {"SecondLongestReadFindsNoRoom",
       // 24 bytes of constants and 32767 + 8 for the first value leave less than 32775.
       [](Scene& r) {
         r.values.push_back(read_keys(r.m, 32767));
         r.values.push_back(read_keys(r.m, 32767));
       },
       raises(error::out_of_text_space),
       {},
       {read_first_keys(32767), keys_left(100000 - 32767)},
       [](Scene& r) { type_keys(r, 100000); }},
      {"RoomOfAReleasedReadIsUsedAgain",
       [](Scene& r) {
         TextValue variable;
         assign_text(r.m, variable, read_keys(r.m, 32767));
         assign_text(r.m, variable, TextValue());
         r.values.push_back(read_keys(r.m, 32767));
       },
       returns,
       {},
       {keys_left(100000 - 2 * 32767)},
       [](Scene& r) { type_keys(r, 100000); }},
      {"UpperCaseOfTheLongestValueFindsNoRoom",
       [](Scene& r) {
         r.values.push_back(read_keys(r.m, 32767));
         r.values.push_back(to_upper_case(r.m, r.values[0]));
       },
       raises(error::out_of_text_space),
       {},
       {read_first_keys(32767)},
       [](Scene& r) { type_keys(r, 32767); }},
      {"LongestReadWaitsWhenTheKeysRunOut",
       [](Scene& r) { r.values.push_back(read_keys(r.m, 32767)); },
       waits,
       {},
       {keys_left(0)},
       [](Scene& r) { type_keys(r, 10); }},
      {"ReadOfTheSmallestCount",
       [](Scene& r) { r.values.push_back(read_keys(r.m, -32768)); },
       raises(error::illegal_call),
       {},
       {keys_left(10)},
       [](Scene& r) { type_keys(r, 10); }},
  };
  return table;
}

std::string describe(const Outcome& o) {
  switch (o.kind) {
    case Outcome::returns:
      return "returns";
    case Outcome::raises:
      return "raises " + std::to_string(o.number);
    case Outcome::waits:
      return "waits for a key";
  }
  return "";
}

void PrintTo(const Extreme& c, std::ostream* out) {
  *out << c.name;
}

class ExtremeArguments : public ::testing::TestWithParam<Extreme> {};

TEST_P(ExtremeArguments, EndWithTheDefinedErrorOrPicture) {
  const Extreme& c = GetParam();
  Scene r;
  if (c.setup) c.setup(r);
  Outcome got;
  try {
    c.call(r);
  } catch (const RuntimeFailure& f) {
    got = raises(f.number);
  } catch (const StillWaiting&) {
    got = waits;
  }
  EXPECT_EQ(describe(got), describe(c.outcome));
  EXPECT_EQ(r.m.errors.pending_fault, c.pending);
  for (const Check& check : c.checks) EXPECT_EQ(check(r), "");
}

INSTANTIATE_TEST_SUITE_P(Table, ExtremeArguments, ::testing::ValuesIn(extremes()),
                         [](const ::testing::TestParamInfo<Extreme>& p) { return p.param.name; });

}  // namespace
}  // namespace toerma
