// Zero-filled allocation with fatal out-of-memory handling.
#include "core/alloc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Hands out zero-filled memory and treats failure as the end of the program. The array and block
// variants check their size product first, then allocate through AllocZeroed, and a failure ends
// in one of the two printers, which flush stderr and abort.
void FatalOutOfMemory(uint64_t size) {
  fprintf(stderr, "Out of memory: cannot allocate %llu bytes\n", static_cast<unsigned long long>(size));
  fflush(stderr);
  abort();
}

namespace {

[[noreturn]] void FatalTooLarge(int64_t count, size_t elementSize) {
  fprintf(stderr, "Out of memory: cannot allocate %lld elements of %u bytes\n", static_cast<long long>(count),
          static_cast<unsigned>(elementSize));
  fflush(stderr);
  abort();
}

}  // namespace

void* AllocZeroed(size_t size) {
  void* block = malloc(size);
  if (!block) {
    if (size == 0) block = malloc(1);  // a valid pointer for size 0 even where malloc gives null
    if (!block) FatalOutOfMemory(size);
  }
  memset(block, 0, size);
  return block;
}

void* AllocZeroedArray(int64_t count, size_t elementSize) {
  // Dividing SIZE_MAX keeps the test itself from overflowing, and a zero element size skips the
  // division.
  if (count < 0 || (elementSize != 0 && static_cast<uint64_t>(count) > SIZE_MAX / elementSize)) {
    FatalTooLarge(count, elementSize);
  }
  return AllocZeroed(static_cast<size_t>(count) * elementSize);
}

CMemoryBlock* AllocBlock(CMemoryBlock*& chain, int count, size_t elementSize) {
  // The block header is taken off the limit first, so header plus elements also fits in size_t.
  if (count < 0 ||
      (elementSize != 0 && static_cast<uint64_t>(count) > (SIZE_MAX - sizeof(CMemoryBlock)) / elementSize)) {
    FatalTooLarge(count, elementSize);
  }
  auto* block = static_cast<CMemoryBlock*>(AllocZeroed(sizeof(CMemoryBlock) + count * elementSize));
  block->previous = chain;
  chain = block;
  return block;
}

void FreeBlockChain(CMemoryBlock*& chain) {
  while (chain) {
    // The link lies inside the block, so it is read before the block is freed.
    CMemoryBlock* previous = chain->previous;
    free(chain);
    chain = previous;
  }
}

void CZeroedNew::operator delete(void* block) noexcept { free(block); }
void CZeroedNew::operator delete[](void* block) noexcept { free(block); }
