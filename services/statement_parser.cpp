// Reading the code of a program: its lines, labels and statements, each verb found in the
// table of verbs and its arguments read in the verb's form.
#include "services/statement_parser.h"

#include <algorithm>
#include <map>
#include <utility>

#include "services/program_text.h"
#include "services/statement_forms.h"
#include "services/statement_lexer.h"

namespace toerma {
namespace {

using statement_text::Arguments;
using statement_text::is_name;
using statement_text::read_arguments;
using statement_text::shown;
using statement_text::StatementNames;
using statement_text::Token;
using statement_text::tokenize;

// Collects everything in one pass over the lines and patches jumps at the end. read() drives
// read_line(), and read_arguments() calls back into variable() and jump_to() through the
// StatementNames base. Use one instance for one text: read() moves the list out when it finishes.
class Reader final : public StatementNames {
 public:
  StatementList read(std::string_view code) {
    if (code.size() > max_code_length) {
      // Names the line holding the first byte too many: one more than the line ends before it.
      const auto line = 1 + std::count(code.begin(), code.begin() + max_code_length, '\n');
      throw ProgramTextError(static_cast<int>(line), "the code is longer than 65,535 bytes");
    }
    int number = 0;
    std::size_t start = 0;
    while (start < code.size()) {
      ++number;
      std::size_t end = code.find('\n', start);
      const bool last = end == std::string_view::npos;
      if (last) end = code.size();
      std::string_view line = code.substr(start, end - start);
      // A carriage return goes only when a line feed follows it; on an unended last line it stays
      // for tokenize().
      if (!last && !line.empty() && line.back() == '\r') line.remove_suffix(1);
      read_line(tokenize(line, start, number), number);
      start = end + 1;
    }
    // Resolved only after the last line, so a jump may name a label further down. A label after
    // the last statement gets the index statements.size(), which ends the interpreter's loop.
    for (const Jump& j : jumps_) {
      const auto it = labels_.find(j.label);
      if (it == labels_.end()) throw ProgramTextError(j.line, "undefined label " + shown(j.label));
      list_.statements[j.statement].target = it->second.statement;
    }
    return std::move(list_);
  }

 private:
  struct Label {
    std::size_t statement;
    int line;
  };
  struct Jump {
    std::size_t statement;
    std::string label;
    int line;
  };

  void read_line(const std::vector<Token>& tokens, int number) {
    if (tokens.empty()) return;
    const Token& first = tokens[0];
    if (!first.string && first.text.size() > 1 && first.text.back() == ':') {
      const std::string name = first.text.substr(0, first.text.size() - 1);
      if (!is_name(name)) throw ProgramTextError(number, shown(name) + " is not a label name");
      if (tokens.size() > 1) throw ProgramTextError(number, "a label stands alone on its line");
      // The label takes the index the next statement will get, so consecutive labels share a
      // target. On a duplicate, try_emplace keeps the first entry, whose line the message then
      // names.
      const auto [it, fresh] = labels_.try_emplace(name, Label{list_.statements.size(), number});
      if (!fresh) {
        throw ProgramTextError(number, "label " + shown(name) + " is already defined on line " +
                                           std::to_string(it->second.line));
      }
      return;
    }
    if (first.string)
      throw ProgramTextError(number, "a statement begins with a verb, not a string");
    const StatementVerb* verb = find_verb(first.text);
    if (!verb) throw ProgramTextError(number, "unknown verb " + shown(first.text));

    Statement s;
    s.verb = verb;
    // Fits 16 bits because read() refused any code longer than 65,535 bytes.
    s.counter = static_cast<std::uint16_t>(first.offset);
    s.line = number;
    const Arguments args(verb->name, number, tokens);
    // Set before the arguments are read, since jump_to() copies it for the undefined label
    // message.
    line_ = number;
    read_arguments(verb->arguments, args, s, *this);
    for (std::size_t i = 0; i < args.count(); ++i) {
      if (args.at(i).string)
        list_.constant_characters += static_cast<std::uint32_t>(args.at(i).text.size());
    }
    list_.statements.push_back(std::move(s));
  }

  // Indexes follow first appearance: the first name gets 0, the next new one 1, and a repeated
  // name keeps its index.
  int variable(const std::string& name) override {
    const auto [it, fresh] = variables_.try_emplace(name, static_cast<int>(list_.variables.size()));
    if (fresh) list_.variables.push_back(name);
    return it->second;
  }

  // The statement being read is not in the list yet, so the list's size is its own index. Pushing
  // it before its arguments are read would attach the target to the wrong statement.
  void jump_to(const std::string& label) override {
    jumps_.push_back({list_.statements.size(), label, line_});
  }

  StatementList list_;
  std::map<std::string, Label> labels_;
  std::map<std::string, int> variables_;
  std::vector<Jump> jumps_;
  int line_ = 0;  // of the statement being read
};

}  // namespace

StatementList parse_statements(std::string_view code) {
  return Reader().read(code);
}

}  // namespace toerma
