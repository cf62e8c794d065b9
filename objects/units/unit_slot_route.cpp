// The air route step of the hovering units: straight routes toward the target with a
// breadth-first fallback, and the height slots planned for the next cells of the route (one
// slot of climb or descent per cell, clear of other units and of the ground) reserved in the
// cells' height masks; it also releases units that waited for this one, lands the unit and
// refuses a take-off in strong wind.
#include <algorithm>
#include <climits>

#include "objects/movement/height_slots.h"
#include "objects/movement/route_search.h"
#include "objects/movement/route_word.h"
#include "objects/movement/unit_movement_tables.h"
#include "objects/units/unit.h"
#include "world/grid_moves.h"
#include "world/level_grid.h"
#include "world/map_object.h"
#include "world/path_search.h"
#include "world/player_group.h"
#include "world/world.h"

namespace {

constexpr int32_t kTaken = -20;
constexpr int32_t kBudgetSpent = -40;
constexpr int32_t kWindTooStrong = -200;
constexpr int32_t kWaitingForBlocker = -32767;
constexpr int kNoWaiter = 15;        // the waiting unit gave up
constexpr int kCruiseSlot = 4;       // wanted on the way and at an end of target level 0
constexpr int kLastPlannedByte = 6;  // the plan describes at most the next six cells
constexpr int kRefreshSteps = 9;     // a shorter open route is laid again
constexpr int kWideAttempt = 2;      // the attempt that searches breadth-first
constexpr int kPassLimit = 12;       // guards the attempt loop against a plan that never settles

// Bit 0: the cell's arrival and departure slots differ; bit 1: the unit climbs there.
constexpr uint8_t kChangesSlot = 1;
constexpr uint8_t kClimbs = 2;

int Ground(int cellX, int cellY) { return IsGridCell(cellX, cellY) ? TerrainClassMap[cellY][cellX] & 0xFFF : 0; }
int GroundZ(int cellX, int cellY) { return 2 * Ground(cellX, cellY); }
int SlotZ(int cellX, int cellY, int slot) { return GroundZ(cellX, cellY) + 64 * slot; }
// Nibble `high` (0 arrival, 1 departure) of the band's byte: 1 + the slot, 0 none.
int Nibble(uint64_t band, int byte, int high) { return static_cast<int>((band >> (8 * byte + 4 * high)) & 15); }
int BandByte(uint64_t band, int byte) { return byte < 8 ? static_cast<int>((band >> (8 * byte)) & 0xFF) : 0; }
int LowestSlot(uint16_t set) { return set ? __builtin_ctz(set) : -1; }
int HighestSlot(uint16_t set) { return set ? 31 - __builtin_clz(set) : -1; }
uint16_t SlotBit(int slot) { return static_cast<uint16_t>(1u << slot); }

uint16_t BlockedSlots(int cellX, int cellY) {
  if (!IsGridCell(cellX, cellY)) return kHeightSlotBits;
  return static_cast<uint16_t>((CellOccupancyBits[cellY][cellX] & kHeightSlotBits) |
                               ((1u << ObstacleSlots(cellX, cellY)) - 1));
}

// The slots where the unit's span fits between the blocked ones (slots outside 0..14 are free).
uint16_t FittingSlots(uint16_t blocked, int clearance) {
  uint16_t fitting = 0;
  for (int s = 0; s < kHeightSlotCount; ++s) {
    if (!(blocked & HeightSlotSpan(s, s, clearance))) fitting = static_cast<uint16_t>(fitting | SlotBit(s));
  }
  return fitting;
}

// The slots a landed unit can climb to: every slot from the ground to its span's top is free.
uint16_t TakeOffSlots(uint16_t blocked, int clearance) {
  uint16_t slots = 0;
  for (int s = 0; s < kHeightSlotCount && !(blocked & HeightSlotSpan(0, s, clearance)); ++s)
    slots = static_cast<uint16_t>(slots | SlotBit(s));
  return slots;
}

// The slot of the set nearest the wanted one: the wanted, one above, one below, two above, ...
int NearestSlot(uint16_t set, int wanted) {
  for (int d = 0; d < kHeightSlotCount; ++d) {
    for (int s : {wanted + d, wanted - d}) {
      if (s >= 0 && s < kHeightSlotCount && (set >> s) & 1) return s;
    }
  }
  return LowestSlot(set);
}

// Where the target level puts the route's last slot.
int WantedEndSlot(int targetLevel) {
  static constexpr int kSlots[4] = {kCruiseSlot, 0, 0, kHeightSlotCount - 1};
  return kSlots[targetLevel & 3];
}

// Slot differences are taken in whole slots of the ground's rise, rounded toward zero.
int RiseInSlots(int fromX, int fromY, int toX, int toY) { return (GroundZ(toX, toY) - GroundZ(fromX, fromY)) / 64; }

// A unit other than `self` in the cell below level 1 whose band covers the slot.
CUnit* UnitHoldingSlot(int cellX, int cellY, int slot, const CUnit* self) {
  if (!IsGridCell(cellX, cellY)) return nullptr;
  CUnit* hit = nullptr;
  WalkSquareList(cellX >> 2, cellY >> 2, [&](CGameObject* entry) {
    CGameObject* listed = entry->GetQueryObject();
    if (!listed || listed->x >> 8 != cellX || listed->y >> 8 != cellY || listed->z >= 8192) return false;
    auto* unit = dynamic_cast<CUnit*>(listed);
    if (unit && unit != self && unit->IsInHeightBand(slot)) hit = unit;
    return hit != nullptr;
  });
  return hit;
}

CUnit* UnitStandingAt(int cellX, int cellY) {
  CRefPtr<CMapObject> found;
  FindUnitOnLevel(cellX, cellY, 0, &found);
  return dynamic_cast<CUnit*>(found.GetHeldObject());
}

}  // namespace

CSlotRoutePlan SlotRoutePlan;

void ResetSlotRoutePlan() { SlotRoutePlan = CSlotRoutePlan(); }

int32_t CUnit::NextSlotStep(int cellX, int cellY, int* wantedZ, int* nextZ, int advance) {
  if (m_flags & kUnitNextReserved) return ReservedSlotStep(cellX, cellY, wantedZ, nextZ);
  if ((m_flags & kUnitGivingWay) && !ReleaseSlotWaiter(cellX, cellY)) return kTaken;
  if (m_flags & kUnitWaitsForBlocker) return kWaitingForBlocker;
  if (m_flags & kUnitLandingFlag) return LandOnSlotCell(cellX, cellY, wantedZ, nextZ);
  if (heightBand >= 1 && heightBand <= 15) {
    // The band's one nibble becomes a pair holding that slot.
    WriteHeightSlots(0);
    heightBand *= 0x11;
    WriteHeightSlots(1);
    m_flags |= kUnitMoving;
    *wantedZ = *nextZ = SlotZ(cellX, cellY, Nibble(heightBand, 0, 0) - 1);
    return kRouteStop;
  }
  CWorld* world = player ? player->GetWorld() : nullptr;
  if (heightBand == 0 && world && world->wind[2] >= kStrongWind) return kWindTooStrong;
  // Only a region that died asks for a replan; nothing fills the list of these units.
  bool replan = false;
  for (int i = 0; i < waypoints.GetSize(); ++i) {
    if (!waypoints[i] || !(waypoints[i]->flags & kRegionBuilt)) replan = true;
  }
  CRouteWord route(routeQueue);
  if (advance && route.Count()) {
    route.ConsumeKeepingEnd();
    routeQueue = route.word;
    heightBand >>= 8;
  }
  bool moved = targetSquareX != stopSquareX || targetSquareY != stopSquareY;
  if (!replan && moved && !KeepsRegionPath(0, 0, false)) replan = true;
  if (cellX == targetSquareX && cellY == targetSquareY) {
    if (!HoldOnTargetCell(cellX, cellY, advance)) return PlanSlotRoute(cellX, cellY, wantedZ, nextZ, true);
    *wantedZ = *nextZ = heightBand ? SlotZ(cellX, cellY, Nibble(heightBand, 0, 1) - 1) : GroundZ(cellX, cellY);
    return kRouteEnd;
  }
  return PlanSlotRoute(cellX, cellY, wantedZ, nextZ, replan);
}

// The step planned before is answered again without touching the world.
int32_t CUnit::ReservedSlotStep(int cellX, int cellY, int* wantedZ, int* nextZ) const {
  int d = static_cast<int>(routeQueue & 7);
  int nx = cellX + kMoveDx[d], ny = cellY + kMoveDy[d];
  if (heightBand == 0) {
    *wantedZ = z & 0x1FFF;
    *nextZ = GroundZ(nx, ny);
    return d;
  }
  *wantedZ = SlotZ(cellX, cellY, Nibble(heightBand, 0, 1) - 1);
  if (BandByte(heightBand, 1)) {
    *nextZ = SlotZ(nx, ny, Nibble(heightBand, 1, 0) - 1);
    return d;
  }
  *nextZ = GroundZ(cellX, cellY);
  return kRouteEnd;
}

// This unit gave way: the unit that waited for it may go on. 0 while that unit is missing or not
// yet at rest (this unit keeps giving way).
int CUnit::ReleaseSlotWaiter(int cellX, int cellY) {
  int n = linkByte & 15, w = linkByte >> 4;
  int arrival = Nibble(heightBand, 0, 0), clearance = GetHeightClearance();
  bool lifted = w >= kSlotLink && w <= kSlotLink + 2;
  // On the ground, without a waiting unit (15) or a link that names none, there is no one to release.
  bool named = n < kSlotLink || lifted || (w < 8 && n < 12 && heightBand == 0x11);
  if (heightBand == 0 || w == kNoWaiter || !named) {
    m_flags &= ~kUnitGivingWay;
    return 1;
  }
  CUnit* waiter = nullptr;
  if (n < kSlotLink) {
    waiter = UnitHoldingSlot(cellX, cellY, std::clamp(w - 1 + arrival, 0, kHeightSlotCount - 1), this);
  } else if (lifted) {
    if (clearance + 2 < arrival - 1) {
      waiter = UnitHoldingSlot(cellX, cellY, std::clamp((2 - clearance) * 3 - w + arrival, 0, kHeightSlotCount - 1), this);
    } else {
      waiter = UnitStandingAt(cellX, cellY);
      if (!waiter || waiter == this) waiter = UnitHoldingSlot(cellX, cellY, ObstacleSlots(cellX, cellY), this);
    }
  } else {
    WriteLayerKind(cellX, cellY, 0, 1);
    int from = kOppositeMove[w];
    waiter = UnitStandingAt(cellX + kMoveDx[from], cellY + kMoveDy[from]);
  }
  if (!waiter || waiter == this || !waiter->IsAtRestForGiveWay()) return 0;
  waiter->stepCountdown = 1;
  waiter->m_flags = (waiter->m_flags & ~kUnitWaitsForBlocker) | kUnitNextReserved | kUnitGivingWay;
  if (waiter->m_flags & kUnitOnGround) {
    if (IsGridCell(cellX, cellY)) CellOccupancyBits[cellY][cellX] |= 3;
    waiter->heightBand = 0x11;
    waiter->m_flags |= kUnitLeavingGround;
  } else if (lifted && waiter->heightBand > 15 && (waiter->linkByte & 15) >= kSlotLink) {
    for (int l = 0; l <= (waiter->linkByte & 15) - kSlotLink; ++l) {
      ::WriteHeightSlots(1, cellX, cellY, static_cast<int>(waiter->heightBand & 15) + clearance + l,
                         static_cast<int>(waiter->heightBand & 15) + clearance + l, 0);
      waiter->heightBand += 0x10;
    }
  }
  m_flags &= ~kUnitGivingWay;
  return 1;
}

// Landing on the cell the unit is over, to the slot above what stands there.
int32_t CUnit::LandOnSlotCell(int cellX, int cellY, int* wantedZ, int* nextZ) {
  if (heightBand <= 15) {
    *wantedZ = *nextZ = landingHeight;
    return kRouteEnd;
  }
  ReleaseRouteHeightSlots(cellX, cellY, GetHeightClearance());
  int obstacle = ObstacleSlots(cellX, cellY);
  int landingSlot = obstacle ? obstacle + 1 : 0;
  int arrival = Nibble(heightBand, 0, 0);
  if (Nibble(heightBand, 0, 1) == arrival && arrival - 1 == landingSlot) {
    auto finalHeading = static_cast<uint8_t>(((targetOptions >> 5) & 7) * 32);
    bool mustTurn = !(targetOptions & kTargetNoFinalHeading) && finalHeading != heading &&
                    MovementSubKind() != kFreeTurningClass;
    if (mustTurn) {
      *wantedZ = *nextZ = SlotZ(cellX, cellY, landingSlot);
    } else {
      WriteHeightSlots(0);
      heightBand = static_cast<uint64_t>(arrival);
      WriteHeightSlots(1);
      *wantedZ = *nextZ = landingHeight;
    }
    return kRouteEnd;
  }
  int r = DescendToLand(cellX, cellY, wantedZ);
  *nextZ = *wantedZ;
  return r < 0 ? r : kRouteEnd;
}

// On the target cell: the plan ahead is given up. A unit still flying in looks for a cell less
// crowded nearby; 0 when it found one (now its target) and must plan toward it.
int CUnit::HoldOnTargetCell(int cellX, int cellY, int advance) {
  ReleaseRouteHeightSlots(cellX, cellY, GetHeightClearance());
  if (!heightBand || advance || (!stepDx && !stepDy)) return 1;
  WriteHeightSlots(0);
  int fx = cellX, fy = cellY;
  int found = FindFreeHeightNeighbour(1, static_cast<uint32_t>(routeQueue), static_cast<uint32_t>(routeQueue >> 32),
                                      &fx, &fy, (targetOptions & kTargetStopShort) ? 1 : 0);
  WriteHeightSlots(1);
  if (found == 0 || found == INT_MAX || (fx == cellX && fy == cellY)) return 1;
  targetSquareX = static_cast<uint8_t>(fx);
  targetSquareY = static_cast<uint8_t>(fy);
  targetOptions = 0xFFFF;
  return 0;
}

// Lays the route and plans its slots, attempt by attempt: straight lines, then one breadth-first
// search paid from the wide budget.
int32_t CUnit::PlanSlotRoute(int cellX, int cellY, int* wantedZ, int* nextZ, bool replan) {
  int attempt = replan ? 1 : 0;
  bool wideTaken = false;
  for (int pass = 0; pass < kPassLimit; ++pass) {
    CRouteWord route(routeQueue);
    bool extend = replan || (route.Count() <= kRefreshSteps && !route.ReachesEnd()) ||
                  BandByte(heightBand, std::min(route.Count(), 4)) != 0;
    if (extend) {
      replan = false;
      ExtendSlotRoute(cellX, cellY, attempt++);
      if (!CRouteWord(routeQueue).Count()) return EndWithoutSlotRoute(wantedZ, nextZ);
      continue;
    }
    if (!route.Count()) {
      if (!heightBand) return EndWithoutSlotRoute(wantedZ, nextZ);
      *wantedZ = *nextZ = SlotZ(cellX, cellY, Nibble(heightBand, 0, 1) - 1);
      return kRouteStop;
    }
    int planned = PlanRouteSlots(cellX, cellY);
    if (planned < 0) {
      // Not one slot free over the own cell: the unit above is asked to make room.
      if (routeSearchBudget.IsExhausted()) return ReduceSlotRoute(cellX, cellY, wantedZ, nextZ, kBudgetSpent);
      routeSearchBudget.Take();
      return AskToGiveWay(cellX, cellY, 0, kSlotLink, 0, 0, 0);
    }
    if (planned == 0) {
      if (attempt < kWideAttempt) {
        replan = true;
        continue;
      }
      if (attempt > kWideAttempt) return ReduceSlotRoute(cellX, cellY, wantedZ, nextZ, wideTaken ? kBudgetSpent : kTaken);
      if (wideSearchBudget.IsExhausted()) return ReduceSlotRoute(cellX, cellY, wantedZ, nextZ, kTaken);
      wideSearchBudget.Take();
      wideTaken = true;
      replan = true;
      continue;
    }
    if (BandByte(heightBand, 1)) {
      int d = route.FirstDirection();
      m_flags |= kUnitNextReserved;
      *wantedZ = SlotZ(cellX, cellY, Nibble(heightBand, 0, 1) - 1);
      *nextZ = SlotZ(cellX + kMoveDx[d], cellY + kMoveDy[d], Nibble(heightBand, 1, 0) - 1);
      return d;
    }
    replan = true;
  }
  return ReduceSlotRoute(cellX, cellY, wantedZ, nextZ, kTaken);
}

// The route laid afresh from the unit's cell (its region path is always empty): a straight line
// toward the target, or on the wide attempt the breadth-first search's trace to the stop cell.
void CUnit::ExtendSlotRoute(int cellX, int cellY, int attempt) {
  waypoints.SetSize(0, -1, 1);
  stopSquareX = targetSquareX;
  stopSquareY = targetSquareY;
  ReleaseRouteHeightSlots(cellX, cellY, GetHeightClearance());
  routeQueue = 0;
  uint64_t segment = 0;
  if (attempt == kWideAttempt) {
    if (SearchPathByClass(cellX, cellY, stopSquareX, stopSquareY)) segment = TracePathByClass(cellX, cellY);
  } else {
    segment = StraightRoute(cellX, cellY, targetSquareX, targetSquareY, NearestHeadingIndex(heading));
  }
  routeQueue = JoinRoutes(routeQueue, segment);
}

// Gives up the plan ahead and holds the altitude: the route keeps its first direction.
int32_t CUnit::ReduceSlotRoute(int cellX, int cellY, int* wantedZ, int* nextZ, int32_t result) {
  ReleaseRouteHeightSlots(cellX, cellY, GetHeightClearance());
  if (heightBand) {
    WriteHeightSlots(0);
    heightBand = (heightBand & 15) * 0x11;
    WriteHeightSlots(1);
  }
  routeQueue = (routeQueue & 7) | (routeQueue & CRouteWord::kPathChanged);
  *wantedZ = *nextZ = z;
  return result;
}

int32_t CUnit::EndWithoutSlotRoute(int* wantedZ, int* nextZ) {
  *wantedZ = *nextZ = z & 0x1FFF;
  routeQueue = MovementSubKind() == kFreeTurningClass ? 0 : static_cast<uint64_t>(NearestHeadingIndex(heading));
  return kRouteStop;
}

// The slots of the route's cells from the unit's own on: -1 when the own cell has none, else the
// last cell planned (0: not even the next one); the band bytes up to the sixth cell are written
// and their spans reserved.
int CUnit::PlanRouteSlots(int cellX, int cellY) {
  CSlotRoutePlan& plan = SlotRoutePlan;
  CRouteWord route(routeQueue);
  const int count = std::min(route.Count(), kSlotPlanCells - 1);
  const int clearance = GetHeightClearance();
  plan.cellX[0] = static_cast<uint8_t>(cellX);
  plan.cellY[0] = static_cast<uint8_t>(cellY);
  for (int i = 1; i <= count; ++i) {
    int d = route.Step(i - 1);
    plan.cellX[i] = static_cast<uint8_t>(plan.cellX[i - 1] + kMoveDx[d]);
    plan.cellY[i] = static_cast<uint8_t>(plan.cellY[i - 1] + kMoveDy[d]);
  }
  const bool landed = heightBand == 0;
  int first = 0, startSlot = 0;
  if (landed) {
    plan.slots[0] = TakeOffSlots(BlockedSlots(cellX, cellY), clearance);
    plan.arrival[0] = SlotBit(0);
    plan.flags[0] = kChangesSlot;
    if (!plan.slots[0]) return -1;
  } else {
    // The cells already planned keep their pairs; the rest start from the last one's departure.
    for (first = 0; first <= count && BandByte(heightBand, first); ++first) {
      int a = Nibble(heightBand, first, 0) - 1, b = Nibble(heightBand, first, 1) - 1;
      plan.slots[first] = HeightSlotSpan(a, b, 0);
      plan.arrival[first] = SlotBit(std::max(a, 0));
      plan.flags[first] = static_cast<uint8_t>((a != b ? kChangesSlot : 0) | (b > a ? kClimbs : 0));
      startSlot = std::max(b, 0);
    }
    if (first > count) return count;
  }
  int last = ReachForward(std::max(first, 1), count, landed, startSlot);
  if (last == 0) return 0;
  for (;;) {
    int failed = ChooseSlots(first, last, startSlot, landed);
    if (failed < 0) break;
    last = failed - 1;
    if (last < std::max(first, 1)) return first > 1 ? first - 1 : 0;
  }
  WritePlannedSlots(first, std::min(last, kLastPlannedByte));
  return last;
}

// The reach sets cell by cell from `from`: the last cell reached. A unit taking off may climb in
// place at the cells before the one it cannot reach.
int CUnit::ReachForward(int from, int count, bool landed, int startSlot) {
  CSlotRoutePlan& plan = SlotRoutePlan;
  const int clearance = GetHeightClearance();
  auto reach = [&](int i, uint16_t previous) {
    int rise = RiseInSlots(plan.cellX[i - 1], plan.cellY[i - 1], plan.cellX[i], plan.cellY[i]);
    return ReachSlotsInNextSquare(previous, BlockedSlots(plan.cellX[i], plan.cellY[i]), rise, clearance, 1);
  };
  for (int i = from; i <= count; ++i) {
    uint16_t previous = i == from && !landed ? SlotBit(startSlot) : plan.slots[i - 1];
    plan.flags[i] = 0;
    plan.arrival[i] = plan.slots[i] = reach(i, previous);
    for (int j = i - 1; landed && !plan.slots[i] && j >= 0; --j) {
      int changed = 0;
      uint16_t spread = SpreadReachableSlots(plan.slots[j], BlockedSlots(plan.cellX[j], plan.cellY[j]), &changed, clearance);
      if (!changed) continue;
      plan.slots[j] = spread;
      plan.flags[j] |= kChangesSlot;
      for (int t = j + 1; t <= i; ++t) plan.arrival[t] = plan.slots[t] = reach(t, plan.slots[t - 1]);
    }
    if (!plan.slots[i]) return i - 1;
  }
  return count;
}

// Chooses each cell's slot from the last cell back: the end slot nearest the wanted one, the
// cells between on the line of altitudes toward it, a run of free slots where a cell changes
// slot. -1 when every cell got its slots, else the cell that has none.
int CUnit::ChooseSlots(int first, int last, int startSlot, bool landed) {
  CSlotRoutePlan& plan = SlotRoutePlan;
  const int clearance = GetHeightClearance();
  CRouteWord route(routeQueue);
  int wanted = route.ReachesEnd() ? WantedEndSlot(targetOptions & 3) : kCruiseSlot;
  int endSlot = NearestSlot(plan.slots[last], wanted);
  uint16_t chosen[kSlotPlanCells] = {};
  uint16_t entry[kSlotPlanCells] = {};  // the slot each cell is reached at
  uint8_t flags[kSlotPlanCells] = {};
  chosen[last] = entry[last] = SlotBit(endSlot);
  int origin = std::max(first - 1, 0);
  int startZ = SlotZ(plan.cellX[origin], plan.cellY[origin], landed ? 0 : startSlot);
  int endZ = SlotZ(plan.cellX[last], plan.cellY[last], endSlot);
  for (int j = last - 1; j >= first; --j) {
    int x = plan.cellX[j], y = plan.cellY[j];
    uint16_t blocked = BlockedSlots(x, y);
    int back = RiseInSlots(plan.cellX[j + 1], plan.cellY[j + 1], x, y);
    uint16_t toNext = ReachSlotsInNextSquare(entry[j + 1], blocked, back, clearance, 1);
    bool takeOff = landed && j == 0;
    if (takeOff || (plan.flags[j] & kChangesSlot)) {
      uint16_t from = takeOff ? SlotBit(0) : plan.arrival[j];
      uint16_t joined = !takeOff && (from & toNext) ? SlotBit(LowestSlot(from & toNext))
                                                   : PickSlotInterval(from, FittingSlots(blocked, clearance), toNext);
      if (!joined) return j;
      chosen[j] = entry[j] = joined;
      if (joined & (joined - 1)) {
        bool climbs = (from & SlotBit(LowestSlot(joined))) != 0;
        flags[j] = static_cast<uint8_t>(kChangesSlot | (climbs ? kClimbs : 0));
        entry[j] = SlotBit(climbs ? LowestSlot(joined) : HighestSlot(joined));
      }
      continue;
    }
    uint16_t narrowed = plan.slots[j] & toNext;
    if (!narrowed) return j;
    int span = last - origin;
    int lineZ = startZ + (endZ - startZ) * (j - origin) / span;
    int slot = std::clamp((lineZ - GroundZ(x, y) + 32) >> 6, 0, kHeightSlotCount - 1);
    chosen[j] = entry[j] = SlotBit(NearestSlot(narrowed, slot));
  }
  for (int j = first; j <= last; ++j) {
    plan.slots[j] = chosen[j];
    plan.flags[j] = flags[j];
  }
  return -1;
}

// The band bytes of the newly planned cells (arrive high and leave low, the reverse where the
// unit climbs), each cell's span reserved in its mask.
void CUnit::WritePlannedSlots(int first, int last) {
  const CSlotRoutePlan& plan = SlotRoutePlan;
  const int clearance = GetHeightClearance();
  for (int j = first; j <= last; ++j) {
    int lo = LowestSlot(plan.slots[j]), hi = HighestSlot(plan.slots[j]);
    bool climbs = (plan.flags[j] & kClimbs) != 0;
    int arrival = climbs ? lo : hi, departure = climbs ? hi : lo;
    uint64_t pair = static_cast<uint64_t>((departure + 1) << 4 | (arrival + 1));
    heightBand = (heightBand & ~(uint64_t{0xFF} << (8 * j))) | pair << (8 * j);
    ::WriteHeightSlots(1, plan.cellX[j], plan.cellY[j], arrival, departure, clearance);
  }
}
