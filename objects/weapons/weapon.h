// The weapon: equipment that finds, tracks and engages targets and fires projectiles at them.
// Its fields come in the order of its stored form; the state machine and firing follow.
#pragma once

#include <cstdint>

#include "objects/weapons/equipment.h"

// Weapon record cells the aiming reads, and the ammunition record's range.
enum : int {
  eCellWeaponLaunchLevel = 18,
  eCellWeaponHeadingSlack = 22,
  eCellWeaponPitchSlack = 23,
  eCellWeaponFixedPitch = 25,
  eCellWeaponKind = 29,
  eCellWeaponRangeBonus = 31,
  eCellWeaponMinRange = 32,
  eCellAmmoRange = 28,
};

// `weaponFlags` bits the aiming reads.
enum : uint16_t {
  kWeaponOnAircraft = 0x4,
  kWeaponOnBuilding = 0x8,
  kWeaponBarrelAnimation = 0x10,
  kWeaponTurns = 0x20,
  kWeaponElevates = 0x40,
};

// Shot-check codes.
enum : int {
  eShotOutOfRange = 0,
  eShotTooClose = 1,
  eShotOutsideArc = 2,
  eShotOutsidePitch = 3,
  eShotNoLineOfFire = 4,
  eShotCanShoot = 5,
};

class CWeapon : public CEquipment {
 public:
  static constexpr bool kPoolZeroFill = true;
  static void* operator new(size_t size) { return PoolOf<CWeapon>().Alloc(size); }
  static void operator delete(void* slot) { PoolOf<CWeapon>().Free(slot); }

  uint32_t GetClassId() const override { return kClassIdWeapon; }
  // Elevates back to 0 and turns back to rest; 1 when both are done.
  int TurnToRest() override;

  // Whether the weapon can hit the target at the aim point from the origin (a shot-check code);
  // an identical call answers from the cache. The reference point is what the line of fire is
  // tested to.
  int CheckShot(CGameObject* object, const CPosition& point, const CPosition& reference, const CPosition& origin,
                uint8_t rootHeading);
  int CheckShotAt(CGameObject* object, const CPosition& origin, uint8_t rootHeading);
  // 0 blocked, 1 direct, 2 indirect.
  int LineOfFireToObject(CGameObject* object, const CPosition& point, const CPosition& origin);
  int LineOfFireToPoint(const CPosition& point, const CPosition& origin);
  // The line from one point to another in steps of 64: 1 when it ran to the end (the hit is then
  // the target, counted), 0 when it stopped on something (counted or none) or left the world.
  int TraceLine(CPosition from, const CPosition& to, CGameObject* aimed, CPosition* impact, CGameObject** hit,
                int* length);
  int TraceTest(const CPosition& origin, const CPosition& point, CGameObject* aimed);
  // 1 the straight path reaches the end, 2 only the arc of the launch pitch does, 0 neither.
  int BallisticTest(const CPosition& origin, int launchPitch, CGameObject* aimed, const CPosition& end);
  int ArcTest(const CPosition& origin, CGameObject* aimed, const CPosition& end);
  // One aiming step onto the point; 1 when aimed.
  int AimAt(const CPosition& point);
  int TurnHeadingTo(uint8_t current, uint8_t wanted);
  void MuzzlePosition(int muzzle, CPosition* out, CAngles* angles, int withMuzzle) const;
  void FireOrigin(CPosition* out) const;

  uint8_t state = 0;
  int32_t stateTimer = 0;
  uint8_t fireMode = 0;
  uint16_t weaponFlags = 0;
  uint8_t barrelAnimation = 0;
  int32_t engageCounter = 0;
  int32_t ammoType = -1;
  int32_t ammoMeshType = -1;
  int32_t rounds = 0;
  int32_t reloadTimer = 0;
  int32_t regenTimer = 0;
  int32_t muzzleCount = 0;
  int32_t salvoSize = 0;
  int32_t nextMuzzle = 0;
  uint8_t slotIndex = 0;
  int32_t shotsLeft = 0;
  int32_t targetIsPoint = 0;
  uint8_t lineOfFire = 1;
  CGameObject* target = nullptr;  // counted
  uint8_t aimPart = 255;
  CPosition aimPoint;
  CPosition impactPoint;
  int32_t hitConfirmed = 0;
  uint8_t lastHeading = 0;
  CPosition lastCarrierPos;
  CPosition lastAimPoint;
  int32_t inRange = 0;
  int32_t aimed = 0;
  int32_t rangeCheckDue = 0;
  int16_t muzzleHeight = 0;
  CGameObject* shotCheckTarget = nullptr;  // counted
  CPosition shotCheckAim;
  CPosition shotCheckOrigin;
  uint8_t shotCheckHeading = 0;
  uint8_t shotCheckResult = 0;
  int32_t reloadMode = 1;

  int32_t Cell(int index) const;
  int32_t AmmoCell(int index) const;
  int Kind() const;

  ~CWeapon() override {
    ReleasePersistentRef(target);
    ReleasePersistentRef(shotCheckTarget);
  }
 private:
  int ShotCode(CGameObject* object, const CPosition& point, const CPosition& reference, const CPosition& origin,
               uint8_t rootHeading);
  int LineOfFire(CGameObject* object, const CPosition& point, const CPosition& origin, bool toObject);
  // A pitch step toward the wanted pitch; at a limit it stops, aimed when asked or within the slack.
  int StepPitchToward(int wanted, bool stopAtLimitIsAimed, int slack);
  int AdvanceBarrel();
};
