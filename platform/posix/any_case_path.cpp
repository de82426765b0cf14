// Matching a DOS file name against the entries of this machine's directories.
#include "platform/posix/any_case_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

namespace toerma {
namespace {

char ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool same_but_case(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
  }
  return i == a.size() && b[i] == '\0';
}

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

struct Entry {
  bool listed = false;  // the directory could be read
  int matches = 0;
  std::string name;  // the matching entry, when there is exactly one
};

// The entries of a directory that match the part in another case.
Entry match_in(const std::string& directory, const std::string& part) {
  Entry entry;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.c_str()), ::closedir);
  if (!dir) return entry;
  entry.listed = true;
  while (const dirent* e = ::readdir(dir.get())) {
    if (!same_but_case(part, e->d_name)) continue;
    ++entry.matches;
    entry.name = e->d_name;
  }
  return entry;
}

}  // namespace

AnyCasePath find_any_case(const std::string& directory, const std::string& relative) {
  AnyCasePath result;
  result.path = directory;
  std::size_t begin = 0;
  while (begin <= relative.size()) {
    std::size_t end = relative.find('/', begin);
    if (end == std::string::npos) end = relative.size();
    const std::string part = relative.substr(begin, end - begin);
    const bool last = end == relative.size();
    begin = end + 1;
    if (part.empty()) continue;
    const std::string exact = result.path + "/" + part;
    if (part == "." || part == ".." || exists(exact)) {
      result.path = exact;
      continue;
    }
    const Entry entry = match_in(result.path, part);
    if (!entry.listed) {
      // Unreadable: opening the name as it is tells why.
      result.path = exact;
      continue;
    }
    if (entry.matches > 1) return {AnyCasePath::Outcome::ambiguous, {}};
    if (entry.matches == 0) {
      return {last ? AnyCasePath::Outcome::missing_file : AnyCasePath::Outcome::missing_directory,
              {}};
    }
    result.path += "/" + entry.name;
  }
  return result;
}

}  // namespace toerma
