// The weapon's target search, its salvos with their muzzle flashes, what follows a shot, the
// ammunition and its meshes, damage rates and the interception of incoming projectiles.
#include <algorithm>
#include <cmath>
#include <vector>

#include "objects/effects/explosion.h"
#include "objects/weapons/projectile.h"
#include "objects/weapons/weapon.h"
#include "world/class_registry.h"
#include "world/object_creation.h"
#include "world/param_database.h"
#include "world/param_records.h"
#include "world/unit_base.h"
#include "world/unit_search.h"

namespace {

// The projectiles of the salvo being fired; emptied after each salvo.
std::vector<CProjectile*>& Salvo() {
  // One list serves all weapons, so a salvo must be released before another is made, or its
  // projectiles would be launched again with the next one.
  static std::vector<CProjectile*> salvo;
  return salvo;
}

// The low 13 bits of z are the height; the bits above them are the level.
int LowZ(uint16_t z) { return z & 0x1FFF; }

bool IsUnitOf(const CGameObject* object) { return object && IsKindOf(object->GetClassId(), kClassIdUnitBase); }

}  // namespace

// Runs a search each time stateTimer has counted down. A weapon on a building goes through sorted
// candidates until one can be shot; elsewhere the nearest target alone is tried.
void CWeapon::SearchTarget() {
  if (stateTimer >= 1) {
    --stateTimer;
    return;
  }
  stateTimer = SearchInterval();
  auto* unit = dynamic_cast<CUnitBase*>(carrier);
  if (!unit) return;
  // The two values share no bits (13 is 1 + 4 + 8), so a weapon that hits both kinds searches with
  // 15.
  int filter = ((weaponFlags & kWeaponHitsGroundTargets) ? 13 : 0) + ((weaponFlags & kWeaponHitsAircraft) ? 2 : 0);
  CPosition origin;
  FireOrigin(&origin);
  uint8_t heading = FireHeading();
  if (!OnBuilding()) {
    CGameObject* found = unit->FindNearestTarget(filter, GetSearchRange());
    // The unit is asked first, and a nonzero answer means this weapon does not take the target.
    // The shot check comes last, as it may trace a line.
    if (found && !unit->OnWeaponTargetFound(this, found) && CheckShotAt(found, origin, heading) == eShotCanShoot)
      SetTargetObjectNow(found, -1);
    return;
  }
  unit->CollectTargets(filter, 1, 15, GetSearchRange());
  CCandidateList& candidates = GetCandidateList();
  candidates.Sort();
  // Computed once, since it is the same for each candidate; this is why CheckShot is called
  // directly and not through CheckShotAt.
  uint8_t rootHeading = SumParentHeadingsWithRoot(heading);
  CGameObject* chosen = nullptr;
  for (int i = 0; i < candidates.GetSize() && !chosen; ++i) {
    CGameObject* candidate = candidates[i].object;
    if (!candidate) continue;
    CPosition point, reference;
    ShotPoints(candidate, origin, &point, &reference);
    if (CheckShot(candidate, point, reference, origin, rootHeading) == eShotCanShoot) chosen = candidate;
  }
  if (chosen) SetTargetObjectNow(chosen, -1);
  // Cleared after the target is set, because chosen comes from this list without a reference of
  // its own.
  unit->ClearCandidates();
}

// Fills the shared list with launched projectiles, each holding the reference from its creation
// until ReleaseSalvo. One that fails Init is dropped, so the result can be less than salvoSize,
// while the others keep their index i.
int CWeapon::MakeSalvo() {
  std::vector<CProjectile*>& salvo = Salvo();
  for (int i = 0; i < salvoSize; ++i) {
    auto* projectile = new CProjectile;
    if (!projectile->Init(ammoType)) {
      ReleasePersistentRef(projectile);
      continue;
    }
    projectile->Launch(Cell(eCellWeaponDamageA), Cell(eCellWeaponDamageB), Cell(eCellWeaponRangeBonus), carrier,
                       slotIndex, static_cast<uint8_t>(i));
    salvo.push_back(projectile);
  }
  return static_cast<int>(salvo.size());
}

void CWeapon::ReleaseSalvo() {
  for (CProjectile* projectile : Salvo()) ReleasePersistentRef(projectile);
  Salvo().clear();
}

// Both ways return 0 when the salvo was fired and 1 when the weapon held its fire.
int CWeapon::Fire() { return Kind() == 1 ? FireTraced() : FireOther(); }

// Traces afresh to the target's centre, or to the aim point when the target is a point, and
// updates impactPoint and hitConfirmed. The returned object carries a reference that the caller
// must release.
CGameObject* CWeapon::TraceToTarget(const CPosition& origin) {
  CGameObject* aimedAt = targetIsPoint ? nullptr : target;
  CPosition to = aimPoint;
  if (aimedAt) aimedAt->GetCenterPoint(&to);
  CGameObject* hit = nullptr;
  int length = 0;
  TraceLine(origin, to, aimedAt, &impactPoint, &hit, &length);
  hitConfirmed = aimedAt && hit == aimedAt ? 1 : 0;
  // The trace ended at the target's centre or at its outside; a confirmed hit lands on the aim
  // point instead.
  if (hitConfirmed) impactPoint = aimPoint;
  int reach = GetMaxRange();
  if (length > reach) {
    hitConfirmed = 0;
    // Cuts the line at maximum range in proportion. From 1000 to 2000 with reach 750 and length
    // 1000 the result is 1750. The 64-bit product keeps a long line from overflowing.
    auto along = [&](int from, int end) { return static_cast<uint16_t>(from + static_cast<int64_t>(end - from) * reach / length); };
    // Height is interpolated without the level bits, and the origin's level is put back
    // afterwards.
    impactPoint = {along(origin.x, to.x), along(origin.y, to.y),
                   static_cast<uint16_t>((origin.z & 0xE000) + along(LowZ(origin.z), LowZ(to.z)))};
  }
  return hit;
}

// A traced shot decides what it will hit before any projectile exists, then gives each projectile
// that object or point.
int CWeapon::FireTraced() {
  CPosition origin;
  FireOrigin(&origin);
  // A hit confirmed by an earlier trace is taken as it is, and hit stays null. In that case the
  // target itself is used below.
  CGameObject* hit = hitConfirmed ? nullptr : TraceToTarget(origin);
  // An object target is blocked when the hit is unconfirmed, a point target when any object stands
  // in the way.
  bool blocked = (!targetIsPoint && target && !hitConfirmed) || (targetIsPoint && hit);
  // A hostile unit in the way is worth the shot as well.
  if (blocked && !(IsUnitOf(hit) && IsHostile(hit))) {
    ReleasePersistentRef(hit);
    return 1;
  }
  MakeSalvo();
  for (CProjectile* projectile : Salvo()) {
    if (!projectile->IsAlive()) continue;
    CPosition position;
    CAngles angles;
    MuzzlePosition(nextMuzzle, &position, &angles, 1);
    projectile->SetPosition(position, angles, 1);
    SpawnMuzzleEffect(position, angles, nextMuzzle);
    // The target may have died since the hit was confirmed. The choice then falls to the object in
    // the way, if it is alive and on the map, and last to the impact point.
    if (hitConfirmed && target && IsLive(target)) {
      projectile->SetTargetObject(target, aimPart);
    } else if (hit && (hit->GetFlags() & (kObjectAlive | kObjectOnMap)) == (kObjectAlive | kObjectOnMap)) {
      projectile->SetTargetObject(hit, 0);
    } else {
      projectile->RetargetPoint(impactPoint);
    }
    // Muzzles take turns, also from one salvo to the next: with two of them the order is 0, 1, 0.
    // The test keeps a count of 0 from dividing by zero.
    nextMuzzle = muzzleCount > 0 ? (nextMuzzle + 1) % muzzleCount : 0;
  }
  ReleaseSalvo();
  ReleasePersistentRef(hit);
  return 0;
}

int CWeapon::FireOther() {
  if (Kind() == 4 && carrier && (carrier->z >> 13) == 1) return 1;
  if (ammoMeshType != -1) RemoveTopMesh();  // one round leaves the rack
  MakeSalvo();
  for (CProjectile* projectile : Salvo()) {
    CPosition position;
    CAngles angles;
    MuzzlePosition(nextMuzzle, &position, &angles, 1);
    // A separate copy, so a fixed launch pitch changes the projectile's course while the flash
    // keeps the barrel's real angles.
    CAngles launch = angles;
    if (Cell(eCellWeaponDisplay) == 2) launch.pitch = static_cast<uint8_t>(Cell(eCellWeaponFixedPitch));
    projectile->SetPosition(position, launch, 1);
    SpawnMuzzleEffect(position, angles, nextMuzzle);
    if (!targetIsPoint && target) {
      projectile->SetTargetObject(target, aimPart);
    } else {
      projectile->RetargetPoint(aimPoint);
    }
    nextMuzzle = muzzleCount > 0 ? (nextMuzzle + 1) % muzzleCount : 0;
  }
  ReleaseSalvo();
  return 0;
}

// Where the flash goes depends on the sub-part slots. A weapon that shows its rounds as meshes
// keeps those in the slots, so its flash is attached to the carrier on aircraft or placed in the
// world elsewhere.
void CWeapon::SpawnMuzzleEffect(const CPosition& position, const CAngles& angles, int muzzle) {
  int32_t type = record ? record->GetHandleCell(eCellWeaponMuzzleFlash) : -1;
  if (type == -1) return;
  if (ammoMeshType == -1) {
    auto* flash = new CExplosion;
    if (flash->Init(type)) {
      flash->heading = angles.heading;
      flash->pitch = angles.pitch;
      // The slot is emptied first, so a flash left from the previous shot gives way to the new
      // one.
      DetachSubPart(muzzle);
      AttachSubPart(flash, muzzle);
    }
    // The local reference is given up whether or not Init succeeded.
    ReleasePersistentRef(flash);
    return;
  }
  if (weaponFlags & kWeaponOnAircraft) {
    auto* flash = new CAttachedExplosion;
    if (flash->Init(type)) {
      flash->SetPosition(position, angles, 1);
      flash->Attach(dynamic_cast<CMapObject*>(carrier), 1);
    }
    ReleasePersistentRef(flash);
    return;
  }
  auto* flash = new CExplosion;
  if (flash->Init(type)) flash->SetPosition(position, angles, 1);
  ReleasePersistentRef(flash);
}

// Decides whether the weapon stays on its target. Points, kind 6 and ordinary objects have their
// own rules, but each needs shots left and a salvo or regeneration to go on.
void CWeapon::AfterShot() {
  auto keepEngaging = [this] {
    engageCounter = 0;
    stateTimer = 10;
    // If the aim was lost in the meantime the weapon has to turn again before the next shot.
    state = aimed ? eWeaponEngaging : eWeaponTurning;
  };
  bool goesOn = HasSalvoOrRegenerates();
  if (targetIsPoint) {
    if (shotsLeft != 0 && goesOn) {
      keepEngaging();
      return;
    }
    targetIsPoint = 0;
    ReleaseTarget();
    // Shots still owed mean that the rounds ran out; with none owed the order is complete.
    Report(shotsLeft != 0 ? eWeaponOutOfRounds : eWeaponTargetReleased);
    return;
  }
  if (Kind() == 6) {
    if (shotsLeft != 0 && goesOn) {
      ReleaseTarget();  // the burst goes on at the point where the projectile was
      targetIsPoint = 1;
      stateTimer = 10;
      engageCounter = 0;
      state = eWeaponEngaging;
    } else {
      ReleaseTarget();
      Report(eWeaponTargetReleased);
    }
    return;
  }
  // An object that is dead, no longer hostile or not a unit is dropped even with rounds to spare.
  bool worthIt = IsLive(target) && IsUnitOf(target) && IsHostile(target) && shotsLeft != 0;
  if (!worthIt) {
    ReleaseTarget();
    Report(eWeaponTargetReleased);
  } else if (goesOn) {
    keepEngaging();
  } else {
    // Outside fire mode 1 the target is kept, and LoadAmmunition can resume on it if the weapon is
    // waiting for ammunition.
    if (fireMode == 1) ReleaseTarget();
    Report(eWeaponOutOfRounds);
  }
}

void CWeapon::AddMesh() {
  if (ammoMeshType == -1) return;
  CGameObject* mesh = CreateObjectByType(ammoMeshType);
  if (!mesh) return;
  mesh->pitch = Cell(eCellWeaponDisplay) == 2 ? static_cast<uint8_t>(Cell(eCellWeaponFixedPitch)) : 0;
  AttachSubPart(mesh, -1);
  ReleasePersistentRef(mesh);
}

// Takes the highest filled slot of 0 to 3, so the rounds disappear from the top down. With all
// four empty it does nothing.
void CWeapon::RemoveTopMesh() {
  for (int n = 3; n >= 0; --n) {
    if (subParts[n]) {
      DetachSubPart(n);
      return;
    }
  }
}

void CWeapon::LoadAmmunition(int32_t type, int count) {
  ammoType = type;
  // Rounds already held count along: 2 held and 5 added with a maximum of 6 gives 6.
  rounds = std::min(rounds + count, Cell(eCellWeaponMaxRounds));
  const CParamRecord* ammo = GetParamRecord(type);
  int32_t mesh = ammo ? ammo->GetHandleCell(eCellProjectileMesh) : -1;
  if (mesh != -1) {
    ammoMeshType = mesh;
    DetachSubPart(-1);
    // Four is the number of slots RemoveTopMesh looks through, so the count is cut to match what
    // can be shown.
    rounds = std::min(rounds, 4);
    for (int n = 0; n < rounds; ++n) AddMesh();
  } else if (ammoMeshType != -1) {
    ammoMeshType = -1;
    DetachSubPart(-1);
  }
  reloadTimer = Cell(eCellWeaponReload);
  regenTimer = Cell(eCellWeaponRegeneration);
  // In other states loading changes only the supply. A waiting weapon must now either resume on
  // its old target or let it go.
  if (state != eWeaponWaitingForAmmo) return;
  CPosition origin;
  FireOrigin(&origin);
  if (!targetIsPoint && IsValidTarget(target) && CheckShotAt(target, origin, FireHeading()) == eShotCanShoot) {
    EngageNow();
    return;
  }
  targetIsPoint = 0;
  ReleaseTarget();
  if (fireMode == 1) {
    state = eWeaponSearching;
    stateTimer = SearchInterval();
  } else {
    state = eWeaponIdle;
  }
}

void CWeapon::SetRounds(int count) {
  rounds = count;
  int maximum = Cell(eCellWeaponMaxRounds);
  if (ammoMeshType == -1 || count >= maximum) return;
  // Counts down from a full rack: with a maximum of 4 and a count of 1, three meshes go. Meshes
  // removed earlier are not taken into account.
  for (int n = 0; n < maximum - count; ++n) RemoveTopMesh();
}

// Returns -1 when no rate applies. Otherwise the salvo's damage is spread over reload and flight:
// (30 + 10) * 2 = 80 over 80 ticks gives 80 * 20 / 80 = 20.
int CWeapon::DamageRate(int weaponCell, int ammoCell) const {
  int kind = Kind();
  if (ammoType == -1 || kind == 5 || kind == 6) return -1;
  int rate = (Cell(weaponCell) + AmmoCell(ammoCell)) * salvoSize;
  // A supplied weapon with a single round has no reload cycle to spread over, so the whole salvo's
  // damage is returned.
  if ((weaponFlags & kWeaponSupplied) && Cell(eCellWeaponMaxRounds) == 1) return rate;
  int ticks = Cell(eCellWeaponReload) + AmmoCell(eCellLifetime);
  return ticks > 0 ? rate * 20 / ticks : rate;
}

int CWeapon::GetDamageRateA() const { return DamageRate(eCellWeaponDamageA, eCellDamage1); }
int CWeapon::GetDamageRateB() const { return DamageRate(eCellWeaponDamageB, eCellDamage2); }

// Bit value 2 in the result says that the projectile has been taken. Bit value 1 is added when
// this weapon's kind answers to it but cannot take it now.
uint8_t CWeapon::OnIncomingProjectile(CGameObject* projectile, int bits) {
  uint8_t result = CEquipment::OnIncomingProjectile(projectile, bits);
  int kind = Kind();
  bool intercepts = (kind == 5 && (bits & 1)) || (kind == 6 && (bits & 2));
  // A projectile already taken in the base call is left alone, so it does not draw this weapon as
  // well.
  if (!intercepts || (result & 2) || !projectile) return result;
  // A target that is still alive and on the map is not given up for the projectile.
  if (target && (target->GetFlags() & (kObjectAlive | kObjectOnMap)) == (kObjectAlive | kObjectOnMap))
    return result | 1;
  CPosition from = CarrierPosition();
  from = {static_cast<uint16_t>(from.x + mountOffset[0]), static_cast<uint16_t>(from.y + mountOffset[1]),
          static_cast<uint16_t>(from.z + mountOffset[2])};
  int distance = WeaponDistance(from, projectile->GetPosition());
  auto* incoming = dynamic_cast<CProjectile*>(projectile);
  // A pop-up projectile is counted 4096 nearer, so it is accepted from farther away: 4500 is
  // treated as 404. The minimum range applies to the reduced value.
  if (incoming && incoming->GetFlightKind() == eFlightPopUp) distance -= 4096;
  if (distance < GetMinRange() || distance > GetMaxRange() || rounds < 1) return result | 1;
  int burst = Cell(eCellWeaponBurst);
  // Kind 5 passes -1 as its shot count. Kind 6 draws from 1 to burst, so a burst of 3 gives 1, 2
  // or 3; a burst of 0 or less gives 1 without using the generator.
  int shots = kind == 5 ? -1 : burst > 0 ? 1 + GameGenerator.Next() % burst : 1;
  SetTargetObjectNow(projectile, shots);
  return result | 2;
}
