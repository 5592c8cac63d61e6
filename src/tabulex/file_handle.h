// A POSIX file descriptor that closes itself. Owned by whoever holds it (cache entries, the statement log,
// LOAD DATA); movable, not copyable. Used by the engine only.
#pragma once

#include <unistd.h>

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

}  // namespace tabulex
