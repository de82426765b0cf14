// The operating system of the host: version, memory, environment, read-only files in the
// current directory and standard output. Errors come back as the operating system's error
// codes of the original machine (os_error below) or as a critical device error code.
// The base class is a machine with no files whose standard output goes nowhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace toerma {

// The operating system's error codes that a host gives back.
namespace os_error {
inline constexpr int general_failure = 1;  // anything without a code of its own
inline constexpr int file_not_found = 2;
inline constexpr int path_not_found = 3;
inline constexpr int too_many_open_files = 4;
inline constexpr int access_denied = 5;
inline constexpr int invalid_handle = 6;
inline constexpr int not_enough_memory = 8;
}  // namespace os_error

// The critical device error codes that a host gives back.
namespace critical_error {
inline constexpr int read_fault = 11;
}  // namespace critical_error

// Bytes of memory a process of the original machine obtains at start.
inline constexpr std::uint32_t standard_memory_obtained = 589824;

struct OsVersion {
  int major = 3;
  int minor = 30;
};

// The outcome of a file call: os_error 0 means success; critical >= 0 is a critical device
// error recorded while the call ran, which takes precedence over the call's own result.
struct FileResult {
  int os_error = 0;
  int critical = -1;
  std::size_t count = 0;  // bytes read
  int handle = -1;        // the handle of an opened file
};

class System {
 public:
  virtual ~System() = default;

  virtual OsVersion os_version() const { return {}; }
  // Bytes of memory the process obtained at start.
  virtual std::uint32_t memory_obtained() const { return standard_memory_obtained; }
  virtual bool coprocessor_present() const { return true; }
  // The environment, one "NAME=value" entry each, in order.
  virtual std::vector<std::string> environment() const { return {}; }

  // Opens a file of the current directory for reading only. The name is in code page 437.
  virtual FileResult open_read(const std::string&) {
    return {.os_error = os_error::file_not_found};
  }
  virtual FileResult read(int, std::span<std::uint8_t>) {
    return {.os_error = os_error::invalid_handle};
  }
  // Positions the file at a byte offset from its start.
  virtual FileResult seek(int, std::uint32_t) { return {.os_error = os_error::invalid_handle}; }
  virtual void close(int) {}

  virtual void write_stdout(std::span<const std::uint8_t>) {}
};

}  // namespace toerma
