// The memory stream: reads from and appends to a caller's block, growing it by steps; reading a
// stream's rest into memory.
#include "core/memory_stream.h"

#include <cstdlib>
#include <cstring>

#include "core/alloc.h"

CMemoryStream::~CMemoryStream() { Close(); }

int CMemoryStream::Open(uint8_t** block, int32_t* count, uint32_t flags, int32_t size, int32_t step) {
  if (!block || !count || m_flags != 0 || m_error != eStreamOk) {
    m_error = eStreamFailed;
    return 0;
  }
  if (!*block) *count = 0;
  if (*count < 0) *count = 0;
  if (size == -1) size = *count;
  if (step == 0 && (!*block || *count == 0)) step = kDefaultStep;
  // Each raw write passes at most one buffer, so a step of one buffer or more always makes room.
  bool badStep = (flags & eStreamWrite) && (step < 0 || (step > 0 && step < kBufferSize));
  if (size < 0 || badStep) {
    m_error = eStreamFailed;
    return 0;
  }
  m_block = block;
  m_count = count;
  m_step = step;
  // Appends land at the count, so a block claimed shorter than its count holds the count.
  m_cursor = (flags & eStreamWrite) ? (size > *count ? size : *count) : 0;
  return CStream::Open(flags, 0, size);
}

int32_t CMemoryStream::RawRead(void* buffer, int32_t* count, int32_t position) {
  int32_t at = position < 0 ? m_cursor : position;
  int32_t left = *m_count - at;
  if (left < 0 || !*m_block) left = 0;
  int32_t n = *count < left ? *count : left;
  if (n < 0) n = 0;
  if (n > 0) memcpy(buffer, *m_block + at, n);
  m_cursor = at + n;
  *count = n;
  return n == 0 ? eStreamEnd : eStreamOk;
}

int32_t CMemoryStream::RawWrite(const void* buffer, int32_t* count, int32_t position) {
  int32_t n = *count;
  int64_t at = position < 0 ? *m_count : position;
  int64_t end = at + n;
  if (end > m_cursor) {
    if (m_step == 0) {
      *count = 0;
      return eStreamFailed;
    }
    // Writes come from the buffer, at most one step past the capacity; should one reach further,
    // the block grows by as many steps as it takes.
    int64_t capacity = m_cursor + int64_t{m_step} * ((end - m_cursor + m_step - 1) / m_step);
    if (capacity > INT32_MAX) {
      *count = 0;
      return eStreamFailed;
    }
    auto* grown = static_cast<uint8_t*>(AllocZeroed(static_cast<size_t>(capacity)));
    if (*m_block && m_cursor > 0) memcpy(grown, *m_block, m_cursor);
    free(*m_block);
    *m_block = grown;
    m_cursor = static_cast<int32_t>(capacity);
  }
  memcpy(*m_block + at, buffer, n);
  if (end > *m_count) *m_count = static_cast<int32_t>(end);
  return eStreamOk;
}

bool ReadAllBytes(CStream& in, std::vector<uint8_t>& bytes) {
  constexpr int32_t kChunk = 65536;
  for (;;) {
    size_t at = bytes.size();
    bytes.resize(at + kChunk);
    int32_t got = 0;
    in.ReadSome(bytes.data() + at, kChunk, &got);
    bytes.resize(at + got);
    if (got < kChunk) return in.GetError() == eStreamOk || in.GetError() == eStreamEnd;
    if (bytes.size() > INT32_MAX - kChunk) return false;
  }
}
