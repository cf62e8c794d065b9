// Temporary folders for tests.
#include "tests/support/temp_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/path.h"

namespace vt_test {

// Makes a uniquely named folder under TMPDIR, or under /tmp when that is unset or empty, and
// resolves the relative names given to the other methods against it. A failed mkdtemp aborts, so a
// constructed object has a real folder.
TempFolder::TempFolder() {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/vt-test-XXXXXX";
  // mkdtemp replaces the X characters in place, so the pattern becomes the path.
  if (!mkdtemp(pattern.data())) abort();
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempFolder::engine() const { return pal::ToEnginePath(path_); }

void TempFolder::WriteFile(const std::string& relative, const std::string& bytes) const {
  std::filesystem::path p(Native(relative));
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A missing file reads as an empty string; Exists tells the two apart.
std::string TempFolder::ReadFile(const std::string& relative) const {
  std::ifstream in(Native(relative), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool TempFolder::Exists(const std::string& relative) const {
  return std::filesystem::exists(Native(relative));
}

void TempFolder::SetWriteTime(const std::string& relative, int64_t seconds) const {
  struct timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  if (utimensat(AT_FDCWD, Native(relative).c_str(), times, 0) != 0) abort();
}

}  // namespace vt_test
