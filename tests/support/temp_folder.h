// A fresh folder for one test, removed with its contents afterwards.
#pragma once

#include <cstdint>
#include <string>

namespace vt_test {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& native() const { return path_; }  // Linux path
  std::string engine() const;                          // "Z:\..." form
  std::string Native(const std::string& relative) const { return path_ + "/" + relative; }

  // Writes a file (parents created) below the folder.
  void WriteFile(const std::string& relative, const std::string& bytes) const;
  std::string ReadFile(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  // Sets a file's last-write time to `seconds` after 1970-01-01.
  void SetWriteTime(const std::string& relative, int64_t seconds) const;

 private:
  std::string path_;
};

}  // namespace vt_test
