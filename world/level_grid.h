// The level grid: the process-wide 256 x 256 tables of heights, liquids, cell words, lights and
// occupancy, the object list and player counts of each square, and the height lookups.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "world/game_object.h"
#include "world/position.h"

// A cell is one map unit (x >> 8 of a position), a square 4 x 4 cells, a block 16 x 16 cells.
constexpr int kGridCells = 256;
constexpr int kGridSquares = 64;
constexpr int kSquareCells = 4;
constexpr int kPlayerSlots = 16;
// The ground of a flat level and of every level below the surface.
constexpr uint16_t kGroundHeight = 2048;

// A rectangle of cells (right and bottom exclusive) or of position units.
struct CGridRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  constexpr bool Contains(int64_t x, int64_t y) const {
    return x >= left && x < right && y >= top && y < bottom;
  }
  friend bool operator==(const CGridRect&, const CGridRect&) = default;
};

// Stored layers, read and written with the level files.
extern uint16_t TerrainHeights[kGridCells][kGridCells];
extern uint8_t LowerLevelMap[kGridCells][kGridCells];  // below 64 opens the lower level
extern uint8_t TerrainKindMap[kGridCells][kGridCells];
extern uint8_t ResourceMap[kGridCells][kGridCells];
extern uint16_t LiquidLevelMap[kGridCells][kGridCells];  // the surface in bits 0-12
constexpr uint16_t kLiquidLevelBits = 0x1FFF;
// The walking heights of level 0 (the surface) and level 1 (the lower level).
extern uint16_t LevelHeights[2][kGridCells][kGridCells];

// Derived tables. A cell word holds the terrain nibble in bits 0-3, four link bits per level at
// 4 + 4L (a set bit is an open edge), the 3-bit layer kind of level L at 12 + 3L, the open bit
// of level L at 18 + L and the highlight codes at 22-26 and 27-31.
extern uint32_t CellWordTable[kGridCells][kGridCells];
extern uint32_t TerrainTileMap[kGridCells][kGridCells];
extern uint16_t TerrainClassMap[kGridCells][kGridCells];
// Two 4-bit light levels per byte: the high nibble for even x, the low nibble for odd x.
extern uint8_t HalfCellLight[kGridCells][kGridCells / 2];
extern uint16_t CellOccupancyBits[kGridCells][kGridCells];
extern uint8_t CellFootprintMap[kGridCells][kGridCells];
extern uint16_t SquarePlayerMask[kGridSquares][kGridSquares];
extern uint8_t SquarePlayerCounts[kGridSquares][kGridSquares][kPlayerSlots];
extern uint8_t CloudMap[kGridSquares][kGridSquares];
// Plane 2 x level + variant: the cell's region number inside its block.
extern uint8_t RegionPlanes[4][kGridCells][kGridCells];

// Counted references to the map objects (and cell markers) whose position lies in the square;
// null while the square is empty.
using CSquareObjectList = CRefArray<CGameObject>;
extern CSquareObjectList* SquareObjectLists[kGridSquares][kGridSquares];

// Cell word fields.
constexpr uint32_t kLowerLevelOpen = 0x80000;
constexpr uint32_t kMarginCellWord = 255;
constexpr int kCellKindPassive = 5;  // a passive piece stands on the cell
constexpr uint32_t LinkBit(int level, int edge) { return 1u << (4 + 4 * level + edge); }
constexpr uint32_t LevelOpenBit(int level) { return 1u << (18 + level); }
constexpr int LayerKindShift(int level) { return 12 + 3 * level; }
constexpr int CellKindNibble(uint32_t word) { return static_cast<int>(word & 0xF); }
constexpr int LayerKindOf(uint32_t word, int level) {
  return static_cast<int>((word >> LayerKindShift(level)) & 7);
}
// The terrain kind the objects of a level stand on: the nibble on the surface, 0 on the lower
// level where it is open, else 15 (closed).
constexpr int LevelCellKind(uint32_t word, int level) {
  if (level == 0) return CellKindNibble(word);
  return level == 1 && (word & LevelOpenBit(1)) ? 0 : 15;
}

constexpr bool IsGridCell(int x, int y) {
  return x >= 0 && x < kGridCells && y >= 0 && y < kGridCells;
}

inline int LiquidLevelAt(int x, int y) { return LiquidLevelMap[y][x] & kLiquidLevelBits; }
// The ground or the liquid surface over it, whichever is higher.
inline int GroundOrLiquidAt(int x, int y) {
  int ground = TerrainHeights[y][x], liquid = LiquidLevelAt(x, y);
  return ground > liquid ? ground : liquid;
}
constexpr bool IsGridSquare(int sx, int sy) {
  return sx >= 0 && sx < kGridSquares && sy >= 0 && sy < kGridSquares;
}
// Sets the 3-bit layer kind of the level (0 or 1) in the cell word; nothing off the grid.
void WriteLayerKind(int cellX, int cellY, int level, int kind);

// Appends a counted reference to the square's list, made on the first insertion; sx or sy -1
// takes the square from the object's position. The caller adds an object once. 1.
int AddToCellList(CGameObject* object, int sx, int sy);
// Takes the object out of the square's list, or out of a square up to two away in each direction
// (an object that moved since it was listed); an emptied list is deleted. 1 when found, else 0.
int RemoveFromCellList(CGameObject* object, int sx, int sy);

// Walks the square's list from the front; an entry whose object is no longer active is released
// and removed on the way. `visit`(entry) answers true to stop: the entry's index then, else -1.
// The visit leaves the list as it is.
template <class Visit>
int WalkSquareList(int sx, int sy, Visit visit);

// The terrain height under a position on level 0 (2048 on any other level), interpolated
// between the four corner points around it; written into z below its level bits.
uint16_t GetGroundHeightAt(CPosition* position);
// The liquid surface under a position, interpolated the same way; z becomes it on level 0.
uint16_t GetLiquidHeightAt(CPosition* position);

// The height a flight meets in the cell on the level: the walking height, raised to the liquid
// surface over water and lava; 0 off the grid and above the lower level (nothing to meet).
uint16_t CellGroundHeight(int cellX, int cellY, int level);

// Deletes every square list (the clean-up at exit).
void FreeSquareObjectLists();
// Every table back to zero and every square list deleted, as at start (tests between cases).
void ClearLevelGrid();

// An entry whose object is no longer active; inline, as every walk asks it of every entry.
inline bool IsDeadEntry(const CGameObject* entry) { return !entry || !entry->IsActive(); }
// Releases and removes the element; a release that deletes the object may change the lists.
void RemoveSquareListEntry(int sx, int sy, int index);

template <class Visit>
int WalkSquareList(int sx, int sy, Visit visit) {
  if (!IsGridSquare(sx, sy)) return -1;
  for (int i = 0;;) {
    CSquareObjectList* list = SquareObjectLists[sy][sx];
    if (!list || i >= list->GetSize()) return -1;
    if (IsDeadEntry((*list)[i])) {
      RemoveSquareListEntry(sx, sy, i);
      continue;
    }
    if (visit((*list)[i])) return i;
    ++i;
  }
}
