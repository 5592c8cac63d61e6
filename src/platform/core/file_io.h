// Handle-based file I/O for the program's own files, with the system's error
// text on failure; the program's folder; writing a file through a temporary
// file in the target's folder and a rename, so that a failed save never
// leaves a half-written file under the target's name.
//
// Paths are the system's bytes (UTF-8), never Windows-1252. Plain POSIX.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kd {

enum class FileAccess { Read, Write, ReadWrite };
enum class FileSeek { Begin = 0, Current = 1, End = 2 };

// The system's reason for an error number, in German whatever the locale
// (the program speaks German); an unusual number is named by its value.
std::string systemErrorText(int errorNumber);
// The reason of the last system error (errno), as systemErrorText.
std::string lastSystemErrorText();
// The message of a failed file operation (UTF-8): what failed, then the
// file and the system's reason (when known) on lines of their own. A path
// whose bytes are not UTF-8 is shown read as Windows-1252.
std::string fileErrorMessage(const std::string& text, const std::string& path, const std::string& reason);
// Why a file cannot be written at `path`, asked of the system after a writer
// that gives no reason of its own failed (a folder, a named pipe or a device
// in its place, a missing or write-protected folder or file); empty when the
// system sees no obstacle.
std::string unwritableReason(const std::string& path);

// Whether an existing file may be replaced: not when it has no write
// permission bit at all (the read-only attribute, which binds even a
// privileged user) nor when this process may not write it; errno then says
// why.
bool isOverwritable(const std::string& path);

// The file a path names after following symbolic links, also when the last
// link points at a file that does not exist yet. Paths that are no link, or
// links that cannot be read, are kept as given.
std::string followLinks(const std::string& path);

// Owns one open file descriptor; closes it when destroyed.
class FileHandle {
 public:
  FileHandle() = default;
  ~FileHandle() { close(); }
  FileHandle(FileHandle&& other) noexcept;
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  // Opens an existing regular file. Anything else fails without waiting: a
  // folder with the reason EISDIR, a named pipe, socket or device (whose
  // reads would wait for a writer or never end) with ENXIO.
  bool open(const std::string& path, FileAccess access);
  // Creates the file, or truncates an existing regular one, for reading and
  // writing; refuses what open() refuses.
  bool create(const std::string& path, unsigned permissions = 0644);
  void close();

  bool isOpen() const { return m_fd >= 0; }
  // Bytes read, 0 at the end, -1 on error.
  long long read(void* buffer, std::size_t count);
  // Bytes written (all of them unless an error occurred), -1 on error.
  long long write(const void* buffer, std::size_t count);
  // The new position, -1 on error.
  long long seek(long long offset, FileSeek origin);
  long long size();
  bool flush();

  // The system's text for the last failure of this handle.
  const std::string& errorText() const { return m_errorText; }
  int descriptor() const { return m_fd; }

 private:
  bool fail();
  int m_fd = -1;
  std::string m_errorText;
};

bool fileExists(const std::string& path);
bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string* errorText = nullptr);

// The folder of the running executable, with a trailing '/'.
std::string programFolder();
// The folder part of a path with a trailing '/', or "" when it has none.
std::string folderOf(const std::string& path);

// Writes through a temporary file beside the target and renames it over the
// target on commit(); without commit() the temporary file is removed. A
// target that is a symbolic link stays a link (the file it names is
// replaced); an existing file keeps its permission bits, `permissions` are a
// new file's, and a write-protected one is refused at begin(), as is a
// target that is no regular file (a device, a named pipe, a folder).
class TempFileWriter {
 public:
  TempFileWriter() = default;
  ~TempFileWriter();
  TempFileWriter(const TempFileWriter&) = delete;
  TempFileWriter& operator=(const TempFileWriter&) = delete;

  bool begin(const std::string& targetPath, unsigned permissions = 0644);
  bool write(const void* buffer, std::size_t count);
  bool commit();
  void abandon();

  const std::string& errorText() const { return m_errorText; }
  const std::string& tempPath() const { return m_tempPath; }

 private:
  FileHandle m_file;
  std::string m_targetPath;
  std::string m_tempPath;
  std::string m_errorText;
};

bool writeFileThroughTemp(const std::string& targetPath, const void* data, std::size_t count, unsigned permissions,
                          std::string* errorText = nullptr);

}  // namespace kd
