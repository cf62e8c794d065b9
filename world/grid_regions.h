// The regions of the level grid: per 16 x 16 block the cells a movement class can walk that
// open links join, their linked neighbours in the next blocks and the costs of those links.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/object_base.h"
#include "world/level_grid.h"
#include "world/object_pool.h"
#include "world/stored_arrays.h"

class CWorld;

// Region flags: bit 0 the level, bits 1-2 the movement class (bit 1 the plane variant).
constexpr uint8_t kRegionBuilt = 0x80;
// Link cost bits.
constexpr uint16_t kLinkClosed = 0x8000;
constexpr uint16_t kLinkCostMask = 0x7FFF;
constexpr int kGridBlocks = 16;
constexpr int kBlockCells = 16;

class CGridRegion : public CRefCounted {
 public:
  static constexpr bool kPoolZeroFill = false;
  static void* operator new(size_t size) { return PoolOf<CGridRegion>().Alloc(size); }
  static void operator delete(void* slot) { PoolOf<CGridRegion>().Free(slot); }
  // A new built region, or null when the pool has no slot left.
  static CGridRegion* TryNew(int anchorX, int anchorY, uint8_t flags, const CGridRect& rect);

  CGridRegion(int anchorX, int anchorY, uint8_t flags, const CGridRect& rect);
  // Leaves every linked region's links, last first.
  ~CGridRegion() override;

  // Takes the last occurrence of the region out of the links, with its cost. 1.
  int RemoveLink(CGridRegion* other);
  // Sets or clears the closed bit of link n; nothing past the end.
  void SetLinkClosed(int n, int closed);
  // The index of the region in the links, searched from the end; 0 also when absent.
  int FindLink(const CGridRegion* other) const;
  // Links both ways with the cost.
  void LinkWith(CGridRegion* other, uint16_t cost);
  // Clears the built bit and drops every link, each linked region dropping its link back.
  void TearDown();

  int Level() const { return flags & 1; }
  int Variant() const { return (flags >> 1) & 1; }
  int MovementClass() const { return (flags >> 1) & 3; }

  int32_t anchorX;
  int32_t anchorY;
  uint8_t flags;
  uint16_t routeCost;
  uint16_t routeStamp;
  CGridRect rect;
  CRefArray<CGridRegion> links;
  CWordArray linkCosts;
};

using CRegionList = CRefArray<CGridRegion>;
// List (level, block row, block column); region number n of a block is element n - 1.
extern CRegionList RegionLists[2][kGridBlocks][kGridBlocks];

// The region of the cell on the level's plane of the variant; null for none.
CGridRegion* RegionOfCell(int x, int y, int level, int variant);

// The regions of the block torn down, its list emptied and both of its planes of the level
// cleared. 1.
int BuildBlockRegions(int blockX, int blockY, int level);
// Only the tear-down of the block's regions and the emptying of its list.
void ClearBlockRegions(int blockX, int blockY, int level);
// Marks the cells joined to (x, y) inside its block with the number, depth first, moving the
// anchor nearer the block centre and widening the rectangle.
void FloodRegion(int x, int y, int level, int variant, uint16_t mask, int number, int32_t* anchorX,
                 int32_t* anchorY, CGridRect* rect);
// Links the regions of two blocks whose classes agree and whose anchors a path joins; the area
// confines the searches.
void LinkBlockRegions(int blockX1, int blockY1, int blockX2, int blockY2, int level, const CGridRect& area);
// The cost of the cheapest path from (x2, y2) to (x1, y1) through the two regions, 0 when none.
uint32_t RegionLinkCost(int x1, int y1, int x2, int y2, int level, int variant, int number1, int number2);
// Rebuilds and relinks the regions of the blocks the rectangle meets. 1.
int RebuildWorldRegions(const CGridRect& area, const CGridRect& rect, int level);

// Every list torn down and emptied (the clean-up at exit, and tests between cases).
void ReleaseRegionLists();
