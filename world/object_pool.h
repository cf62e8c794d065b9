// Pools of fixed-size slots, in blocks of 256, for the short-lived objects and records.
#pragma once

#include <cstddef>
#include <cstdint>

// Hands out slots of one element size. Blocks are never given back while the program runs;
// freed slots are reused last in, first out, the first block with a free slot first. A pool
// without zero-fill hands out reused slots with the bytes their last user left.
class CObjectPool {
 public:
  static constexpr int kBlockElements = 256;
  static constexpr int kMaxBlocks = 255;  // the block count is a byte

  CObjectPool(size_t elementSize, bool zeroFill);
  CObjectPool(const CObjectPool&) = delete;
  CObjectPool& operator=(const CObjectPool&) = delete;
  virtual ~CObjectPool();

  // One slot. A size above the element size (a class that did not declare a pool of its own)
  // and a pool that would need a 256th block are fatal.
  void* Alloc(size_t size);
  // The same, but null instead of the end when every one of the 255 blocks is full.
  void* TryAlloc(size_t size);
  // Takes back a slot of this pool; any other pointer is fatal.
  void Free(void* element);

  int GetBlockCount() const { return m_blockCount; }
  size_t GetElementSize() const { return m_elementSize; }

 private:
  void AddBlock();

  uint8_t* m_blocks[kBlockElements] = {};
  uint16_t* m_indexStacks[kBlockElements] = {};
  uint16_t m_freeCounts[kBlockElements] = {};
  uint8_t m_blockCount = 0;
  int32_t m_zeroFill = 0;
  size_t m_elementSize = 0;
};

// The pool of T, made at its first use and freed at exit. A pooled class declares
//   static constexpr bool kPoolZeroFill = ...;
//   static void* operator new(size_t size) { return PoolOf<CMine>().Alloc(size); }
//   static void operator delete(void* slot) { PoolOf<CMine>().Free(slot); }
// so that every creation takes a slot and its deleting destructor gives it back.
template <class T>
CObjectPool& PoolOf() {
  static CObjectPool pool(sizeof(T), T::kPoolZeroFill);
  return pool;
}
