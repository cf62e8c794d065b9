// Archives: the known identities, members of plain and compressed archives, refused identities,
// directories that lie or are cut short, and precedence between archives by directory time.
#include "core/archive.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/file_services.h"
#include "core/vfs_file.h"
#include "platform/resources.h"
#include "tests/core/file_system_fixture.h"
#include "tests/core/stream_fixture.h"
#include "tools/wdpack/wd_pack.h"

namespace {

using vt_test::FileSystemTest;

// Builds archives in memory, writes them to the fixture's directory, mounts them and checks what
// the file system then answers by name, by identity and by content. Spare supplies an archive
// whose identity the known table accepts, Bytes serialises it, Mount writes and mounts it, and
// Read opens a member. Start has to come first: it returns the file system that Mount fills, and
// Read is given none. Cases of refusal compare name counts before and after the mount.
class Archive : public FileSystemTest {
 protected:
  // An archive with the identity of the known archive "SpareN.wd".
  static CWdArchive Spare(int n, bool compressed = false, uint64_t time = 0) {
    CWdArchive archive;
    // n has to name a spare in the table, since the lookup answers null for an unknown name; these
    // tests use 1 and 2.
    archive.identity = FindKnownArchive(("Spare" + std::to_string(n) + ".wd").c_str())->identity;
    archive.compressed = compressed;
    archive.time = time;
    return archive;
  }

  static std::string Bytes(const CWdArchive& archive) {
    std::string bytes, error;
    EXPECT_TRUE(BuildArchive(archive, &bytes, &error)) << error;
    return bytes;
  }

  // Writes the archive as d/<name> and mounts it under that name.
  void Mount(CFileSystem& fs, const std::string& name, const std::string& bytes) {
    std::string native = "d/" + name;
    // Only the path on disk takes forward slashes; the name given to MountFile keeps its
    // backslashes, as the lookups use them.
    for (char& c : native) c = c == '\\' ? '/' : c;
    dir.WriteFile(native, bytes);
    fs.MountFile(Path("d").c_str(), name.c_str());
  }

  static std::string Read(const char* name, uint32_t flags = eStreamRead, int32_t* size = nullptr) {
    CVfsFile in(name, flags);
    // The size is taken before any data is read, and also when the open failed, in which case the
    // tests expect -1.
    if (size) *size = in.GetDataSize();
    return in.IsOpen() ? vt_test::ReadAll(in) : "<not open>";
  }

  static std::string IdentityName(const pal::Guid& id) {
    // The leading > marks an identity in text form. It serves as a link target, while opening it
    // as a name finds only a member that is filed under its identity.
    return ">" + std::string(CFileSystem::IdentityToText(id).c_str());
  }
};

TEST(KnownArchives, OneIdentityPerDemoArchiveAndSpares) {
  // Sets drop duplicates, so a repeated identity or name would lower the counts checked below.
  std::set<std::string> identities, names;
  for (int i = 0; i < kKnownArchiveCount; ++i) {
    const CKnownArchive& known = KnownArchives()[i];
    EXPECT_NE(known.identity.bytes, pal::Guid().bytes) << known.name;
    EXPECT_TRUE(IsKnownArchiveIdentity(known.identity)) << known.name;
    identities.insert(std::string(known.identity.bytes.begin(), known.identity.bytes.end()));
    names.insert(known.name);
  }
  EXPECT_EQ(identities.size(), 22u);
  EXPECT_EQ(names.size(), 22u);
  // The archives the installation check lists, as the string table spells them.
  for (uint32_t id = 8257; id <= 8269; ++id) {
    std::string name = pal::ProgramResources().String(id);
    EXPECT_NE(FindKnownArchive(name.c_str()), nullptr) << id << " " << name;
  }
  // The pointers are compared, not the contents: a name in any case must lead to the same entry.
  EXPECT_EQ(FindKnownArchive("TEXTURES.WD"), FindKnownArchive("Textures.wd"));
  EXPECT_EQ(FindKnownArchive("Other.wd"), nullptr);
  EXPECT_FALSE(IsKnownArchiveIdentity(pal::Guid()));
}

TEST_F(Archive, MembersOfPlainAndCompressedArchivesRead) {
  const pal::Guid plainId = Identity(0x40);
  const std::string packed = vt_test::PatternBytes(3000);
  // The length is given because the text holds zero bytes: a two-byte mark FF FE, then h and i in
  // two bytes each, 6 in all.
  const std::string wide("\xFF\xFEh\0i\0", 6);
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "compressed" : "plain");
    CFileSystem& fs = Start("", Path("out"));
    int before = fs.GetNameCount();
    CWdArchive archive = Spare(1, compressed, 0x01D0000012345678ull);
    CWdMember plain = MakeMember("Levels\\plain.lnd", "plain data");
    plain.headerName = "hdr";
    plain.kind = kLevelFileKind;
    plain.hasIdentity = true;
    plain.identity = plainId;
    archive.members = {plain,
                       MakeMember("Levels\\packed.lnd", packed, true),
                       MakeMember("Language\\wide.txt", wide, false, eMemberText),
                       MakeMember("Language\\narrow.txt", "a\r\nb\n", false, eMemberText),
                       MakeMember("Levels\\empty.lnd", ""),
                       MakeLink("Levels\\alias.lnd", "Levels\\plain.lnd"),
                       MakeLink("Levels\\byid.lnd", IdentityName(plainId))};
    Mount(fs, "WDFiles\\a.wd", Bytes(archive));
    // Seven members plus the archive's own name.
    EXPECT_EQ(fs.GetNameCount(), before + 8);

    const CFileLocation* own = fs.FindName("wdfiles\\A.WD");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->kind, kArchiveKind);
    EXPECT_EQ(own->size, -1);
    EXPECT_EQ(GetLooseFilePath("WDFiles\\a.wd"), Path("d\\WDFiles\\a.wd").c_str());

    CFileLocation location;
    CNarrowStr path;
    ASSERT_EQ(fs.Lookup("LEVELS\\Plain.lnd", &location, &path), 1);
    EXPECT_EQ(path, Path("d\\WDFiles\\a.wd").c_str());
    EXPECT_EQ(location.flags, eHeaderName | eHeaderKind | eHeaderIdentity);
    EXPECT_EQ(location.size, 10);
    EXPECT_EQ(location.name, "hdr");
    EXPECT_EQ(location.kind, kLevelFileKind);
    EXPECT_EQ(location.recordIndex, own->recordIndex);
    EXPECT_EQ(fs.NameFromIdentity(plainId), "Levels\\plain.lnd");
    EXPECT_EQ(fs.GetFileTime("Levels\\plain.lnd"), 0x01D0000012345678ull);  // the directory's time

    // size is what GetDataSize reports. Opened as text, the wide member loses its two-byte mark, 6
    // - 2 = 4, while the narrow one keeps all 5 bytes. Both links report the 10 bytes of
    // plain.lnd, whether they name it by path or by identity.
    struct Case {
      std::string name;
      uint32_t flags;
      std::string data;
      int32_t size;
    } cases[] = {
        {"Levels\\plain.lnd", eStreamRead, "plain data", 10},
        {"Levels\\plain.lnd", eStreamRead | eStreamText, "plain data", 10},
        {"Language\\wide.txt", eStreamRead | eStreamText, std::string("h\0i\0", 4), 4},
        {"Language\\wide.txt", eStreamRead, wide, 6},
        {"Language\\narrow.txt", eStreamRead | eStreamText, "a\r\nb\n", 5},  // no folding in a window
        {"Levels\\empty.lnd", eStreamRead, "", 0},
        {"Levels\\alias.lnd", eStreamRead, "plain data", 10},
        {"Levels\\byid.lnd", eStreamRead, "plain data", 10},
        {IdentityName(plainId), eStreamRead, "<not open>", -1},  // filed, not a name
    };
    for (const Case& c : cases) {
      int32_t size = -1;
      EXPECT_EQ(Read(c.name.c_str(), c.flags, &size), c.data) << c.name;
      EXPECT_EQ(size, c.size) << c.name;
    }
    // A compressed member delivers its data; its data size is the stored size.
    CVfsFile in("Levels\\packed.lnd", eStreamRead);
    EXPECT_EQ(in.GetDataSize(), static_cast<int32_t>(archive.members[1].stored.size()));
    EXPECT_TRUE(vt_test::ReadAll(in) == packed);
    // The reported size does not tell the unpacked length, so a reader has to go on until
    // eStreamEnd.
    EXPECT_EQ(in.GetError(), eStreamEnd);
  }
}

TEST_F(Archive, EmptyDirectoryMountsOnlyTheArchive) {
  for (bool compressed : {false, true}) {
    CFileSystem& fs = Start("", "");
    int before = fs.GetNameCount();
    Mount(fs, "a.wd", Bytes(Spare(2, compressed)));
    EXPECT_EQ(fs.GetNameCount(), before + 1) << compressed;
    EXPECT_NE(fs.FindName("a.wd"), nullptr) << compressed;
  }
}

TEST_F(Archive, UnknownIdentityLeavesNothingBehind) {
  const pal::Guid memberId = Identity(0x50);
  struct Case {
    const char* what;
    bool hasIdentity;
    pal::Guid identity;
  } cases[] = {
      {"no identity", false, {}},
      {"all zeros", true, {}},
      {"not in the table", true, Identity(0x60)},
  };
  for (bool compressed : {false, true}) {
    for (const Case& c : cases) {
      CFileSystem& fs = Start("", "");
      int before = fs.GetNameCount();
      CWdArchive archive = Spare(1, compressed);
      archive.hasIdentity = c.hasIdentity;
      archive.identity = c.identity;
      CWdMember member = MakeMember("Levels\\m.lnd", "m");
      // The member carries an identity so that the test also catches one left behind in the
      // identity lookup after the archive is refused.
      member.hasIdentity = true;
      member.identity = memberId;
      archive.members = {member};
      Mount(fs, "a.wd", Bytes(archive));
      EXPECT_EQ(fs.GetNameCount(), before) << c.what << compressed;
      EXPECT_EQ(fs.FindName("Levels\\m.lnd"), nullptr) << c.what;
      EXPECT_EQ(fs.NameFromIdentity(memberId), "") << c.what;
    }
  }
}

// Every fault of a directory unmounts the whole archive and touches no other archive's names.
TEST_F(Archive, BadDirectoryUnmountsTheWholeArchive) {
  const pal::Guid memberId = Identity(0x70);
  auto good = [&](bool compressed) {
    // Time 9 is later than the 5 of the older archive below, so this one would win
    // Levels\shared.lnd if it mounted. Reading "older" there shows that a refusal leaves the name
    // with its former holder.
    CWdArchive archive = Spare(2, compressed, 9);
    CWdMember first = MakeMember("Levels\\shared.lnd", "newer");
    first.hasIdentity = true;
    first.identity = memberId;
    archive.members = {first, MakeMember("Levels\\second.lnd", "second", compressed),
                       MakeLink("Levels\\link.lnd", "Levels\\elsewhere.lnd")};
    return archive;
  };
  // The directory's content with its last `cut` bytes removed, and its length set to match.
  auto cutDirectory = [&](bool compressed, size_t cut) {
    std::string bytes = Bytes(good(compressed));
    uint32_t length = 0;
    // The last four bytes of the file hold the directory's length, low byte first: 2C 01 00 00
    // gives 0x12C, or 300. The cast to uint8_t keeps bytes from 0x80 up from sign-extending into
    // the higher bits.
    for (int i = 3; i >= 0; --i) length = length << 8 | static_cast<uint8_t>(bytes[bytes.size() - 4 + i]);
    // The cut is made just in front of the length field, so that field stays at the very end of
    // the file.
    bytes.erase(bytes.size() - 4 - cut, cut);
    // Lowering the length by the same amount keeps the directory's start where it was; otherwise
    // the case would test a wrong start and not a truncated content.
    length -= static_cast<uint32_t>(cut);
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<char>(length >> (8 * i));
    return bytes;
  };
  // change edits the description before it is serialised, so the written bytes carry the false
  // value while the rest stays as good built it.
  auto lie = [&](bool compressed, auto change) {
    CWdArchive archive = good(compressed);
    change(archive);
    return Bytes(archive);
  };
  for (bool compressed : {false, true}) {
    // good lists three entries, so a count of 4 asks for one that is not there. 0x7FFFFFF0 is
    // close to the top of int32_t: an offset of 16 or more added to it no longer fits.
    struct Bad {
      std::string what;
      std::string bytes;
    } cases[] = {
        {"one entry more than it holds", lie(compressed, [](CWdArchive& a) { a.entryCount = 4; })},
        {"directory longer than the file",
         lie(compressed, [](CWdArchive& a) { a.directoryLength = 100000; })},
        {"directory length 0", lie(compressed, [](CWdArchive& a) { a.directoryLength = 0; })},
        {"directory length 3", lie(compressed, [](CWdArchive& a) { a.directoryLength = 3; })},
        {"directory cut in its last entry", cutDirectory(compressed, 3)},
        {"directory cut to its count", cutDirectory(compressed, 40)},
        {"offset past the file", lie(compressed, [](CWdArchive& a) { a.members[1].offset = 1 << 20; })},
        {"negative offset", lie(compressed, [](CWdArchive& a) { a.members[1].offset = -1; })},
        {"negative size", lie(compressed, [](CWdArchive& a) { a.members[1].size = -1; })},
        {"size past the file", lie(compressed, [](CWdArchive& a) { a.members[1].size = 0x7FFFFFF0; })},
        {"file of 3 bytes", std::string("\x01\x02\x03", 3)},
    };
    for (const Bad& c : cases) {
      SCOPED_TRACE(c.what + (compressed ? " (compressed)" : " (plain)"));
      CFileSystem& fs = Start("", "");
      CWdArchive older = Spare(1, false, 5);
      older.members = {MakeMember("Levels\\shared.lnd", "older")};
      Mount(fs, "older.wd", Bytes(older));
      // Counted after the older archive is mounted, so the bad one must add no names and take none
      // away.
      int names = fs.GetNameCount();
      int records = fs.GetRecordCount();
      Mount(fs, "bad.wd", c.bytes);
      EXPECT_EQ(fs.GetNameCount(), names);
      EXPECT_EQ(fs.FindName("bad.wd"), nullptr);
      EXPECT_EQ(fs.FindName("Levels\\second.lnd"), nullptr);
      EXPECT_EQ(fs.FindName("Levels\\link.lnd"), nullptr);
      EXPECT_EQ(fs.NameFromIdentity(memberId), "");
      EXPECT_EQ(Read("Levels\\shared.lnd"), "older");
      EXPECT_LE(fs.GetRecordCount(), records + 1);  // at most the bad archive's own record
    }
  }
}

TEST_F(Archive, DamagedCompressedDirectoryUnmountsTheArchive) {
  CFileSystem& fs = Start("", "");
  int names = fs.GetNameCount();
  CWdArchive archive = Spare(1, true);
  for (int i = 0; i < 40; ++i) archive.members.push_back(MakeMember("Levels\\m" + std::to_string(i), "m"));
  std::string bytes = Bytes(archive);
  // Flips 20 bytes, from 60 to 41 before the end. The length in the last four bytes stays as
  // written, so it is the packed content that fails.
  for (size_t i = bytes.size() - 60; i < bytes.size() - 40; ++i)
    bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
  Mount(fs, "a.wd", bytes);
  EXPECT_EQ(fs.GetNameCount(), names);
}

TEST_F(Archive, LinkMembersNeedNoWindowInTheFile) {
  CFileSystem& fs = Start("", "");
  CWdArchive archive = Spare(1);
  archive.members = {MakeMember("Levels\\target.lnd", "t"),
                     MakeLink("Levels\\link.lnd", "Levels\\target.lnd")};
  // A link is resolved by name, so its window does not matter. On an ordinary member an offset of
  // -1 is enough to get the whole archive refused.
  archive.members[1].offset = -7;
  archive.members[1].size = 0x7FFFFFFF;
  Mount(fs, "a.wd", Bytes(archive));
  EXPECT_EQ(Read("Levels\\link.lnd"), "t");
  // Unmounting the archive leaves the link member, whose record is its target's.
  fs.UnmountFile("a.wd");
  EXPECT_EQ(fs.FindName("Levels\\target.lnd"), nullptr);
  EXPECT_NE(fs.FindName("Levels\\link.lnd"), nullptr);
  EXPECT_EQ(Read("Levels\\link.lnd"), "<not open>");
}

TEST_F(Archive, LatestDirectoryTimeWinsAMemberName) {
  // The later time wins whatever the mount order, and on equal times the name stays with the
  // archive mounted first. In {5, 7, true} the name reads "second", and the identity of the first
  // archive's member still reads "first". With one shared identity the losing member cannot be
  // opened that way.
  struct Case {
    uint64_t firstTime, secondTime;
    bool distinctIdentities;
    const char* wins;
    const char* byLoserIdentity;
  } cases[] = {
      {5, 7, false, "second", "<not open>"}, {7, 5, false, "first", "<not open>"},
      {7, 7, false, "first", "<not open>"},  {5, 7, true, "second", "first"},
      {7, 5, true, "first", "second"},       {7, 7, true, "first", "second"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.firstTime) + " then " + std::to_string(c.secondTime) +
                 (c.distinctIdentities ? ", distinct identities" : ""));
    CFileSystem& fs = Start("", "");
    auto archive = [&](int spare, uint64_t time, const char* data, uint8_t idFirst) {
      // The second archive is compressed and the first is not, so each case sets the two forms
      // against each other.
      CWdArchive a = Spare(spare, spare == 2, time);
      CWdMember m = MakeMember("Levels\\m.lnd", data);
      m.hasIdentity = true;
      m.identity = Identity(c.distinctIdentities ? idFirst : 0x80);
      a.members = {m};
      return Bytes(a);
    };
    Mount(fs, "first.wd", archive(1, c.firstTime, "first", 0x80));
    Mount(fs, "second.wd", archive(2, c.secondTime, "second", 0x90));
    EXPECT_EQ(Read("Levels\\m.lnd"), c.wins);
    bool firstLost = std::string(c.wins) == "second";
    pal::Guid loser = Identity(firstLost ? 0x80 : 0x90);
    EXPECT_EQ(Read(IdentityName(loser).c_str()), c.byLoserIdentity);
  }
}

}  // namespace
