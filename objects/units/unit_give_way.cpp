// Giving way between units: the step-time estimate that replays the ground planner, the request
// to the unit in the way, its evaluation of the cheapest way clear (recursing through the units
// it would have to move in turn) and the step aside, lift or chained wait that carries it out.
#include <algorithm>
#include <climits>

#include "core/ref_ptr.h"
#include "core/remembered_cast.h"
#include "objects/movement/height_slots.h"
#include "objects/movement/route_word.h"
#include "objects/movement/unit_movement_tables.h"
#include "objects/units/unit.h"
#include "world/grid_moves.h"
#include "world/level_grid.h"
#include "world/map_object.h"
#include "world/param_records.h"
#include "world/path_search.h"
#include "world/player_group.h"
#include "world/world.h"

namespace {

constexpr int kNoWay = -20;
constexpr int kCannot = -1;
constexpr uint16_t kChainWait = 0x7FFF;
constexpr uint16_t kChainTimer = 20;
constexpr int kHoverWayCost = 10;

CUnit* UnitOf(const CRefPtr<CMapObject>& found) { return RememberedCast<CUnit>(found.GetHeldObject()); }

CUnit* UnitOnLevel(int cellX, int cellY, int level) {
  CRefPtr<CMapObject> found;
  FindUnitOnLevel(cellX, cellY, level, &found);
  return UnitOf(found);
}

CUnit* UnitInSlot(int cellX, int cellY, int slot) {
  CRefPtr<CMapObject> found;
  FindUnitByOccupancyBit(cellX, cellY, slot, &found);
  return UnitOf(found);
}

bool IsSlotFree(int cellX, int cellY, int slot) {
  return slot >= 0 && slot < kHeightSlotCount && IsGridCell(cellX, cellY) && !((CellOccupancyBits[cellY][cellX] >> slot) & 1);
}

// A timer of 0 would never run out, one above 4095 too long.
uint16_t GiveWayTimerOf(int wait) { return static_cast<uint16_t>(wait == 0 || wait > 4095 ? 1 : wait); }

int DirectionToward(int dx, int dy) {
  dx = std::clamp(dx, -1, 1);
  dy = std::clamp(dy, -1, 1);
  for (int d = 0; d < 8; ++d) {
    if (kMoveDx[d] == dx && kMoveDy[d] == dy) return d;
  }
  return kNoMove;
}

uint32_t ShiftedLo(uint32_t lo, uint32_t hi) { return lo >> 3 | hi << 29; }

}  // namespace

bool IsBetterGiveWay(int64_t cost, int64_t best, bool askersDirection, bool intoFreeCell) {
  if (!askersDirection) return cost < best;
  if (intoFreeCell) return 3 * cost < best;
  return best == INT_MAX || cost < 3 * best;
}

int CUnit::EstimateStepTime(int count, const int* directions) const {
  int cellsRead = 0;
  return ReplaySteps(count, directions, &cellsRead);
}

// What the units weighed in one request share, per thread: the unit found in each cell asked during
// the outermost evaluation (an evaluation changes nothing such a lookup reads, so a cell asked
// again answers as before), and the one-step estimates of the replay state last met (the units of
// a packed block share it).
struct CGiveWayMemo {
  // By the low five bits of x and y; the slot tells the evaluation and the cell it holds.
  struct CCellSlot {
    uint32_t evaluation = 0;
    uint32_t cell = 0;
    CUnit* unit = nullptr;
  };
  static constexpr int kCellSlots = 32 * 32;

  int depth = 0;
  uint32_t evaluation = 0;
  CCellSlot cells[kCellSlots];
  uint64_t estimateState = ~uint64_t{0};
  int estimates[8] = {};  // ticks past the countdown; -1 not replayed yet
};

namespace {

thread_local CGiveWayMemo giveWayMemo;

// Marks the evaluations under way; the outermost one starts a new set of cell slots.
class CEvaluationScope {
 public:
  explicit CEvaluationScope(CGiveWayMemo& memo) : m_memo(memo) {
    if (m_memo.depth++ == 0 && ++m_memo.evaluation == 0) {  // wrapped: no slot may match an old one
      std::fill(std::begin(m_memo.cells), std::end(m_memo.cells), CGiveWayMemo::CCellSlot());
      m_memo.evaluation = 1;
    }
  }
  ~CEvaluationScope() { --m_memo.depth; }
  CEvaluationScope(const CEvaluationScope&) = delete;
  CEvaluationScope& operator=(const CEvaluationScope&) = delete;

 private:
  CGiveWayMemo& m_memo;
};

// UnitOnLevel for a cell on the grid, once per cell and evaluation.
CUnit* RememberedUnitOnLevel(CGiveWayMemo& memo, int cellX, int cellY, int level) {
  CGiveWayMemo::CCellSlot& slot = memo.cells[(cellY & 31) << 5 | (cellX & 31)];
  auto cell = static_cast<uint32_t>(cellX | cellY << 8 | level << 16);
  if (slot.evaluation != memo.evaluation || slot.cell != cell) slot = {memo.evaluation, cell, UnitOnLevel(cellX, cellY, level)};
  return slot.unit;
}

}  // namespace

// The replay reads nothing of the unit but the state packed here and the time factor of the cells
// it passes; a replay that stays in its first cell depends on nothing else, so it is kept.
int CUnit::EstimateOneStep(int direction, CGiveWayMemo& memo) const {
  int cls = MovementSubKind() < kAnimationClasses ? MovementSubKind() : 0;
  auto sx = static_cast<uint16_t>(stepTargetX), sy = static_cast<uint16_t>(stepTargetY);
  int cellX = sx >> 8, cellY = sy >> 8;
  uint64_t f = GroundTimeFactor(CellKindNibble(CellWordTable[cellY][cellX]), cellX, cellY, 0);
  if (f >> 26) return EstimateStepTime(1, &direction);  // a factor the state word cannot hold
  uint64_t state = static_cast<uint64_t>(cls) | uint64_t{sx & 0xFFu} << 2 | uint64_t{sy & 0xFFu} << 10 |
                   uint64_t{targetHeading} << 18 | uint64_t{targetFrame} << 26 |
                   uint64_t{(m_flags & kUnitNextReserved) != 0} << 34 | (routeQueue & 7) << 35 | f << 38;
  if (memo.estimateState != state) {
    memo.estimateState = state;
    std::fill(std::begin(memo.estimates), std::end(memo.estimates), -1);
  }
  int& ticks = memo.estimates[direction & 7];
  if (ticks >= 0) return stepCountdown + ticks;
  int cellsRead = 0;
  int total = ReplaySteps(1, &direction, &cellsRead);
  if (cellsRead <= 1) ticks = total - stepCountdown;
  return total;
}

int CUnit::ReplaySteps(int count, const int* directions, int* cellsRead) const {
  int cls = MovementSubKind() < kAnimationClasses ? MovementSubKind() : 0;
  int total = stepCountdown;
  uint16_t sx = static_cast<uint16_t>(stepTargetX), sy = static_cast<uint16_t>(stepTargetY);
  uint8_t h = targetHeading, frame = targetFrame;
  int held = (m_flags & kUnitNextReserved) ? static_cast<int>(routeQueue & 7) : -1;
  int taken = 0;
  auto take = [&]() { return taken < count ? directions[taken++] : -1; };
  int factorX = -1, factorY = -1;
  uint32_t f = 0;
  // Each pass either takes a direction or turns and steps toward the next boundary.
  for (int pass = 0; pass < 16 * (count + 2); ++pass) {
    int anchor = AnchorIndex(sx, sy);
    int kind, next = held, turn = 0;
    uint8_t curve = kCurveStraight;
    if (anchor <= 7) {
      if (taken >= count) return total + 1;
      held = next = take();
      if (next >= 0 && next < 8) curve = kThroughCurves[anchor][next];
      kind = next >= 0 && next < 8 ? GroundCrossingKind(curve) : 2;
      if (kind == 2) curve = kCurveStraight;
    } else if (cls == 1 && frame == 6) {
      kind = 1;
      if (next < 0) next = static_cast<int>(routeQueue & 7);
    } else if (cls == 1 && frame == 102) {
      kind = 4;
    } else {
      if (held < 0) {
        if (taken >= count) return total + 1;
        held = take();
      }
      next = held;
      if (next < 0 || next > 7) return total + 1;  // only directions are replayed
      turn = static_cast<int8_t>(kMoveHeading[next] - h);
      kind = GroundCentreKind(turn, cls);
    }
    uint16_t tx = sx, ty = sy;
    uint8_t th = h;
    if (kind == 0) {
      th = static_cast<uint8_t>(h + (turn > 0 ? 32 : -32));
    } else if (kind == 1 || kind == 5) {
      CStepTarget target = EntryAnchorTarget(sx, sy, next);
      tx = target.x, ty = target.y, th = target.heading;
    } else if (kind == 2) {
      tx = static_cast<uint16_t>((sx & 0xFF00) | 0x80);
      ty = static_cast<uint16_t>((sy & 0xFF00) | 0x80);
      int back = kOppositeMove[NearestHeadingIndex(h)];
      curve = cls == 1 ? kCurveStraight : static_cast<uint8_t>(kCentreCurves[back][back] | kCurveReverse);
    }
    int cellX = sx >> 8, cellY = sy >> 8;
    if (cellX != factorX || cellY != factorY) {  // most steps of an estimate start in one cell
      factorX = cellX, factorY = cellY;
      ++*cellsRead;
      f = GroundTimeFactor(CellKindNibble(CellWordTable[cellY][cellX]), cellX, cellY, 0);
    }
    int g = next >= 0 ? next : static_cast<int>(routeQueue & 7);
    total += static_cast<uint16_t>(GroundStepTicks(cls, kind, f, curve, g));
    frame = GroundStepFrames(cls, kind, turn).target;
    sx = tx, sy = ty, h = th;
  }
  return total + 1;
}

bool CUnit::IsAtRestForGiveWay() const {
  int cls = MovementSubKind();
  return !stepDx && !stepDy && !stepDz && !curveRate && (cls == 3 || !dHeading) && (cls == 2 || !dFrame);
}

// What is left of the step under way; a unit at rest with nothing reserved answers minus its
// countdown (a wait it may leave at once).
int CUnit::RemainingStepTime() const {
  if (!stepDx && !stepDy && !dHeading && !dFrame && !(m_flags & kUnitNextReserved)) return -stepCountdown;
  return EstimateStepTime(0, nullptr);
}

int CUnit::AskToGiveWay(int cellX, int cellY, int level, int link, int depth, uint32_t queueLo,
                        uint32_t queueHi) {
  return AskToGiveWayFrom(cellX, cellY, level, link, link, depth, queueLo, queueHi);
}

int CUnit::AskToGiveWayFrom(int cellX, int cellY, int level, int link, int askDirection, int depth,
                            uint32_t queueLo, uint32_t queueHi) {
  bool hovering = IsAirUnit(*this);
  bool inAir = hovering && !(m_flags & (kUnitOnGround | kUnitOnGroundLow));
  bool bySlot = link >= 9 || (link < 8 && inAir);
  CUnit* blocker = bySlot ? UnitInSlot(cellX, cellY, level) : UnitOnLevel(cellX, cellY, level);
  if (!blocker || blocker == this) return kNoWay;
  if (!IsAirUnit(*blocker)) {
    int g = blocker->RemainingStepTime();
    if (g > 0) return -(g + 1);
  } else if (!IsAtRestForGiveWay()) {
    return kNoWay;
  }
  giveWayStamp = static_cast<int16_t>(NextRouteStamp());
  giveWayCost = -1;
  int c = blocker->EvaluateGiveWay(depth, queueLo, queueHi, inAir ? 0 : 2);
  if (c < 0) return c;
  m_flags = (m_flags & ~(kUnitYielded | kUnitGivingWay)) | kUnitWaitsForBlocker;
  linkByte = static_cast<uint8_t>(link | 0xF0);
  return -blocker->GiveWay(c, askDirection);
}

int CUnit::EvaluateGiveWay(int depth, uint32_t queueLo, uint32_t queueHi, int lift) {
  auto id = static_cast<int16_t>(CurrentRouteStamp());
  if (giveWayStamp == id) return giveWayCost;
  giveWayStamp = id;
  giveWayCost = -1;
  if (m_flags & (kUnitBusyGivingWay | kObjectHoldingPosition | kUnitFixedInPlace)) return kCannot;
  CEvaluationScope scope(giveWayMemo);
  int best = IsAirUnit(*this) ? EvaluateHoverGiveWay(depth, queueLo, queueHi, lift)
                              : EvaluateGroundGiveWay(depth, queueLo, queueHi, lift, giveWayMemo);
  if (best < 0) return best;
  if (best == INT_MAX) return kCannot;
  giveWayCost = static_cast<int16_t>(best);
  return giveWayCost;
}

int CUnit::EvaluateHoverGiveWay(int depth, uint32_t queueLo, uint32_t queueHi, int lift) {
  if (!IsAtRestForGiveWay()) return kCannot;
  CWorld* world = player ? player->GetWorld() : nullptr;
  if ((m_flags & (kUnitOnGround | kUnitOnGroundLow)) && world && world->wind[2] >= kStrongWind) return kCannot;
  int cellX = x >> 8, cellY = y >> 8;
  int lo = static_cast<int>(heightBand & 15);
  int clearance = GetHeightClearance();
  if (lo + lift >= 0 && lo + lift < kHeightSlotCount) {
    int s = lo + (heightBand ? lift : 0) + clearance;
    if (IsSlotFree(cellX, cellY, s)) {
      linkByte = static_cast<uint8_t>(lift + kSlotLink);
      return kHoverWayCost * (lift + 1);
    }
    CUnit* above = s < kHeightSlotCount ? UnitInSlot(cellX, cellY, s) : nullptr;
    if (above) {
      int aboveLift = (heightBand ? 0 : -2) + lo - static_cast<int>(above->heightBand & 15) + 2 * clearance + 1 + lift;
      int r = above->EvaluateGiveWay(depth - 1, ShiftedLo(queueLo, queueHi), queueHi >> 3, aboveLift);
      if (r >= 0) {
        linkByte = static_cast<uint8_t>(lift + kSlotLink);
        return r + kHoverWayCost * (lift + 1);
      }
    }
  }
  int nx = cellX, ny = cellY;
  int found = FindFreeHeightNeighbour(1, static_cast<uint32_t>(routeQueue), static_cast<uint32_t>(routeQueue >> 32),
                                      &nx, &ny, 1);
  if (found <= 0 || found == INT_MAX) return INT_MAX;
  linkByte = static_cast<uint8_t>(DirectionToward(nx - cellX, ny - cellY));
  return kHoverWayCost;
}

int CUnit::EvaluateGroundGiveWay(int depth, uint32_t queueLo, uint32_t queueHi, int lift, CGiveWayMemo& memo) {
  int g = RemainingStepTime();
  if (g > 0) return -g;
  int cellX = x >> 8, cellY = y >> 8, level = std::min(z >> 13, 1);
  int asked = static_cast<int>(queueLo & 7);
  int64_t best = INT_MAX;
  CGridRect area;  // level is 0 or 1 here: the area alone tells whether a cell is inside
  GetOwnWorldArea(&area);
  for (int option = 0; option <= 8; ++option) {
    if (option == 8 && depth < 1) break;
    if (option < 8 && depth >= 1 && option == asked) continue;  // offered last, as option 8
    int d = option == 8 ? asked : option;
    int nx = cellX + kMoveDx[d], ny = cellY + kMoveDy[d];
    if (!IsMoveOpen(cellX, cellY, d, level) || !area.Contains(nx, ny)) continue;
    uint32_t word = CellWordTable[ny][nx];
    int terrainClass = TerrainClassOfCell(word, level);
    if (terrainClass == 255 || !record || !record->GetCell(eCellStandClass0 + terrainClass)) continue;
    int code = LayerKindOf(word, level);
    if (code > 3) continue;
    int64_t cost = 0;
    if (code) {
      CUnit* other = RememberedUnitOnLevel(memo, nx, ny, level);
      int r = other ? other->EvaluateGiveWay(depth - 1, ShiftedLo(queueLo, queueHi), queueHi >> 3, lift) : -1;
      if (r < 0) continue;
      cost = r;
    }
    // An estimate is at least 1: skip it for a way that could not win even so.
    if (!IsBetterGiveWay(cost + 1, best, option == 8, code == 0)) continue;
    cost += EstimateOneStep(d, memo);
    if (IsBetterGiveWay(cost, best, option == 8, code == 0)) {
      best = cost;
      linkByte = static_cast<uint8_t>(d);
    }
  }
  return static_cast<int>(std::min<int64_t>(best, INT_MAX));
}

int CUnit::GiveWay(int wait, int askDirection) {
  int way = linkByte & 15;
  linkByte = static_cast<uint8_t>(linkByte | (askDirection << 4));
  m_flags &= ~kUnitBusyGivingWay;
  return IsAirUnit(*this) ? GiveWayHovering(wait, way) : GiveWayOnGround(wait, way);
}

int CUnit::GiveWayOnGround(int wait, int way) {
  if (way > 7) return 1;  // an evaluation of a ground unit only chooses directions
  int cellX = x >> 8, cellY = y >> 8, level = std::min(z >> 13, 1);
  int nx = cellX + kMoveDx[way], ny = cellY + kMoveDy[way];
  bool free = IsGridCell(nx, ny) && LayerKindOf(CellWordTable[ny][nx], level) == 0;
  if (!free) {
    if (CUnit* there = IsGridCell(nx, ny) ? UnitOnLevel(nx, ny, level) : nullptr) there->GiveWay(wait, way);
  }
  SetAsideRoute(way, level, free);
  savedRouteQueue = routeQueue;
  if (free) {
    m_flags |= kUnitGivingWay;
    ListAsideRegions(nx, ny, level);
    if (IsAtRestForGiveWay()) stepCountdown = 1;
    m_flags |= kUnitNextReserved;
    WriteLayerKind(nx, ny, level, 1);
    giveWayTimer = GiveWayTimerOf(wait);
  } else {
    StartWaitingInChain();
    waypoints.SetSize(0, -1, 1);
  }
  return EstimateStepTime(1, &way) + 1;
}

// Without a move order of its own the unit steps aside and back, or stays aside (option bit 3);
// with one it steps aside once and goes on.
void CUnit::SetAsideRoute(int way, int level, bool pathChanged) {
  int cellX = x >> 8, cellY = y >> 8;
  bool ownTarget = targetSquareX == cellX && targetSquareY == cellY && ((targetOptions >> 1) & 1) == (level != 0);
  auto queue = [](uint64_t steps, int count, bool changed) {
    return steps | (changed ? CRouteWord::kPathChanged : 0) | static_cast<uint64_t>(count) << CRouteWord::kCountShift;
  };
  if (!ownTarget) {
    routeQueue = queue(static_cast<uint64_t>(way), 1, pathChanged);
    return;
  }
  if (!(targetOptions & kTargetStayAside)) {
    routeQueue = queue(static_cast<uint64_t>(way) | static_cast<uint64_t>(kOppositeMove[way]) << 3, 2, true);
  } else {
    targetSquareX = static_cast<uint8_t>(cellX + kMoveDx[way]);
    targetSquareY = static_cast<uint8_t>(cellY + kMoveDy[way]);
    targetOptions = static_cast<uint16_t>(0xFFFC | (level ? 2 : 0) | (targetOptions & 1));
    routeQueue = queue(static_cast<uint64_t>(way), 1, true);
  }
  SetHoldPosition(1);
  if (!(m_flags & kUnitMoving)) SetMoveState(eMoveRouting);
}

void CUnit::ListAsideRegions(int cellX, int cellY, int level) {
  int variant = MovementClass() & 1;
  waypoints.SetSize(0, -1, 1);
  CGridRegion* own = RegionOfCell(x >> 8, y >> 8, level, variant);
  CGridRegion* aside = RegionOfCell(cellX, cellY, level, variant);
  // The list holds counted references: each entry takes one of its own.
  for (CGridRegion* region : {own, aside != own ? aside : nullptr}) {
    if (!region) continue;
    region->AddRef();
    waypoints.Add(region);
  }
}

// A wait the interpolation cuts after 200 ticks, unless the unit waited for is gone before.
void CUnit::StartWaitingInChain() {
  stepCountdown = stepDuration = kChainWait;
  giveWayTimer = kChainTimer;
  m_flags |= kUnitWaitsForBlocker;
}

int CUnit::GiveWayHovering(int wait, int way) {
  if (way == 8 || way > 11) return 1;  // no way to carry out
  int cellX = x >> 8, cellY = y >> 8;
  int clearance = GetHeightClearance();
  int slot, targetX = cellX, targetY = cellY;
  if (way < 8) {
    targetX += kMoveDx[way];
    targetY += kMoveDy[way];
    targetSquareX = static_cast<uint8_t>(targetX);
    targetSquareY = static_cast<uint8_t>(targetY);
    slot = static_cast<int>(heightBand & 15) - 1;
  } else {
    int o = heightBand ? way - kSlotLink : 0;
    slot = clearance + o + static_cast<int>(heightBand & 15);
  }
  bool free = IsSlotFree(targetX, targetY, slot);
  if (!free) {
    CUnit* there = UnitInSlot(targetX, targetY, slot);
    int r = there ? there->GiveWay(wait, way) : wait;
    StartWaitingInChain();
    if (!(m_flags & kUnitMoving)) SetMoveState(eMoveRouting);
    return r + kHoverWayCost;
  }
  if (way >= kSlotLink) {
    if (!(heightBand & 15)) {
      m_flags |= kUnitLeavingGround;
      ::WriteHeightSlots(1, cellX, cellY, 0, 0, clearance);
      heightBand = 0x11;
    } else {
      int first = static_cast<int>(heightBand & 15) + clearance;
      for (int k = 0; k <= way - kSlotLink; ++k) ::WriteHeightSlots(1, cellX, cellY, first + k, first + k, 0);
      heightBand += static_cast<uint64_t>((way - 8) * 16);
    }
    m_flags |= kUnitNextReserved;
  }
  m_flags |= kUnitGivingWay;
  if (IsAtRestForGiveWay()) stepCountdown = 1;
  giveWayTimer = GiveWayTimerOf(wait);
  if (!(m_flags & kUnitMoving)) SetMoveState(eMoveRouting);
  return kHoverWayCost;
}
