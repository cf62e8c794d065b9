// Route search: the region-level search over the grid regions with its stamp and sorted open
// list, the region path it gives, FindRoute over both levels of search, the straight routes of
// hovering units and their joining, and the program-wide search budgets.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "world/grid_regions.h"

class CStream;

// Searches started per step, over a window of the last 20 steps.
class CRouteSearchBudget {
 public:
  static constexpr int kWindowLength = 20;

  // The limits with 20 zero samples.
  void Reset(int32_t perStep, int32_t window);
  // Whether the current step or the window has used up its searches.
  bool IsExhausted() const;
  void Take();
  // The oldest sample leaves the window and a new zero one starts the current step.
  void Advance();
  // The samples (count, then each, newest first) and their sum. A count other than 20, a negative
  // sample or a sum that is not theirs is refused (error 2) with the budget unchanged.
  int Save(CStream& stream) const;
  int Load(CStream& stream);

  int32_t perStepLimit = 0;
  int32_t windowLimit = 0;
  int32_t windowLength = kWindowLength;
  CGrowableArray<int32_t> samples;  // newest at 0
  int32_t windowSum = 0;
};

// Ground replans (5 per step, 50 per 20) and the hovering units' breadth-first fallback (1, 4).
extern CRouteSearchBudget routeSearchBudget;
extern CRouteSearchBudget wideSearchBudget;
// Once when the game data start up.
void ResetRouteSearchBudget();
// Once per simulation step in play.
void AdvanceRouteSearchBudget();

// Uniform-cost search from start that stops once the goal's distance is below every open one.
// The goal's distance, 0 when not reached; every reached region keeps its distance and stamp.
uint16_t SearchRegionGraph(CGridRegion* start, CGridRegion* goal);
// Whether the last region search reached the region.
bool WasReached(const CGridRegion& region);
// The regions from start to reached after a region search; 0 (path empty) when the walk back
// finds no predecessor or grows longer than the regions reached.
int BuildRegionPath(CGridRegion* start, CGridRegion* reached, CRefArray<CGridRegion>& regionPath);
// The reached region of the block's list whose anchor is nearest the cell; null when none.
CGridRegion* NearestReachedRegionInBlock(int x, int y, const CRegionList& block);
// The first block from the goal's toward the start's with a reached region, by that region.
CGridRegion* NearestReachedRegionOnLine(int fromX, int fromY, int goalX, int goalY, int level);
// What the last region search left open, lowest distance first.
const CGrowableArray<CGridRegion*>& RegionSearchOpenList();
// The stamp, the open list and the reached count back to their start (tests).
void ResetRegionSearch();
void SetRegionSearchStamp(uint16_t stamp);

// The route word from the cell toward the target and the unit's region path (in and out); 0 for
// no route. Costs by terrain nibble (16) and by occupancy code (8).
uint64_t FindRoute(int x0, int y0, int level0, int x1, int y1, int level1, int movementKind,
                   const uint16_t* terrainCosts, const uint16_t* occupancyCosts, CRefArray<CGridRegion>& regionPath);
// The straight line of at most 19 steps, stopping before a cell hovering units cannot cross;
// the heading index has no effect.
uint64_t StraightRoute(int x0, int y0, int x1, int y1, int headingIndex);
// The first route's steps, then the second's, at most 19, with the first route's flags.
uint64_t JoinRoutes(uint64_t first, uint64_t second);
