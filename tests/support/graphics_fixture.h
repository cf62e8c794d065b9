// A test fixture with a fresh settings registry and the graphics layer back at its start state.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/settings.h"
#include "platform/registry.h"
#include "tests/support/recording_renderer.h"
#include "tests/support/temp_folder.h"

namespace vt_test {

class GraphicsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    pal::SetRegistryFiles(dir.Native("home/user.reg"), dir.Native("settings/machine.reg"));
    pal::RegKey::Open(pal::RegRoot::kMachine, kSettingsKeyPath, true, true);  // the read root must exist
    OpenSettingsRoots();
    ResetGraphicsGlobals();
  }
  void TearDown() override {
    ResetGraphicsGlobals();
    CloseSettingsRoots();
    pal::SetRegistryFiles("/nonexistent/u.reg", "/nonexistent/m.reg");
  }

  // A sub-key of the settings key in the user's (write) or the shipped (read) root, created
  // when missing, open for writing.
  static pal::RegKey UserKey(const char* subKey) { return SettingsSubKey(pal::RegRoot::kUser, subKey); }
  static pal::RegKey MachineKey(const char* subKey) { return SettingsSubKey(pal::RegRoot::kMachine, subKey); }

  TempFolder dir;

 private:
  static pal::RegKey SettingsSubKey(pal::RegRoot root, const char* subKey) {
    return pal::RegKey::Open(root, std::string(kSettingsKeyPath) + "\\" + subKey, true, true);
  }
};

}  // namespace vt_test
