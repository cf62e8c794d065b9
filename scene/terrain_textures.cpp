// The terrain renderer's textures, its visible area and the main view's surface call.
#include "scene/terrain_textures.h"

#include <cstring>

#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "graphics/terrain_frame.h"
#include "graphics/texture.h"
#include "scene/environment_file.h"
#include "scene/quad_codes.h"
#include "scene/render_switches.h"
#include "scene/scene_neighbours.h"

// Owns the terrain's texture slots and starts the drawing of the surface. LoadTerrainTextures
// fills the slots for a level and sets TerrainTexturesLoaded, without which DrawTerrainSurface
// draws nothing; ReleaseVisibleArea empties them. The arrow and resource overlays are loaded only
// when first drawn and stay through later level loads. Cache work goes through optional hooks in
// TerrainOperationCaches, each checked before its call.
CSceneTerrainTextures SceneTerrainTextures;
int32_t TerrainTexturesLoaded = 0;

namespace {

// Loads the new texture before releasing the old one, so that a texture already loaded is the
// same object and keeps its images.
void Replace(CTexture*& slot, const char* fileName) {
  CTexture* old = slot;
  slot = LoadTexture(fileName, 1);
  if (old) ReleaseTexture(old);
}

// The slot is emptied before the release, so a second call finds nothing to release.
void Release(CTexture*& slot) {
  CTexture* old = slot;
  slot = nullptr;
  if (old) ReleaseTexture(old);
}

void LoadOnFirstUse(CTexture*& slot, const char* fileName) {
  if (!slot) slot = LoadTexture(fileName, 1);
}

// No real rectangle equals this one, so the next one found resizes the vertex arrays.
void SetNoRectangle() { VisibleRect = {-1, -1, -1, -1}; }

bool HasRectangle() {
  const CVisibleRect& r = VisibleRect;
  return r.x0 >= 0 && r.y0 >= 0 && r.x1 >= r.x0 && r.y1 >= r.y0;
}

}  // namespace

// Either the held editor key or the switch is enough, and without a game flow object the switch
// alone decides.
int IsArrowsOverlayOn() {
  CSceneGameFlow* flow = GetSceneNeighbours().gameFlow;
  return (flow && flow->IsEditorKeyHeld()) || IsRenderFlagSet(eSwitchArrows) ? 1 : 0;
}

int LoadTerrainTextures(const char* terrainTextureName) {
  // Drops only what the renderer's caches hold; the slots keep their old textures until Replace
  // has loaded the new ones.
  ReleaseTerrainTextures();
  Replace(TerrainLayerTextures.ground, terrainTextureName);
  memset(SymbolFrameTable, 0, sizeof SymbolFrameTable);
  TerrainTexturesLoaded = 1;
  CSceneTerrainTextures& t = SceneTerrainTextures;
  Replace(TerrainLayerTextures.water, "Terrains\\Water.tex");
  Replace(t.lava, "Terrains\\Lava.tex");
  Replace(t.tunnelWall, "Textures\\TunnelWall.tex");
  Replace(t.tunnelFloor, "Textures\\TunnelFloor.tex");
  Replace(t.tunnelForbidden, "Textures\\TunnelForbidden.tex");
  Replace(t.tunnelAllowed, "Textures\\TunnelAllowed.tex");
  Replace(TerrainLayerTextures.symbols, "Textures\\Symbolic.tex");
  // A device without fog per vertex may have opened since the mode was chosen.
  SetFogMode(FogMode);
  return 1;
}

void ReleaseTerrainTextures() {
  if (TerrainOperationCaches.releaseTextures) TerrainOperationCaches.releaseTextures();
}

int ResetVisibleArea() {
  SetNoRectangle();
  const float kRainDrop[4] = {0.5f, 0.5f, 0.5f, 1.0f};
  memcpy(DayLight.rainDrop, kRainDrop, sizeof kRainDrop);
  memset(DayLight.rainDropEnd, 0, sizeof DayLight.rainDropEnd);
  RainDropLengthFactor = 4.0f;
  TunnelAmbientLevel[0] = TunnelAmbientLevel[1] = TunnelAmbientLevel[2] = 0.3f;
  WaterColour[0] = WaterColour[1] = WaterColour[2] = 1.0f;
  // Copies the current colour scale, so a later change of the scale does not reach the water until
  // this runs again.
  WaterColour[3] = RendererOps.colourScale;
  return 1;
}

int ReleaseVisibleArea() {
  SetNoRectangle();
  CTerrainLayerTextures& layers = TerrainLayerTextures;
  CSceneTerrainTextures& t = SceneTerrainTextures;
  // Includes the arrows and resources, which LoadTerrainTextures never replaces.
  for (CTexture** slot : {&layers.ground, &layers.water, &t.lava, &t.tunnelWall, &t.tunnelFloor,
                          &t.tunnelForbidden, &t.tunnelAllowed, &layers.symbols, &layers.arrows, &layers.resources})
    Release(*slot);
  if (TerrainOperationCaches.releaseAll) TerrainOperationCaches.releaseAll();
  return 1;
}

void DrawTerrainSurface() {
  // Comes before the early returns, so the counter is reset even when nothing is drawn.
  if (TerrainOperationCaches.resetCounter) TerrainOperationCaches.resetCounter();
  if (!TerrainTexturesLoaded) return;
  if (!IsRenderFlagSet(eSwitchTerrain)) {
    // With terrain drawing switched off the quad codes are still computed.
    ComputeQuadCodes();
    return;
  }
  if (!HasRectangle()) return;
  int arrows = IsArrowsOverlayOn();
  int resources = IsRenderFlagSet(eSwitchResources);
  // A slot still empty after a load is tried again at the next draw.
  if (arrows) LoadOnFirstUse(TerrainLayerTextures.arrows, "Textures\\Arrows.tex");
  if (resources) LoadOnFirstUse(TerrainLayerTextures.resources, "Textures\\resource.tex");
  if (RendererOps.RenderTerrainOverlay) RendererOps.RenderTerrainOverlay(1, arrows, 0, resources);
}
