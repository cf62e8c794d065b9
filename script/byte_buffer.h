// The growable, zero-filled byte array that holds script code and data blocks.
#pragma once

#include <cstdint>

#include "core/array.h"

class CByteBuffer : public CGrowableArray<uint8_t> {
 public:
  // Sizes beyond this are refused before anything is allocated: a 32-bit process has no room
  // for more, and the size arithmetic stays far from overflow. Running out of memory below it
  // is fatal with a clear message, as for every allocation of the program.
  static constexpr int32_t kMaxSize = 0x40000000;

  // Resizes to newSize bytes by the arrays' growth rule; added bytes are zero. A growStep of -1
  // keeps the stored step. With release set, a new size of 0 frees the memory. Returns 1, or 0
  // when the size is negative or beyond kMaxSize; the buffer is then unchanged.
  int SetSize(int32_t newSize, int32_t growStep = -1, int release = 1);

  // Appends count bytes; 1 on success, 0 (nothing appended) when the size would be refused.
  int Append(const void* bytes, int32_t count);
};
