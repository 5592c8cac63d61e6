// Paths at which a file cannot be written or read, each with the reason the
// system gives for it in German, and a check that a message names the file
// and that reason; for the tests of the file error messages.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kd::test {

struct FailingPath {
  const char* name;
  std::string path;
  std::string reason;  // the system's reason, as the program words it
};

// Under `folder`: a file in a folder that does not exist, one in a folder
// without write permission, and a folder where the file should be. The
// superuser writes into any folder, so that case is left out for him.
inline std::vector<FailingPath> unwritablePaths(const std::filesystem::path& folder, const std::string& fileName) {
  namespace fs = std::filesystem;
  std::vector<FailingPath> paths;
  paths.push_back(
      {"folder that does not exist", (folder / "fehlt" / fileName).string(), "Datei oder Verzeichnis nicht gefunden"});
  if (::geteuid() != 0) {
    const fs::path locked = folder / "nur-lesen";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    paths.push_back({"folder without write permission", (locked / fileName).string(), "Keine Berechtigung"});
  }
  const fs::path inTheWay = folder / ("ordner-" + fileName);
  fs::create_directory(inTheWay);
  paths.push_back({"folder in the file's place", inTheWay.string(), "Ist ein Verzeichnis"});
  return paths;
}

// Under `folder`: a file that does not exist, one without read permission
// (left out for the superuser, who reads anything) and a folder where the
// file should be.
inline std::vector<FailingPath> unreadablePaths(const std::filesystem::path& folder, const std::string& fileName) {
  namespace fs = std::filesystem;
  std::vector<FailingPath> paths;
  paths.push_back(
      {"file that does not exist", (folder / "fehlt" / fileName).string(), "Datei oder Verzeichnis nicht gefunden"});
  if (::geteuid() != 0) {
    const fs::path locked = folder / ("gesperrt-" + fileName);
    std::ofstream(locked) << "x";
    fs::permissions(locked, fs::perms::none);
    paths.push_back({"file without read permission", locked.string(), "Keine Berechtigung"});
  }
  const fs::path inTheWay = folder / ("ordner-" + fileName);
  fs::create_directory(inTheWay);
  paths.push_back({"folder in the file's place", inTheWay.string(), "Ist ein Verzeichnis"});
  return paths;
}

// The message names the file and the system's reason on lines of their own.
inline ::testing::AssertionResult namesFileAndReason(const std::string& message, const FailingPath& failing) {
  const std::string expected = "\nDatei: " + failing.path + "\nGrund: " + failing.reason;
  if (message.find(expected) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the message\n" << message << "\nlacks\n" << expected;
}

}  // namespace kd::test
