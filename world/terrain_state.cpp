// The terrain globals that the terrain file sets.
#include "world/terrain_state.h"

uint8_t TerrainSurfaceType = 0;
pal::Guid LoadedTerrainIdentity;
CNarrowStr TerrainTitle;
