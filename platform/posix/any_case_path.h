// DOS file names do not tell upper from lower case; the files of this machine do. A name the
// program asks for is matched against the directory entries whatever the case of its ASCII
// letters, one part of the path at a time: an entry that matches exactly wins; otherwise the one
// entry that matches in another case is taken; two or more such entries make the name
// ambiguous, and the program is refused rather than handed one of them at random.
#pragma once

#include <string>

namespace toerma {

struct AnyCasePath {
  enum class Outcome {
    found,              // path names the entry
    missing_file,       // the last part matches no entry
    missing_directory,  // a directory on the way matches no entry
    ambiguous,          // a part matches two or more entries that differ only in case
  };
  Outcome outcome = Outcome::found;
  std::string path;  // directory + "/" + the matching entries, when found
};

// Finds `relative` (parts separated by '/', empty parts skipped) under `directory`.
AnyCasePath find_any_case(const std::string& directory, const std::string& relative);

}  // namespace toerma
