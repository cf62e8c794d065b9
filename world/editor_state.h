// The level editor's state that the tile fix-up reads: its flags, which corner kinds it may
// change, and the terrain seed its terrain tools share with the fix-up. Least values until the
// level editor owns them.
#pragma once

#include <cstdint>

#include "core/random.h"

// Bit 7: corner kinds follow the slope.
constexpr uint32_t kEditorKindsFollowSlope = 0x80;
extern uint32_t EditorFlags;
// Per corner kind 0..7: 1 while the kind may be changed (all 1 when the editor starts).
extern uint8_t KindUnlocked[8];
// The draws of tile choices and of the editor's terrain tools; starts at 1.
extern CRandom TerrainSeed;

// Everything back to its start (tests).
void ResetEditorState();
