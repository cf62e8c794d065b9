// CMpegVideoDecoder::ConvertToRgb: YUV 4:2:0 to 16- and 32-bit pixels in 16-bit fixed point.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "media/mpeg_video_decoder.h"

namespace {

// The high half of a signed 16 x 16-bit product, as a packed multiply gives it.
int MultiplyHigh(int a, int b) { return (a * b) >> 16; }
// The limits are those of a signed 16-bit lane. Byte samples keep these sums within a few hundred,
// so in ToRgb the visible clipping is done by ToByte.
int AddSaturated(int a, int b) { return std::clamp(a + b, -32768, 32767); }
int ToByte(int value) { return std::clamp(value, 0, 255); }

struct Rgb {
  int r, g, b;
};

// BT.601 studio range: 1.164 (Y - 16), 1.596, 0.813, 0.392, 2.017 for the colour differences.
Rgb ToRgb(int y, int cb, int cr) {
  // The factor 8 on the sample and the 16-bit shift belong together: 8 * 9538 / 65536 is 1.164. Y
  // = 16 gives 0, and Y = 235 gives 1752 * 9538 >> 16 = 254.
  int luma = MultiplyHigh(8 * y - 128, 9538);
  int u = 8 * (cb - 128), v = 8 * (cr - 128);
  int r = AddSaturated(luma, MultiplyHigh(v, 13074));
  // The shift rounds down, so where the minus sign stands matters. For v = 8 the product with
  // -6659 yields -1, while for u = 8 the negated product with 3209 yields 0.
  int g = AddSaturated(AddSaturated(luma, MultiplyHigh(v, -6659)), -MultiplyHigh(u, 3209));
  int b = AddSaturated(luma, MultiplyHigh(u, 16525));
  return {ToByte(r), ToByte(g), ToByte(b)};
}

template <int kFormat>
void Store(uint8_t* row, int x, Rgb c) {
  if constexpr (kFormat == 1 || kFormat == 5) {
    uint8_t* pixel = row + 4 * x;
    pixel[0] = uint8_t(kFormat == 1 ? c.b : c.r);
    pixel[1] = uint8_t(c.g);
    pixel[2] = uint8_t(kFormat == 1 ? c.r : c.b);
    pixel[3] = 0;
  } else {
    // The value is stored in the byte order of the machine, and the copy needs no aligned row. In
    // format 3, r = 255, g = 128, b = 8 becomes 31 << 11 | 32 << 5 | 1 = 0xFC01.
    uint16_t value = 0;
    if constexpr (kFormat == 2) value = uint16_t((c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3);
    if constexpr (kFormat == 3) value = uint16_t((c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3);
    if constexpr (kFormat == 4) value = uint16_t((c.r >> 4) << 8 | (c.g >> 4) << 4 | c.b >> 4);
    std::memcpy(row + 2 * x, &value, 2);
  }
}

// Borrowed pointers to tightly packed planes: the width is also the step to the next row, and
// chroma is half as large both ways.
struct Planes {
  const uint8_t* y;
  const uint8_t* cb;
  const uint8_t* cr;
  int width, height;  // luma
};

template <int kFormat>
void ConvertRows(const Planes& planes, uint8_t* destination, int x0, int y0, int width, int height,
                 int rowLength) {
  constexpr int kPixelBytes = kFormat == 1 || kFormat == 5 ? 4 : 2;
  const int chromaWidth = planes.width / 2, chromaHeight = planes.height / 2;
  // A width of 13 writes 16 pixels, so each destination row, the last one included, needs room for
  // the rounded width.
  const int columns = (width + 7) & ~7;
  // The columns that lie inside the planes; the rest is black.
  const int inside0 = int(std::clamp<int64_t>(-int64_t{x0}, 0, columns));
  // Using inside0 as the lower bound keeps both black margins from getting a negative size. With
  // planes 320 wide, x0 = 316 and width 16, columns 0 to 3 are converted and 4 to 15 are black.
  const int inside1 = int(std::clamp<int64_t>(int64_t{planes.width} - x0, inside0, columns));
  // An odd height drops its last line: 5 writes 4.
  for (int line = 0; line < height / 2 * 2; ++line) {
    uint8_t* out = destination + ptrdiff_t(line) * rowLength * kPixelBytes;
    const int64_t sourceRow = int64_t{y0} + line;
    if (sourceRow < 0 || sourceRow >= planes.height || inside0 == inside1) {
      std::memset(out, 0, size_t(columns) * kPixelBytes);
      continue;
    }
    // One chroma row serves each pair of rows, one chroma sample two pixels.
    const int chromaRow = std::clamp((y0 >> 1) + line / 2, 0, chromaHeight - 1);
    const uint8_t* luma = planes.y + sourceRow * planes.width;
    const uint8_t* cb = planes.cb + chromaRow * chromaWidth;
    const uint8_t* cr = planes.cr + chromaRow * chromaWidth;
    std::memset(out, 0, size_t(inside0) * kPixelBytes);
    for (int i = inside0; i < inside1; ++i) {
      // The clamp matters for an odd negative x0: with x0 = -1 and i = 1 the luma column is 0, but
      // the halves add up to -1.
      const int chroma = std::clamp((x0 >> 1) + (i >> 1), 0, chromaWidth - 1);
      Store<kFormat>(out, i, ToRgb(luma[x0 + i], cb[chroma], cr[chroma]));
    }
    std::memset(out + size_t(inside1) * kPixelBytes, 0, size_t(columns - inside1) * kPixelBytes);
  }
}

}  // namespace

void CMpegVideoDecoder::ConvertToRgb(int format, void* destination, int x0, int y0, int width, int height,
                                     int rowLength) const {
  // A width of 0 or less must stop here, because the clamps in ConvertRows need an upper bound
  // that is not below the lower one.
  if (!m_current[0] || width <= 0) return;
  const Planes planes{m_current[0], m_current[1], m_current[2], m_lumaWidth, m_lumaHeight};
  auto* out = static_cast<uint8_t*>(destination);
  switch (format) {
    case 1: ConvertRows<1>(planes, out, x0, y0, width, height, rowLength); break;
    case 2: ConvertRows<2>(planes, out, x0, y0, width, height, rowLength); break;
    case 3: ConvertRows<3>(planes, out, x0, y0, width, height, rowLength); break;
    case 4: ConvertRows<4>(planes, out, x0, y0, width, height, rowLength); break;
    case 5: ConvertRows<5>(planes, out, x0, y0, width, height, rowLength); break;
    default: break;
  }
}
