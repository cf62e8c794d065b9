// The terrain drawing's own grids: the slope factors that persist between frames and the
// stacks of the two visible-vertex fills.
#pragma once

#include <cstdint>

#include "core/array.h"

// One per vertex, row-major (y x 256 + x): 1 / sqrt(dx^2 + dy^2 + 65536) of the height differences
// of the neighbours; 0 on the border of the world's area.
extern float SlopeFactors[256 * 256];

// Vertices waiting in a fill, x in the low byte and y in the high byte; the stacks grow.
extern CGrowableArray<uint16_t> SurfaceFillStack;
extern CGrowableArray<uint16_t> UndergroundFillStack;

// Frees the fill stacks.
void FreeTerrainGrids();
