// The byte buffer's growth rule, zero-filling, release and refusals.
#include "script/byte_buffer.h"

#include <gtest/gtest.h>

namespace {

// Fills a buffer to `size` bytes with capacity exactly `size` (a first allocation).
void Fill(CByteBuffer* b, int32_t size) {
  ASSERT_EQ(b->SetSize(size), 1);
  // 0xAB differs from zero, so the tests can tell bytes that were kept from bytes that SetSize
  // cleared.
  for (int32_t i = 0; i < size; ++i) b->GetData()[i] = 0xAB;
}

TEST(ByteBuffer, FirstAllocationIsExactAndZero) {
  CByteBuffer b;
  ASSERT_EQ(b.SetSize(5), 1);
  EXPECT_EQ(b.GetSize(), 5);
  EXPECT_EQ(b.GetCapacity(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(b.GetData()[i], 0) << i;
}

TEST(ByteBuffer, AutomaticGrowthIsAnEighthWithinFourTo1024) {
  struct Case {
    int32_t size;
    int32_t expectCapacity;  // after growing by one byte
  } cases[] = {
      {64, 72},        // 64 / 8
      {16, 20},        // 2, raised to 4
      {1, 5},          // 0, raised to 4
      {16000, 17024},  // 2000, cut to 1024
      {8192, 9216},    // exactly 1024
  };
  for (const Case& c : cases) {
    CByteBuffer b;
    // Fill leaves no spare room, so asking for one more byte has to allocate again and the growth
    // rule decides the new capacity.
    Fill(&b, c.size);
    ASSERT_EQ(b.SetSize(c.size + 1), 1);
    EXPECT_EQ(b.GetCapacity(), c.expectCapacity) << c.size;
    EXPECT_EQ(b.GetSize(), c.size + 1);
    EXPECT_EQ(b.GetData()[c.size - 1], 0xAB) << "kept";
    EXPECT_EQ(b.GetData()[c.size], 0) << "new byte zero";
  }
}

TEST(ByteBuffer, LargerRequestThanTheStepTakesTheRequest) {
  CByteBuffer b;
  Fill(&b, 64);
  // An eighth of 64 is 8, which would give only 72 bytes, so the capacity becomes the 100 asked
  // for.
  ASSERT_EQ(b.SetSize(100), 1);
  EXPECT_EQ(b.GetCapacity(), 100);
}

TEST(ByteBuffer, SetStepIsUsedForEveryLaterGrowth) {
  CByteBuffer b;
  // The step of 100 plays no part in the first allocation, which stays exact at 10. Size 11 then
  // overflows 10 and gives 10 + 100 = 110, and size 111 gives 210. Passing -1 keeps the step
  // already set.
  ASSERT_EQ(b.SetSize(10, 100), 1);
  EXPECT_EQ(b.GetCapacity(), 10);
  ASSERT_EQ(b.SetSize(11), 1);
  EXPECT_EQ(b.GetCapacity(), 110);
  ASSERT_EQ(b.SetSize(111, -1), 1);
  EXPECT_EQ(b.GetCapacity(), 210);
  EXPECT_EQ(b.GetGrowStep(), 100);
}

TEST(ByteBuffer, ShrinkKeepsMemoryAndRegrowthIsZeroAgain) {
  CByteBuffer b;
  Fill(&b, 8);
  ASSERT_EQ(b.SetSize(3), 1);
  EXPECT_EQ(b.GetCapacity(), 8);
  // Size 8 still fits the old capacity, so no new block comes to the rescue: bytes 3 to 7 would
  // still read 0xAB unless SetSize cleared them. Bytes 0 to 2 were inside the shrunken size and
  // are kept.
  ASSERT_EQ(b.SetSize(8), 1);
  EXPECT_EQ(b.GetData()[2], 0xAB);
  for (int i = 3; i < 8; ++i) EXPECT_EQ(b.GetData()[i], 0) << i;
}

TEST(ByteBuffer, SizeZeroFreesOnlyWithTheReleaseFlag) {
  CByteBuffer b;
  Fill(&b, 8);
  ASSERT_EQ(b.SetSize(0, -1, 0), 1);
  EXPECT_NE(b.GetData(), nullptr);
  EXPECT_EQ(b.GetCapacity(), 8);
  ASSERT_EQ(b.SetSize(0, -1, 1), 1);
  EXPECT_EQ(b.GetData(), nullptr);
  EXPECT_EQ(b.GetSize(), 0);
  EXPECT_EQ(b.GetCapacity(), 0);
}

TEST(ByteBuffer, RefusedSizesLeaveTheBufferAsItWas) {
  CByteBuffer b;
  Fill(&b, 4);
  // A negative size, the first size over the limit, and the largest int32_t.
  for (int32_t bad : {-1, CByteBuffer::kMaxSize + 1, 0x7FFFFFFF}) {
    EXPECT_EQ(b.SetSize(bad), 0) << bad;
    EXPECT_EQ(b.GetSize(), 4);
    EXPECT_EQ(b.GetCapacity(), 4);
    EXPECT_EQ(b.GetData()[3], 0xAB);
  }
  EXPECT_EQ(b.Append("xy", -1), 0);
  EXPECT_EQ(b.Append("xy", CByteBuffer::kMaxSize), 0);  // 4 + that is over the limit
  EXPECT_EQ(b.GetSize(), 4);
}

TEST(ByteBuffer, AppendAddsAtTheEnd) {
  CByteBuffer b;
  ASSERT_EQ(b.Append("ab", 2), 1);
  ASSERT_EQ(b.Append("cde", 3), 1);
  // A null pointer is accepted with a count of zero and adds nothing, as the size of 5 below
  // shows.
  ASSERT_EQ(b.Append(nullptr, 0), 1);
  ASSERT_EQ(b.GetSize(), 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.GetData()), 5), "abcde");
}

}  // namespace
