// The region search with its stamp and open list, the region path, FindRoute, straight and
// joined routes, and the search budgets.
#include "objects/movement/route_search.h"

#include <cstdlib>
#include <vector>

#include "core/stream.h"
#include "objects/movement/route_word.h"
#include "world/grid_moves.h"
#include "world/level_grid.h"
#include "world/path_search.h"
#include "world/unit_search.h"

// Plans routes on two levels: a uniform-cost search over linked regions gives a region path, then
// a cell search prepared from its first three regions gives the packed steps. FindRoute joins the
// two and reuses the caller's region path for as long as the start region is still on it. Region
// search results live in the regions themselves and count only while their stamp equals g_stamp,
// so the path must be built before another search starts. Straight routes for hovering units walk
// a line without any search. The budgets only keep count: no search here consults them, so that is
// up to the callers.
CRouteSearchBudget routeSearchBudget;
CRouteSearchBudget wideSearchBudget;

namespace {

// An edge's cost bits; a sum beyond the largest distance does not reach through that edge, so
// distances saturate and never wrap.
constexpr uint16_t kEdgeCostMask = 0x3FFF;
constexpr uint32_t kMaxRegionDistance = 0xFFFE;
// One above the largest distance allowed, so no reached region can be mistaken for an unreached
// one.
constexpr uint16_t kNotReached = 0xFFFF;
// Cells above this class are closed to hovering units.
constexpr uint16_t kHoverClosedClass = 0xF000;

// Each search takes a new stamp, which makes all older marks stale without visiting the regions; 0
// means no search has run.
uint16_t g_stamp = 0;
CGrowableArray<CGridRegion*> g_open;  // sorted by distance, lowest first; not counted
int g_reached = 0;                    // regions the last search reached

void ClearAllStamps() {
  for (auto& level : RegionLists) {
    for (auto& row : level) {
      for (CRegionList& list : row) {
        for (int i = 0; i < list.GetSize(); ++i) list[i]->routeStamp = 0;
      }
    }
  }
}

// The first open position whose distance is not below the value.
int OpenLowerBound(uint32_t distance) {
  int lo = 0, hi = g_open.GetSize();
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (g_open[mid]->routeCost < distance)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// Takes the region out of the open list, found in the run of its distance.
void RemoveOpen(const CGridRegion* region) {
  // The lookup goes by routeCost, so this must run before the region gets its new distance;
  // otherwise the wrong run is searched and the old entry stays.
  int first = OpenLowerBound(region->routeCost);
  for (int i = first; i < g_open.GetSize() && g_open[i]->routeCost == region->routeCost; ++i) {
    if (g_open[i] == region) {
      g_open.RemoveAt(i);
      return;
    }
  }
}

// Before the open regions of equal distance.
void InsertOpen(CGridRegion* region, uint32_t distance) { g_open.InsertAt(OpenLowerBound(distance), region); }

// The path entry gets its own reference. Inserting at the front turns a walk from the goal back to
// the start into travel order.
void HoldFront(CRefArray<CGridRegion>& path, CGridRegion* region) {
  region->AddRef();
  path.InsertAt(0, region);
}

int BlockOf(int cell) { return cell / kBlockCells; }

int Sign(int v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The direction code of a one-cell step.
int DirectionOf(int dx, int dy) {
  for (int k = 0; k < 8; ++k) {
    if (kMoveDx[k] == dx && kMoveDy[k] == dy) return k;
  }
  // A pair that is no one-cell step also ends as 0, which is a real direction, so callers must
  // pass single steps only.
  return 0;
}

// The region the last search reached with the smallest distance around and at the cell (x
// outer, y inner; the first of equals); null when none.
CGridRegion* NearestReachedAround(int x1, int y1, int level, int variant) {
  CGridRegion* nearest = nullptr;
  for (int x = x1 - 1; x <= x1 + 1; ++x) {
    for (int y = y1 - 1; y <= y1 + 1; ++y) {
      CGridRegion* region = RegionOfCell(x, y, level, variant);
      if (region && WasReached(*region) && (!nearest || region->routeCost < nearest->routeCost)) nearest = region;
    }
  }
  return nearest;
}

// Step 4 of FindRoute: the region path from the start toward the target's region, or toward
// the region the search reached nearest the target.
bool PlanRegionPath(CGridRegion* start, int x1, int y1, int level1, int variant,
                    CRefArray<CGridRegion>& regionPath) {
  CGridRegion* goal = RegionOfCell(x1, y1, level1, variant);
  // Within one region no search runs, and the stamps still describe an earlier one.
  if (goal == start) {
    HoldFront(regionPath, start);
    return true;
  }
  // When the goal is null or cut off, the search runs on through everything it can reach, and the
  // two fallbacks below pick from those marks: first the cells around the target, then the blocks
  // on the line back to the start.
  CGridRegion* reached = SearchRegionGraph(start, goal) ? goal : nullptr;
  if (!reached) reached = NearestReachedAround(x1, y1, level1, variant);
  if (!reached) reached = NearestReachedRegionOnLine(start->anchorX, start->anchorY, x1, y1, start->Level());
  return reached && BuildRegionPath(start, reached, regionPath);
}

}  // namespace

void CRouteSearchBudget::Reset(int32_t perStep, int32_t window) {
  perStepLimit = perStep;
  windowLimit = window;
  windowLength = kWindowLength;
  samples.SetSize(0);
  // Emptying the array first keeps old counts from surviving the resize.
  samples.SetSize(kWindowLength);
  windowSum = 0;
}

bool CRouteSearchBudget::IsExhausted() const {
  int32_t current = samples.GetSize() > 0 ? samples[0] : 0;
  // With limits 5 and 50, ten steps of 5 searches each use up the window, and it stays used up
  // until the first of them is 20 steps old.
  return current >= perStepLimit || windowSum >= windowLimit;
}

void CRouteSearchBudget::Take() {
  // Both counters move together so that windowSum stays the sum of the samples. No limit is
  // checked here; ask IsExhausted first.
  if (samples.GetSize() > 0) ++samples[0];
  ++windowSum;
}

void CRouteSearchBudget::Advance() {
  int n = samples.GetSize();
  if (n == 0) return;
  // The oldest sample must leave the sum before it is removed from the array.
  windowSum -= samples[n - 1];
  samples.RemoveAt(n - 1);
  samples.InsertAt(0, 0);
}

int CRouteSearchBudget::Save(CStream& stream) const {
  stream.WriteDword(static_cast<uint32_t>(samples.GetSize()));
  for (int i = 0; i < samples.GetSize(); ++i) stream.WriteDword(static_cast<uint32_t>(samples[i]));
  stream.WriteDword(static_cast<uint32_t>(windowSum));
  return stream.GetError() == eStreamOk ? 1 : 0;
}

int CRouteSearchBudget::Load(CStream& stream) {
  int32_t count = 0;
  stream.ReadDword(count);
  if (stream.GetError() != eStreamOk) return 0;
  if (count != kWindowLength) {
    stream.SetError(eStreamMisuse);
    return 0;
  }
  int32_t read[kWindowLength] = {};
  // Twenty 32-bit samples can add up to more than 32 bits hold, so the total is kept in 64.
  int64_t total = 0;
  for (int32_t& sample : read) {
    stream.ReadDword(sample);
    total += sample;
  }
  int32_t sum = 0;
  stream.ReadDword(sum);
  if (stream.GetError() != eStreamOk) return 0;
  for (int32_t sample : read) {
    if (sample < 0) total = -1;
  }
  if (total != sum) {
    stream.SetError(eStreamMisuse);
    return 0;
  }
  // Members change only from here on, after the last read and check. The samples are written in
  // place, so Reset must have sized the array beforehand.
  for (int i = 0; i < kWindowLength; ++i) samples[i] = read[i];
  windowSum = sum;
  return 1;
}

void ResetRouteSearchBudget() {
  routeSearchBudget.Reset(5, 50);
  wideSearchBudget.Reset(1, 4);
}

void AdvanceRouteSearchBudget() {
  routeSearchBudget.Advance();
  wideSearchBudget.Advance();
}

bool WasReached(const CGridRegion& region) { return g_stamp != 0 && region.routeStamp == g_stamp; }

void ResetRegionSearch() {
  ClearAllStamps();
  g_stamp = 0;
  g_open.SetSize(0, -1, 1);
  g_reached = 0;
}

void SetRegionSearchStamp(uint16_t stamp) { g_stamp = stamp; }

const CGrowableArray<CGridRegion*>& RegionSearchOpenList() { return g_open; }

uint16_t SearchRegionGraph(CGridRegion* start, CGridRegion* goal) {
  if (!start) return 0;
  // After 65535 searches the stamp wraps to 0. Old marks are wiped then, or a region stamped long
  // ago would pass as reached by a new search.
  if (++g_stamp == 0) {
    ClearAllStamps();
    g_stamp = 1;
  }
  start->routeCost = 0;
  start->routeStamp = g_stamp;
  g_reached = 1;
  g_open.SetSize(0);
  g_open.Add(start);
  uint32_t best = kNotReached;
  while (g_open.GetSize() > 0) {
    CGridRegion* p = g_open[0];
    g_open.RemoveAt(0);
    // The goal is not final when first seen: a cheaper way may still be open. The search ends once
    // the lowest open distance is above the goal's.
    if (best < p->routeCost) break;
    for (int i = 0; i < p->links.GetSize() && i < p->linkCosts.GetSize(); ++i) {
      uint16_t edge = p->linkCosts[i];
      CGridRegion* q = p->links[i];
      if ((edge & kLinkClosed) || !q) continue;
      uint32_t e = p->routeCost + (edge & kEdgeCostMask);
      // From distance 0xFFF0 an edge of 14 still reaches 0xFFFE, while one of 15 is skipped.
      if (e > kMaxRegionDistance) continue;
      if (q->routeStamp == g_stamp) {
        // Only a strictly shorter way replaces a distance: 10 + 15 beats a direct 30. Costs are
        // never negative, so a region already taken from the list cannot improve, and whatever
        // gets past this test is still open.
        if (e >= q->routeCost) continue;
        RemoveOpen(q);
      } else {
        q->routeStamp = g_stamp;
        ++g_reached;
      }
      InsertOpen(q, e);
      q->routeCost = static_cast<uint16_t>(e);
      if (q == goal) best = e;
    }
  }
  return best != kNotReached ? goal->routeCost : 0;
}

int BuildRegionPath(CGridRegion* start, CGridRegion* reached, CRefArray<CGridRegion>& regionPath) {
  regionPath.SetSize(0);
  if (!start || !reached || !WasReached(*start) || !WasReached(*reached)) return 0;
  HoldFront(regionPath, reached);
  // Walks from the reached region back to the start by distances alone, as the search stores no
  // predecessors.
  for (CGridRegion* at = reached; at != start;) {
    CGridRegion* before = nullptr;
    for (int i = 0; !before && i < at->links.GetSize() && i < at->linkCosts.GetSize(); ++i) {
      CGridRegion* n = at->links[i];
      // A neighbour precedes this region if its distance plus the link cost gives this distance
      // exactly, such as 10 + 15 = 25. The cost is read from this region's own link, so the walk
      // relies on links that cost the same both ways.
      if (n && WasReached(*n) && n->routeCost + (at->linkCosts[i] & kEdgeCostMask) == at->routeCost) before = n;
    }
    // Without a predecessor, or on a walk longer than the regions reached, there is no path.
    if (!before || regionPath.GetSize() >= g_reached) {
      regionPath.SetSize(0);
      return 0;
    }
    HoldFront(regionPath, before);
    at = before;
  }
  return 1;
}

CGridRegion* NearestReachedRegionInBlock(int x, int y, const CRegionList& block) {
  CGridRegion* nearest = nullptr;
  int best = 0;
  for (int i = 0; i < block.GetSize(); ++i) {
    CGridRegion* region = block[i];
    if (!region || !WasReached(*region)) continue;
    int d = OctagonalDistance(region->anchorX - x, region->anchorY - y);
    // On equal distance the earlier region in the list stays.
    if (nearest && d >= best) continue;
    nearest = region;
    best = d;
  }
  return nearest;
}

CGridRegion* NearestReachedRegionOnLine(int fromX, int fromY, int goalX, int goalY, int level) {
  if (!IsGridCell(fromX, fromY) || !IsGridCell(goalX, goalY) || (level != 0 && level != 1)) return nullptr;
  int gx = BlockOf(goalX), gy = BlockOf(goalY);
  int dx = BlockOf(fromX) - gx, dy = BlockOf(fromY) - gy;
  bool alongX = std::abs(dx) > std::abs(dy);
  int major = alongX ? dx : dy, minor = alongX ? dy : dx;
  int steps = std::abs(major);
  // Step 0 is the goal's block and the last step the start's. Each step moves one block on the
  // longer axis; for offsets 4 and -3 the other axis goes 0, 0, -1, -2, -3.
  for (int k = 0; k <= steps; ++k) {
    int along = k * Sign(major);
    int across = steps ? k * minor / steps : 0;  // truncated toward zero
    int bx = gx + (alongX ? along : across), by = gy + (alongX ? across : along);
    const CRegionList& block = RegionLists[level][by][bx];
    if (block.GetSize() == 0) continue;
    if (CGridRegion* region = NearestReachedRegionInBlock(goalX, goalY, block)) return region;
  }
  return nullptr;
}

uint64_t FindRoute(int x0, int y0, int level0, int x1, int y1, int level1, int movementKind,
                   const uint16_t* terrainCosts, const uint16_t* occupancyCosts, CRefArray<CGridRegion>& regionPath) {
  if (x0 == x1 && y0 == y1 && level0 == level1) {
    regionPath.SetSize(0);
    return 0;
  }
  int variant = movementKind & 1;
  CGridRegion* start = RegionOfCell(x0, y0, level0, variant);
  if (!start) return 0;
  while (regionPath.GetSize() > 0 && regionPath[0] != start) regionPath.RemoveAt(0);
  // The loop above has dropped the regions already left behind. What remains is reused without
  // comparing it to the target, so a caller that wants a fresh plan passes an empty path.
  if (regionPath.GetSize() == 0 && !PlanRegionPath(start, x1, y1, level1, variant, regionPath)) return 0;
  int size = regionPath.GetSize();
  CGridRegion* second = size > 1 ? regionPath[1] : nullptr;
  CGridRegion* third = size > 2 ? regionPath[2] : nullptr;
  int tx = x1, ty = y1;
  // On a longer path the aim is the third region's anchor, not the target; later calls, made
  // further along, move the aim on.
  if (third) {
    tx = third->anchorX;
    ty = third->anchorY;
  } else if (RegionOfCell(x1, y1, level1, variant) != regionPath[size - 1]) {
    FindNearestRegionCell(&tx, &ty, *regionPath[size - 1]);
    // The unit already stands on the substitute cell, so this path can bring it no further and is
    // dropped.
    if (tx == x0 && ty == y0) {
      regionPath.SetSize(0);
      return 0;
    }
  }
  // Keep this order: the area is prepared, the heap search runs, and the trace takes the stop key
  // from the first step. If the search fails, the region path stays for the next call.
  int32_t stopKey = PrepareSearchArea(regionPath[0], second, third);
  if (SearchPathHeap(x0, y0, tx, ty, level0, terrainCosts, occupancyCosts) == 0) return 0;
  return TracePath(x0, y0, level0, variant, stopKey, regionPath);
}

uint64_t StraightRoute(int x0, int y0, int x1, int y1, int headingIndex) {
  int dx = x1 - x0, dy = y1 - y0;
  bool alongX = std::abs(dx) > std::abs(dy);
  int major = alongX ? dx : dy, minor = alongX ? dy : dx;
  int steps = std::abs(major);
  CRouteWord route;
  int previous = 0;
  for (int k = 1; k <= steps && route.Count() < CRouteWord::kMaxSteps; ++k) {
    // For 5 cells across and 2 down this gives 0, 0, 1, 1, 2, so steps 3 and 5 are diagonal.
    int across = k * minor / steps;  // truncated toward zero
    int x = x0 + (alongX ? k * Sign(major) : across), y = y0 + (alongX ? across : k * Sign(major));
    if (!IsGridCell(x, y) || TerrainClassMap[y][x] >= kHoverClosedClass) break;
    int side = Sign(across - previous);
    route.Append(alongX ? DirectionOf(Sign(major), side) : DirectionOf(side, Sign(major)));
    previous = across;
  }
  // Any route shorter than 19 steps is marked as ending, also one stopped by a closed cell. A line
  // of exactly 19 steps is left unmarked, and the next call from its last cell returns an empty
  // route with the flag.
  if (route.Count() != CRouteWord::kMaxSteps) route.SetFlags(CRouteWord::kEndFlag);
  return route.word;
}

uint64_t JoinRoutes(uint64_t first, uint64_t second) {
  CRouteWord joined(first), next(second);
  // An empty first route gives way to the second with its flags, unless that word is 0; then the
  // first word, which may hold a facing or a flag, is kept.
  if (joined.IsEmpty()) return second != 0 ? second : first;
  // Append refuses a twentieth step, which ends the loop: 15 steps joined with 10 keep the first 4
  // of the second.
  for (int i = 0; i < next.Count() && joined.Append(next.Step(i)); ++i) {
  }
  return joined.word;
}
