// A test registry holding the file system's settings, and files with headers to mount.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/file_header.h"
#include "core/file_stream.h"
#include "core/file_system.h"
#include "core/settings.h"
#include "tests/support/str_print.h"
#include "tests/support/temp_folder.h"

namespace vt_test {

class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pal::SetRegistryFiles(dir.Native("home/user.reg"), dir.Native("settings/machine.reg"));
  }
  void TearDown() override {
    DestroyFileSystem();
    CloseSettingsRoots();
    pal::SetRegistryFiles("/nonexistent/u.reg", "/nonexistent/m.reg");
  }

  // Puts the values into the shipped settings and opens the settings roots.
  void SetValues(const std::string& dataPath, const std::string& outputDir) {
    pal::RegKey key =
        pal::RegKey::Open(pal::RegRoot::kMachine, std::string(kSettingsKeyPath) + "\\FileSystem", true, true);
    key.SetString("DataPath", dataPath);
    key.SetString("OutputDir", outputDir);
    OpenSettingsRoots();
  }

  // The program's file system over the given settings.
  CFileSystem& Start(const std::string& dataPath, const std::string& outputDir) {
    SetValues(dataPath, outputDir);
    CreateFileSystem();
    return *GetFileSystem();
  }

  // A file system of its own over the same settings.
  static CFileSystem Make() {
    return CFileSystem(kProgramFileName, "Title", "", kProgramKind, "FileSystem", "DataPath", "OutputDir");
  }

  // The engine path of a file or folder below the test folder ("a/b" or "a\b").
  std::string Path(const std::string& relative = "") const {
    std::string path = dir.engine();
    if (!relative.empty()) path += "\\" + relative;
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    return path;
  }

  // Writes `body` behind a common header (nothing in front of it when the header is empty).
  void WriteWithHeader(const std::string& relative, const pal::Guid* identity, const char* name,
                       uint32_t kind, const std::string& body, uint32_t flags = eStreamWrite) const {
    CFileStream out(Path(relative).c_str(), flags);
    out.WriteFileHeader(identity, name, kind, 1).Write(body.data(), static_cast<int32_t>(body.size()));
    ASSERT_EQ(out.Close(), 1) << relative;
  }

  // A file whose header holds only a link target.
  void WriteLink(const std::string& relative, const std::string& target) const {
    std::string bytes = "\xFF\xA1\xD0\x40";
    bytes += static_cast<char>(target.size());
    dir.WriteFile(relative, bytes + target);
  }

  // An identity whose bytes count up from `first`.
  static pal::Guid Identity(uint8_t first) {
    pal::Guid identity;
    for (int i = 0; i < 16; ++i) identity.bytes[i] = static_cast<uint8_t>(first + i);
    return identity;
  }

  // The time stamp of a file whose write time is `seconds` after 1970.
  static uint64_t FileTime(int64_t seconds) { return pal::FileTimeFromUnix(seconds, 0); }

  TempFolder dir;
};

}  // namespace vt_test
