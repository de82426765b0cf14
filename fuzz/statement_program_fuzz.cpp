// Program texts of any bytes: refused with a line inside the text, or read into statements
// whose counters, variables and jump targets all lie inside the program; a program without
// jumps (so that it ends) then runs on the headless host with a few keys typed ahead.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "invariants.h"
#include "platform/headless/headless_host.h"
#include "services/program_text.h"
#include "services/statement_program.h"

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
  bool jumps = false;
  for (const Statement& s : list.statements) {
    fuzz::require(s.counter < size, "counter outside the code");
    fuzz::require(s.line >= 1 && s.line <= lines, "statement line outside the text");
    fuzz::require(s.variable < static_cast<int>(list.variables.size()), "variable out of range");
    fuzz::require(s.source_variable < static_cast<int>(list.variables.size()),
                  "variable out of range");
    fuzz::require(s.target <= list.statements.size(), "jump target out of range");
    jumps = jumps || s.verb == Verb::jump || s.verb == Verb::jump_if_equal;
  }
  if (jumps) return 0;

  HeadlessSystem::Settings settings;
  settings.directory = "/nonexistent";
  settings.environment = std::vector<std::string>{};
  HeadlessHost h(settings);
  h.keyboard.type("ab\x84q");
  Machine m(h.host);
  run_programs(m, program);
  fuzz::check_machine(m);
  return 0;
}
