// The trace's lines: the statement's arguments read again from its code, so that they show as
// written, and the outcome of the call filled in when the next statement begins or the run
// ends (a call that fails never returns to the interpreter).
#include "services/statement_trace.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/code_page_437.h"
#include "services/machine.h"
#include "services/statement_lexer.h"
#include "services/statement_program.h"

namespace toerma {
namespace {

using statement_text::Token;

// The tokens of the statement that starts at `from` (on a line the reader accepted).
std::vector<Token> statement_tokens(std::string_view code, std::size_t from) {
  std::size_t end = code.find('\n', from);
  if (end == std::string_view::npos) end = code.size();
  std::string_view line = code.substr(from, end - from);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return statement_text::tokenize(line, from, 0);
}

// The shortest decimal form that reads back as `value`: a whole number without a point or an
// exponent, any other as printf's %g of the fewest digits that round-trip. (Written with
// printf, since not every C++ library formats floating-point numbers with to_chars.)
std::string shortest_real(double value) {
  char out[40];
  if (value == std::trunc(value) && std::fabs(value) < 1e17) {
    std::snprintf(out, sizeof out, "%.0f", value);
    return out;
  }
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(out, sizeof out, "%.*g", digits, value);
    if (std::strtod(out, nullptr) == value) break;
  }
  return out;
}

// A number as JSON: an integer (decimal or 0x) as its decimal value, a real as the shortest
// form of the 64-bit value read; nothing for a name.
std::optional<std::string> json_number(const std::string& text) {
  if (const auto integer = statement_text::integer_value(text)) return std::to_string(*integer);
  const statement_text::Real real = statement_text::real_value(text);
  if (real.state != statement_text::Real::valid) return std::nullopt;
  return shortest_real(real.value);
}

bool takes_mask(std::string_view verb) {
  return verb == "draw_line" || verb == "draw_circle" || verb == "fill_area";
}

}  // namespace

std::string statement_arguments_json(std::string_view code, std::uint16_t counter) {
  const std::vector<Token> tokens = statement_tokens(code, counter);
  std::string json = "[";
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (i > 1) json += ", ";
    if (t.string) {
      json += json_string_from_cp437(t.text);
    } else if (t.text == "-") {
      json += "null";
    } else if (i == 1 && takes_mask(tokens[0].text)) {
      json += json_string_from_cp437(t.text);
    } else if (const auto number = json_number(t.text)) {
      json += *number;
    } else {
      json += json_string_from_cp437(t.text);  // a variable or a label
    }
  }
  return json + "]";
}

void StatementTrace::begin(const Machine& m, const StatementProgram& program, const Statement& s) {
  write_open_entry(m);
  if (&program != program_) {
    program_ = &program;
    ++program_number_;
  }
  pending_before_ = m.errors.pending_fault.has_value();
  const std::string_view code = program.code();
  const std::vector<Token> tokens = statement_tokens(code, s.counter);
  open_ = "{\"program\": " + std::to_string(program_number_) +
          ", \"pc\": " + std::to_string(s.counter) + ", \"line\": " + std::to_string(s.line) +
          ", \"verb\": " + json_string_from_cp437(tokens.empty() ? "" : tokens[0].text) +
          ", \"args\": " + statement_arguments_json(code, s.counter);
}

void StatementTrace::keys_read(const TextValue& keys) {
  keys_ = keys.bytes();
}

void StatementTrace::finish(const Machine& m, bool still_waiting) {
  if (open_ && still_waiting) *open_ += ", \"waiting\": true";
  write_open_entry(m);
  out_.flush();
}

void StatementTrace::write_open_entry(const Machine& m) {
  if (!open_) return;
  std::string line = std::move(*open_);
  open_.reset();
  if (keys_) line += ", \"keys\": " + json_string_from_cp437(*keys_);
  keys_.reset();
  if (m.errors.pending_fault && !pending_before_)
    line += ", \"pending\": " + std::to_string(*m.errors.pending_fault);
  if (m.errors.reported) line += ", \"error\": " + std::to_string(*m.errors.reported);
  out_ << line << "}\n";
}

}  // namespace toerma
