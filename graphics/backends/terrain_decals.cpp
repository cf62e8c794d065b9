// The shared terrain decal pass.
#include "graphics/backends/terrain_decals.h"

#include "core/math_tables.h"
#include "graphics/backends/terrain_batch_store.h"
#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "graphics/terrain_frame.h"
#include "graphics/world_inputs.h"

namespace {

// Texture coordinates of a terrain point: -S times its offset from the origin, scaled by the spans
// and turned by the angle.
struct CDecalFactors {
  float kcx, ksx, kcy, ksy, S;
  float originX, originY;
  bool mirrored;

  void At(float X, float Y, float* u, float* v) const {
    float dx = X - originX, dy = Y - originY;
    float uu = kcx * dx - ksy * dy;
    *u = mirrored ? S - uu : uu;
    *v = ksx * dx + kcy * dy;
  }
};

CDecalFactors Factors(const CTerrainOverlayEncoder& encoder, const CTerrainDecal& d, bool mirrored) {
  float S = encoder.TexCoordScale();
  float c = CosTable[d.angle & 255], s = SinTable[d.angle & 255];
  float wx = d.spanX1 - d.spanX0, wy = d.spanY1 - d.spanY0;
  return {-S * c / wx, -S * s / wx, -S * c / wy, -S * s / wy, S, d.originX, d.originY, mirrored};
}

}  // namespace

int RenderTerrainDecal(CTerrainOverlayEncoder& encoder, const CTerrainDecal& decal, ETerrainDecalColour kind,
                       const float* colour, float alpha, int fog) {
  RendererOps.RenderSetTextureWrap(0);
  const CVisibleRect r = VisibleRect;
  int w = r.x1 - r.x0 + 1;
  int x0 = decal.x0 > r.x0 ? decal.x0 : r.x0, x1 = decal.x1 < r.x1 ? decal.x1 : r.x1;
  int y0 = decal.y0 > r.y0 ? decal.y0 : r.y0, y1 = decal.y1 < r.y1 ? decal.y1 : r.y1;
  bool usable = r.x0 >= 0 && r.y0 >= 0 && r.x1 < kTerrainGridSize && r.y1 < kTerrainGridSize && w > 0 &&
                TerrainScreenVertices.GetSize() >= w * (r.y1 - r.y0 + 1) &&
                TerrainVertexState.records.GetSize() >= w * (r.y1 - r.y0 + 1) &&
                TerrainLight.GetSize() >= w * (r.y1 - r.y0 + 1);
  if (!usable) x1 = x0;
  CDecalFactors f = Factors(encoder, decal, kind != eDecalWhite);
  const uint32_t* tiles = GetWorldInputs().CellTiles();
  float unit = encoder.ColourScale();
  const CDepthMap depth = encoder.DepthMap();
  int chain = -1;
  TerrainBatchVertex c[4];
  for (int x = x0; x < x1; ++x) {
    for (int y = y0; y < y1; ++y) {
      if (!(CellCornerFlags(x, y) & 0x06)) continue;
      for (int j = 0; j < 4; ++j) {
        int X = x + kCellCornerDx[j], Y = y + kCellCornerDy[j];
        int k = (Y - r.y0) * w + (X - r.x0);
        const ProjectedTerrainVertex& p = TerrainScreenVertices[k];
        float fogValue = kind == eDecalWhite || fog ? TerrainVertexState.records[k].fog : 255.0f;
        c[j] = {p.x, p.y, depth(p.depth), 1.0f, {unit, unit, unit, unit}, fogValue, 0.0f, 0.0f, 0.0f};
        if (kind == eDecalColoured) {
          for (int i = 0; i < 4; ++i) c[j].rgba[i] = colour[i];
        } else if (kind == eDecalLit) {
          const TerrainRgb& l = TerrainLight[k];
          c[j].rgba[0] = l.r;
          c[j].rgba[1] = l.g;
          c[j].rgba[2] = l.b;
          c[j].rgba[3] = alpha;
        }
        f.At(static_cast<float>(X), static_cast<float>(Y), &c[j].u, &c[j].v);
      }
      int diagonal = (tiles[y * kWorldGridSize + x] >> 15) & 1;
      if (decal.texture) {
        chain = TerrainBatches().AppendQuad(chain, decal.texture, decal.frame, c, diagonal);
      } else {
        encoder.DrawDecalQuad(c, diagonal);
        RendererOps.trianglesSubmitted += 2;
        RendererOps.trianglesDrawn += 2;
      }
    }
  }
  RendererOps.RenderSetTextureWrap(1);
  return decal.texture ? chain : -1;
}
