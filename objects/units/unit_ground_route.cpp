// The ground route step: at each cell centre a ground unit consumes the step it completed, keeps
// its region path in step with its target, reserves the next cell (refusing a diagonal that cuts
// across another unit's), replans around taken cells within the search budget, asks a blocker
// to give way, and releases the unit that waited for the cell it left.
#include <algorithm>

#include "core/ref_ptr.h"
#include "objects/movement/height_slots.h"
#include "objects/movement/route_search.h"
#include "objects/movement/route_word.h"
#include "objects/movement/unit_movement_tables.h"
#include "objects/units/unit.h"
#include "world/grid_moves.h"
#include "world/grid_regions.h"
#include "world/level_grid.h"
#include "world/map_object.h"
#include "world/param_records.h"

namespace {

constexpr int32_t kTaken = -20;
constexpr int32_t kBudgetSpent = -40;
constexpr int32_t kOntoObject = -1;
constexpr int32_t kOntoEmptyObjectCell = -2000;
constexpr int32_t kWaitingForBlocker = -32767;
constexpr int kNoWaiter = 9;  // high link nibbles 9 to 15
constexpr int kHoverWaiter = 8;
constexpr uint16_t kOccupancyCosts[8] = {0, 64, 256, 4096, 0xFFFF, 0xFFFF, 0xFFFF, 0};
// The step loop ends blocked from its third pass; one more guards a search that reserves nothing.
constexpr int kLastReplan = 3;

constexpr uint64_t kCountBits = uint64_t{31} << CRouteWord::kCountShift;

CUnit* UnitOnLevel(int cellX, int cellY, int level) {
  CRefPtr<CMapObject> found;
  FindUnitOnLevel(cellX, cellY, level, &found);
  return dynamic_cast<CUnit*>(found.GetHeldObject());
}

int CodeAt(int cellX, int cellY, int level) {
  return IsGridCell(cellX, cellY) ? LayerKindOf(CellWordTable[cellY][cellX], level) : 4;
}

// The route without its steps' count and end flag; the directions and the path-changed flag stay.
uint64_t WithoutCount(uint64_t route) { return route & ~(kCountBits | CRouteWord::kEndFlag); }

bool HasRegion(const CRefArray<CGridRegion>& list, const CGridRegion* region) {
  for (int i = 0; i < list.GetSize(); ++i) {
    if (list[i] == region) return true;
  }
  return false;
}

// The link of `from` toward `to`, -1 when they are not linked.
int LinkIndex(const CGridRegion& from, const CGridRegion* to) {
  for (int i = from.links.GetSize() - 1; i >= 0; --i) {
    if (from.links[i] == to) return i;
  }
  return -1;
}

}  // namespace

int32_t CUnit::NextGroundStep(int cellX, int cellY, int level, int advance) {
  if (m_flags & kUnitNextReserved) return static_cast<int32_t>(routeQueue & 7);
  if (m_flags & kUnitGivingWay) {
    if (!ReleaseWaitingUnit(cellX, cellY, level, advance)) return kTaken;
  }
  if (m_flags & kUnitYielded) {
    if (advance) return kRouteStop;
    m_flags &= ~kUnitYielded;
    CRouteWord route(routeQueue);
    if (route.Count()) {
      int d = route.FirstDirection();
      targetSquareX = static_cast<uint8_t>(cellX + kMoveDx[d]);
      targetSquareY = static_cast<uint8_t>(cellY + kMoveDy[d]);
      targetOptions = static_cast<uint16_t>((targetOptions & ~2u) | (level ? 2u : 0u));
      routeQueue = static_cast<uint64_t>(d) | (routeQueue & CRouteWord::kPathChanged);
    }
    return -static_cast<int32_t>(giveWayTimer);
  }
  if (m_flags & kUnitWaitsForBlocker) return kWaitingForBlocker;
  bool pathValid = IsWaypointPathValid();
  CRouteWord route(routeQueue);
  if (advance && route.Count()) route.Consume();
  routeQueue = route.word;
  if (pathValid && !KeepsPathForTarget()) {
    waypoints.SetSize(0, -1, 1);
    pathValid = false;
  }
  CountDownRetries(cellX, cellY, level);
  bool onTarget = cellX == targetSquareX && cellY == targetSquareY && ((targetOptions >> 1) & 1) == level;
  if (onTarget && !CRouteWord(routeQueue).Count()) return kRouteEnd;
  return StepTowardTarget(cellX, cellY, level, advance, pathValid);
}

bool CUnit::IsWaypointPathValid() const {
  if (!waypoints.GetSize()) return false;
  for (int i = 0; i < waypoints.GetSize(); ++i) {
    if (!waypoints[i] || !(waypoints[i]->flags & kRegionBuilt)) return false;
  }
  return true;
}

// A moved target keeps a long path that still leads there: the same region, or a region on the
// path next to the old target's.
bool CUnit::KeepsPathForTarget() const {
  int targetLevel = (targetOptions >> 1) & 1, stopLevel = targetOptions & 1;
  if (targetSquareX == stopSquareX && targetSquareY == stopSquareY && targetLevel == stopLevel) return true;
  return KeepsRegionPath(targetLevel, stopLevel, CRouteWord(routeQueue).HasPathChanged());
}

bool CUnit::KeepsRegionPath(int targetLevel, int stopLevel, bool pathChanged) const {
  if (waypoints.GetSize() < 4 || pathChanged) return false;
  int variant = MovementClass() & 1;
  CGridRegion* n = RegionOfCell(targetSquareX, targetSquareY, targetLevel, variant);
  CGridRegion* p = RegionOfCell(stopSquareX, stopSquareY, stopLevel, variant);
  return n == p || (HasRegion(waypoints, n) && (!p || HasRegion(p->links, n)));
}

// Without retries left the unit gives up its target for the cell it stands on.
void CUnit::CountDownRetries(int cellX, int cellY, int level) {
  if (targetOptions & kTargetNoRetries) return;
  if (targetOptions >> 12) {
    targetOptions = static_cast<uint16_t>(targetOptions - 0x1000);
    return;
  }
  targetSquareX = static_cast<uint8_t>(cellX);
  targetSquareY = static_cast<uint8_t>(cellY);
  targetOptions = static_cast<uint16_t>((targetOptions & ~2u) | (level ? 2u : 0u) | kTargetNoRetries);
}

// The unit waiting for the cell behind this one may now step in: 0 when it is missing or not yet
// at rest (this unit keeps giving way).
int CUnit::ReleaseWaitingUnit(int cellX, int cellY, int level, int advance) {
  int waiter = linkByte >> 4;
  if (waiter < kNoWaiter) {
    int back = kOppositeMove[routeQueue & 7];
    int bx = cellX + kMoveDx[back], by = cellY + kMoveDy[back];
    CUnit* unit = nullptr;
    if (waiter < kHoverWaiter) {
      if (CodeAt(bx, by, level) != 4) WriteLayerKind(bx, by, level, 1);
      int from = kOppositeMove[waiter];
      unit = UnitOnLevel(bx + kMoveDx[from], by + kMoveDy[from], level);
    } else {
      CRefPtr<CMapObject> found;
      FindUnitByOccupancyBit(bx, by, ObstacleSlots(bx, by), &found);
      unit = dynamic_cast<CUnit*>(found.GetHeldObject());
    }
    if (!unit || !unit->IsAtRestForGiveWay()) return 0;
    unit->stepCountdown = 1;
    if (waiter == kHoverWaiter) WriteLayerKind(bx, by, level, 1);
    unit->m_flags = (unit->m_flags | kUnitNextReserved | kUnitGivingWay) & ~kUnitWaitsForBlocker;
    if (advance) {
      CRouteWord route(routeQueue);
      route.Consume();
      routeQueue = route.word;
    }
    m_flags |= kUnitYielded;
  }
  m_flags &= ~kUnitGivingWay;
  return 1;
}

// Reserves the next cell, replanning when it is taken or the route ran out.
int32_t CUnit::StepTowardTarget(int cellX, int cellY, int level, int advance, bool pathValid) {
  int variant = MovementClass() & 1;
  for (int i = 0; i <= kLastReplan; ++i) {
    CRouteWord route(routeQueue);
    int markedX = -1, markedY = -1;
    CGridRegion *closedFrom = nullptr, *closedTo = nullptr;
    if (pathValid && route.Count()) {
      int d = route.FirstDirection();
      int nx = cellX + kMoveDx[d], ny = cellY + kMoveDy[d];
      int code = CodeAt(nx, ny, level);
      bool crossing = code == 0 && d >= 4 && IsCrossedDiagonal(cellX, cellY, d, level);
      if (code == 0 && !crossing) {
        WriteLayerKind(nx, ny, level, 1);
        m_flags |= kUnitNextReserved;
        return d;
      }
      CGridRegion* s = RegionOfCell(cellX, cellY, level, variant);
      CGridRegion* n = RegionOfCell(nx, ny, level, variant);
      if (i == 0) {
        routeQueue = WithoutCount(routeQueue);
        if (routeSearchBudget.IsExhausted()) {
          savedRouteQueue = routeQueue;
          return kBudgetSpent;
        }
        routeSearchBudget.Take();
      } else if (i == 1 && s != n) {
        routeQueue = WithoutCount(routeQueue);
        closedFrom = n, closedTo = s;
      } else {
        if (StopsShortBehindStandingUnits(cellX, cellY, level, code)) return kRouteStop;
        return EndBlocked(nx, ny, level, advance);
      }
      if (crossing) markedX = nx, markedY = ny;
    }
    if (!pathValid || !waypoints.GetSize()) {
      waypoints.SetSize(0, -1, 1);
      stopSquareX = targetSquareX;
      stopSquareY = targetSquareY;
      targetOptions = static_cast<uint16_t>((targetOptions & ~1u) | ((targetOptions >> 1) & 1));
      routeQueue = 0;
    }
    if (!CRouteWord(routeQueue).Count() && !SearchGroundRoute(cellX, cellY, level, markedX, markedY, closedFrom, closedTo))
      break;
    pathValid = IsWaypointPathValid();
  }
  routeQueue = static_cast<uint64_t>(NearestHeadingIndex(heading));
  return kRouteStop;
}

// A unit on a straight neighbour steps diagonally across this one's diagonal.
bool CUnit::IsCrossedDiagonal(int cellX, int cellY, int d, int level) const {
  int o1 = (d + 3) & 3, o2 = d & 3;
  int x1 = cellX + kMoveDx[o1], y1 = cellY + kMoveDy[o1];
  int x2 = cellX + kMoveDx[o2], y2 = cellY + kMoveDy[o2];
  if (CodeAt(x1, y1, level) != 1 || CodeAt(x2, y2, level) != 1) return false;
  CUnit* other = UnitOnLevel(x1, y1, level);
  int crossingStep = ((d + 1) & 3) + 4;
  if (!other) {
    other = UnitOnLevel(x2, y2, level);
    crossingStep = ((d - 1) & 3) + 4;
  }
  if (!other) return false;
  uint32_t both = kUnitMoving | kUnitNextReserved;
  return (other->m_flags & both) == both && static_cast<int>(other->routeQueue & 7) == crossingStep;
}

// The search from the cell to the stop cell, with the crossed cell taken and the edge of the
// blocked cell's region toward this one's closed for this search only. 0 when it finds no step.
int CUnit::SearchGroundRoute(int cellX, int cellY, int level, int markedX, int markedY, CGridRegion* closedFrom,
                             CGridRegion* closedTo) {
  uint16_t terrainCosts[16] = {};
  for (int t = 0; t < 16; ++t) {
    int speedClass = TerrainClassOfKind(t);
    if (speedClass != 255 && record) terrainCosts[t] = static_cast<uint16_t>(record->GetCell(eCellStandClass0 + speedClass));
  }
  if (markedX >= 0) WriteLayerKind(markedX, markedY, level, 4);
  int link = closedFrom ? LinkIndex(*closedFrom, closedTo) : -1;
  if (link >= 0) closedFrom->SetLinkClosed(link, 1);
  if (CRouteWord(routeQueue).HasPathChanged()) waypoints.SetSize(0, -1, 1);
  routeQueue = FindRoute(cellX, cellY, level, stopSquareX, stopSquareY, targetOptions & 1, MovementClass(), terrainCosts,
                         kOccupancyCosts, waypoints);
  if (link >= 0) closedFrom->SetLinkClosed(link, 0);
  if (markedX >= 0) WriteLayerKind(markedX, markedY, level, 0);
  return CRouteWord(routeQueue).Count() ? 1 : 0;
}

// The last steps of a route to a stop-short target run over standing units only: stop here.
bool CUnit::StopsShortBehindStandingUnits(int cellX, int cellY, int level, int code) {
  CRouteWord route(routeQueue);
  if ((code != 2 && code != 3) || !route.ReachesEnd() || route.Count() > 4 || !(targetOptions & kTargetStopShort))
    return false;
  int x = cellX, y = cellY;
  for (int k = 0; k < route.Count(); ++k) {
    int d = route.Step(k);
    x += kMoveDx[d];
    y += kMoveDy[d];
    int standing = CodeAt(x, y, level);
    if (standing != 2 && standing != 3) return false;
  }
  routeQueue = WithoutCount(routeQueue);
  savedRouteQueue = routeQueue;
  return true;
}

int32_t CUnit::EndBlocked(int nx, int ny, int level, int advance) {
  CRouteWord route(routeQueue);
  if (CodeAt(nx, ny, level) == 4 && route.Count() == 1) {
    CRefPtr<CMapObject> object;
    return FindGroundObject(nx, ny, level, &object) ? kOntoObject : kOntoEmptyObjectCell;
  }
  uint64_t asked = routeQueue;
  routeQueue = WithoutCount(routeQueue);
  int d = route.FirstDirection();
  if (advance || d != NearestHeadingIndex(heading)) return kTaken;
  return AskToGiveWay(nx, ny, level, d, route.Count(), static_cast<uint32_t>(asked), static_cast<uint32_t>(asked >> 32));
}
