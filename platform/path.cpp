// Engine path mapping with case-insensitive matching of existing components.
#include "platform/path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/code_page.h"

namespace pal {
namespace {

// Translates engine paths to Linux paths and back, and finds or creates the folders the program
// uses. Mapping to Linux walks the path one component at a time and consults the disk: an exact
// name wins, then one differing only in case, and after the first missing component the rest is
// kept as written, so paths of files yet to be created map too. The way back only rewrites the
// string. Nothing is cached, so each call sees the disk and the environment as they are.
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool SameNameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (CodePageFoldCase(static_cast<uint8_t>(a[i])) != CodePageFoldCase(static_cast<uint8_t>(b[i])))
      return false;
  }
  return true;
}

// lstat doesn't follow links, so a link with a missing target still counts as existing.
bool ExistsNative(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Finds the entry of `folder` whose name equals `component` (code page) ignoring case.
bool FindNoCase(const std::string& folder, std::string_view component, std::string* found) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return false;
  bool ok = false;
  while (dirent* e = readdir(dir)) {
    // Names on disk are UTF-8 and are compared in the code page. If several differ only in case,
    // the first one readdir returns wins.
    if (SameNameNoCase(Utf8ToCodePage(e->d_name), component)) {
      *found = e->d_name;
      ok = true;
      break;
    }
  }
  closedir(dir);
  return ok;
}

// An empty folder stands for the current one, so the name stays relative; after the root no second
// slash is added.
std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = getenv(name);
  return v && *v ? std::string(v) : fallback;
}

std::string HomeFolder() { return EnvOr("HOME", "/tmp"); }

}  // namespace

// With only /data/a.txt on disk, "Z:\Data\A.TXT" starts at "/", fails on "/Data", finds "data",
// then finds "a.txt" in it, giving "/data/a.txt".
bool ToNativePath(std::string_view path, std::string* native) {
  if (path.size() > kMaxPath) return false;
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return false;
  std::string result;
  size_t pos = 0;
  if (path.size() >= 2 && path[1] == ':') {
    if (path[0] != 'Z' && path[0] != 'z') return false;
    // The drive alone sets the root, so "Z:x" and "Z:\x" both give "/x".
    pos = 2;
    result = "/";
  } else if (!path.empty() && IsSeparator(path[0])) {
    result = "/";
  }
  bool matching = true;  // false once a component is missing: nothing below it exists
  while (pos < path.size()) {
    while (pos < path.size() && IsSeparator(path[pos])) ++pos;
    size_t end = pos;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    if (end == pos) break;
    std::string_view component = path.substr(pos, end - pos);
    std::string name = CodePageToUtf8(component);
    std::string candidate = Join(result, name);
    // "." and ".." are passed on unresolved, for the system to interpret.
    if (matching && component != "." && component != ".." && !ExistsNative(candidate)) {
      std::string found;
      if (FindNoCase(result, component, &found)) {
        candidate = Join(result, found);
      } else {
        // Spares the folder search for the remaining components.
        matching = false;
      }
    }
    result = candidate;
    pos = end;
  }
  // A closing separator survives as one slash; "Z:\" is already "/" and gets no second one.
  if (path.size() > 1 && IsSeparator(path.back()) && !result.empty() && result.back() != '/')
    result += '/';
  if (result.empty()) result = ".";
  *native = result;
  return true;
}

std::string ToEnginePath(std::string_view nativePath, bool* lossless) {
  std::string absolute(nativePath);
  if (absolute.empty() || absolute[0] != '/') {
    char cwd[PATH_MAX];
    std::string base = getcwd(cwd, sizeof cwd) ? cwd : "/";
    absolute = Join(base, absolute);
  }
  // "/home/a" becomes "Z:/home/a" here and "Z:\home\a" after the loop.
  std::string engine = "Z:" + Utf8ToCodePage(absolute, '?', lossless);
  for (char& c : engine) {
    if (c == '/') c = '\\';
  }
  return engine;
}

std::string ProgramFilePath() {
  char buf[PATH_MAX];
  // readlink writes no terminator, so the text is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  return ToEnginePath(std::string_view(buf, static_cast<size_t>(n)));
}

std::string ProgramFolder() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string path(buf, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  // A program directly in the root has its only slash at 0, where the cut would leave an empty
  // string.
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string UserConfigFolder() {
  const char* home = getenv("VANTORRA_HOME");
  if (home && *home) return home;
  return EnvOr("XDG_CONFIG_HOME", HomeFolder() + "/.config") + "/vantorra";
}

std::string UserDataFolder() {
  const char* home = getenv("VANTORRA_HOME");
  // The override folder holds the settings itself and the data one level below.
  if (home && *home) return std::string(home) + "/data";
  return EnvOr("XDG_DATA_HOME", HomeFolder() + "/.local/share") + "/vantorra";
}

bool MakeNativeFolders(const std::string& native) {
  if (native.empty()) return false;
  // "/a/b" makes "/a", then "/a/b". Starting at 1 skips the empty prefix before a leading slash.
  for (size_t i = 1; i <= native.size(); ++i) {
    if (i == native.size() || native[i] == '/') {
      std::string prefix = native.substr(0, i);
      if (mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
  }
  // mkdir reports EEXIST for a plain file as well, so only this check proves that the result is a
  // folder.
  struct stat st;
  return stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace pal
