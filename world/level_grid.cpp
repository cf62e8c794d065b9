// The level grid's tables, the square object lists and the height lookups.
#include "world/level_grid.h"

#include <algorithm>
#include <cstring>

#include "world/game_object.h"

// Holds the grid's storage, keeps the square lists and answers height queries. All of it is
// process-wide state, and the code here indexes it row first, [y][x]. An object enters a list
// through AddToCellList, which takes a reference; taking the entry out or deleting the whole list
// gives it back. The height lookups read the tables and change at most the z of the position they
// are given.
uint16_t TerrainHeights[kGridCells][kGridCells];
uint8_t LowerLevelMap[kGridCells][kGridCells];
uint8_t TerrainKindMap[kGridCells][kGridCells];
uint8_t ResourceMap[kGridCells][kGridCells];
uint16_t LiquidLevelMap[kGridCells][kGridCells];
uint16_t LevelHeights[2][kGridCells][kGridCells];
uint32_t CellWordTable[kGridCells][kGridCells];
uint32_t TerrainTileMap[kGridCells][kGridCells];
uint16_t TerrainClassMap[kGridCells][kGridCells];
uint8_t HalfCellLight[kGridCells][kGridCells / 2];
uint16_t CellOccupancyBits[kGridCells][kGridCells];
uint8_t CellFootprintMap[kGridCells][kGridCells];
uint16_t SquarePlayerMask[kGridSquares][kGridSquares];
uint8_t SquarePlayerCounts[kGridSquares][kGridSquares][kPlayerSlots];
uint8_t CloudMap[kGridSquares][kGridSquares];
uint8_t RegionPlanes[4][kGridCells][kGridCells];
CSquareObjectList* SquareObjectLists[kGridSquares][kGridSquares];

namespace {

// A single -1 replaces both coordinates. A square spans 4 cells of 256 units, hence the shift by
// 10: x = 5000 lies in square 4.
void SquareOf(const CGameObject& object, int* sx, int* sy) {
  if (*sx == -1 || *sy == -1) {
    *sx = object.x >> 10;
    *sy = object.y >> 10;
  }
}

// The square is empty before the list releases what it held.
void DeleteList(int sx, int sy) {
  CSquareObjectList* list = SquareObjectLists[sy][sx];
  SquareObjectLists[sy][sx] = nullptr;
  delete list;
}

// Takes the element out of the list (deleting the list when that empties it and asked to)
// before releasing it, so a release that changes the lists finds this one whole.
void TakeOut(int sx, int sy, int index, bool deleteEmpty) {
  CSquareObjectList* list = SquareObjectLists[sy][sx];
  CGameObject* entry = (*list)[index];
  (*list)[index] = nullptr;
  list->RemoveAt(index);
  if (deleteEmpty && list->GetSize() == 0) DeleteList(sx, sy);
  // The list may be deleted by now, so only the pointer saved before its slot was cleared can be
  // used.
  ReleasePersistentRef(entry);
}

// Removes the object from the square's list when it is there; dead entries go on the way.
bool RemoveFromSquare(CGameObject* object, int sx, int sy) {
  int index = WalkSquareList(sx, sy, [object](CGameObject* entry) { return entry == object; });
  if (index < 0) return false;
  TakeOut(sx, sy, index, true);
  return true;
}

// The four corner samples around a position, the last row and column standing in for the
// neighbours past the grid's edge.
template <class Sample>
uint32_t Interpolate(const CPosition& position, Sample sample) {
  // The low byte is the fraction of a cell, so each pair of weights adds up to 256 and the final
  // shift removes 256 x 256. With fx 64, fy 0 and upper corners 1000 and 2000 the result is 1250.
  // Samples up to 65535 still fit the 32-bit sum.
  int cx = position.x >> 8, fx = position.x & 0xFF;
  int cy = position.y >> 8, fy = position.y & 0xFF;
  int nx = cx < kGridCells - 1 ? cx + 1 : cx;
  int ny = cy < kGridCells - 1 ? cy + 1 : cy;
  uint32_t h00 = sample(cx, cy), h10 = sample(nx, cy), h01 = sample(cx, ny), h11 = sample(nx, ny);
  uint32_t lower = (256 - fx) * h01 + fx * h11;
  uint32_t upper = (256 - fx) * h00 + fx * h10;
  return (lower * fy + upper * (256 - fy)) >> 16;
}

}  // namespace

void WriteLayerKind(int cellX, int cellY, int level, int kind) {
  if (!IsGridCell(cellX, cellY) || level < 0 || level > 1) return;
  uint32_t field = 7u << LayerKindShift(level);
  uint32_t& word = CellWordTable[cellY][cellX];
  // The mask keeps a kind above 7 out of the neighbouring fields. Kind 5 on level 1 sets 0x28000
  // within bits 15-17.
  word = (word & ~field) | ((static_cast<uint32_t>(kind) << LayerKindShift(level)) & field);
}

void RemoveSquareListEntry(int sx, int sy, int index) {
  CSquareObjectList* list = IsGridSquare(sx, sy) ? SquareObjectLists[sy][sx] : nullptr;
  // The list stays allocated even when this empties it; RemoveFromSquare asks for the deletion.
  if (list && index >= 0 && index < list->GetSize()) TakeOut(sx, sy, index, false);
}

int AddToCellList(CGameObject* object, int sx, int sy) {
  SquareOf(*object, &sx, &sy);
  // Off the grid nothing is listed and no reference is taken, yet the answer is still 1.
  if (!IsGridSquare(sx, sy)) return 1;
  CSquareObjectList*& list = SquareObjectLists[sy][sx];
  if (!list) list = new CSquareObjectList;
  object->AddRef();
  list->Add(object);
  return 1;
}

int RemoveFromCellList(CGameObject* object, int sx, int sy) {
  SquareOf(*object, &sx, &sy);
  if (RemoveFromSquare(object, sx, sy)) return 1;
  // The 5 x 5 search is clipped to the grid: sx 1 scans columns 0 to 3, sx 63 columns 61 to 63.
  for (int y = sy - 2 < 0 ? 0 : sy - 2; y <= sy + 2 && y < kGridSquares; ++y) {
    for (int x = sx - 2 < 0 ? 0 : sx - 2; x <= sx + 2 && x < kGridSquares; ++x) {
      if (RemoveFromSquare(object, x, y)) return 1;
    }
  }
  return 0;
}

uint16_t GetGroundHeightAt(CPosition* position) {
  uint32_t height = kGroundHeight;
  // The top three bits of z are the level. On level 1, z 0x2100 becomes 0x2800: the level bits
  // stay and 2048 goes below them.
  if ((position->z >> 13) == 0)
    height = Interpolate(*position, [](int x, int y) { return uint32_t{TerrainHeights[y][x]}; });
  // Heights above 13 bits would run into the level bits.
  position->z = static_cast<uint16_t>((position->z & 0xE000) | (height & 0x1FFF));
  return static_cast<uint16_t>(height);
}

uint16_t GetLiquidHeightAt(CPosition* position) {
  uint32_t height =
      Interpolate(*position, [](int x, int y) { return static_cast<uint32_t>(LiquidLevelAt(x, y)); });
  // Samples have at most 13 bits and so has their weighted mean, which leaves the level bits of z
  // at 0.
  position->z = static_cast<uint16_t>(height);
  return static_cast<uint16_t>(height);
}

void FreeSquareObjectLists() {
  for (int sy = 0; sy < kGridSquares; ++sy) {
    for (int sx = 0; sx < kGridSquares; ++sx) DeleteList(sx, sy);
  }
}

void ClearLevelGrid() {
  // The lists own references, so they are deleted, not just zeroed like the plain number tables
  // below.
  FreeSquareObjectLists();
  memset(TerrainHeights, 0, sizeof TerrainHeights);
  memset(LowerLevelMap, 0, sizeof LowerLevelMap);
  memset(TerrainKindMap, 0, sizeof TerrainKindMap);
  memset(ResourceMap, 0, sizeof ResourceMap);
  memset(LiquidLevelMap, 0, sizeof LiquidLevelMap);
  memset(LevelHeights, 0, sizeof LevelHeights);
  memset(CellWordTable, 0, sizeof CellWordTable);
  memset(TerrainTileMap, 0, sizeof TerrainTileMap);
  memset(TerrainClassMap, 0, sizeof TerrainClassMap);
  memset(HalfCellLight, 0, sizeof HalfCellLight);
  memset(CellOccupancyBits, 0, sizeof CellOccupancyBits);
  memset(CellFootprintMap, 0, sizeof CellFootprintMap);
  memset(SquarePlayerMask, 0, sizeof SquarePlayerMask);
  memset(SquarePlayerCounts, 0, sizeof SquarePlayerCounts);
  memset(CloudMap, 0, sizeof CloudMap);
  memset(RegionPlanes, 0, sizeof RegionPlanes);
}

uint16_t CellGroundHeight(int cellX, int cellY, int level) {
  if (!IsGridCell(cellX, cellY) || level < 0 || level > 1) return 0;
  // Level 1 gives only 0 or 15 here, so liquid can raise the height on level 0 alone: kind 9,
  // height 2100 and liquid 2300 give 2300.
  int kind = LevelCellKind(CellWordTable[cellY][cellX], level);
  uint16_t height = LevelHeights[level][cellY][cellX];
  bool liquid = kind == 8 || kind == 9 || kind == 10 || kind == 14;
  if (liquid) height = std::max<uint16_t>(height, LiquidLevelAt(cellX, cellY));
  return height;
}
