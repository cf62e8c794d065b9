// Memory streams: growth of the caller's block by steps, appending, reading the block, refusals.
#include "core/memory_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/core/stream_fixture.h"

namespace {

using vt_test::MemoryBlock;
using vt_test::PatternBytes;
using vt_test::ReadAll;

TEST(MemoryStream, EmptyBlockGrowsInStepsOf2048AndCountsWhatWasWritten) {
  MemoryBlock block;
  CMemoryStream s;
  ASSERT_EQ(s.Open(&block.data, &block.count, eStreamWrite), 1);
  std::string bytes = PatternBytes(5000);
  int blocks = 0;
  uint8_t* last = nullptr;
  // 5000 bytes make nine full pieces of 512 and a last one of 392.
  for (int i = 0; i < 5000; i += 512) {
    s.Write(bytes.data() + i, std::min(512, 5000 - i));
    // Growth is recognised by a changed address, so the expected 3 relies on each growth moving
    // the block.
    if (block.data != last) ++blocks;
    last = block.data;
  }
  EXPECT_EQ(blocks, 3);          // 2048, 4096 and 6144 bytes
  EXPECT_EQ(block.count, 4608);  // nine whole buffers so far
  // The last 392 bytes are still buffered; Close writes them out and brings the count from 4608 to
  // 5000.
  ASSERT_EQ(s.Close(), 1);
  EXPECT_EQ(block.data, last);
  EXPECT_EQ(block.count, 5000);
  EXPECT_EQ(block.Bytes(), bytes);
}

TEST(MemoryStream, WritingAppendsToTheBlockAndSizeChoosesWhere) {
  MemoryBlock block("head:");
  CMemoryStream s;
  // The size of -1 leaves the block's own count in force, so writing starts behind the five bytes
  // of "head:".
  ASSERT_EQ(s.Open(&block.data, &block.count, eStreamWrite, -1, 512), 1);
  std::string bytes = PatternBytes(3000);
  s.Write(bytes.data(), 3000);
  ASSERT_EQ(s.Close(), 1);
  EXPECT_EQ(block.Bytes(), "head:" + bytes);
}

TEST(MemoryStream, ReadsTheBlockOrItsFirstBytes) {
  std::string bytes = PatternBytes(1300);
  MemoryBlock block(bytes);
  CMemoryStream s;
  ASSERT_EQ(s.Open(&block.data, &block.count, eStreamRead), 1);
  EXPECT_EQ(ReadAll(s), bytes);
  s.Close();
  ASSERT_EQ(s.Open(&block.data, &block.count, eStreamRead, 700), 1);
  EXPECT_EQ(ReadAll(s), bytes.substr(0, 700));
  s.Close();
  // The claimed 2000 bytes are cut to the 1300 held, so the seek to 1250 leaves 50 bytes to read.
  ASSERT_EQ(s.Open(&block.data, &block.count, eStreamRead | eStreamSeekable, 2000), 1);  // more than held
  s.Seek(1250, 0);
  EXPECT_EQ(ReadAll(s), bytes.substr(1250));
}

TEST(MemoryStream, AbsentBlockReadsAsEmpty) {
  uint8_t* none = nullptr;
  // Starts at a wrong value to show that Open itself sets the count to 0 when there is no block.
  int32_t count = 99;
  CMemoryStream s;
  ASSERT_EQ(s.Open(&none, &count, eStreamRead), 1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(s.HasData(), 0);
  // The stream is at its end straight after opening, before anything was read.
  EXPECT_EQ(s.GetError(), eStreamEnd);
}

TEST(MemoryStream, OpenRefusesMissingAddressesAndSmallSteps) {
  MemoryBlock block("abc");
  struct Case {
    const char* name;
    bool block, count;
    uint32_t flags;
    // Growth step in bytes. For writing, 0 forbids growth and other values must be at least the
    // 512-byte buffer, so 511 and -2048 are refused while 512 passes; reading accepts even 7.
    int32_t step;
    int result;
  } cases[] = {
      {"no block address", false, true, eStreamRead, 0, 0},
      {"no count address", true, false, eStreamRead, 0, 0},
      {"step below a buffer", true, true, eStreamWrite, 511, 0},
      {"negative step", true, true, eStreamWrite, -2048, 0},
      {"step of a buffer", true, true, eStreamWrite, 512, 1},
      {"no growth", true, true, eStreamWrite, 0, 1},
      {"reading ignores the step", true, true, eStreamRead, 7, 1},
  };
  for (const Case& c : cases) {
    CMemoryStream s;
    EXPECT_EQ(s.Open(c.block ? &block.data : nullptr, c.count ? &block.count : nullptr, c.flags, -1, c.step),
              c.result)
        << c.name;
    EXPECT_EQ(s.GetError(), c.result ? eStreamOk : eStreamFailed) << c.name;
  }
  // The cases that open for writing write nothing, so the shared block must come through all of
  // them unchanged.
  EXPECT_EQ(block.Bytes(), "abc");
}

TEST(MemoryStream, FixedBlockRefusesToGrow) {
  MemoryBlock block("abc");
  uint8_t* held = block.data;
  CMemoryStream s;
  ASSERT_EQ(s.Open(&block.data, &block.count, eStreamWrite, -1, 0), 1);
  // A single byte only reaches the stream's buffer; the refusal shows when Close tries to move it
  // into the block.
  s.Write("d", 1);
  EXPECT_EQ(s.Close(), 0);
  EXPECT_EQ(block.data, held);
  EXPECT_EQ(block.Bytes(), "abc");
}

TEST(MemoryStream, BlockClaimedShorterThanItsCountStillGetsRoom) {
  // The caller's count says 600 bytes are used but the stream is told the block holds 10: the
  // appends land at the count and the block keeps its bytes when it grows.
  MemoryBlock block(std::string(600, 'o'));
  CMemoryStream s;
  // One step from the claimed size would give 10 + 512 = 522 bytes, less than the 600 in use, so
  // the growth must take the count into account too. The end result is 600 + 1000 = 1600.
  ASSERT_EQ(s.Open(&block.data, &block.count, eStreamWrite, 10, 512), 1);
  std::string bytes = PatternBytes(1000);
  s.Write(bytes.data(), 1000);
  ASSERT_EQ(s.Close(), 1);
  EXPECT_EQ(block.count, 1600);
  EXPECT_EQ(block.Bytes(), std::string(600, 'o') + bytes);
}

}  // namespace
