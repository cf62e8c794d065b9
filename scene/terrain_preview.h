// The terrain preview: a world's terrain seen from above in a 256 x 256 texture, one pixel per
// vertex, coloured from the level's terrain and water textures under a fixed light.
#pragma once

#include <cstdint>

class CTexture;
class CTextureImage;
class CWorld;
struct CGridRect;

constexpr int kTerrainPreviewSize = 256;

// Replaces the texture in the slot by a new blank 256 x 256 one (the old one released) and draws
// the world's whole area into it; nothing without a world or when no texture can be made.
void RenderTerrainPreview(CWorld* world, CTexture** slot);
// Holds the texture's first image while the rectangle is drawn into it, then lets it go so that
// the next bind uploads the new pixels.
void RedrawTerrainPreview(const CWorld* world, CTexture* texture, const CGridRect& rect);
// Repaints the vertices x0 <= x < x1, y0 <= y < y1 of the world's area (the rest of the
// rectangle is ignored) into 256 x 256 pixels, pixel (x - left, y - top) for vertex (x, y).
// Pixels are opaque and keep the images' word order (red in the low byte).
void DrawTerrainToTexture(const CWorld* world, int x0, int y0, int x1, int y1, uint32_t* pixels);
// The average colour of an image: the mean texel of its smallest level (the 1 x 1 level itself
// in a full chain) as a word of the image's order; 0 when the image has no pixels.
uint32_t AverageImageColour(const CTextureImage* image);
