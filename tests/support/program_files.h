// Program files written into a temporary directory, for launch tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace toerma::testing {

// A temporary directory removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;

 private:
  std::filesystem::path path_;
};

// A 128-byte header that passes every check: "qk", kind 1, version 256, letter 68, flags 0.
std::vector<std::uint8_t> valid_header();
void put_word(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint16_t value);

}  // namespace toerma::testing
