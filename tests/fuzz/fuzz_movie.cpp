// Movie files (.twv): the header and the pictures decoded and converted to pixels.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/memory_stream.h"
#include "media/mpeg_video_decoder.h"

namespace {

constexpr int kMostPictures = 8;
constexpr int kSide = 64;  // the corner converted of each picture

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto* block = static_cast<uint8_t*>(malloc(size + 1));
  if (size) memcpy(block, data, size);
  int32_t count = static_cast<int32_t>(size);
  auto* stream = new CMemoryStream;  // the decoder owns it and deletes it on Close
  stream->Open(&block, &count, eStreamRead);
  CMpegVideoDecoder decoder;
  if (decoder.Open(stream)) {
    std::vector<uint32_t> pixels(kSide * kSide);
    for (int i = 0; i < kMostPictures && decoder.DecodePicture(); ++i)
      decoder.ConvertToRgb(1, pixels.data(), 0, 0, kSide, kSide, kSide);
  }
  decoder.Close();
  free(block);
  return 0;
}
