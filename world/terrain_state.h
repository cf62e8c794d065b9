// The terrain globals that the terrain file sets: its surface type, title and the loaded file's
// identity.
#pragma once

#include <cstdint>

#include "core/str.h"
#include "platform/guid.h"

// 0 to 7; the daylight values are per surface type.
extern uint8_t TerrainSurfaceType;
// All zero while no terrain file is loaded; a world remembers the one its texture was drawn for.
extern pal::Guid LoadedTerrainIdentity;
// The title of the loaded terrain.
extern CNarrowStr TerrainTitle;
