#include "platform/core/dynamic_library.h"

#include <dlfcn.h>

namespace kd {

bool DynamicLibrary::load(const std::string& path) {
  unload();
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
