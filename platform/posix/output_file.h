// Writing an output file so that no other file is harmed and a failed write destroys nothing:
// a regular file is replaced at once by a whole new one, made beside it under a name no file
// has; a symlink is followed, so that its target is replaced and the link stays; a device or a
// pipe is written directly, never replaced by a file. Every tool's output and the window's
// screenshots go through here, but for toerma-capture's trace, which is written as the program
// runs and so straight into its file.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace toerma {

// Writes bytes to the file at path: false, with "PATH: reason" in *error, when it cannot. On
// failure a regular file that was there is left as it was. With dash_is_stdout, "-" names this
// process's standard output.
bool write_output_file(const std::string& path, std::span<const std::uint8_t> bytes,
                       std::string* error, bool dash_is_stdout = false);

// Whether path names a pipe that no process has open for reading, which an output opened as a
// stream would wait on for ever; such an output is refused as write_output_file refuses it.
bool pipe_nobody_reads(const std::string& path);

enum class NewFileResult { written, name_taken, failed };
// Writes bytes to a file made at path, which must name nothing yet, not even a dangling symlink
// (name_taken). A failed write leaves no file behind.
NewFileResult write_new_file(const std::string& path, std::span<const std::uint8_t> bytes,
                             std::string* error);

}  // namespace toerma
