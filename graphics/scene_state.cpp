// The shared scene state.
#include "graphics/scene_state.h"

// Storage for the shared scene values; the rectangle starts all zero, not empty, until
// ResetVisibleRect runs.
CVisibleRect VisibleRect;
CPersistentObject* PickedObject = nullptr;
uint32_t QuadsWithoutDepthTest = 1;
int32_t MeshSnowLayer = 0;
float SceneDepthScale = 0.0f;

void ResetVisibleRect() {
  VisibleRect.x0 = VisibleRect.y0 = -1;
  VisibleRect.x1 = VisibleRect.y1 = -2;
}
