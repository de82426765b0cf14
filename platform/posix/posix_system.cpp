// This process's operating system: read-only files of one directory through POSIX, with the
// machine's own errors turned into the error codes the runtime knows.
#include "platform/posix/posix_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/posix/any_case_path.h"

extern char** environ;

namespace toerma {
namespace {

namespace os = os_error;

FileResult from_errno(int e) {
  switch (e) {
    case ENOENT:
      return {.os_error = os::file_not_found};
    case ENOTDIR:
      return {.os_error = os::path_not_found};
    case EMFILE:
    case ENFILE:
      return {.os_error = os::too_many_open_files};
    case EACCES:
    case EPERM:
    case EISDIR:
      return {.os_error = os::access_denied};
    case ENOMEM:
      return {.os_error = os::not_enough_memory};
    case EIO:
      return {.critical = critical_error::read_fault};
    default:
      return {.os_error = os::general_failure};
  }
}

}  // namespace

PosixSystem::~PosixSystem() {
  for (int fd : open_) ::close(fd);
}

std::vector<std::string> PosixSystem::environment() const {
  if (settings_.environment) return *settings_.environment;
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) env.emplace_back(*e);
  return env;
}

FileResult PosixSystem::open_read(const std::string& name) {
  // A name holding a NUL cannot name a file; the DOS path separator is the backslash.
  if (name.empty() || name.find('\0') != std::string::npos) return {.os_error = os::file_not_found};
  std::string path = name;
  std::replace(path.begin(), path.end(), '\\', '/');
  // Names are taken relative to the current directory; a leading separator names its root.
  // A missing directory on the way is "path not found", as on the original system; a name that
  // matches two files differing only in case is refused as a file that cannot be read.
  const AnyCasePath found = find_any_case(settings_.directory, path);
  switch (found.outcome) {
    case AnyCasePath::Outcome::found:
      break;
    case AnyCasePath::Outcome::missing_file:
      return {.os_error = os::file_not_found};
    case AnyCasePath::Outcome::missing_directory:
      return {.os_error = os::path_not_found};
    case AnyCasePath::Outcome::ambiguous:
      return {.os_error = os::access_denied};
  }
  // Opened without waiting, so that a pipe of that name cannot hold the program up; anything
  // but a regular file (a pipe, a device) is refused as a directory is: access denied.
  const int fd = ::open(found.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return from_errno(errno);
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return {.os_error = os::access_denied};
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  open_.push_back(fd);
  if (std::find(files_opened_.begin(), files_opened_.end(), found.path) == files_opened_.end()) {
    files_opened_.push_back(found.path);
  }
  return {.handle = fd};
}

FileResult PosixSystem::read(int handle, std::span<std::uint8_t> out) {
  if (std::find(open_.begin(), open_.end(), handle) == open_.end()) {
    return {.os_error = os::invalid_handle};
  }
  for (;;) {
    const ssize_t n = ::read(handle, out.data(), out.size());
    if (n >= 0) return {.count = static_cast<std::size_t>(n)};
    if (errno != EINTR) return from_errno(errno);
  }
}

FileResult PosixSystem::seek(int handle, std::uint32_t offset) {
  if (std::find(open_.begin(), open_.end(), handle) == open_.end()) {
    return {.os_error = os::invalid_handle};
  }
  if (::lseek(handle, static_cast<off_t>(offset), SEEK_SET) < 0) return from_errno(errno);
  return {};
}

void PosixSystem::close(int handle) {
  auto it = std::find(open_.begin(), open_.end(), handle);
  if (it == open_.end()) return;
  ::close(handle);
  open_.erase(it);
}

void PosixSystem::write_stdout(std::span<const std::uint8_t> bytes) {
  stdout_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (settings_.pass_stdout && stdout_failure_ == 0) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        stdout_failure_ = n < 0 ? errno : EIO;
        break;
      }
      done += static_cast<std::size_t>(n);
    }
  }
}

}  // namespace toerma
