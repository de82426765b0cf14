// Program texts of any bytes: refused with a line inside the text, or read into statements
// whose counters, variables and jump targets all lie inside the program, and whose warnings
// name places inside the text; the program then runs
// on the headless host with a few keys typed ahead and a budget of statements, since a program
// may legitimately loop forever with jump. Whatever it does, the machine ends in a state the
// system defines and any report names a defined error.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "invariants.h"
#include "platform/headless/headless_host.h"
#include "services/program_text.h"
#include "services/program_warnings.h"
#include "services/run_loaded_program.h"
#include "services/statement_program.h"

namespace {

// Enough for every sample program to run its course; bounds the loops of the others.
constexpr std::uint64_t statement_budget = 2000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace toerma;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  std::shared_ptr<StatementProgram> program;
  try {
    program = read_program_text(text);
  } catch (const ProgramTextError& e) {
    fuzz::require(e.line() >= 1 && e.line() <= lines, "refusal names a line outside the text");
    return 0;
  }
  const StatementList& list = program->statements();
  for (const Statement& s : list.statements) {
    fuzz::require(s.counter < size, "counter outside the code");
    fuzz::require(s.line >= 1 && s.line <= lines, "statement line outside the text");
    fuzz::require(s.variable < static_cast<int>(list.variables.size()), "variable out of range");
    fuzz::require(s.source_variable < static_cast<int>(list.variables.size()),
                  "variable out of range");
    fuzz::require(s.target <= list.statements.size(), "jump target out of range");
  }
  for (const ProgramWarning& w : program_warnings(program->code(), list)) {
    fuzz::require(w.line >= 1 && w.line <= lines && w.column >= 1, "warning outside the text");
  }

  PosixSystem::Settings settings;
  settings.directory = "/nonexistent";
  settings.environment = std::vector<std::string>{};
  HeadlessHost h(settings);
  h.keyboard.type("ab\x84q");
  Machine m(h.host);
  m.statement_budget = statement_budget;
  try {
    const std::optional<int> exit_code = run_loaded_program(m, program);
    fuzz::require(!exit_code || *exit_code == 0, "exit code other than 0");
  } catch (const StatementBudgetSpent&) {
  }
  fuzz::check_machine(m);
  fuzz::check_reports(h.display);
  return 0;
}
