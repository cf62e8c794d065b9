// The movie decoder's bit reader.
#include "media/mpeg_bit_reader.h"

#include <cstring>

#include "core/stream.h"

// Reads a stream as bits through a window whose top bits come next. Reset marks the buffer as used
// up and lets Skip load the window, so it must run before any reading. Skip tops the window up
// byte by byte, and FillBuffer supplies the bytes.
void CMpegBitReader::Reset(CStream* stream) {
  m_stream = stream;
  m_position = kBufferSize;
  m_window = 0;
  m_validBits = 0;
  Skip(0);
}

void CMpegBitReader::Skip(int count) {
  m_window <<= count;
  m_validBits -= count;
  // With 22 bits left, the new byte is shifted by 2 to sit right below them, giving 30.
  while (m_validBits <= 24) {
    if (m_position == kBufferSize) FillBuffer();
    m_window |= uint32_t{m_buffer[m_position++]} << (24 - m_validBits);
    m_validBits += 8;
  }
}

uint32_t CMpegBitReader::Get(int count) {
  if (count == 0) return 0;
  uint32_t value = Peek(count);
  Skip(count);
  return value;
}

uint32_t CMpegBitReader::GetWord() {
  // Two halves are read because Skip takes at most 24 bits.
  uint32_t high = Get(16);
  return high << 16 | Get(16);
}

void CMpegBitReader::SkipToStartCode() {
  AlignToByte();
  while (Peek(24) != 1) Skip(8);
}

// A short read is padded with sequence-end codes, so every search ends at the end of the file.
void CMpegBitReader::FillBuffer() {
  int32_t delivered = 0;
  if (m_stream) m_stream->ReadSome(m_buffer, kBufferSize, &delivered);
  if (delivered < 0) delivered = 0;
  if (delivered > kBufferSize) delivered = kBufferSize;
  int32_t padded = (delivered + 3) & ~3;
  std::memset(m_buffer + delivered, 0, padded - delivered);
  static const uint8_t kSequenceEnd[4] = {0x00, 0x00, 0x01, 0xB7};
  for (int32_t i = padded; i < kBufferSize; i += 4) std::memcpy(m_buffer + i, kSequenceEnd, 4);
  m_position = 0;
}
