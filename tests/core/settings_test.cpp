// The settings roots and the read rule: write root first, then read root, defaults written.
#include "core/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/str_print.h"
#include "tests/support/temp_folder.h"

namespace {

// Checks what CSettingsKey reads and writes against two registry files in a temporary folder, a
// user file for the write root and a machine file for the read root. SetUp stores the shipped
// values in the machine file before it opens the roots, so a test starts with shipped values and
// no user values. The tests then open the same keys directly through pal::RegKey to see what a
// read has stored. TearDown closes the roots before it points the registry at other paths, so the
// next test starts from its own folder.
class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    pal::SetRegistryFiles(dir.Native("home/user.reg"), dir.Native("settings/machine.reg"));
    pal::RegKey shipped =
        pal::RegKey::Open(pal::RegRoot::kMachine, "Software\\Tessarine\\Vantorra\\Demo\\Sound", true, true);
    shipped.SetDword("Frequency", 44100);
    shipped.SetDword("SoundType", 0);
    shipped.SetString("Device", "shipped");
    OpenSettingsRoots();
  }
  void TearDown() override {
    CloseSettingsRoots();
    pal::SetRegistryFiles("/nonexistent/u.reg", "/nonexistent/m.reg");
  }
  // Opens a fresh handle at each call, apart from the CSettingsKey under test, so a value found
  // here was really stored under the user root.
  static pal::RegKey UserSound() {
    return pal::RegKey::Open(pal::RegRoot::kUser, "Software\\Tessarine\\Vantorra\\Demo\\Sound", false);
  }

  vt_test::TempFolder dir;
};

TEST_F(Settings, RootsOpenOnTheSettingsKey) {
  EXPECT_TRUE(SettingsWriteRoot().IsWritable());
  EXPECT_TRUE(SettingsReadRoot().IsOpen());
  EXPECT_FALSE(SettingsReadRoot().IsWritable());
  // TearDown closes the roots again after this, so closing roots that are already closed has to be
  // harmless.
  CloseSettingsRoots();
  EXPECT_FALSE(SettingsWriteRoot().IsOpen());
  CSettingsKey none("Sound");  // without roots every read falls to its default
  EXPECT_EQ(none.ReadDword("Frequency", 22050), 22050u);
}

TEST_F(Settings, ReadRule) {
  CSettingsKey sound("Sound");
  // SoundType is now 0 in the machine file and 2 in the user file, and the read below passes 9 as
  // default, so the result tells which source was used. The key `sound` already exists at this
  // point and must still see the new value.
  pal::RegKey::Open(pal::RegRoot::kUser, "Software\\Tessarine\\Vantorra\\Demo\\Sound", true)
      .SetDword("SoundType", 2);

  struct Case {
    const char* name;
    uint32_t defaultValue;
    uint32_t want;
    bool writtenToUser;
  } cases[] = {
      {"SoundType", 9, 2, true},           // the write root wins
      {"Frequency", 22050, 44100, false},  // else the read root; nothing is written
      {"HardwareChannels", 16, 16, true},  // neither: the default, written to the write root
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sound.ReadDword(c.name, c.defaultValue), c.want) << c.name;
    uint32_t stored = 0;
    EXPECT_EQ(UserSound().QueryDword(c.name, &stored), c.writtenToUser) << c.name;
    // For Frequency the failed query is itself the check, so there is no stored number to compare.
    if (c.writtenToUser) {
      EXPECT_EQ(stored, c.want);
    }
  }
  // The shipped root is never written.
  uint32_t v = 0;
  EXPECT_FALSE(pal::RegKey::Open(pal::RegRoot::kMachine, "Software\\Tessarine\\Vantorra\\Demo\\Sound", false)
                   .QueryDword("HardwareChannels", &v));

  EXPECT_EQ(sound.ReadString("Device", "none"), "shipped");
  EXPECT_EQ(sound.ReadString("Name", "fallback"), "fallback");
  std::string s;
  EXPECT_TRUE(UserSound().QueryString("Name", &s));
  EXPECT_EQ(s, "fallback");
  CNarrowStr missing;
  EXPECT_EQ(sound.QueryString("Nothing", &missing), 0);
}

TEST_F(Settings, SubKeyMissingFromTheReadRootIsCreatedInTheWriteRoot) {
  CSettingsKey intro("Intro");
  EXPECT_TRUE(intro.WriteKey().IsWritable());
  // SetUp made only the Sound key in the machine file, so the read key stays closed and the read
  // below has to work with the write key alone.
  EXPECT_FALSE(intro.ReadKey().IsOpen());
  EXPECT_EQ(intro.ReadDword("ShowOnStart", 1), 1u);
  uint32_t v = 0;
  EXPECT_TRUE(pal::RegKey::Open(pal::RegRoot::kUser, "Software\\Tessarine\\Vantorra\\Demo\\Intro", false)
                  .QueryDword("ShowOnStart", &v));
  EXPECT_EQ(v, 1u);
}

// A position is looked up in the write root first and in the read root only when the write root
// has no value there. With A in the write root and B, SerwerName in the read root, position 0
// gives A and position 1 gives SerwerName. With SerwerName alone in the read root, position 0
// gives A and position 1 gives nothing, so the name isn't found.
TEST_F(Settings, ValueNamesAreFoundPositionByPosition) {
  struct Case {
    const char* name;
    std::vector<const char*> user;
    std::vector<const char*> machine;
    int found;
  };
  // The name looked for is SerwerName; the row that holds ServerName must give 0.
  const Case cases[] = {
      {"in the write root", {"A", "SerwerName"}, {}, 1},
      {"in the read root", {}, {"B", "C", "SerwerName"}, 1},
      {"without regard to case", {"SERWERNAME"}, {}, 1},
      {"read root past the write root's values", {"A"}, {"B", "SerwerName"}, 1},
      // A write-root value hides the read root's value at the same position.
      {"hidden by a write-root value", {"A"}, {"SerwerName"}, 0},
      {"in neither", {"A", "ServerName"}, {"B"}, 0},
      {"no values", {}, {}, 0},
  };
  for (const Case& c : cases) {
    CloseSettingsRoots();
    std::string path = "Software\\Tessarine\\Vantorra\\Demo\\Net";
    pal::RegKey user = pal::RegKey::Open(pal::RegRoot::kUser, path, true, true);
    pal::RegKey machine = pal::RegKey::Open(pal::RegRoot::kMachine, path, true, true);
    for (const char* name : c.user) user.SetString(name, "");
    for (const char* name : c.machine) machine.SetString(name, "");
    OpenSettingsRoots();
    EXPECT_EQ(CSettingsKey("Net").FindValueByPosition("SerwerName"), c.found) << c.name;
    CloseSettingsRoots();
    // Both keys go before the next row, since values left over would shift the positions that row
    // counts on.
    pal::RegKey::Open(pal::RegRoot::kUser, "Software\\Tessarine\\Vantorra\\Demo", true).DeleteSubKey("Net");
    pal::RegKey::Open(pal::RegRoot::kMachine, "Software\\Tessarine\\Vantorra\\Demo", true).DeleteSubKey("Net");
    OpenSettingsRoots();
  }
}

}  // namespace
