// State of the scene renderer that the graphics layer and the back ends share with it.
#pragma once

#include <cstdint>

// Terrain vertices x0..x1, y0..y1 are visible this frame; y0 = -1 means nothing is.
struct CVisibleRect {
  int32_t x0, x1, y0, y1;
};

extern CVisibleRect VisibleRect;

// The empty rectangle every device open leaves, x0 = y0 = -1 and x1 = y1 = -2, which the scene
// renderer recomputes.
void ResetVisibleRect();

// 1 while screen quads may be drawn without the depth test (near quads at depth 0.001, GUI quads
// in front mode with the test off); a back end whose device lacks the capability clears it.
extern uint32_t QuadsWithoutDepthTest;

class CPersistentObject;

// The map object under the cursor, a counted reference the world drawing keeps; null for none.
extern CPersistentObject* PickedObject;

// The scene's snow switch (render switch kind 1): while nonzero meshes get the snow pass.
extern int32_t MeshSnowLayer;
// 1 / (1.2 x the view depth range), set by the terrain renderer; flares pull their depth
// towards the eye by 0.1 of it.
extern float SceneDepthScale;
