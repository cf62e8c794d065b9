// The object pools: block scans, index stacks, and the fatal misuses.
#include "world/object_pool.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/alloc.h"

namespace {

// Does not return: the message is flushed before the abort so that it is not lost.
[[noreturn]] void FatalPool(const char* why, size_t elementSize) {
  fprintf(stderr, "Object pool of %u-byte elements: %s\n", static_cast<unsigned>(elementSize), why);
  fflush(stderr);
  abort();
}

}  // namespace

// An element size of 0 becomes 1, which keeps the division and remainder in Free defined.
CObjectPool::CObjectPool(size_t elementSize, bool zeroFill)
    : m_zeroFill(zeroFill ? 1 : 0), m_elementSize(elementSize ? elementSize : 1) {}

// Frees the memory of each block without running destructors; slots still handed out become
// invalid.
CObjectPool::~CObjectPool() {
  for (int i = 0; i < m_blockCount; ++i) {
    free(m_blocks[i]);
    free(m_indexStacks[i]);
  }
}

void CObjectPool::AddBlock() {
  if (m_blockCount == kMaxBlocks) FatalPool("full, all 255 blocks of 256 elements in use", m_elementSize);
  int block = m_blockCount;
  m_blocks[block] = static_cast<uint8_t*>(AllocZeroedArray(kBlockElements, m_elementSize));
  m_indexStacks[block] = static_cast<uint16_t*>(AllocZeroedArray(kBlockElements, sizeof(uint16_t)));
  // Popped from the top, so a fresh block hands out elements 0, 1, 2 ...
  for (int j = 0; j < kBlockElements; ++j)
    m_indexStacks[block][j] = static_cast<uint16_t>(kBlockElements - 1 - j);
  m_freeCounts[block] = kBlockElements;
  ++m_blockCount;
}

void* CObjectPool::Alloc(size_t size) {
  if (size > m_elementSize) FatalPool("asked for a larger element", m_elementSize);
  int block = 0;
  while (block < m_blockCount && m_freeCounts[block] == 0) ++block;
  // No block has a free slot, so a new one is added at the index the scan stopped at.
  if (block == m_blockCount) AddBlock();
  // The count is lowered first and then indexes the top of the stack: in a fresh block 256 becomes
  // 255, where index 0 lies.
  int index = m_indexStacks[block][--m_freeCounts[block]];
  uint8_t* element = m_blocks[block] + index * m_elementSize;
  if (m_zeroFill) memset(element, 0, m_elementSize);
  return element;
}

void* CObjectPool::TryAlloc(size_t size) {
  // Below the block limit Alloc can still add a block, so the scan is needed only at the limit.
  if (m_blockCount == kMaxBlocks) {
    int block = 0;
    while (block < m_blockCount && m_freeCounts[block] == 0) ++block;
    if (block == m_blockCount) return nullptr;
  }
  return Alloc(size);
}

void CObjectPool::Free(void* element) {
  if (!element) return;
  auto* at = static_cast<uint8_t*>(element);
  for (int block = 0; block < m_blockCount; ++block) {
    uint8_t* start = m_blocks[block];
    // The last slot starts at 255 times the element size, so anything beyond that is not a slot
    // start of this block.
    if (at < start || at > start + (kBlockElements - 1) * m_elementSize) continue;
    size_t offset = static_cast<size_t>(at - start);
    // A pointer into the middle of a slot, or into a block with nothing handed out, ends in the
    // fatal message below.
    if (offset % m_elementSize != 0 || m_freeCounts[block] == kBlockElements) break;
    // Pushed on top, so the next allocation from this block returns it. With 64-byte elements,
    // offset 192 is index 3.
    m_indexStacks[block][m_freeCounts[block]++] = static_cast<uint16_t>(offset / m_elementSize);
    return;
  }
  FatalPool("freed a pointer it did not hand out", m_elementSize);
}
