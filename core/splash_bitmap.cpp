// Reading the splash bitmap with every size checked before anything is allocated.
#include "core/splash_bitmap.h"

#include <cstdlib>

namespace {

// Turns a 24-bit bitmap file into one block of tightly packed rows, and that block into top-down
// window pixels. Read empties the object, checks both headers against the file size, then fills a
// local block and hands it to the members only once the last row is in. An empty bitmap makes
// ToDisplayPixels write nothing.
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;

// Little-endian. The top byte becomes unsigned before its shift, as 0x80 or more shifted by 24
// would not fit a signed int.
int32_t ReadInt32(const uint8_t* p) {
  return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
}

uint16_t ReadUint16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

bool Stopped(const std::atomic<int32_t>* keepRunning) { return keepRunning && keepRunning->load() == 0; }

}  // namespace

void CSplashBitmap::Free() {
  free(m_pixels);
  m_pixels = nullptr;
  m_width = m_height = 0;
}

int CSplashBitmap::Read(pal::File& file, const std::atomic<int32_t>* keepRunning) {
  Free();
  uint8_t fileHeader[kFileHeaderSize];
  uint8_t info[kInfoHeaderSize];
  if (file.Read(fileHeader, kFileHeaderSize) != static_cast<int32_t>(kFileHeaderSize) ||
      file.Read(info, kInfoHeaderSize) != static_cast<int32_t>(kInfoHeaderSize))
    return 0;
  int32_t width = ReadInt32(info + 4);
  int32_t height = ReadInt32(info + 8);
  uint16_t bitCount = ReadUint16(info + 14);
  int32_t compression = ReadInt32(info + 16);
  if (bitCount != 24 || compression != 0) return 0;
  if (width < 1 || width > kMaxSplashSide || height < 1 || height > kMaxSplashSide) return 0;
  uint64_t rowBytes = static_cast<uint64_t>(width) * 3;
  // Rows are padded to a multiple of 4 bytes: width 5 gives 15 pixel bytes and a stride of 16. At
  // height 3 the file needs 16 * 2 + 15 = 47 bytes after its headers.
  uint64_t stride = (rowBytes + 3) & ~uint64_t{3};
  // The last row's padding may be missing; its pixels may not.
  uint64_t needed = stride * static_cast<uint64_t>(height - 1) + rowBytes;
  int64_t size = file.Size();
  if (size < 0 || static_cast<uint64_t>(size) < kFileHeaderSize + kInfoHeaderSize + needed) return 0;
  auto* pixels = static_cast<uint8_t*>(malloc(static_cast<size_t>(rowBytes * static_cast<uint64_t>(height))));
  if (!pixels) return 0;
  for (int32_t row = 0; row < height; ++row) {
    uint8_t* to = pixels + rowBytes * static_cast<uint64_t>(row);
    bool read = !Stopped(keepRunning) &&
                file.Read(to, static_cast<uint32_t>(rowBytes)) == static_cast<int32_t>(rowBytes);
    if (!read || (stride != rowBytes &&
                  !file.Seek(static_cast<int64_t>(stride - rowBytes), pal::SeekFrom::kCurrent))) {
      free(pixels);
      return 0;
    }
  }
  m_pixels = pixels;
  m_width = width;
  m_height = height;
  return 1;
}

void CSplashBitmap::ToDisplayPixels(uint32_t* out) const {
  size_t rowBytes = static_cast<size_t>(m_width) * 3;
  for (int32_t y = 0; y < m_height; ++y) {
    // Flips the picture: at height 3, y = 0 takes stored row 2 and y = 2 takes row 0.
    const uint8_t* stored = m_pixels + rowBytes * static_cast<size_t>(m_height - 1 - y);
    for (int32_t x = 0; x < m_width; ++x, stored += 3)
      *out++ = static_cast<uint32_t>(stored[2]) << 16 | static_cast<uint32_t>(stored[1]) << 8 | stored[0];
  }
}
