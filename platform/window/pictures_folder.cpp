// The user's pictures folder, read from the file xdg-user-dirs keeps.
#include "platform/window/pictures_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace toerma {
namespace {

constexpr std::string_view pictures_key = "XDG_PICTURES_DIR";
constexpr std::string_view home_word = "$HOME";
// A user-dirs.dirs file holds a dozen short lines; a larger one is not read.
constexpr std::size_t largest_user_dirs = 64 * 1024;

void skip_blanks(std::string_view& s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
}

// On a mismatch s stays as it was, so the caller can go on to test for another form at the same
// place.
bool take(std::string_view& s, std::string_view word) {
  if (!s.starts_with(word)) return false;
  s.remove_prefix(word.size());
  return true;
}

// One line: XDG_PICTURES_DIR="$HOME/Pictures" or XDG_PICTURES_DIR="/absolute"; a backslash
// makes the next character plain, the closing quote may be missing.
std::optional<std::string> pictures_line(std::string_view line, std::string_view home) {
  skip_blanks(line);
  if (!take(line, pictures_key)) return std::nullopt;
  // The key is matched as a prefix only; the "=" required after the blanks is what turns away a
  // longer key such as XDG_PICTURES_DIRS.
  skip_blanks(line);
  if (!take(line, "=")) return std::nullopt;
  skip_blanks(line);
  if (!take(line, "\"")) return std::nullopt;
  std::string folder;
  if (take(line, home_word)) {
    // Without a home, "$HOME/Pictures" would come out as "/Pictures", a folder of the root.
    if (home.empty()) return std::nullopt;
    // $HOME must end here: "$HOMEWORK/a" is refused rather than read as home followed by "WORK/a".
    if (!line.empty() && line.front() != '/' && line.front() != '"') return std::nullopt;
    folder = home;
  } else if (line.empty() || line.front() != '/') {
    return std::nullopt;
  }
  for (std::size_t i = 0; i < line.size() && line[i] != '"'; ++i) {
    // Stepping over the backslash here also keeps an escaped quote from ending the loop: a\"b
    // gives a"b. A backslash that ends the line stands for itself.
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    folder += line[i];
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// The text of a regular file, or nothing (no file, a pipe or device, too large).
std::optional<std::string> small_file_text(const std::string& path) {
  // O_NONBLOCK keeps the open from hanging on a pipe that has no writer. The type is checked
  // afterwards on the descriptor, so the file checked is the file read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::string> text;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
      static_cast<std::size_t>(st.st_size) <= largest_user_dirs) {
    std::string bytes(largest_user_dirs, '\0');
    std::size_t got = 0;
    for (;;) {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      // A short read goes round again. At the end of the file (n is 0) or with the buffer full,
      // control falls through and the bytes are kept; a failed read leaves text empty, even after
      // earlier bytes came. The buffer's size bounds the read should the file grow after fstat.
      if (n > 0 && (got += static_cast<std::size_t>(n)) < bytes.size()) continue;
      if (n >= 0) {
        bytes.resize(got);
        text = std::move(bytes);
      }
      break;
    }
  }
  ::close(fd);
  return text;
}

bool is_folder(const std::string& path) {
  struct stat st {};
  // stat follows links, so a link to a folder counts as one.
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string home_folder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  const passwd* entry = ::getpwuid(::getuid());
  if (entry && entry->pw_dir && entry->pw_dir[0] == '/') return entry->pw_dir;
  return {};
}

}  // namespace

std::optional<std::string> pictures_folder_in_user_dirs(std::string_view text,
                                                        std::string_view home) {
  std::optional<std::string> folder;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // A line that gives nothing leaves an earlier folder standing.
    if (auto f = pictures_line(line, home)) folder = std::move(f);
    // The last line may lack its newline; npos + 1 would wrap to 0 and the loop would never end.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return folder;
}

std::string pictures_folder() {
  const std::string home = home_folder();
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME counts as unset.
  const std::string config_home = config && config[0] == '/' ? std::string(config)
                                  : home.empty()             ? ""
                                                             : home + "/.config";
  if (!config_home.empty()) {
    if (const auto text = small_file_text(config_home + "/user-dirs.dirs")) {
      if (const auto folder = pictures_folder_in_user_dirs(*text, home);
          folder && !folder->empty() && is_folder(*folder)) {
        return *folder;
      }
    }
  }
  return home;
}

}  // namespace toerma
