// The terrain overlay every back end shares: projects the visible terrain vertices, picks the
// cell under the pick point and appends the ground, arrow, symbol, resource and water quads to
// the terrain batch store through the back end's encoder.
#pragma once

#include <cstdint>

#include "graphics/terrain_frame.h"

struct TerrainBatchVertex;

// Corner j of cell (x, y) is (x + kCellCornerDx[j], y + kCellCornerDy[j]): V0 (x, y), V1 (x, y + 1),
// V2 (x + 1, y), V3 (x + 1, y + 1).
inline constexpr int kCellCornerDx[4] = {0, 0, 1, 1};
inline constexpr int kCellCornerDy[4] = {0, 1, 0, 1};

// The vertex flags of the four corners of cell (x, y), or-ed together.
inline uint8_t CellCornerFlags(int x, int y) {
  return TerrainVertexFlag(x, y) | TerrainVertexFlag(x + 1, y) | TerrainVertexFlag(x, y + 1) |
         TerrainVertexFlag(x + 1, y + 1);
}

// Texture corners of the eight tile orientations for V0 (x, y), V1 (x, y + 1), V2 (x + 1, y),
// V3 (x + 1, y + 1), inset by e and scaled by S.
struct CTileCorners {
  float u[4], v[4];
};
void BuildTileOrientations(float S, float inset, CTileCorners* eight);

// The back end's depth range: a stored depth d is drawn at d x scale + offset.
struct CDepthMap {
  float scale, offset;
  float operator()(float raw) const { return raw * scale + offset; }
};

// What differs between back ends: depth mapping, pick winding, units and the immediate drawing
// of a decal quad. The batch storage of the back end encodes the colours and fog of the logical
// vertices.
class CTerrainOverlayEncoder {
 public:
  virtual ~CTerrainOverlayEncoder() = default;
  // Read once per pass: a call per corner costs more than the corner's other work.
  virtual CDepthMap DepthMap() const = 0;
  float MapDepth(float raw) const { return DepthMap()(raw); }
  virtual int ScreenYDown() const = 0;
  virtual float TexCoordScale() const = 0;
  virtual float ColourScale() const = 0;
  // Two triangles at once with the bound texture, split along V1-V2 when `diagonal` is set.
  virtual void DrawDecalQuad(const TerrainBatchVertex* corners, int diagonal) = 0;

  // Built at the first call that draws arrows and kept.
  int arrowTablesBuilt = 0;
  CTileCorners arrowTables[8];
};

// The whole surface pass of one frame; draws nothing without a viewing player or a current world.
void RenderTerrainOverlay(CTerrainOverlayEncoder& encoder, int drawGround, int showArrows, int showTerrainKinds,
                          int showResources);
