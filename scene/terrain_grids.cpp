// The terrain drawing's own grids.
#include "scene/terrain_grids.h"

// Defines the slope factor grid and the two fill stacks; only the stacks are freed.
float SlopeFactors[256 * 256];
CGrowableArray<uint16_t> SurfaceFillStack;
CGrowableArray<uint16_t> UndergroundFillStack;

void FreeTerrainGrids() {
  SurfaceFillStack.SetSize(0, -1, 1);
  UndergroundFillStack.SetSize(0, -1, 1);
}
