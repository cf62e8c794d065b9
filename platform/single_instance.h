// A named lock held for the life of the process, so only one copy of the program runs.
#pragma once

#include <string>
#include <string_view>

namespace pal {

class SingleInstance {
 public:
  SingleInstance() = default;
  ~SingleInstance() { Release(); }
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Takes the lock `name` (code page). False when another holder has it, or when the lock file
  // cannot be made. The system drops the lock when the holder ends, however it ends.
  bool Acquire(std::string_view name);
  void Release();
  bool IsHeld() const { return fd_ >= 0; }

  // Where the lock files live: VANTORRA_HOME when set, else the runtime folder
  // ($XDG_RUNTIME_DIR/vantorra), else the settings folder.
  static std::string LockFolder();
  // The Linux path of the lock file of `name`.
  static std::string LockFile(std::string_view name);

 private:
  int fd_ = -1;
};

}  // namespace pal
