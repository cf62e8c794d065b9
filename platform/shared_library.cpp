// Shared libraries over dlopen, and the libraries provided inside the program.
#include "platform/shared_library.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace pal {
namespace {

std::mutex g_mutex;

std::map<std::string, SymbolLookup>& Provided() {
  static std::map<std::string, SymbolLookup> provided;
  return provided;
}

SymbolLookup ProvidedLookup(const std::string& file) {
  std::lock_guard lock(g_mutex);
  auto found = Provided().find(file);
  return found == Provided().end() ? nullptr : found->second;
}

}  // namespace

std::unique_ptr<SharedLibrary> SharedLibrary::Open(const std::string& file) {
  if (file.empty()) return nullptr;
  if (SymbolLookup lookup = ProvidedLookup(file))
    return std::unique_ptr<SharedLibrary>(new SharedLibrary(nullptr, lookup));
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return nullptr;
  return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle, nullptr));
}

SharedLibrary::~SharedLibrary() {
  if (handle_) dlclose(handle_);
}

void* SharedLibrary::Symbol(const char* name) const {
  if (!name) return nullptr;
  return lookup_ ? lookup_(name) : dlsym(handle_, name);
}

void ProvideLibrary(const std::string& file, SymbolLookup lookup) {
  std::lock_guard lock(g_mutex);
  if (lookup) {
    Provided()[file] = lookup;
  } else {
    Provided().erase(file);
  }
}

}  // namespace pal
