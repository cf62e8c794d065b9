// Zero-filled allocation, checked sizes, fatal out of memory, block chains.
#include "core/alloc.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/str.h"

namespace {

// Checks that blocks come back zeroed, that impossible sizes end the process, and that chained
// blocks link from newest to oldest. Blocks from AllocZeroed are given back with free, chains with
// FreeBlockChain.
TEST(Alloc, ZeroFilledAndValidForSizeZero) {
  void* none = AllocZeroed(0);
  EXPECT_NE(none, nullptr);
  free(none);
  auto* bytes = static_cast<unsigned char*>(AllocZeroed(300));
  for (int i = 0; i < 300; ++i) ASSERT_EQ(bytes[i], 0);
  free(bytes);
}

TEST(AllocDeathTest, OverflowingSizesAreFatalNotShort) {
  // 0x40000001 * 4 is 0x100000004, which cut to 32 bits would leave a block of 4 bytes.
  EXPECT_DEATH(AllocZeroedArray(0x40000001, 4), "Out of memory");
  EXPECT_DEATH(AllocZeroedArray(-1, 4), "Out of memory");
  CMemoryBlock* chain = nullptr;
  EXPECT_DEATH(AllocBlock(chain, 0x7FFFFFFF, 16), "Out of memory");
  CNarrowStr s;
  EXPECT_DEATH(s.Reserve(0x40000000), "Out of memory");  // 2 x capacity + 16 would wrap
}

TEST(Alloc, BlockChains) {
  CMemoryBlock* chain = nullptr;
  CMemoryBlock* first = AllocBlock(chain, 10, 28);
  CMemoryBlock* second = AllocBlock(chain, 10, 28);
  EXPECT_EQ(chain, second);
  EXPECT_EQ(second->previous, first);
  EXPECT_EQ(first->previous, nullptr);
  auto* nodes = static_cast<unsigned char*>(second->Data());
  EXPECT_EQ(reinterpret_cast<uintptr_t>(nodes) % 8, 0u);
  // 10 elements of 28 bytes make 280.
  for (int i = 0; i < 280; ++i) ASSERT_EQ(nodes[i], 0);
  FreeBlockChain(chain);
  EXPECT_EQ(chain, nullptr);
}

}  // namespace
