// File streams: text mode folding and the UTF-16 mark, keeping existing files, and the folders
// of written paths.
#include "core/file_stream.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/core/stream_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace std::string_literals;
using vt_test::ReadAll;

std::string ReadText(const vt_test::TempFolder& dir, const std::string& bytes, int* encoding = nullptr) {
  dir.WriteFile("t.txt", bytes);
  CFileStream s((dir.engine() + "\\t.txt").c_str(), eStreamRead | eStreamText);
  EXPECT_TRUE(s.IsOpen());
  EXPECT_EQ(s.GetError(), eStreamOk);
  // The encoding is already known after opening, before the first byte is read.
  if (encoding) *encoding = s.GetEncoding();
  return ReadAll(s);
}

TEST(FileStream, TextModeWritesLfAsCrLf) {
  vt_test::TempFolder dir;
  std::string path = dir.engine() + "\\w.txt";
  std::string lines;
  for (int i = 0; i < 300; ++i) lines += "a\nb\r\n";  // more than a buffer; an old CR stays
  CFileStream s(path.c_str(), eStreamWrite | eStreamText);
  s.Write("a\nb", 3).Write(lines.data(), static_cast<int32_t>(lines.size()));
  EXPECT_EQ(s.GetEncoding(), eEncodingNone);
  ASSERT_EQ(s.Close(), 1);
  // An LF gets a CR in front of it even when one is already there, so "b\r\n" becomes "b\r\r\n".
  // Reading in text mode folds one CR away again and restores the original bytes.
  std::string want = "a\r\nb";
  for (int i = 0; i < 300; ++i) want += "a\r\nb\r\r\n";
  EXPECT_EQ(dir.ReadFile("w.txt"), want);
}

TEST(FileStream, TextModeFoldsCrLfAlsoAcrossBlocks) {
  vt_test::TempFolder dir;
  struct Case {
    const char* name;
    std::string file, want;
  } cases[] = {
      {"one pair", "a\r\nb", "a\nb"},
      {"a lone CR stays", "a\rb\r", "a\rb\r"},
      {"CR CR LF", "a\r\r\nb", "a\r\nb"},
      {"pair split at 512", std::string(511, 'x') + "\r\n" + "y", std::string(511, 'x') + "\ny"},
      {"CR at 512, no LF", std::string(511, 'x') + "\rz", std::string(511, 'x') + "\rz"},
      {"CR last at 512", std::string(511, 'x') + "\r", std::string(511, 'x') + "\r"},
      {"many pairs",
       [] {
         std::string s;
         for (int i = 0; i < 400; ++i) s += "ab\r\n";
         return s;
       }(),
       [] {
         std::string s;
         for (int i = 0; i < 400; ++i) s += "ab\n";
         return s;
       }()},
  };
  // In the split cases the CR is the last byte of the first 512-byte block. Whether it stays
  // depends on the next block: it is dropped before an LF, but kept before "z" or at the end of
  // the file.
  for (const Case& c : cases) EXPECT_EQ(ReadText(dir, c.file), c.want) << c.name;
}

TEST(FileStream, TextModeFindsTheUtf16Mark) {
  vt_test::TempFolder dir;
  struct Case {
    std::string file;
    int encoding;
    std::string want;
  } cases[] = {
      {"\xFF\xFEh\0i\0"s, eEncodingWide, "h\0i\0"s},
      {"\xFE\xFFh\0"s, eEncodingNarrow, "\xFE\xFFh\0"s},
      {"hello", eEncodingNarrow, "hello"},
      {"h", eEncodingNarrow, "h"},  // shorter than the mark: still read whole
      {"", eEncodingNarrow, ""},
  };
  // Only FF FE counts as the mark and is taken off the text. FE FF stays in the data as ordinary
  // bytes, and an empty file also reads as narrow. The s suffix on the literals keeps their zero
  // bytes.
  for (const Case& c : cases) {
    int encoding = -1;
    EXPECT_EQ(ReadText(dir, c.file, &encoding), c.want) << c.file;
    EXPECT_EQ(encoding, c.encoding) << c.file;
  }
  dir.WriteFile("b.bin", "\xFF\xFE");
  // Without text mode the same two bytes are plain data, and no encoding is set.
  CFileStream plain((dir.engine() + "\\b.bin").c_str(), eStreamRead);
  EXPECT_EQ(plain.GetEncoding(), eEncodingNone);
  EXPECT_EQ(ReadAll(plain), "\xFF\xFE");
}

TEST(FileStream, WritingTruncatesUnlessKeepingTheFile) {
  vt_test::TempFolder dir;
  std::string path = dir.engine() + "\\k.bin";
  dir.WriteFile("k.bin", "0123456789");
  CFileStream keep(path.c_str(), eStreamWrite | eStreamKeepExisting);
  keep.Write("ab", 2);
  ASSERT_EQ(keep.Close(), 1);
  // Writing starts at the beginning and replaces two bytes; the other eight remain.
  EXPECT_EQ(dir.ReadFile("k.bin"), "ab23456789");
  CFileStream fresh(path.c_str(), eStreamWrite);
  fresh.Write("cd", 2);
  ASSERT_EQ(fresh.Close(), 1);
  EXPECT_EQ(dir.ReadFile("k.bin"), "cd");
}

TEST(FileStream, SeekableWritesGoToTheirPlace) {
  vt_test::TempFolder dir;
  std::string bytes = vt_test::PatternBytes(1500);
  std::string path = dir.engine() + "\\s.bin";
  CFileStream s(path.c_str(), eStreamWrite | eStreamSeekable);
  // 1500 bytes are more than one buffer, so several blocks have to land one behind the other in
  // the file.
  s.Write(bytes.data(), 1500);
  ASSERT_EQ(s.Close(), 1);
  EXPECT_EQ(dir.ReadFile("s.bin"), bytes);
}

TEST(FileStream, WrittenPathsGetTheirFoldersReusingExistingOnesWhateverTheCase) {
  vt_test::TempFolder dir;
  dir.WriteFile("Players/Default/keep.txt", "k");
  std::string base = dir.engine();
  // "players\DEFAULT" has to find the existing "Players/Default", while "new" and "deeper" are
  // created. The path mixes both kinds of slash, and both separate folders.
  CFileStream s((base + "\\players\\DEFAULT\\new\\deeper/UserInfo.dat").c_str(), eStreamWrite);
  s.Write("u", 1);
  ASSERT_EQ(s.Close(), 1);
  EXPECT_EQ(dir.ReadFile("Players/Default/new/deeper/UserInfo.dat"), "u");
  // On a disk that tells case apart, a second folder in the path's own spelling would show up
  // here.
  EXPECT_FALSE(dir.Exists("players"));

  EXPECT_EQ(CreatePathDirectories((base + "\\a\\b\\file.txt").c_str()), 1);
  EXPECT_TRUE(dir.Exists("a/b"));
  EXPECT_FALSE(dir.Exists("a/b/file.txt"));           // the last component is the file's name
  // Having nothing to create counts as success, for a bare server name as for null.
  EXPECT_EQ(CreatePathDirectories("\\\\server"), 1);  // no share: nothing to do
  EXPECT_EQ(CreatePathDirectories(nullptr), 1);
}

TEST(FileStream, ReopenedAfterCloseAndEncodingCleared) {
  vt_test::TempFolder dir;
  dir.WriteFile("a.txt",
                "\xFF\xFE"
                "a\0"s);
  dir.WriteFile("b.bin", "bb");
  CFileStream s((dir.engine() + "\\a.txt").c_str(), eStreamRead | eStreamText);
  EXPECT_EQ(s.GetEncoding(), eEncodingWide);
  EXPECT_EQ(s.Close(), 1);
  // Close forgets the wide encoding, so the same object can open a binary file next without
  // carrying it over.
  EXPECT_EQ(s.GetEncoding(), eEncodingNone);
  ASSERT_EQ(s.Open((dir.engine() + "\\b.bin").c_str(), eStreamRead), 1);
  EXPECT_EQ(ReadAll(s), "bb");
}

}  // namespace
