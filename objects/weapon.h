// The weapon: equipment that finds, tracks and engages targets and fires projectiles at them.
// Its fields come in the order of its stored form; the state machine and firing follow.
#pragma once

#include <cstdint>

#include "objects/equipment.h"

class CWeapon : public CEquipment {
 public:
  static constexpr bool kPoolZeroFill = true;
  static void* operator new(size_t size) { return PoolOf<CWeapon>().Alloc(size); }
  static void operator delete(void* slot) { PoolOf<CWeapon>().Free(slot); }

  uint32_t GetClassId() const override { return kClassIdWeapon; }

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

  ~CWeapon() override {
    ReleasePersistentRef(target);
    ReleasePersistentRef(shotCheckTarget);
  }
};
