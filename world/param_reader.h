// The bounded reader of a parameter file's bytes: every count and length is checked against what
// remains before anything is made for it.
#pragma once

#include <cstdint>

// Reads little-endian values from a block the caller holds. The first refused read makes the
// reader failed, after which every read fails too.
class CParamReader {
 public:
  CParamReader(const uint8_t* data, int32_t size) : m_data(data), m_size(size < 0 ? 0 : size) {}

  bool ReadInt(int32_t* value);
  bool ReadByte(uint8_t* value);
  // A 32-bit length, then that many bytes. Length 0 gives null; any other a new zero-terminated
  // copy (given back with free()). A length beyond the remaining bytes is refused.
  bool ReadText(char** text);
  // A count of elements that each take at least `minBytes` of the remaining bytes: refused when
  // negative, above `limit`, or when that many cannot fit in what remains.
  bool ReadCount(int32_t* count, int32_t minBytes, int32_t limit = INT32_MAX);
  // An array's grow step: -1 (keep the array's own) or 0..kMaxGrowStep.
  bool ReadGrowStep(int32_t* step);

  int32_t GetRemaining() const { return m_size - m_at; }
  bool IsFailed() const { return m_failed; }

  // A larger step would make the array's next growth claim memory the file never paid for.
  static constexpr int32_t kMaxGrowStep = 1 << 16;

 private:
  bool Fail() {
    m_failed = true;
    return false;
  }

  const uint8_t* m_data;
  int32_t m_size;
  int32_t m_at = 0;
  bool m_failed = false;
};
