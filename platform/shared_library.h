// Shared libraries loaded by name while the program runs, and their entry points.
#pragma once

#include <memory>
#include <string>

namespace pal {

// The entry points of a library made inside the program: null for a name it lacks.
using SymbolLookup = void* (*)(const char* name);

class SharedLibrary {
 public:
  // Loads the library by file name (the system's search order) or path; null when it cannot.
  // A file name given to ProvideLibrary opens that library instead.
  static std::unique_ptr<SharedLibrary> Open(const std::string& file);
  ~SharedLibrary();  // unloads it
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // The entry point of that name, null when the library has none.
  void* Symbol(const char* name) const;

 private:
  SharedLibrary(void* handle, SymbolLookup lookup) : handle_(handle), lookup_(lookup) {}
  void* handle_;
  SymbolLookup lookup_;
};

// Makes Open of `file` give a library whose entry points `lookup` answers: the recording forms
// of loaded libraries, for tests. A null lookup withdraws it.
void ProvideLibrary(const std::string& file, SymbolLookup lookup);

}  // namespace pal
