// The flying unit's life: waking, spin-up, climb and the flight of each tick by behaviour mode,
// its animation, removal and remains, and the helicopter and station it flies around.
#include "objects/units/flying_unit.h"

#include <algorithm>
#include <cmath>

#include "core/math_tables.h"
#include "objects/effects/debris.h"
#include "world/class_registry.h"
#include "world/game_flow_state.h"
#include "world/level_grid.h"
#include "world/map_hooks.h"
#include "world/object_services.h"
#include "world/param_records.h"
#include "world/placement_hooks.h"
#include "world/player_group.h"
#include "world/track_network.h"
#include "world/unit_search.h"
#include "world/world.h"

namespace {

constexpr int kStationCells = 5;
constexpr int kChaseDistance = 2560;
constexpr int kEdgeMargin = 2;
constexpr int kRemainsMargin = 4;
constexpr int kInvisible = 1;
constexpr int32_t kNoStationState = 9;

// The exact class id match is what makes the static_cast valid; null and other classes give null.
CFlyingUnit* AsFlyingUnit(CGameObject* object) {
  return object && object->GetClassId() == kClassIdFlyingUnit ? static_cast<CFlyingUnit*>(object) : nullptr;
}

int Octagonal(const CPosition& a, const CPosition& b) { return OctagonalDistance(a.x - b.x, a.y - b.y); }

// Strictly inside the area by more than `margin` cells on every side.
bool InsideBy(int cellX, int cellY, const CGridRect& area, int margin) {
  // With left at 10 and a margin of 2, the first column accepted is 13.
  return cellX > area.left + margin && cellX < area.right - margin && cellY > area.top + margin &&
         cellY < area.bottom - margin;
}

}  // namespace

// A full turn is 256 steps: 0 points to lower y, 64 to higher x, 128 to higher y and 192 to lower
// x. Equal points give 64, because atan2 of two zeros is 0.
uint8_t BearingByte(int dx, int dy) {
  return static_cast<uint8_t>(64 + static_cast<int>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)) *
                                                    40.74486710170301));
}

// An object without a model has radius 0, and the distance tests in AvoidCollisions then fail for
// it, so it neither rams nor is steered around.
int GetModelRadius(const CGameObject* object) {
  if (!object || !object->model) return 0;
  uint16_t extents[4] = {};
  ModelServices().GetBaseExtents(object->model, extents);
  return *std::max_element(extents, extents + 4);
}

// Helicopter 1 is preferred to helicopter 0. With no running track the result is null, which
// leaves the callers without a station or a target.
CGameObject* GetArcadePlayerObject() {
  CWorld* world = WorldSlots.current;
  if (!world || !world->trackNetwork || world->trackNetwork->GetTrackState() != eTrackRunning) return nullptr;
  if (CGameObject* second = ArcadeServices().GetHelicopter(1)) return second;
  return ArcadeServices().GetHelicopter(0);
}

int GetStationPoint(CPosition* point, uint8_t* outHeading) {
  CGameObject* helicopter = GetArcadePlayerObject();
  if (!helicopter || ArcadeServices().GetArcadeState(helicopter) == kNoStationState) return 0;
  // At heading 32 five cells times the sine is 3.53, cut to 3, so the station lies 768 units off
  // on each axis.
  uint8_t h = helicopter->heading;
  // The offset is cut to whole cells before it is scaled.
  int aheadX = static_cast<int>(kStationCells * SinTable[h]);
  int aheadY = static_cast<int>(kStationCells * CosTable[h]);
  *point = {static_cast<uint16_t>(helicopter->x + aheadX * 256), static_cast<uint16_t>(helicopter->y - aheadY * 256), 0};
  *outHeading = h;
  return 1;
}

CFlyingUnit::CFlyingUnit() {
  m_awake = 0;
  animFrames[1] = 16;
}

int CFlyingUnit::Init(int32_t type) {
  if (!CUnit::Init(type)) return 0;
  animFrames[1] = 16;
  return 1;
}

int32_t CFlyingUnit::Cell(int n) const { return record ? record->GetCell(n) : 0; }

void CFlyingUnit::SetFlags(uint32_t bits, int set) {
  if (set)
    flightFlags |= bits;
  else
    flightFlags &= ~bits;
}

int CFlyingUnit::HoldsOccupancyBit(int bit) const {
  return bit == 15 && flightState >= eFlightClimb && (CellOccupancyBits[y >> 8][x >> 8] & kAirborneCellBit);
}

// Acts on the cell under the current x and y, so a move must clear the bit before the position
// changes and set it after, as MoveTo does; otherwise the old cell keeps it.
void CFlyingUnit::SetCellBit(bool on) {
  uint16_t& bits = CellOccupancyBits[y >> 8][x >> 8];
  bits = static_cast<uint16_t>(on ? bits | kAirborneCellBit : bits & ~kAirborneCellBit);
}

void CFlyingUnit::MoveTo(const CPosition& point, const CAngles& angles) {
  SetCellBit(false);
  SetPosition(point, angles, 3);
  SetCellBit(true);
}

int CFlyingUnit::GroundHeightHere() const {
  CPosition here = GetPosition();
  return GetGroundHeightAt(&here);
}

void CFlyingUnit::PreMoveTick() {
  spinAngle = static_cast<uint8_t>(spinAngle + spinSpeed / 6);
  int n = spinSpeed > 108 ? 3 : spinSpeed > 96 ? 2 : spinSpeed > 84 ? 1 : 0;
  animFrames[1] = static_cast<uint8_t>(8 * n);
}

int CFlyingUnit::MoveStep() {
  CGridRect area;
  GetCurrentWorldArea(&area);
  if (!InsideBy(x >> 8, y >> 8, area, kEdgeMargin)) {
    Kill(0, 0);
    return 0;
  }
  // Saved before the step, so SpawnRemains can take the last tick's movement from the difference.
  previousPosition = GetPosition();
  StepFlightState();
  return 0;
}

void CFlyingUnit::StepFlightState() {
  switch (flightState) {
    case eFlightWake:
      startPosition = GetPosition();
      // The marks of the placement go.
      LevelHeights[0][y >> 8][x >> 8] = TerrainHeights[y >> 8][x >> 8];
      WriteLayerKind(x >> 8, y >> 8, 0, 0);
      flightState = eFlightSpinUp;
      break;
    case eFlightSpinUp:
      spinSpeed = static_cast<uint8_t>(spinSpeed + static_cast<uint8_t>(Cell(eCellSpinUp)));
      // With a spin-up of 10 from rest, the speed reaches 100 on the tenth tick and the climb
      // begins on the next.
      if (spinSpeed > 96) flightState = eFlightClimb;
      break;
    case eFlightClimb:
      if (z < Cell(eCellCruiseAltitude)) {
        z = static_cast<uint16_t>(z + (Cell(eCellClimbRate) & 0xFFFF));
        if (spinSpeed < 128) ++spinSpeed;
        SetCellBit(true);
      } else {
        z = static_cast<uint16_t>(Cell(eCellCruiseAltitude));
        SetCellBit(false);
        flightState = eFlightFly;
      }
      break;
    case eFlightFly: FlyTick(); break;
    default: break;
  }
}

// Stops at the cruise altitude: with a cruise of 100 and a step of 10, 95 becomes 100, and a
// height already there stays. The pointer lets callers step z itself or a point not yet moved to.
void CFlyingUnit::StepAltitude(uint16_t* height, int step) const {
  int cruise = Cell(eCellCruiseAltitude);
  if (*height < cruise)
    *height = static_cast<uint16_t>(std::min(*height + step, cruise));
  else if (*height > cruise)
    *height = static_cast<uint16_t>(std::max(*height - step, cruise));
}

void CFlyingUnit::AimAtPlayer() {
  CGameObject* helicopter = GetArcadePlayerObject();
  // When the helicopter is invisible no call is made, so no new target is set and the old one is
  // not cleared here.
  if (helicopter && !(ArcadeServices().GetPowerUpFlags(helicopter) & kInvisible)) SetWeaponsTarget(0, helicopter, 1);
}

void CFlyingUnit::FlyTick() {
  snowLevel = static_cast<uint8_t>(std::max(snowLevel - 10, 0));
  CPosition player;
  uint8_t playerHeading = 0;
  ArcadeServices().GetPlayerPosition(0, &player, &playerHeading);
  int altitudeStep = Cell(eCellAltitudeStep) & 0xFFFF;
  if (behaviourMode == eFlyStation) {
    if (flightFlags & kFlightFollowTrack) {
      FollowTrack();
      return;
    }
    CPosition station;
    uint8_t stationHeading;
    if (!GetStationPoint(&station, &stationHeading)) return;
    if (Octagonal(GetPosition(), station) >= kChaseDistance) {
      TurnToward(player);
      MoveForward();
      return;
    }
    if (z < GroundHeightHere()) {
      Kill(0, 0);
      return;
    }
    MoveToStation();
    // MoveToStation may kill the unit through KeepClearOfGround, and a dead unit must not climb or
    // aim.
    if (!IsAlive()) return;
    StepAltitude(&z, altitudeStep / 2);
    AimAtPlayer();
    return;
  }
  // Collisions come first. If either check returns 1 it has already moved or killed the unit, and
  // a second move in the same tick is avoided.
  if (AvoidCollisions() || AvoidTerrain()) return;
  FlyByMode(player);
  StepAltitude(&z, altitudeStep);
  AimAtPlayer();
}

void CFlyingUnit::FlyByMode(const CPosition& player) {
  switch (behaviourMode) {
    case eFlyChase:
      TurnToward(player);
      MoveForward();
      break;
    case eFlyLeash:
      // Compares with the whole mask, so a partly set mask does not leash the unit; it then flies
      // straight on.
      if ((flightFlags & kFlightLeash) == kFlightLeash &&
          Octagonal(GetPosition(), startPosition) >= Cell(eCellLeashDistance)) {
        MoveTo(startPosition, GetAngles());
        flightState = eFlightClimb;  // it climbs again from where it woke
      } else {
        MoveForward();
      }
      break;
    case eFlyAttackRun: AttackRun(player); break;
    case eFlyHover: TurnToward(player); break;
    case eFlyApproach: Approach(); break;
    default: break;
  }
}

void CFlyingUnit::RemoveFromWorld(int mode) {
  if (flightState < eFlightClimb) {
    CUnit::RemoveFromWorld(mode);
    return;
  }
  // The reference keeps the unit alive until the last line, since the removal may drop the others.
  // After ReleasePersistentRef no member may be touched.
  AddRef();
  if ((mode == 0 || mode == 2) && (m_flags & kUnitRegistered)) {
    if (player) player->RemoveObject(this);
    m_flags &= ~kUnitRegistered;
  }
  // The airborne bit goes with the unit, so no search meets a cell that holds nobody.
  if (m_flags & kObjectOnMap) SetCellBit(false);
  CUnitBase::RemoveFromWorld(mode);
  ReleasePersistentRef(this);
}

CGameObject* CFlyingUnit::SpawnRemains(int damage, uint32_t damageFlags) {
  CGameObject* remains = CUnit::SpawnRemains(damage, damageFlags);
  CGridRect area;
  GetCurrentWorldArea(&area);
  if (!m_awake || !remains || !InsideBy(x >> 8, y >> 8, area, kRemainsMargin) ||
      !IsKindOf(remains->GetClassId(), kClassIdDebris))
    return remains;
  auto* debris = static_cast<CDebris*>(remains);
  // The 16-bit cast undoes wrapping of the coordinates: from 65530 to 10 the difference is -65520,
  // which becomes 16.
  int dx = static_cast<int16_t>(x - previousPosition.x), dy = static_cast<int16_t>(y - previousPosition.y);
  debris->driftX = dx;
  debris->driftY = dy;
  int d = OctagonalDistance(dx, dy);
  // Slow wrecks turn and fast ones roll: d 20 gives 6 and 0, d 40 gives 2 and 2, d 80 gives 0 and
  // 10.
  debris->headingTurn = static_cast<int8_t>(d < 50 ? (50 - d) / 5 : 0);
  debris->rollTurn = static_cast<int8_t>(d > 30 ? (d - 30) / 5 : 0);
  debris->spinStep = spinAngle;
  return remains;
}

// Other code reaches flying units through these hooks by base pointer. The setters ignore objects
// of another class, and the getter answers 0 for both values.
void InstallFlyingUnitHooks() {
  CPlacementHooks& hooks = PlacementHooks();
  hooks.setFlyingNumber = [](CGameObject* unit, int32_t number) {
    if (CFlyingUnit* flying = AsFlyingUnit(unit)) flying->behaviourMode = number;
  };
  hooks.setFlyingFlags = [](CGameObject* unit, uint32_t bits, int set) {
    if (CFlyingUnit* flying = AsFlyingUnit(unit)) flying->SetFlags(bits, set);
  };
  hooks.getFlyingState = [](const CGameObject* unit, int32_t* number, uint32_t* flags) {
    CFlyingUnit* flying = AsFlyingUnit(const_cast<CGameObject*>(unit));
    *number = flying ? flying->behaviourMode : 0;
    *flags = flying ? flying->flightFlags : 0;
  };
}
