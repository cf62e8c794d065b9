// Size checks and appending of the byte buffer.
#include "script/byte_buffer.h"

#include <cstring>

int CByteBuffer::SetSize(int32_t newSize, int32_t growStep, int release) {
  if (newSize < 0 || newSize > kMaxSize) return 0;
  CGrowableArray<uint8_t>::SetSize(newSize, growStep, release);
  return 1;
}

int CByteBuffer::Append(const void* bytes, int32_t count) {
  int32_t at = GetSize();
  // The limit is compared with the room left, kMaxSize - at, because at + count could overflow for
  // a large count; the sum is formed only after that test.
  if (count < 0 || count > kMaxSize - at || !SetSize(at + count, -1, 1)) return 0;
  if (count > 0) std::memcpy(GetData() + at, bytes, count);
  return 1;
}
