// Files by logical name: reads through the lookup, writes that replace and mount only when complete.
#include "core/vfs_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/core/file_system_fixture.h"
#include "tests/core/stream_fixture.h"

namespace {

using vt_test::FileSystemTest;

// Checks CVfsFile over a test folder whose output folder is also the mounted one. Writes go to a
// temporary there; a successful Close puts the file under its logical name and mounts it if a
// mount rule takes that name, after which ReadAll can open it. A failed Close leaves the former
// file in place. Loose files to be found by mounting are written before StartWithOutput.
class VfsFile : public FileSystemTest {
 protected:
  // Mounts the profiles and every file of the output folder, written there as "out".
  CFileSystem& StartWithOutput() {
    return Start(Path("out") + "/Players\\>;" + Path("out") + "/>", Path("out"));
  }

  // The entries of a folder below the test folder.
  std::set<std::string> Entries(const std::string& relative) const {
    std::set<std::string> names;
    // With an error code a missing folder gives an empty set instead of an exception.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir.Native(relative), ec))
      names.insert(e.path().filename().string());
    return names;
  }

  // Writes a whole file by logical name as the program writes its own: header, then data.
  int WriteFile(const char* name, const pal::Guid* identity, const std::string& data,
                uint32_t flags = 0x6002) {
    CVfsFile out(name, flags);
    out.WriteFileHeader(identity, nullptr, kMissionFileKind, 1)
        .Write(data.data(), static_cast<int32_t>(data.size()));
    return out.Close();
  }

  static std::string ReadAll(const char* name, uint32_t flags = 0x6001) {
    CVfsFile in(name, flags);
    // The marker tells a file that did not open from one that is empty.
    return in.IsOpen() ? vt_test::ReadAll(in) : "<not open>";
  }
};

TEST_F(VfsFile, WrittenFileIsMountedAndReadFromItsFirstByte) {
  CFileSystem& fs = StartWithOutput();
  pal::Guid id = Identity(1);
  std::string profile = "profile " + std::string(3000, 'p');
  ASSERT_EQ(WriteFile("Players\\p\\UserInfo.dat", &id, profile), 1);
  EXPECT_EQ(ReadAll("players\\P\\userinfo.DAT"), profile);
  EXPECT_EQ(fs.NameFromIdentity(id), "Players\\p\\UserInfo.dat");
  EXPECT_TRUE(dir.Exists("out/Players/p/UserInfo.dat"));
  // The temporary lies directly in out, beside Players, so a leftover would show up here.
  EXPECT_EQ(Entries("out"), std::set<std::string>{"Players"});  // no temporary left

  CVfsFile byIdentity;
  ASSERT_EQ(byIdentity.OpenByIdentity(id, 0x6001), 1);
  EXPECT_EQ(vt_test::ReadAll(byIdentity), profile);
  CVfsFile unknown;
  EXPECT_EQ(unknown.OpenByIdentity(Identity(9), 0x6001), 0);
  EXPECT_FALSE(unknown.IsOpen());

  // A rewrite replaces the file and its identity.
  pal::Guid second = Identity(2);
  ASSERT_EQ(WriteFile("Players\\p\\UserInfo.dat", &second, "again"), 1);
  EXPECT_EQ(ReadAll("Players\\p\\UserInfo.dat"), "again");
  // The old identity must go with the old contents, or it would still lead to a file that now
  // carries another one.
  EXPECT_EQ(fs.NameFromIdentity(id), "");
  EXPECT_EQ(fs.NameFromIdentity(second), "Players\\p\\UserInfo.dat");
  // An existing folder is reused whatever its case.
  ASSERT_EQ(WriteFile("PLAYERS\\P\\other.dat", nullptr, "o"), 1);
  EXPECT_TRUE(dir.Exists("out/Players/p/other.dat"));
}

TEST_F(VfsFile, FailedWriteKeepsTheOldFile) {
  StartWithOutput();
  ASSERT_EQ(WriteFile("Players\\p\\UserInfo.dat", nullptr, "old profile"), 1);
  // Taken from the disk, so the comparison below covers the header as well as the data.
  std::string before = dir.ReadFile("out/Players/p/UserInfo.dat");
  {
    CVfsFile out("Players\\p\\UserInfo.dat", 0x6002);
    out.WriteFileHeader(nullptr, nullptr, kMissionFileKind, 1).Write("partial", 7);
    // The error is set after both writes succeeded, so Close itself has to notice it, return 0 and
    // discard the temporary.
    out.SetError(eStreamFailed);  // as a full disk leaves it
    EXPECT_EQ(out.Close(), 0);
  }
  EXPECT_EQ(dir.ReadFile("out/Players/p/UserInfo.dat"), before);
  EXPECT_EQ(ReadAll("Players\\p\\UserInfo.dat"), "old profile");
  EXPECT_EQ(Entries("out"), std::set<std::string>{"Players"});
}

// The file being written lies under a name no mount takes, so one left behind by a crash is
// never mounted at the next start.
TEST_F(VfsFile, TemporaryIsNeverMounted) {
  StartWithOutput();
  CVfsFile out("Players\\p\\UserInfo.dat", 0x6002);
  // The temporary string lives until the end of the whole statement, so its data outlasts the
  // Write call.
  out.WriteFileHeader(nullptr, nullptr, kMissionFileKind, 1).Write(std::string(5000, 'x').data(), 5000);
  std::set<std::string> entries = Entries("out");
  ASSERT_EQ(entries.size(), 2u);  // Players and the temporary
  EXPECT_FALSE(dir.Exists("out/Players/p/UserInfo.dat"));

  // A second file system is built over the same folders while the write is still open, as a start
  // after a crash would find them.
  CFileSystem next = Make();
  std::set<std::string> names;
  next.GetNameTable().ForEach(
      [&](const CFileSystem::CNameTable::Node& node) { names.insert(node.key.c_str()); });
  EXPECT_EQ(names, std::set<std::string>{kProgramFileName});
  // The unfinished write is not disturbed by the second file system and still completes.
  EXPECT_EQ(out.Close(), 1);
}

TEST_F(VfsFile, WriteNamesThatLeaveTheOutputFolderAreRefused) {
  StartWithOutput();
  // Covers parent steps with either slash, rooted and drive names, empty parts and control
  // characters. Players\..\..\escape.dat climbs from Players to out and then above it; Players\..
  // stays within out but is refused all the same.
  const char* refused[] = {
      "..\\escape.dat",
      "Players\\..\\..\\escape.dat",
      "Players/../../escape.dat",
      "",
      "\\escape.dat",
      "/escape.dat",
      "C:\\escape.dat",
      "Z:escape.dat",
      "Players\\\\x.dat",
      "Players\\",
      "Players\\p\\a\x01.dat",
      "Players\\p\\a\n.dat",
      "Players\\..",
  };
  for (const char* name : refused) {
    CVfsFile out(name, eStreamWrite);
    EXPECT_FALSE(out.IsOpen()) << name;
    // Closing a file that never opened reports failure, so a caller checking only Close still
    // learns of the refusal.
    EXPECT_EQ(out.Close(), 0) << name;
    EXPECT_EQ(IsSafeWriteName(name), 0) << name;
  }
  CVfsFile none(nullptr, eStreamWrite);
  EXPECT_FALSE(none.IsOpen());
  // Refusal comes before any folder is made: not even the output folder exists yet.
  EXPECT_FALSE(dir.Exists("out"));
  EXPECT_FALSE(dir.Exists("escape.dat"));
  EXPECT_FALSE(std::filesystem::exists("/escape.dat"));
  // Spaces are allowed, and so is a part that merely begins with two dots.
  EXPECT_EQ(IsSafeWriteName("Players\\p q\\..x.dat"), 1);
}

TEST_F(VfsFile, NameOutsideTheMountRulesIsWrittenButNotFound) {
  CFileSystem& fs = StartWithOutput();
  ASSERT_EQ(WriteFile("Levels\\mine.lnd", nullptr, "level"), 1);
  EXPECT_TRUE(dir.Exists("out/Levels/mine.lnd"));
  // The mount rules reach below Players but not Levels, so the file is put in place without its
  // name being registered.
  EXPECT_EQ(fs.FindName("Levels\\mine.lnd"), nullptr);
  EXPECT_EQ(ReadAll("Levels\\mine.lnd"), "<not open>");
}

TEST_F(VfsFile, ReadsLooseFilesWithAndWithoutHeader) {
  dir.WriteFile("out/Players/plain.txt", "one\r\ntwo\r\n");
  pal::Guid id = Identity(3);
  WriteWithHeader("out/Players/plainHeader.dat", &id, "n", kMissionFileKind, "plain body");
  WriteWithHeader("out/Players/packed.dat", &id, nullptr, kLevelFileKind, "packed body",
                  eStreamWrite | 0x6000);
  StartWithOutput();

  // The size is that of the stored bytes, not of what is read: plain.txt holds 3 + 2 + 3 + 2 = 10
  // bytes, yet text mode yields 8 characters. Files with a header report -1.
  struct Case {
    const char* name;
    uint32_t flags;
    std::string data;
    int32_t size;
  } cases[] = {
      {"Players\\plain.txt", eStreamRead | eStreamText, "one\ntwo\n", 10},
      {"Players\\plain.txt", eStreamRead, "one\r\ntwo\r\n", 10},
      {"Players\\plainHeader.dat", eStreamRead, "plain body", -1},
      {"Players\\packed.dat", eStreamRead, "packed body", -1},
      {"Players\\packed.dat", 0x6001, "packed body", -1},  // the file decides on decompression
  };
  for (const Case& c : cases) {
    CVfsFile in(c.name, c.flags);
    ASSERT_TRUE(in.IsOpen()) << c.name;
    EXPECT_EQ(in.GetDataSize(), c.size) << c.name;
    EXPECT_EQ(vt_test::ReadAll(in), c.data) << c.name;
  }
  CVfsFile missing("Players\\missing.dat", eStreamRead);
  EXPECT_FALSE(missing.IsOpen());
  // A missing file leaves no error behind, so only IsOpen tells that the open failed.
  EXPECT_EQ(missing.GetError(), eStreamOk);
}

// A window of a file, as an archive member is: text members may start with the UTF-16 mark.
TEST_F(VfsFile, TextWindowSkipsTheWideMark) {
  CFileSystem& fs = StartWithOutput();
  // The length is given because the zero bytes would otherwise end the string. Bytes 0-3 are
  // filler, 4-5 the mark, 6-9 the wide text and 10-17 the letters A to H.
  dir.WriteFile("member.bin", std::string("0123\xFF\xFEw\0i\0"
                                          "ABCDEFGH",
                                          18));
  int record = fs.AppendRecord(Path("member.bin").c_str(), 1);
  auto window = [&](const char* name, int32_t offset, int32_t size) {
    CFileLocation location;
    location.flags = eHeaderText;
    location.offset = offset;
    location.size = size;
    location.recordIndex = record;
    fs.RegisterName(name, location, 1);
  };
  // The window's 6 bytes include the 2-byte mark, which leaves a data size of 4.
  window("Text\\wide.txt", 4, 6);
  window("Text\\narrow.txt", 10, 4);
  // One byte, the final H, is too short to hold a mark and must be read as narrow text.
  window("Text\\short.txt", 17, 1);
  struct Case {
    const char* name;
    std::string data;
    int32_t size;
    int encoding;
  } cases[] = {
      {"Text\\wide.txt", std::string("w\0i\0", 4), 4, eEncodingWide},
      {"Text\\narrow.txt", "ABCD", 4, eEncodingNarrow},
      {"Text\\short.txt", "H", 1, eEncodingNarrow},
  };
  for (const Case& c : cases) {
    CVfsFile in(c.name, eStreamRead | eStreamText);
    ASSERT_TRUE(in.IsOpen()) << c.name;
    EXPECT_EQ(in.GetDataSize(), c.size) << c.name;
    EXPECT_EQ(in.GetEncoding(), c.encoding) << c.name;
    EXPECT_EQ(vt_test::ReadAll(in), c.data) << c.name;
  }
}

}  // namespace
