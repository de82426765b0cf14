// Watching a file for being saved: inotify on its folder, so that an editor that writes a new
// file and renames it over the old one is seen as well as one that writes in place.
#pragma once

#include <functional>
#include <string>
#include <thread>

namespace toerma {

class FileWatch {
 public:
  // Calls `saved` on a thread of its own each time the file at `path` has been written and
  // closed, or another file has been renamed to its name. Watches nothing when inotify refuses
  // (error() says why).
  FileWatch(const std::string& path, std::function<void()> saved);
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  const std::string& error() const { return error_; }

 private:
  void watch();

  std::string name_;
  std::function<void()> saved_;
  int inotify_ = -1;
  int stop_[2] = {-1, -1};  // a pipe: a byte written ends the thread's poll
  std::string error_;
  std::thread thread_;
};

}  // namespace toerma
