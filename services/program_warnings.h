// Warnings about a text that the reader accepts but that cannot do what its author meant: a
// draw-command string that can never be read (each constant string read by the draw-command
// reader, nothing drawn), and the likely slips: an angle in degrees where radians are taken, a
// constant text position outside the grid, a mask whose bits say what its arguments do not.
// Each names the line and column of what it is about; a program may mean to fail, so none
// refuses the text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/statement_parser.h"

namespace toerma {

struct ProgramWarning {
  int line = 0;
  int column = 0;  // 1 for the first character of the line; a character is one byte of code
  std::string message;
};

// The warnings about a code that parse_statements read into `list`, in the order of the lines.
std::vector<ProgramWarning> program_warnings(std::string_view code, const StatementList& list);

// What a mask of a figure verb means, bit by bit, and the arguments the statement then takes
// in order: the text of toerma-pack --explain. Nothing for a verb that takes no mask.
std::optional<std::string> explain_mask(std::string_view verb, std::uint8_t mask);

}  // namespace toerma
