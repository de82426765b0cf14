// Opening the first program of a run from a path: the text form or a program file, the latter
// read through its descriptor so that it is checked and loaded by the same code as a launch.
// Nothing here waits on a pipe nobody writes to or reads more than a program can be.
#include "services/program_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/shown_name.h"
#include "platform/devices/system.h"
#include "services/machine.h"
#include "services/os_errors.h"
#include "services/program_file.h"
#include "services/program_services.h"
#include "services/program_text.h"
#include "services/statement_program.h"

namespace toerma {
namespace {

bool names_text_form(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return end == ".stm";
}

// An open descriptor, closed with its owner.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileDescriptor& operator=(FileDescriptor&&) = delete;
  ~FileDescriptor() { close(); }
  int get() const { return fd_; }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

std::string reason(int e) {
  return std::strerror(e);
}

// Opens the path for reading without waiting: a pipe without a writer opens at once. Refuses a
// directory; a program file must be a regular file, since it is read at the offsets its header
// gives, which a pipe or a device cannot go back to.
// Messages begin "cannot VERB PATH: ".
FileDescriptor open_for_reading(const std::string& path, bool must_be_regular, const char* verb) {
  const std::string cannot = std::string("cannot ") + verb + " " + shown_name(path) + ": ";
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) throw ProgramOpenError(cannot + reason(errno));
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) throw ProgramOpenError(cannot + reason(errno));
  if (S_ISDIR(st.st_mode)) throw ProgramOpenError(cannot + "it is a directory");
  if (must_be_regular && !S_ISREG(st.st_mode)) {
    throw ProgramOpenError(cannot +
                           "not a regular file (a pipe or a device); a program file is read at "
                           "the places its header names");
  }
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  return fd;
}

class DescriptorSource : public ProgramFileSource {
 public:
  explicit DescriptorSource(int fd) : fd_(fd) {}
  std::size_t read_at(std::uint32_t offset, std::span<std::uint8_t> out) override {
    std::size_t got = 0;
    while (got < out.size()) {
      const ssize_t n = ::pread(fd_, out.data() + got, out.size() - got,
                                static_cast<off_t>(offset) + static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) raise_error(critical_error_number(critical_error::read_fault));
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    return got;
  }

 private:
  int fd_;
};

// A program whose only step is the launch of a program file: its begin_program, the header
// checks and the loading; the file's program then takes its place.
class FileLaunch : public Program {
 public:
  explicit FileLaunch(FileDescriptor fd) : fd_(std::move(fd)) {}
  void run(Machine& m) override {
    m.errors.program_counter = 0;
    begin_program(m);
    DescriptorSource source(fd_.get());
    launch_program_file(m, source);
  }

 private:
  FileDescriptor fd_;
};

std::string read_text(const std::string& path, const char* verb) {
  FileDescriptor fd = open_for_reading(path, false, verb);
  std::string text;
  // One byte past the longest text read, so that a longer one is known without reading it all.
  const std::size_t wanted = longest_program_text + 1;
  text.resize(wanted);
  std::size_t got = 0;
  while (got < wanted) {
    const ssize_t n = ::read(fd.get(), text.data() + got, wanted - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      throw ProgramOpenError(std::string("cannot ") + verb + " " + shown_name(path) + ": " +
                             reason(errno));
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > longest_program_text) {
    throw ProgramOpenError(shown_name(path) + ": longer than any program's text can be (" +
                           std::to_string(longest_program_text) + " bytes)");
  }
  text.resize(got);
  return text;
}

}  // namespace

std::string read_program_text_file(const std::string& path) {
  return read_text(path, "read");
}

std::shared_ptr<Program> open_program_for_run(const std::string& path) {
  if (!names_text_form(path)) {
    return std::make_shared<FileLaunch>(open_for_reading(path, true, "open"));
  }
  const std::string text = read_text(path, "open");
  try {
    return read_program_text(text);
  } catch (const ProgramTextError& e) {
    throw ProgramOpenError(shown_name(path) + ":" + std::to_string(e.line()) + ": " + e.reason());
  }
}

}  // namespace toerma
