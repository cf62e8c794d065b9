// Stand-ins of the Direct3D terrain-batch and terrain operations, until they are built:
// each draws nothing and answers so that a frame stays valid. Every operation the open stores
// that is not yet built is here and nowhere else.
#include "graphics/backends/stand_in_slots.h"
#include "graphics/d3d8/d3d_drawing.h"
#include "graphics/renderer_ops.h"

void StoreDirect3DDrawingStandIns() {
  CRendererSlots& s = RendererOps;
  FillEmpty(s.RenderDrawBuffers);
  FillEmpty(s.RenderTerrainOverlay);
  s.RenderTerrainDecal = StandInDecal;
  s.RenderTerrainDecalColored = StandInDecalColored;
  s.RenderTerrainDecalEx = StandInDecalEx;
}
