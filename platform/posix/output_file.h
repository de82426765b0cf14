// Writing an output so that no other file is harmed and a failed write destroys nothing. The
// kernel resolves the path by opening it, with every protection it gives an opening (a planted
// link in a sticky folder is refused as it is to the shell), and what was opened decides: a
// regular file is replaced by a whole new one made beside it, a device or a pipe is written
// directly and stays what it is. A name of one of this process's open descriptors
// (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N, and "-" where standard output is
// meant) writes into that descriptor as it was set up: a pipe, a file opened for appending, a
// terminal. Every output of the tools and the window's screenshots go through here.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace toerma {

// An output being written: opened, then written in as many parts as needed, then finished. A
// regular file is replaced only by finish(), once the new one is whole and on the disk; an
// output destroyed unfinished leaves the old file as it was (and no new file where there was
// none). Everything else is written as the bytes come.
class OutputFile {
 public:
  // Opens the output at path: nothing, with "PATH: reason" in *error, when it cannot be
  // written. With dash_is_stdout, "-" names this process's standard output.
  static std::unique_ptr<OutputFile> open(const std::string& path, std::string* error,
                                          bool dash_is_stdout = false);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False, with "PATH: reason" in *error, when the bytes cannot be written; nothing more is
  // written after a failure.
  bool write(std::span<const std::uint8_t> bytes, std::string* error);
  // The output is whole: a replaced file takes the place of the old one. False, with the
  // reason, when it cannot; the old file then stays.
  bool finish(std::string* error);

  struct Replacement;

 private:
  OutputFile() = default;
  bool failed(std::string* error, int e);

  std::string shown_;   // the path as messages show it
  int fd_ = -1;         // where the bytes go
  bool owned_ = false;  // fd_ was opened here, so it is closed here
  bool broken_ = false;
  std::unique_ptr<Replacement> replacement_;  // for a regular file
};

// Writes bytes to the output at path as OutputFile does, in one go.
bool write_output_file(const std::string& path, std::span<const std::uint8_t> bytes,
                       std::string* error, bool dash_is_stdout = false);

// The input among `inputs` that the output at path is (the same file: device and inode), which
// an output must never replace; nothing when it is none of them or does not exist yet.
std::optional<std::string> output_is_input(const std::string& path,
                                           const std::vector<std::string>& inputs,
                                           bool dash_is_stdout = false);

// Whether two outputs would write into one file: the same descriptor by name ("-" and
// /dev/stdout), the same path, or the same existing regular file (device and inode), so that one
// would replace or mix with the other.
bool outputs_are_one_file(const std::string& a, const std::string& b, bool dash_is_stdout = false);

enum class NewFileResult { written, name_taken, failed };
// Writes bytes to a file made at path, which must name nothing yet, not even a dangling symlink
// (name_taken). A failed write leaves no file behind.
NewFileResult write_new_file(const std::string& path, std::span<const std::uint8_t> bytes,
                             std::string* error);

}  // namespace toerma
