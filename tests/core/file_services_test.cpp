// File searches, unique names, loose paths, deleting and copying data files, names from formats.
#include "core/file_services.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/archive.h"
#include "core/vfs_file.h"
#include "tests/core/file_system_fixture.h"
#include "tests/core/stream_fixture.h"
#include "tools/wdpack/wd_pack.h"

namespace {

using vt_test::FileSystemTest;

// Tests start a CFileSystem and fill its name table in one of three ways: names entered without
// data behind them, an archive built and mounted from the disk, or the mounted output folder.
// Copying and deleting need one of the latter two, since they work on real bytes.
class FileServices : public FileSystemTest {
 protected:
  // A file system whose output folder "out" is mounted (profiles and everything at its top).
  CFileSystem& StartWithOutput() { return Start(Path("out") + "/Players\\>", Path("out")); }

  // Names entered directly, as members of one archive record.
  static void Enter(CFileSystem& fs, const std::vector<std::string>& names) {
    CFileLocation location;
    // The archive path need not exist, because tests using these names look at the name table and
    // do not read data.
    location.recordIndex = fs.AppendRecord("Z:\\data\\names.wd", 1);
    for (const std::string& name : names) fs.RegisterName(name.c_str(), location, 1);
  }

  // Mounts d/a.wd holding the members.
  void MountArchive(CFileSystem& fs, const std::vector<CWdMember>& members) {
    CWdArchive archive;
    // The archive borrows the identity of a known one; its members are the test's own.
    archive.identity = FindKnownArchive("Spare3.wd")->identity;
    archive.members = members;
    std::string bytes, error;
    // A failed ASSERT leaves this helper but not the calling test, which then runs on without the
    // archive.
    ASSERT_TRUE(BuildArchive(archive, &bytes, &error)) << error;
    dir.WriteFile("d/a.wd", bytes);
    fs.MountFile(Path("d").c_str(), "a.wd");
    // Mounting enters the archive's own name besides those of its members.
    ASSERT_NE(fs.FindName("a.wd"), nullptr);
  }

  std::vector<std::string> OutputEntries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.Native("out")))
      names.push_back(e.path().lexically_relative(dir.Native("out")).generic_string());
    // Directory iteration has no fixed order, so the names are sorted for comparison.
    // generic_string has already given them "/" separators.
    std::sort(names.begin(), names.end());
    return names;
  }

  static std::string Inflate(const std::string& stored) {
    std::string out(1 << 16, '\0');
    uLongf size = out.size();
    // The 65536-byte buffer must hold the whole result, here about 40000 bytes; uncompress then
    // sets `size` to the real length.
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                         reinterpret_cast<const Bytef*>(stored.data()), stored.size()),
              Z_OK);
    out.resize(size);
    return out;
  }
};

// Every name a search gives, from FindFirst to the end; the handle is closed afterwards.
std::vector<std::string> SearchAll(CFileSystem& fs, const char* pattern) {
  std::vector<std::string> names;
  CNarrowStr name;
  int handle = fs.FindFirst(pattern, &name);
  // A negative handle means nothing matched, and there is no search to close.
  if (handle < 0) return names;
  // FindFirst has already delivered a name, so it is stored before FindNext is asked for another.
  do {
    names.push_back(name.c_str());
  } while (fs.FindNext(handle, &name) == 0);
  EXPECT_EQ(fs.FindNext(handle, &name), -1);  // it stays exhausted
  // For FindClose -1 is the good result; a handle that is not open gives -2.
  EXPECT_EQ(fs.FindClose(handle), -1);
  return names;
}

TEST_F(FileServices, SearchGivesTheMatchingNamesInTableOrder) {
  CFileSystem& fs = Start("", "");
  std::vector<std::string> names;
  for (int i = 0; i < 60; ++i) names.push_back("Language\\L" + std::to_string(i) + ".lan");
  Enter(fs, names);
  // None of these may match: "*" does not reach across a backslash, so a name in a deeper folder
  // stays out, as do another folder and a name without one.
  Enter(fs, {"Language\\x\\y.lan", "Levels\\a.lnd", "language.lan"});
  // The expected order is read from the table itself, since a search follows that order and not
  // the alphabet or the order of entry.
  std::vector<std::string> tableOrder;
  fs.GetNameTable().ForEach([&](const CFileSystem::CNameTable::Node& node) {
    if (CFileSystem::MatchWildcard(node.key.c_str(), "Language\\*.lan"))
      tableOrder.push_back(node.key.c_str());
  });
  ASSERT_EQ(tableOrder.size(), 60u);
  EXPECT_EQ(SearchAll(fs, "language\\*.LAN"), tableOrder);
  EXPECT_EQ(fs.GetSearchSlotCount(), 0);
  EXPECT_EQ(SearchAll(fs, "Levels\\*"), std::vector<std::string>{"Levels\\a.lnd"});

  CNarrowStr name("unchanged");
  EXPECT_EQ(fs.FindFirst("Textures\\*", &name), -1);
  EXPECT_EQ(fs.GetSearchSlotCount(), 0);  // no slot stays in use
  CFileSystem empty(kProgramFileName, "Title", "", kProgramKind, "", "DataPath", "OutputDir");
  EXPECT_EQ(empty.FindFirst("*", &name), -1);
  EXPECT_EQ(empty.GetSearchSlotCount(), 0);
}

TEST_F(FileServices, SearchesAdvanceApartAndReuseFreedSlots) {
  CFileSystem& fs = Start("", "");
  Enter(fs, {"A\\1", "A\\2", "B\\1", "B\\2", "C\\1"});
  CNarrowStr a, b, c;
  // A handle is the index of the search's slot, so the first three are 0, 1 and 2.
  ASSERT_EQ(fs.FindFirst("A\\*", &a), 0);
  ASSERT_EQ(fs.FindFirst("B\\*", &b), 1);
  ASSERT_EQ(fs.FindFirst("C\\*", &c), 2);
  CNarrowStr a2, b2;
  EXPECT_EQ(fs.FindNext(0, &a2), 0);
  EXPECT_EQ(fs.FindNext(1, &b2), 0);
  // The search ends after two names and leaves a2 as it was, so a2 still holds the second name for
  // the comparison below.
  EXPECT_EQ(fs.FindNext(0, &a2), -1);
  EXPECT_EQ(std::set<std::string>({a.c_str(), a2.c_str()}), std::set<std::string>({"A\\1", "A\\2"}));
  EXPECT_EQ(std::set<std::string>({b.c_str(), b2.c_str()}), std::set<std::string>({"B\\1", "B\\2"}));

  EXPECT_EQ(fs.FindClose(1), -1);
  EXPECT_EQ(fs.GetSearchSlotCount(), 3);  // a slot in the middle stays, free
  // The new search takes the free slot 1 instead of adding a fourth.
  EXPECT_EQ(fs.FindFirst("B\\*", &b), 1);
  EXPECT_EQ(fs.FindClose(2), -1);
  // Closing the last slot shortens the list from 3 to 2. Slot 1 is in use again, so the shortening
  // stops there.
  EXPECT_EQ(fs.GetSearchSlotCount(), 2);
  EXPECT_EQ(fs.FindClose(1), -1);
  EXPECT_EQ(fs.GetSearchSlotCount(), 1);

  CNarrowStr name;
  // Handle 0 is still open; these four are negative, already closed or beyond the list, and are
  // told apart from an exhausted search by -2.
  for (int handle : {-1, 1, 2, 7}) {
    EXPECT_EQ(fs.FindNext(handle, &name), -2) << handle;
    EXPECT_EQ(fs.FindClose(handle), -2) << handle;
  }
  EXPECT_EQ(fs.FindClose(0), -1);
  EXPECT_EQ(fs.GetSearchSlotCount(), 0);
  EXPECT_EQ(fs.FindNext(0, &name), -2);
}

TEST_F(FileServices, RemovingANameEndsTheOpenSearches) {
  CFileSystem& fs = Start("", "");
  std::vector<std::string> names;
  for (int i = 0; i < 30; ++i) names.push_back("A\\" + std::to_string(i));
  Enter(fs, names);
  CNarrowStr name;
  int handle = fs.FindFirst("A\\*", &name);
  ASSERT_EQ(handle, 0);
  ASSERT_EQ(fs.FindNext(handle, &name), 0);
  // Two of the 30 names have been given, so the end reported next comes from the removal and not
  // from running out of names. The slot itself stays open and must still be closed.
  fs.UnmountFile(name.c_str());
  EXPECT_EQ(fs.FindNext(handle, &name), -1);
  EXPECT_EQ(fs.FindClose(handle), -1);
}

TEST_F(FileServices, UniqueNameCountsOnFromTheLargestKey) {
  const char* cache = "FontsCache\\????????.tmp";
  struct Case {
    const char* pattern;
    std::vector<std::string> names;
    const char* want;
  } cases[] = {
      {cache, {}, "FontsCache\\00000000.tmp"},
      {cache, {"FontsCache\\00000000.tmp", "FontsCache\\00000002.tmp"}, "FontsCache\\00000003.tmp"},
      {cache, {"FontsCache\\00000009.tmp"}, "FontsCache\\00000010.tmp"},
      {cache, {"fontscache\\0000001A.TMP"}, "FontsCache\\0000001B.tmp"},
      {cache, {"FontsCache\\!9999999.tmp", "FontsCache\\00000004.tmp"}, "FontsCache\\00000005.tmp"},
      {cache, {"FontsCache\\!9999999.tmp"}, "FontsCache\\00000000.tmp"},
      {cache,
       {"FontsCache\\123.tmp", "Other\\00000007.tmp", "FontsCache\\00000007.dat"},
       "FontsCache\\00000000.tmp"},
      // All nines wrap: the lowest key not in use.
      {cache, {"FontsCache\\99999999.tmp"}, "FontsCache\\00000000.tmp"},
      {cache,
       {"FontsCache\\99999999.tmp", "FontsCache\\00000000.tmp", "FontsCache\\00000001.tmp",
        "FontsCache\\00000003.tmp"},
       "FontsCache\\00000002.tmp"},
      // A count that runs into an ignored "!" name in use.
      {"T\\??", {"T\\ 9", "T\\!0"}, "T\\00"},
      {"T\\?", {"T\\1", "T\\2", "T\\3", "T\\4", "T\\5", "T\\6", "T\\7", "T\\8", "T\\9"}, "T\\0"},
      {"T\\?", {"T\\0", "T\\1", "T\\2", "T\\3", "T\\4", "T\\5", "T\\6", "T\\7", "T\\8", "T\\9"}, ""},
      {"T\\fixed", {}, "T\\fixed"},
      {"T\\fixed", {"T\\fixed"}, ""},
  };
  for (const Case& c : cases) {
    // Each case gets a new file system, so names from one do not count in the next.
    CFileSystem fs(kProgramFileName, "Title", "", kProgramKind, "", "DataPath", "OutputDir");
    Enter(fs, c.names);
    std::string names;
    for (const std::string& n : c.names) names += n + " ";
    EXPECT_EQ(fs.MakeUniqueName(c.pattern), c.want) << c.pattern << ": " << names;
    EXPECT_EQ(fs.GetNameCount(), static_cast<int>(c.names.size()));  // nothing is registered
  }
}

TEST_F(FileServices, LoosePathAndDeleting) {
  dir.WriteFile("out/Players/p.dat", "profile");
  CFileSystem& fs = StartWithOutput();
  MountArchive(fs, {MakeMember("Levels\\m.lnd", "member")});
  std::string archiveBytes = dir.ReadFile("d/a.wd");

  // The lookup ignores case, and the path comes back in the spelling on the disk.
  EXPECT_EQ(GetLooseFilePath("players\\P.DAT"), Path("out\\Players\\p.dat").c_str());
  // An archive member has no file of its own, so it gives the same empty path as an unknown name.
  EXPECT_EQ(GetLooseFilePath("Levels\\m.lnd"), "");
  EXPECT_EQ(GetLooseFilePath("Levels\\none.lnd"), "");

  EXPECT_EQ(DeleteDataFile("Levels\\none.lnd"), 0);
  // Deleting a member just takes its name out of the table; the archive keeps its bytes and stays
  // mounted.
  EXPECT_EQ(DeleteDataFile("Levels\\m.lnd"), 1);
  EXPECT_EQ(fs.FindName("Levels\\m.lnd"), nullptr);
  EXPECT_NE(fs.FindName("a.wd"), nullptr);
  EXPECT_EQ(dir.ReadFile("d/a.wd"), archiveBytes);

  // A loose file is removed from the disk as well as from the table.
  EXPECT_EQ(DeleteDataFile("Players\\p.dat"), 1);
  EXPECT_EQ(fs.FindName("Players\\p.dat"), nullptr);
  EXPECT_FALSE(dir.Exists("out/Players/p.dat"));
}

TEST_F(FileServices, CopyTakesStoredOrReadBytesByTheMemberFlags) {
  dir.WriteFile("out/Players/loose.dat", "\xFF\xA1\xD0\x08\x01nloose body");
  CFileSystem& fs = StartWithOutput();
  const std::string data = "line one\nline two\n" + vt_test::PatternBytes(40000);
  // "packed" is copied as stored, "deflated" is inflated because it lacks the flag, and "keep" is
  // compressed for the copy because it has the flag but is stored plain. The text members get CR
  // LF line ends, whether or not they were stored compressed.
  std::vector<CWdMember> members = {
      MakeMember("M\\raw", data),
      MakeMember("M\\packed", data, true, eMemberCopiedCompressed),
      MakeMember("M\\deflated", data, true),
      MakeMember("M\\keep", data, false, eMemberCopiedCompressed),
      MakeMember("M\\text", "a\nb\n", false, eMemberText),
      MakeMember("M\\packedText", "a\nb\n", true, eMemberText),
  };
  MountArchive(fs, members);
  struct Case {
    const char* source;
    std::string stored;  // the copy's bytes on the disk
  } cases[] = {
      {"M\\raw", data},
      {"M\\packed", members[1].stored},
      {"M\\deflated", data},
      {"M\\keep", "<zlib>"},
      {"M\\text", "a\r\nb\r\n"},
      {"M\\packedText", "a\r\nb\r\n"},
      {"Players\\loose.dat", "\xFF\xA1\xD0\x08\x01nloose body"},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string name = "Players\\copy" + std::to_string(n++);
    ASSERT_EQ(CopyDataFile(name.c_str(), c.source), 1) << c.source;
    std::string onDisk = dir.ReadFile("out/Players/copy" + std::to_string(n - 1));
    // This copy is compared after inflating instead of by its compressed bytes.
    if (c.stored == "<zlib>") {
      EXPECT_TRUE(Inflate(onDisk) == data) << c.source;
    } else {
      EXPECT_TRUE(onDisk == c.stored) << c.source;
    }
    EXPECT_NE(fs.FindName(name.c_str()), nullptr) << c.source;  // mounted under the new name
  }
  // The seventh case, copied from loose.dat. The copy on the disk includes the header, which
  // opening the file skips, so the body alone is read.
  CVfsFile copied("Players\\copy6", eStreamRead);
  EXPECT_EQ(vt_test::ReadAll(copied), "loose body");  // a header copied whole is read as one
}

TEST_F(FileServices, FailedCopyLeavesTheOldDestination) {
  dir.WriteFile("out/Players/old.dat", "old data");
  CFileSystem& fs = StartWithOutput();
  CWdMember damaged = MakeMember("M\\damaged", vt_test::PatternBytes(20000), true);
  // Changes 60 bytes inside the compressed data and leaves the beginning intact, so the fault
  // shows up while inflating.
  for (size_t i = 200; i < 260; ++i) damaged.stored[i] = static_cast<char>(damaged.stored[i] ^ 0x33);
  CWdMember cut = MakeMember("M\\cut", vt_test::PatternBytes(20000), true);
  cut.stored.resize(cut.stored.size() / 2);
  MountArchive(fs, {damaged, MakeMember("M\\raw", "raw"), cut});
  struct Case {
    const char* what;
    const char* newName;
    const char* source;
  } cases[] = {
      {"damaged zlib data", "Players\\old.dat", "M\\damaged"},
      {"zlib data cut short", "Players\\old.dat", "M\\cut"},
      {"unregistered source", "Players\\old.dat", "M\\none"},
      {"name outside the output folder", "..\\old.dat", "M\\raw"},
      {"absolute name", "\\old.dat", "M\\raw"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CopyDataFile(c.newName, c.source), 0) << c.what;
    EXPECT_EQ(dir.ReadFile("out/Players/old.dat"), "old data") << c.what;
    // The listing would also show a partly written or temporary file left behind by the failed
    // copy.
    EXPECT_EQ(OutputEntries(), std::vector<std::string>({"Players", "Players/old.dat"})) << c.what;
  }
  // The archive gone from the disk: its stored bytes cannot be read.
  std::filesystem::remove(dir.Native("d/a.wd"));
  // The name is still registered although the archive is gone, so the copy gets past the lookup
  // and fails on reading.
  EXPECT_EQ(CopyDataFile("Players\\old.dat", "M\\raw"), 0);
  EXPECT_EQ(dir.ReadFile("out/Players/old.dat"), "old data");
  // The destination's name must still lead to the old file after the failures, not just the file
  // survive on the disk.
  CVfsFile old("Players\\old.dat", eStreamRead);
  EXPECT_EQ(vt_test::ReadAll(old), "old data");
}

TEST(FormatPath, JoinsDirectoryAndFormat) {
  struct Case {
    const char* directory;
    const char* format;
    const char* want;
  } cases[] = {
      {"Levels", "%s.lnd", "Levels\\lv.lnd"},
      {"", "%s.lnd", "lv.lnd"},
      {nullptr, "%s.lnd", "lv.lnd"},
      {"Saves %s", "", "Saves lv"},  // alone, the directory is the format
      {"Saves %s", nullptr, "Saves lv"},
      {"", "", ""},
      {nullptr, nullptr, ""},
      {"100%s done", "%s.sav", "100%s done\\lv.sav"},  // a "%" in the directory stands for itself
      {"50%", "%s", "50%\\lv"},
  };
  // Directory and format are joined by a backslash if both are there. Only the format is expanded
  // then, so "100%s done" is kept as it is; the directory takes the arguments when the format is
  // null or empty.
  for (const Case& c : cases) {
    EXPECT_EQ(FormatPath(c.directory, c.format, "lv"), c.want) << (c.directory ? c.directory : "null");
    EXPECT_EQ(MakePath(c.directory, c.format, "lv"), c.want);
  }
  // The argument 7 goes to "%03d" and gives 007, since the "%s" in the directory takes no
  // argument.
  EXPECT_EQ(FormatPath("Players\\%s", "Save%03d.sav", 7), "Players\\%s\\Save007.sav");
}

TEST(FormatPath, ResourcePathTakesTheDirectoryFromTheStringTable) {
  EXPECT_EQ(FormatResourcePath(4865, nullptr, "lv"), "Levels\\lv.lnd");
  EXPECT_EQ(FormatResourcePath(4865, "", "lv"), "Levels\\lv.lnd");
  EXPECT_EQ(FormatResourcePath(4866, nullptr, "lv"), "Levels\\lv.mis");
  // A given format replaces the file part of the string table's entry, and the folder "Levels" is
  // kept. Without one the entry is used whole, as in the lines before.
  EXPECT_EQ(FormatResourcePath(4865, "%s.bak", "lv"), "Levels\\lv.bak");
  EXPECT_EQ(FormatResourcePath(5123, nullptr), "Parameters\\brannock.par");
}

TEST_F(FileServices, OpenFormattedReadsTheNamedMember) {
  CFileSystem& fs = Start("", "");
  MountArchive(fs, {MakeMember("Levels\\lv.lnd", "level")});
  CVfsFile in;
  // The parts are formatted to "Levels\lv.lnd", which is then opened through the mounted names; a
  // name that is not registered gives 0.
  ASSERT_EQ(in.OpenFormatted("Levels", "%s.lnd", "lv"), 1);
  EXPECT_EQ(vt_test::ReadAll(in), "level");
  CVfsFile missing;
  EXPECT_EQ(missing.OpenFormatted("Levels", "%s.lnd", "other"), 0);
}

}  // namespace
