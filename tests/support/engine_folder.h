// A fresh temporary folder made the current directory, with a "Datenbank"
// folder and a copy of the engine in it: where a test runs the library the
// way the program does. Leaving goes back and removes the folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kd::test {

class EngineFolder {
 public:
  // False when no folder could be made (nothing changed then).
  bool enter(const char* enginePath) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kd-library-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return false;
    m_folder = pattern + "/";
    m_previous = std::filesystem::current_path();
    std::filesystem::current_path(m_folder);
    std::filesystem::create_directory(m_folder + "Datenbank");
    std::filesystem::copy_file(enginePath, m_folder + "libtabulex.so");
    return true;
  }
  void leave() {
    if (m_folder.empty()) return;
    std::filesystem::current_path(m_previous);
    std::filesystem::remove_all(m_folder);
    m_folder.clear();
  }
  // The folder with a trailing slash; empty before `enter`.
  const std::string& path() const { return m_folder; }

 private:
  std::string m_folder;
  std::filesystem::path m_previous;
};

}  // namespace kd::test
