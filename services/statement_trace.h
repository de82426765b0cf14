// The trace of a run: one JSON object a line for every statement that a program of statements
// runs, in the order they run:
//
//   {"program": 1, "pc": 18, "line": 2, "verb": "locate_text", "args": [30, 1], "error": 5}
//
// program counts the programs of the run from 1 (a run_program that succeeds starts the next);
// pc and line are the statement's counter and line in its program's code; args are its
// arguments as the service receives them: numbers, strings (escapes resolved), masks as their
// two digits, variables by name, null for "-". Then, when they apply: "keys", the characters a
// read_keys read; "pending", the fault the call left pending (one pending before it stays
// without a mention until it is reported); "error", the
// run-time error whose report ended the run during the call; "waiting": true for a call still
// waiting for a key when the keys of a scripted run ran out.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "services/statement_parser.h"

namespace toerma {

struct Machine;
class StatementProgram;
class TextValue;

class StatementTrace {
 public:
  explicit StatementTrace(std::ostream& out) : out_(out) {}

  // A statement is about to call its service.
  void begin(const Machine& m, const StatementProgram& program, const Statement& s);
  // The characters the statement in progress read.
  void keys_read(const TextValue& keys);
  // The run is over (or stopped waiting for a key): writes the line of the last statement.
  void finish(const Machine& m, bool still_waiting);

 private:
  void write_open_entry(const Machine& m);

  std::ostream& out_;
  const StatementProgram* program_ = nullptr;
  int program_number_ = 0;
  std::optional<std::string> open_;  // the line of the statement in progress, without its end
  std::optional<std::string> keys_;
  bool pending_before_ = false;  // a fault was pending when the statement in progress began
};

// The arguments of the statement whose verb starts at `counter` of the code, as a JSON array.
std::string statement_arguments_json(std::string_view code, std::uint16_t counter);

}  // namespace toerma
