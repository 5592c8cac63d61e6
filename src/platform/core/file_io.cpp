#include "platform/core/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/core/cp1252.h"

namespace kd {

namespace {

// A path as message text. The system's names are UTF-8; a name whose bytes
// are not (written by an older system, or handed over as Windows-1252) is
// read as Windows-1252, so that the message stays UTF-8 and the German words
// around the path still show right.
std::string pathAsText(const std::string& path) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  for (std::size_t pos = 0; pos < path.size();) {
    const std::size_t start = pos;
    if (cp1252::decodeUtf8(path, pos) == 0xFFFD && std::string_view(path).substr(start, pos - start) != kReplacement) {
      return cp1252::toUtf8(path);
    }
  }
  return path;
}

struct ErrorText {
  int number;
  const char* text;
};

// The usual reasons of file operations, worded as the system's German texts.
constexpr ErrorText kErrorTexts[] = {
    {ENOENT, "Datei oder Verzeichnis nicht gefunden"},
    {EACCES, "Keine Berechtigung"},
    {EPERM, "Die Operation ist nicht erlaubt"},
    {EROFS, "Das Dateisystem ist nur lesbar"},
    {ENOSPC, "Auf dem Gerät ist kein Speicherplatz mehr verfügbar"},
    {EDQUOT, "Der zugewiesene Plattenplatz (Quota) ist überschritten"},
    {EFBIG, "Die Datei ist zu groß"},
    {EIO, "Eingabe-/Ausgabefehler"},
    {EEXIST, "Die Datei existiert bereits"},
    {EISDIR, "Ist ein Verzeichnis"},
    {ENOTDIR, "Ist kein Verzeichnis"},
    {ENAMETOOLONG, "Der Dateiname ist zu lang"},
    {ELOOP, "Zu viele Ebenen aus symbolischen Links"},
    {EMFILE, "Zu viele offene Dateien"},
    {ENFILE, "Zu viele offene Dateien im System"},
    {EBUSY, "Das Gerät oder die Ressource ist belegt"},
    {ETXTBSY, "Die Datei wird gerade benutzt"},
    {EXDEV, "Ungültiger Link über Gerätegrenzen hinweg"},
    {ENOMEM, "Nicht genügend Hauptspeicher verfügbar"},
    {EINVAL, "Ungültiges Argument"},
    {EAGAIN, "Die Ressource ist zur Zeit nicht verfügbar"},
    {EINTR, "Unterbrochener Systemaufruf"},
    {ENXIO, "Kein solches Gerät"},
    {ENODEV, "Kein solches Gerät"},
    {ESTALE, "Veraltete Dateizugriffsnummer"},
    {0, "Unbekannter Fehler"},
};

// Opens `path` only when it names a regular file; otherwise -1 with errno
// saying why. The open itself never waits: a named pipe opened for reading
// would wait for a writer (and one opened for writing for a reader) before
// the program could look at what it got, and a pipe, socket or device such
// as /dev/zero is no file of the program's anyway: its reads wait or never
// end. A folder keeps its own reason; anything else is refused as the system
// refuses a socket. A regular file is then read and written blocking, as
// before.
int openRegularFile(const std::string& path, int flags, unsigned permissions) {
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, static_cast<mode_t>(permissions));
  if (fd < 0) return -1;
  struct stat info {};
  int refusal = 0;
  if (::fstat(fd, &info) != 0) {
    refusal = errno;
  } else if (S_ISDIR(info.st_mode)) {
    refusal = EISDIR;
  } else if (!S_ISREG(info.st_mode)) {
    refusal = ENXIO;
  } else {
    const int statusFlags = ::fcntl(fd, F_GETFL);
    if (statusFlags < 0 || ::fcntl(fd, F_SETFL, statusFlags & ~O_NONBLOCK) != 0) refusal = errno;
  }
  if (refusal == 0) return fd;
  ::close(fd);
  errno = refusal;
  return -1;
}

}  // namespace

std::string systemErrorText(int errorNumber) {
  for (const ErrorText& entry : kErrorTexts) {
    if (entry.number == errorNumber) return entry.text;
  }
  return "Systemfehler " + std::to_string(errorNumber);
}

std::string lastSystemErrorText() {
  return systemErrorText(errno);
}

std::string fileErrorMessage(const std::string& text, const std::string& path, const std::string& reason) {
  std::string message = text + "\nDatei: " + pathAsText(path);
  if (!reason.empty()) message += "\nGrund: " + reason;
  return message;
}

std::string unwritableReason(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return systemErrorText(EISDIR);
    // A named pipe or a device is no file of the program's to write.
    if (!S_ISREG(info.st_mode)) return systemErrorText(ENXIO);
    return ::access(path.c_str(), W_OK) == 0 ? std::string() : lastSystemErrorText();
  }
  if (errno != ENOENT) return lastSystemErrorText();
  const std::string folder = folderOf(path);
  return ::access(folder.empty() ? "." : folder.c_str(), W_OK) == 0 ? std::string() : lastSystemErrorText();
}

bool isOverwritable(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    errno = EACCES;
    return false;
  }
  return ::access(path.c_str(), W_OK) == 0;
}

std::string followLinks(const std::string& path) {
  constexpr int kMaxLinkDepth = 40;  // the system's own limit on a loop
  std::string current = path;
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    std::vector<char> buffer(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
    const ssize_t length = ::readlink(current.c_str(), buffer.data(), buffer.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) return current;
    std::string target(buffer.data(), static_cast<std::size_t>(length));
    current = target.front() == '/' ? target : folderOf(current) + target;
  }
  return current;
}

FileHandle::FileHandle(FileHandle&& other) noexcept : m_fd(other.m_fd), m_errorText(std::move(other.m_errorText)) {
  other.m_fd = -1;
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    close();
    m_fd = other.m_fd;
    m_errorText = std::move(other.m_errorText);
    other.m_fd = -1;
  }
  return *this;
}

bool FileHandle::fail() {
  m_errorText = lastSystemErrorText();
  return false;
}

bool FileHandle::open(const std::string& path, FileAccess access) {
  close();
  int flags = access == FileAccess::Read ? O_RDONLY : access == FileAccess::Write ? O_WRONLY : O_RDWR;
  m_fd = openRegularFile(path, flags, 0);
  return m_fd >= 0 || fail();
}

bool FileHandle::create(const std::string& path, unsigned permissions) {
  close();
  m_fd = openRegularFile(path, O_RDWR | O_CREAT | O_TRUNC, permissions);
  return m_fd >= 0 || fail();
}

void FileHandle::close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

long long FileHandle::read(void* buffer, std::size_t count) {
  std::size_t done = 0;
  auto* bytes = static_cast<char*>(buffer);
  while (done < count) {
    const ssize_t got = ::read(m_fd, bytes + done, count - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      fail();
      return -1;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<long long>(done);
}

long long FileHandle::write(const void* buffer, std::size_t count) {
  std::size_t done = 0;
  const auto* bytes = static_cast<const char*>(buffer);
  while (done < count) {
    const ssize_t put = ::write(m_fd, bytes + done, count - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      fail();
      return -1;
    }
    done += static_cast<std::size_t>(put);
  }
  return static_cast<long long>(done);
}

long long FileHandle::seek(long long offset, FileSeek origin) {
  const int whence = origin == FileSeek::Begin ? SEEK_SET : origin == FileSeek::Current ? SEEK_CUR : SEEK_END;
  const off_t position = ::lseek(m_fd, static_cast<off_t>(offset), whence);
  if (position < 0) {
    fail();
    return -1;
  }
  return position;
}

long long FileHandle::size() {
  struct stat info {};
  if (::fstat(m_fd, &info) != 0) {
    fail();
    return -1;
  }
  return info.st_size;
}

bool FileHandle::flush() {
  return ::fsync(m_fd) == 0 || fail();
}

bool fileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string* errorText) {
  FileHandle file;
  if (!file.open(path, FileAccess::Read)) {
    if (errorText) *errorText = file.errorText();
    return false;
  }
  const long long size = file.size();
  if (size < 0) {
    if (errorText) *errorText = file.errorText();
    return false;
  }
  bytes.resize(static_cast<std::size_t>(size));
  const long long got = file.read(bytes.data(), bytes.size());
  if (got < 0) {
    if (errorText) *errorText = file.errorText();
    return false;
  }
  bytes.resize(static_cast<std::size_t>(got));
  return true;
}

std::string programFolder() {
  char buffer[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return "./";
  return folderOf(std::string(buffer, static_cast<std::size_t>(length)));
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

TempFileWriter::~TempFileWriter() {
  abandon();
}

bool TempFileWriter::begin(const std::string& targetPath, unsigned permissions) {
  abandon();
  // Exports and settings once went round the user's protection here: the
  // rename replaced a write-protected file, widened a private file's mode to
  // the new file's and turned a link into a plain file.
  m_targetPath = followLinks(targetPath);
  struct stat existing {};
  if (::stat(m_targetPath.c_str(), &existing) == 0) {
    // Only a regular file is the program's to replace: the rename would put
    // a plain file in the place of a device (also one reached through a
    // link, such as /dev/full), a named pipe or a folder.
    if (!S_ISREG(existing.st_mode)) {
      m_errorText = systemErrorText(S_ISDIR(existing.st_mode) ? EISDIR : ENXIO);
      return false;
    }
    if (!isOverwritable(m_targetPath)) {
      m_errorText = lastSystemErrorText();
      return false;
    }
    permissions = existing.st_mode & 07777;
  }
  std::string pattern = m_targetPath + ".XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    m_errorText = lastSystemErrorText();
    return false;
  }
  ::fchmod(fd, permissions);
  ::close(fd);
  m_tempPath = pattern;
  if (!m_file.open(m_tempPath, FileAccess::Write)) {
    m_errorText = m_file.errorText();
    abandon();
    return false;
  }
  return true;
}

bool TempFileWriter::write(const void* buffer, std::size_t count) {
  if (!m_file.isOpen()) return false;
  if (m_file.write(buffer, count) < 0) {
    m_errorText = m_file.errorText();
    return false;
  }
  return true;
}

bool TempFileWriter::commit() {
  if (!m_file.isOpen()) return false;
  if (!m_file.flush()) {
    m_errorText = m_file.errorText();
    abandon();
    return false;
  }
  m_file.close();
  if (::rename(m_tempPath.c_str(), m_targetPath.c_str()) != 0) {
    m_errorText = lastSystemErrorText();
    abandon();
    return false;
  }
  m_tempPath.clear();
  return true;
}

void TempFileWriter::abandon() {
  m_file.close();
  if (!m_tempPath.empty()) ::unlink(m_tempPath.c_str());
  m_tempPath.clear();
}

bool writeFileThroughTemp(const std::string& targetPath, const void* data, std::size_t count, unsigned permissions,
                          std::string* errorText) {
  TempFileWriter writer;
  if (writer.begin(targetPath, permissions) && writer.write(data, count) && writer.commit()) return true;
  if (errorText) *errorText = writer.errorText();
  return false;
}

}  // namespace kd
