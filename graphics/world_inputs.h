// What the back ends read of the world model and the game flow: the current world's terrain
// grids (256 x 256, indexed y x 256 + x), the unexplored masks and the viewing side. The
// program installs the world's own tables; without it no world is current.
#pragma once

#include <cstdint>

constexpr int kWorldGridSize = 256;
constexpr int kUnexploredGridSize = 64;

class CWorldInputs {
 public:
  virtual ~CWorldInputs() = default;
  virtual int HasCurrentWorld() = 0;
  // Low 13 bits the land height in 1/256 units.
  virtual const uint16_t* GroundAltitudes() = 0;
  // Low 13 bits the water or lava surface in 1/256 units.
  virtual const uint16_t* WaterLevels() = 0;
  // Bits 0-8 the tile frame, 9-11 its orientation, 15 the diagonal.
  virtual const uint32_t* CellTiles() = 0;
  virtual const uint32_t* CellWords() = 0;
  virtual const uint8_t* Resources() = 0;
  // 64 x 64, indexed (y >> 2) x 64 + (x >> 2): a side's bit set while it has not explored them.
  virtual const uint16_t* UnexploredMasks() = 0;
  // The side bit of the player whose view is shown; 0 while there is none.
  virtual uint16_t ViewingSideBit() = 0;
};

// Never null; with nothing installed no world is current and every grid reads 0.
CWorldInputs& GetWorldInputs();
// Null puts the empty inputs back.
void SetWorldInputs(CWorldInputs* inputs);

// The water surface at a vertex in map units; coordinates outside the map are clamped onto it.
float WaterLevelAt(int x, int y);
