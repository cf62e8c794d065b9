// The shared terrain decal pass.
#include "graphics/backends/terrain_decals.h"

#include "core/math_tables.h"
#include "graphics/backends/terrain_decals_impl.h"

namespace {

// The quad in logical corners, handed to the open storage when the writer goes: the form of
// back ends (and tests) without a writer of their own.
class CLogicalQuadWriter {
 public:
  explicit CLogicalQuadWriter(const CTerrainQuadSlot& slot) : m_slot(slot) {}
  ~CLogicalQuadWriter() {
    if (CTerrainBatchStorage* storage = TerrainBatches().GetStorage())
      storage->WriteQuad(m_slot.vertices, m_slot.indices, m_slot.k, m_corners, m_six);
  }
  bool Ok() const { return true; }
  void Indices(const uint16_t* six) {
    for (int j = 0; j < 6; ++j) m_six[j] = six[j];
  }
  void Corner(int j, float x, float y, float z, float r, float g, float b, float a, float fog, float u, float v) {
    m_corners[j] = {x, y, z, 1.0f, {r, g, b, a}, fog, u, v, 0.0f};
  }

 private:
  CTerrainQuadSlot m_slot;
  TerrainBatchVertex m_corners[4];
  uint16_t m_six[6];
};

}  // namespace

// Texture coordinates of a terrain point: -S times its offset from the origin, scaled by the
// spans and turned by the angle; the coloured and lit decals mirror u.
bool CDecalPass::Begin(const CTerrainOverlayEncoder& encoder, const CTerrainDecal& d, ETerrainDecalColour kind,
                       const float* colour, float alpha, int fog) {
  rect = VisibleRect;
  width = rect.x1 - rect.x0 + 1;
  x0 = d.x0 > rect.x0 ? d.x0 : rect.x0, x1 = d.x1 < rect.x1 ? d.x1 : rect.x1;
  y0 = d.y0 > rect.y0 ? d.y0 : rect.y0, y1 = d.y1 < rect.y1 ? d.y1 : rect.y1;
  S = encoder.TexCoordScale();
  float c = CosTable[d.angle & 255], s = SinTable[d.angle & 255];
  float wx = d.spanX1 - d.spanX0, wy = d.spanY1 - d.spanY0;
  kcx = -S * c / wx, ksx = -S * s / wx, kcy = -S * c / wy, ksy = -S * s / wy;
  originX = d.originX, originY = d.originY;
  recordFog = kind == eDecalWhite || fog;
  float unit = encoder.ColourScale();
  for (int i = 0; i < 4; ++i) rgba[i] = kind == eDecalColoured ? colour[i] : unit;
  if (kind == eDecalLit) rgba[3] = alpha;
  depth = encoder.DepthMap();
  screen = TerrainScreenVertices.GetData();
  records = TerrainVertexState.records.GetData();
  light = TerrainLight.GetData();
  tiles = GetWorldInputs().CellTiles();
  int n = width * (rect.y1 - rect.y0 + 1);
  return rect.x0 >= 0 && rect.y0 >= 0 && rect.x1 < kTerrainGridSize && rect.y1 < kTerrainGridSize && width > 0 &&
         TerrainScreenVertices.GetSize() >= n && TerrainVertexState.records.GetSize() >= n &&
         TerrainLight.GetSize() >= n;
}

int RenderTerrainDecal(CTerrainOverlayEncoder& encoder, const CTerrainDecal& decal, ETerrainDecalColour kind,
                       const float* colour, float alpha, int fog) {
  return RenderTerrainDecalWith<CLogicalQuadWriter>(encoder, decal, kind, colour, alpha, fog);
}
