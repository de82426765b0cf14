// The interpreter of statements: one service call per statement, with the program counter of
// the statement set before the call, and the text variables of the run.
#include "services/statement_program.h"

#include <cmath>
#include <limits>
#include <vector>

#include "services/machine.h"
#include "services/pacing.h"
#include "services/program_services.h"
#include "services/program_text.h"
#include "services/statement_trace.h"

namespace toerma {

float nearest_float(double value) {
  constexpr float largest = std::numeric_limits<float>::max();
  constexpr float infinity = std::numeric_limits<float>::infinity();
  // Halfway between the largest 32-bit real and 2^128: from there on the nearest is infinity.
  const double halfway = double{largest} + std::ldexp(1.0, 103);
  if (std::fabs(value) >= halfway) return value > 0 ? infinity : -infinity;
  if (std::fabs(value) > double{largest}) return value > 0 ? largest : -largest;
  return static_cast<float>(value);
}

void StatementProgram::run(Machine& m) {
  m.errors.program_counter = 0;
  begin_program(m);
  // Text variables are created empty when the program begins; they go with the run.
  std::vector<TextValue> variables(list_.variables.size());
  StatementRun run{m, variables};
  const std::vector<Statement>& code = list_.statements;
  while (run.next < code.size()) {
    if (m.statement_budget) {
      if (*m.statement_budget == 0) throw StatementBudgetSpent{};
      --*m.statement_budget;
    }
    check_end_request(m);
    pace_statement(m);
    const Statement& s = code[run.next++];
    m.errors.program_counter = s.counter;
    if (m.trace) m.trace->begin(m, *this, s);
    s.verb->call(s, run);
  }
}

std::shared_ptr<StatementProgram> read_statement_code(std::string_view code, std::uint16_t flags) {
  return std::make_shared<StatementProgram>(parse_statements(code), std::string(code), flags);
}

std::shared_ptr<StatementProgram> read_program_text(std::string_view utf8) {
  return read_statement_code(encode_program_text(utf8));
}

}  // namespace toerma
