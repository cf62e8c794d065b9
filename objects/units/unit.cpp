// The unit's life on the cell grid: the terrain check, placement, the animation and movement
// step of each tick, restoring after a load, removal and the recovery from a fault.
#include "objects/units/unit.h"

#include "objects/movement/route_word.h"
#include "world/grid_moves.h"
#include "world/level_grid.h"
#include "world/map_hooks.h"
#include "world/object_services.h"
#include "world/param_records.h"
#include "world/player_group.h"
#include "world/world_hooks.h"

namespace {

constexpr int kAircraftSymbol = -224;
constexpr int kGroundSymbol = 16;
constexpr uint8_t kLoopSoundBit = 16;

// Indexed by the four-bit tile kind. Results 0 to 5 select record cells 27 to 32, so kind 6 gives
// class 3 and is decided by cell 30; kinds 11 to 15 give 255, impassable for every unit.
constexpr uint8_t kClassOfKind[16] = {0, 2, 0, 2, 1, 1, 3, 2, 4, 5, 5, 255, 255, 255, 255, 255};

// The first direction, and a count of one when there were steps.
uint64_t CutToFirstStep(uint64_t queue) {
  // The low three bits hold the first direction and the bits from kCountShift up hold the step
  // count. Directions 2, 5, 1 with count 3 become direction 2 with count 1; a queue with count 0
  // keeps count 0.
  uint64_t first = queue & 7;
  return (queue >> CRouteWord::kCountShift) ? first | uint64_t{1} << CRouteWord::kCountShift : first;
}

// Takes the pointer by reference so the caller's slot itself becomes null, and a later release
// cannot give back the same count twice.
void ReleaseSlot(CGameObject*& slot) {
  ReleasePersistentRef(slot);
  slot = nullptr;
}

}  // namespace

int TerrainClassOfKind(int kind) { return kClassOfKind[kind & 15]; }

// Above level 0 the tile kind plays no part: an open cell counts as class 0, so record cell 27
// decides there, and a closed one is impassable.
int TerrainClassOfCell(uint32_t cellWord, int level) {
  if (level == 0) return TerrainClassOfKind(CellKindNibble(cellWord));
  return (cellWord & LevelOpenBit(level)) ? 0 : 255;
}

CUnit::CUnit() = default;

CUnit::~CUnit() {
  ReleaseEffectSlots();
  ReleaseSlot(heldObject);
}

void CUnit::ReleaseEffectSlots() {
  for (CGameObject*& slot : effectSlotA) ReleaseSlot(slot);
  for (CGameObject*& slot : effectSlotB) ReleaseSlot(slot);
}

int CUnit::Init(int32_t type) {
  if (!CMovable::Init(type)) return 0;
  uint16_t heights[16] = {};
  if (model) ModelServices().GetFootprintHeights(model, heights);
  // Works as half the unit's height: GetCenterPoint adds it once and GetTopHeight twice. It is 0
  // without a model.
  ownHeight = static_cast<int16_t>(heights[0]);
  return 1;
}

// One record cell packs both values: bits 3 to 5 are the class and bits 0 to 2 the sub-kind. A
// cell value of 26 gives class 3 and sub-kind 2; without a record both are 0.
int CUnit::MovementClass() const { return record ? (record->GetCell(eCellMovement) >> 3) & 7 : 0; }
int CUnit::MovementSubKind() const { return record ? record->GetCell(eCellMovement) & 7 : 0; }
int CUnit::IsAircraft() const { return IsAirUnit(*this) ? 1 : 0; }
int CUnit::IsLanded() const { return IsAircraft() && !(m_flags & kUnitMoving) && heightBand == 0; }

int CUnit::CanStandAt(int cellX, int cellY, int level) const {
  // The grid test must come first, because the next line indexes the cell table with these
  // coordinates.
  if (!IsGridCell(cellX, cellY) || level < 0 || level > 1 || !record) return 0;
  uint32_t word = CellWordTable[cellY][cellX];
  if (LayerKindOf(word, level)) return 0;
  int terrainClass = TerrainClassOfCell(word, level);
  // Tested before the any-class bit, so even a unit with that bit is refused on impassable
  // terrain. It also keeps 255 from being used as an offset into the record cells.
  if (terrainClass == 255) return 0;
  if (record->GetCell(eCellMovement) & kMovementAnyClass) return 1;
  return record->GetCell(eCellStandClass0 + terrainClass) != 0;
}

int CUnit::CellKindMode() const { return (m_flags & (kObjectHoldingPosition | kUnitFixedInPlace)) ? 3 : 2; }

int CUnit::PlaceAtCell(int cellX, int cellY, int level, uint8_t angle, int flags) {
  return PlaceAtCellForced(cellX, cellY, level, angle, flags, 0);
}

int CUnit::PlaceAtCellForced(int cellX, int cellY, int level, uint8_t angle, int flags, int skipCheck) {
  // A refused placement returns before anything is changed, so the unit keeps its old position and
  // route state.
  if (!skipCheck && !CanStandAt(cellX, cellY, level)) return 0;
  lean = 0;
  // The base class is named explicitly: a virtual call would reach the unit's own PlaceAtCell,
  // which calls this method again without end.
  CMapObject::PlaceAtCell(cellX, cellY, level, angle, flags);
  CPosition position = GetPosition();
  CAngles angles = GetAngles();
  // The ground fit works on copies, and only z, pitch and roll are taken back; x, y and the
  // heading stay as the placement set them.
  AdjustToGround(&position, &angles, 1, 0);
  z = position.z;
  pitch = angles.pitch;
  roll = angles.roll;
  if (flags & 1) {
    SetCellKinds(CellKindMode(), cellX, cellY, level, -1);
    DrawMapSymbolAt(IsAircraft() ? kAircraftSymbol : kGroundSymbol, cellX, cellY, level, 1);
  }
  // Must follow the ground fit, because the reset copies the current x, y and z into the step
  // target.
  ResetRouteState(cellX, cellY, level, angle);
  if (IsAircraft()) m_flags |= kUnitOnGround;
  m_flags &= ~(kUnitMoving | kUnitNextReserved);
  // The registered flag keeps a repeated placement from adding the unit to its group twice.
  if (player && !(m_flags & kUnitRegistered)) player->AddObject(this);
  m_flags |= kUnitRegistered;
  return 1;
}

void CUnit::ResetRouteState(int cellX, int cellY, int level, uint8_t angle) {
  targetSquareX = stopSquareX = static_cast<uint8_t>(cellX);
  targetSquareY = stopSquareY = static_cast<uint8_t>(cellY);
  giveWayTimer = stepDuration = stepCountdown = 0;
  stepTargetX = static_cast<int16_t>(x);
  stepTargetY = static_cast<int16_t>(y);
  stepTargetZ = z;
  curveCode = 255;
  targetHeading = angle;
  curveStartIndex = targetFrame = 0;
  stepDx = stepDy = stepDz = 0;
  dHeading = curveRate = dFrame = lean = 0;
  targetPitch = rotorSpeed = rotorAngle = 0;
  dPitch = 0;
  // Keeps the upper four bits of the angle as the final heading and sets all the other bits: angle
  // 0x40 gives 0xFF4F. For units other than aircraft the next line rewrites the two level bits,
  // giving 0xFF4C on level 0 and 0xFF4F on level 1.
  targetOptions = static_cast<uint16_t>(angle | 0xFF0F);
  if (!IsAircraft()) targetOptions = static_cast<uint16_t>((targetOptions & ~3) | (level ? 3 : 0));
  routeQueue = savedRouteQueue = heightBand = 0;
  waypoints.SetSize(0, -1, 1);
  giveWayCost = 0;
  linkByte = 0;
}

int CUnit::IsAtCell(int cellX, int cellY, int level) const {
  // A cell is 256 units wide and a level 8192 high: x 1300 lies in cell 5, and z 9000 on level 1.
  return (x >> 8) == cellX && (y >> 8) == cellY && (z >> 13) == level;
}

void CUnit::UpdateMapSymbol(int show) {
  DrawMapSymbolAt(IsAircraft() ? kAircraftSymbol : kGroundSymbol, x >> 8, y >> 8, z >> 13, show);
}

void CUnit::GetCenterPoint(CPosition* out) const {
  *out = GetPosition();
  out->z = static_cast<uint16_t>(out->z + ownHeight);
}

int CUnit::GetTopHeight() const { return z + 2 * ownHeight; }

uint8_t CUnit::GetBankAngle() const { return IsMoving() ? static_cast<uint8_t>(lean) : 0; }

void CUnit::PreMoveTick() {
  switch (MovementSubKind()) {
    case 3:
      // The byte wraps at 256, so a full turn takes 128 ticks.
      if ((m_flags & kUnitMoving) || HasFlightPath()) heading = static_cast<uint8_t>(heading + 2);
      break;
    case 2: {
      rotorAngle = static_cast<uint8_t>(rotorAngle + rotorSpeed / 6);
      // Counts the thresholds passed, which picks frame 0, 8, 16 or 24: a rotor speed of 100
      // passes two and shows frame 16.
      int n = (rotorSpeed > 84) + (rotorSpeed > 96) + (rotorSpeed > 108);
      animFrames[1] = static_cast<uint8_t>(8 * n);
      break;
    }
    case 4: animFrames[1] ^= 16; break;
    default: break;
  }
}

void CUnit::RelaxBank() {
  // Moves the bank one step toward 0 and stops there: a lean of 1 becomes 0, which the second test
  // leaves alone.
  if (lean > 0) --lean;
  if (lean < 0) ++lean;
}

int CUnit::MoveStep() {
  if (!IsMoving()) {
    if (IsAircraft()) {
      RelaxBank();
      if (MovementSubKind() != 3 && HasFlightPath()) roll = static_cast<uint8_t>(lean);
    }
    if (record && record->GetCell(eCellLeanMode) == 2) {
      RelaxBank();
      roll = static_cast<uint8_t>(lean);
    }
    // An idle rotor winds down by one each tick until it reaches targetFrame.
    if (MovementSubKind() == 2 && rotorSpeed > targetFrame) --rotorSpeed;
  }
  if (CMovable::MoveStep()) return 1;
  // Tested afresh after the base step instead of reusing the answer from the top of the method.
  if (!IsMoving()) return 0;
  // No world, no group or a cell outside the area: nothing to go on from.
  if (!IsInsideWorld(x >> 8, y >> 8, 0)) return RecoverFromFault();
  if (StepAlongRoute()) return 1;
  // The route step has ended. A unit whose moving flag is still set keeps its move state; any
  // other goes idle.
  SetMoveState((m_flags & kUnitMoving) ? m_moveState : eMoveIdle);
  return 1;
}

void CUnit::RemoveFromWorld(int mode) {
  // This reference keeps the unit alive until the last line, while its group and the base class
  // let go of it.
  AddRef();
  UpdateMapSymbol(0);
  // A hovering unit standing on the ground holds its cell's code as a ground unit does.
  bool standing = !IsAircraft() || (IsHoverKind() && (m_flags & kUnitOnGround));
  if (IsAircraft()) {
    ReleaseAllHeightSlots();
    heightBand = 0;  // a second removal must not clear the slots again
  }
  if (standing && (m_flags & kObjectOnMap)) SetCellKinds(0, -1, -1, -1, -1);
  // Hovering units reserve their next cell in its height mask, not in its code.
  if ((m_flags & kUnitNextReserved) && !IsAircraft()) {
    // The reserved cell is known only from the first route direction, so the queue must still be
    // intact here.
    int direction = static_cast<int>(routeQueue & 7);
    WriteLayerKind((x >> 8) + kMoveDx[direction], (y >> 8) + kMoveDy[direction], z >> 13, 0);
  }
  if (m_flags & kUnitMoving) ClearSoundEvents(kLoopSoundBit);
  ReleaseEffectSlots();
  m_flags &= ~kUnitBusyGivingWay;
  // In other modes the unit stays in its group with the flag set, so a later placement does not
  // add it again.
  if ((mode == 0 || mode == 2) && (m_flags & kUnitRegistered)) {
    if (player) player->RemoveObject(this);
    m_flags &= ~kUnitRegistered;
  }
  CMovable::RemoveFromWorld(mode);
  ReleasePersistentRef(this);
}

// Does much of the work of RemoveFromWorld without calling it. The 0 it returns is passed on by
// MoveStep as its own answer.
int CUnit::RecoverFromFault() {
  AddRef();
  m_flags &= ~kObjectAlive;
  if ((m_flags & kUnitRegistered) && player) player->RemoveObject(this);
  m_flags &= ~kUnitRegistered;
  bool standing = !IsAircraft() || (IsHoverKind() && (m_flags & kUnitOnGround));
  if (IsAircraft()) {
    ReleaseAllHeightSlots();
    heightBand = 0;
  }
  if (standing && (m_flags & kObjectOnMap)) {
    CRefPtr<CMapObject> other;
    // The cell's code is cleared only when no other object is found there, since that object still
    // needs it.
    if (!FindObjectExcept(x >> 8, y >> 8, z >> 13, this, &other)) SetCellKinds(0, -1, -1, -1, -1);
  }
  if (m_flags & kObjectOnMap) SetPosition(GetPosition(), GetAngles(), 2);
  ReleasePersistentRef(this);
  return 0;
}

void CUnit::ReleaseLinks(int mode) {
  CMovable::ReleaseLinks(mode);
  ReleaseSlot(heldObject);
  waypoints.SetSize(0, -1, 1);
}

void CUnit::DropWorldReferences(CWorld* world) {
  CMovable::DropWorldReferences(world);
  CPlayerGroup* group = heldObject ? heldObject->GetPlayer() : nullptr;
  // A held object is let go only when its group belongs to the world being dropped; one without a
  // group is kept.
  if (group && group->GetWorld() == world) ReleaseSlot(heldObject);
}

void CUnit::RestoreAfterLoad() {
  CMovable::RestoreAfterLoad();
  if (!(m_flags & kObjectOnMap)) {
    giveWayCost = 0;
    PutMoveState(eMoveIdle);
    return;
  }
  UpdateMapSymbol(1);
  // An airborne aircraft is marked only by its height slots; a unit on the ground needs its cell's
  // code written again.
  if (IsAircraft() && !(m_flags & (kUnitOnGround | kUnitOnGroundLow))) {
    RemarkFlightPath(IsMoving());
  } else {
    SetCellKinds((m_flags & kUnitMoving) ? 1 : CellKindMode(), -1, -1, -1, -1);
    // A hovering unit taking off holds its slots already.
    if (IsHoverKind() && heightBand) RemarkFlightPath(IsMoving());
  }
  // Hovering units reserve their next cell in its height mask, not in its code.
  if ((m_flags & kUnitNextReserved) && !IsAircraft()) {
    int direction = static_cast<int>(routeQueue & 7);
    WriteLayerKind((x >> 8) + kMoveDx[direction], (y >> 8) + kMoveDy[direction], z >> 13, 1);
  }
  // Only the step under way survives a load; the rest is planned again. A hovering unit's route
  // keeps its directions past the first, where its planned slots lie until they are given back.
  if (IsHoverKind() && IsMoving())
    routeQueue = CutToFirstStep(routeQueue) | (routeQueue & CRouteWord::kStepBits & ~uint64_t{7});
  else
    routeQueue = IsMoving() ? CutToFirstStep(routeQueue) : 0;
  // The saved queue is cut to one step for hovering units too, unlike the route queue above.
  savedRouteQueue = IsMoving() ? CutToFirstStep(savedRouteQueue) : 0;
}

void InstallUnitHooks() {
  MapHooks().bankAngle = [](const CMapObject* unit) -> uint8_t {
    // The hooks receive any map object. The cast gives null for one that is not a unit, and the
    // answer is then 0.
    auto* known = dynamic_cast<const CUnit*>(unit);
    return known ? known->GetBankAngle() : 0;
  };
  MapHooks().holdsOccupancyBit = [](const CMapObject* unit, int bit) {
    auto* known = dynamic_cast<const CUnit*>(unit);
    return known ? known->HoldsOccupancyBit(bit) : 0;
  };
  MapHooks().isEnteringCell = [](const CMapObject* unit, int cellX, int cellY, int level) {
    auto* known = dynamic_cast<const CUnit*>(unit);
    return known ? known->IsEnteringSquare(cellX, cellY, level) : 0;
  };
  WorldHooks().resetRouteStamp = [](CGameObject* unit) {
    if (auto* known = dynamic_cast<CUnit*>(unit)) known->giveWayStamp = 0;
  };
}
