// A program of statements: its code read into statements (refused as a whole before anything
// runs), then run one after the other, each calling the service of its verb with the arguments
// written. The program counter of each call is the byte offset of its verb in the code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "services/program.h"
#include "services/statement_parser.h"

namespace toerma {

class StatementProgram : public Program {
 public:
  StatementProgram(StatementList list, std::string code, std::uint16_t flags)
      : list_(std::move(list)), code_(std::move(code)), flags_(flags) {}

  // begin_program, then the statements from the first; reaching the end is end_program.
  void run(Machine& m) override;
  std::uint16_t flags() const override { return flags_; }
  // Its string constants' characters plus their bookkeeping.
  std::uint32_t constant_bytes() const override {
    return list_.constant_characters + TextStore::constants_overhead;
  }
  const StatementList& statements() const { return list_; }
  // The code the statements were read from, for the tools that show a statement as written.
  const std::string& code() const { return code_; }

 private:
  StatementList list_;
  std::string code_;
  std::uint16_t flags_;
};

// The program of a code (code page 437, as a program file holds it). Throws ProgramTextError.
std::shared_ptr<StatementProgram> read_statement_code(std::string_view code,
                                                      std::uint16_t flags = 0);
// The program of a UTF-8 text, read directly. Throws ProgramTextError.
std::shared_ptr<StatementProgram> read_program_text(std::string_view utf8);

// The 32-bit real nearest to a 64-bit one, as a service that takes a 32-bit real receives it.
float nearest_float(double value);

}  // namespace toerma
