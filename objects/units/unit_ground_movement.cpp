// Ground unit movement: the step in progress advanced by one tick, the move target, the cell
// the unit plans from, and the occupancy codes of its cells.
#include <algorithm>

#include "core/ref_ptr.h"
#include "objects/movement/unit_movement_tables.h"
#include "objects/units/unit.h"
#include "world/game_flow_state.h"
#include "world/level_grid.h"
#include "world/map_object.h"
#include "world/param_records.h"
#include "world/player_group.h"
#include "world/world.h"

namespace {

constexpr int kLongStep = 3840;
constexpr int kLongStepGrace = 200;
constexpr int kNobody = 15;
// Day phases (of 256) in which units see their way.
constexpr int kDayFirstPhase = 70;
constexpr int kDayLastPhase = 205;

int StepToward(int value, int goal) { return value < goal ? value + 1 : value > goal ? value - 1 : value; }

}  // namespace

// Returns 1 while a step is running and 0 in the tick it ends or when none is running. A ground
// unit with a zero countdown therefore has its planner called again each tick.
int CUnit::StepAlongRoute() {
  int kind = MovementClass();
  // The planner runs only once the step is out; the move state then follows the moving flag.
  if (kind <= 2) {
    if (InterpolateGroundStep()) return 1;
    PlanGroundStep();
    return 0;
  }
  if (kind <= 4) {
    if (InterpolateHoverStep()) return 1;
    PlanHoverStep();
    return 0;
  }
  // Kind 5 has no planner: it runs out the step in its fields.
  if (kind == 5) return InterpolateUnplannedStep();
  return 0;
}

bool CUnit::IsHoverKind() const {
  int kind = MovementClass();
  return kind == 3 || kind == 4;
}

int CUnit::InterpolateGroundStep() { return AdvanceStep(false); }

int CUnit::InterpolateUnplannedStep() { return AdvanceStep(true); }

// Kind 5 also carries z, and its lean follows the turn whether or not it translates.
int CUnit::AdvanceStep(bool unplanned) {
  uint8_t startHeading = heading;
  // The last tick copies the planned targets instead of interpolating, so truncation in the
  // divisions below never carries into the next step. Ground kinds are fitted to the ground again
  // by TimeStep when the next step is planned.
  if (stepCountdown && --stepCountdown == 0) {
    x = static_cast<uint16_t>(stepTargetX);
    y = static_cast<uint16_t>(stepTargetY);
    if (unplanned) z = stepTargetZ;
    heading = targetHeading;
    animFrames[1] = targetFrame;
    return 0;
  }
  if (!stepCountdown) return 0;
  // Signed divisions truncating toward zero, as the step was planned.
  int c = stepCountdown, d = stepDuration ? stepDuration : 1;
  CPosition position = GetPosition();
  CAngles angles = GetAngles();
  PlaceOnStep(c, d, true, &position, &angles);
  if (unplanned && !IsCurve(curveCode)) position.z = static_cast<uint16_t>(stepTargetZ - c * stepDz / d);
  SetPosition(position, angles, 0);
  animFrames[1] = static_cast<uint8_t>(targetFrame - c * dFrame / d);
  // The cast measures the turn the short way across zero: from 250 to 4 it is 10, not -246.
  LeanTowardTurn(static_cast<int8_t>(heading - startHeading), unplanned || stepDx || stepDy);
  if (unplanned) return 1;
  FitToGround(0);
  CutLongStepWhenDue(c, d);
  return 1;
}

void CUnit::PlaceOnStep(int c, int d, bool steer, CPosition* position, CAngles* angles) const {
  if (IsCurve(curveCode)) {
    // The index ends near curveStartIndex as c runs out. With start 48, rate 48 and 12 ticks it
    // climbs from 3 at c = 11 to 43 at c = 1; start 0 with rate -48 runs the same points
    // backwards. Points are offsets from the centre of the cell that x and y are in now.
    CCurvePoint point = CurvePoint(curveCode, curveStartIndex - c * curveRate / d - 1);
    position->x = static_cast<uint16_t>((x & 0xFF00) + 0x80 + point.x);
    position->y = static_cast<uint16_t>((y & 0xFF00) + 0x80 + point.y);
    if (steer) angles->heading = point.heading;
  } else {
    position->x = static_cast<uint16_t>(stepTargetX - c * stepDx / d);
    position->y = static_cast<uint16_t>(stepTargetY - c * stepDy / d);
    if (steer) angles->heading = static_cast<uint8_t>(targetHeading - c * dHeading / d);
  }
}

// The lean follows four times the turn while the unit translates, else it relaxes.
void CUnit::LeanTowardTurn(int turn, bool translating) {
  // Lean changes by at most one per call: a turn of 3 sets the goal to 12, reached from 0 in
  // twelve ticks. The goal can exceed the stored range (a turn of 40 gives 160), hence the clamp.
  lean = static_cast<int8_t>(std::clamp(StepToward(lean, translating ? 4 * turn : 0), -128, 127));
}

void CUnit::CutLongStepWhenDue(int countdown, int duration) {
  // A step of 4000 ticks is cut once its countdown reads 3799, after 201 ticks; one of 3840 or
  // fewer runs to its end.
  if (duration > kLongStep && countdown < duration - kLongStepGrace) CutLongStep();
}

// Scales the record's cost for the speed class by light and weather; 0 means no record or no cost.
// The multiplier is 1 in the light and 2 in the dark, 2 or 3 in heavy rain, 3 or 4 in strong wind,
// 4 or 5 in both. A cost of 10 in the dark and rain gives 30.
uint32_t CUnit::GetTerrainTimeFactor(int speedClass, int cellX, int cellY, int level) const {
  uint32_t d = record ? static_cast<uint32_t>(record->GetCell(eCellStandClass0 + speedClass)) : 0;
  if (!d) return 0;
  int phase = (DayClock >> 6) & 255;
  // Daylight counts on level 0 alone; on level 1 a unit without a state byte gets the dark factor
  // at any hour.
  int n = (GetStateByte() || (phase >= kDayFirstPhase && phase <= kDayLastPhase && level == 0)) ? 1 : 2;
  CWorld* world = player ? player->GetWorld() : nullptr;
  bool windy = MovementClass() >= 3 && world && world->wind[2] >= kStrongWind;
  bool rain = world && world->IsUnderHeavyRain(cellX, cellY, level);
  if (rain) return d * ((windy ? 4 : 2) + (n > 1));
  return windy ? d * (3 + (n > 1)) : d * n;
}

// Takes over z, pitch and roll from the adjustment; x, y and heading stay as the step placed them.
void CUnit::FitToGround(int adjust) {
  CPosition position = GetPosition();
  CAngles angles = GetAngles();
  AdjustToGround(&position, &angles, adjust, 0);
  z = position.z;
  pitch = angles.pitch;
  roll = angles.roll;
}

// The step ends in the next tick; a wait for a blocker is dropped with it.
void CUnit::CutLongStep() {
  stepCountdown = 1;
  if (!(m_flags & kUnitWaitsForBlocker)) return;
  m_flags &= ~kUnitWaitsForBlocker;
  // The low nibble says where the blocker is: 0 to 7 the neighbour in that direction, 8 this
  // unit's own cell, 9 to 11 a height slot in that cell. With 12 to 14 the lookup is skipped and
  // blocker stays empty.
  int nibble = linkByte & 15;
  if (nibble == kNobody) return;
  CRefPtr<CMapObject> blocker;
  int cellX = x >> 8, cellY = y >> 8;
  if (nibble < 8) {
    FindUnitOnLevel(cellX + kMoveDx[nibble], cellY + kMoveDy[nibble], z >> 13, &blocker);
  } else if (nibble == 8) {
    FindUnitOnLevel(cellX, cellY, z >> 13, &blocker);
  } else if (nibble <= 11) {
    int slot = GetHeightClearance() + (heightBand ? nibble - 9 : 0) + static_cast<int>(heightBand & 15);
    FindUnitByOccupancyBit(cellX, cellY, slot, &blocker);
  }
  // High nibble 15 tells the blocker that nobody waits for it, so its ReleaseWaitingUnit no longer
  // looks for this unit.
  if (auto* unit = dynamic_cast<CUnit*>(blocker.GetHeldObject()))
    unit->linkByte = static_cast<uint8_t>(unit->linkByte | 0xF0);
}

// A negative cellX stands for the unit's own cell. Hover kinds still use the level passed in, with
// a negative one read as 0.
void CUnit::SetMoveTarget(int cellX, int cellY, int level, int headingByte, int options, int retries) {
  bool hover = IsHoverKind();
  if (cellX < 0) {
    cellX = x >> 8;
    cellY = y >> 8;
    if (!hover) level = z >> 13;
  }
  if (hover && level < 0) level = 0;
  targetSquareX = static_cast<uint8_t>(cellX);
  targetSquareY = static_cast<uint8_t>(cellY);
  uint32_t o = targetOptions & ~(0xF0u | kTargetStopShort | kTargetStayAside | kTargetNoHold | kTargetOrderBit);
  o |= static_cast<uint32_t>(headingByte) & 0xF0;
  // Ground kinds store the target level in bit 1 and leave bit 0, which holds the level of the
  // stop cell the current path leads to. Hover kinds use both bits for the level.
  o = hover ? (o & ~3u) | (static_cast<uint32_t>(level) & 3) : (o & ~2u) | (level ? 2u : 0u);
  if (options & 4) o |= kTargetStopShort;
  if (options & 8) o |= kTargetStayAside;
  if (options & 2) o |= kTargetNoHold;
  if (options & 1) o |= kTargetOrderBit;
  // The retry count sits in the top four bits, so it must stay within 0 to 15. With a negative
  // count the flag makes CountDownRetries return before it reads those bits.
  o = retries < 0 ? o | kTargetNoRetries : (o & 0x7FF) | (static_cast<uint32_t>(retries) << 12);
  targetOptions = static_cast<uint16_t>(o);
  // A unit that stands plans at the next tick.
  if (!stepDx && !stepDy && !dHeading && !dFrame && !stepDz) stepCountdown = 1;
}

// Gives the cell to plan from, which is the reserved next cell once the unit is committed to it. A
// result of 1 means a ground unit is still turning in place with a reservation it can drop; the
// cell is then its current one.
int CUnit::GetPosition(int* cellX, int* cellY, int* level, uint8_t* outHeading) const {
  *cellX = x >> 8;
  *cellY = y >> 8;
  *level = z >> 13;
  *outHeading = targetHeading;
  if (!(m_flags & kUnitNextReserved)) return 0;
  int d = static_cast<int>(routeQueue & 7);
  bool turningInPlace = curveCode == kCurveStraight && dHeading != 0 && !stepDx && !stepDy;
  if (!IsHoverKind() && turningInPlace && !(m_flags & (kUnitWaitsForBlocker | kUnitGivingWay))) return 1;
  *cellX += kMoveDx[d];
  *cellY += kMoveDy[d];
  if (!IsHoverKind()) *outHeading = kMoveHeading[d];
  return 0;
}

int CUnit::GetStandPoint(CPosition* out, uint8_t* heading, int spare) const {
  int cellX, cellY, level;
  uint8_t planned;
  GetPosition(&cellX, &cellY, &level, &planned);
  if (heading) *heading = planned;
  uint16_t standZ = z;
  // The planned cell may be the next one, so a moving unit's height comes from the ground there,
  // with the level bits of z kept.
  if (m_flags & kUnitMoving) standZ = static_cast<uint16_t>(GetGroundHeight(cellX, cellY, level) + (z & 0xE000));
  *out = {static_cast<uint16_t>(cellX * 256 + 128), static_cast<uint16_t>(cellY * 256 + 128), standZ};
  return 1;
}

void CUnit::StopAtPlanningSquare(int* cellX, int* cellY, int* level, uint8_t* outHeading) {
  if (GetPosition(cellX, cellY, level, outHeading) == 1) {
    int d = static_cast<int>(routeQueue & 7);
    // The reservation wrote the cell code without touching heights, so releasing it leaves heights
    // alone too.
    SetSquareOccupancy(0, *cellX + kMoveDx[d], *cellY + kMoveDy[d], *level, 0);
    m_flags &= ~kUnitNextReserved;
  }
  targetSquareX = static_cast<uint8_t>(*cellX);
  targetSquareY = static_cast<uint8_t>(*cellY);
  uint32_t o = (targetOptions & ~0xF0u) | (*outHeading & 0xF0u);
  if (!IsHoverKind()) o = (o & ~2u) | (*level ? 2u : 0u);
  targetOptions = static_cast<uint16_t>(o);
}

int CUnit::IsEnteringSquare(int cellX, int cellY, int level) const {
  // The direction in routeQueue is relative to the current cell, so it names the entered cell only
  // while the reservation flag is set; CrossIntoCell clears it.
  if (!(m_flags & kUnitNextReserved) || level != (z >> 13)) return 0;
  int d = static_cast<int>(routeQueue & 7);
  return cellX == (x >> 8) + kMoveDx[d] && cellY == (y >> 8) + kMoveDy[d];
}

int CUnit::IsAtOrEnteringSquare(const CPosition& point) const {
  if ((point.z & 0xE000) != (z & 0xE000)) return 0;
  if ((point.x >> 8) == (x >> 8) && (point.y >> 8) == (y >> 8)) return 1;
  return IsEnteringSquare(point.x >> 8, point.y >> 8, z >> 13);
}

void CUnit::SetSquareOccupancy(int code, int cellX, int cellY, int level, int updateHeights) {
  if (!IsGridCell(cellX, cellY) || level < 0 || level > 1) return;
  WriteLayerKind(cellX, cellY, level, code);
  if (!updateHeights) return;
  uint16_t& top = LevelHeights[level][cellY][cellX];
  // An occupied cell's top is its ground plus this unit's height. A freed cell gets back its base:
  // the fixed height on level 1, the piece's top on a passive cell, else the terrain. A passive
  // cell whose piece is not found keeps its old value.
  if (code) {
    top = static_cast<uint16_t>(GetGroundHeight(cellX, cellY, level) + ownHeight);
  } else if (level) {
    top = kGroundHeight;
  } else if (CellKindNibble(CellWordTable[cellY][cellX]) == kCellKindPassive) {
    CRefPtr<CMapObject> piece;
    GetCellKind(cellX, cellY, 0, &piece);
    if (piece) top = static_cast<uint16_t>(piece->GetTopHeight());
  } else {
    top = TerrainHeights[cellY][cellX];
  }
}

void CUnit::SetCellKinds(int kind, int cellX, int cellY, int level, int headingAngle) {
  if (!singleCell) {
    CMapObject::SetCellKinds(kind, cellX, cellY, level, headingAngle);
    return;
  }
  // A single -1 is enough to replace all three coordinates with the unit's own.
  if (cellX == -1 || cellY == -1 || level == -1) cellX = x >> 8, cellY = y >> 8, level = z >> 13;
  SetSquareOccupancy(kind, cellX, cellY, level, 1);
}

void CUnit::SetHoldPosition(int release) {
  CMovable::SetHoldPosition(release);
  // A moving unit's cell code is left alone; for ground kinds StopHere picks the standing code
  // when the unit halts.
  if (!(m_flags & kObjectOnMap) || (m_flags & kUnitMoving)) return;
  if (MovementClass() >= 3 && !(m_flags & (kUnitOnGround | kUnitOnGroundLow))) return;
  if (release && (m_flags & kUnitFixedInPlace)) return;
  int level = z >> 13, cellX = x >> 8, cellY = y >> 8;
  if (level > 1) return;
  int code = LayerKindOf(CellWordTable[cellY][cellX], level);
  // Code 2 is a standing unit and 3 one that holds its place. Swapping only between these two
  // leaves any other code in the cell untouched.
  if (release && code == 3) WriteLayerKind(cellX, cellY, level, 2);
  if (!release && code == 2) WriteLayerKind(cellX, cellY, level, 3);
}
