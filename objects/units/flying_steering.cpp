// How a flying unit steers: banked turns toward and away from points, the forward move, the
// station ahead of the helicopter, the track weave, and keeping clear of the ground, high ground,
// helicopters and other flying units.
#include <climits>
#include <cmath>

#include "core/math_tables.h"
#include "objects/units/flying_unit.h"
#include "world/game_flow_state.h"
#include "world/level_grid.h"
#include "world/map_hooks.h"
#include "world/object_services.h"
#include "world/track_network.h"
#include "world/unit_search.h"
#include "world/world.h"

namespace {

constexpr int kSeparation = 512;
// A difference of 160 gives a step of 10. The shift rounds down, so a positive difference below 16
// gives no step, while -1 still gives -1.
constexpr int kSmoothingShift = 4;
constexpr int kApproachDistance = 512;
constexpr int kChaseDistance = 2560;
constexpr float kTrackLookAhead = 25;
constexpr int kWeaveCells = 3;
constexpr uint32_t kRamDamageFlags = 10;

uint16_t Wrap(int value) { return static_cast<uint16_t>(value); }

int Octagonal(const CPosition& a, const CPosition& b) { return OctagonalDistance(a.x - b.x, a.y - b.y); }
int ThreeAxis(const CPosition& a, const CPosition& b) { return ThreeAxisDistance(a.x - b.x, a.y - b.y, a.z - b.z); }

// The smoothed step toward the target: a sixteenth of the signed difference.
uint16_t Toward(uint16_t from, uint16_t to) { return Wrap(from + ((to - from) >> kSmoothingShift)); }

}  // namespace

// Roll is a byte with level at the seam between 255 and 0. The heading moves by a quarter of the
// roll, so a roll of 12 turns it by 3. A unit banked left at 250 needs six calls to reach 0 before
// it can bank right.
void CFlyingUnit::TurnRight(int tolerance) {
  if (roll <= tolerance) {
    heading = static_cast<uint8_t>(heading + (roll >> 2));
    if (roll < tolerance) ++roll;
  } else {
    ++roll;  // passes 255 to 0 and then banks right
  }
}

// Counts the bank down from 255: a roll of 243 is 12 away and takes 3 off the heading.
void CFlyingUnit::TurnLeft(int tolerance) {
  if (roll >= 255 - tolerance) {
    heading = static_cast<uint8_t>(heading - ((255 - roll) >> 2));
    if (roll > 255 - tolerance) --roll;
  } else {
    --roll;
  }
}

void CFlyingUnit::SteerTo(uint8_t bearing, Within within) {
  int tolerance = Cell(eCellTurnTolerance);
  bool above = bearing > heading;
  int d = above ? bearing - heading : heading - bearing;
  if (d <= tolerance) {
    if (within == eWithinSnap || (within == eWithinRelax && !above)) heading = bearing;
    if (within == eWithinRelax && !above) {
      // Both sides unwind to 0, one step a call: a left bank of 254 goes to 255 and then wraps.
      if (roll >= 1 && roll <= tolerance)
        --roll;
      else if (roll >= 255 - tolerance)
        roll = static_cast<uint8_t>(roll + 1);
    }
    return;
  }
  // Picks the shorter way round. From heading 250 to bearing 10, d is 240 with the bearing below,
  // so the unit turns right through 16 steps across the seam.
  bool right = above ? d <= 128 : d > 128;
  if (right)
    TurnRight(tolerance);
  else
    TurnLeft(tolerance);
}

void CFlyingUnit::TurnToward(const CPosition& point) {
  SteerTo(BearingByte(point.x - x, point.y - y), eWithinRelax);
}

void CFlyingUnit::TurnAwayAndMove(const CPosition& point) {
  SteerTo(BearingByte(x - point.x, y - point.y), eWithinSnap);
  MoveForward();
}

void CFlyingUnit::MoveForward() {
  int s = flightSpeed;
  // The test comes before the addition, so the speed can pass the top: with a top of 100 and an
  // acceleration of 30, 90 becomes 120 and stays there.
  if (s < Cell(eCellTopSpeed)) flightSpeed = s + Cell(eCellAcceleration);
  // The old speed moves the unit, the new one sets the pitch.
  CPosition point{Wrap(x + static_cast<int>(s * SinTable[heading])), Wrap(y - static_cast<int>(s * CosTable[heading])), z};
  CAngles angles = GetAngles();
  angles.pitch = static_cast<uint8_t>(-((flightSpeed >> 1) * (Cell(eCellPitchFactor) & 0xFF)));
  MoveTo(point, angles);
}

void CFlyingUnit::AttackRun(const CPosition& point) {
  if (flightFlags & kFlightRunPassed) {
    TurnAwayAndMove(point);
    return;
  }
  // The flag latches the pass: this tick still turns toward the point, and later ticks fly away
  // from it at any distance while the flag stays set.
  if (Octagonal(GetPosition(), point) < Cell(eCellAttackDistance)) flightFlags |= kFlightRunPassed;
  TurnToward(point);
  MoveForward();
}

void CFlyingUnit::ClimbOverGround(int ground) {
  if (z - ground < minClearance && z < Cell(eCellClimbCeiling))
    z = Wrap(z + (Cell(eCellAltitudeStep) & 0xFFFF));
}

// Returns 1 even after killing the unit, so a caller must ask IsAlive before moving it, as
// MoveToStation does.
int CFlyingUnit::KeepClearOfGround() {
  int ground = GroundHeightHere();
  if (z - ground < 0)
    Kill(0, 0);
  else
    ClimbOverGround(ground);
  return 1;
}

void CFlyingUnit::Separate(CPosition* point) const {
  int d = 0xFFFF;
  CGameObject* other = ArcadeServices().FindArcadeTarget(this, &d);
  if (!other || d <= 0 || d >= kSeparation) return;
  // The push fades with distance: at d 112 it is 400 / 4 = 100 units, at 508 it is 1. The range
  // test above also keeps 0 out of the divisions.
  double k = (kSeparation - d) >> 2;
  point->x = Wrap(point->x + static_cast<int>(static_cast<double>(x - other->x) / d * k));
  point->y = Wrap(point->y + static_cast<int>(static_cast<double>(y - other->y) / d * k));
}

void CFlyingUnit::MoveToStation() {
  CPosition station;
  uint8_t stationHeading;
  if (!GetStationPoint(&station, &stationHeading)) return;
  CAngles angles{static_cast<uint8_t>(stationHeading + 128), 0, 0};  // facing the helicopter
  KeepClearOfGround();
  if (!IsAlive()) return;
  // Built after KeepClearOfGround, since MoveTo writes this z back and an older copy would undo
  // the climb.
  CPosition point{Toward(x, station.x), Toward(y, station.y), z};
  Separate(&point);
  MoveTo(point, angles);
}

void CFlyingUnit::FollowTrack() {
  CWorld* world = WorldSlots.current;
  if (!world || !world->trackNetwork) return;
  CPosition ahead;
  float theta = 0;
  world->trackNetwork->GetPositionAhead(kTrackLookAhead, &ahead, &theta);
  // Radians become a byte angle with the sign reversed: a theta of half pi gives -64, stored as
  // 192, which makes q 0 and the final heading 192.
  auto d = static_cast<uint8_t>(static_cast<int>(theta / 3.1415925 * -128));
  // Two table steps a tick make a full weave in 128 ticks, up to three cells to each side of the
  // track.
  auto w = static_cast<uint8_t>(GameTick * 2);
  int e = static_cast<int>(-(SinTable[w] * kWeaveCells * 256));
  auto q = static_cast<uint8_t>(192 - d);
  CPosition target{Wrap(ahead.x - static_cast<int>(e * SinTable[q])), Wrap(ahead.y + static_cast<int>(e * CosTable[q])),
                   z};
  // At this distance the smoothed step would cover about 160 units a tick whatever the flight
  // speed, so the unit flies there by banked turns instead.
  if (Octagonal(GetPosition(), target) >= kChaseDistance) {
    CPosition player;
    uint8_t playerHeading;
    ArcadeServices().GetPlayerPosition(0, &player, &playerHeading);
    TurnToward(player);
    MoveForward();
    return;
  }
  CPosition point{Toward(x, target.x), Toward(y, target.y), z};
  CAngles angles{static_cast<uint8_t>(128 - d), 0, 0};  // facing back along the track
  Separate(&point);
  // MoveTo is about to overwrite z, so the height is stepped in the point.
  StepAltitude(&point.z, (Cell(eCellAltitudeStep) & 0xFFFF) / 2);
  MoveTo(point, angles);
  int ground = GroundHeightHere();
  if (z - ground < 0) {
    Kill(0, 0);
    return;
  }
  ClimbOverGround(ground);
  AimAtPlayer();
}

void CFlyingUnit::Approach() {
  CPosition station;
  uint8_t stationHeading;
  if (!GetStationPoint(&station, &stationHeading)) return;
  if (ThreeAxis(GetPosition(), station) <= kApproachDistance) return;
  TurnToward(station);
  MoveForward();
}

// Returns 1 when the tick is spent, on a ram or on turning away from another flying unit; FlyTick
// then skips the mode, altitude and aim steps.
int CFlyingUnit::AvoidCollisions() {
  for (int n = 0; n < 2; ++n) {
    CGameObject* helicopter = ArcadeServices().GetHelicopter(n);
    if (!helicopter) continue;
    CPosition point = helicopter->SumAttachmentOffsets();
    if (ThreeAxis(GetPosition(), point) >= GetModelRadius(this) || !(helicopter->GetFlags() & 1)) continue;
    helicopter->AddRef();  // the ram may destroy it
    if (auto* target = dynamic_cast<CMapObject*>(helicopter))
      target->TakeDamage(point, 0, GetMaxHP(), 1, kRamDamageFlags);
    if (auto* shooter = dynamic_cast<CUnitBase*>(helicopter)) shooter->ScoreKill(this);
    ReleasePersistentRef(helicopter);
    Kill(0, 0);
    return 1;
  }
  if (behaviourMode == eFlyLeash) return 0;
  int distance = 0xFFFF;
  CGameObject* ahead = FindFlyingUnitAhead(&distance);
  if (!ahead || distance <= 0 || distance >= 4 * GetModelRadius(ahead)) return 0;
  CPosition point = ahead->SumAttachmentOffsets();
  SteerTo(BearingByte(x - point.x, y - point.y), eWithinNothing);
  MoveForward();
  return 1;
}

CGameObject* CFlyingUnit::FindFlyingUnitAhead(int* distance) {
  *distance = 0xFFFF;
  CGameObject* best = nullptr;
  int sx = x >> 10, sy = y >> 10;
  for (int qy = std::max(sy - 2, 0); qy <= std::min(sy + 2, kGridSquares - 1); ++qy) {
    for (int qx = std::max(sx - 2, 0); qx <= std::min(sx + 2, kGridSquares - 1); ++qx) {
      WalkSquareList(qx, qy, [&](CGameObject* object) {
        if (object == this || object->GetClassId() != kClassIdFlyingUnit) return false;
        CPosition point = object->SumAttachmentOffsets();
        int d = ThreeAxis(GetPosition(), point);
        if (d >= *distance) return false;
        // Byte arithmetic carries the subtraction over the seam: bearing 10 against heading 250
        // gives 16, which counts as ahead.
        auto side = static_cast<uint8_t>(BearingByte(point.x - x, point.y - y) - heading);
        if (side < 64 || side > 191) {
          best = object;
          *distance = d;
        }
        return false;
      });
    }
  }
  return best;
}

int CFlyingUnit::AvoidTerrain() {
  // This value skips the ground test as well, so AvoidTerrain then neither kills nor lifts the
  // unit.
  if (Cell(eCellTerrainAvoidance) == 32) return 0;
  int ground = GroundHeightHere();
  if (z - ground < 0) {
    Kill(0, 0);
    return 1;
  }
  ClimbOverGround(ground);
  CPosition high;
  if (!FindHighGroundAhead(&high) || Octagonal(GetPosition(), high) >= lookAhead) return 0;
  SteerTo(BearingByte(x - high.x, y - high.y), eWithinNothing);
  MoveForward();
  return 1;
}

int CFlyingUnit::FindHighGroundAhead(CPosition* out) const {
  CGridRect area;
  GetCurrentWorldArea(&area);
  int cx = x >> 8, cy = y >> 8, best = INT_MAX;
  for (int gy = std::max(cy - 5, 0); gy <= std::min(cy + 4, kGridCells - 1); ++gy) {
    for (int gx = std::max(cx - 5, 0); gx <= std::min(cx + 4, kGridCells - 1); ++gx) {
      if (gx <= area.left || gx >= area.right || gy <= area.top || gy >= area.bottom) continue;
      int ground = TerrainHeights[gy][gx];
      // At z 100, ground of 119 is passed over and 120 counts.
      if (ground - 20 < z) continue;  // the cheap tests before the bearing
      int px = gx * 256, py = gy * 256;
      int d = OctagonalDistance(px - x, py - y);
      if (d >= best) continue;
      auto side = static_cast<uint8_t>(BearingByte(px - x, py - y) - heading);
      if (!(side < 48 || side > 207)) continue;
      best = d;
      *out = {Wrap(px), Wrap(py), Wrap(ground)};
    }
  }
  return best != INT_MAX;
}
