// A synthetic level written straight into the world tables: heights, liquid level and kind, cell
// words, the lower level's tunnel numbers, explored masks, clouds and the world's area, so that
// drawing and sound tests start from a level they describe in a few lines.
#pragma once

#include <cstdint>

#include "world/level_grid.h"

class CWorld;

namespace vt_test {

class CSyntheticLevel {
 public:
  // Clears the level grid and the explored masks; the world, when given, gets the area.
  explicit CSyntheticLevel(CWorld* world, CGridRect area = {0, 0, 64, 64});

  // Every cell inside the rectangle (right and bottom exclusive, clipped to the grid).
  CSyntheticLevel& Heights(const CGridRect& cells, uint16_t height);
  // The liquid surface (low 13 bits) of the cells; the kind is the world's (2 lava, else water).
  CSyntheticLevel& Liquid(const CGridRect& cells, uint16_t level);
  CSyntheticLevel& LiquidKind(uint8_t kind);
  // Replaces the low nibble (the cell kind at level 0) and ORs the bits into the cell words.
  CSyntheticLevel& CellKind(const CGridRect& cells, int kind);
  CSyntheticLevel& CellBits(const CGridRect& cells, uint32_t bits);
  // A tunnel: the number in the lower-level map and the tunnel-vertex bit in the cell words.
  CSyntheticLevel& Tunnel(const CGridRect& cells, uint8_t number);
  // Squares (4 x 4 cells) of level 0 or 1 still hidden from the players of the mask.
  CSyntheticLevel& Hidden(int level, const CGridRect& squares, uint16_t playerMask);
  CSyntheticLevel& Clouds(const CGridRect& squares, uint8_t density);

 private:
  CWorld* m_world;
};

// The benchmarks' whole-grid level: hills of random heights in blocks of 8 x 8 cells and a lake in
// one corner, made the current world, its slopes computed.
void BuildHillyLevel(CWorld* world);

}  // namespace vt_test
