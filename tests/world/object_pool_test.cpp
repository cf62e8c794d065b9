// Object pools: the order of slots, reuse last in first out, block growth, zero-fill on reuse,
// and the fatal misuses.
#include "world/object_pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The distance in bytes between neighbouring elements; the tests find slots by address, so the
// third element lies 24 bytes after the first.
constexpr size_t kSize = 12;

uint8_t* Slot(CObjectPool& pool) { return static_cast<uint8_t*>(pool.Alloc(kSize)); }

TEST(ObjectPool, FreshBlockHandsOutElementsInOrderAndReusesLastFreedFirst) {
  CObjectPool pool(kSize, true);
  // A pool takes no memory until the first Alloc, which brings the first block.
  EXPECT_EQ(pool.GetBlockCount(), 0);
  uint8_t* first = Slot(pool);
  EXPECT_EQ(pool.GetBlockCount(), 1);
  uint8_t* second = Slot(pool);
  uint8_t* third = Slot(pool);
  EXPECT_EQ(second, first + kSize);
  EXPECT_EQ(third, first + 2 * kSize);

  pool.Free(first);
  EXPECT_EQ(Slot(pool), first);
  // Freed slots form a stack: first goes in, then third, so third comes out before first. With the
  // stack empty, the block continues at its fourth element, 36 bytes in.
  pool.Free(first);
  pool.Free(third);
  EXPECT_EQ(Slot(pool), third);
  EXPECT_EQ(Slot(pool), first);
  EXPECT_EQ(Slot(pool), first + 3 * kSize);
}

TEST(ObjectPool, FullBlockAddsASecondAndFreedSlotsOfTheFirstComeFirst) {
  CObjectPool pool(kSize, false);
  std::vector<uint8_t*> slots;
  for (int i = 0; i < CObjectPool::kBlockElements; ++i) slots.push_back(Slot(pool));
  EXPECT_EQ(pool.GetBlockCount(), 1);
  // A block has 256 elements, so the last starts 255 * 12 = 3060 bytes after the first.
  EXPECT_EQ(slots.back(), slots.front() + 255 * kSize);
  uint8_t* next = Slot(pool);
  EXPECT_EQ(pool.GetBlockCount(), 2);
  uint8_t* afterNext = Slot(pool);
  EXPECT_EQ(afterNext, next + kSize);

  pool.Free(slots[100]);
  EXPECT_EQ(Slot(pool), slots[100]);
  // Slots of both blocks go on the same stack: the one freed last is returned first, whichever
  // block it lies in, and no third block is added.
  pool.Free(next);
  pool.Free(slots[255]);  // the last element of the first block
  EXPECT_EQ(Slot(pool), slots[255]);
  EXPECT_EQ(Slot(pool), next);
  EXPECT_EQ(pool.GetBlockCount(), 2);
}

TEST(ObjectPool, ReusedSlotsAreZeroOnlyInZeroFillPools) {
  for (bool zeroFill : {true, false}) {
    SCOPED_TRACE(zeroFill);
    CObjectPool pool(kSize, zeroFill);
    uint8_t* slot = Slot(pool);
    EXPECT_EQ(slot[0] | slot[kSize - 1], 0);  // a new block starts zeroed in every pool
    memset(slot, 0xAB, kSize);
    pool.Free(slot);
    // The loop below reads through the old pointer, so it says something about reuse only if the
    // same slot came back.
    ASSERT_EQ(Slot(pool), slot);
    uint8_t expected = zeroFill ? 0 : 0xAB;
    for (size_t i = 0; i < kSize; ++i) EXPECT_EQ(slot[i], expected) << i;
  }
}

TEST(ObjectPoolDeathTest, MisusesAreFatal) {
  // The message printed before the last Alloc is part of the expected output, so a death while the
  // blocks are still filling fails the test.
  EXPECT_DEATH(
      {
        CObjectPool pool(4, false);
        for (int i = 0; i < CObjectPool::kMaxBlocks * CObjectPool::kBlockElements; ++i) pool.Alloc(4);
        fprintf(stderr, "all blocks handed out\n");
        pool.Alloc(4);
      },
      "all blocks handed out\n.*full");
  // The address lies inside a block but not at the start of an element.
  EXPECT_DEATH(
      {
        CObjectPool pool(kSize, false);
        uint8_t* slot = Slot(pool);
        pool.Free(slot + 1);
      },
      "did not hand out");
  // One slot is taken first so that a block exists for the foreign address to be compared with.
  EXPECT_DEATH(
      {
        CObjectPool pool(kSize, false);
        int elsewhere = 0;
        Slot(pool);
        pool.Free(&elsewhere);
      },
      "did not hand out");
  EXPECT_DEATH(
      {
        CObjectPool pool(kSize, false);
        pool.Alloc(kSize + 4);
      },
      "larger element");
}

}  // namespace
