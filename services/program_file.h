// The program file: a 128-byte header, found at the start of the file or inside an executable
// of this system, followed by the program's code, which the header places and sizes. The
// layout, field by field, is in docs/program-files.md.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "services/program.h"

namespace toerma {

struct Machine;

inline constexpr std::size_t program_header_size = 128;
using ProgramFileHeader = std::array<std::uint8_t, program_header_size>;

namespace header_field {
inline constexpr std::size_t magic = 0;           // the letters "qk"
inline constexpr std::size_t kind = 2;            // 16 bits: 1
inline constexpr std::size_t version = 4;         // 16 bits: 256
inline constexpr std::size_t version_letter = 6;  // 8 bits: 68
inline constexpr std::size_t flags = 12;          // 16 bits
inline constexpr std::size_t code_offset = 14;    // 32 bits: from the start of the header
inline constexpr std::size_t code_length = 18;    // 32 bits: bytes of code
inline constexpr std::size_t memory_needed = 22;  // 32 bits: bytes the program needs
inline constexpr std::size_t code_form = 26;      // 16 bits: 1, statements in their text form
}  // namespace header_field

inline constexpr std::uint16_t program_kind = 1;
inline constexpr std::uint16_t program_version = 256;
inline constexpr std::uint8_t program_version_letter = 68;
inline constexpr std::uint16_t statement_code_form = 1;
// What the runtime itself needs, as the start-up check counts it; a packed
// program needs this plus its code unless its author says otherwise.
inline constexpr std::uint32_t runtime_memory = 66864;

inline std::uint16_t header_word(const ProgramFileHeader& h, std::size_t offset) {
  return static_cast<std::uint16_t>(h[offset] | (h[offset + 1] << 8));
}
inline std::uint32_t header_long(const ProgramFileHeader& h, std::size_t offset) {
  return header_word(h, offset) | (std::uint32_t{header_word(h, offset + 2)} << 16);
}

// The bytes of a program file, read at byte offsets.
class ProgramFileSource {
 public:
  virtual ~ProgramFileSource() = default;
  // Reads up to out.size() bytes at the offset and returns how many came (fewer at the end of
  // the file); a failed read raises its run-time error.
  virtual std::size_t read_at(std::uint32_t offset, std::span<std::uint8_t> out) = 0;
};

struct FoundHeader {
  ProgramFileHeader header{};
  std::uint32_t offset = 0;  // of the header in the file
};

// Finds the header and checks kind, version and flags: 206, 205 and 204, in this order.
FoundHeader check_program_header(Machine& m, ProgramFileSource& file);

// Loads the program of a file whose header passed the checks. Raises 258 when it needs more
// memory than the process obtained, 5 when the file ends before its code does or the code is
// refused, and the file errors of a failed read.
std::shared_ptr<Program> load_program(Machine& m, ProgramFileSource& file,
                                      const FoundHeader& found);

// The launch of an open program file: the header checks, then the loading; the loaded program
// replaces the running one (ProgramReplaced). The caller closes the file as the stack unwinds.
[[noreturn]] void launch_program_file(Machine& m, ProgramFileSource& file);

struct PackOptions {
  std::uint16_t flags = 0;
  std::optional<std::uint32_t> memory;  // default: runtime_memory plus the code's length
};

// A program file holding this code (code page 437), with the header right before it.
std::vector<std::uint8_t> make_program_file(std::string_view code, const PackOptions& options);
// Checks a text (UTF-8) and makes its program file. Throws ProgramTextError.
std::vector<std::uint8_t> pack_program_text(std::string_view utf8, const PackOptions& options);

}  // namespace toerma
