// Shared libraries over dlopen.
#include "platform/shared_library.h"

#include <dlfcn.h>

namespace pal {

std::unique_ptr<SharedLibrary> SharedLibrary::Open(const std::string& file) {
  if (file.empty()) return nullptr;
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return nullptr;
  return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle));
}

SharedLibrary::~SharedLibrary() { dlclose(handle_); }

void* SharedLibrary::Symbol(const char* name) const { return name ? dlsym(handle_, name) : nullptr; }

}  // namespace pal
