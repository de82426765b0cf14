// Output files through POSIX. The path is opened for writing as it is, so that the kernel
// follows its links with the guards it keeps for every opening; nothing here reads a link to
// choose a file. A regular file that was opened is replaced beside itself: its folder is the
// one of the name the kernel gives the opened descriptor (/proc/self/fd/N), or of the path as
// given where there is no /proc, and is used only once its entry of that name is seen to be
// the very file that was opened (device and inode). The replacement is made there under a name
// created exclusively (so no file of the user is ever opened) and renamed over the old one only
// once it is whole and on the disk, so that a reader, a failed write or a second writer at the
// same moment sees the old file or a whole new one, never a mixture.
#include "platform/posix/output_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>

#include "base/shown_name.h"
#include "platform/posix/standard_descriptors.h"

namespace toerma {
namespace {

// Room left in a file name for the temporary's dot and suffix.
constexpr std::size_t longest_temporary_stem = 200;

#ifdef O_PATH
constexpr int folder_open_flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int folder_open_flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// The path (or what stands for it) is shown with its control characters escaped.
bool fail(std::string* error, const std::string& shown, const std::string& why) {
  if (error) *error = shown_name(shown) + ": " + why;
  return false;
}

bool fail_errno(std::string* error, const std::string& shown, int e) {
  return fail(error, shown, std::strerror(e));
}

// 0 or the errno of the failed write. A descriptor left non-blocking (a pipe's, by whoever set
// it up) is waited on until it takes the rest.
int write_all(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{fd, POLLOUT, 0};
      if (::poll(&ready, 1, -1) < 0 && errno != EINTR) return errno;
      continue;
    }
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

// The descriptor that path names, when it names one of this process's own.
std::optional<int> descriptor_named(const std::string& path, bool dash_is_stdout) {
  if (dash_is_stdout && path == "-") return STDOUT_FILENO;
  if (path == "/dev/stdout") return STDOUT_FILENO;
  if (path == "/dev/stderr") return STDERR_FILENO;
  const std::string own = "/proc/" + std::to_string(::getpid()) + "/fd/";
  for (const std::string& folder : {std::string("/dev/fd/"), std::string("/proc/self/fd/"), own}) {
    if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) continue;
    const char* first = path.data() + folder.size();
    const char* last = path.data() + path.size();
    int fd = -1;
    const auto [end, e] = std::from_chars(first, last, fd);
    if (e == std::errc() && end == last && *first != '-' && *first != '+') return fd;
  }
  return std::nullopt;
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Makes a file of a name no file has in the folder: "." and the name, then a random suffix.
// O_EXCL refuses every name that exists, a link included. It is made for its writer alone, so
// that nobody opens it before it has the permissions of the file it replaces.
int make_temporary(int folder, const std::string& name, std::string& temporary) {
  static std::atomic<unsigned> made{0};
  std::random_device random;
  // Built by appending: GCC 12 at -O3 warns of an overlap that is not there in "." + name.
  std::string stem = ".";
  stem.append(name, 0, longest_temporary_stem).push_back('.');
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "%08x%04x", random(), (made++ + ::getpid()) & 0xFFFF);
    temporary = stem + suffix;
    const int fd =
        ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Opens path for writing as the kernel resolves it, making the file when there is none (made);
// -1, with the reason in *error, when it cannot. What exists is opened with O_CREAT as the
// shell's ">" opens it, so that the kernel's guards against another user's file or pipe in a
// shared folder hold as well as those against links.
int open_for_output(const std::string& path, bool& made, std::string* error) {
  constexpr int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_CREAT;
  int fd = ::open(path.c_str(), flags | O_EXCL, 0666);
  made = fd >= 0;
  if (fd < 0 && errno == EEXIST) {
    // A link whose target is missing has the name: the opening then makes the target.
    struct stat target;
    const bool dangling = ::stat(path.c_str(), &target) != 0 && errno == ENOENT;
    fd = ::open(path.c_str(), flags, 0666);
    made = fd >= 0 && dangling;
  }
  if (fd >= 0) return fd;
  const int e = errno;
  fail(error, path,
       e == ENXIO    ? "a pipe that nobody reads"
       : e == EISDIR ? "is a directory"
                     : std::strerror(e));
  return -1;
}

}  // namespace

// A regular file's replacement: the folder that holds the opened file, the file's name there,
// and the new file being written under a name of its own.
struct OutputFile::Replacement {
  int folder = -1;
  std::string folder_shown;
  std::string name;
  std::string temporary;
  struct stat opened {};
  bool made = false;  // the opened file was made by this opening, so it goes if this fails

  ~Replacement() {
    if (folder >= 0) ::close(folder);
  }

  // Finds the folder whose entry `name` is the opened file. Candidates: the name the kernel
  // gives the descriptor, then the path as given.
  bool locate(int fd, const std::string& path) {
    std::vector<std::string> candidates;
    char kernel_name[PATH_MAX + 1];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), kernel_name, PATH_MAX);
    if (n > 0 && kernel_name[0] == '/') candidates.emplace_back(kernel_name, std::size_t(n));
    candidates.push_back(path);
    for (const std::string& candidate : candidates) {
      const std::string where = folder_of(candidate);
      const int dir = ::open(where.c_str(), folder_open_flags);
      if (dir < 0) continue;
      struct stat entry;
      if (::fstatat(dir, name_of(candidate).c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
          same_file(entry, opened)) {
        folder = dir;
        folder_shown = where;
        name = name_of(candidate);
        return true;
      }
      ::close(dir);
    }
    return false;
  }

  // Takes away the file that this opening made, if it is still that file and still empty.
  void remove_made() {
    struct stat now;
    if (made && ::fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        same_file(now, opened) && now.st_size == 0) {
      ::unlinkat(folder, name.c_str(), 0);
    }
    made = false;
  }
};

std::unique_ptr<OutputFile> OutputFile::open(const std::string& path, std::string* error,
                                             bool dash_is_stdout) {
  std::unique_ptr<OutputFile> out(new OutputFile);
  out->shown_ = path;
  if (const auto fd = descriptor_named(path, dash_is_stdout)) {
    if (path == "-") out->shown_ = "standard output";
    const int flags = ::fcntl(*fd, F_GETFL);
    if (flags < 0 || standard_descriptor_held(*fd)) {
      fail(error, out->shown_, "not an open descriptor of this process");
      return nullptr;
    }
    if ((flags & O_ACCMODE) == O_RDONLY) {
      fail(error, out->shown_, "a descriptor open only for reading");
      return nullptr;
    }
    out->fd_ = *fd;
    return out;
  }
  if (path.empty()) {
    fail(error, "''", "no file named");
    return nullptr;
  }
  // A second writer may rename its file over the one opened here before its folder is found:
  // then the file that now has the name is opened again.
  constexpr int most_openings = 20;
  std::unique_ptr<Replacement> replacement;
  int fd = -1;
  struct stat st;
  for (int opening = 0; !replacement; ++opening) {
    if (fd >= 0) ::close(fd);
    out->fd_ = -1;
    out->owned_ = false;
    bool made = false;
    fd = open_for_output(path, made, error);
    if (fd < 0) return nullptr;
    out->fd_ = fd;
    out->owned_ = true;
    if (::fstat(fd, &st) != 0) {
      fail_errno(error, path, errno);
      return nullptr;
    }
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) return out;
    if (!S_ISREG(st.st_mode)) {
      fail(error, path, "neither a file, a character device nor a pipe: not written");
      return nullptr;
    }
    replacement = std::make_unique<Replacement>();
    replacement->opened = st;
    replacement->made = made;
    if (!replacement->locate(fd, path)) {
      replacement.reset();
      if (opening + 1 == most_openings) {
        fail(error, path, "the folder that holds the file cannot be found");
        return nullptr;
      }
    }
  }
  const bool made = replacement->made;
  ::close(fd);
  out->fd_ = -1;
  out->owned_ = false;
  const int temporary =
      make_temporary(replacement->folder, replacement->name, replacement->temporary);
  if (temporary < 0) {
    const int e = errno;
    replacement->remove_made();
    fail(error, path,
         "no new file can be made in its folder " + shown_name(replacement->folder_shown) + " (" +
             std::strerror(e) + "), and a file is replaced only by a whole new one made there");
    return nullptr;
  }
  out->fd_ = temporary;
  out->owned_ = true;
  // The new file keeps the old one's permissions (those the umask gave a file made here), and
  // its owner and group as far as the writer may give them: only root may give a file to
  // another user, but a member of the old file's group may still give it that group.
  if (!made) {
    if (::fchown(temporary, st.st_uid, st.st_gid) != 0) {
      if (::fchown(temporary, static_cast<uid_t>(-1), st.st_gid) != 0) {
        // The file becomes the writer's group.
      }
    }
  }
  ::fchmod(temporary, st.st_mode & 07777);
  out->replacement_ = std::move(replacement);
  return out;
}

OutputFile::~OutputFile() {
  if (owned_ && fd_ >= 0) ::close(fd_);
  if (replacement_) {
    ::unlinkat(replacement_->folder, replacement_->temporary.c_str(), 0);
    replacement_->remove_made();
  }
}

bool OutputFile::failed(std::string* error, int e) {
  broken_ = true;
  return fail_errno(error, shown_, e);
}

bool OutputFile::write(std::span<const std::uint8_t> bytes, std::string* error) {
  if (broken_) return fail(error, shown_, "an earlier write failed");
  const int e = write_all(fd_, bytes);
  return e == 0 || failed(error, e);
}

bool OutputFile::finish(std::string* error) {
  if (broken_) return fail(error, shown_, "an earlier write failed");
  int e = 0;
  if (replacement_ && ::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) e = errno;
  if (owned_) {
    if (::close(fd_) != 0 && e == 0 && errno != EINTR) e = errno;
    fd_ = -1;
    owned_ = false;
  }
  if (e == 0 && replacement_) {
    if (::renameat(replacement_->folder, replacement_->temporary.c_str(), replacement_->folder,
                   replacement_->name.c_str()) != 0) {
      e = errno;
    } else {
      replacement_.reset();  // done: nothing to take away
    }
  }
  return e == 0 || failed(error, e);
}

bool write_output_file(const std::string& path, std::span<const std::uint8_t> bytes,
                       std::string* error, bool dash_is_stdout) {
  const std::unique_ptr<OutputFile> out = OutputFile::open(path, error, dash_is_stdout);
  return out && out->write(bytes, error) && out->finish(error);
}

std::optional<std::string> output_is_input(const std::string& path,
                                           const std::vector<std::string>& inputs,
                                           bool dash_is_stdout) {
  struct stat output;
  if (const auto fd = descriptor_named(path, dash_is_stdout)) {
    if (::fstat(*fd, &output) != 0) return std::nullopt;
  } else if (::stat(path.c_str(), &output) != 0) {
    return std::nullopt;
  }
  for (const std::string& input : inputs) {
    struct stat st;
    if (::stat(input.c_str(), &st) == 0 && S_ISREG(st.st_mode) && same_file(st, output)) {
      return input;
    }
  }
  return std::nullopt;
}

bool outputs_are_one_file(const std::string& a, const std::string& b, bool dash_is_stdout) {
  const auto fd_a = descriptor_named(a, dash_is_stdout);
  const auto fd_b = descriptor_named(b, dash_is_stdout);
  if (fd_a || fd_b) return fd_a == fd_b;
  if (a == b) return true;
  struct stat st_a, st_b;
  return ::stat(a.c_str(), &st_a) == 0 && ::stat(b.c_str(), &st_b) == 0 && S_ISREG(st_a.st_mode) &&
         same_file(st_a, st_b);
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
