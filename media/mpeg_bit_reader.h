// The movie decoder's bit reader: a 32-bit window over 2,048-byte refills of its stream.
#pragma once

#include <cstdint>

class CStream;

class CMpegBitReader {
 public:
  static constexpr int kBufferSize = 2048;

  // Starts reading `stream` (null reads as an empty file) from its current position.
  void Reset(CStream* stream);

  // The next `count` bits (1..32), most significant first, without taking them. The window
  // always holds more than 24 bits, and exactly 32 right after AlignToByte.
  uint32_t Peek(int count) const { return m_window >> (32 - count); }
  // Takes `count` bits (0..24).
  void Skip(int count);
  uint32_t Get(int count);
  uint32_t GetWord();  // 32 bits
  void AlignToByte() { Skip(m_validBits & 7); }
  // Aligns, then drops bytes until the window starts with 00 00 01.
  void SkipToStartCode();

 private:
  void FillBuffer();

  CStream* m_stream = nullptr;
  uint8_t m_buffer[kBufferSize] = {};
  int32_t m_position = kBufferSize;
  uint32_t m_window = 0;
  int32_t m_validBits = 0;
};
