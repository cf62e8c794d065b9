// Weapon aiming and line of fire: the shot check and its cache, the line-of-fire tests of each
// weapon kind (traced line, ballistic paths, fixed arc), the aiming step and the muzzle geometry.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/math_tables.h"
#include "objects/angles.h"
#include "objects/weapons/flight_collision.h"
#include "objects/weapons/weapon.h"
#include "world/class_registry.h"
#include "world/object_services.h"
#include "world/param_database.h"
#include "world/param_records.h"
#include "world/unit_base.h"

namespace {

// Path steps are 16384 in 8.8, which is 64 whole units. This divisor has to agree with the 16384
// used in WalkFrom and ArcFor, or the step counts no longer cover the distance.
constexpr int kTraceStep = 64;
constexpr int kTraceLift = 80;
constexpr int kNearEnough = 255;
constexpr int kArcReach = 256;

// A z value packs two things: the level in its top three bits (z >> 13) and the height in the low
// 13. Heights are compared through this mask, levels separately.
int LowZ(uint16_t z) { return z & 0x1FFF; }
// Wraps a byte angle to -128..127, so that a difference of angles gives the shorter turn with its
// sign: 250 becomes -6.
int SignedByte(int value) { return static_cast<int8_t>(static_cast<uint8_t>(value)); }

int Clamp(int value, int low, int high) { return std::max(low, std::min(value, high)); }

// A walk along a path in 8.8 steps, each point tested as a flight point.
struct CPathWalk {
  // Positions and steps are 8.8 fixed point in 64 bits, so fractions of a unit add up along the
  // way. z starts out with its level bits in it, and those stay part of each tested point.
  int64_t x, y, z;
  int64_t stepX, stepY, stepZ;
  CPosition Point() const {
    int64_t height = z >> 8;
    return {static_cast<uint16_t>(x >> 8), static_cast<uint16_t>(y >> 8),
            static_cast<uint16_t>(height < 0 ? 0 : height)};  // a step below height 0 is taken at 0
  }
  void Advance() { x += stepX, y += stepY, z += stepZ; }
};

// Each step covers 64 units along the path. With dx 300, dy 400 and length 500, stepX is 9830
// (38.4 units) and stepY 13107 (51.2 units).
CPathWalk WalkFrom(const CPosition& from, int64_t dx, int64_t dy, int64_t dz, int64_t length) {
  CPathWalk walk{int64_t{from.x} << 8, int64_t{from.y} << 8, int64_t{from.z} << 8, 0, 0, 0};
  if (length > 0) {  // a path of length 0 takes its steps at the start
    walk.stepX = dx * 16384 / length;
    walk.stepY = dy * 16384 / length;
    walk.stepZ = dz * 16384 / length;
  }
  return walk;
}

enum class Path { kOpen, kGood, kBad };

}  // namespace

// Level bits are masked off, so points on different levels can measure as close together. ShotCode
// therefore compares the levels before it relies on this distance.
int WeaponDistance(const CPosition& a, const CPosition& b) {
  return ThreeAxisDistance(b.x - a.x, b.y - a.y, LowZ(b.z) - LowZ(a.z));
}

// Without a record each cell reads as 0. Kind() is then 0, which LineOfFire lets through by its
// default case.
int32_t CWeapon::Cell(int index) const { return record ? record->GetCell(index) : 0; }

int32_t CWeapon::AmmoCell(int index) const {
  const CParamRecord* ammo = ammoType == -1 ? nullptr : GetParamRecord(ammoType);
  return ammo ? ammo->GetCell(index) : 0;
}

int CWeapon::Kind() const { return Cell(eCellWeaponKind); }

// Walks the line until something other than the carrier, or the world's edge, stops it. It returns
// 0 with the stopping point, or 1 with the aimed object as the hit when nothing did. An object
// left in *hit carries a reference that the caller must release.
int CWeapon::TraceLine(CPosition from, const CPosition& to, CGameObject* aimed, CPosition* impact, CGameObject** hit,
                       int* length) {
  // from is a copy, so the lift stays inside this trace. It comes on top of the height FireOrigin
  // already added.
  if (Kind() == 1) from.z = static_cast<uint16_t>(from.z + kTraceLift);
  int64_t dx = to.x - from.x, dy = to.y - from.y, dz = LowZ(to.z) - LowZ(from.z);
  int distance = static_cast<int>(std::nearbyint(std::sqrt(static_cast<double>(dx * dx + dy * dy + dz * dz))));
  if (length) *length = distance;
  CPathWalk walk = WalkFrom(from, dx, dy, dz, distance);
  *hit = nullptr;
  // The extra 256 carries the walk past the end point, so a target standing around that point can
  // still be met. A distance of 500 gives 756 / 64 = 11 steps, or 704 units.
  for (int step = 0, steps = (distance + 256) / kTraceStep; step < steps; ++step) {
    walk.Advance();
    CPosition point = walk.Point();
    CGameObject* met = nullptr;
    int code = TestFlightPoint(point, &met, carrier, 0);
    if (code == eFlightHit && met && met == carrier) {  // a ground carrier holding the cell
      // TestFlightPoint hands over met with a reference, which must be given back before the walk
      // goes on.
      ReleasePersistentRef(met);
      continue;
    }
    if (code == eFlightHit || code == eFlightOutside) {
      *impact = point;
      *hit = met;
      return 0;
    }
  }
  *impact = to;
  // The aimed object gets a reference here so that callers can release *hit the same way whether
  // it was met or assumed.
  if (aimed) aimed->AddRef();
  *hit = aimed;
  return 1;
}

// Leaves impactPoint and hitConfirmed behind as well as returning the answer. FireTraced skips its
// own trace when hitConfirmed is already set.
int CWeapon::TraceTest(const CPosition& origin, const CPosition& point, CGameObject* aimed) {
  CGameObject* hit = nullptr;
  TraceLine(origin, point, aimed, &impactPoint, &hit, nullptr);
  // With a target the traced object must be that very one. Without one it is enough that the trace
  // ended within 255 units of the point.
  int result = aimed ? hit == aimed : WeaponDistance(impactPoint, point) <= kNearEnough;
  hitConfirmed = result;
  if (hit) ReleasePersistentRef(hit);
  return result ? 1 : 0;
}

namespace {

// One step of a path: good on the target (or near the end point without one), bad on anything
// else but the carrier and outside the world.
Path StepPath(CPathWalk& walk, CGameObject* aimed, const CPosition& end, const CGameObject* carrier) {
  walk.Advance();
  CPosition point = walk.Point();
  CGameObject* met = nullptr;
  int code = TestFlightPoint(point, &met, carrier, 0);
  Path result = Path::kOpen;
  if (code == eFlightOutside) {
    result = Path::kBad;
  } else if (code == eFlightHit && !(met && met == carrier)) {
    // Testing aimed first matters: a hit can come without an object, and with no target either,
    // null would otherwise equal null and count as good.
    result = aimed && met == aimed ? Path::kGood : Path::kBad;
  } else if (!aimed && WeaponDistance(point, end) < kArcReach) {
    result = Path::kGood;
  }
  if (met) ReleasePersistentRef(met);
  return result;
}

// The lobbed arc from the origin to the end with its apex over the midpoint: the vertical step
// changes at a quarter, a half and three quarters of the way.
struct CArc {
  bool valid = false;
  int64_t firstStep = 0, secondStep = 0;
};

// Works out the climb of a lob from the angle phi between the launch pitch and the straight
// elevation. The arc stays invalid when there is nothing to divide by or no angle to build it
// from, and callers must check that before using the steps.
CArc ArcFor(const CPosition& origin, const CPosition& end, int launchPitch) {
  CArc arc;
  int dx = end.x - origin.x, dy = end.y - origin.y;
  int plane = OctagonalDistance(dx, dy);
  int startZ = LowZ(origin.z), endZ = LowZ(end.z);
  int straight = PitchTo(endZ - startZ, plane);
  uint8_t phi = static_cast<uint8_t>(launchPitch - straight);
  float sine = SinTable[phi];
  // Straight above or below, or no angle between the paths: there is no arc to fly.
  if (plane == 0 || sine == 0.0f || phi == 0) return arc;
  // (1 - cos) / sin is the tangent of half the angle. Multiplied by half the plane distance it
  // gives the rise of the apex above the middle height.
  float halfTangent = (1.0f - CosTable[phi]) / sine;
  int64_t apex = (startZ + endZ) / 2 + static_cast<int64_t>(Nearest(halfTangent * static_cast<float>(plane) / 2));
  int64_t toMiddle = std::max(plane / 2, 1);
  // One and a half times the average climb, since ArcStepChange cuts it to a third later on. With
  // both ends at height 0, plane 1024 and a half tangent of 1, the apex is 512 and this is 24576,
  // or 96 units per step; four steps at 96 and four at 32 make up the 512.
  arc.firstStep = (apex - startZ) * 16384 / toMiddle * 3 / 2;
  arc.secondStep = (endZ - apex) * 16384 / plane / 2;
  arc.valid = true;
  return arc;
}

// Must run before each step, in order, because the changes build on the current stepZ. Callers
// have at least four steps, so the three change points never coincide; with 20 steps they fall at
// 5, 10 and 15.
void ArcStepChange(CPathWalk& walk, const CArc& arc, int step, int steps) {
  if (step == steps / 4) walk.stepZ /= 3;
  if (step == steps / 2) walk.stepZ = arc.secondStep;
  if (step == 3 * steps / 4) walk.stepZ *= 3;
}

}  // namespace

// Walks the straight path and the lob side by side. It returns 1 for the straight path, 2 for the
// lob and 0 when both are blocked. AimAt tells a lineOfFire of 1 from other values when it picks
// the barrel's pitch.
int CWeapon::BallisticTest(const CPosition& origin, int launchPitch, CGameObject* aimed, const CPosition& end) {
  int64_t dx = end.x - origin.x, dy = end.y - origin.y, dz = LowZ(end.z) - LowZ(origin.z);
  int distance = WeaponDistance(origin, end);
  int steps = (distance + 256) / kTraceStep;
  CPathWalk line = WalkFrom(origin, dx, dy, dz, distance);
  CArc arc = ArcFor(origin, end, launchPitch);
  CPathWalk lob = line;
  lob.stepZ = arc.firstStep;
  // An invalid arc starts out as bad, so its path is never walked and the straight path alone
  // decides.
  Path straight = Path::kOpen, lobbed = arc.valid ? Path::kOpen : Path::kBad;
  for (int step = 0; step < steps; ++step) {
    if (straight == Path::kOpen) straight = StepPath(line, aimed, end, carrier);
    if (straight == Path::kGood) return 1;
    if (lobbed == Path::kOpen) {
      ArcStepChange(lob, arc, step, steps);
      lobbed = StepPath(lob, aimed, end, carrier);
    }
    // The lob counts only once the straight path is blocked; a good lob waits here while the
    // straight one is still open.
    if (straight == Path::kBad && lobbed != Path::kOpen) return lobbed == Path::kGood ? 2 : 0;
  }
  // A path that ran its full length without meeting anything counts as usable, with the straight
  // one preferred.
  if (straight == Path::kOpen) return 1;
  return lobbed != Path::kBad ? 2 : 0;
}

// Tests a single path at the weapon's fixed pitch. There is no second path to fall back on, so the
// first good or bad step settles it, and a path that stays open to the end passes.
int CWeapon::ArcTest(const CPosition& origin, CGameObject* aimed, const CPosition& end) {
  int64_t dx = end.x - origin.x, dy = end.y - origin.y, dz = LowZ(end.z) - LowZ(origin.z);
  int distance = WeaponDistance(origin, end);
  int steps = (distance + 256) / kTraceStep;
  CPathWalk walk = WalkFrom(origin, dx, dy, dz, distance);
  CArc arc = ArcFor(origin, end, SignedByte(Cell(eCellWeaponFixedPitch)));
  if (arc.valid) walk.stepZ = arc.firstStep;  // else the straight elevation: the line itself
  for (int step = 0; step < steps; ++step) {
    if (arc.valid) ArcStepChange(walk, arc, step, steps);
    Path path = StepPath(walk, aimed, end, carrier);
    if (path != Path::kOpen) return path == Path::kGood ? 1 : 0;
  }
  return 1;
}

int CWeapon::LineOfFire(CGameObject* object, const CPosition& point, const CPosition& origin, bool toObject) {
  switch (Kind()) {
    case 1: return TraceTest(origin, point, object);
    case 2:
    // Bit 0 of the launch level cell makes the lob start from pitch 0; otherwise it starts from
    // the highest pitch.
    case 3: return BallisticTest(origin, (Cell(eCellWeaponLaunchLevel) & 1) ? 0 : pitchMax, object, point);
    // Refused as soon as either end is on level 1. FireOther applies the same rule to the carrier.
    case 4: return (point.z >> 13) == 1 || (origin.z >> 13) == 1 ? 0 : 1;
    case 5:
    // No path is walked for these kinds: an object gets 2 and a point gets 1.
    case 6: return toObject ? 2 : 1;
    case 7: return ArcTest(origin, object, point);
    default: return 1;
  }
}

int CWeapon::LineOfFireToObject(CGameObject* object, const CPosition& point, const CPosition& origin) {
  return LineOfFire(object, point, origin, true);
}

int CWeapon::LineOfFireToPoint(const CPosition& point, const CPosition& origin) {
  return LineOfFire(nullptr, point, origin, false);
}

// Keeps the last answer, keyed by object, aim point, origin and heading. reference is not in the
// key. When the key matches, nothing is traced, so impactPoint and hitConfirmed keep the values
// they had.
int CWeapon::CheckShot(CGameObject* object, const CPosition& point, const CPosition& reference,
                       const CPosition& origin, uint8_t rootHeading) {
  if (object == shotCheckTarget && point == shotCheckAim && origin == shotCheckOrigin &&
      rootHeading == shotCheckHeading)
    return shotCheckResult;
  // The new object is referenced before the old one is released, as both may be the same object
  // with only the position changed.
  if (object) object->AddRef();
  ReleasePersistentRef(shotCheckTarget);
  shotCheckTarget = object;
  shotCheckAim = point;
  shotCheckOrigin = origin;
  shotCheckHeading = rootHeading;
  shotCheckResult = static_cast<uint8_t>(ShotCode(object, point, reference, origin, rootHeading));
  return shotCheckResult;
}

// The checks run in a fixed order and the first failure names the reason: level, range, line of
// fire, heading, then pitch. Both range limits themselves are still in range.
int CWeapon::ShotCode(CGameObject* object, const CPosition& point, const CPosition& reference,
                      const CPosition& origin, uint8_t rootHeading) {
  if ((point.z >> 13) != (origin.z >> 13)) return eShotOutOfRange;
  int distance = WeaponDistance(origin, point);
  if (Kind() == 8) {
    distance = OctagonalDistance(point.x - origin.x, point.y - origin.y);
    // Kind 8 measures in the plane only and takes the nearer of the aim point and the object's own
    // position.
    if (object) distance = std::min(distance, OctagonalDistance(object->x - origin.x, object->y - origin.y));
  }
  if (distance > GetMaxRange()) return eShotOutOfRange;
  if (distance < GetMinRange()) return eShotTooClose;
  if (LineOfFireToObject(object, reference, origin) == 0) return eShotNoLineOfFire;
  if ((weaponFlags & kWeaponTurns) && !fullCircle) {
    // The wanted heading relative to the middle of the mount's arc, wrapped to a signed byte.
    // Heading 200 with root 10 and centre 0 gives 190, hence -66; with a limit of 60 that is 6
    // beyond the edge, which passes if the slack is 6 or more.
    int w = SignedByte(HeadingTo(point.x - origin.x, point.y - origin.y) - rootHeading - mountCenter);
    if (std::abs(w) > mountLimit && std::abs(w) - mountLimit > Cell(eCellWeaponHeadingSlack)) return eShotOutsideArc;
  }
  if (Kind() == 1 && (weaponFlags & kWeaponElevates)) {
    int c = PitchTo(LowZ(point.z) - LowZ(origin.z), OctagonalDistance(point.x - origin.x, point.y - origin.y));
    // How far the needed pitch lies outside the limits, 0 inside them. With pitchMax 40 and a
    // needed pitch of 45 the excess is 5.
    int excess = c < pitchMin ? pitchMin - c : c > pitchMax ? c - pitchMax : 0;
    if (excess > Cell(eCellWeaponPitchSlack)) return eShotOutsidePitch;
  }
  return eShotCanShoot;
}

// point serves the range and angle checks, reference the line of fire. They differ for kind 1
// alone, whose trace runs to the object's centre.
void CWeapon::ShotPoints(const CGameObject* object, const CPosition& origin, CPosition* point,
                         CPosition* reference) const {
  object->GetAimPoint(origin, point);
  if (Kind() == 1) {
    object->GetCenterPoint(reference);
  } else {
    *reference = *point;
  }
}

int CWeapon::CheckShotAt(CGameObject* object, const CPosition& origin, uint8_t rootHeading) {
  CPosition point, reference;
  ShotPoints(object, origin, &point, &reference);
  return CheckShot(object, point, reference, origin, SumParentHeadingsWithRoot(rootHeading));
}

namespace {

// (x, y) turned in the plane by the heading, each product rounded first.
void TurnInPlane(int* x, int* y, uint8_t r) {
  float c = CosTable[r], s = SinTable[r];
  int nx = Nearest(static_cast<float>(*x) * c) - Nearest(static_cast<float>(*y) * s);
  int ny = Nearest(static_cast<float>(*x) * s) + Nearest(static_cast<float>(*y) * c);
  *x = nx, *y = ny;
}

}  // namespace

// Builds the offset from the inside out: the mesh slot is turned by the weapon's heading relative
// to its parent, the mount offset is added, and the sum is turned by the carrier's heading. The
// mount offset belongs to the carrier's frame, so it must be added between the two turns.
void CWeapon::MuzzlePosition(int muzzle, CPosition* out, CAngles* angles, int withMuzzle) const {
  int vx = 0, vy = 0, vz = 0;
  CPosition point;
  if (withMuzzle && model && ModelServices().GetMeshSlotPosition(model, muzzle, 0, pitch, &point)) {
    // Slot coordinates are signed values in unsigned words; the casts turn 65526 back into -10
    // before the rotation.
    vx = static_cast<int16_t>(point.x), vy = static_cast<int16_t>(point.y), vz = static_cast<int16_t>(point.z);
    TurnInPlane(&vx, &vy, ParentRelativeHeading());
  }
  vx += mountOffset[0], vy += mountOffset[1], vz += mountOffset[2];
  CPosition base = CarrierPosition();
  if (carrier) TurnInPlane(&vx, &vy, carrier->heading);
  *out = {static_cast<uint16_t>(base.x + vx), static_cast<uint16_t>(base.y + vy), static_cast<uint16_t>(base.z + vz)};
  if (angles) *angles = {static_cast<uint8_t>(SumParentHeadings() + heading), pitch, 0};
}

// The mount's height is added but not its x and y, so range and line of fire are measured from the
// carrier's fire position, not from a muzzle.
void CWeapon::FireOrigin(CPosition* out) const {
  uint8_t ignored = 0;
  if (auto* unit = dynamic_cast<const CUnitBase*>(carrier)) {
    unit->GetFirePosition(out, &ignored);
  } else {
    *out = CarrierPosition();
  }
  int raise = mountOffset[2];
  if (Kind() == 1 || OnBuilding()) raise += muzzleHeight;
  out->z = static_cast<uint16_t>(out->z + raise);
}

// Adds to TurnTowards the case of a limited mount that stops at its edge before reaching the
// wanted heading.
int CWeapon::TurnHeadingTo(uint8_t current, uint8_t wanted) {
  int result = TurnTowards(current, wanted);
  if (fullCircle) return result;
  // Measured from the mount's centre as in ShotCode. The slack below is a fifth wider than there,
  // so a shot accepted just beyond the edge can also count as aimed: slack 10 becomes 12.
  int relative = SignedByte(wanted - SumParentHeadings() - mountCenter);
  bool atEdge = std::abs(SignedByte(heading - mountCenter)) == mountLimit;
  if (std::abs(relative) <= mountLimit || !atEdge) return result;
  // Stopped at the edge: on target when the wanted direction lies just beyond it.
  return std::abs(relative) - mountLimit <= Cell(eCellWeaponHeadingSlack) * 6 / 5 ? 1 : 0;
}

// Moves the pitch by one step and returns 0 while it is still under way; a 1 can come only from
// stopping at a limit. From 38 with step 4, limit 40, wanted 45 and slack 6, the next value 42 is
// cut to 40, and the remaining 5 counts as aimed.
int CWeapon::StepPitchToward(int wanted, bool stopAtLimitIsAimed, int slack) {
  int current = SignedByte(pitch);
  int next = current + (wanted > current ? pitchStep : -pitchStep);
  int aimedHere = 0;
  if (next > pitchMax || next < pitchMin) {
    int limit = next > pitchMax ? pitchMax : pitchMin;
    next = limit;
    aimedHere = stopAtLimitIsAimed || std::abs(wanted - limit) <= slack ? 1 : 0;
  }
  pitch = static_cast<uint8_t>(next);
  return aimedHere;
}

// Does one step of aiming and returns 1 when elevation and heading are both on target. It has to
// be called repeatedly until then.
int CWeapon::AimAt(const CPosition& point) {
  CPosition muzzle;
  CAngles angles;
  // The mount's position without the muzzle is used, so the angles do not shift with the barrel's
  // own movement.
  MuzzlePosition(0, &muzzle, &angles, 0);
  int p = SignedByte(angles.pitch);
  int aimedNow = 1;
  if (weaponFlags & kWeaponElevates) {
    int f = PitchTo(LowZ(point.z) - LowZ(muzzle.z), OctagonalDistance(point.x - muzzle.x, point.y - muzzle.y));
    int kind = Kind();
    if (kind == 1) {
      if (std::abs(p - f) <= pitchStep) {
        pitch = static_cast<uint8_t>(Clamp(f, pitchMin, pitchMax));
      } else {
        aimedNow = StepPitchToward(f, false, Cell(eCellWeaponPitchSlack) * 6 / 5);
      }
    } else if (kind == 2 || kind == 3 || kind == 5 || kind == 6) {
      // A straight line of fire uses the real elevation. Otherwise the barrel goes to an extreme:
      // the lowest pitch on aircraft, the highest elsewhere.
      int t = lineOfFire == 1 ? Clamp(f, pitchMin, pitchMax) : (weaponFlags & kWeaponOnAircraft) ? pitchMin : pitchMax;
      if (std::abs(p - t) < pitchStep) {
        pitch = static_cast<uint8_t>(Clamp(t, pitchMin, pitchMax));
      } else {
        aimedNow = StepPitchToward(t, true, 0);
      }
    } else {
      aimedNow = 0;
    }
  } else if (weaponFlags & kWeaponBarrelAnimation) {
    aimedNow = AdvanceBarrel();
  }
  // The & is not a short circuit, so the mount keeps turning while the barrel is still rising.
  if (weaponFlags & kWeaponTurns)
    aimedNow &= TurnHeadingTo(angles.heading, HeadingTo(point.x - muzzle.x, point.y - muzzle.y));
  return aimedNow;
}

// Plays the raising animation one frame per call. The pitch jumps to its fixed value once the last
// frame is reached; without a model last is 0 and the barrel is ready at once.
int CWeapon::AdvanceBarrel() {
  int last = model ? ModelServices().GetOneShotFrameCount(model) - 1 : 0;
  if (animFrames[1] < last) ++animFrames[1];
  if (animFrames[1] < last) return 0;
  pitch = static_cast<uint8_t>(Cell(eCellWeaponFixedPitch));
  return 1;
}

// Undoes AimAt step by step and returns nonzero when both pitch and heading are at rest.
int CWeapon::TurnToRest() {
  int pitchDone = 1;
  if (weaponFlags & kWeaponElevates) {
    // Rest is the permitted pitch closest to level: 0 if the limits allow it, otherwise the nearer
    // limit.
    int rest = Clamp(0, pitchMin, pitchMax), current = SignedByte(pitch);
    if (std::abs(current - rest) <= pitchStep) {
      pitch = static_cast<uint8_t>(rest);
    } else {
      pitch = static_cast<uint8_t>(current + (rest > current ? pitchStep : -pitchStep));
      pitchDone = 0;
    }
  } else if (weaponFlags & kWeaponBarrelAnimation) {
    if (animFrames[1] > 0) {
      --animFrames[1];
      pitchDone = 0;
    } else {
      pitch = 0;
    }
  }
  // Runs even when the pitch is unfinished, so both movements go on together.
  int headingDone = (weaponFlags & kWeaponTurns) ? CEquipment::TurnToRest() : 1;
  return pitchDone && headingDone;
}
