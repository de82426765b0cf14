// begin_program, end_program, check_pending_error and report_runtime_error.
#include "services/program_services.h"

#include "graphics/screen.h"
#include "graphics/text.h"
#include "services/machine.h"

namespace toerma {
namespace {

// A number of the report: its sign character, its digits, one space.
void append_report_number(std::string& out, long number) {
  out += number < 0 ? '-' : ' ';
  out += std::to_string(number < 0 ? -number : number);
  out += ' ';
}

}  // namespace

// A program opens no files of its own (a launch closes the program file it reads), so there is
// no file for begin_program or end_program to close.
void begin_program(Machine& m) {
  m.texts.reset(m.program_constant_bytes,
                TextStore::capacity_for_memory(m.host.system.memory_obtained()));
  m.errors = ErrorState{};
  m.draw_variables.clear();  // the variables of the program before are gone
  check_break(m);
}

void check_break(Machine& m) {
  if ((m.program_flags & program_flag::break_ends) && m.host.keyboard.take_break()) {
    end_program(m);
  }
}

void check_end_request(Machine& m) {
  if (m.host.keyboard.end_requested()) end_program(m);
}

void end_program(Machine& m) {
  m.host.sound.silence();
  if (m.screen.mode != text_mode || m.screen.graphics) {
    present_screen(m);
    present_text(m);
    m.screen.mode = text_mode;
    m.screen.graphics = false;
    m.host.display.leave_graphics();
  }
  throw ProgramEnded{0};
}

void check_pending_error(Machine& m) {
  if (m.errors.pending_fault) report_runtime_error(m, *m.errors.pending_fault);
}

std::string runtime_error_report(RuntimeError number, std::uint16_t program_counter) {
  std::string text = "Error";
  append_report_number(text, number);
  if (number < 256) {
    text += " at pgm-ctr:";
    append_report_number(text, program_counter);
  }
  return text;
}

void report_runtime_error(Machine& m, RuntimeError number) {
  if (m.errors.pending_fault) number = *m.errors.pending_fault;
  m.errors.pending_fault.reset();
  m.errors.current.reset();
  m.errors.reported = number;
  const std::string text = runtime_error_report(number, m.errors.program_counter);
  if (m.screen.graphics) m.screen.text_colour = highest_colour;
  std::string written = "\r" + text;
  write_text(m, {reinterpret_cast<const std::uint8_t*>(written.data()), written.size()});
  m.host.display.report_error(text);
  end_program(m);
}

}  // namespace toerma
