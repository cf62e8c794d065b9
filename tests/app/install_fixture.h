// An installation in a test folder: the two settings files, the shipped values, and the
// archives of the installation check packed with their known identities.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/archive.h"
#include "core/file_system.h"
#include "core/settings.h"
#include "platform/path.h"
#include "platform/registry.h"
#include "tests/support/temp_folder.h"
#include "tools/wdpack/wd_pack.h"

namespace vt_test {

// The archives of the string table's list, 8257 to 8268.
inline const std::vector<std::string>& InstalledArchiveNames() {
  static const std::vector<std::string> names = {"Textures.wd",        "Meshes.wd",      "Parameters.wd",
                                                 "Players.wd",         "Language.wd",    "Terrains.wd",
                                                 "Interface.wd",       "Sounds.wd",      "LevelsDemo.wd",
                                                 "InterfaceExDemo.wd", "ScriptsDemo.wd", "TerrainsExDemo.wd"};
  return names;
}

class InstallFixture : public ::testing::Test {
 protected:
  // The user's settings in home/user.reg, the shipped ones in `machineFile` below the folder.
  void UseSettingsFiles(const std::string& machineFile = "settings/machine.reg") {
    pal::SetRegistryFiles(dir.Native("home/user.reg"), dir.Native(machineFile));
  }
  void TearDown() override { pal::SetRegistryFiles("/nonexistent/u.reg", "/nonexistent/m.reg"); }

  static pal::RegKey Key(pal::RegRoot root, const std::string& subKey) {
    return pal::RegKey::Open(root, std::string(kSettingsKeyPath) + "\\" + subKey, true, true);
  }
  static void SetShipped(const std::string& subKey, const std::string& name, const std::string& text) {
    ASSERT_TRUE(Key(pal::RegRoot::kMachine, subKey).SetString(name, text));
  }
  static void SetShipped(const std::string& subKey, const std::string& name, uint32_t value) {
    ASSERT_TRUE(Key(pal::RegRoot::kMachine, subKey).SetDword(name, value));
  }
  static void SetUser(const std::string& subKey, const std::string& name, const std::string& text) {
    ASSERT_TRUE(Key(pal::RegRoot::kUser, subKey).SetString(name, text));
  }
  // The user's value; `found` false when it has none.
  static uint32_t UserDword(const std::string& subKey, const std::string& name, bool* found) {
    uint32_t value = 0;
    *found = pal::RegKey::Open(pal::RegRoot::kUser, std::string(kSettingsKeyPath) + "\\" + subKey, false)
                 .QueryDword(name, &value);
    return value;
  }
  static bool UserString(const std::string& subKey, const std::string& name, std::string* text) {
    return pal::RegKey::Open(pal::RegRoot::kUser, std::string(kSettingsKeyPath) + "\\" + subKey, false)
        .QueryString(name, text);
  }

  // Packs every archive of the list into WDFiles/ with its known identity and a time, the
  // members given going into the archive of their name, and names them in the shipped mount
  // list with a charts server value.
  void Install(const std::vector<std::pair<std::string, CWdMember>>& members = {}) {
    for (const std::string& name : InstalledArchiveNames()) {
      CWdArchive archive;
      archive.identity = FindKnownArchive(name.c_str())->identity;
      archive.time = 133485408000000000ull;
      for (const auto& [owner, member] : members) {
        if (owner == name) archive.members.push_back(member);
      }
      std::string bytes, error;
      ASSERT_TRUE(BuildArchive(archive, &bytes, &error)) << error;
      dir.WriteFile("WDFiles/" + name, bytes);
    }
    SetShipped("FileSystem", "DataPath", dir.engine() + "/WDFiles\\*.wd");
    SetShipped("Network", "SerwerName", "");
  }

  // The built demo archives mounted in this process as the shipped settings name them, the
  // output in out/; and unmounted again.
  void MountDemoArchives() {
    UseSettingsFiles();
    SetShipped("FileSystem", "DataPath", pal::ToEnginePath(DEMO_DATA) + "/WDFiles\\*.wd");
    SetShipped("FileSystem", "OutputDir", dir.engine() + "\\out\\");
    OpenSettingsRoots();
    CreateFileSystem();
  }
  static void UnmountDemoArchives() {
    DestroyFileSystem();
    CloseSettingsRoots();
  }

  // The shipped configuration of a device in "Graphics\Default".
  static void ConfigureDevice(const std::string& renderer, uint32_t type, uint32_t width, uint32_t height,
                              uint32_t bitDepth, uint32_t fullScreen = 0) {
    SetShipped("Graphics\\Default", "Renderer", renderer);
    SetShipped("Graphics\\Default", "Width", width);
    SetShipped("Graphics\\Default", "Height", height);
    SetShipped("Graphics\\Default", "BitDepth", bitDepth);
    SetShipped("Graphics\\Default", "RefreshRate", 0u);
    SetShipped("Graphics\\Default", "RendererType", type);
    SetShipped("Graphics\\Default", "FullScreen", fullScreen);
  }

  TempFolder dir;
};

}  // namespace vt_test
