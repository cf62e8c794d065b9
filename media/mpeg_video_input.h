// The byte source a movie decoder reads its file from.
#pragma once

#include <cstdint>

// Stands for the core's stream until that exists; the decoder calls only these two.
class CMpegVideoInput {
 public:
  virtual ~CMpegVideoInput() = default;
  // Copies up to `count` bytes into `buffer`; the number delivered, fewer at the end of the data.
  virtual int32_t ReadSome(void* buffer, int32_t count) = 0;
  virtual void Close() {}
};
