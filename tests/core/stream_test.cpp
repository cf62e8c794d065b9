// Buffered streams: opening rules, direction and window errors, seeking, plain and zlib data,
// two zlib streams in one store, damaged zlib data, dwords.
#include "core/stream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <set>
#include <string>

#include "core/file_stream.h"
#include "core/memory_stream.h"
#include "tests/core/stream_fixture.h"
#include "tests/core/zlib_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

using vt_test::Inflate;
using vt_test::MemoryBlock;
using vt_test::PatternBytes;
using vt_test::ReadAll;

std::string WriteThroughMemory(const std::string& bytes, uint32_t flags) {
  MemoryBlock block;
  CMemoryStream out;
  EXPECT_EQ(out.Open(&block.data, &block.count, flags), 1);
  out.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
  // Close must succeed before the block is looked at, because it writes out what is still buffered
  // and, with a compression level, ends the zlib stream.
  EXPECT_EQ(out.Close(), 1);
  return block.Bytes();
}

std::string ReadThroughMemory(const std::string& stored, uint32_t flags, int32_t* error = nullptr) {
  MemoryBlock block(stored);
  CMemoryStream in;
  EXPECT_EQ(in.Open(&block.data, &block.count, flags), 1);
  std::string got = ReadAll(in);
  // The error is fetched before Close, which clears it. The result of Close is not checked,
  // because ReadAll runs into the end of the data and Close then returns 0.
  if (error) *error = in.GetError();
  in.Close();
  return got;
}

std::string ZlibStream(const std::string& bytes, int level = 6) {
  // compressBound gives the largest size the result can have; compress2 replaces it with the size
  // actually used, and the string is cut to that.
  uLongf size = compressBound(bytes.size());
  std::string out(size, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                      reinterpret_cast<const Bytef*>(bytes.data()), bytes.size(), level),
            Z_OK);
  out.resize(size);
  return out;
}

TEST(Stream, OpenRefusesWrongFlagsAndChangesNothingElse) {
  // Each case breaks one rule. 0x6000 carries a compression level but no direction, and -1 is the
  // smallest length allowed because it stands for "up to the end".
  struct Case {
    uint32_t flags;
    int32_t size;
    const char* why;
  } cases[] = {
      {eStreamRead | eStreamWrite, -1, "both directions"},
      {0x6000, -1, "no direction"},
      {eStreamRead | eStreamText | eStreamSeekable, -1, "text and seekable"},
      {eStreamRead, -2, "length below -1"},
  };
  for (const Case& c : cases) {
    MemoryBlock block("abcd");
    CMemoryStream s;
    EXPECT_EQ(s.Open(&block.data, &block.count, c.flags, c.size), 0) << c.why;
    EXPECT_EQ(s.GetError(), eStreamFailed) << c.why;
    EXPECT_FALSE(s.IsOpen()) << c.why;
    EXPECT_EQ(block.Bytes(), "abcd") << c.why;
    // Nothing was opened, so Close returns 0, but it still resets the error, and the object can be
    // used again.
    EXPECT_EQ(s.Close(), 0) << c.why;
    EXPECT_EQ(s.GetError(), eStreamOk) << c.why;  // closing clears the failed open
  }

  vt_test::TempFolder dir;
  CFileStream file;
  EXPECT_EQ(file.Open((dir.engine() + "\\w.bin").c_str(), eStreamWrite, 8), 0);  // written at 8
  EXPECT_EQ(file.GetError(), eStreamFailed);
  // The offset has to be refused before the file is created, or an empty w.bin would be left
  // behind.
  EXPECT_FALSE(dir.Exists("w.bin"));
}

TEST(Stream, OpeningAnOpenStreamFailsAndAClosedOneReopens) {
  MemoryBlock block("abcd");
  CMemoryStream s;
  ASSERT_EQ(s.Open(&block.data, &block.count, eStreamRead), 1);
  // The second Open only sets the error; the first one stays in force with its flags. The error
  // then makes Close return 0, and after that the stream opens again normally.
  EXPECT_EQ(s.Open(&block.data, &block.count, eStreamRead), 0);
  EXPECT_EQ(s.GetError(), eStreamFailed);
  EXPECT_EQ(s.GetFlags(), eStreamRead);
  EXPECT_EQ(s.Close(), 0);
  ASSERT_EQ(s.Open(&block.data, &block.count, eStreamRead), 1);
  EXPECT_EQ(ReadAll(s), "abcd");
  EXPECT_EQ(s.Close(), 0);  // the read ran into the end: error 1
  ASSERT_EQ(s.Open(&block.data, &block.count, eStreamRead), 1);
  char two[2];
  s.Read(two, 2);
  // Reading two of the four bytes never touches the end, so no error is set and Close reports
  // success.
  EXPECT_EQ(s.Close(), 1);
}

TEST(Stream, ReadingPastTheWindowDeliversWhatIsThereAndStops) {
  MemoryBlock block("abcdefghij");
  CMemoryStream s;
  // The window is 4 of the block's 10 bytes, so the stream must stop at "d" although the memory
  // goes on.
  ASSERT_EQ(s.Open(&block.data, &block.count, eStreamRead, 4), 1);
  char out[11] = "##########";
  int32_t got = -1;
  s.ReadSome(out, 10, &got);
  EXPECT_EQ(got, 4);
  EXPECT_EQ(std::string(out), "abcd######");  // the rest stays as it was
  EXPECT_EQ(s.GetError(), eStreamEnd);
  // A call on a stream that already has an error still sets the count, to 0. ReadAll appends `got`
  // characters without looking at the error and depends on that.
  s.ReadSome(out, 10, &got);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(s.GetError(), eStreamEnd);
  EXPECT_EQ(s.HasData(), 0);
}

TEST(Stream, FileWindowsReadTheirPartOfTheFile) {
  vt_test::TempFolder dir;
  std::string bytes = PatternBytes(3000);
  dir.WriteFile("data.bin", bytes);
  std::string path = dir.engine() + "\\data.bin";
  // Offset 2990 with length 500 leaves 10 bytes of the 3000. An offset equal to the file size is
  // valid and gives an empty window, while 3001 fails the open.
  struct Case {
    uint32_t flags;
    int32_t offset, length;
    std::string want;
  } cases[] = {
      {eStreamRead, 0, -1, bytes},
      {eStreamRead, 700, 1000, bytes.substr(700, 1000)},
      {eStreamRead, 2990, 500, bytes.substr(2990)},  // longer than the rest: the rest
      {eStreamRead | eStreamSeekable, 513, -1, bytes.substr(513)},
      {eStreamRead, 3000, -1, ""},
  };
  for (const Case& c : cases) {
    CFileStream s(path.c_str(), c.flags, c.offset, c.length);
    ASSERT_TRUE(s.IsOpen()) << c.offset;
    // GetLength is the length of the window after it has been cut to the file, not the length of
    // the file.
    EXPECT_EQ(s.GetLength(), static_cast<int32_t>(c.want.size())) << c.offset;
    EXPECT_EQ(ReadAll(s), c.want) << c.offset;
  }
  CFileStream past;
  EXPECT_EQ(past.Open(path.c_str(), eStreamRead, 3001), 0);
  EXPECT_EQ(past.GetError(), eStreamFailed);
  CFileStream missing;
  EXPECT_EQ(missing.Open((dir.engine() + "\\none.bin").c_str(), eStreamRead), 0);
  EXPECT_EQ(missing.GetError(), eStreamFailed);
}

TEST(Stream, TransfersAgainstTheDirectionAreMisuse) {
  MemoryBlock block("abcd");
  char byte = 0;
  char line[8];
  // The lambdas capture nothing, so they fit a plain function pointer. The seeks at the end of the
  // table show that leaving the window is misuse even on a seekable stream: one before the start,
  // or one past the end counted from origin 2.
  struct Case {
    const char* name;
    uint32_t flags;
    void (*act)(CStream&, char*, char*);
  } cases[] = {
      {"Read on a write stream", eStreamWrite, [](CStream& s, char* b, char*) { s.Read(b, 1); }},
      {"Write on a read stream", eStreamRead, [](CStream& s, char* b, char*) { s.Write(b, 1); }},
      {"HasData on a write stream", eStreamWrite,
       [](CStream& s, char*, char*) { EXPECT_EQ(s.HasData(), 0); }},
      {"CanWrite on a read stream", eStreamRead,
       [](CStream& s, char*, char*) { EXPECT_EQ(s.CanWrite(), 0); }},
      {"Seek on a write stream", eStreamWrite, [](CStream& s, char*, char*) { s.Seek(0, 0); }},
      {"ReadUntil on a write stream", eStreamWrite,
       [](CStream& s, char*, char* l) { s.ReadUntil(l, 7, '\n'); }},
      {"ReadToken on a write stream", eStreamWrite,
       [](CStream& s, char*, char* l) { s.ReadToken(l, 7, eTokenLineComments, nullptr); }},
      {"Seek(5) without eStreamSeekable", eStreamRead, [](CStream& s, char*, char*) { s.Seek(5, 0); }},
      {"Seek(1, 1) without eStreamSeekable", eStreamRead, [](CStream& s, char*, char*) { s.Seek(1, 1); }},
      {"Seek before the window", eStreamRead | eStreamSeekable,
       [](CStream& s, char*, char*) { s.Seek(-1, 0); }},
      {"Seek past the window", eStreamRead | eStreamSeekable, [](CStream& s, char*, char*) { s.Seek(1, 2); }},
  };
  for (const Case& c : cases) {
    CMemoryStream s;
    ASSERT_EQ(s.Open(&block.data, &block.count, c.flags), 1) << c.name;
    c.act(s, &byte, line);
    EXPECT_EQ(s.GetError(), eStreamMisuse) << c.name;
    // Misuse does not close the stream; it stays open with the error set until Close.
    EXPECT_TRUE(s.IsOpen()) << c.name;
    // Sticky: nothing happens any more, whatever is asked.
    s.Write("x", 1).Read(&byte, 1).Seek(0, 0);
    EXPECT_EQ(s.GetError(), eStreamMisuse) << c.name;
    EXPECT_EQ(s.Close(), 0) << c.name;
  }
  // All cases share this block, and several opened it for writing. Neither such an open nor the
  // refused calls nor Close may alter what it held.
  EXPECT_EQ(block.Bytes(), "abcd");
}

TEST(Stream, TransfersOnAClosedStreamDoNothing) {
  CMemoryStream s;
  char byte = 'q';
  s.Read(&byte, 1).Write(&byte, 1).Seek(3, 0);
  EXPECT_EQ(s.HasData(), 0);
  EXPECT_EQ(s.CanWrite(), 0);
  // Unlike a call against the direction of an open stream, a call on a closed one does not even
  // set an error.
  EXPECT_EQ(s.GetError(), eStreamOk);
  EXPECT_EQ(byte, 'q');
}

TEST(Stream, NonSeekableStreamReturnsToTheStartOnly) {
  vt_test::TempFolder dir;
  std::string bytes = PatternBytes(2000);
  dir.WriteFile("f.bin", bytes);
  std::string path = dir.engine() + "\\f.bin";
  // The start that Seek(0, 0) returns to is the start of the window: with offset 100 it is byte
  // 100 of the file.
  for (int32_t offset : {0, 100}) {
    CFileStream s(path.c_str(), eStreamRead, offset);
    std::string first(10, '\0');
    s.Read(first.data(), 10);
    s.Seek(0, 0);  // inside the first buffer
    EXPECT_EQ(ReadAll(s), bytes.substr(offset)) << offset;
    // ReadAll leaves eStreamEnd set, and a stream with an error ignores Seek, so the error is
    // cleared first.
    s.SetError(eStreamOk);  // the end of data
    s.Seek(0, 0);           // far behind the buffer now
    EXPECT_EQ(ReadAll(s), bytes.substr(offset)) << offset;
  }
}

TEST(Stream, SeekableStreamMovesAnywhereInItsWindow) {
  vt_test::TempFolder dir;
  std::string bytes = PatternBytes(2000);
  dir.WriteFile("f.bin", bytes);
  // The window covers file bytes 50 to 1549, and all positions below count from its start.
  CFileStream s((dir.engine() + "\\f.bin").c_str(), eStreamRead | eStreamSeekable, 50, 1500);
  // Origin 0 counts from the start, 1 from the present position and 2 from the end, so -5 after 10
  // gives 5 and 600 more gives 605. An unknown origin such as 9 counts from the start. Position
  // 1500, just behind the last byte, may be reached.
  struct Step {
    int32_t distance;
    int origin;
    int32_t want;  // window position afterwards
  } steps[] = {{1200, 0, 1200}, {10, 0, 10}, {-5, 1, 5},  {600, 1, 605},
               {-1, 2, 1499},   {0, 9, 0},   {0, 2, 1500}};
  for (const Step& step : steps) {
    s.Seek(step.distance, step.origin);  // each step starts where the last one's seek ended
    ASSERT_EQ(s.GetError(), eStreamOk) << step.distance;
    char got[5] = {};
    int32_t n = 0;
    s.ReadSome(got, 5, &n);
    // Near the end fewer than five bytes remain: at 1499 only one is expected, at 1500 none.
    std::string want = bytes.substr(50 + step.want, std::min(5, 1500 - step.want));
    EXPECT_EQ(std::string(got, n), want) << step.distance << "," << step.origin;
    // A short read sets eStreamEnd, which would turn the Seek on the next line into nothing.
    if (s.GetError() == eStreamEnd) s.SetError(eStreamOk);
    // Goes back over the bytes just read, so that a step with origin 1 starts from the position
    // the table assumes.
    s.Seek(-n, 1);
  }
}

TEST(Stream, PlainAndZlibDataRoundTripThroughMemoryAndFiles) {
  vt_test::TempFolder dir;
  // The sizes lie around the 512-byte buffer, where an off-by-one at a flush or refill would show,
  // and go on to many buffers.
  for (size_t size : {0u, 1u, 511u, 512u, 513u, 5000u, 300000u}) {
    std::string bytes = PatternBytes(size, static_cast<uint32_t>(size));
    // The level sits in bits 12 to 15 of the flags: 0x6000 is level 6 and 0 means no compression.
    for (uint32_t level : {0x0000u, 0x1000u, 0x6000u, 0x9000u}) {
      std::string stored = WriteThroughMemory(bytes, eStreamWrite | level);
      if (level == 0) {
        EXPECT_EQ(stored, bytes) << size;
      } else {
        ASSERT_GE(stored.size(), 2u);
        EXPECT_EQ(static_cast<uint8_t>(stored[0]), 0x78) << size;  // the zlib header
        EXPECT_EQ(Inflate(stored), bytes) << size << " level " << (level >> 12);
      }
      // A reader needs a level other than zero to inflate, but not the writer's: data written at
      // level 1 or 9 is read with 6 here.
      EXPECT_EQ(ReadThroughMemory(stored, eStreamRead | (level ? 0x6000u : 0)), bytes) << size;

      std::string path = dir.engine() + "\\sub\\f" + std::to_string(size) + ".bin";
      CFileStream out(path.c_str(), eStreamWrite | level);
      out.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
      EXPECT_EQ(out.Close(), 1);
      // Memory and file must receive identical bytes. The same path is written again for each
      // level, so a shorter result also shows that nothing is left of the longer file before it.
      EXPECT_EQ(dir.ReadFile("sub/f" + std::to_string(size) + ".bin"), stored);
      CFileStream in(path.c_str(), eStreamRead | (level ? 0x6001u : 0));
      EXPECT_EQ(ReadAll(in), bytes) << size;
    }
  }
}

TEST(Stream, ZlibOutputOfOtherWritersIsRead) {
  // Zeros shrink so far that one block of stored bytes yields many buffers of output, so the
  // reader must go on inflating without asking for new input each time.
  std::string zeros(200000, '\0');  // long matches over many buffers
  std::string mixed = PatternBytes(70000);
  for (const std::string* bytes : {&zeros, &mixed}) {
    for (int level : {1, 9}) {
      EXPECT_EQ(ReadThroughMemory(ZlibStream(*bytes, level), 0x6001), *bytes) << level;
    }
  }
}

TEST(Stream, CompressedWindowBoundsTheZlibBytes) {
  std::string bytes = PatternBytes(4000);
  std::string stored = ZlibStream(bytes) + "trailing bytes of something else";
  MemoryBlock block(stored);
  CMemoryStream s;
  // The text behind the zlib stream is 32 bytes long, so this window ends exactly on the last zlib
  // byte.
  ASSERT_EQ(s.Open(&block.data, &block.count, 0x6001, static_cast<int32_t>(stored.size()) - 32), 1);
  EXPECT_EQ(ReadAll(s), bytes);
  EXPECT_EQ(s.GetError(), eStreamEnd);
}

TEST(Stream, RestartPutsTwoZlibStreamsInOneStore) {
  std::string head = "header bytes";
  std::string body = PatternBytes(20000);
  for (bool toFile : {false, true}) {
    vt_test::TempFolder dir;
    std::string path = dir.engine() + "\\two.bin";
    MemoryBlock block;
    CMemoryStream memory;
    CFileStream file;
    // Both stores are driven through the base class; the cast gives the two branches a common
    // type.
    CStream& out = toFile ? static_cast<CStream&>(file) : memory;
    if (toFile)
      ASSERT_EQ(file.Open(path.c_str(), 0x6002), 1);
    else
      ASSERT_EQ(memory.Open(&block.data, &block.count, 0x6002), 1);
    // The 12 bytes of the header would fit in the buffer, so only the restart can have pushed them
    // out before GetBase is checked.
    out.Write(head.data(), static_cast<int32_t>(head.size())).RestartCompression();
    EXPECT_EQ(out.GetError(), eStreamOk);
    EXPECT_GT(out.GetBase(), 0);  // the first stream reached the store
    out.Write(body.data(), static_cast<int32_t>(body.size()));
    ASSERT_EQ(out.Close(), 1);

    std::string stored = toFile ? dir.ReadFile("two.bin") : block.Bytes();
    // Inflate stops at the end of the first zlib stream and reports how many stored bytes that
    // took, which is where the second one must begin.
    size_t firstLength = 0;
    EXPECT_EQ(Inflate(stored, &firstLength), head);
    size_t secondLength = 0;
    EXPECT_EQ(Inflate(stored.substr(firstLength), &secondLength), body);
    // The two lengths add up to the whole store, so nothing lies between the streams or behind
    // them.
    EXPECT_EQ(firstLength + secondLength, stored.size());

    // Read back through one stream: the restart goes on with the second stream.
    MemoryBlock again(stored);
    CMemoryStream in;
    ASSERT_EQ(in.Open(&again.data, &again.count, 0x6001), 1);
    std::string gotHead(6, '\0');
    // Six of the header's twelve bytes are read. The restart has to inflate and drop the other six
    // to find where the first stream ends.
    in.Read(gotHead.data(), 6).RestartCompression();  // the rest of the first stream is skipped
    EXPECT_EQ(gotHead, "header");
    EXPECT_EQ(ReadAll(in), body);
    // And a reader that starts at the second stream.
    CFileStream tail;
    if (toFile) {
      // firstLength serves as the file offset, so this reader meets a complete zlib stream of its
      // own and needs no restart.
      ASSERT_EQ(tail.Open(path.c_str(), 0x6001, static_cast<int32_t>(firstLength)), 1);
      EXPECT_EQ(ReadAll(tail), body);
    }
  }
}

// When the zlib bytes of the first stream run a few bytes past a 512-byte block, the last
// block before its end delivers no data at all; a read restart must still go on with the
// second stream. Noise is stored as it is, so its zlib form is 11 bytes longer.
TEST(Stream, ReadRestartWhenTheFirstStreamEndsInANewBlock) {
  std::string body = PatternBytes(3000, 7);
  std::set<size_t> firstLengths;
  // Runs through 495 to 520 one at a time and then 1010. With 11 bytes added, 502 to 505 give the
  // stored lengths 513 to 516, just past a 512-byte block.
  for (int32_t first = 495; first <= 1030; first += first < 520 ? 1 : 490) {
    std::string head(first, '\0');
    uint32_t state = static_cast<uint32_t>(first);
    // Pure noise is used because the runs in PatternBytes would be compressed and the stored
    // length would no longer follow from `first`.
    for (char& c : head) c = static_cast<char>((state = state * 214013u + 2531011u) >> 16);
    MemoryBlock block;
    CMemoryStream out;
    ASSERT_EQ(out.Open(&block.data, &block.count, 0x6002), 1);
    out.Write(head.data(), first).RestartCompression().Write(body.data(), static_cast<int32_t>(body.size()));
    ASSERT_EQ(out.Close(), 1);
    size_t used = 0;
    Inflate(block.Bytes(), &used);
    firstLengths.insert(used);
    // With everything read, only the tail of the first stream is left to pass; with one byte read,
    // the restart also has to discard the remaining data.
    for (int32_t taken : {first, 1}) {
      CMemoryStream in;
      ASSERT_EQ(in.Open(&block.data, &block.count, 0x6001), 1);
      std::string gotHead(taken, '\0');
      in.Read(gotHead.data(), taken).RestartCompression();
      EXPECT_EQ(in.GetError(), eStreamOk) << first << " bytes, " << taken << " read";
      EXPECT_EQ(gotHead, head.substr(0, taken)) << first;
      // Comparing inside EXPECT_TRUE keeps 3000 bytes of noise out of the message when it fails.
      EXPECT_TRUE(ReadAll(in) == body) << first << " bytes, " << taken << " read";
    }
  }
  // Proves that the loop really met the lengths this test is about, rather than passing because
  // the sizes missed them.
  for (size_t length = 513; length <= 516; ++length) EXPECT_EQ(firstLengths.count(length), 1u) << length;
}

TEST(Stream, RestartOnPlainStreamsDoesNothing) {
  MemoryBlock block;
  CMemoryStream out;
  ASSERT_EQ(out.Open(&block.data, &block.count, eStreamWrite), 1);
  // The restart must neither set an error nor put anything between the two halves.
  out.Write("ab", 2).RestartCompression().Write("cd", 2);
  EXPECT_EQ(out.Close(), 1);
  EXPECT_EQ(block.Bytes(), "abcd");
}

TEST(Stream, FailedRestartIsMisuse) {
  // A fixed block (step 0) with no room: the first stream cannot be finished.
  MemoryBlock block("x");
  CMemoryStream out;
  // The three bytes written below only wait in the buffer. The restart is the first step that has
  // to store something, and it reports the failure as eStreamMisuse.
  ASSERT_EQ(out.Open(&block.data, &block.count, 0x6002, -1, 0), 1);
  out.Write("abc", 3).RestartCompression();
  EXPECT_EQ(out.GetError(), eStreamMisuse);
  EXPECT_EQ(out.Close(), 0);
  EXPECT_EQ(block.Bytes(), "x");

  // A read restart whose first stream is cut short.
  std::string cut = ZlibStream(PatternBytes(3000));
  cut.resize(cut.size() / 2);
  MemoryBlock stored(cut);
  CMemoryStream in;
  ASSERT_EQ(in.Open(&stored.data, &stored.count, 0x6001), 1);
  char first[4];
  // The first four bytes come out normally. The restart then looks for the end of the first
  // stream, runs out of data, and reports eStreamMisuse rather than eStreamEnd.
  in.Read(first, 4).RestartCompression();
  EXPECT_EQ(in.GetError(), eStreamMisuse);
}

TEST(Stream, DamagedZlibDataEndsOrFails) {
  std::string bytes = PatternBytes(50000);
  std::string stored = ZlibStream(bytes);
  std::string corrupted = stored;
  // Changes 40 bytes inside the compressed data, which leaves the header and the checksum as they
  // were.
  for (size_t i = 100; i < 140; ++i) corrupted[i] = static_cast<char>(corrupted[i] ^ 0x5A);
  std::string badCheck = stored;
  // The last byte belongs to the checksum that ends a zlib stream, so the data itself still
  // inflates correctly.
  badCheck.back() = static_cast<char>(badCheck.back() ^ 1);
  // Data that merely stops gives eStreamEnd; data that contradicts the format gives eStreamFailed.
  // The plain text fails at its first byte: 't' is 0x74, and zlib needs 8 in the low four bits,
  // not 4.
  struct Case {
    const char* name;
    std::string data;
    int32_t error;
    bool cut;  // what came out is a true beginning
  } cases[] = {
      {"cut in the middle", stored.substr(0, stored.size() / 2), eStreamEnd, true},
      {"cut before the checksum", stored.substr(0, stored.size() - 2), eStreamEnd, true},
      {"only the header", stored.substr(0, 2), eStreamEnd, true},
      {"empty", "", eStreamEnd, true},
      {"not zlib at all", "this is plain text, not zlib data", eStreamFailed, true},
      {"a corrupted block", corrupted, eStreamFailed, false},
      {"a wrong checksum", badCheck, eStreamFailed, true},
  };
  for (const Case& c : cases) {
    int32_t error = 0;
    std::string got = ReadThroughMemory(c.data, 0x6001, &error);
    EXPECT_EQ(error, c.error) << c.name;
    // A corrupted block may deliver wrong bytes before the damage is noticed, so for that case
    // only the amount is limited and the content is not compared.
    EXPECT_LE(got.size(), bytes.size()) << c.name;
    if (c.cut) {
      EXPECT_EQ(got, bytes.substr(0, got.size())) << c.name;
    }
  }
}

TEST(Stream, BadCompressionLevelFailsTheOpen) {
  MemoryBlock block;
  CMemoryStream out;
  // The level bits hold 0xA, which is 10. The open itself must fail, not the first write.
  EXPECT_EQ(out.Open(&block.data, &block.count, 0xA002), 0);  // deflate knows levels 1 to 9
  EXPECT_EQ(out.GetError(), eStreamFailed);
}

TEST(Stream, CloseReportsAnyErrorOfTheStreamsLife) {
  // Error 1 from a read, error 2 from misuse, error 4 from a store that takes nothing.
  MemoryBlock data("ab");
  CMemoryStream reader;
  ASSERT_EQ(reader.Open(&data.data, &data.count, eStreamRead), 1);
  char three[3];
  // Both bytes are delivered, but asking for a third sets eStreamEnd, and that alone makes Close
  // return 0.
  reader.Read(three, 3);
  EXPECT_EQ(reader.Close(), 0);

  CMemoryStream misused;
  ASSERT_EQ(misused.Open(&data.data, &data.count, eStreamRead), 1);
  misused.Write("a", 1);
  EXPECT_EQ(misused.Close(), 0);

  // The path leads to the device /dev/full, which can be opened but fails each write as if the
  // disk were full.
  CFileStream full("Z:\\dev\\full", eStreamWrite);
  ASSERT_TRUE(full.IsOpen());
  std::string bytes = PatternBytes(100);
  full.Write(bytes.data(), 100);
  EXPECT_EQ(full.GetError(), eStreamOk);  // still in the buffer
  // The 100 bytes never left the buffer before this, so the failure first shows when Close writes
  // them out. A caller who checks only GetError after Write would miss it.
  EXPECT_EQ(full.Close(), 0);
}

TEST(Stream, DwordsAreLittleEndianAndAFailedReadKeepsTheValue) {
  MemoryBlock block;
  CMemoryStream out;
  ASSERT_EQ(out.Open(&block.data, &block.count, eStreamWrite), 1);
  out.WriteDword(0x11223344u).WriteDword(0xFFFFFFFEu);
  ASSERT_EQ(out.Close(), 1);
  EXPECT_EQ(block.Bytes(), std::string("\x44\x33\x22\x11\xFE\xFF\xFF\xFF", 8));

  // Bytes() returns a copy, and the argument is complete before Set frees the old memory, so the
  // block can be extended from itself.
  block.Set(block.Bytes() + "\x01\x02");  // two dwords and half of a third
  CMemoryStream in;
  ASSERT_EQ(in.Open(&block.data, &block.count, eStreamRead), 1);
  uint32_t a = 0;
  // The signed overload reads 0xFFFFFFFE as -2. For the third dword only two of four bytes are
  // left, so `c` must keep its 77 and not receive half a value.
  int32_t b = 0, c = 77;
  in.ReadDword(a).ReadDword(b).ReadDword(c);
  EXPECT_EQ(a, 0x11223344u);
  EXPECT_EQ(b, -2);
  EXPECT_EQ(c, 77);
  EXPECT_EQ(in.GetError(), eStreamEnd);
}

TEST(Stream, CanWriteAndHasDataMakeRoomAndRefill) {
  MemoryBlock block;
  CMemoryStream out;
  ASSERT_EQ(out.Open(&block.data, &block.count, eStreamWrite), 1);
  std::string bytes = PatternBytes(512);
  out.Write(bytes.data(), 512);
  // The buffer is exactly full after the write, so CanWrite has to empty it into the block before
  // it can report room.
  EXPECT_EQ(out.CanWrite(), 1);
  EXPECT_EQ(block.count, 512);  // the full buffer went to the block
  ASSERT_EQ(out.Close(), 1);

  CMemoryStream in;
  ASSERT_EQ(in.Open(&block.data, &block.count, eStreamRead), 1);
  std::string all(512, '\0');
  in.Read(all.data(), 512);
  // Reading exactly as much as there is sets no error; the stream does not yet know that nothing
  // follows.
  EXPECT_EQ(in.GetError(), eStreamOk);
  // HasData is more than a query: it tries to refill the empty buffer and sets eStreamEnd when
  // nothing comes, so a Close after it would return 0.
  EXPECT_EQ(in.HasData(), 0);
  EXPECT_EQ(in.GetError(), eStreamEnd);
}

}  // namespace
