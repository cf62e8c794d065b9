// The bounded reader of parameter file bytes.
#include "world/param_reader.h"

#include <cstring>

#include "core/alloc.h"

// Reads little-endian integers, bytes, texts and counts from a block of memory, checking the bytes
// left before it touches them. Once m_failed is set, further reads fail too, so a caller may test
// late.
bool CParamReader::ReadInt(int32_t* value) {
  if (m_failed || GetRemaining() < 4) return Fail();
  const uint8_t* p = m_data + m_at;
  *value = static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
  m_at += 4;
  return true;
}

bool CParamReader::ReadByte(uint8_t* value) {
  if (m_failed || GetRemaining() < 1) return Fail();
  *value = m_data[m_at++];
  return true;
}

bool CParamReader::ReadText(char** text) {
  *text = nullptr;
  int32_t length = 0;
  if (!ReadCount(&length, 1)) return false;
  if (length == 0) return true;
  // The length was checked against the remaining bytes before this allocation; the extra zeroed
  // byte ends the string.
  auto* copy = static_cast<char*>(AllocZeroed(static_cast<size_t>(length) + 1));
  memcpy(copy, m_data + m_at, static_cast<size_t>(length));
  m_at += length;
  *text = copy;
  return true;
}

bool CParamReader::ReadCount(int32_t* count, int32_t minBytes, int32_t limit) {
  int32_t n = 0;
  if (!ReadInt(&n)) return false;
  // The product is taken in 64 bits: 0x40000000 elements of 4 bytes would wrap to 0 in 32.
  if (n < 0 || n > limit || int64_t{n} * minBytes > GetRemaining()) return Fail();
  *count = n;
  return true;
}

bool CParamReader::ReadGrowStep(int32_t* step) {
  int32_t n = 0;
  if (!ReadInt(&n)) return false;
  if (n < -1 || n > kMaxGrowStep) return Fail();
  *step = n;
  return true;
}
