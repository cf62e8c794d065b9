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
