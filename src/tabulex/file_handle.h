// A POSIX file descriptor that closes itself. Owned by whoever holds it (cache entries, the statement log,
// LOAD DATA); movable, not copyable. Used by the engine only.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace tabulex {

class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int descriptor) : m_descriptor(descriptor) {}
  FileHandle(FileHandle&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}
  FileHandle& operator=(FileHandle&& other) noexcept {
    if (this != &other) reset(std::exchange(other.m_descriptor, -1));
    return *this;
  }
  ~FileHandle() { reset(); }

  int get() const { return m_descriptor; }
  bool isOpen() const { return m_descriptor >= 0; }
  void reset(int descriptor = -1) {
    if (m_descriptor >= 0) ::close(m_descriptor);
    m_descriptor = descriptor;
  }

 private:
  int m_descriptor = -1;
};

// Opens `path` (flags as for ::open) only when it names a regular file; otherwise -1 with errno saying why
// (EISDIR for a folder, ENXIO for a named pipe, socket or device). The open never waits: a named pipe would
// wait for a writer, and the reads of a pipe or device wait or never end. A regular file is then used blocking.
// The engine links nothing of the program, hence its own copy of the program's rule.
inline int openRegularFile(const char* path, int flags, mode_t permissions = 0) {
  const int descriptor = ::open(path, flags | O_NONBLOCK | O_CLOEXEC, permissions);
  if (descriptor < 0) return -1;
  struct stat info {};
  int refusal = 0;
  if (::fstat(descriptor, &info) != 0) {
    refusal = errno;
  } else if (S_ISDIR(info.st_mode)) {
    refusal = EISDIR;
  } else if (!S_ISREG(info.st_mode)) {
    refusal = ENXIO;
  } else {
    const int statusFlags = ::fcntl(descriptor, F_GETFL);
    if (statusFlags < 0 || ::fcntl(descriptor, F_SETFL, statusFlags & ~O_NONBLOCK) != 0) refusal = errno;
  }
  if (refusal == 0) return descriptor;
  ::close(descriptor);
  errno = refusal;
  return -1;
}

}  // namespace tabulex
