// Linked into every test executable: the user's data and settings folders
// ($XDG_DATA_HOME, $XDG_CONFIG_HOME) point into a fresh temporary folder of
// this process, so that no test reads or writes the real user's library or
// Kordala.INI. The folder goes when the process ends normally.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

class TestUserFolders {
 public:
  TestUserFolders() : m_owner(::getpid()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kd-test-home-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    m_folder = pattern;
    ::setenv("XDG_DATA_HOME", (m_folder + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (m_folder + "/config").c_str(), 1);
  }
  ~TestUserFolders() {
    // A forked child that ends through exit() must not take its parent's folder along.
    if (m_folder.empty() || ::getpid() != m_owner) return;
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }
  TestUserFolders(const TestUserFolders&) = delete;
  TestUserFolders& operator=(const TestUserFolders&) = delete;

 private:
  pid_t m_owner;
  std::string m_folder;
};

const TestUserFolders g_testUserFolders;

}  // namespace
