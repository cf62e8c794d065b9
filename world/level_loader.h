// The game flow's reading of a level file into a world, until the game flow is built: the file
// is found by identity, its kind and version checked, its width and height read, and the world
// reads the rest (CWorld::LoadLevel).
#pragma once

#include <cstdint>

#include "platform/guid.h"

class CWorld;

// Reads the level file of the identity into the world at (left, top) of the grid. A file the
// file system reports with a common header must have the kind 0x0400444C; any other must start
// with 0x0300444C. An asked kind above 0xFFFF must share the file's version (high word); the
// world's reader gets the file's version with the asked kind's low word. The grid is not reset
// here. 1, or 0 when the file is missing, of another kind or version, or not read whole.
int LoadLevelIntoWorld(CWorld* world, const pal::Guid& identity, int left, int top, uint32_t askedKind = 0,
                       int progressArgument = 0);
