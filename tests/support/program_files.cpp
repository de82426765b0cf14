/*
 * Creates a uniquely named directory under the system's temporary path, writes byte files into it
 * and deletes it with its owner. The other functions build header bytes for such files.
 */
#include "support/program_files.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>

namespace toerma::testing {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "toerma-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
  std::ofstream out(path_ / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Low byte first, growing the vector when needed: 256 at offset 4 is stored as 0, 1.
void put_word(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint16_t value) {
  if (bytes.size() < offset + 2) bytes.resize(offset + 2);
  bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::vector<std::uint8_t> valid_header() {
  std::vector<std::uint8_t> h(128, 0);
  h[0] = 'q';
  h[1] = 'k';
  put_word(h, 2, 1);
  put_word(h, 4, 256);
  h[6] = 68;
  return h;
}

}  // namespace toerma::testing
