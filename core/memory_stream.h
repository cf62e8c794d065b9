// The stream over a memory block that its caller holds, and the rest of a stream read into memory.
#pragma once

#include <vector>

#include "core/stream.h"

// The block belongs to the caller, allocated with AllocZeroed or malloc: the stream replaces the
// caller's pointer when it grows the block (freeing the old one) and raises the caller's byte
// count when data is written past it.
class CMemoryStream : public CStream {
 public:
  static constexpr int32_t kDefaultStep = 2048;

  CMemoryStream() = default;
  ~CMemoryStream() override;

  // Size -1 means the current count. Reading starts at the block's start; writing appends after
  // size bytes (the block is taken to hold exactly size). Step 0 on an empty block means 2048;
  // a write stream refuses a smaller step other than 0, which never grows the block.
  int Open(uint8_t** block, int32_t* count, uint32_t flags, int32_t size = -1, int32_t step = 0);

  int32_t RawRead(void* buffer, int32_t* count, int32_t position) override;
  int32_t RawWrite(const void* buffer, int32_t* count, int32_t position) override;
  int32_t RawFlush() override { return eStreamOk; }

 private:
  uint8_t** m_block = nullptr;
  int32_t* m_count = nullptr;
  int32_t m_cursor = 0;  // reading: the read position; writing: the block's capacity
  int32_t m_step = 0;
};

// The rest of a read stream appended to `bytes`; false on a read error or past 2 GB.
bool ReadAllBytes(CStream& in, std::vector<uint8_t>& bytes);
