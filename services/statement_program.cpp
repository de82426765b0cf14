// The interpreter of statements: one service call per statement, with the program counter of
// the statement set before the call, and the text variables of the run.
#include "services/statement_program.h"

#include <cmath>
#include <limits>
#include <vector>

#include "graphics/draw_string.h"
#include "graphics/figures.h"
#include "graphics/fill.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "services/machine.h"
#include "services/print.h"
#include "services/program_services.h"
#include "services/program_text.h"
#include "services/statement_trace.h"
#include "services/text_services.h"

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
  const std::vector<Statement>& code = list_.statements;
  std::size_t next = 0;
  while (next < code.size()) {
    if (m.statement_budget) {
      if (*m.statement_budget == 0) throw StatementBudgetSpent{};
      --*m.statement_budget;
    }
    const Statement& s = code[next++];
    m.errors.program_counter = s.counter;
    if (m.trace) m.trace->begin(m, *this, s);
    const auto given = [&s](std::size_t i) -> OptionalArg {
      if (!s.integers[i]) return std::nullopt;
      return static_cast<std::int16_t>(*s.integers[i]);
    };
    const auto integer = [&s](std::size_t i) {
      return static_cast<std::int16_t>(s.integers[i].value_or(0));
    };
    switch (s.verb) {
      case Verb::set_screen_mode:
        set_screen_mode(m, given(0), given(1), given(2), given(3));
        break;
      case Verb::set_colours:
        set_colours(m, given(0), given(1), given(2));
        break;
      case Verb::clear_screen:
        clear_screen(m);
        break;
      case Verb::draw_line:
        draw_line(m, s.mask, nearest_float(s.reals[0]), nearest_float(s.reals[1]), s.reals[2],
                  s.reals[3], integer(0), static_cast<LineStyle>(s.integers[1].value_or(0)));
        break;
      case Verb::draw_circle:
        draw_circle(m, s.mask, s.reals[0], s.reals[1], s.reals[2], integer(0),
                    nearest_float(s.reals[3]), nearest_float(s.reals[4]),
                    nearest_float(s.reals[5]));
        break;
      case Verb::fill_area:
        fill_area(m, s.mask, s.reals[0], s.reals[1], integer(0), integer(1));
        break;
      case Verb::run_draw_string:
        run_draw_string(m, s.text);
        break;
      case Verb::locate_text:
        locate_text(m, given(0), given(1));
        break;
      case Verb::print_text:
        print_text(m, s.text);
        break;
      case Verb::print_newline:
        print_newline(m);
        break;
      case Verb::check_pending_error:
        check_pending_error(m);
        break;
      case Verb::assign_text: {
        TextValue& variable = variables[static_cast<std::size_t>(s.variable)];
        if (s.source_variable >= 0) {
          assign_text(m, variable, variables[static_cast<std::size_t>(s.source_variable)]);
        } else {
          assign_text(m, variable, s.text);
        }
        break;
      }
      case Verb::read_keys: {
        TextValue keys = read_keys(m, integer(0));
        if (m.trace) m.trace->keys_read(keys);
        assign_text(m, variables[static_cast<std::size_t>(s.variable)], std::move(keys));
        break;
      }
      case Verb::to_upper_case: {
        TextValue& variable = variables[static_cast<std::size_t>(s.variable)];
        TextValue upper = to_upper_case(m, variable);
        assign_text(m, variable, std::move(upper));
        break;
      }
      case Verb::jump_if_equal:
        if (compare_text(variables[static_cast<std::size_t>(s.variable)], s.text) == 0) {
          next = s.target;
        }
        break;
      case Verb::jump:
        next = s.target;
        break;
      case Verb::run_program:
        run_program(m, s.text);
      case Verb::end_program:
        end_program(m);
    }
  }
}

std::shared_ptr<StatementProgram> read_statement_code(std::string_view code, std::uint16_t flags) {
  return std::make_shared<StatementProgram>(parse_statements(code), std::string(code), flags);
}

std::shared_ptr<StatementProgram> read_program_text(std::string_view utf8) {
  return read_statement_code(encode_program_text(utf8));
}

}  // namespace toerma
