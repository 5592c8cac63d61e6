// Loading a shared library by full path (the engine libtabulex.so and the
// optional export plug-in, both from the program's folder) and looking up its
// functions by name, with the loader's error text on failure.
#pragma once

#include <string>

namespace kd {

// Owns one loaded library; unloads it when destroyed unless released. The
// program keeps its libraries for its whole run.
class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  ~DynamicLibrary() { unload(); }
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  bool load(const std::string& path);
  void unload();
  bool isLoaded() const { return m_handle != nullptr; }
  // The function's address, or nullptr (errorText() says why).
  void* symbol(const char* name);

  template <typename Function>
  Function function(const char* name) {
    return reinterpret_cast<Function>(symbol(name));
  }

  const std::string& errorText() const { return m_errorText; }

 private:
  void* m_handle = nullptr;
  std::string m_errorText;
};

}  // namespace kd
