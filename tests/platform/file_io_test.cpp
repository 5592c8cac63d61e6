#include "platform/core/file_io.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cerrno>

#include <cstdlib>
#include <filesystem>

#include "platform/core/dynamic_library.h"
#include "platform/core/memory_stream.h"
#include "support/failing_paths.h"
#include "support/named_pipe.h"
#include "support/scratch_folder.h"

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
  EXPECT_EQ(fileCount(), 1u);
}

// Exports and the settings write through a temporary file renamed over the
// target. That rename once replaced a write-protected file without a word,
// left a private file readable by everyone (the new file's mode won) and
// turned a link into a plain file beside the file it named.
TEST_F(FileIo, ReplacingAFileKeepsItsProtectionModeAndLink) {
  auto mode = [](const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
  };
  auto text = [](const std::string& path) {
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(readWholeFile(path, bytes)) << path;
    return std::string(bytes.begin(), bytes.end());
  };
  ASSERT_TRUE(writeFileThroughTemp(m_folder + "schutz.txt", "alt", 3, 0644));
  ASSERT_EQ(::chmod((m_folder + "schutz.txt").c_str(), 0444), 0);
  std::string error;
  EXPECT_FALSE(writeFileThroughTemp(m_folder + "schutz.txt", "neu", 3, 0644, &error));
  EXPECT_EQ(error, "Keine Berechtigung");
  EXPECT_EQ(text(m_folder + "schutz.txt"), "alt");
  EXPECT_EQ(mode(m_folder + "schutz.txt"), 0444u);

  ASSERT_TRUE(writeFileThroughTemp(m_folder + "privat.txt", "alt", 3, 0600));
  ASSERT_TRUE(writeFileThroughTemp(m_folder + "privat.txt", "neu", 3, 0644));
  EXPECT_EQ(text(m_folder + "privat.txt"), "neu");
  EXPECT_EQ(mode(m_folder + "privat.txt"), 0600u);

  ASSERT_TRUE(writeFileThroughTemp(m_folder + "ziel.txt", "alt", 3, 0640));
  std::filesystem::create_symlink("ziel.txt", m_folder + "link.txt");
  ASSERT_TRUE(writeFileThroughTemp(m_folder + "link.txt", "neu", 3, 0644));
  EXPECT_TRUE(std::filesystem::is_symlink(m_folder + "link.txt"));
  EXPECT_EQ(text(m_folder + "ziel.txt"), "neu");
  EXPECT_EQ(mode(m_folder + "ziel.txt"), 0640u);
  EXPECT_EQ(fileCount(), 4u);
}

// Regression: a named pipe named like a project file hung the program for
// good in the open (a pipe opened for reading waits for a writer), and
// /dev/zero read as a file never ends. Only regular files open now; the rest
// fails at once with the system's reason, a folder with its own as before.
TEST_F(FileIo, OnlyRegularFilesOpenAndNothingWaitsForAWriter) {
  const test::NamedPipe pipe(m_folder + "rohr.kdr", "KDR6");
  ASSERT_TRUE(pipe.made());
  std::filesystem::create_directory(m_folder + "ordner.kdr");
  struct Case {
    const char* name;
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {"named pipe", pipe.path(), "Kein solches Ger\xC3\xA4t"},
      {"device", "/dev/zero", "Kein solches Ger\xC3\xA4t"},
      {"folder", m_folder + "ordner.kdr", "Ist ein Verzeichnis"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const FileAccess access : {FileAccess::Read, FileAccess::ReadWrite}) {
      FileHandle file;
      EXPECT_FALSE(file.open(c.path, access));
      EXPECT_EQ(file.errorText(), c.reason);
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(readWholeFile(c.path, bytes, &error));
    EXPECT_EQ(error, c.reason);
  }
  FileHandle created;
  EXPECT_FALSE(created.create(pipe.path()));
  EXPECT_EQ(created.errorText(), "Kein solches Ger\xC3\xA4t");

  // A regular file is read and written the blocking way, as ever.
  ASSERT_TRUE(writeFileThroughTemp(m_folder + "da.kdr", "KDR6", 4, 0644));
  FileHandle regular;
  ASSERT_TRUE(regular.open(m_folder + "da.kdr", FileAccess::ReadWrite));
  EXPECT_EQ(::fcntl(regular.descriptor(), F_GETFL) & O_NONBLOCK, 0);
  // Writing onto the pipe's name, or onto a device through a link, is
  // refused: the rename once put a plain file in the place of the pipe and
  // of the device the link named (/dev/full). Nothing goes into either.
  std::string error;
  EXPECT_FALSE(writeFileThroughTemp(pipe.path(), "KDR6", 4, 0644, &error));
  EXPECT_EQ(error, "Kein solches Ger\xC3\xA4t");
  struct stat info {};
  ASSERT_EQ(::stat(pipe.path().c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  std::filesystem::create_symlink(pipe.path(), m_folder + "zum_rohr.dbs");
  EXPECT_FALSE(writeFileThroughTemp(m_folder + "zum_rohr.dbs", "KDR6", 4, 0644, &error));
  ASSERT_EQ(::stat(pipe.path().c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_TRUE(std::filesystem::is_symlink(m_folder + "zum_rohr.dbs"));
  std::filesystem::create_directory(m_folder + "ordner.dbs");
  EXPECT_FALSE(writeFileThroughTemp(m_folder + "ordner.dbs", "KDR6", 4, 0644, &error));
  EXPECT_EQ(error, "Ist ein Verzeichnis");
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

  // Regression: the loader waited in the open of a named pipe for a writer.
  const test::ScratchFolder scratch("kd_dynamic_library");
  const test::NamedPipe pipe((scratch / "libpipe.so").string());
  ASSERT_TRUE(pipe.made());
  DynamicLibrary piped;
  EXPECT_FALSE(piped.load(pipe.path()));
  EXPECT_EQ(piped.errorText(), "Kein solches Ger\xC3\xA4t");
}

}  // namespace
}  // namespace kd
