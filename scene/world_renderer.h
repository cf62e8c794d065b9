// The world renderer's start and shutdown: its draw lists, the textures and models it holds for
// the whole run, its console settings, the texture shown on screen and the banner frames.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/str.h"

namespace pal {
class Window;
}
class CMapObject;
class CObjectModel;
class CTexture;

constexpr int kEffectLayerCount = 12;
constexpr int kBannerFrames = 16;

// The mesh list and the effect-layer lists of a view (references not counted).
struct CWorldDrawLists {
  CGrowableArray<CMapObject*> meshes;
  CGrowableArray<CMapObject*> layers[kEffectLayerCount];
};
extern CWorldDrawLists WorldDrawLists;

// What the renderer holds from its start to its shutdown; each a counted reference or null.
struct CWorldRendererResources {
  CTexture* cursor;
  CTexture* sideColourTest;  // "Graph.ShowSidecolor"
  CTexture* sideColour;
  CTexture* leader;
  CTexture* selection;
  CTexture* treeShadows;
  CTexture* banner;
  CObjectModel* effectMeshes[11];  // kept in the cache for the effects that name them
  CObjectModel* targetCursors[2];
  CObjectModel* powerUps[10];  // player index x 5 + indicator
};
extern CWorldRendererResources WorldRendererResources;

// The console settings.
struct CWorldRendererSettings {
  int32_t showBanners = 0;
  int32_t placementTest = 0;
  int32_t showSideColour = 0;
  int32_t cursorSize = 0;        // pixels; 0 lets the projection decide
  float lowResDistance = 400.0f;  // squared distance beyond which the second model draws
  CNarrowStr shownTexture;       // "Graph.Texture.Show"; empty shows nothing
};
extern CWorldRendererSettings WorldRendererSettings;

// Opens the device of the device-list entry, then sizes the draw lists, loads what the renderer
// holds, makes the banner texture, sets the start lighting and the interface lights, and loads
// the power-up models of the parameter database. 0 at once when the device does not open.
int InitWorldRenderer(int deviceIndex, pal::Window* window);
// Releases the cursor and side-colour test textures, closes the device (`restoreWindow` as
// CloseGraphicsDevice takes it), then releases everything else.
void ShutdownWorldRenderer(int restoreWindow);
// The seven console entries in order; 0 at the first that fails to register.
int RegisterWorldRendererConsole();
void ShowTextureCommand(const char* text);
// Zeroes the banner frame of the index; nothing for an index outside 0..15 or without the texture.
void ClearBannerTexture(int bannerIndex);
