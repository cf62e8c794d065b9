// The single-instance lock over flock on a lock file.
#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/code_page.h"
#include "platform/path.h"

namespace pal {

std::string SingleInstance::LockFolder() {
  const char* home = getenv("VANTORRA_HOME");
  if (home && *home) return home;
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) return std::string(runtime) + "/vantorra";
  return UserConfigFolder();
}

std::string SingleInstance::LockFile(std::string_view name) {
  std::string file = CodePageToUtf8(name);
  // The name is one file name, whatever it holds.
  for (char& c : file) {
    if (c == '/' || (c >= 0 && c < 0x20)) c = '_';
  }
  if (file.empty() || file == "." || file == "..") file = "_" + file;
  return LockFolder() + "/" + file + ".lock";
}

bool SingleInstance::Acquire(std::string_view name) {
  if (fd_ >= 0) return true;
  if (!MakeNativeFolders(LockFolder())) return false;
  // Close-on-exec, so a program started from here does not keep the lock.
  int fd = open(LockFile(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void SingleInstance::Release() {
  if (fd_ < 0) return;
  close(fd_);  // closing drops the lock; the file stays for the next holder
  fd_ = -1;
}

}  // namespace pal
