// Output files through POSIX: the replacement is made beside the target under a name created
// exclusively (so no file of the user is ever opened) and renamed over it only once it
// is whole and on the disk, so that a reader, a failed write or a second writer at the same
// moment sees the old file or a whole new one, never a mixture.
#include "platform/posix/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>

namespace toerma {
namespace {

constexpr int most_links_followed = 40;
// Room left in a file name for the temporary's dot and suffix.
constexpr std::size_t longest_temporary_stem = 200;

bool fail(std::string* error, const std::string& path, const std::string& why) {
  if (error) *error = path + ": " + why;
  return false;
}

bool fail_errno(std::string* error, const std::string& path, int e) {
  return fail(error, path, std::strerror(e));
}

// 0 or the errno of the failed write.
int write_all(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

std::string folder_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path with every symlink of its last part followed: the file to write. A dangling link
// gives its target, which is then made. Nothing (with errno set) for a loop of links.
std::optional<std::string> follow_links(std::string path) {
  for (int hop = 0; hop < most_links_followed; ++hop) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
      return errno == ENOENT ? std::optional(path) : std::nullopt;
    if (!S_ISLNK(st.st_mode)) return path;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) return std::nullopt;
    target.resize(static_cast<std::size_t>(n));
    if (target.empty() || target[0] != '/') {
      const auto slash = path.rfind('/');
      if (slash != std::string::npos) target = path.substr(0, slash + 1) + target;
    }
    path = std::move(target);
  }
  errno = ELOOP;
  return std::nullopt;
}

// Makes a file of a name no file has, beside the target: "." and the target's name, then a
// random suffix. O_EXCL refuses every name that exists, a link included; the mode 0666 is
// narrowed by the umask as for any new file.
int make_temporary(const std::string& target, std::string& temporary) {
  static std::atomic<unsigned> made{0};
  std::random_device random;
  const std::string stem =
      folder_of(target) + "/." + name_of(target).substr(0, longest_temporary_stem) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "%08x%04x", random(), (made++ + ::getpid()) & 0xFFFF);
    temporary = stem + suffix;
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// A device or a pipe: written as it is, never replaced. A pipe that nobody reads is refused
// rather than waited on.
bool write_through(const std::string& shown, const std::string& target,
                   std::span<const std::uint8_t> bytes, std::string* error) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENXIO) return fail(error, shown, "a pipe that nobody reads");
    return fail_errno(error, shown, errno);
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !(S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
    ::close(fd);
    return fail(error, shown, "changed while it was opened");
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  int e = write_all(fd, bytes);
  if (::close(fd) != 0 && e == 0 && errno != EINTR) e = errno;
  return e == 0 || fail_errno(error, shown, e);
}

// A regular file, or none yet: a whole new file in its place.
bool replace(const std::string& shown, const std::string& target, const struct stat* old,
             std::span<const std::uint8_t> bytes, std::string* error) {
  std::string temporary;
  const int fd = make_temporary(target, temporary);
  if (fd < 0) return fail_errno(error, shown, errno);
  // The new file keeps the old one's permissions and, where allowed, its owner.
  if (old) {
    if (::fchown(fd, old->st_uid, old->st_gid) != 0) {
      // Only root may keep another user's ownership; the file becomes the writer's.
    }
    ::fchmod(fd, old->st_mode & 07777);
  }
  int e = write_all(fd, bytes);
  if (e == 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) e = errno;
  if (::close(fd) != 0 && e == 0 && errno != EINTR) e = errno;
  if (e == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) e = errno;
  if (e != 0) {
    ::unlink(temporary.c_str());
    return fail_errno(error, shown, e);
  }
  return true;
}

}  // namespace

bool write_output_file(const std::string& path, std::span<const std::uint8_t> bytes,
                       std::string* error, bool dash_is_stdout) {
  if (dash_is_stdout && path == "-") {
    const int e = write_all(STDOUT_FILENO, bytes);
    return e == 0 || fail_errno(error, "standard output", e);
  }
  if (path.empty()) return fail(error, "''", "no file named");
  const std::optional<std::string> target = follow_links(path);
  if (!target) return fail_errno(error, path, errno);
  struct stat st;
  if (::stat(target->c_str(), &st) != 0) {
    if (errno != ENOENT) return fail_errno(error, path, errno);
    return replace(path, *target, nullptr, bytes, error);
  }
  if (S_ISREG(st.st_mode)) return replace(path, *target, &st, bytes, error);
  if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))
    return write_through(path, *target, bytes, error);
  if (S_ISDIR(st.st_mode)) return fail(error, path, "is a directory");
  return fail(error, path, "neither a file, a character device nor a pipe: not written");
}

bool pipe_nobody_reads(const std::string& path) {
  // Opening for writing without waiting changes nothing of a file, and fails only for a pipe
  // without a reader with ENXIO.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return false;
  }
  return errno == ENXIO;
}

NewFileResult write_new_file(const std::string& path, std::span<const std::uint8_t> bytes,
                             std::string* error) {
  // O_EXCL fails on any name that exists, a dangling symlink included, and follows no link.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) return NewFileResult::name_taken;
    fail_errno(error, path, errno);
    return NewFileResult::failed;
  }
  int e = write_all(fd, bytes);
  if (::close(fd) != 0 && e == 0 && errno != EINTR) e = errno;
  if (e != 0) {
    ::unlink(path.c_str());
    fail_errno(error, path, e);
    return NewFileResult::failed;
  }
  return NewFileResult::written;
}

}  // namespace toerma
