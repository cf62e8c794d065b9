// The projectile: every shot that travels through the world (shells, bullets, bombs, rockets,
// guided missiles, flares, beams) and the invisible blast wave an exploding warhead becomes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "objects/effects/transient.h"
#include "world/object_pool.h"
#include "world/sorted_array.h"

class CAttachedEffect;
class CPlayer;

// Record cells of projectile types.
enum : int {
  eCellProjectileTrail = 11,
  eCellFlightKind = 20,
  eCellSubKind = 21,
  eCellProjectileMesh = 24,
  eCellOfferMask = 25,
  eCellSpeed = 26,
  eCellLifetime = 27,  // ticks a beam lasts; a weapon adds it to its reload
  eCellRange = 28,
  eCellBlast = 29,
  eCellBlastRadius = 30,
  eCellDamageKind = 31,
  eCellDamage1 = 32,
  eCellDamage2 = 33,
  eCellImpact = 35,
};

// Flight kinds the projectile itself tells apart.
enum : int32_t {
  eFlightInstant = 1,
  eFlightToPoint = 3,
  eFlightPopUp = 4,
  eFlightTracking = 5,
  eFlightFlare = 6,
  eFlightLob = 7,
  eFlightBomb = 8,
  eFlightBeam = 9,
  eFlightDecoyed = 12,
  eFlightBlastWave = 13,
};

// An object a blast wave still has to reach: counted, with its distance from the blast.
struct CBlastTarget {
  CGameObject* object = nullptr;
  int32_t distance = 0;
  void Load(CStream& stream);
  void Save(CStream& stream) const;
};
using CBlastTargets = CSortedArray<CBlastTarget, &CBlastTarget::distance>;

class CProjectile : public CTransient {
 public:
  static constexpr bool kPoolZeroFill = true;
  static void* operator new(size_t size) { return PoolOf<CProjectile>().Alloc(size); }
  static void operator delete(void* slot) { PoolOf<CProjectile>().Free(slot); }

  CProjectile();
  ~CProjectile() override;

  uint32_t GetClassId() const override { return kClassIdProjectile; }
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;
  int Init(int32_t type) override;
  int PlaceAtCell(int cellX, int cellY, int level, uint8_t heading, int flags) override { return 0; }
  void ReleaseLinks(int mode) override;
  void RemoveFromWorld(int mode) override;
  void GetAimPointByIndex(int n, CPosition* out) const override { *out = GetPosition(); }
  void GetCenterPoint(CPosition* out) const override { *out = GetPosition(); }
  uint8_t GetAimPoint(const CPosition& from, CPosition* out) const override;
  int Tick(int step) override;
  int OnHit(CGameObject* source, const CPosition& from, int pointIndex, int damage, int spare, uint32_t damageFlags,
            int* out, int notify) override;
  void GetBeamEnd(CPosition* out) const override { *out = aimPoint; }
  void GetTargetPoint(uint16_t* targetX, uint16_t* targetY, uint16_t* targetZ) const override;

  // Launching: damages and range added to the record's, the owner and its equipment slot, and
  // whether hits repeat (scattered impacts).
  void Launch(int damageA, int damageB, int rangeC, CGameObject* owner, uint8_t slot, uint8_t repeat);
  void SetOwnerData(CPlayer* player) { ownerPlayer = player; }
  int RetargetPoint(const CPosition& point);
  int SetTargetObject(CGameObject* object, uint8_t part);
  int LaunchAt(CGameObject* object, const CPosition& point, uint8_t part, int popFlag);
  // An immediate blast at the point (area effects).
  void BlastAt(const CPosition& point, const CAngles& angles);
  // The record's own flight kind, whatever the flight has become.
  int GetFlightKind() const;
  void SetFlightKind();

  // Endings.
  int StrikeObject(CGameObject* object, const CPosition& point);
  int BeamStrike(int damageA, int damageB);
  void Detonate(CGameObject* object, CPosition point, int spawnFlag);
  int ExplodeAt(const CPosition& point);
  void AttachImpactExplosion(CGameObject* object, CPosition point, const CAngles& angles);
  int StartBlast(CGameObject* hit, const CPosition& point);
  void EndAtLifetime();

  void GetTailPoint(CPosition* out) const;
  void AttachEffect();

  // The player that fired when no object did, while that player is still in the game.
  CPlayer* OwnerPlayer() const;

  int32_t fuel = 128;  // not stored: a loaded flight starts with a full tank
  int32_t flightKind = 0;
  int32_t subKind = 0;
  int32_t reaimCountdown = 0;
  uint8_t repeatHit = 0;
  uint8_t beamCountdown = 0;
  int32_t beamDealt1 = 0, beamStep1 = 0, beamDealt2 = 0, beamStep2 = 0;
  CBlastTargets targets;
  int32_t waveRadius = 0;
  CPosition aimPoint;
  CGameObject* target = nullptr;  // counted
  uint8_t targetPart = 255;
  CGameObject* owner = nullptr;  // counted
  CPlayer* ownerPlayer = nullptr;
  int32_t reserved1 = 0;
  uint8_t weaponSlot = 255;
  // Flight state (8.16 angles and rates, positions with 8 more fraction bits).
  int32_t heading16 = 0, pitch16 = 0, turnRate = 0, pitchLimit = 0;
  int32_t accX = 0, accY = 0, accZ = 0, velX = 0, velY = 0, velZ = 0;
  int32_t speedH = 0, speed3D = 0, pitchFixed = 0, pitchRate = 0, yawRate = 0, phase = 0;
  int32_t distLeft = 0, distTotal = 0, damage1 = 0, damage2 = 0, range = 0, finalAimPending = 0;
  CPosition popPoint;
  int32_t popDelay = 0;
  uint16_t apexZ = 0;
  int32_t reserved2 = 0;
  int32_t needsTest = 0;
  int32_t hasTail = 0;
  int32_t tailOffset = 0;
  CAttachedEffect* trailEffect = nullptr;  // counted
  uint8_t offerFlags = 0;

 private:
  using Routine = void (CProjectile::*)();
  Routine m_routine = nullptr;

  // The set-ups of the flight kinds (objects/flight_kinds.cpp).
  void AimStraight();
  void AimBullet();
  void AimToPoint();
  void AimHoming();
  void AimLob();
  void AimFlare();
  void AimPopUp();
  // Distance, rates and velocities toward the aim point: by the true or the three-axis distance.
  void AimRatesExact();
  void AimRates();
  void AimRatesBy(int distance);
  // The set-up of the turning kinds, with the exact or the three-axis distance.
  void AimTurning(bool exact);
  // The lob's pitch, rates and velocities from the launch elevation (lobs and flares).
  void AimLobRates();

  // The flight routines.
  void FlyDrop();
  void FlyStraight();
  void FlyToPoint();
  void FlyHoming();
  void FlyPopUp();
  void FlyTracking();
  void FlyFlare();
  void FlyLob();
  void FlyBeam();
  void FlyBullet();
  void FlyAdrift();
  void FlyDecoyed();
  // Parts of the routines.
  void HomeOnTarget();
  void TurningMove(bool countDistance);
  void ClimbStep(bool countDistance);
  void LobMove();
  CPosition LobPoint() const;
  void PopUpClimb();
  void PopUpReappear();
  void PopUpDive();
  // Drops a lost target and goes on to the point as a kind-3 sub-kind-1 flight this tick.
  void FlyOnToPoint();
  CPosition NextPoint() const;
  void FlyBlastWave();

  int32_t Cell(int index) const;
  void ReleaseTargets();
  void HitWaveTarget(const CBlastTarget& entry, int blastRadius, bool handOver);
  // The owner scores the kill, and the area effect the victim left is credited to the owner.
  void CreditKill(CGameObject* victim, CPersistentObject* before, bool handOver);
};

// The projectile's hooks for the unit base and the area effects.
void InstallProjectileHooks();
// The world's launch of lightning bolts and meteors.
void InstallWeatherStrikeHooks();
