// Where the window's screenshot goes when the current directory cannot take it (a folder the
// user may not write to, as the installed samples' folder that the desktop entry starts in):
// the user's pictures folder as xdg-user-dirs records it, else the home folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace toerma {

// The pictures folder that a user-dirs.dirs text names in its XDG_PICTURES_DIR line (the last
// one counts): "$HOME/..." within home, or an absolute path, without a closing slash. Nothing
// when the text names none, or names it in another form, which xdg-user-dirs does not write.
std::optional<std::string> pictures_folder_in_user_dirs(std::string_view text,
                                                        std::string_view home);

// The user's pictures folder: $XDG_CONFIG_HOME/user-dirs.dirs (~/.config by default) read as
// above, if it names a folder that is there; else the home folder ($HOME, else the password
// database's). Empty when there is no home folder either.
std::string pictures_folder();

}  // namespace toerma
