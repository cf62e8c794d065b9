// The world frame's passes, each handing over to the code that draws it; a pass not built yet
// draws nothing.
#include "scene/world_frame_passes.h"

#include "scene/object_passes/light_spots.h"
#include "scene/object_passes/object_indicators.h"
#include "scene/object_passes/object_shadows.h"
#include "scene/overlays/mouse_cursor.h"
#include "scene/overlays/screen_overlays.h"
#include "scene/weather/weather_particles.h"

// Shadows, decals, light spots and indicators.
void DrawObjectShadows() { object_passes::DrawObjectShadows(); }
void ClearDecalBuffers() { object_passes::ClearShadowDecalBuffers(); }
void DrawShadowDecals() { object_passes::DrawShadowDecals(); }
void DrawObjectLightSpots() { object_passes::DrawMeshLightSpots(); }
void DrawHelicopterLightSpots() { object_passes::DrawPlayerLightSpots(); }
void DrawObjectIndicators(CMapObject* picked) { object_passes::DrawObjectIndicators(picked); }

// Rain, then snow.
void DrawWeather() {
  DrawRainDrops();
  DrawSnowflakes();
}

// Mouse cursor and placement test.
void DrawMouseCursor(CMapObject* picked) { DrawCursorShape(picked); }
void DrawPlacementTest() { DrawPlacementPattern(); }
