// The text form of a program as its author writes it, in UTF-8, and its code: the same text
// with every character replaced by its code-page-437 code, one byte each. The code is what a
// program file holds and what the statement reader reads, so a statement's program counter is
// the same whether its program runs from the text or from a file packed from it.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace toerma {

// A text refused as a whole: the line (counted from 1) and what is wrong with it.
class ProgramTextError : public std::runtime_error {
 public:
  ProgramTextError(int line, const std::string& reason)
      : std::runtime_error("line " + std::to_string(line) + ": " + reason),
        line_(line),
        reason_(reason) {}
  int line() const { return line_; }
  const std::string& reason() const { return reason_; }

 private:
  int line_;
  std::string reason_;
};

// The code of a UTF-8 text, without the byte-order mark it may start with. Refuses text that is no
// valid UTF-8 and characters that code page 437 lacks, except in comments, where such a character
// becomes "?" (comments are not read).
std::string encode_program_text(std::string_view utf8);

}  // namespace toerma
