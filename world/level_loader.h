// The game flow's reading of a level file into a world, until the game flow is built: the file
// is found by identity, its kind and version checked, its width and height read, and the world
// reads the rest (CWorld::LoadLevel).
#pragma once

#include <cstdint>

#include "core/file_header.h"
#include "core/str.h"
#include "platform/guid.h"

class CLevelInfoEx;
class CWorld;

// Reads the level file of the identity into the world at (left, top) of the grid. A file the
// file system reports with a common header must have the kind 0x0400444C; any other must start
// with 0x0300444C. An asked kind above 0xFFFF must share the file's version (high word); the
// world's reader gets the file's version with the asked kind's low word. The grid is not reset
// here. 1, or 0 when the file is missing, of another kind or version, or not read whole.
int LoadLevelIntoWorld(CWorld* world, const pal::Guid& identity, int left, int top, uint32_t askedKind = 0,
                       int progressArgument = 0);

// Mission files, "Levels\<name>.mis": the common header of kind 0x0700444D, the level record, then
// the world block.
constexpr uint32_t kMissionPatternText = 4866;
// Reads the mission file of the logical name into the world: the record, the level it names at
// (0, 0) (refused when the record's bit 0 is set and the level's size or identity differ), then
// the block with the reader's flags. 1, or 0 with a refusal line.
int LoadMissionFile(const char* name, CWorld* world, uint32_t flags);
// Writes the world's mission as "Levels\<name>.mis" under a new identity; the file takes its name
// only when complete. 0 for a name with a separator, drive or "..", or a world block that fails.
// `moreLines`: placement lines of objects not made in the world (CWorld::WriteMission). A given
// identity is used instead of a new one (the data tools' reproducible builds).
int WriteMissionFile(const char* name, CWorld* world, const CNarrowStr* moreLines = nullptr, int moreCount = 0,
                     const pal::Guid* identity = nullptr);
// The older mission files have no common header and start with this dword.
constexpr uint32_t kOldMissionFileKind = 0x0600444D;
// The editor's summary of the mission of the identity: its record (read with the file's version
// and the asked kind's low word; an asked kind above 0xFFFF must share the file's version), the
// level's name and terrain (the default terrain when the level's is unknown) and the terrain's
// surface type. 0 when the mission, its level (of the record's size, with a margin below half of
// each side) or the terrain file cannot be read.
int ReadMissionInfo(const pal::Guid& mission, CLevelInfoEx* record, uint32_t kind);
