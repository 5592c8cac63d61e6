/*
 * Works out per-user folders from the environment, with the password database as last resort for
 * the home folder, and creates folder chains one level at a time. The lookups only build strings;
 * nothing is created until makeFolders runs.
 */
#include "platform/core/user_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace kd {

namespace {

// The folder named by an absolute XDG variable, else `fallback` below the home folder ($HOME, else the
// password entry's); with a trailing '/'.
std::string xdgFolder(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  if (value != nullptr && value[0] == '/') return std::string(value) + "/";
  const char* home = std::getenv("HOME");
  std::string folder = home != nullptr ? home : "";
  // An empty HOME counts as unset.
  if (folder.empty()) {
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
      folder = entry->pw_dir;
  }
  return folder + fallback;
}

}  // namespace

std::string userConfigFolder() {
  return xdgFolder("XDG_CONFIG_HOME", "/.config/");
}

std::string userDataFolder() {
  return xdgFolder("XDG_DATA_HOME", "/.local/share/");
}

bool makeFolders(const std::string& folder, unsigned mode) {
  std::error_code error;
  std::filesystem::path made;
  for (const std::filesystem::path& part : std::filesystem::path(folder)) {
    made /= part;
    // A trailing '/' makes the path iteration end with an empty part, which names no new folder.
    if (part.empty() || std::filesystem::is_directory(made, error)) continue;
    // EEXIST is tolerated because another process may create the folder after the check above; if
    // a plain file holds the name, the final is_directory test still returns false.
    if (::mkdir(made.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return false;
  }
  return std::filesystem::is_directory(folder, error);
}

}  // namespace kd
