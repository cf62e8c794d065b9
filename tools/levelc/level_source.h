// Levels described in text: made in a world as a new flat level with hills, lakes, terrain kinds,
// resources and tunnels, and written by the world's own level writer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/guid.h"

class CWorld;

// A change to the flat level over cells relative to its corner; rectangles are x0, y0 inclusive
// and x1, y1 exclusive.
struct CLevelFeature {
  enum Kind { kHill, kKinds, kResources, kWater, kTunnel };
  Kind kind = kHill;
  int32_t values[5] = {};  // hill: x, y, radius, height; the others: x0, y0, x1, y1, value
};

struct CLevelSource {
  pal::Guid identity;
  std::string name;  // the level name stored in the file
  int32_t width = 0;
  int32_t height = 0;
  int32_t margin = 16;
  int32_t baseLevel = 2048;
  std::vector<CLevelFeature> features;
};

// Reads the text description (see data/demo/levels/demo.txt):
//   identity TEXT              the level's identity, "%08x-%04x-..." (required)
//   name "TEXT"                the level name (required)
//   size W H                   cells, multiples of 16 from 16 to 256 (required, first)
//   margin N                   the closed band along the edges, below half of each side (16)
//   base N                     the base level (2048)
//   hill X Y RADIUS HEIGHT     terrain heights raised (lowered when negative) around the cell,
//                              by HEIGHT at the cell down to 0 at RADIUS cells away
//   kinds X0 Y0 X1 Y1 KIND     the terrain kind 0..7 of the rectangle's cells
//   resources X0 Y0 X1 Y1 N    the resource amount 0..255 of the rectangle's cells
//   water X0 Y0 X1 Y1 LEVEL    the liquid surface 0..8191 of the rectangle's cells
//   tunnel X0 Y0 X1 Y1 N       the tunnel number 0..63 of the rectangle's cells (64 none, 65
//                              tunnels forbidden)
// "#" starts a comment outside quotes. False, with "line N: reason" in `error`, for anything
// else, for places outside the level, and for a missing identity, name or size.
bool ParseLevelText(std::string_view text, CLevelSource* level, std::string* error);

// The level made in the world at (0, 0) of the grid: a new flat level (on the terrain "TEREN1"
// when none is loaded) with the features, margin, base level and name. 1, or 0 when the world
// cannot take the area or the terrain cannot be loaded.
int MakeLevel(const CLevelSource& level, CWorld* world);

// Makes the level with the terrain archive `terrainArchive` (a .wd archive holding
// "Terrains\Teren1.dat") mounted in a file system of its own over a temporary folder, writes it
// with the world's level writer as "Levels\<stem>.lnd" and copies that file to `outputPath`;
// the stem is the output's file name without its extension. False, with a reason in `error`.
bool WriteLevelFile(const CLevelSource& level, const std::string& terrainArchive,
                    const std::string& outputPath, std::string* error);
