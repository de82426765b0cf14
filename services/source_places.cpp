// From program counters back to lines: the reader's statements know their counter and line,
// the code gives the statement's text.
#include "services/source_places.h"

#include <algorithm>
#include <cstdio>

#include "base/code_page_437.h"
#include "base/runtime_error_meanings.h"
#include "base/shown_name.h"
#include "base/utf8.h"
#include "services/machine.h"
#include "services/program_text.h"
#include "services/statement_lexer.h"
#include "services/statement_program.h"

namespace toerma {
namespace {

// The statement's part of its line of code: from its verb to the comment or the line end,
// without the blanks at its end, in UTF-8.
std::string statement_text(std::string_view code, std::size_t from) {
  // Tracks whether the scan is inside a string, because a # there is text and not a comment.
  // Stepping over the byte after a backslash keeps an escaped quote from ending the string: in
  // "a\"#b" the # stays part of the statement.
  std::size_t end = from;
  bool in_string = false;
  for (; end < code.size() && code[end] != '\n'; ++end) {
    const char c = code[end];
    if (in_string && c == '\\') {
      ++end;  // the escaped character, whatever it is
      continue;
    }
    if (c == '"') in_string = !in_string;
    if (c == '#' && !in_string) break;
  }
  // A backslash as the last byte of the code moves end to size + 1: one step here, one by the
  // loop. The clamp keeps the reads below inside the code.
  end = std::min(end, code.size());
  while (end > from && (code[end - 1] == ' ' || code[end - 1] == '\t' || code[end - 1] == '\r')) {
    --end;
  }
  std::string text;
  for (std::size_t i = from; i < end; ++i) {
    const auto b = static_cast<std::uint8_t>(code[i]);
    if (b == '\t') {
      text += '\t';
    } else if (b < 0x20 || b == 0x7F) {
      // Four characters and the terminating zero: byte 0x07 is written as \x07.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", b);
      text += escape;
    } else {
      append_utf8(text, code_page_437_character(b));
    }
  }
  return text;
}

// The pointer leads into the list and is valid only as long as the list is. Only an exact counter
// matches.
const Statement* statement_counted(const StatementList& list, std::uint16_t counter) {
  for (const Statement& s : list.statements) {
    if (s.counter == counter) return &s;
  }
  return nullptr;
}

// A statement's counter is also the byte offset of its verb, so code must be the very bytes the
// list was parsed from.
StatementPlace place_of(const Statement& s, std::string_view code) {
  return {s.counter, s.line, statement_text(code, s.counter)};
}

}  // namespace

// A counter that falls inside a statement, past the first byte of its verb, finds nothing;
// statement_before is the search for that case.
std::optional<StatementPlace> statement_at(const StatementList& list, std::string_view code,
                                           std::uint16_t counter) {
  for (const Statement& s : list.statements) {
    if (s.counter == counter) return place_of(s, code);
  }
  return std::nullopt;
}

std::optional<StatementPlace> statement_before(const StatementList& list, std::string_view code,
                                               std::uint16_t counter) {
  // Keeps the last match without stopping, which is the nearest one only while the list is in
  // ascending order of counters. With statements at 0, 18 and 40, counter 25 gives the one at 18,
  // and counter 18 gives that same one. A counter below the first statement gives nothing.
  const Statement* nearest = nullptr;
  for (const Statement& s : list.statements) {
    if (s.counter <= counter) nearest = &s;
  }
  if (!nearest) return std::nullopt;
  return place_of(*nearest, code);
}

// Parses the encoded bytes but prints lines from the UTF-8 text, so the two are matched by line
// number, never by offset. The counters shown are offsets in the encoded code and can differ from
// positions in the UTF-8 text.
std::string program_listing(std::string_view utf8) {
  const StatementList list = parse_statements(encode_program_text(utf8));
  if (utf8.substr(0, utf8_byte_order_mark.size()) == utf8_byte_order_mark) {
    utf8.remove_prefix(utf8_byte_order_mark.size());
  }
  std::string out;
  std::size_t next = 0;  // the first statement not yet listed
  int line = 0;
  std::size_t start = 0;
  while (start < utf8.size()) {
    ++line;
    std::size_t end = utf8.find('\n', start);
    if (end == std::string_view::npos) end = utf8.size();
    std::string_view text = utf8.substr(start, end - start);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    char columns[32];
    // One forward pass is enough because the statements come in line order, one to a line. A
    // second statement on the same line would hold next back and leave the counter blank on each
    // line after it.
    if (next < list.statements.size() && list.statements[next].line == line) {
      std::snprintf(columns, sizeof columns, "%5u %5d  ", list.statements[next].counter, line);
      ++next;
    } else {
      // The empty string is padded to the same five places as a counter, whose largest value,
      // 65535, fits them exactly, so the columns stay aligned.
      std::snprintf(columns, sizeof columns, "%5s %5d  ", "", line);
    }
    out += columns;
    out += text;
    out += '\n';
    // Steps over the line feed. For a last line without one, start becomes size + 1 and the loop
    // ends; a text that ends in a line feed gets no extra empty line.
    start = end + 1;
  }
  return out;
}

std::optional<StatementPlace> reported_statement(const Machine& m,
                                                 const StatementProgram& program) {
  const std::optional<RuntimeError> number = m.errors.reported;
  // A counter means something only in the code it came from. The pointer comparison drops a report
  // made while another program was running, whose counter could by chance match a statement here.
  if (!number || *number >= 256 || m.running_program != &program) return std::nullopt;
  return statement_at(program.statements(), program.code(), m.errors.program_counter);
}

std::optional<std::string> report_place(const Machine& m, const StatementProgram& program,
                                        std::string_view file) {
  const auto place = reported_statement(m, program);
  if (!place) return std::nullopt;
  // The value is present here, since reported_statement gives no place without one.
  const RuntimeError number = *m.errors.reported;
  std::string line = shown_name(file) + ":" + std::to_string(place->line) + ": run-time error " +
                     std::to_string(number) + " (" + std::string(runtime_error_meaning(number)) +
                     ") in: " + place->text;
  // A malformed draw-command string: the command that could not be read, as written.
  const auto& command = m.errors.malformed_draw_command;
  const Statement* s = statement_counted(program.statements(), m.errors.program_counter);
  if (command && number == error::illegal_call && s != nullptr &&
      s->verb->name == "run_draw_string") {
    // The offset and length count bytes of the decoded string, not of the code, so an escape such
    // as \x41 counts as one. The command is quoted and cut after 40 bytes by shown.
    line +=
        " at " + statement_text::shown(s->text.bytes().substr(command->offset, command->length));
  }
  return line;
}

}  // namespace toerma
