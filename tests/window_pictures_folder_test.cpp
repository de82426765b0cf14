// Where the window's screenshot goes when the current directory cannot take it: the pictures
// folder that xdg-user-dirs records, read from the text of its file.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/window/pictures_folder.h"

namespace toerma {
namespace {

// Runs pictures_folder_in_user_dirs over a table of file texts, with /home/u as the home folder,
// and compares each result with the folder expected. The texts are literals, so the test needs no
// file on disk. The rows also fix that a slash at the end is dropped: "/srv/shots/" gives
// /srv/shots and "$HOME/" gives /home/u.
TEST(PicturesFolder, ReadFromTheUserDirsText) {
  const struct {
    const char* what;
    const char* text;
    // No value means that the text yields no folder, as for a relative path; that is distinct from
    // an empty string.
    std::optional<std::string> folder;
  } cases[] = {
      {"the file xdg-user-dirs writes",
       "# This file is written by xdg-user-dirs-update\n"
       "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
       "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
       "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n",
       "/home/u/Bilder"},
      {"an absolute folder, blanks around the sign", "  XDG_PICTURES_DIR = \"/srv/shots/\"\n",
       "/srv/shots"},
      {"the home folder itself", "XDG_PICTURES_DIR=\"$HOME/\"", "/home/u"},
      {"quotes and backslashes escaped", "XDG_PICTURES_DIR=\"$HOME/a \\\"b\\\" \\\\c\"\n",
       "/home/u/a \"b\" \\c"},
      {"the last line counts", "XDG_PICTURES_DIR=\"$HOME/one\"\nXDG_PICTURES_DIR=\"$HOME/two\"\n",
       "/home/u/two"},
      {"a line that ends in CR LF", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\r\n", "/home/u/Pictures"},
      {"none named", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", std::nullopt},
      {"commented out", "# XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", std::nullopt},
      {"a relative folder", "XDG_PICTURES_DIR=\"Pictures\"\n", std::nullopt},
      {"unquoted", "XDG_PICTURES_DIR=$HOME/Pictures\n", std::nullopt},
      {"another variable's name begins alike", "XDG_PICTURES_DIRS=\"$HOME/x\"\n", std::nullopt},
      {"$HOME run on into a name", "XDG_PICTURES_DIR=\"$HOMEx\"\n", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pictures_folder_in_user_dirs(c.text, "/home/u"), c.folder) << c.what;
  }
  // Kept apart from the table because the loop gives every row the same home folder.
  EXPECT_EQ(pictures_folder_in_user_dirs("XDG_PICTURES_DIR=\"$HOME/Pictures\"", ""), std::nullopt)
      << "$HOME without a home folder";
}

}  // namespace
}  // namespace toerma
