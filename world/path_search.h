// The grid searches of the route planner: one shared cost map and open list, the search on the
// cell links inside prepared regions, the search over the whole area on the terrain classes,
// their traces into packed moves, and the route stamp counter.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "world/level_grid.h"

class CGridRegion;

// Cost map values beside costs.
constexpr uint16_t kPathUnvisited = 0xFFFF;
constexpr uint16_t kPathWall = 0xFEFE;
constexpr uint16_t kPathBlocked = 0xFFFE;

// Indexed [y][x]; the last search's values stay until the next one.
extern uint16_t PathCostMap[kGridCells][kGridCells];

struct CPathOpenEntry {
  uint8_t x;
  uint8_t y;
  uint16_t cost;
};
// Every cell enters a search's open list at most once, so it holds the whole grid.
constexpr int kPathOpenListSize = kGridCells * kGridCells;
extern CPathOpenEntry PathOpenList[kPathOpenListSize];
// The most entries the open list held at once since the start (benchmarks read it).
extern int PathOpenListHighWater;

// Packed moves: codes of 3 bits from bit 0, then these bits and the count at bit 59.
constexpr int kMaxPackedMoves = 19;
constexpr uint64_t kMovesReachedStart = uint64_t{1} << 57;
constexpr uint64_t kMovesChainChanged = uint64_t{1} << 58;
constexpr int kMovesCountShift = 59;
inline int PackedMoveCount(uint64_t moves) { return static_cast<int>(moves >> kMovesCountShift); }
inline int PackedMove(uint64_t moves, int i) { return static_cast<int>((moves >> (3 * i)) & 7); }

// Guards the shared scratch: a second search started while one runs is fatal in a debug build.
class CPathScratchGuard {
 public:
  CPathScratchGuard();
  ~CPathScratchGuard();
  CPathScratchGuard(const CPathScratchGuard&) = delete;
  CPathScratchGuard& operator=(const CPathScratchGuard&) = delete;
};

// Moves the point to the region's nearest cell (the first of equals, x before y); unchanged
// when the region's rectangle holds none of its cells.
void FindNearestRegionCell(int* x, int* y, const CGridRegion& region);
// Frames the regions' neighbourhood with walls and marks their rectangles unvisited, inside the
// current world's area. The third region's block key, or -1 without one.
int32_t PrepareSearchArea(const CGridRegion* first, const CGridRegion* second, const CGridRegion* third);
// The same inside the given area.
int32_t PrepareSearchAreaIn(const CGridRect& area, const CGridRegion* first, const CGridRegion* second,
                            const CGridRegion* third);
// The block key of a region: its number, block column and block row.
int32_t RegionBlockKey(const CGridRegion& region);

// Uniform-cost search on the links of the level from the start towards the goal with the costs
// by terrain nibble (16) and layer kind (8). The goal's cost, or 0 when not reached.
uint16_t SearchPathHeap(int goalX, int goalY, int startX, int startY, int level, const uint16_t* terrainCosts,
                        const uint16_t* kindCosts);
// The first moves downhill from (x, y) after SearchPathHeap, keeping the route's region chain
// (element 0 the unit's region) in step; the goal key's region ends the trace.
uint64_t TracePath(int x, int y, int level, int variant, int32_t goalBlockKey, CRefArray<CGridRegion>& chain);
// Uniform-cost search over the current world's area on the terrain classes. The goal's cost,
// or 0 when not reached.
uint16_t SearchPathByClass(int goalX, int goalY, int startX, int startY);
uint64_t TracePathByClass(int x, int y);

// The next route stamp: 2, 4, ... 0xFFFE, then a purge of the units' stamps, then 1, 3, ...
uint16_t NextRouteStamp();
// The stamp last handed out.
uint16_t CurrentRouteStamp();
// Puts the counter back (tests).
void SetRouteStampCounter(uint16_t value);

// Pushes onto and pops the top of the open list as a min-heap on cost.
void PushOpenHeap(int* size, int x, int y, uint16_t cost);
CPathOpenEntry PopOpenHeap(int* size);
