// wdpack: a folder tree packed by the command mounts and reads as its files did; member
// identities; the writer's refusals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/archive.h"
#include "core/vfs_file.h"
#include "tests/core/file_system_fixture.h"
#include "tests/core/stream_fixture.h"
#include "tools/wdpack/wd_pack.h"

namespace {

using vt_test::FileSystemTest;

class Wdpack : public FileSystemTest {
 protected:
  // Runs the command with the arguments; its messages go to messages.txt.
  int Run(const std::string& arguments) const {
    std::string command = std::string(WDPACK_PROGRAM) + " " + arguments + " 2> " + dir.Native("messages.txt");
    return std::system(command.c_str());
  }

  // A file that does not open gives a marker text instead of an empty string, so it cannot be
  // mistaken for an empty member.
  static std::string Read(const char* name, uint32_t flags = eStreamRead) {
    CVfsFile in(name, flags);
    return in.IsOpen() ? vt_test::ReadAll(in) : "<not open>";
  }
};

TEST_F(Wdpack, PackedTreeMountsAndReadsAsItsFiles) {
  // Two members bring an identity in their own header. The packer must keep these and derive one
  // from the name for the plain files.
  const pal::Guid own = Identity(0x11), packed = Identity(0x22);
  dir.WriteFile("tree/Levels/plain.lnd", "plain level");
  dir.WriteFile("tree/Levels/deflated.lnd", vt_test::PatternBytes(5000));
  dir.WriteFile("tree/Levels/copy.lnd", "copied compressed");
  dir.WriteFile("tree/Language/en.txt", "key=text\n");
  WriteWithHeader("tree/Parameters/own.par", &own, "own name", kMissionFileKind, "parameter body");
  WriteWithHeader("tree/Scripts/packed.eco", &packed, nullptr, 0, "script body", 0x6002);
  WriteLink("tree/Links/l.lnd", "Levels\\plain.lnd");
  // The single quotes stop the shell from expanding the stars and from eating the backslashes. -k
  // lends the archive the identity of Spare4.wd, though the file is called any.wd. -t sets the
  // time that is checked below, and -d, -c and -x pick members by pattern.
  ASSERT_EQ(Run("-z -t 77 -k Spare4.wd -d 'Levels\\d*' -c 'Levels\\copy.lnd' -x 'Language\\*' "
                "-l 'Levels\\alias.lnd=Levels\\plain.lnd' " +
                dir.Native("tree") + " " + dir.Native("WDFiles/any.wd")),
            0)
      << dir.ReadFile("messages.txt");

  CFileSystem& fs = Start(Path("WDFiles") + "/*.wd", "");
  const CFileLocation* archive = fs.FindName("any.wd");
  ASSERT_NE(archive, nullptr);
  EXPECT_EQ(archive->flags & eHeaderCompressed, eHeaderCompressed);
  EXPECT_EQ(archive->identity->GetIdentity().bytes, FindKnownArchive("Spare4.wd")->identity.bytes);
  // Flags are compared as a whole, so an extra flag fails too. packed.eco matches no option, yet
  // comes out compressed because its source file already was. Links carry no identity of their own
  // and read as their target, whether they come from a link file or from -l.
  struct Case {
    const char* name;
    uint8_t flags;
    std::string data;
  } cases[] = {
      {"Levels\\plain.lnd", eHeaderIdentity, "plain level"},
      {"Levels\\deflated.lnd", uint8_t{eHeaderIdentity} | eMemberCompressed, vt_test::PatternBytes(5000)},
      {"Levels\\copy.lnd", uint8_t{eHeaderIdentity} | eMemberCopiedCompressed, "copied compressed"},
      {"Language\\en.txt", uint8_t{eHeaderIdentity} | eMemberText, "key=text\n"},
      {"Parameters\\own.par", eHeaderIdentity | eHeaderName | eHeaderKind, "parameter body"},
      {"Scripts\\packed.eco", uint8_t{eHeaderIdentity} | eMemberCompressed, "script body"},
      {"Links\\l.lnd", eHeaderLink, "plain level"},
      {"Levels\\alias.lnd", eHeaderLink, "plain level"},
  };
  for (const Case& c : cases) {
    const CFileLocation* location = fs.FindName(c.name);
    ASSERT_NE(location, nullptr) << c.name;
    EXPECT_EQ(location->flags, c.flags) << c.name;
    // Comparing inside EXPECT_TRUE means a mismatch prints just the member's name and not
    // thousands of data bytes.
    EXPECT_TRUE(Read(c.name) == c.data) << c.name;
  }
  EXPECT_EQ(fs.GetFileTime("Levels\\plain.lnd"), 77u);
  EXPECT_EQ(fs.FindName("Parameters\\own.par")->name, "own name");
  EXPECT_EQ(fs.FindName("Parameters\\own.par")->kind, kMissionFileKind);
  // The identities must also lead back to the names: one from a plain header, one from a packed
  // file and one derived from the member's name.
  EXPECT_EQ(fs.NameFromIdentity(own), "Parameters\\own.par");
  EXPECT_EQ(fs.NameFromIdentity(packed), "Scripts\\packed.eco");
  EXPECT_EQ(fs.NameFromIdentity(DerivedIdentity("Levels\\plain.lnd")), "Levels\\plain.lnd");
}

TEST_F(Wdpack, IdentityComesFromTheKnownTableOrTheCommandLine) {
  dir.WriteFile("tree/Levels/a.lnd", "a level");
  EXPECT_EQ(Run(dir.Native("tree") + " " + dir.Native("Textures.wd")), 0);  // by the archive's own name
  EXPECT_EQ(Run("-i 01020304-0506-0708-090a-0b0c0d0e0f10 " + dir.Native("tree") + " " + dir.Native("x.wd")),
            0);
  CFileSystem& fs = Start("", "");
  fs.MountFile(Path().c_str(), "Textures.wd");
  fs.MountFile(Path().c_str(), "x.wd");
  EXPECT_NE(fs.FindName("Textures.wd"), nullptr);
  EXPECT_EQ(fs.FindName("x.wd"), nullptr);  // a valid identity, but not a known one
  // Both archives hold Levels\a.lnd. A fresh file system with just Textures.wd mounted makes sure
  // that the text read comes from that archive.
  CFileSystem& again = Start("", "");
  again.MountFile(Path().c_str(), "Textures.wd");
  EXPECT_EQ(Read("Levels\\a.lnd"), "a level");

  // On POSIX systems std::system returns the exit code shifted left by eight bits: 256 is exit
  // code 1 and 512 is exit code 2. Here 1 stands for work that failed, such as an unknown archive,
  // a bad identity or a missing folder, and 2 for a wrong command line.
  EXPECT_EQ(Run(dir.Native("tree") + " " + dir.Native("Unknown.wd")), 256);
  EXPECT_NE(dir.ReadFile("messages.txt").find("not a known archive"), std::string::npos);
  EXPECT_FALSE(dir.Exists("Unknown.wd"));
  EXPECT_EQ(Run("-i nonsense " + dir.Native("tree") + " " + dir.Native("y.wd")), 256);
  EXPECT_EQ(Run("-q " + dir.Native("tree") + " " + dir.Native("y.wd")), 512);
  EXPECT_EQ(Run(dir.Native("tree")), 512);
  EXPECT_EQ(Run(dir.Native("missing") + " " + dir.Native("Textures.wd")), 256);
}

TEST(WdpackIdentity, DerivedFromTheNameAlone) {
  pal::Guid id = DerivedIdentity("Levels\\a.lnd");
  // Upper and lower case count as equal, and so do the two kinds of slash. Spellings that name the
  // same member must give the same identity, or references to it would break.
  EXPECT_EQ(DerivedIdentity("LEVELS/A.LND").bytes, id.bytes);
  EXPECT_NE(DerivedIdentity("Levels\\b.lnd").bytes, id.bytes);
  EXPECT_NE(DerivedIdentity("").bytes, pal::Guid().bytes);
  // Data made earlier refers to members by these values: they never change.
  EXPECT_EQ(CFileSystem::IdentityToText(id), "b197b051-2743-abbe-6c6c-f617be81b939");
}

TEST(WdpackWriter, RefusesWhatTheDirectoryCannotHold) {
  // A length of 256 is the first that does not fit in one byte. Names and link targets are both
  // tried.
  struct Case {
    const char* what;
    CWdMember member;
  } cases[] = {
      {"long name", MakeMember(std::string(256, 'n'), "x")},
      {"long link target", MakeLink("l", std::string(256, 't'))},
  };
  for (const Case& c : cases) {
    CWdArchive archive;
    archive.members = {c.member};
    // The output starts with a known text to show that a refused archive leaves the caller's bytes
    // alone. Only the error text is filled in.
    std::string bytes = "untouched", error;
    EXPECT_FALSE(BuildArchive(archive, &bytes, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(bytes, "untouched") << c.what;
  }
  CWdArchive many;
  many.members.resize(65536, MakeMember("m", ""));
  std::string bytes, error;
  EXPECT_FALSE(BuildArchive(many, &bytes, &error));
  // One member fewer and the archive is accepted: 65535 is the largest count that fits in 16 bits.
  // All members share the name "m", so equal names are no reason to refuse.
  many.members.resize(65535);
  EXPECT_TRUE(BuildArchive(many, &bytes, &error)) << error;
}

}  // namespace
