// The two tables from the operating system's error codes to run-time error numbers.
#include "services/os_errors.h"

#include <array>

#include "platform/devices/system.h"

namespace toerma {
namespace {

// clang-format off
// Index: the operating system's error code 0 to 18; every code above 18 is 51.
constexpr std::array<RuntimeError, 19> os_errors = {
    51,  // 0
    51,  // 1
    53,  // 2 file not found
    76,  // 3 path not found
    67,  // 4 too many open files
    75,  // 5 access denied
    51,  // 6
    51,  // 7
    7,   // 8 not enough memory
    51, 51, 51, 51, 51, 51,  // 9 to 14
    53,  // 15 invalid drive
    75,  // 16 the current directory cannot be removed
    74,  // 17 not the same device
    53,  // 18 no more files
};

// Index: the critical-error code 0 to 15.
constexpr std::array<RuntimeError, 16> critical_errors = {
    70,  // 0 disk write-protected
    57,  // 1 unit not recognised
    71,  // 2 drive not ready
    51,  // 3 command not recognised
    72,  // 4 data error
    51,  // 5 bad request length
    72,  // 6 seek error
    72,  // 7 media type not recognised
    72,  // 8 sector not found
    27,  // 9 printer out of paper
    72,  // 10 write fault
    72,  // 11 read fault
    57,  // 12 general failure
    51, 51, 51,  // 13 to 15
};
// clang-format on

}  // namespace

RuntimeError os_error_number(int os_error) {
  if (os_error < 0 || os_error >= static_cast<int>(os_errors.size())) return 51;
  return os_errors[static_cast<std::size_t>(os_error)];
}

RuntimeError critical_error_number(int critical_code) {
  if (critical_code < 0 || critical_code >= static_cast<int>(critical_errors.size())) return 51;
  return critical_errors[static_cast<std::size_t>(critical_code)];
}

void raise_file_error(const FileResult& result) {
  if (result.critical >= 0) raise_error(critical_error_number(result.critical));
  if (result.os_error != 0) raise_error(os_error_number(result.os_error));
}

}  // namespace toerma
