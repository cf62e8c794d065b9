// The operations of classes that come later (players, player groups, weapons and projectiles)
// that the unit base calls. Each of those classes sets its hooks from its set-up function; a
// hook left null gives the answer noted.
#pragma once

#include <cstdint>

class CGameObject;
class CPlayerGroup;
class CSoundBank;

struct CUnitHooks {
  // The player flags of the group's player; 0 (no speech bank is taken) when null.
  int32_t (*playerFlags)(const CPlayerGroup* group) = nullptr;
  // The side colour of the group's player; 0 when null.
  uint8_t (*sideColour)(const CPlayerGroup* group) = nullptr;
  // The group's allies mask and mask B; 0 when null. The broken mask; every side that is not a
  // friend when null.
  uint16_t (*alliesMask)(const CPlayerGroup* group) = nullptr;
  uint16_t (*maskB)(const CPlayerGroup* group) = nullptr;
  uint16_t (*brokenMask)(const CPlayerGroup* group) = nullptr;
  // Whether a game controller drives the group's side; 0 (the unit stays silent) when null.
  int (*hasController)(const CPlayerGroup* group) = nullptr;
  void (*playSpeech)(CPlayerGroup* group, CSoundBank* bank, int kind, int badlyDamaged) = nullptr;
  void (*playSpeechAlso)(CPlayerGroup* group, CSoundBank* bank, int kind, int spare,
                         int badlyDamaged) = nullptr;
  // The group's building nearest to the cell, or picked near it, with a new reference; null
  // when null.
  CGameObject* (*findNearestBuilding)(CPlayerGroup* group, int spare, int cellX, int cellY) = nullptr;
  CGameObject* (*pickBuildingNear)(CPlayerGroup* group, int spare, int cellX, int cellY) = nullptr;
  // The side's own entry of an ammunition type in its player's research state; -1 when null.
  int32_t (*sideAmmunitionType)(const CPlayerGroup* group, int32_t type) = nullptr;
  // The object that fired a projectile; null when null.
  CGameObject* (*projectileOwner)(const CGameObject* projectile) = nullptr;
  // A weapon's flags word, its damage rates (-1 none) and the loading of missing rounds of an
  // ammunition type; 0, -1 and nothing when null.
  uint32_t (*weaponFlags)(const CGameObject* weapon) = nullptr;
  int (*damageRateA)(const CGameObject* weapon) = nullptr;
  int (*damageRateB)(const CGameObject* weapon) = nullptr;
  void (*loadAmmunition)(CGameObject* weapon, int32_t type, int missing) = nullptr;
  // The weapon's own operations that the unit's weapon queries call; nothing (and 0) when null.
  void (*setWeaponTargetObject)(CGameObject* weapon, CGameObject* object, int mode, int selector) = nullptr;
  void (*setWeaponTargetPoint)(CGameObject* weapon, int cellX, int cellY, int level, int mode,
                               int selector) = nullptr;
  void (*setWeaponFireMode)(CGameObject* weapon, int mode) = nullptr;
  void (*clearWeaponTarget)(CGameObject* weapon) = nullptr;
  // Capability flags: 2 air targets, 0x80 ground targets and points.
  uint8_t (*weaponCapabilities)(const CGameObject* weapon) = nullptr;
  void (*setWeaponRounds)(CGameObject* weapon, int rounds) = nullptr;
};

// The hooks units call; tests put their own and clear them again.
CUnitHooks& UnitHooks();
