// The installation check in both modes and its ending, the awake request, and the version text.
#include "core/shell_services.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "core/archive.h"
#include "core/file_system.h"
#include "core/settings.h"
#include "platform/execution_state.h"
#include "platform/message_box.h"
#include "tests/core/file_system_fixture.h"
#include "tests/support/str_print.h"
#include "tools/wdpack/wd_pack.h"

namespace {

// Puts together complete and incomplete installations and compares the verdict of the installation
// check with the expected one, then tests how the check ends the program, the awake flags and the
// version text. Archives are either names registered in a file system or real empty files mounted
// from disk, and the settings come from the registry roots. The verdict is read through
// IsInstallationComplete, because CheckInstallation ends the process on a failure and so runs here
// only after both modes have passed, or inside a death test. The order of this list matters: tests
// take out index 7, Sounds.wd.
const char* const kArchives[] = {"Textures.wd",        "Meshes.wd",      "Parameters.wd",
                                 "Players.wd",         "Language.wd",    "Terrains.wd",
                                 "Interface.wd",       "Sounds.wd",      "LevelsDemo.wd",
                                 "InterfaceExDemo.wd", "ScriptsDemo.wd", "TerrainsExDemo.wd"};

class InstallationTest : public vt_test::FileSystemTest {
 protected:
  static pal::RegKey MachineKey(const char* sub) {
    return pal::RegKey::Open(pal::RegRoot::kMachine, std::string(kSettingsKeyPath) + "\\" + sub, true, true);
  }

  // The program's file system knowing `names`, as if mounted from archives.
  CFileSystem& StartWith(const std::vector<std::string>& names) {
    CFileSystem& fs = Start("", Path("out"));
    for (const std::string& name : names) {
      CFileLocation location;
      // AppendRecord supplies the index that the location carries, so it has to run before
      // RegisterName ties the name to it. The time must not be 0, because GetFileTime gives 0 for
      // a name it doesn't know.
      location.recordIndex = fs.AppendRecord(Path(name).c_str(), FileTime(1600000000));
      fs.RegisterName(name.c_str(), location, FileTime(1600000000));
    }
    return fs;
  }

  // The prefix is joined to each name as it stands, so a folder prefix has to bring its own
  // backslash.
  static std::vector<std::string> AllArchives(const char* prefix = "WDFiles\\") {
    std::vector<std::string> names;
    for (const char* name : kArchives) names.push_back(std::string(prefix) + name);
    return names;
  }

  // The archives of the list, empty, in the installation's archive folder; mounted by the data
  // path as the program mounts them.
  CFileSystem& StartWithArchives(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      CWdArchive archive;
      // The result is used without a test, so the names passed in must be ones that
      // FindKnownArchive knows.
      archive.identity = FindKnownArchive(name.c_str())->identity;
      archive.time = FileTime(1600000000);  // the directory's time is the names' time stamp
      std::string error;
      EXPECT_TRUE(WriteArchive(archive, dir.Native("WDFiles/" + name), &error)) << error;
    }
    // The mount list is a wildcard over the folder just filled, so the archives have to be on disk
    // before the file system starts.
    return Start(Path() + "/WDFiles\\*.wd", Path("out"));
  }

  static int Check(int mode) {
    CInstallationCheck check;
    check.mode = mode;
    return IsInstallationComplete(check);
  }
};

// Mode 0 passes only on a non-empty text value DataPath in the machine root. The same value in the
// user root doesn't count, unlike the server value of mode 1.
TEST_F(InstallationTest, ModeZeroNeedsATextDataPathInTheReadRoot) {
  struct Case {
    const char* name;
    uint32_t type;  // kRegNone: no value
    std::string data;
    bool userRootOnly;
    int expected;
  };
  // The number row passes its length of 4 because the data holds zero bytes; without it the string
  // would end after the first byte. The row with 400 characters shows that a long path is still
  // accepted.
  const Case cases[] = {
      {"a mount list", pal::kRegString, "Z:\\demo/WDFiles\\*.wd", false, 1},
      {"longer than 259 characters", pal::kRegString, std::string(400, 'x'), false, 1},
      {"empty", pal::kRegString, "", false, 0},
      {"a number", pal::kRegDword, std::string("\x01\x00\x00\x00", 4), false, 0},
      {"missing", pal::kRegNone, "", false, 0},
      {"only in the user's root", pal::kRegString, "Z:\\demo", true, 0},
  };
  for (const Case& c : cases) {
    pal::RegRoot root = c.userRootOnly ? pal::RegRoot::kUser : pal::RegRoot::kMachine;
    pal::RegKey key = pal::RegKey::Open(root, std::string(kSettingsKeyPath) + "\\FileSystem", true, true);
    if (c.type != pal::kRegNone) key.Set("DataPath", c.type, c.data);
    EXPECT_EQ(Check(0), c.expected) << c.name;
    // Only the value is removed, so each row starts without a DataPath although its key may
    // remain.
    key.DeleteValue("DataPath");
  }
  // No key at all.
  EXPECT_EQ(Check(0), 0);
}

TEST_F(InstallationTest, ModeOneNeedsEveryArchiveAndTheServerValue) {
  // The server value is set first, so that the verdicts below depend on the archives alone.
  MachineKey("Network").SetString("SerwerName", "");
  struct Case {
    const char* name;
    std::vector<std::string> names;
    int expected;
  };
  std::vector<std::string> all = AllArchives();
  std::vector<std::string> withoutSounds = all;
  // Counting from 0, index 7 is Sounds.wd. The variants below add that archive back under other
  // names, so they'd no longer test it if the list were reordered.
  withoutSounds.erase(withoutSounds.begin() + 7);
  std::vector<std::string> bareSounds = withoutSounds;
  bareSounds.push_back("Sounds.wd");
  std::vector<std::string> otherCase = withoutSounds;
  otherCase.push_back("wdfiles\\SOUNDS.WD");
  std::vector<std::string> elsewhere = withoutSounds;
  elsewhere.push_back("Other\\Sounds.wd");
  // An archive counts when it is known by its bare name or under WDFiles, in either letter case,
  // and the two forms may be mixed in one installation. The same file name under another folder
  // doesn't count.
  const Case cases[] = {
      {"all in the archive folder", all, 1},
      {"all bare", AllArchives(""), 1},
      {"one missing", withoutSounds, 0},
      {"one bare", bareSounds, 1},
      {"letter case differs", otherCase, 1},
      {"one in another folder", elsewhere, 0},
      {"none", {}, 0},
  };
  for (const Case& c : cases) {
    StartWith(c.names);
    EXPECT_EQ(Check(1), c.expected) << c.name;
    DestroyFileSystem();
  }
  // Archives beyond the list (the optional sound archive) are not asked for.
  StartWith(all);
  // Confirms that the optional archive is really absent, so the pass on the next check shows that
  // mode 1 does without it.
  EXPECT_EQ(GetFileSystem()->GetFileTime("WDFiles\\Wave22kHDemo.wd"), 0u);
  EXPECT_EQ(Check(1), 1);
  DestroyFileSystem();
  EXPECT_EQ(Check(1), 0);  // no file system
}

TEST_F(InstallationTest, ModeOnePassesOnTheMountedArchives) {
  MachineKey("Network").SetString("SerwerName", "");
  // Bare names, because StartWithArchives puts the folder before them itself.
  std::vector<std::string> names(std::begin(kArchives), std::end(kArchives));
  StartWithArchives(names);
  // Here the mount registered the name from the directory, so a non-zero time proves that mounted
  // archives are known under the WDFiles prefix.
  EXPECT_NE(GetFileSystem()->GetFileTime("WDFiles\\Sounds.wd"), 0u);
  EXPECT_EQ(Check(1), 1);
}

// All archives are present throughout, so the verdict follows the server value alone. The name is
// matched without regard to case.
TEST_F(InstallationTest, ModeOneNeedsTheServerValueInEitherRoot) {
  StartWith(AllArchives());
  EXPECT_EQ(Check(1), 0);
  pal::RegKey user =
      pal::RegKey::Open(pal::RegRoot::kUser, std::string(kSettingsKeyPath) + "\\Network", true, true);
  user.SetString("serwername", "127.0.0.1");
  EXPECT_EQ(Check(1), 1);
  // The user's value goes before the machine's is set, so the second pass can come only from the
  // machine root.
  user.DeleteValue("serwername");
  MachineKey("Network").SetString("SerwerName", "charts.example");
  EXPECT_EQ(Check(1), 1);
}

TEST_F(InstallationTest, CompleteInstallationReturnsQuietly) {
  StartWith(AllArchives());
  MachineKey("FileSystem").SetString("DataPath", "Z:\\demo");
  MachineKey("Network").SetString("SerwerName", "");
  // A failing check would end the test program here, so both must pass first.
  ASSERT_EQ(Check(0), 1);
  ASSERT_EQ(Check(1), 1);
  std::vector<pal::MessageBoxRecord> boxes;
  pal::SetMessageBoxRecorder(&boxes);
  CInstallationCheck check;
  CheckInstallation(check);
  check.mode = 1;
  CheckInstallation(check);
  // The recorder was given the address of a local vector, so it's taken off again before that
  // vector goes out of scope.
  pal::SetMessageBoxRecorder(nullptr);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(InstallationTest, MissingArchiveEndsTheProgramWithTheMessageAndCodeZero) {
  // In this style the child process starts the test program again and runs this test from its
  // beginning, set-up included, up to the statement that should exit.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  MachineKey("Network").SetString("SerwerName", "");
  std::vector<std::string> names(std::begin(kArchives), std::end(kArchives));
  names.erase(names.begin() + 7);  // Sounds.wd
  CInstallationCheck check;
  check.mode = 1;
  // The file system is started inside the statement, so it is mounted in the child and the
  // parent's state stays as it was. The pattern is matched against the child's error output, and
  // its full stops are escaped because it is a regular expression.
  EXPECT_EXIT(
      {
        StartWithArchives(names);
        CheckInstallation(check);
      },
      ::testing::ExitedWithCode(0), "Error: Game isn't properly installed\\.\nPlease reinstall program\\.");
  // This test stores no DataPath in the machine root, so mode 0 fails whatever archives exist.
  EXPECT_EXIT(
      {
        check.mode = 0;
        CheckInstallation(check);
      },
      ::testing::ExitedWithCode(0), "Error: Game isn't properly installed");
}

TEST(ShellServices, KeepSystemAwakePassesTheFlagsOn) {
  KeepSystemAwake(pal::kEsContinuous | pal::kEsSystemRequired | pal::kEsDisplayRequired);
  // Reads the flags back from the platform layer, so one dropped or added on the way would show.
  EXPECT_EQ(pal::ExecutionState(), pal::kEsContinuous | pal::kEsSystemRequired | pal::kEsDisplayRequired);
}

// Each 32-bit number holds two 16-bit parts, the high one first: 0x00010002 with 0x00030000 gives
// 1, 2, 3 and 0, shown as 1.2.3. The first two parts are shown even when zero, and a zero third
// part stays when the fourth isn't zero, as in 1.2.0.4.
TEST(ShellServices, VersionTextLeavesOutZeroParts) {
  struct Case {
    uint32_t most, least;
    const char* text;
  };
  const Case cases[] = {
      {0x00010002, 0x00000000, "1.2"},     {0x00010002, 0x00030000, "1.2.3"},
      {0x00010002, 0x00030004, "1.2.3.4"}, {0x00010002, 0x00000004, "1.2.0.4"},
      {0x00000000, 0x00000000, "0.0"},     {0xFFFFFFFF, 0xFFFFFFFF, "65535.65535.65535.65535"},
  };
  for (const Case& c : cases) {
    pal::FixedVersion version;
    version.fileMost = 0x00090009;  // the file version is not the one shown
    version.fileLeast = 0x00090009;
    version.productMost = c.most;
    version.productLeast = c.least;
    std::string blob;
    ASSERT_TRUE(pal::BuildResourceBlob(
        {{pal::ResourceType::kVersion, pal::kVersionResourceId, pal::EncodeFixedVersion(version)}}, &blob));
    pal::Resources resources;
    ASSERT_TRUE(resources.Load(blob));
    // Starts with other text, so the comparison also proves that the old content is replaced and
    // not added to.
    CNarrowStr text("old");
    EXPECT_EQ(FormatVersionText(&text, resources), 1);
    EXPECT_EQ(text, c.text);
  }
  // A blob that loads but holds no version resource. The call must then return 0 and also clear
  // the text, so no stale version is left to show.
  std::string blob;
  ASSERT_TRUE(pal::BuildResourceBlob({{pal::ResourceType::kString, 1, "x"}}, &blob));
  pal::Resources none;
  ASSERT_TRUE(none.Load(blob));
  CNarrowStr text("old");
  EXPECT_EQ(FormatVersionText(&text, none), 0);
  EXPECT_EQ(text, "");
  EXPECT_EQ(FormatVersionText(&text), 1);
  EXPECT_EQ(text, "1.0");
}

}  // namespace
