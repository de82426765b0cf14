// The operating system of the host: version, memory, environment, read-only files in the
// current directory and standard output. Errors come back as the operating system's error
// codes of the original machine (2 file not found, 3 path not found, 4 too many open files,
// 5 access denied, 8 not enough memory) or as a critical device error code (11 read fault).
// The base class is a machine with no files whose standard output goes nowhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace toerma {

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
  virtual std::uint32_t memory_obtained() const { return 589824; }
  virtual bool coprocessor_present() const { return true; }
  // The environment, one "NAME=value" entry each, in order.
  virtual std::vector<std::string> environment() const { return {}; }

  // Opens a file of the current directory for reading only. The name is in code page 437.
  virtual FileResult open_read(const std::string&) { return {.os_error = 2}; }
  virtual FileResult read(int, std::span<std::uint8_t>) { return {.os_error = 6}; }
  // Positions the file at a byte offset from its start.
  virtual FileResult seek(int, std::uint32_t) { return {.os_error = 6}; }
  virtual void close(int) {}

  virtual void write_stdout(std::span<const std::uint8_t>) {}
};

}  // namespace toerma
