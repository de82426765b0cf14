// The commands of a draw-command string as they are read, before anything is drawn: one
// command at a time, or the fault that makes the string malformed with the place of the
// command that has it. The strings run for "X" are read in place, so that what comes out is
// only what a pen does. Running a string and checking one without drawing both read it here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "graphics/draw_reader.h"

namespace toerma {

enum class DrawCommandKind : std::uint8_t {
  move,           // a relative move by (x, y), before the angle and the scale
  move_to,        // an absolute move to (x, y)
  no_draw,        // "B": the next move does not draw
  no_move,        // "N": the next move leaves the pen where it is
  colour,         // "C": x, not yet reduced to a colour number
  scale,          // "S": x, 1 to 255
  quarter_turns,  // "A": x, 0 to 3
  turn,           // "TA": x degrees, -360 to 360
  fill,           // "P": paint x, border y, not yet reduced
  ran_string,     // "X": the variable's string is read next
};

// The flag sits beside the kind, so that the command is 12 bytes without padding at its end and
// is copied by two stores rather than by overlapping copies through the stack, whose loads
// wait for the stores before them.
struct DrawCommand {
  DrawCommandKind kind = DrawCommandKind::move;
  // A count of a direction that was written but is no number in -32768 to 32767, taken as 1.
  bool count_taken_as_one = false;
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// Why a string is malformed.
enum class DrawFault : std::uint8_t {
  not_a_command,     // a character that starts no command ("T" not followed by "A" included)
  number_missing,    // a required number is not there
  number_invalid,    // digits beyond 65535, or "=" with a reference to no numeric variable
  comma_missing,     // "M" or "P" without the comma between its numbers
  out_of_range,      // "S" 0 or above 255, "A" above 3, "TA" outside -360 to 360
  no_text_variable,  // "X" without a reference to a text variable, or beyond the reader's bounds
};

// The command that has the fault, as offsets into the outermost string: from its letter to the
// end of what belongs to it (the characters read, and the digits, signs and commas after them
// up to the next letter or blank). A stray number right after a command's own, as in "R2 0"
// or "R-5-5", is put down to that command. A fault inside a string that "X" runs is put down
// to that "X".
struct DrawCommandPlace {
  std::size_t offset = 0;
  std::size_t length = 0;
};

struct DrawRead {
  enum Status { read, end, malformed } status = end;
  DrawCommand command;
  DrawFault fault = DrawFault::not_a_command;
  std::uint8_t letter = 0;  // the command's letter, upper case; for not_a_command the character
  DrawCommandPlace place;
};

class DrawCommandReader {
 public:
  DrawCommandReader(std::string_view commands, const DrawVariables& variables)
      : commands_(commands), variables_(variables), reader_(commands, variables) {}

  // The next command, the end of the string, or the fault that ends it.
  DrawRead next() {
    // One object returned from every path, so that it is built where the caller keeps it.
    DrawRead read;
    if (!read_common_form(read)) read_in_full(read);
    return read;
  }
  // The same, every command read the general way (next reads the common forms at once): for the
  // tests that compare the two.
  DrawRead next_plain();
  // The command read last: its letter to the end of what belongs to it.
  DrawCommandPlace last_place() const { return place_of(false, 0); }
  // The number of strings waiting under the one being read.
  std::size_t depth() const { return reader_.depth(); }

 private:
  struct Failed {
    DrawFault fault;
  };
  [[noreturn]] static void fail(DrawFault fault) { throw Failed{fault}; }
  bool read_common_form(DrawRead& read);
  void read_in_full(DrawRead& read);
  // The readers of the commands fill the command in place: returned by value, the 12 bytes went
  // back in two registers, which GCC packed by small stores on the stack and one wide load of
  // them, a load that waits until those stores are done.
  void command(std::uint8_t letter, DrawCommand& c);
  std::int32_t required_signed();
  std::int32_t required_unsigned();
  void required_comma();
  void move(DrawCommand& c);
  void turn(DrawCommand& c);
  void run_variable(DrawCommand& c);
  DrawCommandPlace place_of(bool stray_number, std::uint8_t letter) const;

  std::string_view commands_;
  const DrawVariables& variables_;
  DrawReader reader_;
  std::size_t command_start_ = 0;   // in the outermost string: the command being read
  std::size_t previous_start_ = 0;  // in the outermost string: the command before it
  bool previous_took_number_ = false;
};

// The letter of a command as it is written or in lower case: its upper case.
inline std::uint8_t draw_command_letter(std::uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - ('a' - 'A')) : c;
}

}  // namespace toerma
