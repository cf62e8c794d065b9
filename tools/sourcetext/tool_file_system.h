// The file system of one data tool run: settings and output in a temporary folder of its own,
// archives mounted on it, all of it gone when the run ends.
#pragma once

#include <filesystem>
#include <string>

class CToolFileSystem {
 public:
  // A folder "<tool>-<random identity>" below the temporary folder, its registry files and
  // output directory, the settings roots opened and the file system created.
  explicit CToolFileSystem(const std::string& tool);
  // The file system destroyed, the settings closed and the folder removed.
  ~CToolFileSystem();
  CToolFileSystem(const CToolFileSystem&) = delete;
  CToolFileSystem& operator=(const CToolFileSystem&) = delete;

  // Mounts an archive file by its native path.
  void Mount(const std::string& archive);
  // Where the program's files written by logical name land ("out").
  std::filesystem::path OutputFolder() const { return m_folder / "out"; }

 private:
  std::filesystem::path m_folder;
};
