// The user's own folders, where the program keeps what belongs to the user
// (its settings) instead of its own folder. Plain POSIX.
#pragma once

#include <string>

namespace kd {

// The user's settings folder with a trailing '/': $XDG_CONFIG_HOME, or
// ~/.config/ when it is unset, empty or not absolute. The home folder is
// $HOME, else the password entry's.
std::string userConfigFolder();

// The user's data folder with a trailing '/': $XDG_DATA_HOME, or
// ~/.local/share/ by the same rule (the engine's library folder lies below it).
std::string userDataFolder();

// Makes the folder and its missing parents, each with the given mode; true
// when it is a folder afterwards.
bool makeFolders(const std::string& folder, unsigned mode);

}  // namespace kd
