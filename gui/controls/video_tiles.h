// The tile texture of a movie: 256 x 256 images filled from the decoder's current picture
// whenever the renderer uploads them.
#pragma once

#include <cstdint>

class CMpegVideoDecoder;
class CTexture;

constexpr int kVideoTileSize = 256;
constexpr int kVideoTileStep = 252;  // a tile of a tiled movie starts this far from the last
constexpr int kVideoSingleTileHeight = 192;

// What one image's fill needs; kept in the image's pixel words.
struct CVideoTileRecord {
  const CMpegVideoDecoder* decoder;  // null: the tile stays black
  int32_t multiTile;
  int32_t column, row;
  int32_t width, height;
};

// A texture of columns x rows images, each image n = row x columns + column filled from the
// decoder's picture; null when the texture cannot be made.
CTexture* CreateVideoTexture(const CMpegVideoDecoder* decoder, int columns, int rows, int pictureWidth,
                             int pictureHeight);
// Points every tile of the texture at the decoder (null: black tiles).
void SetVideoTileDecoder(CTexture* texture, const CMpegVideoDecoder* decoder);
// The fill callback: (record, destination width, height, pixel format 1..5, destination). The
// part of the tile inside the picture is converted; the rest of the destination is black.
void FillVideoTile(const void* record, int32_t width, int32_t height, int32_t format, void* destination);
