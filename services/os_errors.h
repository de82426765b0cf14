// The run-time error numbers of the operating system's file errors and of critical device errors.
#pragma once

#include "base/runtime_error.h"

namespace toerma {

RuntimeError os_error_number(int os_error);
RuntimeError critical_error_number(int critical_code);

struct FileResult;
// Raises the error of a failed file call; a recorded critical error takes precedence.
void raise_file_error(const FileResult& result);

}  // namespace toerma
