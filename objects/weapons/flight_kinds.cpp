// The flight routines of the projectile's flight kinds and the set-ups that aim them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/math_tables.h"
#include "objects/angles.h"
#include "objects/effects/attached_effect.h"
#include "objects/weapons/flight_collision.h"
#include "objects/weapons/projectile.h"
#include "world/game_object.h"
#include "world/level_grid.h"
#include "world/map_hooks.h"
#include "world/param_records.h"

namespace {

// Fine angles carry the byte angle in bits 16 to 23 and a fraction below, so a full turn of 256
// byte steps is 1 << 24.
constexpr int32_t kTurn24 = 1 << 24;
constexpr int kPopUpPitch = 44;
constexpr int kPopUpRise = 0x1000;
constexpr int kPopUpCeiling = 0x1F00;
constexpr int kPopUpEaseTicks = 30;
constexpr int kSurfaceCeiling = 0x1F7F;
constexpr int kDecoyReached = 128;

int LowZ(uint16_t z) { return z & 0x1FFF; }

struct CDelta {
  int dx, dy, dz;
};

// From the point to the aim point; heights on their low 13 bits.
CDelta DeltaTo(const CPosition& from, const CPosition& to) {
  return {to.x - from.x, to.y - from.y, LowZ(to.z) - LowZ(from.z)};
}

// The squares need 64 bits: a single axis difference of 65535 squared already exceeds 32.
int TrueDistance(int64_t dx, int64_t dy, int64_t dz) {
  return static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy + dz * dz)));
}

// Ticks to cover the distance at the record's speed, at least 1; 0 for a projectile that does not
// move (its rates then stay 0).
int32_t StepsFor(int distance, int32_t speed) {
  // The remainder is dropped, which makes the ticks slightly longer than the speed: distance 1000
  // at speed 300 gives 3 steps of about 333 units.
  if (speed == 0) return 0;
  uint32_t steps = static_cast<uint32_t>(distance) / static_cast<uint32_t>(speed);
  return steps ? static_cast<int32_t>(steps) : 1;
}

// Zero steps yield a zero rate instead of a division by zero.
int32_t Per(int64_t value, int32_t steps) { return steps ? static_cast<int32_t>(value / steps) : 0; }

// Folds an angle difference into half a turn either way, so the sign tells the shorter direction:
// 0xFF0000 becomes -0x10000, one byte step back.
int32_t Signed24(int32_t value) {
  value &= kTurn24 - 1;
  return value >= kTurn24 / 2 ? value - kTurn24 : value;
}

uint8_t ByteOf(int32_t angle16) { return static_cast<uint8_t>(angle16 >> 16); }
int SignedByteOf(int32_t angle16) { return static_cast<int8_t>(ByteOf(angle16)); }

// Anything below 0 or with bit 15 set becomes 0, so the result stays within 0 to 0x7FFF.
uint16_t ClampedZ(int32_t z) {
  auto value = static_cast<int16_t>(z);
  return static_cast<uint16_t>(value < 0 ? 0 : value);
}

bool Liquid(int kind) { return kind == 8 || kind == 9 || kind == 10 || kind == 14; }

bool IsPresent(const CGameObject* object) { return object && object->IsAlive(); }

}  // namespace

// Has to be called after each change of flightKind or subKind; until then m_routine still points
// to the former routine.
void CProjectile::SetFlightKind() {
  switch (flightKind) {
    case 2: m_routine = &CProjectile::FlyStraight; break;
    case eFlightToPoint: m_routine = subKind == 1 ? &CProjectile::FlyToPoint : &CProjectile::FlyHoming; break;
    case eFlightPopUp: m_routine = &CProjectile::FlyPopUp; break;
    case eFlightTracking: m_routine = &CProjectile::FlyTracking; break;
    case eFlightFlare: m_routine = &CProjectile::FlyFlare; break;
    case eFlightLob: m_routine = &CProjectile::FlyLob; break;
    case eFlightBeam: m_routine = &CProjectile::FlyBeam; break;
    case 10: m_routine = &CProjectile::FlyBullet; break;
    case 11: m_routine = &CProjectile::FlyAdrift; break;
    case eFlightDecoyed: m_routine = &CProjectile::FlyDecoyed; break;
    case eFlightBlastWave: m_routine = &CProjectile::FlyBlastWave; break;
    default: m_routine = &CProjectile::FlyDrop; break;  // 1, 8 and unknown kinds fall
  }
}

// The accumulators hold the position times 256, which lets rates below one unit per tick add up;
// the fraction is dropped here but stays in the accumulators.
CPosition CProjectile::NextPoint() const {
  return {static_cast<uint16_t>(accX >> 8), static_cast<uint16_t>(accY >> 8), ClampedZ(accZ >> 8)};
}

// Set-ups.

void CProjectile::AimStraight() {
  CDelta d = DeltaTo(GetPosition(), aimPoint);
  int distance = TrueDistance(d.dx, d.dy, d.dz);
  distLeft = distance;
  pitch = static_cast<uint8_t>(PitchTo(d.dz, OctagonalDistance(d.dx, d.dy)));
  heading = HeadingTo(d.dx, d.dy);
  int32_t steps = StepsFor(distance, Cell(eCellSpeed));
  accX = x << 8, accY = y << 8, accZ = z << 8;
  // A dx of 900 covered in 3 steps gives 76800, which is 300 units a tick with 8 fraction bits.
  velX = Per(int64_t{d.dx} * 256, steps);
  velY = Per(int64_t{d.dy} * 256, steps);
  velZ = Per(int64_t{d.dz} * 256, steps);
  AttachEffect();
}

void CProjectile::AimBullet() {
  CDelta d = DeltaTo(GetPosition(), aimPoint);
  int32_t steps = StepsFor(ThreeAxisDistance(d.dx, d.dy, d.dz), Cell(eCellSpeed));
  heading = HeadingTo(d.dx, d.dy);
  pitch = static_cast<uint8_t>(PitchTo(d.dz, OctagonalDistance(d.dx, d.dy)));
  // These are whole units without fraction bits, because FlyBullet adds them straight to the
  // position: dx 1000 in 3 steps moves 333 a tick and 999 in all.
  velX = Per(d.dx, steps), velY = Per(d.dy, steps), velZ = Per(d.dz, steps);
  AttachEffect();
}

void CProjectile::AimRatesExact() {
  CDelta d = DeltaTo(GetPosition(), aimPoint);
  AimRatesBy(TrueDistance(d.dx, d.dy, d.dz));
}

void CProjectile::AimRates() {
  CDelta d = DeltaTo(GetPosition(), aimPoint);
  AimRatesBy(ThreeAxisDistance(d.dx, d.dy, d.dz));
}

void CProjectile::AimRatesBy(int distance) {
  CDelta d = DeltaTo(GetPosition(), aimPoint);
  distLeft = distance;
  int h = OctagonalDistance(d.dx, d.dy);
  int e = PitchTo(d.dz, h);
  int32_t k = pitch16 - (e << 16);
  int32_t steps = StepsFor(distance, Cell(eCellSpeed));
  // Twice the pitch error is spread over the flight, so the pitch swings past the direct line by
  // as much as it began off it and averages out on it. From pitch 20 with a line at 10 and 10
  // steps, it drops 2 a tick and ends at 0.
  pitchRate = Per(int64_t{k} * 2, steps);
  if (pitchRate > pitchLimit) pitchRate = pitchLimit;
  if (pitchRate < -pitchLimit) pitchRate = -pitchLimit;
  speed3D = Per(int64_t{distance} << 8, steps);
  speedH = Per(int64_t{h} << 8, steps);
  velX = Per(int64_t{d.dx} << 8, steps);
  velY = Per(int64_t{d.dy} << 8, steps);
  // With the pitch this close to the line the curve is given up: the pitch snaps to the line and
  // velZ carries the climb. Otherwise velZ is left alone, since ClimbStep works the climb out from
  // the pitch.
  if (std::abs(k >> 16) <= 2) {
    pitchRate = 0;
    pitchFixed = 1;
    velZ = Per(int64_t{d.dz} << 8, steps);
    pitch16 = e << 16;
  } else {
    pitchFixed = 0;
  }
}

void CProjectile::AimToPoint() {
  // Phase 1 is the turning leg of FlyToPoint.
  phase = 1;
  AimTurning(true);
}

void CProjectile::AimHoming() { AimTurning(false); }

void CProjectile::AimTurning(bool exact) {
  // Pitch is widened as a signed byte, so 240 becomes -16, while heading stays unsigned. This must
  // precede the rate set-up, which measures the pitch error from pitch16.
  pitch16 = static_cast<int8_t>(pitch) << 16;
  heading16 = heading << 16;
  CDelta d = DeltaTo(GetPosition(), aimPoint);
  yawRate = YawRateToward(HeadingTo(d.dx, d.dy) << 16, heading16, turnRate);
  accX = x << 8, accY = y << 8, accZ = z << 8;
  if (exact) {
    AimRatesExact();
  } else {
    AimRates();
  }
  // Kept as the full length against which FlyToPoint measures its last third.
  distTotal = distLeft;
  AttachEffect();
}

void CProjectile::AimLobRates() {
  pitch16 = static_cast<int8_t>(pitch) << 16;
  accX = x << 8, accY = y << 8, accZ = z << 8;
  CDelta d = DeltaTo(GetPosition(), aimPoint);
  int distance = ThreeAxisDistance(d.dx, d.dy, d.dz);
  distLeft = distance;
  int h = OctagonalDistance(d.dx, d.dy);
  int e = PitchTo(d.dz, h);
  int32_t steps = StepsFor(distance, Cell(eCellSpeed));
  // The same doubled rate as in AimRatesBy, but with no limit and no straight-line case; LobMove
  // bends the path by it every tick.
  pitchRate = Per((int64_t{pitch16} - (e << 16)) * 2, steps);
  speed3D = Per(int64_t{distance} << 8, steps);
  speedH = Per(int64_t{h} << 8, steps);
  velX = Per(int64_t{d.dx} << 8, steps);
  velY = Per(int64_t{d.dy} << 8, steps);
  AttachEffect();
}

void CProjectile::AimLob() {
  CDelta d = DeltaTo(GetPosition(), aimPoint);
  heading = HeadingTo(d.dx, d.dy);
  AimLobRates();
}

void CProjectile::AimFlare() {
  // Flares scatter with the game's own generator: their paths are part of the simulation.
  heading = static_cast<uint8_t>(heading + (GameGenerator.Next() & 31) - 16);
  int before = static_cast<int8_t>(pitch);
  int after = static_cast<int8_t>(pitch + (GameGenerator.Next() & 15) - 8);
  // The scatter may not carry the pitch through level: 3 with a draw of -5 would be -2 and becomes
  // 0. A flare that starts level stays level.
  if ((before <= 0 && after > 0) || (before >= 0 && after < 0)) after = 0;
  pitch = static_cast<uint8_t>(after);
  // Two, three or four cells. The generator is drawn from in a fixed order, so adding or moving a
  // draw changes the numbers that follow.
  int distance = ((GameGenerator.Next() & 0x7FFF) % 3 + 2) * 256;
  int cellX = x >> 8, cellY = y >> 8;
  int ground = kGroundHeight;
  if ((z >> 13) == 0 && IsGridCell(cellX, cellY))
    ground = GroundOrLiquidAt(cellX, cellY);
  // The cosine is subtracted because heading 0 points toward smaller y.
  aimPoint = {static_cast<uint16_t>(x + Nearest(SinTable[heading] * distance)),
              static_cast<uint16_t>(y - Nearest(CosTable[heading] * distance)), static_cast<uint16_t>(ground)};
  AimLobRates();
}

void CProjectile::AimPopUp() {
  CDelta d = DeltaTo(GetPosition(), aimPoint);
  heading = HeadingTo(d.dx, d.dy);
  if (pitch < kPopUpPitch) pitch = kPopUpPitch;
  // The climb is 0x1000 unless the ceiling cuts it short: from 0x400 the apex is 0x1400, from
  // 0x1200 it is 0x1F00.
  apexZ = static_cast<uint16_t>(std::min(LowZ(z) + kPopUpRise, kPopUpCeiling));
  accX = x << 8, accY = y << 8, accZ = z << 8;
  int32_t speed = Cell(eCellSpeed) << 8;
  if (pitch < 64) {
    int rise = apexZ - LowZ(z);
    // A point within a cell of the launcher has no run left: the climb goes straight up.
    int h = std::max(OctagonalDistance(d.dx, d.dy) - 256, 0);
    // Steepens the climb when the apex would otherwise lie beyond the run available. A rise of
    // 4096 at pitch 44 takes about 2190 units of run, so with 1000 left the pitch goes up.
    if (h < Nearest(rise / TanTable[pitch])) pitch = static_cast<uint8_t>(PitchTo(rise, h));
    velZ = Nearest(SinTable[pitch] * speed);
    int s = Nearest(CosTable[pitch] * speed);
    velX = Nearest(SinTable[heading] * s);
    velY = Nearest(-CosTable[heading] * s);
  } else {
    velX = velY = 0;
    velZ = speed;
  }
  // Phase 4 climbs, 6 waits out of sight and 5 dives. popDelay first counts the easing ticks of
  // the climb, then the ticks of the wait.
  phase = 4;
  popDelay = 0;
  AttachEffect();
}

// Routines.

void CProjectile::FlyDrop() {
  CPosition next{x, y, ClampedZ(z - Cell(eCellSpeed))};
  // On reaching the ground the new point is not taken: the flight ends where the projectile last
  // was.
  if (LowZ(next.z) < CellGroundHeight(next.x >> 8, next.y >> 8, next.z >> 13)) {
    EndAtLifetime();
    return;
  }
  MoveFlight(*this, next, GetAngles());
}

void CProjectile::FlyStraight() {
  if (EndOfLifetime(*this, false)) return;
  accX += velX, accY += velY, accZ += velZ;
  RespondToFlightPoint(*this, NextPoint(), GetAngles(), false, false);
}

// Expects heading16 to be already turned for this tick, and moves along the heading rather than by
// velX and velY, so the path curves with the turn.
void CProjectile::TurningMove(bool countDistance) {
  heading = ByteOf(heading16);
  accX += Nearest(SinTable[heading] * speedH);
  accY -= Nearest(CosTable[heading] * speedH);
  ClimbStep(countDistance);
}

void CProjectile::ClimbStep(bool countDistance) {
  pitch16 -= pitchRate;
  if (!pitchFixed) {
    int dz = Nearest(SinTable[ByteOf(pitch16)] * speed3D);
    accZ += dz;
    // The visible pitch follows the climb really made against the horizontal speed, not the angle
    // in pitch16.
    pitch = static_cast<uint8_t>(PitchTo(dz, speedH));
  } else {
    accZ += velZ;
    pitch = ByteOf(pitch16);
  }
  if (countDistance) distLeft -= speed3D >> 8;
}

// Phase 1 turns toward the point at the yaw rate fixed by the set-up, phase 2 flies straight at it
// and phase 3 coasts on with frozen velocities once the distance is used up.
void CProjectile::FlyToPoint() {
  if (EndOfLifetime(*this, true)) return;
  if (phase == 1) {
    CDelta d = DeltaTo(GetPosition(), aimPoint);
    int32_t wanted = HeadingTo(d.dx, d.dy) << 16;
    // When less than one turning step remains, the heading snaps to the wanted one, so it cannot
    // swing past. The rates are then worked out anew, because the turn has moved the start of the
    // straight leg.
    if (std::abs(Signed24(wanted - heading16)) < std::abs(yawRate)) {
      heading16 = wanted;
      phase = 2;
      AimRatesExact();
    } else {
      heading16 = (heading16 + yawRate) & (kTurn24 - 1);
    }
    TurningMove(true);
  } else if (phase == 2 && distLeft < 0) {
    phase = 3;
    velZ = Nearest(SinTable[ByteOf(pitch16)] * speed3D);
    pitch16 = PitchTo(velZ, speedH) << 16;
  } else if (phase == 2) {
    // One correction in the last third: with a total of 3000 it comes once fewer than 1000 units
    // are left. It also resets distLeft to the true distance.
    if (distLeft < distTotal / 3 && finalAimPending) {
      finalAimPending = 0;
      AimRatesExact();
    }
    accX += velX, accY += velY;
    heading = ByteOf(heading16);
    ClimbStep(true);
  }
  // A separate test rather than an else branch, so the tick that enters phase 3 also moves.
  if (phase == 3) {
    accX += velX, accY += velY, accZ += velZ;
    heading = ByteOf(heading16);
    pitch = ByteOf(pitch16);
  }
  RespondToFlightPoint(*this, NextPoint(), GetAngles(), false, true);
}

// Gives up the target but keeps the last aimPoint, then flies on in the same tick so that no step
// is lost.
void CProjectile::FlyOnToPoint() {
  ReleasePersistentRef(target);
  target = nullptr;
  phase = 1;
  flightKind = eFlightToPoint;
  subKind = 1;
  SetFlightKind();
  FlyToPoint();
}

void CProjectile::FlyHoming() {
  if (EndOfLifetime(*this, true)) return;
  if (!IsPresent(target)) {
    FlyOnToPoint();
    return;
  }
  HomeOnTarget();
}

// The target must be present: it is used without a check, which the callers make first.
void CProjectile::HomeOnTarget() {
  if (--reaimCountdown <= 0) {
    // Sub-kind 2 takes a fresh aim point every 8 ticks, 3 every 4 and the others each tick.
    // Between refreshes the heading still steers toward the stored point.
    reaimCountdown = subKind == 2 ? 8 : subKind == 3 ? 4 : 1;
    target->GetAimPointByIndex(targetPart, &aimPoint);
    AimRates();
  }
  CDelta d = DeltaTo(GetPosition(), aimPoint);
  int32_t wanted = HeadingTo(d.dx, d.dy) << 16;
  yawRate = YawRateToward(wanted, heading16, turnRate);
  heading16 = YawStep(wanted, heading16, turnRate);
  TurningMove(false);
  roll = 0;
  CPosition next = NextPoint();
  // The target is told of the projectile on the steps that will also be tested for collision. Its
  // answer replaces offerFlags, and a zero or bit 2 stops the telling.
  if (offerFlags && (needsTest || LeavesHalfUnitBox(GetPosition(), next))) {
    offerFlags = target->OnIncomingProjectile(this, Cell(eCellOfferMask) & 3);
    if (offerFlags & 2) offerFlags = 0;
  }
  RespondToFlightPoint(*this, next, GetAngles(), false, false);
}

void CProjectile::FlyDecoyed() {
  if (EndOfLifetime(*this, true)) return;
  // Counted here because HomeOnTarget moves without counting; a fresh aim overwrites it with the
  // measured distance.
  distLeft -= speed3D >> 8;
  if (!IsPresent(target) || distLeft < kDecoyReached) {
    FlyOnToPoint();
    return;
  }
  HomeOnTarget();
}

void CProjectile::FlyTracking() {
  if (EndOfLifetime(*this, true)) return;
  if (!IsPresent(target)) {
    // The target is gone: the missile glides on where it points.
    ReleasePersistentRef(target);
    target = nullptr;
    flightKind = 11;
    SetFlightKind();
    // FlyAdrift moves by velX and velY, which AimRates had pointed at the target, so they are set
    // again along the nose.
    velX = Nearest(SinTable[ByteOf(heading16)] * speedH);
    velY = -Nearest(CosTable[ByteOf(heading16)] * speedH);
    // A nose above -10 sinks half a byte step a tick until FlyAdrift finds it below -32; from
    // level that takes 65 ticks. A steeper one keeps its angle.
    pitchRate = SignedByteOf(pitch16) > -10 ? 0x8000 : 0;
    FlyAdrift();
    return;
  }
  target->GetAimPointByIndex(targetPart, &aimPoint);
  int32_t wanted = heading16;
  // While the countdown runs, the wanted heading equals the current one and the missile does not
  // steer. Afterwards it aims anew every tick.
  if (reaimCountdown < 1) {
    AimRates();
    CDelta d = DeltaTo(GetPosition(), aimPoint);
    wanted = HeadingTo(d.dx, d.dy) << 16;
  } else {
    --reaimCountdown;
  }
  yawRate = YawRateToward(wanted, heading16, turnRate);
  heading16 = YawStep(wanted, heading16, turnRate);
  TurningMove(false);
  roll = 0;
  RespondToFlightPoint(*this, NextPoint(), GetAngles(), true, false);
}

void CProjectile::FlyAdrift() {
  if (EndOfLifetime(*this, true)) return;
  pitch16 -= pitchRate;
  if (SignedByteOf(pitch16) < -32) pitchRate = 0;
  accX += velX, accY += velY;
  int dz = Nearest(SinTable[ByteOf(pitch16)] * speed3D);
  accZ += dz;
  pitch = static_cast<uint8_t>(PitchTo(dz, speedH));
  roll = 0;
  RespondToFlightPoint(*this, NextPoint(), GetAngles(), false, false);
}

void CProjectile::LobMove() {
  pitch16 -= pitchRate;
  if (SignedByteOf(pitch16) < -64) {
    // Byte 192, or -64, is straight down. Holding it there keeps the falling lob from turning on
    // past the vertical.
    pitch16 = 0xC00000;
    pitchRate = 0;
  }
  accX += velX, accY += velY;
  velZ = Nearest(SinTable[ByteOf(pitch16)] * speed3D);
  accZ += velZ;
  pitch = static_cast<uint8_t>(PitchTo(velZ, speedH));
}

CPosition CProjectile::LobPoint() const {
  CPosition next = NextPoint();
  // The cap applies to the point and not to accZ, so a high lob slides along the ceiling until its
  // arc comes down again.
  if ((z >> 13) == 0 && next.z > kSurfaceCeiling) next.z = kSurfaceCeiling;  // never up into level 1
  return next;
}

void CProjectile::FlyLob() {
  if (EndOfLifetime(*this, true)) return;
  LobMove();
  RespondToFlightPoint(*this, LobPoint(), GetAngles(), false, false);
}

void CProjectile::FlyFlare() {
  if (EndOfLifetime(*this, false)) return;
  LobMove();
  CPosition next = LobPoint();
  if (!needsTest && !LeavesHalfUnitBox(GetPosition(), next)) {
    MoveFlight(*this, next, GetAngles());
    return;
  }
  CGameObject* hit = nullptr;
  int code = TestFlightPoint(next, &hit, owner, 1);
  if (code == eFlightOutside) {
    RemoveFromWorld(0);
  } else if (code == eFlightHit && hit != owner) {
    SetPosition(next, GetAngles(), 3);
    EndFlight(*this, nullptr);
  } else {
    if (code != eFlightHit) needsTest = code == eFlightFree ? 0 : 1;
    MoveFlight(*this, next, GetAngles());
  }
  if (hit) ReleasePersistentRef(hit);
}

void CProjectile::FlyPopUp() {
  if (phase == 4) {
    PopUpClimb();
  } else if (phase == 6) {
    PopUpReappear();
  } else {
    PopUpDive();
  }
}

void CProjectile::PopUpClimb() {
  // The first tick adds nothing and the one with popDelay 15 adds half the velocity.
  if (popDelay < kPopUpEaseTicks) {
    // The climb eases in over its first ticks.
    accX += Per(int64_t{velX} * popDelay, kPopUpEaseTicks);
    accY += Per(int64_t{velY} * popDelay, kPopUpEaseTicks);
    accZ += Per(int64_t{velZ} * popDelay, kPopUpEaseTicks);
    ++popDelay;
  } else {
    accX += velX, accY += velY, accZ += velZ;
  }
  CPosition next = NextPoint();
  if (next.z < apexZ) {
    MoveFlight(*this, next, GetAngles());
    return;
  }
  int h = OctagonalDistance(aimPoint.x - x, aimPoint.y - y);
  // The horizontal run needed to come down to the aim point at pitch 44. If more distance is left,
  // the dive starts further on and the wait stands for the flight there: 3000 spare units at speed
  // 300 make 10 ticks.
  int run = Nearest((LowZ(z) - LowZ(aimPoint.z)) / TanTable[kPopUpPitch]);
  popPoint = GetPosition();
  popDelay = 0;
  if (run < h) {
    uint32_t speed = static_cast<uint32_t>(Cell(eCellSpeed));
    popDelay = speed ? static_cast<int32_t>(static_cast<uint32_t>(h - run) / speed) : 0;
    // The product is taken in 64 bits, since two map distances multiplied can overflow 32.
    popPoint.x = static_cast<uint16_t>(x + (int64_t{aimPoint.x - x} * (h - run)) / h);
    popPoint.y = static_cast<uint16_t>(y + (int64_t{aimPoint.y - y} * (h - run)) / h);
  }
  // Waits at height 0 below the dive point; PopUpReappear lifts it to popPoint and undoes the
  // sound and trail changes made here.
  SetPosition({popPoint.x, popPoint.y, 0}, GetAngles(), 3);
  phase = 6;
  ClearSoundEvents(0x10);
  if (trailEffect) trailEffect->BeginEnding();
}

void CProjectile::PopUpReappear() {
  if (popDelay > 0) {
    --popDelay;
    return;
  }
  SetSoundEvents(0x10);
  if (trailEffect) trailEffect->Restart();
  CDelta d = DeltaTo(popPoint, aimPoint);
  heading = HeadingTo(d.dx, d.dy);
  pitch = static_cast<uint8_t>(PitchTo(d.dz, OctagonalDistance(d.dx, d.dy)));
  // The accumulators still hold the end of the climb and must restart from the dive point.
  accX = popPoint.x << 8, accY = popPoint.y << 8, accZ = popPoint.z << 8;
  // Unlike d.dz this keeps the level bits, so the dive covers the real drop when the two points
  // lie on different levels.
  int64_t dz = aimPoint.z - popPoint.z;
  int distance = TrueDistance(d.dx, d.dy, dz);
  SetPosition(popPoint, GetAngles(), 3);
  if (distance == 0) {
    EndAtLifetime();  // the dive would start on its aim point: it ends there
    return;
  }
  int64_t speed = int64_t{Cell(eCellSpeed)} * 256;
  velX = static_cast<int32_t>(speed * d.dx / distance);
  velY = static_cast<int32_t>(speed * d.dy / distance);
  velZ = static_cast<int32_t>(dz * speed / distance);
  phase = 5;
}

void CProjectile::PopUpDive() {
  accX += velX, accY += velY, accZ += velZ;
  CPosition next = NextPoint();
  // The dive is checked against the ground alone and ends at the last point above it.
  if (LowZ(next.z) < CellGroundHeight(next.x >> 8, next.y >> 8, next.z >> 13)) {
    EndAtLifetime();
    return;
  }
  MoveFlight(*this, next, GetAngles());
}

void CProjectile::FlyBeam() {
  if (--lifetime < 1) {
    // On its last tick the beam deals whatever is still owed in one strike, so a short lifetime
    // does not cost damage.
    if (IsPresent(target) && (beamDealt1 < damage1 || beamDealt2 < damage2))
      BeamStrike(std::max(damage1 - beamDealt1, 0), std::max(damage2 - beamDealt2, 0));
    RemoveFromWorld(0);
    return;
  }
  if (beamCountdown != 0) {
    --beamCountdown;
    return;
  }
  // With 4 idle ticks after each strike, an instalment falls every fifth tick.
  beamCountdown = 4;
  if (!target) return;
  if (!target->IsAlive()) {
    ReleasePersistentRef(target);
    target = nullptr;
    beamCountdown = 255;
    return;
  }
  // Each installment is capped at what is left, so a beam never deals more than its damage.
  int d1 = beamDealt1 < damage1 ? std::min(beamStep1, damage1 - beamDealt1) : 0;
  int d2 = beamDealt2 < damage2 ? std::min(beamStep2, damage2 - beamDealt2) : 0;
  beamDealt1 += d1;
  beamDealt2 += d2;
  if (d1 > 0 || d2 > 0) BeamStrike(d1, d2);
}

void CProjectile::FlyBullet() {
  if (EndOfLifetime(*this, false)) return;
  CPosition next{static_cast<uint16_t>(x + velX), static_cast<uint16_t>(y + velY), ClampedZ(z + velZ)};
  int cellX = next.x >> 8, cellY = next.y >> 8;
  CGridRect area;
  GetCurrentWorldArea(&area);
  bool outside = cellX < area.left || cellX >= area.right || cellY < area.top || cellY >= area.bottom;
  // Leaving the area counts when the bullet enters a new cell, so one fired from an outside cell
  // may still move within it.
  if ((cellX != (x >> 8) || cellY != (y >> 8)) && outside) {
    RemoveFromWorld(0);
    return;
  }
  uint32_t ground = 0;
  if (IsGridCell(cellX, cellY)) {
    ground = LevelHeights[0][cellY][cellX];
    if (Liquid(CellKindNibble(CellWordTable[cellY][cellX])))
      ground = std::max<uint32_t>(ground, LiquidLevelAt(cellX, cellY));
  }
  // The whole z, level bits included, is measured against the surface height.
  MoveFlight(*this, next, GetAngles());
  // Ends once the height left is less than one tick's travel, before a step could go under the
  // surface: with ground 256 and speed 300, any z below 556. The move comes first, so the end
  // takes place at the new point.
  if (next.z < ground + static_cast<uint32_t>(Cell(eCellSpeed))) EndAtLifetime();
}
