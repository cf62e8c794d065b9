// Stand-ins of the Direct3D drawing, state, texture-binding, read-back and terrain operations,
// until they are built: each draws nothing and answers so that a frame stays valid. Every
// operation the open stores that is not yet built is here and nowhere else.
#include "graphics/backends/stand_in_slots.h"
#include "graphics/d3d8/d3d_drawing.h"
#include "graphics/renderer_ops.h"

void StoreDirect3DDrawingStandIns() {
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
  FillEmpty(s.RenderSetTexture);
  FillEmpty(s.RenderBindTextureStates);
  FillEmpty(s.RenderBlendOff);
  FillEmpty(s.RenderBlendAdditive);
  FillEmpty(s.RenderBlendAlpha);
  FillEmpty(s.RenderSetDepthWrite);
  FillEmpty(s.RenderSetDepthTest);
  FillEmpty(s.RenderSetTextureWrap);
  FillEmpty(s.RenderSetTextureFilter);
  FillEmpty(s.RenderSetDithering);
  FillEmpty(s.RenderSetSpecular);
  FillEmpty(s.RenderEnableFog);
  FillEmpty(s.RenderReadBackBuffer);
  s.RenderReadPixels = StandInReadPixels;
  FillEmpty(s.RenderTerrainOverlay);
  s.RenderTerrainDecal = StandInDecal;
  s.RenderTerrainDecalColored = StandInDecalColored;
  s.RenderTerrainDecalEx = StandInDecalEx;
}
