// Movie tile textures and their fill: the tile's part of the picture converted in the
// renderer's pixel format, clipped to the picture, the rest black.
#include "gui/controls/video_tiles.h"

#include <algorithm>
#include <cstring>

#include "graphics/texture.h"
#include "graphics/texture_image.h"
#include "media/movie/movie_texture.h"

namespace {

// Builds textures whose images store a small record in place of pixels, saying which part of a
// movie picture each tile shows. When an image has to be filled, FillVideoTile reads its record
// and converts that part straight from the decoder. The records hold a plain pointer to the
// decoder, so SetVideoTileDecoder must clear it before the decoder goes away.
constexpr uint32_t kFilledImageFlags = 0xE000;
// Rounds the record's bytes up to whole 32-bit words: 33 bytes would need 9.
constexpr int kRecordWords = static_cast<int>((sizeof(CVideoTileRecord) + 3) / 4);
constexpr int kBorderRows = 2;  // a tiled movie's tile repeats its first row twice above it

// The tile's extent in the last column or row: the picture's remainder, else a whole tile.
int TileExtent(int index, int count, int pictureExtent) {
  // A remainder of 0 means the last tile is full, so it must not be taken as an extent of 0.
  const int rest = pictureExtent % kVideoTileSize;
  return index == count - 1 && rest ? rest : kVideoTileSize;
}

CVideoTileRecord* RecordOf(CTextureImage* image) { return static_cast<CVideoTileRecord*>(image->pixels); }

}  // namespace

CTexture* CreateVideoTexture(const CMpegVideoDecoder* decoder, int columns, int rows, int pictureWidth,
                             int pictureHeight) {
  // The images get just enough storage for a record, not for a tile's pixels.
  CTexture* texture = CreateBlankTexture(kVideoTileSize, kVideoTileSize, columns * rows, 0, nullptr, kRecordWords);
  if (!texture) return nullptr;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      CTextureImage* image = texture->images[row * columns + column];
      *RecordOf(image) = {decoder, columns * rows > 1, column, row, TileExtent(column, columns, pictureWidth),
                          TileExtent(row, rows, pictureHeight)};
      image->fillCallback = FillVideoTile;
      image->flags |= kFilledImageFlags;
    }
  }
  return texture;
}

void SetVideoTileDecoder(CTexture* texture, const CMpegVideoDecoder* decoder) {
  // A null texture is accepted and does nothing. Images with another callback are left alone,
  // since their storage is not known to hold a record.
  for (int i = 0; texture && i < texture->images.GetSize(); ++i)
    if (texture->images[i]->fillCallback == FillVideoTile) RecordOf(texture->images[i])->decoder = decoder;
}

void FillVideoTile(const void* data, int32_t width, int32_t height, int32_t format, void* destination) {
  const int pixelBytes = MovieFillPixelBytes(format);
  // A format without a known pixel size is turned away too, leaving the destination untouched.
  if (!data || !destination || !pixelBytes || width <= 0 || height <= 0) return;
  auto* out = static_cast<uint8_t*>(destination);
  const size_t rowBytes = static_cast<size_t>(width) * pixelBytes;
  const auto* record = static_cast<const CVideoTileRecord*>(data);
  // Limited to the height asked for, so a fill only one row high does not write a second border
  // row.
  const int firstRow = record->multiTile ? std::min(kBorderRows, static_cast<int>(height)) : 0;
  // Tiles advance through the picture by kVideoTileStep, so column 2 starts at twice that step; a
  // single tile starts at 0.
  const int x0 = record->multiTile ? record->column * kVideoTileStep : 0;
  const int y0 = record->multiTile ? record->row * kVideoTileStep : 0;
  const int tileWidth = record->multiTile ? record->width : kVideoTileSize;
  const int tileRows = record->multiTile ? kVideoTileSize - kBorderRows : kVideoSingleTileHeight;
  // Conversion starts below the border rows, and the height passed is reduced by the same number
  // to stay inside the destination.
  const int converted = FillFromPicture(record->decoder, format, out + firstRow * rowBytes, width, width,
                                        height - firstRow, x0, y0, tileWidth, tileRows);
  // Runs after the conversion because the border copies the first converted row. If nothing was
  // converted there is no row to copy, so the border is made black.
  for (int row = 0; row < firstRow; ++row) {
    if (converted)
      memcpy(out + row * rowBytes, out + firstRow * rowBytes, rowBytes);
    else
      memset(out + row * rowBytes, 0, rowBytes);
  }
}
