// The statement reader: turns the code of a program (its text in code page 437) into the list
// of statements that the interpreter runs, or refuses it as a whole with the line and the
// reason. One statement a line: a verb and its arguments; "NAME:" lines are labels; "#" starts
// a comment outside a string.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_value.h"
#include "services/statement_verbs.h"

namespace toerma {

// One statement with its arguments by role; an argument not written is left at its zero.
struct Statement {
  const StatementVerb* verb = nullptr;  // its row in the table of verbs
  std::uint16_t counter = 0;            // byte offset of the verb's first character in the code
  int line = 0;
  std::uint8_t mask = 0;  // draw_line, draw_circle, fill_area
  // set_screen_mode, set_colours, locate_text: the integers in order, nothing for "-" or an
  // argument left out. draw_line: colour, style. draw_circle: colour. fill_area: paint,
  // border. read_keys: the count.
  std::array<std::optional<std::int32_t>, 4> integers{};
  // draw_line: x1 y1 x2 y2. draw_circle: x y radius start end aspect. fill_area: x y.
  std::array<double, 6> reals{};
  TextValue text;            // the string argument
  int variable = -1;         // the variable written first
  int source_variable = -1;  // assign_text from another variable
  std::size_t target = 0;    // jumps: index of the statement after the label
};

struct StatementList {
  std::vector<Statement> statements;
  std::vector<std::string> variables;     // the text variables, by index
  std::uint32_t constant_characters = 0;  // characters of every string written
};

// The code holds at most this many bytes: program counters are 16-bit.
inline constexpr std::size_t max_code_length = 65535;

// Reads the whole code; throws ProgramTextError for the first line that breaks the rules.
StatementList parse_statements(std::string_view code);

}  // namespace toerma
