#include "platform/core/file_io.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cerrno>

#include <cstdlib>
#include <filesystem>

#include "platform/core/dynamic_library.h"
#include "platform/core/memory_stream.h"
#include "support/failing_paths.h"

namespace kd {
namespace {

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kordala-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    m_folder = std::string(pattern) + "/";
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }
  std::size_t fileCount() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(m_folder), {}));
  }
  std::string m_folder;
};

using FileIo = TempFolder;

TEST_F(FileIo, WritesSeeksAndReadsThroughAHandle) {
  FileHandle file;
  ASSERT_TRUE(file.create(m_folder + "a.bin"));
  EXPECT_EQ(file.write("hello world", 11), 11);
  EXPECT_EQ(file.seek(6, FileSeek::Begin), 6);
  char buffer[8] = {};
  EXPECT_EQ(file.read(buffer, 7), 5);
  EXPECT_STREQ(buffer, "world");
  EXPECT_EQ(file.read(buffer, 7), 0);
  EXPECT_EQ(file.size(), 11);
  file.close();
  EXPECT_FALSE(file.isOpen());
  EXPECT_TRUE(fileExists(m_folder + "a.bin"));
}

TEST_F(FileIo, ReportsTheSystemsErrorText) {
  FileHandle file;
  EXPECT_FALSE(file.open(m_folder + "missing.kdr", FileAccess::Read));
  EXPECT_EQ(file.errorText(), "Datei oder Verzeichnis nicht gefunden");
  std::vector<std::uint8_t> bytes;
  std::string error;
  EXPECT_FALSE(readWholeFile(m_folder + "missing.kdr", bytes, &error));
  EXPECT_EQ(error, "Datei oder Verzeichnis nicht gefunden");
  EXPECT_FALSE(writeFileThroughTemp(m_folder + "no/such/folder/x", "x", 1, 0644, &error));
  EXPECT_EQ(error, "Datei oder Verzeichnis nicht gefunden");
}

// The system's reasons were the locale's English texts in a German program;
// they are German whatever the locale, and a file error names its file.
TEST(FileErrorTexts, ReasonsAreGermanAndMessagesNameTheFile) {
  const std::pair<int, const char*> rows[] = {
      {ENOENT, "Datei oder Verzeichnis nicht gefunden"},
      {EACCES, "Keine Berechtigung"},
      {ENOSPC, "Auf dem Ger\xC3\xA4t ist kein Speicherplatz mehr verf\xC3\xBCgbar"},
      {EROFS, "Das Dateisystem ist nur lesbar"},
      {EISDIR, "Ist ein Verzeichnis"},
      {0, "Unbekannter Fehler"},
      {4000, "Systemfehler 4000"},
  };
  for (const auto& [number, text] : rows) EXPECT_EQ(systemErrorText(number), text) << number;
  errno = EACCES;
  EXPECT_EQ(lastSystemErrorText(), "Keine Berechtigung");
  EXPECT_EQ(fileErrorMessage("Die Datei konnte nicht angelegt werden", "/a/plan.kdr", "Keine Berechtigung"),
            "Die Datei konnte nicht angelegt werden\nDatei: /a/plan.kdr\nGrund: Keine Berechtigung");
  EXPECT_EQ(fileErrorMessage("Nicht angelegt", "/a/plan.kdr", ""), "Nicht angelegt\nDatei: /a/plan.kdr");
}

// Regression: a path whose bytes were not UTF-8 ("Bück'up €" in Windows-1252)
// made the whole message unreadable as UTF-8, and the message box then showed
// "geÃ¶ffnet". The message stays UTF-8: such a path is read as Windows-1252;
// a UTF-8 path, the replacement character included, is taken as it is.
TEST(FileErrorTexts, MessagesStayUtf8WhateverThePathsBytes) {
  const struct {
    const char* path;
    const char* shown;
  } rows[] = {
      {"/a/B\xC3\xBC"
       "ck'up \xE2\x82\xAC.dbs",
       "/a/B\xC3\xBC"
       "ck'up \xE2\x82\xAC.dbs"},
      {"/a/B\xFC"
       "ck'up \x80.dbs",
       "/a/B\xC3\xBC"
       "ck'up \xE2\x82\xAC.dbs"},
      {"/a/\xEF\xBF\xBD.dbs", "/a/\xEF\xBF\xBD.dbs"},
      {"/a/\xC3", "/a/\xC3\x83"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(fileErrorMessage("Die Datei konnte nicht ge\xC3\xB6"
                               "ffnet werden",
                               row.path, "Keine Berechtigung"),
              std::string("Die Datei konnte nicht ge\xC3\xB6"
                          "ffnet werden\nDatei: ") +
                  row.shown + "\nGrund: Keine Berechtigung")
        << row.path;
  }
}

// Each failing path gives its own reason, for writing, for reading, and when
// a writer that gives no reason of its own asks the system why.
TEST_F(FileIo, FailingPathsGiveTheirOwnReasons) {
  for (const test::FailingPath& failing : test::unwritablePaths(m_folder, "x.txt")) {
    SCOPED_TRACE(failing.name);
    std::string error;
    EXPECT_FALSE(writeFileThroughTemp(failing.path, "x", 1, 0644, &error));
    EXPECT_EQ(error, failing.reason);
    EXPECT_EQ(unwritableReason(failing.path), failing.reason);
  }
  for (const test::FailingPath& failing : test::unreadablePaths(m_folder, "y.txt")) {
    SCOPED_TRACE(failing.name);
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(readWholeFile(failing.path, bytes, &error));
    EXPECT_EQ(error, failing.reason);
  }
  // Nothing in the way of a new file or an existing writable one.
  EXPECT_EQ(unwritableReason(m_folder + "neu.txt"), "");
  ASSERT_TRUE(writeFileThroughTemp(m_folder + "da.txt", "x", 1, 0644));
  EXPECT_EQ(unwritableReason(m_folder + "da.txt"), "");
  EXPECT_EQ(unwritableReason(m_folder + "da.txt/neu.txt"), "Ist kein Verzeichnis");
}

TEST_F(FileIo, TemporaryFileReplacesTheTargetOnlyOnCommit) {
  ASSERT_TRUE(writeFileThroughTemp(m_folder + "t.ini", "old", 3, 0644));
  {
    TempFileWriter writer;
    ASSERT_TRUE(writer.begin(m_folder + "t.ini", 0600));
    EXPECT_EQ(folderOf(writer.tempPath()), m_folder);
    ASSERT_TRUE(writer.write("new", 3));
    // Abandoned: the old content stays and the temporary file is gone.
  }
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(readWholeFile(m_folder + "t.ini", bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old");
  EXPECT_EQ(fileCount(), 1u);

  TempFileWriter writer;
  ASSERT_TRUE(writer.begin(m_folder + "t.ini", 0600));
  ASSERT_TRUE(writer.write("new!", 4));
  ASSERT_TRUE(writer.commit());
  MemoryStream stream;
  ASSERT_TRUE(stream.loadFromFile(m_folder + "t.ini"));
  EXPECT_EQ(std::string(stream.bytes().begin(), stream.bytes().end()), "new!");
  struct stat info {};
  ASSERT_EQ(::stat((m_folder + "t.ini").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(fileCount(), 1u);
}

TEST(ProgramFolder, IsTheFolderOfTheRunningExecutable) {
  const std::string folder = programFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(fileExists(folder + "platform_tests"));
  EXPECT_EQ(folderOf("/a/b/c.kdr"), "/a/b/");
  EXPECT_EQ(folderOf("c.kdr"), "");
}

TEST(DynamicLibrary, LoadsByFullPathAndLooksUpFunctions) {
  DynamicLibrary library;
  ASSERT_TRUE(library.load(programFolder() + "libkd_test_plugin.so")) << library.errorText();
  auto answer = library.function<int (*)(int)>("kd_test_plugin_twice");
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(21), 42);
  EXPECT_EQ(library.symbol("no_such_function"), nullptr);
  EXPECT_NE(library.errorText().find("no_such_function"), std::string::npos);

  DynamicLibrary missing;
  EXPECT_FALSE(missing.load(programFolder() + "libnothing.so"));
  EXPECT_NE(missing.errorText().find("libnothing.so"), std::string::npos);
  EXPECT_EQ(missing.symbol("x"), nullptr);
}

}  // namespace
}  // namespace kd
