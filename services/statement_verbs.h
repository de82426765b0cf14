// The statement verbs in one table: each verb's name as written, the form its arguments take
// and the service call it makes. The reader finds a verb and reads its arguments by the table,
// the interpreter makes the verb's call: a new verb is one row.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "base/text_value.h"
#include "services/statement_forms.h"

namespace toerma {

struct Machine;
struct Statement;

// What a verb's call works on besides the machine: the run's text variables and the index of
// the statement that runs next, which a jump changes.
struct StatementRun {
  Machine& m;
  std::vector<TextValue>& variables;
  std::size_t next = 0;
};

struct StatementVerb {
  std::string_view name;
  VerbForm arguments;
  void (*call)(const Statement& s, StatementRun& run);
};

// Every verb, in the order of the table.
std::span<const StatementVerb> statement_verbs();

// The verb of this name (names are case-sensitive), or nullptr.
const StatementVerb* find_verb(std::string_view name);

}  // namespace toerma
