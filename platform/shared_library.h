// Shared libraries loaded by name while the program runs, and their entry points.
#pragma once

#include <memory>
#include <string>

namespace pal {

class SharedLibrary {
 public:
  // Loads the library by file name (the system's search order) or path; null when it cannot.
  static std::unique_ptr<SharedLibrary> Open(const std::string& file);
  ~SharedLibrary();  // unloads it
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // The entry point of that name, null when the library has none.
  void* Symbol(const char* name) const;

 private:
  explicit SharedLibrary(void* handle) : handle_(handle) {}
  void* handle_;
};

}  // namespace pal
