// The terrain decal pass as a template over a back end's quad writer (see WriteLogicalQuad), so
// that a textured decal's corners go from the frame records straight into the batch blocks.
#pragma once

#include "graphics/backends/terrain_batch_store.h"
#include "graphics/backends/terrain_decals.h"
#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "graphics/terrain_frame.h"
#include "graphics/world_inputs.h"

// What one decal call reads per corner, gathered once.
struct CDecalPass {
  // Fills the pass; false when the frame records cannot serve the visible rectangle.
  bool Begin(const CTerrainOverlayEncoder& encoder, const CTerrainDecal& decal, ETerrainDecalColour kind,
             const float* colour, float alpha, int fog);

  // A corner as the quad writers take it; alpha is the pass's own.
  struct Corner {
    float x, y, z, r, g, b, fog, u, v;
  };
  // The corners of cell (x, y) in order V0, V1, V2, V3 as emit(j, corner); the kind is a
  // template argument so that the corner loop has no branch on it.
  template <ETerrainDecalColour kKind, class Emit>
  void Corners(int x, int y, Emit&& emit) const {
    for (int j = 0; j < 4; ++j) {
      int X = x + kCellCornerDx[j], Y = y + kCellCornerDy[j];
      int k = (Y - rect.y0) * width + (X - rect.x0);
      const ProjectedTerrainVertex& p = screen[k];
      Corner c;
      c.x = p.x;
      c.y = p.y;
      c.z = depth(p.depth);
      c.fog = kKind == eDecalWhite || recordFog ? records[k].fog : 255.0f;
      if (kKind == eDecalLit) {
        c.r = light[k].r, c.g = light[k].g, c.b = light[k].b;
      } else {
        c.r = rgba[0], c.g = rgba[1], c.b = rgba[2];
      }
      float dx = static_cast<float>(X) - originX, dy = static_cast<float>(Y) - originY;
      float u = kcx * dx - ksy * dy;
      c.u = kKind == eDecalWhite ? u : S - u;
      c.v = ksx * dx + kcy * dy;
      emit(j, c);
    }
  }

  CVisibleRect rect;
  int width;
  int x0, y0, x1, y1;  // the cells drawn, clipped to the visible rectangle
  const ProjectedTerrainVertex* screen;
  const TerrainVertexRecord* records;
  const TerrainRgb* light;
  const uint32_t* tiles;
  CDepthMap depth;
  bool recordFog;
  float rgba[4];
  float kcx, ksx, kcy, ksy, S, originX, originY;
};

// The cells of one decal of kind kKind.
template <class W, ETerrainDecalColour kKind>
int DrawDecalCells(CTerrainOverlayEncoder& encoder, const CTerrainDecal& decal, const CDecalPass& pass) {
  CTerrainBatchStore& store = TerrainBatches();
  const float a = pass.rgba[3];
  int chain = -1;
  for (int x = pass.x0; x < pass.x1; ++x) {
    for (int y = pass.y0; y < pass.y1; ++y) {
      if (!(CellCornerFlags(x, y) & 0x06)) continue;
      int diagonal = (pass.tiles[y * kWorldGridSize + x] >> 15) & 1;
      if (decal.texture) {
        CTerrainQuadSlot slot;
        chain = store.ReserveQuad(chain, decal.texture, decal.frame, &slot);
        if (!slot.vertices) continue;
        W out(slot);
        if (!out.Ok()) continue;
        uint16_t six[6];
        QuadIndices(slot.k, diagonal, six);
        out.Indices(six);
        pass.Corners<kKind>(x, y, [&out, a](int j, const CDecalPass::Corner& c) {
          out.Corner(j, c.x, c.y, c.z, c.r, c.g, c.b, a, c.fog, c.u, c.v);
        });
      } else {
        TerrainBatchVertex c[4];
        pass.Corners<kKind>(x, y, [&c, a](int j, const CDecalPass::Corner& p) {
          c[j] = {p.x, p.y, p.z, 1.0f, {p.r, p.g, p.b, a}, p.fog, p.u, p.v, 0.0f};
        });
        encoder.DrawDecalQuad(c, diagonal);
        RendererOps.trianglesSubmitted += 2;
        RendererOps.trianglesDrawn += 2;
      }
    }
  }
  return decal.texture ? chain : -1;
}

// The decal of RenderTerrainDecal with its batched quads written by W.
template <class W>
int RenderTerrainDecalWith(CTerrainOverlayEncoder& encoder, const CTerrainDecal& decal, ETerrainDecalColour kind,
                           const float* colour, float alpha, int fog) {
  RendererOps.RenderSetTextureWrap(0);
  CDecalPass pass;
  if (!pass.Begin(encoder, decal, kind, colour, alpha, fog)) pass.x1 = pass.x0;
  int result = kind == eDecalWhite      ? DrawDecalCells<W, eDecalWhite>(encoder, decal, pass)
               : kind == eDecalColoured ? DrawDecalCells<W, eDecalColoured>(encoder, decal, pass)
                                        : DrawDecalCells<W, eDecalLit>(encoder, decal, pass);
  RendererOps.RenderSetTextureWrap(1);
  return result;
}
