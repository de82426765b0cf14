// The loader: from a checked header to the program that replaces the running one. The program
// needs its memory first; then its code is read whole and read into statements.
#include <vector>

#include "base/runtime_error.h"
#include "services/machine.h"
#include "services/program_file.h"
#include "services/program_text.h"
#include "services/statement_parser.h"
#include "services/statement_program.h"

namespace toerma {

std::shared_ptr<Program> load_program(Machine& m, ProgramFileSource& file,
                                      const FoundHeader& found) {
  const ProgramFileHeader& h = found.header;
  if (header_long(h, header_field::memory_needed) > m.host.system.memory_obtained()) {
    raise_error(error::needs_more_memory);
  }
  // The code lies after the header and is no longer than program counters can count.
  const std::uint32_t offset = header_long(h, header_field::code_offset);
  const std::uint32_t length = header_long(h, header_field::code_length);
  if (header_word(h, header_field::code_form) != statement_code_form ||
      offset < program_header_size || length > max_code_length) {
    raise_error(error::illegal_call);
  }
  const std::uint64_t start = std::uint64_t{found.offset} + offset;
  if (start + length > UINT32_MAX) raise_error(error::illegal_call);  // beyond any file

  std::vector<std::uint8_t> code(length);
  if (file.read_at(static_cast<std::uint32_t>(start), code) < length) {
    raise_error(error::illegal_call);  // the file ends before its code does
  }
  try {
    return read_statement_code({reinterpret_cast<const char*>(code.data()), code.size()},
                               header_word(h, header_field::flags));
  } catch (const ProgramTextError&) {
    raise_error(error::illegal_call);  // refused code
  }
}

}  // namespace toerma
