// The program's allocator: zero-filled blocks, checked sizes, and block chains for node pools.
#pragma once

#include <cstddef>
#include <cstdint>

// A zero-filled block of `size` bytes, given back with free(). Running out of memory is fatal:
// it prints why and aborts, so no caller ever sees a null block.
void* AllocZeroed(size_t size);

// AllocZeroed(count * elementSize) with the product checked; a negative count or a product that
// does not fit the address space is fatal like running out of memory.
void* AllocZeroedArray(int64_t count, size_t elementSize);

// Prints "Out of memory" with the size asked for and aborts.
[[noreturn]] void FatalOutOfMemory(uint64_t size);

// One block of a hash table's or list's node chain: the link to the previous block, then the
// elements (8-aligned).
struct CMemoryBlock {
  CMemoryBlock* previous;
  uint32_t reserved;
  void* Data() { return this + 1; }
};

// A new zero-filled block of `count` elements of `elementSize` bytes, pushed in front of `chain`.
CMemoryBlock* AllocBlock(CMemoryBlock*& chain, int count, size_t elementSize);

// Frees every block of the chain and leaves it empty.
void FreeBlockChain(CMemoryBlock*& chain);

// Base for classes whose objects start zero-filled, as every engine object may rely on.
struct CZeroedNew {
  static void* operator new(size_t size) { return AllocZeroed(size); }
  static void* operator new[](size_t size) { return AllocZeroed(size); }
  static void operator delete(void* block) noexcept;
  static void operator delete[](void* block) noexcept;
};
