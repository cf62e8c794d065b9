// The JPEG library's reads: the stream's parameters, then the whole image.
#include <vector>

#include "platform/jpeg.h"

using namespace pal::jpeg;

namespace {

// Reads a stream's parameters first and decodes the image only when its sides are positive and its
// area is at most 16777216 pixels, which bounds the picture buffer.
constexpr int64_t kMostPixels = 4096 * 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> stream(data, data + size);
  JpegProperties p{};
  if (ijlInit(&p) != kOk) return 0;
  p.jpegBytes = stream.data();
  p.jpegSize = static_cast<int32_t>(stream.size());
  // The product is taken in 64 bits: 65535 x 65535 would overflow 32 and could slip under the
  // limit.
  if (ijlRead(&p, kReadParameters) == kOk && p.jpegWidth > 0 && p.jpegHeight > 0 &&
      int64_t{p.jpegWidth} * p.jpegHeight <= kMostPixels) {
    std::vector<uint8_t> picture(static_cast<size_t>(p.jpegWidth) * p.jpegHeight * 3);
    p.dibBytes = picture.data();
    p.dibWidth = p.jpegWidth;
    p.dibHeight = p.jpegHeight;
    // Rows are packed, matching the buffer's width x height x 3 bytes.
    p.dibPadBytes = 0;
    p.dibChannels = 3;
    p.dibColour = kColourBgr;
    p.jpegColour = p.jpegChannels == 3 ? kColourYCbCr : p.jpegChannels == 1 ? kColourGrey : kColourOther;
    ijlRead(&p, kReadWholeImage);
  }
  ijlFree(&p);
  return 0;
}
