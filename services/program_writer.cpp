// Writing a program file: the header with the fields the launch checks and the ones the loader
// reads, then the code.
#include <algorithm>

#include "services/program_file.h"
#include "services/program_text.h"
#include "services/statement_parser.h"

namespace toerma {
namespace {

// Stores the low byte first, the order in which word_of in run_program.cpp puts a word together:
// 0x1234 becomes 34 12. The caller must have two bytes ready at offset, since the indexing checks
// nothing.
void put_word(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}
// Low word first, so all four bytes run from lowest to highest: 0x00012345 becomes 45 23 01 00.
void put_long(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
  put_word(bytes, offset, static_cast<std::uint16_t>(value & 0xFFFF));
  put_word(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace

std::vector<std::uint8_t> make_program_file(std::string_view code, const PackOptions& options) {
  // Zero-filled, so each header byte that no line below sets is written as 0.
  std::vector<std::uint8_t> file(program_header_size + code.size(), 0);
  file[header_field::magic] = 'q';
  file[header_field::magic + 1] = 'k';
  put_word(file, header_field::kind, program_kind);
  put_word(file, header_field::version, program_version);
  file[header_field::version_letter] = program_version_letter;
  put_word(file, header_field::flags, options.flags);
  put_long(file, header_field::code_offset, program_header_size);
  put_long(file, header_field::code_length, static_cast<std::uint32_t>(code.size()));
  put_long(file, header_field::memory_needed,
           options.memory.value_or(runtime_memory + static_cast<std::uint32_t>(code.size())));
  put_word(file, header_field::code_form, statement_code_form);
  std::copy(code.begin(), code.end(), file.begin() + program_header_size);
  return file;
}

// The encoded bytes, not the UTF-8 text, are both parsed and packed, so the offsets the parser
// counts are offsets in the file's code. make_program_file does no parsing of its own, which is
// why the parse comes first.
std::vector<std::uint8_t> pack_program_text(std::string_view utf8, const PackOptions& options) {
  const std::string code = encode_program_text(utf8);
  parse_statements(code);  // refuses a text that breaks the rules
  return make_program_file(code, options);
}

}  // namespace toerma
