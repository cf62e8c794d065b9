// The Glide back end's drawing, transform, blend, state, read-back and terrain operations, which
// the open stores in the renderer table.
#pragma once

#include <cstdint>

class CTerrainBatchStorage;

// Stores every one of them, the fog-coordinate variants when fogCoords is 1, else the plain ones.
void StoreGlideDrawingSlots(int fogCoords);
// The terrain batch store's row of the set.
CTerrainBatchStorage& GlideTerrainBatchStorage(int fogCoords);

// The operations without two variants.
void GlideBlendOff();
void GlideBlendAdditive();
void GlideBlendAlpha();
void GlideBlendAlt();
void GlideSetDepthWrite(int on);
void GlideSetDepthTest(int on);
void GlideSetTextureWrap(int wrap);
void GlideSetTextureFilter(int linear, int mipmapped);
void GlideSetDithering(int on);
void GlideEnableFog(int on);
// The colour word trunc(r) << 24 | trunc(g) << 16 | trunc(b) << 8, for fog and as the constant colour.
void GlideSetFogColor(const float* rgb);
void GlideSetGamma(float red, float green, float blue);
void GlideSetDepthRange(float nearDepth, float farDepth);
// The back buffer's 5-6-5 pixels as 0xFFBBGGRR words, rows from the top.
void GlideReadPixels(int x0, int y0, int x1, int y1, uint32_t* out);
