// Movie textures: the picture parts converted into the frames at upload, and the quads.
#include "media/movie/movie_texture.h"

#include <algorithm>
#include <cstring>

#include "graphics/renderer_ops.h"
#include "graphics/texture.h"
#include "graphics/texture_image.h"
#include "media/mpeg_video_decoder.h"

namespace {

// Shows a decoded picture that is wider than one texture by cutting it into overlapping parts, one
// for each texture frame. CreateMovieTexture stores in each image a record naming the decoder and
// the part, and the fill callback reads it at upload to convert that part through FillFromPicture.
// DrawMovieQuads then places the frames side by side. The part offsets, the fill widths and the
// quads' texture ranges depend on each other and must change together.
constexpr int kFrameSize = 256;
constexpr int kFrameCount = 4;  // the fourth stays blank
constexpr int kMovieFrames = 3;
// The size is rounded up to whole 32-bit words: a record of 16 bytes takes 4.
constexpr int kRecordWords = static_cast<int>((sizeof(CMovieFrameRecord) + 3) / 4);
constexpr uint32_t kFilledImageFlags = 0xE000;
// Parts are up to 256 columns wide, so neighbours share 4 columns: 252..255 are in both the first
// and the second.
constexpr int kPartStep = 252;  // a part starts this far right of the one before
constexpr int kPartRows = 254;  // picture rows 0..253 into texture rows 2..255
constexpr int kTopRows = 2;
constexpr int kStripRows = 128;  // the background's lower strip
constexpr int kStripTop = 250;
constexpr int kLastPartColumns = 128;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr float kQuadDepth = 0.001f;
constexpr uint32_t kFullQuality = 0x1000;
constexpr float kUVAdjustScale = 1.0f / 8.0f;

uint8_t* RowOf(void* destination, int row, int pixelBytes) {
  return static_cast<uint8_t*>(destination) + static_cast<size_t>(row) * kFrameSize * pixelBytes;
}

// One full-height part into texture rows 2..255; rows 0 and 1 keep what they hold.
void FillPartColumns(const CMpegVideoDecoder* decoder, int32_t format, void* destination, int x0, int width) {
  const int pixelBytes = MovieFillPixelBytes(format);
  FillFromPicture(decoder, format, RowOf(destination, kTopRows, pixelBytes), kFrameSize, width, kPartRows, x0, 0,
                  width, kPartRows);
}

const CMovieFrameRecord* RecordOf(const void* record, int32_t format, void* destination) {
  // A null result makes the callbacks return at once and leave the destination as it is.
  if (!record || !destination || !MovieFillPixelBytes(format)) return nullptr;
  return static_cast<const CMovieFrameRecord*>(record);
}

}  // namespace

int MovieFillPixelBytes(int32_t format) {
  if (format == 1 || format == 5) return 4;
  if (format >= 2 && format <= 4) return 2;
  return 0;
}

int FillFromPicture(const CMpegVideoDecoder* decoder, int32_t format, void* destination, int rowLength,
                    int areaWidth, int areaRows, int x0, int y0, int columns, int rows) {
  const int pixelBytes = MovieFillPixelBytes(format);
  if (!pixelBytes || !destination || areaWidth <= 0 || areaRows <= 0) return 0;
  auto* out = static_cast<uint8_t*>(destination);
  const size_t rowBytes = static_cast<size_t>(rowLength) * pixelBytes;
  const size_t areaBytes = static_cast<size_t>(areaWidth) * pixelBytes;
  int converted = 0, inside = 0;
  // Without a picture both counts stay 0, and the loop below blacks the whole area.
  if (decoder && decoder->Plane(0)) {
    // The conversion writes groups of 8 pixels and pairs of rows: never past the area.
    inside = std::clamp(std::min(columns, decoder->PictureWidth() - x0), 0, areaWidth & ~7);
    // The difference goes negative when the part starts below the picture, and the clamp turns
    // that into 0. A picture 240 rows high gives min(254, 240) = 240 rows for a full part, and the
    // last 14 rows of the area become black.
    converted = std::clamp(std::min(rows, decoder->PictureHeight() - y0), 0, areaRows) & ~1;
    if (inside > 0 && converted > 0)
      decoder->ConvertToRgb(format, out, x0, y0, inside, converted, rowLength);
    else
      inside = converted = 0;
  }
  const size_t insideBytes = static_cast<size_t>(inside) * pixelBytes;
  for (int row = 0; row < areaRows; ++row) {
    // Converted rows are blacked only to the right of the converted pixels, the rows below them
    // from their first pixel.
    const size_t from = row < converted ? insideBytes : 0;
    memset(out + row * rowBytes + from, 0, areaBytes - from);
  }
  return converted;
}

void UpdateMovieTexture(const void* data, int32_t, int32_t, int32_t format, void* destination) {
  const CMovieFrameRecord* record = RecordOf(data, format, destination);
  if (!record) return;
  // Parts 1 and 2 start at picture columns 0 and 252. The third takes 128 columns from 504 and
  // leaves the right half of its texture untouched.
  if (record->part >= 1 && record->part <= 2)
    FillPartColumns(record->decoder, format, destination, (record->part - 1) * kPartStep, kFrameSize);
  else if (record->part == 3)
    FillPartColumns(record->decoder, format, destination, 2 * kPartStep, kLastPartColumns);
}

void UpdateBackgroundTexture(const void* data, int32_t, int32_t, int32_t format, void* destination) {
  const CMovieFrameRecord* record = RecordOf(data, format, destination);
  if (!record) return;
  if (record->part >= 1 && record->part <= 2) {
    FillPartColumns(record->decoder, format, destination, (record->part - 1) * kPartStep, kFrameSize);
  } else if (record->part == 3) {
    const int pixelBytes = MovieFillPixelBytes(format);
    // Starting at row 250 repeats the last 4 rows of the full-height parts, the same overlap as
    // between columns.
    for (int half = 0; half < 2; ++half)
      FillFromPicture(record->decoder, format, RowOf(destination, half * kStripRows, pixelBytes), kFrameSize,
                      kFrameSize, kStripRows, half * kPartStep, kStripTop, kFrameSize, kStripRows);
  }
}

CTexture* CreateMovieTexture(const CMpegVideoDecoder* decoder, MovieFillCallback fill) {
  CTexture* texture = CreateBlankTexture(kFrameSize, kFrameSize, kFrameCount, 0, nullptr, kRecordWords);
  if (!texture) return nullptr;
  for (int frame = 0; frame < kMovieFrames; ++frame) {
    // The image's pixel memory holds the fill record, not pixels; the kRecordWords requested above
    // make room for it. The record keeps a bare pointer, so the decoder must outlive every upload
    // of the texture.
    CTextureImage* image = texture->images[frame];
    *static_cast<CMovieFrameRecord*>(image->pixels) = {decoder, frame + 1};
    image->fillCallback = fill;
    image->flags |= kFilledImageFlags;
  }
  return texture;
}

// The third quad ends at u 0.5 because only 128 columns of that frame are filled, and it stretches
// them over 136 units. Neighbouring quads overlap by 4 units, matching the shared columns.
const CMovieQuad kMovieQuads[3] = {
    {0, 0, 256, 80, 400, 0, 1, 0, 1},
    {1, 252, 508, 80, 400, 0, 1, 0, 1},
    {2, 504, 640, 80, 400, 0, 0.5f, 0, 1},
};

// The ranges leave out 2 texels at each edge: 1/128 to 127/128 is texels 2 to 254, or 252 in all,
// which equals the step between parts. The pieces therefore meet without a repeated column. The
// strips begin 2 rows in, at picture row 252, just where the upper quads end.
const CMovieQuad kBackgroundQuads[4] = {
    {0, 0, 320, 0, 320, 1 / 128.0f, 127 / 128.0f, 1 / 128.0f, 127 / 128.0f},
    {2, 0, 320, 320, 480, 1 / 128.0f, 127 / 128.0f, 1 / 128.0f, 63 / 128.0f},
    {2, 320, 640, 320, 480, 1 / 128.0f, 127 / 128.0f, 65 / 128.0f, 127 / 128.0f},
    {1, 320, 640, 0, 320, 1 / 128.0f, 127 / 128.0f, 1 / 128.0f, 127 / 128.0f},
};

void DrawMovieQuads(CTexture* texture, const CMovieQuad* quads, int count) {
  const CRendererFields& f = RendererOps;
  // Quad positions are in 640 x 480 units: on an 800 x 600 screen both scales are 1.25, and x 256
  // lands at 320.
  const float scaleX = f.screenWidthF / 640.0f, scaleY = f.screenHeightF / 480.0f;
  const float low = f.adjustBluredUVLeft * kUVAdjustScale, high = f.adjustBluredUVRight * kUVAdjustScale;
  RendererOps.RenderSetTextureWrap(0);
  for (int i = 0; i < count; ++i) {
    const CMovieQuad& q = quads[i];
    BindTexture(texture, q.frame, kFullQuality);
    RendererOps.RenderQuad((q.x0 + f.adjustBluredXYLeft) * scaleX, (q.x1 + f.adjustBluredXYRight) * scaleX,
                           q.y0 * scaleY, q.y1 * scaleY, q.u0 + low, q.u1 + high, q.v0 + low, q.v1 + high, kWhite,
                           kQuadDepth);
  }
  RendererOps.RenderSetTextureWrap(1);
}
