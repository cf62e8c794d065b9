// Missions described in text: the level they are played on, their players, start points, map
// points, track segments and placement lines, written by the world's own mission writer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/guid.h"

class CWorld;

struct CMissionPlayer {
  int32_t number = 0;
  int32_t race = 0;
};

struct CMissionStart {
  int32_t number = 0;
  int32_t x = 0;
  int32_t y = 0;
};

struct CMissionUnitCell {
  int32_t x = 0;
  int32_t y = 0;
  int32_t level = 0;
};

struct CMissionSegment {
  int32_t points[4][3] = {};  // x, y, z of the start, the two inner control points and the end
  int32_t value = 0;
  int32_t flags = 0;
  std::vector<CMissionUnitCell> units;  // the cells whose units the segment wakes
};

struct CMissionSource {
  bool hasIdentity = false;  // else the file gets a new identity each time
  pal::Guid identity;
  std::string level;  // the stem of "Levels\<stem>.lnd"
  std::vector<CMissionPlayer> players;
  std::vector<CMissionStart> starts;
  std::vector<std::pair<uint32_t, uint32_t>> mapPoints;  // key, value
  std::vector<CMissionSegment> segments;
  std::vector<std::string> lines;
};

// Reads the text description (see data/demo/levels/demo_mission.txt for one):
//   identity TEXT               the mission file's identity, "%08x-%04x-..." (else a new one)
//   level "STEM"                the level file "Levels\<STEM>.lnd" (required)
//   player N RACE               player slot N 0..15 takes part, of race RACE 0..15
//   start N X Y                 the start point of slot N at cell (X, Y) of the level
//   point KEY VALUE             a map point (two 32-bit numbers)
//   segment X Y Z (4 times) VALUE FLAGS
//                               a track segment by its start, two inner control points and end
//                               in position units (256 per cell, 0..65535), its number and flags
//   unit X Y LEVEL              the last segment wakes the unit standing on cell (X, Y) of the
//                               level 0..7 when the track enters it (a unit placed on a cell
//                               stands at its centre)
//   object "LINE"               a placement line as mission files hold them, cells from the
//                               level's corner
// "#" starts a comment outside quotes. False, with "line N: reason" in `error`, for anything
// else, for an object line of no placement form, and for a missing level.
bool ParseMissionText(std::string_view text, CMissionSource* mission, std::string* error);

// The mission made in the world (a fresh one, with a track network) from the level file and the
// parameter database of the current file system: its players (made when missing, removed
// again), start points, map points and track; then written as "Levels\<outName>.mis" by the
// world's mission writer with the object lines. False, with a reason in `error`: the level cannot
// be read, an object's type is unknown, a segment is refused, the file cannot be written.
bool MakeMissionFile(const CMissionSource& mission, CWorld* world, const char* outName, std::string* error);

// Mounts the archives (the level's, its terrain's and the parameter files') in a file system of
// the tool's own, makes the mission under the output's stem and copies the file to
// `outputPath`. False, with a reason in `error`.
bool CompileMissionFile(const CMissionSource& mission, const std::vector<std::string>& archives,
                        const std::string& outputPath, std::string* error);
