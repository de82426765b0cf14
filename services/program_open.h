// The program that a run starts with in place of the title program, named by a path of the
// machine the runtime runs on (a tool's command line): a text form read directly, or a program
// file launched as run_program launches one.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

#include "services/program.h"
#include "services/statement_parser.h"

namespace toerma {

// The named program cannot be run at all: its file cannot be read, or its text is refused
// (the message then names the place, "PATH:LINE: what is wrong").
class ProgramOpenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The longest text form that can make a program: each byte of its code (at most 65,535) comes
// from at most four bytes of UTF-8.
inline constexpr std::size_t longest_program_text = 4 * max_code_length;

// Reads the text form at path, whatever kind of file it is (a pipe, a device), but never more
// than longest_program_text bytes and one: a longer text, a directory and a failed read are
// refused with the reason.
std::string read_program_text_file(const std::string& path);

// For a name ending in ".stm" (in either case), the UTF-8 text form, read and checked now: a
// StatementProgram.
// Otherwise a program file, opened now and, when the returned program runs, checked and loaded
// exactly as run_program does: its header errors (206, 205, 204), 258, 5 and read errors are
// then reported as the failures of a launch, and on success the file's program replaces it.
// No default extension is added and the name is a path of this machine.
std::shared_ptr<Program> open_program_for_run(const std::string& path);

}  // namespace toerma
