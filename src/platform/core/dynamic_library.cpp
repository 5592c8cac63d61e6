#include "platform/core/dynamic_library.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/core/file_io.h"

namespace kd {

bool DynamicLibrary::load(const std::string& path) {
  unload();
  // The loader opens the file the blocking way: a named pipe in the library's
  // place would keep it waiting for a writer for good, a device reading
  // without end. What exists and is no regular file is refused first.
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    m_errorText = systemErrorText(S_ISDIR(info.st_mode) ? EISDIR : ENXIO);
    return false;
  }
  m_handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!m_handle) {
    const char* error = ::dlerror();
    m_errorText = error ? error : "unknown loader error";
    return false;
  }
  m_errorText.clear();
  return true;
}

void DynamicLibrary::unload() {
  if (m_handle) ::dlclose(m_handle);
  m_handle = nullptr;
}

void* DynamicLibrary::symbol(const char* name) {
  if (!m_handle) {
    m_errorText = "library not loaded";
    return nullptr;
  }
  ::dlerror();
  void* address = ::dlsym(m_handle, name);
  if (!address) {
    const char* error = ::dlerror();
    m_errorText = error ? error : std::string("symbol is null: ") + name;
  }
  return address;
}

}  // namespace kd
