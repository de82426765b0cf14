// The title picture: one fixed script of 53 drawing and text operations, run once in order on
// the freshly cleared 320x200 four-colour screen. Each operation is one row of data: the
// service it calls, its presence mask, its arguments and the program counters of its calls.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace toerma {

struct Machine;

struct TitleOperation {
  enum class Kind : std::uint8_t {
    fill,         // fill_area seeded at at[0], at[1]; paint colour, border colour
    draw_string,  // run_draw_string of text
    line,         // draw_line from (at[0], at[1]) to (at[2], at[3]), a box by its mask
    circle,       // draw_circle about (at[0], at[1]) with radius at[2]; angles by its mask
    text,         // locate_text to row at[0], column at[1]; print_text; print_newline
  };
  Kind kind;
  std::uint8_t mask;  // presence mask of a fill, line or circle
  std::array<std::int16_t, 4> at;
  std::int16_t colour;  // the paint colour of a fill
  std::int16_t border;  // a fill's border colour, when its mask gives one
  float start;          // arc angles in radians, when the mask gives them
  float end;
  std::string_view text;  // code page 437
  // Counters of the calls, in order: the service and then check_pending_error; for a text,
  // locate_text, print_text and print_newline; for a draw string, the one call.
  std::array<std::uint16_t, 3> pc;
};

// The 53 operations, in order.
std::span<const TitleOperation> title_script();

// Runs operation `number` (0 to 52) of the script: its service calls, each under its own program
// counter, and the check for a pending arithmetic fault after a fill, line or circle.
void run_title_operation(Machine& m, std::size_t number);

// Runs the 53 operations in order.
void draw_title_picture(Machine& m);

}  // namespace toerma
