// The world frame's passes that are not built yet: each draws nothing until its own code
// replaces the empty body here.
#include "scene/world_frame_passes.h"

#include "scene/overlays/mouse_cursor.h"
#include "scene/overlays/screen_overlays.h"
#include "scene/weather/weather_particles.h"

// Shadows, decals, light spots and indicators.
void DrawObjectShadows() {}
void ClearDecalBuffers() {}
void DrawShadowDecals() {}
void DrawObjectLightSpots() {}
void DrawHelicopterLightSpots() {}
void DrawObjectIndicators(CMapObject*) {}

// Rain, then snow.
void DrawWeather() {
  DrawRainDrops();
  DrawSnowflakes();
}

// Mouse cursor and placement test.
void DrawMouseCursor(CMapObject* picked) { DrawCursorShape(picked); }
void DrawPlacementTest() { DrawPlacementPattern(); }
