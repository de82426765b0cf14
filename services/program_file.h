// The program file: a 128-byte header, found at the start of the file or inside an executable
// of this system, followed by what the header announces. The loader turns an opened and checked
// file into the program that replaces the running one.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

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
}  // namespace header_field

inline constexpr std::uint16_t program_kind = 1;
inline constexpr std::uint16_t program_version = 256;
inline constexpr std::uint8_t program_version_letter = 68;

inline std::uint16_t header_word(const ProgramFileHeader& h, std::size_t offset) {
  return static_cast<std::uint16_t>(h[offset] | (h[offset + 1] << 8));
}

// Loads the program of an opened file whose header (at header_offset in the file) passed the
// checks. Raises 258 when it needs more memory than the process obtained, 5 when the file ends
// early or its code is refused, and the file errors of a failed read.
std::shared_ptr<Program> load_program(Machine& m, int handle, const ProgramFileHeader& header,
                                      std::uint32_t header_offset);

}  // namespace toerma
