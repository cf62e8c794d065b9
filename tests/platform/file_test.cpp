// Files and folders by engine path.
#include "platform/file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_folder.h"

namespace {

TEST(File, WriteSeekReadAndSize) {
  vt_test::TempFolder dir;
  std::string path = dir.engine() + "\\data.bin";
  pal::File f;
  ASSERT_TRUE(f.Open(path, pal::FileMode::kWrite));
  EXPECT_EQ(f.Write("hello world", 11), 11);
  f.Close();
  // The same File object is opened again in another mode once Close has let go of the first
  // handle.
  ASSERT_TRUE(f.Open(path, pal::FileMode::kRead));
  EXPECT_EQ(f.Size(), 11);
  int64_t pos = 0;
  // Five back from the end of 11 bytes is offset 6, the "w" of "world". The new position comes
  // back through the pointer, counted from the start.
  ASSERT_TRUE(f.Seek(-5, pal::SeekFrom::kEnd, &pos));
  EXPECT_EQ(pos, 6);
  // The zero fill ends the string for the comparison below, since Read stores just the five bytes
  // it found.
  char buf[16] = {};
  EXPECT_EQ(f.Read(buf, sizeof buf), 5);
  EXPECT_STREQ(buf, "world");
  // At the end of the file Read gives 0, which callers can tell from the -1 of a refused
  // operation.
  EXPECT_EQ(f.Read(buf, sizeof buf), 0);
  EXPECT_EQ(f.Write("x", 1), -1);  // opened for reading
}

TEST(File, WriteKeepOverwritesFromTheStartWithoutTruncating) {
  vt_test::TempFolder dir;
  dir.WriteFile("k.bin", "0123456789");
  pal::File f;
  ASSERT_TRUE(f.Open(dir.engine() + "\\k.bin", pal::FileMode::kWriteKeep));
  EXPECT_EQ(f.Write("ab", 2), 2);
  EXPECT_TRUE(f.Close());
  // Two bytes are replaced and the other eight stay, so a shorter rewrite keeps the old tail.
  EXPECT_EQ(dir.ReadFile("k.bin"), "ab23456789");
  ASSERT_TRUE(f.Open(dir.engine() + "\\new.bin", pal::FileMode::kWriteKeep));  // created
  EXPECT_EQ(f.Write("z", 1), 1);
  EXPECT_TRUE(f.Close());
  EXPECT_EQ(dir.ReadFile("new.bin"), "z");
}

TEST(File, MissingFileAndFolderDoNotOpen) {
  vt_test::TempFolder dir;
  pal::File f;
  EXPECT_FALSE(f.Open(dir.engine() + "\\nothing", pal::FileMode::kRead));
  // A POSIX open for reading succeeds on a folder, so File has to rule folders out itself.
  EXPECT_FALSE(f.Open(dir.engine(), pal::FileMode::kRead));
  EXPECT_FALSE(f.IsOpen());
}

TEST(File, TimesAreCountedFrom1601) {
  EXPECT_EQ(pal::FileTimeFromUnix(0, 0), 116444736000000000ULL);
  // Units are 100 nanoseconds: one second adds 10,000,000, and 250 ns adds 2, with the odd 50 ns
  // dropped.
  EXPECT_EQ(pal::FileTimeFromUnix(1, 250), 116444736010000002ULL);
  vt_test::TempFolder dir;
  dir.WriteFile("a", "1");
  pal::File f;
  // The file was written as "a", so this open also depends on names being matched without case.
  ASSERT_TRUE(f.Open(dir.engine() + "\\A", pal::FileMode::kRead));
  pal::FileTimes t;
  ASSERT_TRUE(f.GetTimes(&t));
  EXPECT_GT(t.write, 116444736000000000ULL);
}

TEST(File, ListingIsSortedWithoutCase) {
  vt_test::TempFolder dir;
  // "Delta/x" creates the folder Delta with a file in it. The listing shows Delta but not x, so it
  // does not descend.
  for (const char* name : {"beta", "Alpha", "gamma", "alpha2", "Delta/x"}) dir.WriteFile(name, "");
  std::vector<pal::DirEntry> entries;
  ASSERT_TRUE(pal::ListFolder(dir.engine(), &entries));
  std::vector<std::string> names;
  for (auto& e : entries) names.push_back(e.name);
  // Plain byte order would put "Delta" before "alpha2", as capitals sort ahead of small letters.
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "alpha2", "beta", "Delta", "gamma"}));
  EXPECT_TRUE(entries[3].isFolder);
  EXPECT_FALSE(entries[0].isFolder);
}

TEST(File, FolderOperations) {
  vt_test::TempFolder dir;
  std::string sub = dir.engine() + "\\Sub";
  EXPECT_TRUE(pal::CreateFolder(sub));
  EXPECT_TRUE(pal::FolderExists(dir.engine() + "\\SUB"));
  dir.WriteFile("Sub/f", "abc");
  EXPECT_TRUE(pal::FileExists(sub + "\\F"));
  EXPECT_TRUE(pal::RenameFile(sub + "\\f", sub + "\\g"));
  pal::DirEntry info;
  ASSERT_TRUE(pal::GetFileInfo(sub + "\\g", &info));
  EXPECT_EQ(info.size, 3u);
  EXPECT_FALSE(pal::RemoveFolder(sub));  // not empty
  EXPECT_TRUE(pal::DeleteFile(sub + "\\g"));
  EXPECT_TRUE(pal::RemoveFolder(sub));
}

TEST(File, FolderIdIsTheSameThroughALink) {
  vt_test::TempFolder dir;
  dir.WriteFile("a/f", "x");
  dir.WriteFile("b/f", "x");
  std::filesystem::create_directory_symlink(dir.Native("a"), dir.Native("link"));
  pal::FolderId a, b, link, file;
  ASSERT_TRUE(pal::GetFolderId(dir.engine() + "\\A", &a));  // matched without case
  ASSERT_TRUE(pal::GetFolderId(dir.engine() + "\\b\\", &b));
  ASSERT_TRUE(pal::GetFolderId(dir.engine() + "\\link", &link));
  // The id belongs to the folder reached, not to the path used. Folders a and b hold identical
  // files yet differ.
  EXPECT_EQ(a, link);
  EXPECT_FALSE(a == b);
  EXPECT_FALSE(pal::GetFolderId(dir.engine() + "\\a\\f", &file));
  EXPECT_FALSE(pal::GetFolderId(dir.engine() + "\\none", &file));
}

TEST(File, AtomicWriteReplacesWhole) {
  vt_test::TempFolder dir;
  dir.WriteFile("s.txt", "old contents");
  // WriteFileAtomic takes a native path, unlike the engine paths that Open and ListFolder take.
  ASSERT_TRUE(pal::WriteFileAtomic(dir.Native("s.txt"), "new"));
  EXPECT_EQ(dir.ReadFile("s.txt"), "new");
  std::vector<pal::DirEntry> entries;
  pal::ListFolder(dir.engine(), &entries);
  EXPECT_EQ(entries.size(), 1u);  // no temporary left behind
  // The parent folder is not created on the way; the write fails instead.
  EXPECT_FALSE(pal::WriteFileAtomic(dir.Native("missing/s.txt"), "x"));
}

}  // namespace
