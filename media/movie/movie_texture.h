// Movie pictures as textures: the fill of a texture area from a rectangle of the decoder's
// picture, the three-frame texture of the full-screen movie and the menu background with their
// fill callbacks, and the screen quads that show the frames.
#pragma once

#include <cstdint>

class CMpegVideoDecoder;
class CTexture;

// Bytes a pixel of a fill format: 4 for 1 and 5, 2 for 2..4, else 0.
int MovieFillPixelBytes(int32_t format);
// Fills `areaWidth` x `areaRows` pixels at `destination` (`rowLength` pixels a row) with the
// picture's `columns` x `rows` from (x0, y0), converted in the format; what lies outside the
// picture or the area is black. A decoder without a picture fills black. Returns the rows
// converted.
int FillFromPicture(const CMpegVideoDecoder* decoder, int32_t format, void* destination, int rowLength,
                    int areaWidth, int areaRows, int x0, int y0, int columns, int rows);

// Fill data of one frame of a movie texture.
struct CMovieFrameRecord {
  const CMpegVideoDecoder* decoder;
  int32_t part;  // 1, 2 or 3
};

// The fill callbacks: (record, two values not used, pixel format 1..5, destination of 256 pixels
// a row). The full-screen movie's parts take picture columns 0, 252 and 504 on rows 0..253 into
// texture rows 2..255; the background's third part takes picture rows 250..377 of columns 0 and
// 252 into the texture's upper and lower half.
void UpdateMovieTexture(const void* record, int32_t, int32_t, int32_t format, void* destination);
void UpdateBackgroundTexture(const void* record, int32_t, int32_t, int32_t format, void* destination);

using MovieFillCallback = void (*)(const void*, int32_t, int32_t, int32_t, void*);
// A blank 256 x 256 texture whose frames 0, 1, 2 are filled from the decoder's parts 1, 2, 3 by
// the callback; null when it cannot be made.
CTexture* CreateMovieTexture(const CMpegVideoDecoder* decoder, MovieFillCallback fill);

// One quad on the 640 x 480 screen: the texture frame, x, y, u and v ranges.
struct CMovieQuad {
  uint32_t frame;
  float x0, x1, y0, y1;
  float u0, u1, v0, v1;
};
// The full-screen movie's three quads and the background's four, in drawing order.
extern const CMovieQuad kMovieQuads[3];
extern const CMovieQuad kBackgroundQuads[4];
// Draws the quads of the texture scaled to the screen, with the blurred-quad adjustments, opaque
// white at depth 0.001, texture coordinates clamped while they draw.
void DrawMovieQuads(CTexture* texture, const CMovieQuad* quads, int count);
