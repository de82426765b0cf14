// The argument forms of statement verbs: the words after a verb read by role into the slots
// of its Statement, each checked, so that a refused statement names its line, its verb and
// what is wrong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "services/program_text.h"
#include "services/statement_lexer.h"

namespace toerma {

struct Statement;

// What follows the mask of draw_line, draw_circle and fill_area: each argument with the
// mask bit that makes it present (0: always present).
struct MaskedArgument {
  std::uint8_t bit;
  const char* name;
  enum Kind { real, integer, style } kind;
  int slot;  // index in reals or integers
};

// A bit of a figure verb's mask: what it means set and clear, as the mask is explained to an
// author (an empty text: nothing to say).
struct MaskBit {
  std::uint8_t bit;
  const char* set;
  const char* clear;
};

// The forms a verb's arguments take.
enum class ArgumentForm : std::uint8_t {
  nothing,                // no arguments
  optional_integers,      // up to the verb's named integers, each of which may be "-"
  masked,                 // a two-digit hexadecimal mask, then the arguments whose bits it sets
  one_string,             // one string in double quotes
  variable_and_value,     // a variable, then a string or another variable
  variable_and_count,     // a variable, then an integer
  one_variable,           // a variable
  variable_string_label,  // a variable, a string and a label
  one_label,              // a label
};

// What a verb's form needs besides its kind: the names of its integers, or its masked arguments.
struct VerbForm {
  ArgumentForm form = ArgumentForm::nothing;
  std::span<const char* const> integers{};   // optional_integers: the names in order
  std::span<const MaskedArgument> masked{};  // masked: the arguments after the mask
  std::span<const MaskBit> bits{};           // masked: the meaning of each bit, highest first
};

namespace statement_text {

// The arguments of one statement, read in order against the forms the verb takes.
class Arguments {
 public:
  Arguments(std::string_view verb, int line, const std::vector<Token>& tokens)
      : verb_(verb), line_(line), tokens_(tokens) {}

  std::size_t count() const { return tokens_.size() - 1; }
  const Token& at(std::size_t i) const { return tokens_[i + 1]; }

  [[noreturn]] void fail(const std::string& reason) const {
    throw ProgramTextError(line_, std::string(verb_) + ": " + reason);
  }

  void expect_count(std::size_t n, const char* forms) const {
    if (count() == n) return;
    if (n == 0) fail("takes no arguments, found " + std::to_string(count()));
    fail("takes " + std::string(forms) + ", found " + std::to_string(count()) +
         (count() == 1 ? " argument" : " arguments"));
  }

  std::int32_t integer(std::size_t i, const std::string& what, std::int64_t low,
                       std::int64_t high) const {
    const Token& t = at(i);
    if (t.string) fail(what + " must be an integer, not a string");
    const auto v = integer_value(t.text);
    if (!v) fail(what + " must be an integer, not " + shown(t.text));
    if (*v < low || *v > high) {
      fail(what + " " + cut(t.text) +
           (low < 0 ? " does not fit a signed 16-bit integer (-32768 to 32767)"
                    : " is not " + std::to_string(low) + " to " + std::to_string(high)));
    }
    return static_cast<std::int32_t>(*v);
  }
  std::int32_t int16(std::size_t i, const std::string& what) const {
    return integer(i, what, -32768, 32767);
  }

  double real(std::size_t i, const std::string& what) const {
    const Token& t = at(i);
    if (t.string) fail(what + " must be a real number, not a string");
    const Real r = real_value(t.text);
    if (r.state == Real::malformed) fail(what + " must be a real number, not " + shown(t.text));
    if (r.state == Real::too_large) fail(what + " " + shown(t.text) + " is too large for a real");
    return r.value;
  }

  std::uint8_t mask(std::size_t i) const {
    const Token& t = at(i);
    const int hi = t.text.size() == 2 ? digit_value(t.text[0], 16) : -1;
    const int lo = t.text.size() == 2 ? digit_value(t.text[1], 16) : -1;
    if (t.string || hi < 0 || lo < 0) {
      fail("the mask must be exactly two hexadecimal digits, not " +
           (t.string ? std::string("a string") : shown(t.text)));
    }
    return static_cast<std::uint8_t>(hi * 16 + lo);
  }

  const std::string& string(std::size_t i, const std::string& what) const {
    const Token& t = at(i);
    if (!t.string) fail(what + " must be a string in double quotes, not " + shown(t.text));
    return t.text;
  }

  const std::string& name(std::size_t i, const std::string& what) const {
    const Token& t = at(i);
    if (t.string) fail(what + " must be a name, not a string");
    if (!is_name(t.text)) {
      fail(what + " must be a name (a letter or _, then letters, digits and _), not " +
           shown(t.text));
    }
    return t.text;
  }

 private:
  std::string_view verb_;
  int line_;
  const std::vector<Token>& tokens_;
};

// The names a statement's arguments bring in: its variables, numbered on first use, and the
// label its jump goes to, found once every line is read.
class StatementNames {
 public:
  virtual int variable(const std::string& name) = 0;
  virtual void jump_to(const std::string& label) = 0;

 protected:
  ~StatementNames() = default;
};

// Reads the arguments of one statement in its verb's form into s.
void read_arguments(const VerbForm& form, const Arguments& args, Statement& s,
                    StatementNames& names);

}  // namespace statement_text
}  // namespace toerma
