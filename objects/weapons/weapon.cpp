// The weapon's set-up, its tick with the state machine of searching, engaging, holding and
// returning to rest, and the ways targets and fire modes are given to it.
#include <algorithm>
#include <cstdlib>

#include "objects/weapons/weapon.h"
#include "objects/effects/explosion.h"
#include "objects/weapons/projectile.h"
#include "objects/angles.h"
#include "world/class_registry.h"
#include "world/level_grid.h"
#include "world/object_services.h"
#include "world/param_database.h"
#include "world/param_records.h"
#include "world/player.h"
#include "world/player_group.h"
#include "world/unit_base.h"
#include "world/unit_hooks.h"

namespace {

// RecheckDue tests the timer before lowering it, so a value of 10 gives ten skipped ticks and a
// check on the eleventh.
constexpr int kRecheckTicks = 10;
constexpr int kHoldTicks = 40;
// The hold starts at 40 and the count drops before this test, so the weapon keeps aiming while it
// reads 39 to 21, then waits still until it returns to rest.
constexpr int kAimWhileHoldingAbove = 20;
// Stored as the last heading of a new target, so that the first position check normally sees a
// change and does not trust old results.
constexpr uint8_t kNoHeading = 255;
constexpr uint16_t kPointHeight = 2048;  // height of a point target below the surface level

// Wraps a heading difference into -128..127, so turning past 0 stays a small step: from 250 to 4
// is -246, which becomes 10.
int SignedByte(int value) { return static_cast<int8_t>(static_cast<uint8_t>(value)); }

// The carrier moved by less than the bound in x and z and by at most the bound in y.
bool MovedLittle(const CPosition& now, const CPosition& before, int bound) {
  return std::abs(now.x - before.x) < bound && std::abs(now.y - before.y) <= bound &&
         std::abs(now.z - before.z) < bound;
}

// Gives null both for a missing carrier and for one that is not a unit, so callers need a single
// test.
CUnitBase* AsUnit(CGameObject* object) { return dynamic_cast<CUnitBase*>(object); }

}  // namespace

bool CWeapon::OnBuilding() const { return carrier && IsKindOf(carrier->GetClassId(), kClassIdBuilding); }

CPosition CWeapon::CarrierPosition() const { return carrier ? carrier->GetPosition() : GetPosition(); }

bool CWeapon::OnArcadePlayer() const { return carrier && IsKindOf(carrier->GetClassId(), kClassIdArcadePlayer); }

int CWeapon::SearchInterval() const { return OnBuilding() ? 30 : 40; }

int CWeapon::GetMaxRange() const { return (AmmoCell(eCellRange) + Cell(eCellWeaponRangeBonus)) * 256; }

// A supplied weapon needs a full salvo in hand; a regenerating one may look for targets while
// empty, because its rounds come back.
bool CWeapon::HasSalvoOrRegenerates() const { return rounds >= salvoSize || !(weaponFlags & kWeaponSupplied); }

// A landed aircraft counts as a ground target, so the flag tested can change while the same target
// is being engaged.
bool CWeapon::CanHitClass(const CGameObject* object) const {
  bool inFlight = object->IsAircraft() && !object->IsLanded();
  return (weaponFlags & (inFlight ? kWeaponHitsAircraft : kWeaponHitsGroundTargets)) != 0;
}

// Both flag bits must be set. An object that is not a map object skips the visibility test, and a
// weapon without an owner asks with side bit 0.
bool CWeapon::IsLive(const CGameObject* object) const {
  if (!object || (object->GetFlags() & (kObjectAlive | kObjectOnMap)) != (kObjectAlive | kObjectOnMap)) return false;
  auto* mapObject = dynamic_cast<const CMapObject*>(object);
  CPlayerGroup* own = GetOwnerPlayer();
  return !mapObject || mapObject->IsVisibleTo(own ? own->GetSideBit() : 0);
}

bool CWeapon::IsHostile(const CGameObject* object) const {
  CPlayerGroup* own = GetOwnerPlayer();
  CPlayerGroup* other = object ? object->GetPlayer() : nullptr;
  CPlayer* player = own ? own->GetPlayer() : nullptr;
  return player && other && (player->GetEnemyMask() & other->GetSideBit()) != 0;
}

void CWeapon::Report(int code) {
  if (CUnitBase* unit = AsUnit(carrier)) unit->OnWeaponStatus(this, code);
}

// The carrier's own heading is the default that a unit may overwrite through the pointer; the
// position it returns is not used.
uint8_t CWeapon::FireHeading() const {
  CPosition ignored;
  uint8_t result = carrier ? carrier->heading : 0;
  if (auto* unit = dynamic_cast<const CUnitBase*>(carrier)) unit->GetFirePosition(&ignored, &result);
  return result;
}

int CWeapon::Init(int32_t type) {
  if (!CEquipment::Init(type)) return 0;
  muzzleCount = Cell(eCellWeaponMuzzles);
  int salvoMode = Cell(eCellWeaponSalvoMode);
  // With four muzzles, mode 1 fires 4 rounds at once, mode 2 fires 2, and other modes fire 1.
  salvoSize = salvoMode == 1 ? muzzleCount : salvoMode == 2 ? muzzleCount / 2 : 1;
  int kind = Kind(), display = Cell(eCellWeaponDisplay), targets = Cell(eCellWeaponTargets);
  const CParamRecord* ammo = GetParamRecord(record ? record->GetHandleCell(eCellWeaponAmmunition) : -1);
  uint16_t flags = 0;
  if (Cell(eCellWeaponNoRegeneration) != 0) flags |= kWeaponSupplied;
  if (targets & 2) flags |= kWeaponHitsAircraft;
  if (display == 1) flags |= kWeaponBarrelAnimation;
  if ((kind >= 1 && kind <= 4) || kind == 7) flags |= kWeaponTurns;
  // Must follow the barrel animation flag, which it reads. Kinds 4 and 7 therefore turn without
  // elevating, and kind 8 does neither.
  if ((kind < 4 || kind > 8) && display != 2 && !(flags & kWeaponBarrelAnimation)) flags |= kWeaponElevates;
  if (targets & 1) flags |= kWeaponHitsGroundTargets;
  if (kind == 5) flags |= kWeaponKind5;
  if (kind == 6) flags |= kWeaponKind6;
  if (ammo && ammo->GetCell(eCellDamage1) > 0) flags |= kWeaponAmmoDamageA;
  if (ammo && ammo->GetCell(eCellDamage2) > 0) flags |= kWeaponAmmoDamageB;
  weaponFlags = flags;
  inRange = aimed = reloadTimer = regenTimer = hitConfirmed = targetIsPoint = 0;
  muzzleHeight = 0;
  rangeCheckDue = 1;
  barrelAnimation = 0;
  fireMode = 0;
  return 1;
}

// Needs the carrier and owner in place, and the flags from Init, since it adds and clears bits in
// them.
int CWeapon::Init2(int32_t slot) {
  CEquipment::Init2(slot);
  int32_t wanted = record ? record->GetHandleCell(eCellWeaponAmmunition) : -1;
  CPlayerGroup* owner = GetOwnerPlayer();
  int32_t available =
      owner && UnitHooks().sideAmmunitionType ? UnitHooks().sideAmmunitionType(owner, wanted) : -1;
  // When the side has the ammunition the weapon starts loaded; otherwise it remembers the wanted
  // type and waits with no rounds.
  if (available != -1) {
    ammoType = available;
    rounds = Cell(eCellWeaponMaxRounds);
  } else {
    ammoType = wanted;
    rounds = 0;
    state = eWeaponWaitingForAmmo;
  }
  if (carrier && carrier->IsAircraft()) {
    weaponFlags |= kWeaponOnAircraft;
  } else {
    weaponFlags &= ~kWeaponOnAircraft;
  }
  if (OnBuilding()) {
    // Comes after the ammunition step on purpose: SetFireMode moves an idle weapon to searching
    // but leaves one that waits for ammunition waiting.
    SetFireMode(1);
    weaponFlags |= kWeaponOnBuilding;
  } else {
    weaponFlags &= ~kWeaponOnBuilding;
  }
  CUnitBase* unit = AsUnit(carrier);
  slotIndex = static_cast<uint8_t>(slot != -1 ? slot : unit ? unit->FindEquipmentSlot(this) : -1);
  const CParamRecord* ammo = GetParamRecord(ammoType);
  ammoMeshType = ammo ? ammo->GetHandleCell(eCellProjectileMesh) : -1;
  if (ammoMeshType != -1 && rounds > 0) {
    // Ammunition with its own mesh starts with at most 4 rounds, one AddMesh call per round; a
    // record maximum of 6 still starts at 4.
    rounds = std::min(rounds, 4);
    for (int n = 0; n < rounds; ++n) AddMesh();
  }
  reloadTimer = Cell(eCellWeaponReload);
  regenTimer = Cell(eCellWeaponRegeneration);
  int limit = model ? ModelServices().GetElevationLimit(model) : 0;
  bool pointsDown = (Cell(eCellWeaponLaunchLevel) & 1) != 0;
  // The pitch range lies on one side of level: a limit of 30 gives 0..30, or -30..0 when the low
  // bit of the launch level is set.
  pitchMax = static_cast<int8_t>(pointsDown ? 0 : limit);
  pitchMin = static_cast<int8_t>(pointsDown ? -limit : 0);
  CPosition muzzle;
  bool hasMuzzle = model && ModelServices().GetMeshSlotPosition(model, 0, 0, 0, &muzzle);
  muzzleHeight = hasMuzzle ? static_cast<int16_t>(muzzle.z) : 0;
  // Without these bits a new target is engaged at once, and movement does not send the weapon back
  // to aiming, except for kind 5.
  if (OnArcadePlayer()) weaponFlags &= ~(kWeaponTurns | kWeaponElevates);
  return 1;
}

// Timers run before the state step, so a reload that reaches 0 or a round that comes back in this
// tick already counts for firing.
int CWeapon::Tick(int step) {
  if (!CEquipment::Tick(step)) return 0;
  for (int n = 0; n < 4; ++n) {
    CGameObject* sub = subParts[n];
    if (sub && IsKindOf(sub->GetClassId(), kClassIdExplosion) && static_cast<CExplosion*>(sub)->StepLife() == 0)
      DetachSubPart(n);
  }
  if (reloadTimer > 0) --reloadTimer;
  if (!(weaponFlags & kWeaponSupplied) && rounds < Cell(eCellWeaponMaxRounds)) {
    // The round arrives on the tick after the timer reaches 0, so a cell of 30 gives one round in
    // 31 ticks. The timer stands still while the weapon is full.
    if (regenTimer > 0) {
      --regenTimer;
    } else {
      ++rounds;
      AddMesh();
      regenTimer = Cell(eCellWeaponRegeneration);
    }
  }
  if (barrelAnimation) {
    int frames = model ? ModelServices().GetLoopFrameCount(model) : 1;
    if (frames == 0) frames = 1;
    if (animFrames[1] < frames - 1) {
      ++animFrames[1];
    } else {
      animFrames[1] = 0;
      // One pass through the frames ends the animation unless bit 2 is set, which keeps it
      // looping.
      if (!(barrelAnimation & 2)) barrelAnimation = 0;
    }
  }
  StepState();
  return 1;
}

// A target leads to turning, or straight to engaging if nothing has to move. Engaging falls back
// to turning when carrier or target moves too far. A lost target leads to holding, then returning,
// which ends in searching for fire mode 1, in idle otherwise, or in waiting when a supplied weapon
// lacks a salvo.
void CWeapon::StepState() {
  switch (state) {
    case eWeaponSearching: SearchTarget(); break;
    case eWeaponEngaging: StepEngaging(); break;
    case eWeaponTurning: StepTurning(); break;
    case eWeaponHolding: StepHolding(); break;
    case eWeaponReturning: StepReturning(); break;
    default: break;  // idle, or waiting for ammunition
  }
}

// The same counter that counts up during an engagement counts down from here, so whoever starts an
// engagement must set it to 0 again.
void CWeapon::Hold() {
  engageCounter = kHoldTicks;
  state = eWeaponHolding;
  stateTimer = SearchInterval();
}

void CWeapon::ReleaseTarget() {
  ReleasePersistentRef(target);
  target = nullptr;
}

void CWeapon::ReleaseShotCheckTarget() {
  ReleasePersistentRef(shotCheckTarget);
  shotCheckTarget = nullptr;
}

// Clears the results along with the reference, so that nothing measured for the old target can let
// a shot go at the next one.
void CWeapon::DropTarget() {
  ReleaseTarget();
  targetIsPoint = inRange = aimed = hitConfirmed = 0;
  rangeCheckDue = 1;
}

// Call it once per tick while engaging or turning. A false result may mean that the state has
// changed, not just that the check is not due yet.
bool CWeapon::RecheckDue() {
  ++engageCounter;
  if (stateTimer-- > 0) return false;
  stateTimer = kRecheckTicks;
  // The count restarts at a firing attempt or a repeated order. In fire mode 1 with a regeneration
  // of 30, the weapon gives up at the first check above 130 ticks and skips the hold.
  if (engageCounter > (fireMode == 1 ? 100 : 200) + Cell(eCellWeaponRegeneration)) {
    Report(eWeaponGaveUp);
    targetIsPoint = 0;
    ReleaseTarget();
    state = eWeaponReturning;
    stateTimer = SearchInterval();
    return false;
  }
  // A point has no target object, so it must be excluded before the validity test, which fails on
  // null. Past this line an object target is not null, and CheckPositions relies on that.
  if (!targetIsPoint && !IsValidTarget(target)) {
    Report(eWeaponTargetReleased);
    ReleaseTarget();
    Hold();
    return false;
  }
  return true;
}

void CWeapon::StepEngaging() {
  // Leaves before RecheckDue, so neither the give-up count nor the recheck timer moves while this
  // power-up bit is set.
  if (Kind() == 6 && OnArcadePlayer() && (ArcadeServices().GetPowerUpFlags(carrier) & 2)) return;
  if (!RecheckDue() || !CheckPositions()) return;
  if (rangeCheckDue && Kind() != 6) CheckRange();
  TryFire();
}

// Movement is measured from the positions last stored, and small moves do not update them, so slow
// drift adds up: at 20 units in x per check, 60 still passes and 80 counts as a move.
bool CWeapon::CheckPositions() {
  CPosition p = CarrierPosition();
  uint8_t h = SumParentHeadings();
  bool turnsOrElevates = (weaponFlags & (kWeaponTurns | kWeaponElevates)) != 0;
  auto toAiming = [&] {
    aimed = 0;
    state = eWeaponTurning;
    stateTimer = kRecheckTicks;
  };
  if (targetIsPoint) {
    if (h == lastHeading && MovedLittle(p, lastCarrierPos, 64)) {
      // A small move keeps the aim, but may have carried the weapon across a range bound, so the
      // distance is measured again.
      if (p != lastCarrierPos) rangeCheckDue = 1;
      return true;
    }
    lastHeading = h;
    lastCarrierPos = p;
    if (turnsOrElevates) {
      toAiming();
      return false;
    }
    hitConfirmed = 0;
    rangeCheckDue = 1;
    return true;
  }
  aimPart = target->GetAimPoint(p, &aimPoint);
  int kind = Kind();
  if (kind == 6) {
    // Kind 6 skips both aiming and CheckRange, so this is where its firing conditions are met.
    inRange = aimed = 1;
    return true;
  }
  // Kind 5 accepts a heading change of up to 9, has a wider bound for the carrier and ignores the
  // target's movement.
  bool little = kind == 5 ? std::abs(SignedByte(h - lastHeading)) < 10 && MovedLittle(p, lastCarrierPos, 128)
                          : h == lastHeading && MovedLittle(p, lastCarrierPos, 64) &&
                                MovedLittle(aimPoint, lastAimPoint, 64);
  if (little) {
    if (p != lastCarrierPos || (kind != 5 && aimPoint != lastAimPoint)) rangeCheckDue = 1;
    return true;
  }
  lastHeading = h;
  lastCarrierPos = p;
  lastAimPoint = aimPoint;
  if (kind == 5 || turnsOrElevates) {
    toAiming();
    return false;
  }
  hitConfirmed = 0;
  rangeCheckDue = 1;
  return true;
}

void CWeapon::CheckRange() {
  rangeCheckDue = 0;
  CPosition p = CarrierPosition();
  // The top three bits of the height are the level, 8192 units apiece; a target on another level
  // is out of range however near it is.
  if ((aimPoint.z >> 13) != (p.z >> 13)) {
    inRange = 0;
    return;
  }
  int d = WeaponDistance(p, aimPoint);
  if (Kind() == 8) {
    d = OctagonalDistance(aimPoint.x - p.x, aimPoint.y - p.y);
    // Kind 8 uses flat distance and takes the nearer of the aim point and the object's own
    // position.
    if (target && !targetIsPoint) d = std::min(d, OctagonalDistance(target->x - p.x, target->y - p.y));
  }
  // The far bound has half a square of tolerance: a maximum range of 6 squares, 1536 units,
  // accepts up to 1664. The near bound has none.
  inRange = GetMinRange() <= d && d <= GetMaxRange() + 128 ? 1 : 0;
}

void CWeapon::TryFire() {
  if (!inRange || !aimed || reloadTimer > 0 || rounds < salvoSize) return;
  engageCounter = 0;
  // Fire returns 0 for a shot, so this branch is the failure: the target is given up, and the
  // weapon holds its last aim.
  if (Fire()) {
    if (shotCheckResult == eShotCanShoot) ReleaseShotCheckTarget();
    Report(eWeaponGaveUp);
    shotsLeft = 0;
    ReleaseTarget();
    Report(eWeaponTargetReleased);
    Hold();
  } else {
    // A count of -1 means unlimited shots and must stay as it is.
    if (shotsLeft != -1) --shotsLeft;
    // Cannot go below zero, because the test at the top requires a full salvo.
    rounds -= salvoSize;
    reloadTimer = reloadMode == 1 ? Cell(eCellWeaponReload) : 1;
    bool animates = model && ModelServices().GetLoopFrameCount(model) > 1;
    barrelAnimation = animates && !(weaponFlags & kWeaponBarrelAnimation) ? 1 : 0;
    TriggerSoundEvent(1);
    AfterShot();
  }
  if (OnArcadePlayer()) ArcadeServices().SetAmmoCount(GetOwnerPlayer(), ammoType, rounds);
}

// Takes an aiming step on each tick, but reads the target's position anew only when a recheck is
// due; in between it turns toward the stored aim point.
void CWeapon::StepTurning() {
  if (RecheckDue() && !targetIsPoint) {
    CPosition p = CarrierPosition();
    aimPart = target->GetAimPoint(p, &aimPoint);
    lastCarrierPos = p;
    lastHeading = SumParentHeadings();
    lastAimPoint = aimPoint;
  }
  if (state != eWeaponTurning) return;  // given up or dropped
  if (!aimed) hitConfirmed = 0;
  aimed = AimAt(aimPoint);
  if (aimed) {
    // Being aimed says nothing about distance, so the range is measured afresh; the zero timer
    // makes that happen on the next tick.
    inRange = 0;
    stateTimer = 0;
    state = eWeaponEngaging;
    rangeCheckDue = 1;
  }
}

void CWeapon::StepHolding() {
  if (engageCounter-- <= 0) {
    state = eWeaponReturning;
  } else if (engageCounter > kAimWhileHoldingAbove) {
    AimAt(aimPoint);
  }
  // Runs even on the tick that ends the hold, so a new target can be taken up before the weapon
  // turns back to rest.
  if (fireMode == 1 && HasSalvoOrRegenerates()) SearchTarget();
}

void CWeapon::StepReturning() {
  if (TurnToRest()) {
    if (rounds < salvoSize && (weaponFlags & kWeaponSupplied)) {
      state = eWeaponWaitingForAmmo;
    } else {
      state = fireMode == 1 ? eWeaponSearching : eWeaponIdle;
    }
  } else if (fireMode == 1 && HasSalvoOrRegenerates()) {
    SearchTarget();
  }
}

// A supplied weapon short of a salvo keeps the target but does not engage it. A hold or return
// already under way is left to finish. A regenerating weapon goes ahead, and TryFire waits for its
// rounds.
void CWeapon::EnterEngagement() {
  if (rounds < salvoSize && (weaponFlags & kWeaponSupplied)) {
    if (state == eWeaponEngaging || state == eWeaponTurning) {
      Hold();
    } else if (state != eWeaponHolding && state != eWeaponReturning) {
      state = eWeaponWaitingForAmmo;
    }
    return;
  }
  EngageNow();
}

void CWeapon::EngageNow() {
  stateTimer = engageCounter = 0;
  if (weaponFlags & (kWeaponTurns | kWeaponElevates)) {
    state = eWeaponTurning;
  } else {
    state = eWeaponEngaging;
    // With nothing to turn, the weapon counts as aimed from the start, and just the range check
    // stands before the first shot.
    aimed = rangeCheckDue = 1;
  }
}

void CWeapon::SetTargetObjectNow(CGameObject* object, int shots) {
  // The new reference is taken before the old one is dropped: if both are the same object,
  // releasing first could give up its last count.
  if (object) object->AddRef();
  DropTarget();
  target = object;
  shotsLeft = shots;
  if (!object) {
    if (state == eWeaponEngaging || state == eWeaponTurning) Hold();
    return;
  }
  lastCarrierPos = CarrierPosition();
  lastHeading = kNoHeading;
  aimPart = object->GetAimPoint(lastCarrierPos, &aimPoint);
  lastAimPoint = aimPoint;
  int kind = Kind();
  // Kinds 2 and 3 have their line of fire tested; kinds 5 and 6 are taken as indirect, the rest as
  // direct.
  if (kind == 2 || kind == 3) {
    CPosition origin;
    FireOrigin(&origin);
    lineOfFire = static_cast<uint8_t>(LineOfFireToObject(object, aimPoint, origin));
  } else {
    lineOfFire = kind == 5 || kind == 6 ? 2 : 1;
  }
  EnterEngagement();
}

void CWeapon::SetTargetPointNow(uint16_t px, uint16_t py, uint16_t pz, int shots) {
  DropTarget();
  aimPoint = {px, py, pz};
  shotsLeft = shots;
  // Must follow DropTarget, which clears this flag.
  targetIsPoint = 1;
  lastCarrierPos = CarrierPosition();
  lastHeading = kNoHeading;
  int kind = Kind();
  if (kind == 2 || kind == 3) {
    CPosition origin;
    FireOrigin(&origin);
    lineOfFire = static_cast<uint8_t>(LineOfFireToPoint(aimPoint, origin));
  } else {
    lineOfFire = kind == 5 || kind == 6 ? 2 : 1;
  }
  EnterEngagement();
}

void CWeapon::SetTargetObject(CGameObject* object, int shots, int selector) {
  int kind = Kind();
  if (kind == 5 || kind == 6 || (kind == 4 && selector == -2)) return;
  if (object && (object == carrier || !CanHitClass(object))) return;
  // Repeating the order for the current target just restarts the give-up count. Aim and range
  // results survive, and the new shot count is ignored.
  if (object && object == target && !targetIsPoint && (state == eWeaponEngaging || state == eWeaponTurning)) {
    engageCounter = 0;
    return;
  }
  SetTargetObjectNow(object, shots);
}

namespace {

// The height a point target on the cell takes: the ground or the liquid above it on the surface.
uint16_t PointTargetHeight(int mapX, int mapY, int level) {
  if (level != 0) return kPointHeight;
  return GroundOrLiquidAt(mapX, mapY);
}

// Aims at the middle of the cell: column 10 gives 10 * 256 + 128 = 2688. On level 1 the height is
// 8192 + 2048 = 10240.
CPosition PointTarget(int mapX, int mapY, int level) {
  return {static_cast<uint16_t>(mapX * 256 + 128), static_cast<uint16_t>(mapY * 256 + 128),
          static_cast<uint16_t>(level * 8192 + PointTargetHeight(mapX, mapY, level))};
}

}  // namespace

void CWeapon::SetTargetPoint(int mapX, int mapY, int level, int shots, int selector) {
  int kind = Kind();
  if (kind == 5 || kind == 6 || (kind == 4 && selector == -2)) return;
  if (!(weaponFlags & kWeaponHitsGroundTargets) || !IsGridCell(mapX, mapY)) return;
  if (targetIsPoint && (aimPoint.x >> 8) == mapX && (aimPoint.y >> 8) == mapY && (aimPoint.z >> 13) == level &&
      (state == eWeaponEngaging || state == eWeaponTurning)) {
    engageCounter = 0;
    return;
  }
  CPosition point = PointTarget(mapX, mapY, level);
  SetTargetPointNow(point.x, point.y, point.z, shots);
}

void CWeapon::ClearTarget() {
  DropTarget();
  if (state == eWeaponEngaging || state == eWeaponTurning) Hold();
}

// Setting the mode already in force changes nothing, so the target survives. A real change drops
// it, which turns an engagement into a hold.
void CWeapon::SetFireMode(int mode) {
  int kind = Kind();
  if ((kind >= 4 && kind <= 6) || mode == fireMode) return;
  ClearTarget();
  fireMode = static_cast<uint8_t>(mode);
  if (mode == 1) {
    if (state == eWeaponIdle) state = eWeaponSearching;
    if (state == eWeaponSearching || state == eWeaponHolding || state == eWeaponReturning)
      stateTimer = SearchInterval();
  } else if (state == eWeaponSearching) {
    state = eWeaponIdle;
  }
}

int CWeapon::CanHitObject(CGameObject* object) {
  if (!object) return eShotOutOfRange;
  CPosition origin, point, reference;
  FireOrigin(&origin);
  ShotPoints(object, origin, &point, &reference);
  return ShotCode(object, point, reference, origin, SumParentHeadingsWithRoot(FireHeading()));
}

int CWeapon::CanHitPoint(int mapX, int mapY, int level) {
  if (!IsGridCell(mapX, mapY)) return eShotOutOfRange;
  CPosition origin, point = PointTarget(mapX, mapY, level);
  FireOrigin(&origin);
  return ShotCode(nullptr, point, point, origin, SumParentHeadingsWithRoot(FireHeading()));
}

namespace {

// To a multiple of 32: down when the low five bits are below 15, else up.
int RoundToSector(int direction) {
  uint8_t value = static_cast<uint8_t>(direction);
  // 46 goes down to 32 and 47 up to 64. The cast wraps the top of the circle: 240 rounds up to
  // 256, which becomes 0.
  return (value & 31) < 15 ? value & ~31 : static_cast<uint8_t>((value | 31) + 1);
}

}  // namespace

int CWeapon::GetSectorOfObject(const CGameObject* object) const {
  if (!object) return 0;
  CPosition from = CarrierPosition(), point;
  object->GetAimPoint(from, &point);
  return RoundToSector(HeadingTo(point.x - from.x, point.y - from.y) - mountCenter);
}

int CWeapon::GetSectorOfPoint(uint32_t packed) const {
  CPosition from = CarrierPosition();
  // The halves are world coordinates, not map cells, as they are compared directly with the
  // carrier's position.
  int px = static_cast<int>(packed & 0xFFFF), py = static_cast<int>(packed >> 16);
  return RoundToSector(HeadingTo(px - from.x, py - from.y) - mountCenter);
}

int CWeapon::GetKind() const {
  switch (int kind = Kind()) {
    case 1: return 0;
    case 2: return 1;
    // Without ammunition the answer is 2, decided before the ammunition record is read.
    case 3: return ammoType == -1 || AmmoCell(eCellSubKind) == 1 ? 2 : 3;
    default: return kind >= 4 && kind <= 8 ? kind : 0;
  }
}

uint16_t CWeapon::GetRounds() const {
  // The child adds its own rounds in the same way, so a chain of weapons reports one total.
  return static_cast<uint16_t>(rounds + (child ? child->GetRounds() : 0));
}

uint16_t CWeapon::GetMaxRounds() const {
  return static_cast<uint16_t>(Cell(eCellWeaponMaxRounds) + (child ? child->GetMaxRounds() : 0));
}

void CWeapon::TargetChanged(CGameObject* object, CGameObject* newOwner) {
  if (!object || object != target) return;
  // A target that passes to another hostile owner stays engaged; one left without an owner, or now
  // with a side that is not an enemy, is dropped.
  if (newOwner && IsKindOf(newOwner->GetClassId(), kClassIdUnitBase) && IsHostile(newOwner)) return;
  if (shotCheckResult == eShotCanShoot) ReleaseShotCheckTarget();
  Report(eWeaponGaveUp);
  DropTarget();
  if (state == eWeaponEngaging || state == eWeaponTurning) Hold();
}

void CWeapon::ReleaseLinks(int mode) {
  ReleaseTarget();
  ReleaseShotCheckTarget();
  CEquipment::ReleaseLinks(mode);
}

void CWeapon::DropWorldReferences(CWorld* world) {
  CEquipment::DropWorldReferences(world);
  auto inWorld = [world](const CGameObject* object) {
    // Objects without a player group match no world, so references to them are kept.
    CPlayerGroup* group = object ? object->GetPlayer() : nullptr;
    return group && group->GetWorld() == world;
  };
  if (inWorld(target)) ReleaseTarget();
  if (inWorld(shotCheckTarget)) ReleaseShotCheckTarget();
}

void CWeapon::OnKilled() {
  DropTarget();
  CEquipment::OnKilled();
}
