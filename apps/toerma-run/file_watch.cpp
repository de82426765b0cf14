// The inotify watch of one file's folder, read on a thread that sleeps in poll until an event
// or the stop comes.
#include "apps/toerma-run/file_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "base/shown_name.h"

namespace toerma {

FileWatch::FileWatch(const std::string& path, std::function<void()> saved)
    : saved_(std::move(saved)) {
  const std::filesystem::path file(path);
  name_ = file.filename().string();
  const std::string folder = file.has_parent_path() ? file.parent_path().string() : ".";
  inotify_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (inotify_ < 0 ||
      ::inotify_add_watch(inotify_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0 ||
      ::pipe2(stop_, O_CLOEXEC) != 0) {
    error_ = "cannot watch " + shown_name(folder) + ": " + std::strerror(errno);
    return;
  }
  thread_ = std::thread([this] { watch(); });
}

FileWatch::~FileWatch() {
  if (thread_.joinable()) {
    const char byte = 0;
    if (::write(stop_[1], &byte, 1) == 1)
      thread_.join();
    else
      thread_.detach();
  }
  for (const int fd : {inotify_, stop_[0], stop_[1]}) {
    if (fd >= 0) ::close(fd);
  }
}

void FileWatch::watch() {
  // Large enough for many events with names at once; inotify never splits one.
  alignas(inotify_event) std::array<char, 64 * 1024> buffer;
  for (;;) {
    std::array<pollfd, 2> fds = {{{inotify_, POLLIN, 0}, {stop_[0], POLLIN, 0}}};
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    bool saved = false;
    ssize_t n = 0;
    // Every event waiting is read before the file is looked at: one save often brings two.
    while ((n = ::read(inotify_, buffer.data(), buffer.size())) > 0) {
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
        if (event->len > 0 && name_ == event->name) saved = true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    if (saved) saved_();
  }
}

}  // namespace toerma
