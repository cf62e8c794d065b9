// The terrain decals every back end shares: a texture laid flat over a rectangle of cells on the
// vertices the terrain overlay projected, batched with a texture or drawn at once without one.
#pragma once

#include "graphics/backends/terrain_overlay.h"

class CTexture;

struct CTerrainDecal {
  CTexture* texture;  // null: each quad drawn at once with the bound texture
  int frame;
  int x0, y0, x1, y1;  // cells x0..x1 - 1, y0..y1 - 1
  float originX, originY;
  int angle;  // 256 steps per turn
  float spanX0, spanY0, spanX1, spanY1;
};

enum ETerrainDecalColour {
  eDecalWhite,     // always fogged
  eDecalColoured,  // one colour, mirrored along u
  eDecalLit,       // the terrain light with one alpha, mirrored along u
};

// The newest batch of the decal's own chain, or -1 when it appended none. `colour` (4 floats) is
// read by the coloured decal, `alpha` by the lit one; `fog` 0 leaves both unfogged.
int RenderTerrainDecal(CTerrainOverlayEncoder& encoder, const CTerrainDecal& decal, ETerrainDecalColour kind,
                       const float* colour, float alpha, int fog);
