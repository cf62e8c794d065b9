// The weapon's stored form, and the hooks through which units reach their weapons.
#include "core/object_stream.h"
#include "core/stream.h"
#include "core/stream_forms.h"
#include "objects/position_stream.h"
#include "objects/weapons/weapon.h"
#include "world/param_names.h"
#include "world/unit_hooks.h"

namespace {

void ReadInt(CStream& stream, int32_t& value) { stream.ReadDword(value); }
void WriteInt(CStream& stream, int32_t value) { stream.WriteDword(static_cast<uint32_t>(value)); }

// The stream helper works on unsigned words; going through one keeps the bit pattern, so a
// negative value survives.
void ReadShort(CStream& stream, int16_t& value) {
  uint16_t word = static_cast<uint16_t>(value);
  ReadWord(stream, word);
  value = static_cast<int16_t>(word);
}

}  // namespace

// Reads the fields in exactly the order in which Save writes them. The stream carries no field
// names, so a field added, removed or moved in one must be changed in the other too.
int CWeapon::Load(CStream& stream) {
  // Both object references are let go before anything is read, because ReadCountedRef fills the
  // same members further down. They are gone even if the base load then fails.
  ReleaseTarget();
  ReleaseShotCheckTarget();
  if (!CEquipment::Load(stream)) return 0;
  ReadByte(stream, state);
  ReadInt(stream, stateTimer);
  ReadByte(stream, fireMode);
  ReadWord(stream, weaponFlags);
  ReadByte(stream, barrelAnimation);
  ReadInt(stream, engageCounter);
  // Types are stored by name and looked up again here, not kept as raw numbers.
  ReadTypeName(stream, &ammoType);
  ReadTypeName(stream, &ammoMeshType);
  // The list order is part of the format and must match the value list in Save.
  for (int32_t* value : {&rounds, &reloadTimer, &regenTimer, &muzzleCount, &salvoSize, &nextMuzzle})
    ReadInt(stream, *value);
  ReadByte(stream, slotIndex);
  ReadInt(stream, shotsLeft);
  ReadInt(stream, targetIsPoint);
  ReadByte(stream, lineOfFire);
  ReadCountedRef(stream, target);
  ReadByte(stream, aimPart);
  ReadPosition(stream, &aimPoint);
  ReadPosition(stream, &impactPoint);
  ReadInt(stream, hitConfirmed);
  ReadByte(stream, lastHeading);
  ReadPosition(stream, &lastCarrierPos);
  ReadPosition(stream, &lastAimPoint);
  for (int32_t* value : {&inRange, &aimed, &rangeCheckDue}) ReadInt(stream, *value);
  ReadShort(stream, muzzleHeight);
  // The shot check's key and answer are restored together; a key without its answer would let
  // CheckShot return a result for the wrong shot.
  ReadCountedRef(stream, shotCheckTarget);
  ReadPosition(stream, &shotCheckAim);
  ReadPosition(stream, &shotCheckOrigin);
  ReadByte(stream, shotCheckHeading);
  ReadByte(stream, shotCheckResult);
  // Not read from the stream but set on each successful load.
  reloadMode = 1;
  return 1;
}

// Writes the base part first and stops with 0 if that fails, so nothing of the weapon follows an
// incomplete base.
int CWeapon::Save(CStream& stream) {
  if (!CEquipment::Save(stream)) return 0;
  WriteByte(stream, state);
  WriteInt(stream, stateTimer);
  WriteByte(stream, fireMode);
  WriteWord(stream, weaponFlags);
  WriteByte(stream, barrelAnimation);
  WriteInt(stream, engageCounter);
  WriteTypeName(stream, ammoType);
  WriteTypeName(stream, ammoMeshType);
  for (int32_t value : {rounds, reloadTimer, regenTimer, muzzleCount, salvoSize, nextMuzzle}) WriteInt(stream, value);
  WriteByte(stream, slotIndex);
  WriteInt(stream, shotsLeft);
  WriteInt(stream, targetIsPoint);
  WriteByte(stream, lineOfFire);
  WriteObjectRef(stream, target);
  WriteByte(stream, aimPart);
  WritePosition(stream, aimPoint);
  WritePosition(stream, impactPoint);
  WriteInt(stream, hitConfirmed);
  WriteByte(stream, lastHeading);
  WritePosition(stream, lastCarrierPos);
  WritePosition(stream, lastAimPoint);
  for (int32_t value : {inRange, aimed, rangeCheckDue}) WriteInt(stream, value);
  // Stored as an unsigned word, which ReadShort turns back into a signed one.
  WriteWord(stream, static_cast<uint16_t>(muzzleHeight));
  WriteObjectRef(stream, shotCheckTarget);
  WritePosition(stream, shotCheckAim);
  WritePosition(stream, shotCheckOrigin);
  WriteByte(stream, shotCheckHeading);
  WriteByte(stream, shotCheckResult);
  return 1;
}

namespace {

CWeapon* AsWeapon(CGameObject* object) { return dynamic_cast<CWeapon*>(object); }
const CWeapon* AsWeapon(const CGameObject* object) { return dynamic_cast<const CWeapon*>(object); }

}  // namespace

// Lets units work with weapons through plain object pointers. Each hook casts to CWeapon itself; a
// null pointer or another class passes through harmlessly, with a neutral answer from the queries
// and no effect from the commands.
void InstallWeaponHooks() {
  CUnitHooks& hooks = UnitHooks();
  hooks.weaponFlags = [](const CGameObject* weapon) -> uint32_t {
    const CWeapon* known = AsWeapon(weapon);
    return known ? known->weaponFlags : 0;
  };
  hooks.damageRateA = [](const CGameObject* weapon) {
    const CWeapon* known = AsWeapon(weapon);
    // The same -1 that DamageRate gives for a weapon without a rate, so callers need no separate
    // case for an object that is not a weapon.
    return known ? known->GetDamageRateA() : -1;
  };
  hooks.damageRateB = [](const CGameObject* weapon) {
    const CWeapon* known = AsWeapon(weapon);
    return known ? known->GetDamageRateB() : -1;
  };
  hooks.loadAmmunition = [](CGameObject* weapon, int32_t type, int missing) {
    // missing is added to the rounds held and then limited by LoadAmmunition, so the caller need
    // not limit it.
    if (CWeapon* known = AsWeapon(weapon)) known->LoadAmmunition(type, missing);
  };
  hooks.setWeaponTargetObject = [](CGameObject* weapon, CGameObject* object, int shots, int selector) {
    if (CWeapon* known = AsWeapon(weapon)) known->SetTargetObject(object, shots, selector);
  };
  hooks.setWeaponTargetPoint = [](CGameObject* weapon, int cellX, int cellY, int level, int shots, int selector) {
    if (CWeapon* known = AsWeapon(weapon)) known->SetTargetPoint(cellX, cellY, level, shots, selector);
  };
  hooks.setWeaponFireMode = [](CGameObject* weapon, int mode) {
    if (CWeapon* known = AsWeapon(weapon)) known->SetFireMode(mode);
  };
  hooks.clearWeaponTarget = [](CGameObject* weapon) {
    if (CWeapon* known = AsWeapon(weapon)) known->ClearTarget();
  };
  hooks.weaponCapabilities = [](const CGameObject* weapon) -> uint8_t {
    const CWeapon* known = AsWeapon(weapon);
    // The result is cut to a byte, so both flags must stay within the low eight bits of
    // weaponFlags.
    return known ? static_cast<uint8_t>(known->weaponFlags & (kWeaponHitsAircraft | kWeaponHitsGroundTargets)) : 0;
  };
  hooks.setWeaponRounds = [](CGameObject* weapon, int rounds) {
    // SetRounds also takes meshes off the rack, so this changes what is shown as well as the
    // count.
    if (CWeapon* known = AsWeapon(weapon)) known->SetRounds(rounds);
  };
}
