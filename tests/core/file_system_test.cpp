// The file system's tables: construction, admission, precedence, re-mounts, links and unmounting.
#include "core/file_system.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/path.h"
#include "tests/core/file_system_fixture.h"

namespace {

using vt_test::FileSystemTest;

// Checks how a file system fills its name, identity and record tables, mostly with real files in a
// temporary folder. The usual path is to empty the settings with SetValues, build a separate
// object with Make, write files with chosen headers and write times, mount them, and read back
// names, paths, times and counts. The path below the mounted folder is the name, so two files that
// compete for one name lie in different folders. Write times have to be set before the mount that
// compares them.
class FileSystem : public FileSystemTest {
 protected:
  // The physical path a lookup of the name gives, or "none".
  static std::string PathOf(const CFileSystem& fs, const char* name) {
    CNarrowStr path;
    // A link that can't be followed to a file also gives "none", even though the link's own name
    // is in the table.
    return fs.Lookup(name, nullptr, &path) ? std::string(path.c_str()) : "none";
  }
  // Builds the name under which a file stays reachable after losing its plain name to another
  // file. Links use the same text to point at an identity.
  static std::string IdentityName(const pal::Guid& id) {
    return ">" + std::string(CFileSystem::IdentityToText(id).c_str());
  }
};

// Only a backslash counts as the ending: "D:\Out/" still gets one added behind its slash. An empty
// value stays empty and doesn't turn into a lone "\".
TEST_F(FileSystem, OutputDirectoryEndsInABackslash) {
  struct Case {
    const char* value;
    const char* want;
  } cases[] = {
      {"D:\\Out", "D:\\Out\\"},
      {"D:\\Out\\", "D:\\Out\\"},
      {"D:\\Out/", "D:\\Out/\\"},
      {"", ""},
  };
  for (const Case& c : cases) {
    // Each round overwrites the same machine values, and the new object from Make then reads them.
    // The user's value is written after the loop because it would hide the machine value in these
    // cases.
    SetValues("", c.value);
    EXPECT_EQ(Make().GetOutputDir(), c.want) << c.value;
  }
  // The user's value comes first.
  pal::RegKey::Open(pal::RegRoot::kUser, std::string(kSettingsKeyPath) + "\\FileSystem", true, true)
      .SetString("OutputDir", "Z:\\mine");
  EXPECT_EQ(Make().GetOutputDir(), "Z:\\mine\\");
}

TEST_F(FileSystem, ProgramIsFoundByItsNameAndIdentity) {
  CFileSystem& fs = Start("", Path("out"));
  CFileLocation location;
  CNarrowStr path;
  ASSERT_EQ(fs.Lookup("BRANNOCK.EXE", &location, &path), 1);
  EXPECT_EQ(path, pal::ProgramFilePath().c_str());
  EXPECT_EQ(location.kind, kProgramKind);
  // The program stands in the table as a plain file: no header flags, contents from offset 0, and
  // -1 for the size, as mounted files have below.
  EXPECT_EQ(location.flags, 0);
  EXPECT_EQ(location.offset, 0);
  EXPECT_EQ(location.size, -1);
  EXPECT_EQ(location.name, "Vantorra");
  ASSERT_TRUE(location.HasIdentity());
  EXPECT_EQ(CFileSystem::IdentityToText(location.identity->GetIdentity()),
            "6f1d2a48-93c5-4e07-b8a2-5c0e91d37b64");
  EXPECT_EQ(fs.NameFromIdentity(location.identity->GetIdentity()), "Brannock.exe");
  // A known name can have time 0 too, so a zero doesn't prove that the name is missing.
  EXPECT_EQ(fs.GetFileTime("Brannock.exe"), 0u);

  // With an empty settings name the tables stay empty, even without the program's own entry, and
  // the output folder stays empty although a name and an identity are passed in.
  CFileSystem none(kProgramFileName, "Title", "6F1D2A48-93C5-4E07-B8A2-5C0E91D37B64", kProgramKind, "",
                   "DataPath", "OutputDir");
  EXPECT_EQ(none.GetNameCount(), 0);
  EXPECT_EQ(none.GetOutputDir(), "");
}

TEST_F(FileSystem, MountedFileCarriesItsHeader) {
  SetValues("", "");
  CFileSystem fs = Make();
  pal::Guid id = Identity(5);
  WriteWithHeader("d/Players/h.dat", &id, "hdr", kLevelFileKind, "body");
  dir.WriteFile("d/Players/plain.dat", "plain");
  dir.SetWriteTime("d/Players/h.dat", 1000);
  // The folder is given once without and once with a closing backslash; both must join to the same
  // form of path.
  fs.MountFile(Path("d").c_str(), "Players\\h.dat");
  fs.MountFile((Path("d") + "\\").c_str(), "Players\\plain.dat");

  CFileLocation h;
  // Names are matched without regard to case, and either output pointer may be null.
  ASSERT_EQ(fs.Lookup("players\\H.DAT", &h, nullptr), 1);
  EXPECT_EQ(h.flags, 0x38);
  // The body starts behind the header: 4 bytes up to the flags, 4 for the length byte and "hdr", 4
  // for the kind and 16 for the identity, 28 in all.
  EXPECT_EQ(h.offset, 4 + 4 + 4 + 16);
  EXPECT_EQ(h.size, -1);
  EXPECT_EQ(h.name, "hdr");
  EXPECT_EQ(h.kind, kLevelFileKind);
  EXPECT_EQ(fs.NameFromIdentity(id), "Players\\h.dat");
  EXPECT_EQ(fs.GetFileTime("Players\\h.dat"), FileTime(1000));
  EXPECT_EQ(PathOf(fs, "Players\\h.dat"), Path("d") + "\\Players\\h.dat");

  CFileLocation plain;
  ASSERT_EQ(fs.Lookup("Players\\plain.dat", &plain, nullptr), 1);
  // A file without a header is mounted whole, so its contents begin at 0 and it has no identity.
  EXPECT_EQ(plain.flags, 0);
  EXPECT_EQ(plain.offset, 0);
  EXPECT_FALSE(plain.HasIdentity());
  EXPECT_EQ(PathOf(fs, "Players\\plain.dat"), Path("d") + "\\Players\\plain.dat");  // one backslash
  EXPECT_EQ(fs.GetFileTime("Players\\missing"), 0u);
}

// The rows pin down the rule. "Temp" must match as a whole name, while "Players" and "Banners"
// match as bare prefixes, so "PlayersX.dat" passes and "Player.dat" doesn't. An archive with an
// unknown identity is refused even below Players.
TEST_F(FileSystem, AdmissionRule) {
  SetValues("", "");
  CFileSystem fs = Make();
  pal::Guid id = Identity(9);
  struct Case {
    const char* name;
    uint32_t kind;
    bool admitted;
  } cases[] = {
      {"Temp", 0, true},
      {"tEMP", 0, true},
      {"Temp\\x.tmp", 0, false},
      {"Temporary", 0, false},
      {"players\\p\\UserInfo.dat", 0, true},
      {"PlayersX.dat", 0, true},
      {"BANNERS\\b.bmp", 0, true},
      {"Player.dat", 0, false},
      {"Levels\\a.lnd", 0, false},
      {"Players\\level.lnd", kLevelFileKind, true},
      {"Players\\fake.wd", kArchiveKind, false},  // an archive needs a known identity
  };
  int folder = 0;
  for (const Case& c : cases) {
    // A folder of its own for each case keeps a mount from counting as a re-mount of an earlier
    // path, which would reuse the record and spoil the count below.
    std::string base = "d" + std::to_string(folder++);
    // Rows of kind 0 get no identity either, so their header is empty and the file holds just
    // "data".
    WriteWithHeader(base + "/" + c.name, c.kind ? &id : nullptr, nullptr, c.kind, "data");
    int records = fs.GetRecordCount();
    fs.MountFile(Path(base).c_str(), c.name);
    EXPECT_EQ(fs.FindName(c.name) != nullptr, c.admitted) << c.name;
    EXPECT_EQ(fs.GetRecordCount(), records + 1) << c.name;  // the record stays either way
  }
}

TEST_F(FileSystem, PrecedenceByTimeAndIdentity) {
  const pal::Guid x = Identity(0x10), y = Identity(0x20);
  struct Case {
    const char* what;
    int64_t timeA, timeB;  // A is mounted first
    const pal::Guid *idA, *idB;
    char holder;  // who has the name
    char moved;   // who is reachable under ">" + its identity, or 0
    // The program, Players\x.dat and the loser's identity name make 3; without a moved loser it is
    // 2.
    int names;    // with the program's entry
    // A first file that is replaced leaves its record behind, giving 1 + 2 = 3. A second file that
    // is dropped at once takes its record with it, giving 2.
    int records;  // with the program's record
  } cases[] = {
      {"newer second wins, the older moves", 5, 7, &x, &y, 'B', 'A', 3, 3},
      {"older second moves", 7, 5, &x, &y, 'A', 'B', 3, 3},
      {"equal times: the first keeps the name", 7, 7, &x, &y, 'A', 'B', 3, 3},
      {"same identity: the newer only", 5, 7, &x, &x, 'B', 0, 2, 3},
      {"same identity, older second dropped with its record", 7, 5, &x, &x, 'A', 0, 2, 2},
      {"newer without identity replaces", 5, 7, &x, nullptr, 'B', 0, 2, 3},
      {"older without identity dropped", 7, 5, nullptr, &y, 'A', 0, 2, 2},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetValues("", "");
    // The counts in the table start from the program's entry alone, so each round needs a new file
    // system.
    CFileSystem fs = Make();
    // The counter goes up only after both names are built, so the first round uses a0 and b0.
    std::string a = "a" + std::to_string(round), b = "b" + std::to_string(round++);
    WriteWithHeader(a + "/Players/x.dat", c.idA, nullptr, 0, "file A");
    WriteWithHeader(b + "/Players/x.dat", c.idB, nullptr, 0, "file B");
    dir.SetWriteTime(a + "/Players/x.dat", c.timeA);
    dir.SetWriteTime(b + "/Players/x.dat", c.timeB);
    fs.MountFile(Path(a).c_str(), "Players\\x.dat");
    fs.MountFile(Path(b).c_str(), "Players\\x.dat");

    auto pathOf = [&](char who) { return Path(who == 'A' ? a : b) + "\\Players\\x.dat"; };
    EXPECT_EQ(PathOf(fs, "Players\\x.dat"), pathOf(c.holder));
    // Null when the winner has no identity; there is then no identity to look up for it.
    const pal::Guid* holderId = c.holder == 'A' ? c.idA : c.idB;
    if (holderId) {
      EXPECT_EQ(fs.NameFromIdentity(*holderId), "Players\\x.dat");
    }
    if (c.moved) {
      const pal::Guid& movedId = *(c.moved == 'A' ? c.idA : c.idB);
      EXPECT_EQ(PathOf(fs, IdentityName(movedId).c_str()), pathOf(c.moved));
      // The identity of a moved file must lead to its new ">" name, not to the plain name that now
      // belongs to the winner.
      EXPECT_EQ(fs.NameFromIdentity(movedId), IdentityName(movedId).c_str());
    }
    const pal::Guid* loserId = c.holder == 'A' ? c.idB : c.idA;
    // A loser that wasn't moved must be forgotten by identity as well. With equal identities the
    // lookup rightly gives the winner's name, so that case is left out.
    if (!c.moved && loserId && (!holderId || holderId->bytes != loserId->bytes)) {
      EXPECT_EQ(fs.NameFromIdentity(*loserId), "");
    }
    EXPECT_EQ(fs.GetNameCount(), c.names);
    EXPECT_EQ(fs.GetRecordCount(), c.records);
  }
}

// Losers compete among themselves for the identity name. With a at time 9 holding the plain name,
// b (5) takes the name of y, c (3) is older and gets nothing, and d (7) beats b but still not a.
TEST_F(FileSystem, IdentityNameGoesToTheNewerLoser) {
  SetValues("", "");
  CFileSystem fs = Make();
  const pal::Guid x = Identity(1), y = Identity(2);
  struct Step {
    const char* folder;
    const pal::Guid* id;
    int64_t time;
    const char* holderOfY;  // the folder reachable under ">" + y afterwards
  } steps[] = {
      {"a", &x, 9, nullptr},
      {"b", &y, 5, "b"},
      {"c", &y, 3, "b"},  // the identity name is held by a newer file
      {"d", &y, 7, "d"},  // ... and here by an older one, which goes
  };
  for (const Step& s : steps) {
    std::string file = std::string(s.folder) + "/Players/x.dat";
    WriteWithHeader(file, s.id, nullptr, 0, s.folder);
    dir.SetWriteTime(file, s.time);
    fs.MountFile(Path(s.folder).c_str(), "Players\\x.dat");
    // The newest file is mounted first, so the plain name must stay with it through all four
    // steps.
    EXPECT_EQ(PathOf(fs, "Players\\x.dat"), Path("a") + "\\Players\\x.dat") << s.folder;
    std::string want = s.holderOfY ? Path(s.holderOfY) + "\\Players\\x.dat" : "none";
    EXPECT_EQ(PathOf(fs, IdentityName(y).c_str()), want) << s.folder;
  }
}

// The older entry moves or goes before the admission rule looks at the newer file.
TEST_F(FileSystem, NewerFileNotAdmittedStillMovesTheOlder) {
  SetValues("", "");
  CFileSystem fs = Make();
  const pal::Guid x = Identity(1), y = Identity(2);
  WriteWithHeader("a/Players/x.dat", &x, nullptr, 0, "A");
  // Newer than the first file, but an archive whose identity isn't known, so admission will refuse
  // it.
  WriteWithHeader("b/Players/x.dat", &y, nullptr, kArchiveKind, "B");
  dir.SetWriteTime("a/Players/x.dat", 5);
  dir.SetWriteTime("b/Players/x.dat", 7);
  fs.MountFile(Path("a").c_str(), "Players\\x.dat");
  fs.MountFile(Path("b").c_str(), "Players\\x.dat");
  // The older file has already given up the name and the newer one is refused, so nobody holds it.
  // The older file is reachable by its identity only.
  EXPECT_EQ(PathOf(fs, "Players\\x.dat"), "none");
  EXPECT_EQ(PathOf(fs, IdentityName(x).c_str()), Path("a") + "\\Players\\x.dat");
  EXPECT_EQ(fs.NameFromIdentity(y), "");
}

TEST_F(FileSystem, RemountStartsFromNothing) {
  SetValues("", "");
  CFileSystem fs = Make();
  const pal::Guid x = Identity(1), y = Identity(2);
  std::string base = Path("d");
  WriteWithHeader("d/Temp", &x, nullptr, 0, "one");
  fs.MountFile(base.c_str(), "Temp");
  EXPECT_EQ(fs.NameFromIdentity(x), "Temp");
  // Taken after the first mount, to show that mounting the same path again reuses its record.
  int records = fs.GetRecordCount();

  WriteWithHeader("d/Temp", &y, nullptr, 0, "two");
  dir.SetWriteTime("d/Temp", 2000000000);
  fs.MountFile(base.c_str(), "Temp");
  // The identity read by the earlier mount must go, or x would still lead to a file that now
  // carries y.
  EXPECT_EQ(fs.NameFromIdentity(x), "");
  EXPECT_EQ(fs.NameFromIdentity(y), "Temp");
  EXPECT_EQ(fs.GetRecordCount(), records);

  dir.WriteFile("d/Temp", "abc");  // too short to mount
  fs.MountFile(base.c_str(), "Temp");
  // The old entry is removed before the new contents are judged, so a file that can't be mounted
  // leaves no stale name behind.
  EXPECT_EQ(fs.FindName("Temp"), nullptr);
  EXPECT_EQ(fs.NameFromIdentity(y), "");

  // Names another file has taken over stay with it.
  WriteWithHeader("a/Players/x.dat", &x, nullptr, 0, "A");
  WriteWithHeader("b/Players/x.dat", &x, nullptr, 0, "B");
  dir.SetWriteTime("a/Players/x.dat", 5);
  dir.SetWriteTime("b/Players/x.dat", 7);
  fs.MountFile(Path("a").c_str(), "Players\\x.dat");
  fs.MountFile(Path("b").c_str(), "Players\\x.dat");
  // By now b has taken both the plain name and the identity x. Mounting a again must clear only
  // what still belongs to a, and a then loses once more, 5 against 7.
  fs.MountFile(Path("a").c_str(), "Players\\x.dat");
  EXPECT_EQ(PathOf(fs, "Players\\x.dat"), Path("b") + "\\Players\\x.dat");
  EXPECT_EQ(fs.NameFromIdentity(x), "Players\\x.dat");
}

TEST_F(FileSystem, LinksAreFollowedToTheirTargets) {
  SetValues("", "");
  CFileSystem fs = Make();
  const pal::Guid real = Identity(0x40);
  WriteWithHeader("d/Players/real.dat", &real, nullptr, 0, "data");
  dir.SetWriteTime("d/Players/real.dat", 100);
  // The target is spelled in another case than the file, so following a link must ignore case too.
  WriteLink("d/Players/byName", "Players\\REAL.dat");
  WriteLink("d/Players/byIdentity", IdentityName(real));
  WriteLink("d/Players/toNothing", "Players\\missing.dat");
  WriteLink("d/Players/toUnknownIdentity", IdentityName(Identity(0x77)));
  // These two point at each other. The lookup has to give up and report nothing instead of going
  // round forever.
  WriteLink("d/Players/c1", "Players\\c2");
  WriteLink("d/Players/c2", "Players\\c1");
  // A chain of 16 links from k1 resolves; one more from k0 is too long.
  for (int i = 0; i <= 16; ++i) {
    // k16 points at the real file, k15 at k16, and so on down to k0, which needs 17 steps.
    std::string next = i == 16 ? "Players\\real.dat" : "Players\\k" + std::to_string(i + 1);
    WriteLink("d/Players/k" + std::to_string(i), next);
  }
  const char* names[] = {"real.dat", "byName", "byIdentity", "toNothing", "toUnknownIdentity", "c1", "c2"};
  for (const char* n : names) fs.MountFile(Path("d").c_str(), ("Players\\" + std::string(n)).c_str());
  // k1 is mounted before k2 exists in the table and still resolves later, so targets are looked up
  // at the time of the query, not at the mount.
  for (int i = 0; i <= 16; ++i) fs.MountFile(Path("d").c_str(), ("Players\\k" + std::to_string(i)).c_str());

  std::string realPath = Path("d") + "\\Players\\real.dat";
  struct Case {
    const char* name;
    bool found;
  } cases[] = {
      {"Players\\byName", true},     {"Players\\byIdentity", true},
      {"Players\\toNothing", false}, {"Players\\toUnknownIdentity", false},
      {"Players\\c1", false},        {"Players\\k1", true},
      {"Players\\k0", false},
  };
  for (const Case& c : cases) {
    ASSERT_NE(fs.FindName(c.name), nullptr) << c.name;
    // FindName gives the link's own entry, broken or not, while Lookup below gives the entry at
    // the end of the chain.
    EXPECT_EQ(fs.FindName(c.name)->flags, eHeaderLink) << c.name;
    CFileLocation location;
    CNarrowStr path;
    EXPECT_EQ(fs.Lookup(c.name, &location, &path), c.found ? 1 : 0) << c.name;
    // The time is the target's, not the link file's; a broken link reads as 0.
    EXPECT_EQ(fs.GetFileTime(c.name), c.found ? FileTime(100) : 0u) << c.name;
    if (!c.found) continue;
    EXPECT_EQ(path, realPath.c_str()) << c.name;
    EXPECT_EQ(location.flags, eHeaderIdentity) << c.name;
    ASSERT_TRUE(location.HasIdentity());
    EXPECT_EQ(location.identity->GetIdentity().bytes, real.bytes) << c.name;
  }
}

TEST_F(FileSystem, UnmountRemovesTheNameOrTheWholeArchive) {
  SetValues("", "");
  CFileSystem fs = Make();
  const pal::Guid x = Identity(1), member = Identity(2);
  WriteWithHeader("d/Temp", &x, nullptr, 0, "t");
  fs.MountFile(Path("d").c_str(), "Temp");
  int names = fs.GetNameCount();
  // Unmounting an unknown name must change nothing.
  fs.UnmountFile("Levels\\none.lnd");
  EXPECT_EQ(fs.GetNameCount(), names);
  fs.UnmountFile("TEMP");
  EXPECT_EQ(fs.FindName("Temp"), nullptr);
  EXPECT_EQ(fs.NameFromIdentity(x), "");

  // An archive's own name and its members share its record; a link member has its target's.
  auto enter = [&](const char* name, int record, uint32_t kind, uint8_t flags, const pal::Guid* id) {
    CFileLocation location;
    location.recordIndex = record;
    location.kind = kind;
    location.flags = flags;
    if (id) location.SetIdentity(*id);
    fs.RegisterName(name, location, 5);
  };
  int archive = fs.AppendRecord("Z:\\game\\a.wd", 5);
  int target = fs.AppendRecord("Levels\\m.lnd", 5);
  int other = fs.AppendRecord("Z:\\game\\b.wd", 5);
  enter("a.wd", archive, kArchiveKind, eHeaderIdentity, &x);
  enter("Levels\\m.lnd", archive, 0, eHeaderIdentity, &member);
  enter("Levels\\link.lnd", target, 0, eHeaderLink, nullptr);
  enter("Levels\\other.lnd", other, 0, 0, nullptr);
  int records = fs.GetRecordCount();
  // Because a.wd is an archive, every name that holds its record index goes with it. The link and
  // the member of b.wd hold other indexes and stay.
  fs.UnmountFile("A.WD");
  EXPECT_EQ(fs.FindName("a.wd"), nullptr);
  EXPECT_EQ(fs.FindName("Levels\\m.lnd"), nullptr);
  EXPECT_EQ(fs.NameFromIdentity(member), "");
  EXPECT_NE(fs.FindName("Levels\\link.lnd"), nullptr);
  EXPECT_NE(fs.FindName("Levels\\other.lnd"), nullptr);
  // Names go but records stay, so the indexes kept in the remaining entries still fit.
  EXPECT_EQ(fs.GetRecordCount(), records);
}

TEST(FileSystemIdentity, TextForms) {
  pal::Guid counting;
  for (int i = 0; i < 16; ++i) counting.bytes[i] = static_cast<uint8_t>(i + 1);
  // The first three groups print their bytes in reverse, so 01 02 03 04 gives "04030201"; the last
  // eight bytes print in order.
  EXPECT_EQ(CFileSystem::IdentityToText(counting), "04030201-0605-0807-090a-0b0c0d0e0f10");
  struct Case {
    const char* text;
    bool parses;
  } cases[] = {
      {"04030201-0605-0807-090a-0b0c0d0e0f10", true},
      {"04030201-0605-0807-090A-0B0C0D0E0F10", true},
      {"04030201-0605-0807-090a-0b0c0d0e0f", false},  // ten numbers
      {"04030201-0605-0807", false},
      {"{04030201-0605-0807-090a-0b0c0d0e0f10}", false},
      {"", false},
  };
  for (const Case& c : cases) {
    // Text that doesn't parse gives the all-zero identity, the same as null does, so there is no
    // separate sign of failure.
    pal::Guid parsed = CFileSystem::TextToIdentity(c.text);
    EXPECT_EQ(parsed.bytes, c.parses ? counting.bytes : pal::Guid().bytes) << c.text;
  }
  EXPECT_EQ(CFileSystem::TextToIdentity(nullptr).bytes, pal::Guid().bytes);
}

}  // namespace
