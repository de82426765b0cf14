// The frame of a program's life: its beginning, the launch of a program file in its place,
// its end, and the reports of run-time errors and of pending arithmetic faults.
#pragma once

#include <cstdint>
#include <string>

#include "base/runtime_error.h"
#include "base/text_value.h"

namespace toerma {

struct Machine;

namespace program_flag {
inline constexpr std::uint16_t needs_coprocessor = 0x8000;
inline constexpr std::uint16_t break_ends = 0x4000;  // Ctrl+Break ends the program
}  // namespace program_flag

void begin_program(Machine& m);
// Ends the program when its header asks for it and a Ctrl+Break has been typed; called at each
// key wait, printing step and begin_program.
void check_break(Machine& m);
// Ends the program as a closed window does when the user asked the host to end it while the
// program computes; called before each statement of a program of statements.
void check_end_request(Machine& m);
[[noreturn]] void run_program(Machine& m, const TextValue& name);
[[noreturn]] void end_program(Machine& m);
void check_pending_error(Machine& m);
[[noreturn]] void report_runtime_error(Machine& m, RuntimeError number);

// The text of a report, without the carriage return that starts it: "Error 53  at pgm-ctr: 1737 ".
std::string runtime_error_report(RuntimeError number, std::uint16_t program_counter);

// The name run_program opens: cut to 255 characters, ".KXF" added when it has no extension.
std::string program_file_name(const std::string& name);

}  // namespace toerma
