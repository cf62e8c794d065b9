// Stand-ins of the Glide drawing, transform, blend, state, read-back and terrain operations,
// until they are built: each draws nothing and answers so that a frame stays valid. Every
// operation the open stores that is not yet built is here and nowhere else.
#include "graphics/backends/stand_in_slots.h"
#include "graphics/glide/glide_drawing.h"
#include "graphics/renderer_ops.h"

// Both sets are the same stand-in until the drawing is built.
void StoreGlideDrawingSlots(int) {
  CRendererSlots& s = RendererOps;
  FillEmpty(s.RenderTriangle);
  FillEmpty(s.RenderTriangleFog);
  FillEmpty(s.RenderTriangleFogAlt);
  FillEmpty(s.RenderTriangleFogCulled);
  FillEmpty(s.RenderTriangleRgba);
  FillEmpty(s.RenderTriangleRgbaFog);
  FillEmpty(s.RenderTriangleRgbaFogAlt);
  FillEmpty(s.RenderTriangleRgbaFogCulled);
  FillEmpty(s.RenderQuad);
  FillEmpty(s.RenderQuadLit);
  FillEmpty(s.RenderMeshTriangles);
  FillEmpty(s.RenderFlushTriangles);
  FillEmpty(s.RenderPickTriangles);
  FillEmpty(s.RenderDrawBuffers);
  // No part is transformed, so none is under the pick point; the others count as done.
  FillEmpty(s.RenderTransformMeshWorld);
  FillReturnOne(s.RenderTransformMeshPlain);
  FillReturnOne(s.RenderTransformEffect);
  s.RenderTransformMesh = s.RenderTransformMeshWorld;
  FillEmpty(s.RenderSetMeshUV);
  FillEmpty(s.RenderReserveVertices);
  FillEmpty(s.RenderBlendOff);
  FillEmpty(s.RenderBlendAdditive);
  FillEmpty(s.RenderBlendAlpha);
  FillEmpty(s.RenderBlendGlideAlt);
  FillEmpty(s.RenderSetDepthWrite);
  FillEmpty(s.RenderSetDepthTest);
  FillEmpty(s.RenderSetTextureWrap);
  FillEmpty(s.RenderSetTextureFilter);
  FillEmpty(s.RenderSetDithering);
  FillEmpty(s.RenderEnableFog);
  FillEmpty(s.RenderSetFogColor);
  FillEmpty(s.RenderSetGamma);
  FillEmpty(s.RenderSetDepthRange);
  s.RenderReadPixels = StandInReadPixels;
  FillEmpty(s.RenderTerrainOverlay);
  s.RenderTerrainDecal = StandInDecal;
  s.RenderTerrainDecalColored = StandInDecalColored;
  s.RenderTerrainDecalEx = StandInDecalEx;
}

