// The splash picture's file: an uncompressed 24-bit bitmap, read row by row as it is stored.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/file.h"

// The largest width and height a splash picture may have.
constexpr int32_t kMaxSplashSide = 8192;

// The rows as stored in the file (bottom row first), 3 bytes per pixel in blue, green, red
// order, without the rows' padding.
class CSplashBitmap {
 public:
  CSplashBitmap() = default;
  ~CSplashBitmap() { Free(); }
  CSplashBitmap(const CSplashBitmap&) = delete;
  CSplashBitmap& operator=(const CSplashBitmap&) = delete;

  // Reads the 14-byte file header, the 40-byte information header and the rows after them.
  // 0, leaving the bitmap empty, for: a header cut short; a bit count other than 24 or any
  // compression; a width or height outside 1 to kMaxSplashSide (a top-down picture has a
  // negative height); a file too short for its rows; `keepRunning` cleared while reading.
  int Read(pal::File& file, const std::atomic<int32_t>* keepRunning = nullptr);
  void Free();

  const uint8_t* GetPixels() const { return m_pixels; }
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }

  // The picture as a window shows it: width x height values 0x00RRGGBB, top row first.
  void ToDisplayPixels(uint32_t* out) const;

 private:
  uint8_t* m_pixels = nullptr;
  int32_t m_width = 0;
  int32_t m_height = 0;
};
