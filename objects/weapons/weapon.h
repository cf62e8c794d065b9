// The weapon: equipment that finds, tracks and engages targets and fires projectiles at them.
// Its fields come in the order of its stored form; the state machine and firing follow.
#pragma once

#include <cstdint>

#include "objects/weapons/equipment.h"

// Weapon record cells.
enum : int {
  eCellWeaponSearchRange = 17,  // squares
  eCellWeaponLaunchLevel = 18,
  eCellWeaponHeadingSlack = 22,
  eCellWeaponPitchSlack = 23,
  eCellWeaponDisplay = 24,  // 1 barrel animation, 2 fixed pitch
  eCellWeaponFixedPitch = 25,
  eCellWeaponMuzzles = 26,
  eCellWeaponAmmunition = 28,
  eCellWeaponKind = 29,
  eCellWeaponTargets = 30,  // 1 ground, 2 air
  eCellWeaponRangeBonus = 31,
  eCellWeaponMinRange = 32,
  eCellWeaponDamageA = 33,
  eCellWeaponDamageB = 34,
  eCellWeaponSalvoMode = 35,
  eCellWeaponReload = 36,
  eCellWeaponNoRegeneration = 37,
  eCellWeaponRegeneration = 38,  // ticks per round
  eCellWeaponMaxRounds = 39,
  eCellWeaponBurst = 40,
  eCellWeaponMuzzleFlash = 42,
};

// `weaponFlags` bits.
enum : uint16_t {
  kWeaponSupplied = 0x1,  // no regeneration
  kWeaponHitsAircraft = 0x2,
  kWeaponOnAircraft = 0x4,
  kWeaponOnBuilding = 0x8,
  kWeaponBarrelAnimation = 0x10,
  kWeaponTurns = 0x20,
  kWeaponElevates = 0x40,
  kWeaponHitsGroundTargets = 0x80,
  kWeaponKind5 = 0x100,
  kWeaponKind6 = 0x200,
  kWeaponAmmoDamageA = 0x400,
  kWeaponAmmoDamageB = 0x800,
};

// `state` values.
enum : uint8_t {
  eWeaponIdle = 0,
  eWeaponWaitingForAmmo = 1,
  eWeaponSearching = 2,
  eWeaponEngaging = 3,
  eWeaponTurning = 4,
  eWeaponHolding = 5,
  eWeaponReturning = 6,
};

// What the weapon tells its carrier.
enum : int {
  eWeaponTargetReleased = 0,
  eWeaponGaveUp = 1,
  eWeaponOutOfRounds = 2,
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

// The three-axis distance between two points, heights without their level bits.
int WeaponDistance(const CPosition& a, const CPosition& b);

class CWeapon : public CEquipment {
 public:
  static constexpr bool kPoolZeroFill = true;
  static void* operator new(size_t size) { return PoolOf<CWeapon>().Alloc(size); }
  static void operator delete(void* slot) { PoolOf<CWeapon>().Free(slot); }

  uint32_t GetClassId() const override { return kClassIdWeapon; }
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;
  int Init(int32_t type) override;
  // Ammunition, flags, slot, meshes, timers and pitch limits once mounted (-1: the slot is
  // looked up).
  int Init2(int32_t slot) override;
  void ReleaseLinks(int mode) override;
  void DropWorldReferences(CWorld* world) override;
  uint8_t OnIncomingProjectile(CGameObject* projectile, int bits) override;
  void TargetChanged(CGameObject* object, CGameObject* newOwner) override;
  int Tick(int step) override;
  uint16_t GetRounds() const override;
  uint16_t GetMaxRounds() const override;
  void OnKilled() override;
  // Elevates back to 0 and turns back to rest; 1 when both are done.
  int TurnToRest() override;

  // Targets from orders, scripts and the arcade controls; the selector -2 is an order to all
  // weapons. Shots -1 is unlimited.
  void SetTargetObject(CGameObject* object, int shots, int selector);
  // A map cell (0..255) on a level; outside the map nothing changes.
  void SetTargetPoint(int mapX, int mapY, int level, int shots, int selector);
  void SetTargetObjectNow(CGameObject* object, int shots);
  void SetTargetPointNow(uint16_t x, uint16_t y, uint16_t z, int shots);
  void ClearTarget();
  void SetFireMode(int mode);
  void LoadAmmunition(int32_t type, int count);
  void SetRounds(int count);
  // Shot-check codes from the weapon's own fire origin, without the cache.
  int CanHitObject(CGameObject* object);
  int CanHitPoint(int mapX, int mapY, int level);
  // The direction from the carrier, relative to the mount, in steps of 32.
  int GetSectorOfObject(const CGameObject* object) const;
  int GetSectorOfPoint(uint32_t packed) const;  // y << 16 | x
  int GetMaxRange() const;
  int GetMinRange() const { return Cell(eCellWeaponMinRange) * 256; }
  int GetSearchRange() const { return Cell(eCellWeaponSearchRange); }
  int GetDamageRateA() const;
  int GetDamageRateB() const;
  // The kind as scripts number it.
  int GetKind() const;

  void SearchTarget();
  // 0 when it fired, 1 when it could not.
  int Fire();
  void SpawnMuzzleEffect(const CPosition& position, const CAngles& angles, int muzzle);
  void AfterShot();

  // Whether the weapon can hit the target at the aim point from the origin (a shot-check code);
  // an identical call answers from the cache. The reference point is what the line of fire is
  // tested to.
  int CheckShot(CGameObject* object, const CPosition& point, const CPosition& reference, const CPosition& origin,
                uint8_t rootHeading);
  int CheckShotAt(CGameObject* object, const CPosition& origin, uint8_t rootHeading);
  // The object's aim point from the origin and the point its line of fire is tested to.
  void ShotPoints(const CGameObject* object, const CPosition& origin, CPosition* point, CPosition* reference) const;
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
  // The state machine (weapon.cpp).
  void StepState();
  void StepEngaging();
  void StepTurning();
  void StepHolding();
  void StepReturning();
  // The 11-tick rhythm, the give-up count and the validity check; true when the re-check goes on.
  bool RecheckDue();
  // The position check of an engagement; false when the weapon turned back to aiming.
  bool CheckPositions();
  void CheckRange();
  void TryFire();
  void Hold();
  int SearchInterval() const;
  // States 3 and 4 for a target in reach of a salvo, else the wait for rounds.
  void EnterEngagement();
  // Turning onto the target, or engaging it at once when the weapon neither turns nor elevates.
  void EngageNow();
  void ReleaseTarget();
  void ReleaseShotCheckTarget();
  void DropTarget();  // released with the flags of an unreached target
  void Report(int code);
  bool OnBuilding() const;
  // The carrier's position, or the weapon's own without one.
  CPosition CarrierPosition() const;
  bool OnArcadePlayer() const;
  bool CanHitClass(const CGameObject* object) const;
  // Alive, in the world and visible to the weapon's side.
  bool IsLive(const CGameObject* object) const;
  bool IsValidTarget(const CGameObject* object) const { return IsLive(object) && CanHitClass(object); }
  bool IsHostile(const CGameObject* object) const;
  bool HasSalvoOrRegenerates() const;
  uint8_t FireHeading() const;
  // Ammunition meshes (weapon_fire.cpp).
  void AddMesh();
  void RemoveTopMesh();
  int DamageRate(int weaponCell, int ammoCell) const;
  // The projectiles of one salvo, made and launched.
  int MakeSalvo();
  void ReleaseSalvo();
  int FireTraced();
  int FireOther();
  // Kind 1: the traced line to the target; the first object hit (counted) or null.
  CGameObject* TraceToTarget(const CPosition& origin);

  int ShotCode(CGameObject* object, const CPosition& point, const CPosition& reference, const CPosition& origin,
               uint8_t rootHeading);
  int LineOfFire(CGameObject* object, const CPosition& point, const CPosition& origin, bool toObject);
  // A pitch step toward the wanted pitch; at a limit it stops, aimed when asked or within the slack.
  int StepPitchToward(int wanted, bool stopAtLimitIsAimed, int slack);
  int AdvanceBarrel();
};

// The weapon hooks of the unit base: flags, damage rates, ammunition, targets, fire mode and rounds.
void InstallWeaponHooks();
