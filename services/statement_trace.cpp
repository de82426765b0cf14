// The trace's lines: the statement's arguments read again from its code, so that they show as
// written, and the outcome of the call filled in when the next statement begins or the run
// ends (a call that fails never returns to the interpreter).
#include "services/statement_trace.h"

#include <charconv>
#include <cstdlib>

#include "base/code_page_437.h"
#include "services/machine.h"
#include "services/statement_program.h"

namespace toerma {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct Token {
  std::string text;  // a string's characters with its escapes resolved
  bool string = false;
};

// The tokens of the statement that starts at `from` (a line the reader accepted).
std::vector<Token> statement_tokens(std::string_view code, std::size_t from) {
  std::vector<Token> tokens;
  std::size_t i = from;
  while (i < code.size() && code[i] != '\n' && code[i] != '\r' && code[i] != '#') {
    if (is_blank(code[i])) {
      ++i;
      continue;
    }
    Token t;
    if (code[i] == '"') {
      t.string = true;
      for (++i; i < code.size() && code[i] != '"'; ++i) {
        if (code[i] != '\\' || i + 1 >= code.size()) {
          t.text += code[i];
        } else if (code[i + 1] == 'x' && i + 3 < code.size()) {
          t.text += static_cast<char>(hex_digit(code[i + 2]) * 16 + hex_digit(code[i + 3]));
          i += 3;
        } else {
          t.text += code[++i];
        }
      }
      ++i;  // the closing quote
    } else {
      while (i < code.size() && !is_blank(code[i]) && code[i] != '\n' && code[i] != '\r' &&
             code[i] != '#') {
        t.text += code[i++];
      }
    }
    tokens.push_back(std::move(t));
  }
  return tokens;
}

// A number as JSON: an integer (decimal or 0x) as its decimal value, a real as the shortest
// form of the 64-bit value read; nothing for a name.
std::optional<std::string> json_number(const std::string& text) {
  std::size_t i = text[0] == '+' || text[0] == '-' ? 1 : 0;
  const bool negative = text[0] == '-';
  if (text.size() > i + 2 && text[i] == '0' && text[i + 1] == 'x') {
    long long v = 0;
    for (std::size_t k = i + 2; k < text.size(); ++k) v = v * 16 + hex_digit(text[k]);
    return std::to_string(negative ? -v : v);
  }
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
  const double value = std::strtod(text.c_str(), nullptr);
  char out[32];
  const auto [end, ec] = std::to_chars(out, out + sizeof out, value);
  return std::string(out, end);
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
