// Places in the text form of a program, for the messages of the tools: the statement that a
// program counter names, as written on its line, and a listing of a text with the counter of
// every statement beside its line. Messages about a place follow the form "FILE:LINE: message".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "services/statement_parser.h"

namespace toerma {

struct Machine;
class StatementProgram;

struct StatementPlace {
  std::uint16_t counter = 0;
  int line = 0;
  std::string text;  // the statement as written, in UTF-8, without its comment
};

// The statement whose verb starts at byte `counter` of the code; nothing when none starts there.
std::optional<StatementPlace> statement_at(const StatementList& list, std::string_view code,
                                           std::uint16_t counter);

// The statement that starts nearest before byte `counter` of the code, if any.
std::optional<StatementPlace> statement_before(const StatementList& list, std::string_view code,
                                               std::uint16_t counter);

// Every line of a UTF-8 text, each after the counter of the statement on it (blank for lines
// without one) and its line number: "   18     2  locate_text 30 1". Throws ProgramTextError.
std::string program_listing(std::string_view utf8);

// The statement of `program` that the run-time error reported at the end of the run names:
// nothing when the run ended without a report, with an error that names no place, or in
// another program.
std::optional<StatementPlace> reported_statement(const Machine& m, const StatementProgram& program);

// The line that a tool adds after the system's report, when the run ended with a located error
// in `program`, run from its text form `file`: "FILE:LINE: run-time error 5 (an argument
// outside what the service accepts) in: locate_text 30 1". Nothing when the run ended without
// a report, with an error that names no place, or in another program.
std::optional<std::string> report_place(const Machine& m, const StatementProgram& program,
                                        std::string_view file);

}  // namespace toerma
