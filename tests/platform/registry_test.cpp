// The settings roots: keys, values, enumeration, the text file and damaged files.
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/temp_folder.h"

namespace {

class Registry : public ::testing::Test {
 protected:
  // Each test gets a fresh folder, so both roots start with no file behind them.
  void SetUp() override { Reload(); }
  // The file names are shared by the whole process. They are pointed away before the folder goes,
  // so later code does not use paths inside it.
  void TearDown() override { pal::SetRegistryFiles("/nonexistent/u.reg", "/nonexistent/m.reg"); }
  // Naming the files again drops what is loaded, so the next Open reads from disk. Tests call it
  // to prove that a change was really written.
  void Reload() { pal::SetRegistryFiles(dir.Native("home/user.reg"), dir.Native("settings/machine.reg")); }

  vt_test::TempFolder dir;
};

TEST_F(Registry, MissingFilesAreEmptyRootsAndSilent) {
  // An empty path opens the root itself, which is there even without a file. A named key is not.
  pal::RegKey top = pal::RegKey::Open(pal::RegRoot::kUser, "", false);
  ASSERT_TRUE(top.IsOpen());
  std::string name;
  EXPECT_FALSE(top.EnumSubKey(0, &name));
  EXPECT_FALSE(pal::RegKey::Open(pal::RegRoot::kUser, "Software", false).IsOpen());
  EXPECT_FALSE(dir.Exists("home/user.reg"));  // reading writes nothing
}

TEST_F(Registry, ValuesRoundTripThroughTheFile) {
  {
    // The third argument asks for write access and the fourth for creating the key; the missing
    // levels of the path are made as well.
    pal::RegKey k = pal::RegKey::Open(pal::RegRoot::kUser, "Software\\Tessarine\\Vantorra\\Sound", true, true);
    ASSERT_TRUE(k.IsOpen());
    EXPECT_TRUE(k.SetDword("Frequency", 22050));
    // Quotes, backslashes, a line break and code page letters all have to survive the text
    // format's escaping.
    EXPECT_TRUE(k.SetString("Path", "Z:\\a \"quoted\"\\\xA3\xF3" "d\x9F\n"));
    // The length is given because the value starts with a zero byte, which would otherwise end it
    // at once.
    EXPECT_TRUE(k.SetBinary("Blob", std::string("\x00\xFF\x10", 3)));
    // A type number with no setter of its own is stored together with its raw bytes.
    EXPECT_TRUE(k.Set("Other", 7, "xy"));
  }
  // No save call comes before this: the setters alone have to get the values into the file.
  Reload();
  // Key and value names are looked up without regard to case from here on.
  pal::RegKey k = pal::RegKey::Open(pal::RegRoot::kUser, "software\\TESSARINE\\vantorra\\sound", false);
  ASSERT_TRUE(k.IsOpen());
  uint32_t d = 0;
  EXPECT_TRUE(k.QueryDword("FREQUENCY", &d));
  EXPECT_EQ(d, 22050u);
  std::string s;
  EXPECT_TRUE(k.QueryString("path", &s));
  EXPECT_EQ(s, "Z:\\a \"quoted\"\\\xA3\xF3" "d\x9F\n");
  EXPECT_TRUE(k.QueryBinary("Blob", &s));
  EXPECT_EQ(s, std::string("\x00\xFF\x10", 3));
  uint32_t type = 0;
  EXPECT_TRUE(k.Query("Other", &type, &s));
  EXPECT_EQ(type, 7u);
  EXPECT_EQ(s, "xy");
  EXPECT_FALSE(k.QueryString("Frequency", &s));  // wrong type
  EXPECT_FALSE(k.QueryDword("Missing", &d));
  // The file is text a person can read.
  std::string text = dir.ReadFile("home/user.reg");
  EXPECT_NE(text.find("[Software\\Tessarine\\Vantorra\\Sound]"), std::string::npos);
  // 22050 is 0x5622, written with eight hex digits.
  EXPECT_NE(text.find("\"Frequency\"=dword:00005622"), std::string::npos);
  EXPECT_NE(text.find("\xC5\x81\xC3\xB3"), std::string::npos);  // UTF-8 on disk
}

TEST_F(Registry, EnumerationKeepsCreationOrder) {
  pal::RegKey k = pal::RegKey::Open(pal::RegRoot::kUser, "Network", true, true);
  for (const char* n : {"zeta", "Alpha", "mid"}) k.SetDword(n, 1);
  // The value is found in any case and overwritten, and the spelling from its creation, "Alpha",
  // is what enumeration returns later.
  k.SetDword("ALPHA", 2);  // replaces, keeps its place
  for (const char* n : {"Keys2", "Keys1"}) k.OpenSub(n, true, true);
  Reload();
  k = pal::RegKey::Open(pal::RegRoot::kUser, "Network", false);
  std::vector<std::string> names;
  std::string name;
  // Indexes run from 0 without gaps, and the first false marks the end.
  for (uint32_t i = 0; k.EnumValue(i, &name); ++i) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"zeta", "Alpha", "mid"}));
  names.clear();
  for (uint32_t i = 0; k.EnumSubKey(i, &name); ++i) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"Keys2", "Keys1"}));
}

TEST_F(Registry, ReadOnlyKeysRefuseChanges) {
  pal::RegKey::Open(pal::RegRoot::kUser, "A", true, true).SetDword("v", 1);
  pal::RegKey ro = pal::RegKey::Open(pal::RegRoot::kUser, "A", false);
  EXPECT_FALSE(ro.SetDword("v", 2));
  EXPECT_FALSE(ro.DeleteValue("v"));
  // Asking to create without write access gives a key that is not open.
  EXPECT_FALSE(ro.OpenSub("B", false, true).IsOpen());  // create needs write
  uint32_t d = 0;
  EXPECT_TRUE(ro.QueryDword("v", &d));
  EXPECT_EQ(d, 1u);
}

TEST_F(Registry, RootsAreSeparateFiles) {
  // Both roots get a key of the same name but different values, so a mix-up between them would
  // show in the queries below.
  pal::RegKey::Open(pal::RegRoot::kMachine, "FileSystem", true, true).SetString("DataPath", "Z:\\data");
  pal::RegKey::Open(pal::RegRoot::kUser, "FileSystem", true, true).SetString("OutputDir", "Z:\\out");
  Reload();
  std::string s;
  EXPECT_TRUE(pal::RegKey::Open(pal::RegRoot::kMachine, "FileSystem", false).QueryString("DataPath", &s));
  EXPECT_FALSE(pal::RegKey::Open(pal::RegRoot::kUser, "FileSystem", false).QueryString("DataPath", &s));
  EXPECT_TRUE(dir.Exists("settings/machine.reg"));
}

TEST_F(Registry, DeletingValuesAndKeys) {
  pal::RegKey k = pal::RegKey::Open(pal::RegRoot::kUser, "K", true, true);
  // One call creates both levels, Sub and Leaf.
  pal::RegKey sub = k.OpenSub("Sub\\Leaf", true, true);
  sub.SetDword("x", 1);
  EXPECT_FALSE(k.DeleteSubKey("Sub"));  // has a sub-key
  pal::RegKey mid = k.OpenSub("Sub", true);
  EXPECT_TRUE(mid.DeleteSubKey("leaf"));
  uint32_t d;
  // This handle was opened before the deletion. It has to notice that its key is gone: reads fail,
  // and a write is refused rather than bringing the key back.
  EXPECT_FALSE(sub.QueryDword("x", &d));  // a deleted key reads as empty
  EXPECT_FALSE(sub.SetDword("x", 2));
  EXPECT_TRUE(k.DeleteSubKey("Sub"));
  k.SetDword("y", 3);
  EXPECT_TRUE(k.DeleteValue("Y"));
  // The line above already removed the value under its other spelling, so nothing is left to
  // delete.
  EXPECT_FALSE(k.DeleteValue("y"));
  Reload();
  EXPECT_FALSE(pal::RegKey::Open(pal::RegRoot::kUser, "K\\Sub", false).IsOpen());
}

TEST_F(Registry, DamagedFileIsKeptAsideAndRootStartsEmpty) {
  const std::string damaged = "[Good]\n\"a\"=dword:00000001\nthis line is not a value\n";
  dir.WriteFile("home/user.reg", damaged);
  testing::internal::CaptureStderr();
  // The file was written after SetUp named it, so it is loaded at this first Open. That is why the
  // capture starts just before.
  pal::RegKey k = pal::RegKey::Open(pal::RegRoot::kUser, "Good", false);
  std::string err = testing::internal::GetCapturedStderr();
  // The first two lines are well formed, yet Good is not there: one bad line drops the whole file,
  // not just the rest of it.
  EXPECT_FALSE(k.IsOpen());
  EXPECT_NE(err.find("damaged at line 3"), std::string::npos);
  EXPECT_EQ(dir.ReadFile("home/user.reg.bad"), damaged);
  // The damaged file is moved, not copied, which frees the name for a new one.
  EXPECT_FALSE(dir.Exists("home/user.reg"));
  // Writing afterwards makes a new file and leaves the damaged one alone.
  pal::RegKey::Open(pal::RegRoot::kUser, "New", true, true).SetDword("b", 2);
  EXPECT_EQ(dir.ReadFile("home/user.reg.bad"), damaged);
  EXPECT_TRUE(dir.Exists("home/user.reg"));
}

TEST_F(Registry, UnreadableFileIsKeptAsideNotOverwritten) {
  const std::string kept = "[Good]\n\"a\"=dword:00000001\n";
  dir.WriteFile("home/user.reg", kept);
  // Renaming needs rights on the folder, not on the file, so a file with no permissions can still
  // be moved aside.
  chmod(dir.Native("home/user.reg").c_str(), 0);
  // A privileged user can read the file in spite of its mode, and then there is no failure to
  // test.
  if (access(dir.Native("home/user.reg").c_str(), R_OK) == 0)
    GTEST_SKIP() << "permissions do not bind this user";
  testing::internal::CaptureStderr();
  EXPECT_FALSE(pal::RegKey::Open(pal::RegRoot::kUser, "Good", false).IsOpen());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot be read"), std::string::npos);
  pal::RegKey::Open(pal::RegRoot::kUser, "New", true, true).SetDword("b", 2);
  // The mode moved along with the file, so reading has to be allowed again before the content can
  // be compared.
  chmod(dir.Native("home/user.reg.bad").c_str(), 0600);
  EXPECT_EQ(dir.ReadFile("home/user.reg.bad"), kept);
}

TEST_F(Registry, AFileThatFailsWhileReadIsKeptAside) {
  // A folder opens for reading and then fails to read, as a failing disk does.
  mkdir(dir.Native("home").c_str(), 0700);
  ASSERT_EQ(mkdir(dir.Native("home/user.reg").c_str(), 0700), 0);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(pal::RegKey::Open(pal::RegRoot::kUser, "Good", false).IsOpen());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot be read"), std::string::npos);
  pal::RegKey::Open(pal::RegRoot::kUser, "New", true, true).SetDword("b", 2);
  // The folder itself was moved aside, which lets a regular file take its name.
  EXPECT_TRUE(dir.Exists("home/user.reg.bad"));
  EXPECT_TRUE(dir.Exists("home/user.reg"));
}

// A key path `depth` levels deep below K, as a section line.
std::string DeepSection(int depth) {
  // DeepSection(2) gives "[K\a\a]", so the key has depth + 1 levels in all.
  std::string line = "[K";
  for (int i = 0; i < depth; ++i) line += "\\a";
  return line + "]\n";
}

TEST_F(Registry, DamagedForms) {
  // 512 levels below K make 513 with K itself, one more than is accepted. The string needs a name
  // because the table below keeps only a pointer into it.
  const std::string tooDeep = "[K]\n\"a\"=\"x\"\n" + DeepSection(512);
  const char* cases[] = {
      tooDeep.c_str(),
      "[Unclosed\n",
      "[K]\n\"a\"=dword:123\n",
      "[K]\n\"a\"=\"unterminated\n",
      "[K]\n\"a\"=hex(3):0g\n",
      "[K]\n\"a\"=\"x\"\n\"A\"=\"y\"\n",  // the same value twice
      "[K]\n\"a\"=\"bad \\q escape\"\n",
  };
  for (const char* text : cases) {
    dir.WriteFile("home/user.reg", text);
    // Without this, the root would still be the empty one left by the previous row, and the new
    // text would not be read.
    Reload();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(pal::RegKey::Open(pal::RegRoot::kUser, "K", false).IsOpen()) << text;
    EXPECT_NE(testing::internal::GetCapturedStderr().find("damaged"), std::string::npos) << text;
  }
}

TEST_F(Registry, DeepestKeyLoadsAndSaves) {
  // 511 levels below K are the most that load. The value set next makes the file be written again,
  // so the writer must produce something the reader still accepts at this depth.
  dir.WriteFile("home/user.reg", DeepSection(511));
  std::string path = "K";
  for (int i = 0; i < 511; ++i) path += "\\a";
  EXPECT_TRUE(pal::RegKey::Open(pal::RegRoot::kUser, path, true).SetDword("d", 1));
  Reload();
  EXPECT_TRUE(pal::RegKey::Open(pal::RegRoot::kUser, path, false).IsOpen());
}

TEST_F(Registry, HandWrittenFileWithCommentsAndCrLf) {
  dir.WriteFile("settings/machine.reg",
                "; shipped defaults\r\n\r\n[Software\\T]\r\n\"DataPath\"=\"Z:\\\\d\"\r\n\"Empty\"=hex(3):\r\n");
  std::string s;
  pal::RegKey k = pal::RegKey::Open(pal::RegRoot::kMachine, "Software\\T", false);
  EXPECT_TRUE(k.QueryString("DataPath", &s));
  // The file holds two backslashes, which the C++ literal doubles once more. Read back, they are
  // one.
  EXPECT_EQ(s, "Z:\\d");
  // A hex value with no bytes is present and empty, so the query succeeds.
  EXPECT_TRUE(k.QueryBinary("Empty", &s));
  EXPECT_EQ(s, "");
}

}  // namespace
