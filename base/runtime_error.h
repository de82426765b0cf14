// Run-time error numbers and the ways a program's run is left: a failing service throws
// RuntimeFailure and never returns; the program's end, a program replacing it and a scripted
// run that ran out of keys unwind to the program runner as their own exceptions.
#pragma once

#include <cstdint>
#include <memory>

namespace toerma {

using RuntimeError = std::uint16_t;

namespace error {
inline constexpr RuntimeError illegal_call = 5;       // an argument outside what a service accepts
inline constexpr RuntimeError overflow = 6;           // a value too large for its integer
inline constexpr RuntimeError out_of_memory = 7;      // no memory for the file services
inline constexpr RuntimeError division_by_zero = 11;  // real or integer, 0/0 included
inline constexpr RuntimeError out_of_text_space = 14;
inline constexpr RuntimeError device_error = 51;    // an operating-system or device error
inline constexpr RuntimeError fill_overflow = 201;  // the fill ran out of room for its seeds
inline constexpr RuntimeError needs_coprocessor = 204;
inline constexpr RuntimeError wrong_version = 205;
inline constexpr RuntimeError not_a_program = 206;
inline constexpr RuntimeError needs_more_memory = 258;
}  // namespace error

// Thrown by a service that fails; the program runner reports it.
struct RuntimeFailure {
  RuntimeError number;
};

// Thrown by end_program: the process ends with this exit code.
struct ProgramEnded {
  int exit_code = 0;
};

class Program;
// Thrown by a successful run_program: the running program is gone, this one takes its place.
struct ProgramReplaced {
  std::shared_ptr<Program> next;
};

// Thrown when the program waits for a key that will never come (a scripted run ran out of
// keys): the run stops where it stands.
struct StillWaiting {};

// Thrown by a program of statements when the machine's statement budget is spent (only runs
// that set one, fuzzing and tests): the run stops where it stands.
struct StatementBudgetSpent {};

[[noreturn]] inline void raise_error(RuntimeError number) {
  throw RuntimeFailure{number};
}

}  // namespace toerma
