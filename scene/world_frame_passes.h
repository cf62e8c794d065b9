// The passes of the world frame that other parts of the scene draw: shadows, light spots and
// indicators, the mouse cursor and placement pattern, rain and snow. The frame calls each at its
// place; a pass not built yet draws nothing.
#pragma once

class CMapObject;

// Surface view, after the terrain: the shadows of the collected objects.
void DrawObjectShadows();
// Underground view, before the tunnel floor: forgets the decal buffers of the last view.
void ClearDecalBuffers();
// Between effect layers 0-3 and 4-7: the shadow decals of the collected objects.
void DrawShadowDecals();
// With fog off: the light spots of the collected objects, then of the player helicopters.
void DrawObjectLightSpots();
void DrawHelicopterLightSpots();
// Last in a view: health bars, selection marks and the like, for the picked object too.
void DrawObjectIndicators(CMapObject* picked);
// Surface view, after effect layers 8-11: rain, then snow.
void DrawWeather();
// Screen layer: the mouse cursor over whatever is picked.
void DrawMouseCursor(CMapObject* picked);
// Debug display "Graph.PlacementTest": the placement test pattern.
void DrawPlacementTest();
