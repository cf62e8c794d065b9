// The terrain renderer's textures, its visible area's start and end, and the main view's
// surface call.
#pragma once

#include <cstdint>

class CTexture;

// The scene's own counted references besides the five the back ends read
// (TerrainLayerTextures); each null while not loaded.
struct CSceneTerrainTextures {
  CTexture* lava;
  CTexture* tunnelWall;
  CTexture* tunnelFloor;
  CTexture* tunnelForbidden;
  CTexture* tunnelAllowed;
};
extern CSceneTerrainTextures SceneTerrainTextures;

// Set by the first LoadTerrainTextures and never cleared; no terrain is drawn before.
extern int32_t TerrainTexturesLoaded;

// The level's terrain texture and the fixed water, lava, tunnel and symbol textures, each loaded
// before the one it replaces is released, so that cached textures are reused; clears the symbol
// frame table. Returns 1.
int LoadTerrainTextures(const char* terrainTextureName);
// Releases the terrain operation's textures; called when the level or the game state changes.
void ReleaseTerrainTextures();
// No visible rectangle, and the scene's defaults; returns 1.
int ResetVisibleArea();
// No visible rectangle, no texture reference, the terrain operation's caches emptied; returns 1.
int ReleaseVisibleArea();
// 1 while the arrows overlay is shown: the editor key held or render switch 11 set.
int IsArrowsOverlayOn();
// The main view's terrain: the terrain operation with its overlays, or with switch 2 clear only
// the quad codes.
void DrawTerrainSurface();
