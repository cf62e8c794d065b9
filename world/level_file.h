// The level file's kinds and names; the world reads, writes and makes levels (world.h).
#pragma once

#include <cstdint>

#include "core/file_header.h"
#include "platform/guid.h"

// A level file with the common header has the kind kLevelFileKind; the older form has no header
// and starts with this dword. The high word is the version; the low word is always "LD".
constexpr uint32_t kOldLevelFileKind = 0x0300444C;
constexpr uint32_t kLevelKindLetters = 0x444C;
// String-table texts of the level folder and its name pattern, "Levels\<name>.lnd".
constexpr uint32_t kLevelFolderText = 4864;
constexpr uint32_t kLevelPatternText = 4865;

// Sizes of a level in cells: multiples of 16 up to the grid's 256.
constexpr int kLevelSizeStep = 16;
// The level-1 height the reading of a level gives every cell it reads; the grid reset lowers the
// open cells to the ground.
constexpr uint16_t kClosedLowerLevelHeight = 2560;
// A new flat level: no lower level open (below 64 opens it) and terrain kind 3.
constexpr uint8_t kFlatLowerLevel = 64;
constexpr uint8_t kFlatTerrainKind = 3;

// The identity under which the file system knows the name, all zero when it does not.
pal::Guid KnownFileIdentity(const char* name);

class CStream;
// The terrain field of a level file's header, read from the stream at that field: in the form of
// `kind` the terrain's identity (one the file system does not know gives the default terrain),
// in the older form its name.
pal::Guid ReadLevelTerrain(CStream& stream, uint32_t kind);
