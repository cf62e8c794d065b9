// The mount list, pattern mounting over real folders, and the wildcard matcher.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "core/file_system.h"
#include "tests/core/file_system_fixture.h"

namespace {

using vt_test::FileSystemTest;

// Every registered name but the program's own.
std::set<std::string> Names(const CFileSystem& fs) {
  std::set<std::string> names;
  // The table is visited in bucket order; collecting into a set makes the comparisons independent
  // of it.
  fs.GetNameTable().ForEach([&](const CFileSystem::CNameTable::Node& node) {
    if (!StrEqualsNoCase(node.key, kProgramFileName)) names.insert(node.key.c_str());
  });
  return names;
}

// A ? takes exactly one character and never a separator, while > runs across folders. A * stops at
// a separator in Language\x\y.lan against Language\*.lan, yet when a separator follows it in the
// pattern it can span folders, as a\b does in Players\*\UserInfo.dat.
TEST(MatchWildcard, Table) {
  struct Case {
    const char* name;
    const char* pattern;
    int match;
  } cases[] = {
      {"Textures\\HP.TEX", "textures\\*.tex", 1},
      {"A\\B", "?\\B", 1},
      {"A\\B", "A?B", 0},
      {"A/B", "A\\B", 1},  // either separator
      {"Players\\a\\b\\UserInfo.dat", "Players\\*\\UserInfo.dat", 1},
      {"Language\\x\\y.lan", "Language\\*.lan", 0},
      {"Language\\y.lan", "Language\\*.lan", 1},
      {"a\\b.dat", ">*.dat", 1},
      {"a\\b.dat", "*>.dat", 1},
      {"a\\b.dat", "*.dat", 0},
      {"aD", ">d", 0},  // right after ">" the character is compared exactly
      {"aD", "*d", 1},
      {"A.DAT", ">.dat", 1},
      {"Players\\a.dat", "Players\\>.dat", 1},
      {"Players\\a\\b\\c.dat", "Players\\>.dat", 1},
      {"Players\\a\\b\\c.dat", "Players\\*.dat", 0},
      {"Players\\a.dat", "Players\\>", 1},
      {"abc", "a?c", 1},
      {"ac", "a?c", 0},
      {"abc", "ab", 0},
      {"ab", "abc", 0},
      {"FontsCache\\00000009.tmp", "FontsCache\\????????.tmp", 1},
      {"FontsCache\\0000009.tmp", "FontsCache\\????????.tmp", 0},
      {"", "*", 1},
      {"", "", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CFileSystem::MatchWildcard(c.name, c.pattern), c.match) << c.name << " against " << c.pattern;
  }
}

// Lays out one tree for the tests below, with files at three depths under Players so that patterns
// which cross folders can be told from those which do not.
class MountList : public FileSystemTest {
 protected:
  void SetUp() override {
    FileSystemTest::SetUp();
    for (const char* f : {"game/Temp", "out/Players/a.dat", "out/Players/p/UserInfo.dat",
                          "out/Players/p/q/r.dat", "out/Banners/b.bmp", "out/Levels/l.lnd"})
      dir.WriteFile(f, "data");
  }
};

TEST_F(MountList, EntriesMountInOrderAndBadOnesAreSkipped) {
  // The bad entries are the empty one, the relative one, the one with a wildcard in its folder and
  // the bare folder. The expected names all follow from the first and last entries: Banners and
  // Levels must not appear, as they would if the bare folder were mounted whole.
  std::string list = Path("game") + "/Temp;;relative/Players\\a.dat;" + Path("o*t") + "/Players\\a.dat;" +
                     Path("out") + ";" + Path("out") + "/Players/>";
  CFileSystem& fs = Start(list, "");
  EXPECT_EQ(Names(fs), (std::set<std::string>{"Temp", "Players\\a.dat", "Players\\p\\UserInfo.dat",
                                              "Players\\p\\q\\r.dat"}));
  CNarrowStr path;
  ASSERT_EQ(fs.Lookup("Players\\p\\q\\r.dat", nullptr, &path), 1);
  // The path comes back with backslashes although the list entry was written with forward slashes.
  EXPECT_EQ(path, (Path("out") + "\\Players\\p\\q\\r.dat").c_str());
}

TEST_F(MountList, PatternsNameWhatTheyMatch) {
  struct Case {
    const char* pattern;
    std::set<std::string> names;
  } cases[] = {
      {"Players\\>.dat", {"Players\\a.dat", "Players\\p\\UserInfo.dat", "Players\\p\\q\\r.dat"}},
      {"Players\\*.dat", {"Players\\a.dat"}},
      {"Players\\?.dat", {"Players\\a.dat"}},
      {"Players\\*\\UserInfo.dat", {"Players\\p\\UserInfo.dat"}},
      {"P*\\p\\>", {"Players\\p\\UserInfo.dat", "Players\\p\\q\\r.dat"}},
      {"Banners\\b.bmp", {"Banners\\b.bmp"}},
      {">", {"Players\\a.dat", "Players\\p\\UserInfo.dat", "Players\\p\\q\\r.dat", "Banners\\b.bmp"}},
      {"Players\\none\\*", {}},
  };
  // The pattern > leaves out Levels\l.lnd although the matcher would accept its name, so a
  // matching loose file is not necessarily mounted.
  for (const Case& c : cases) {
    SetValues("", "");
    // Each case gets a new file system, otherwise names mounted by earlier patterns would add up.
    CFileSystem fs = Make();
    fs.MountPattern(Path("out").c_str(), c.pattern);
    EXPECT_EQ(Names(fs), c.names) << c.pattern;
  }
}

// A directory link back to an ancestor is listed once, not again below itself.
TEST_F(MountList, DirectoryLinkLoopEndsTheExpansion) {
  dir.WriteFile("elsewhere/z.dat", "data");
  // Following this link without a check would give p\loop\p\loop and so on without end. The second
  // link leads out of the tree and is no ancestor, so it has to be followed.
  std::filesystem::create_directory_symlink(dir.Native("out/Players"), dir.Native("out/Players/p/loop"));
  std::filesystem::create_directory_symlink(dir.Native("elsewhere"), dir.Native("out/Players/ext"));
  SetValues("", "");
  CFileSystem fs = Make();
  fs.MountPattern(Path("out").c_str(), "Players\\>");
  // The file behind the second link is registered under the link's name, ext, not its real folder;
  // no name passes through p\loop.
  EXPECT_EQ(Names(fs), (std::set<std::string>{"Players\\a.dat", "Players\\ext\\z.dat",
                                              "Players\\p\\UserInfo.dat", "Players\\p\\q\\r.dat"}));
}

}  // namespace
