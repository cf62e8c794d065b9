// Orders: the small records by which scripts, the arcade input poll and the level editor command
// a unit or building; their codes and the kinds of parameters a code carries.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/object_base.h"
#include "world/class_ids.h"
#include "world/object_pool.h"

class CGameObject;

// Order codes. Codes 5 to 87 that a unit does not handle itself go on to its script; 87 to 114
// are also the command codes of the game's key bindings, 136 to 211 those of the editor's.
enum : uint16_t {
  eOrderDefault = 2,  // the code of an order made without one
  eOrderStop = 5,
  eOrderLand = 6,
  eOrderMove = 7,
  eOrderAttack = 8,
  eOrderAttackOnPoint = 9,
  eOrderEscort = 10,
  eOrderHoldPosition = 11,
  eOrderPatrol = 12,
  eOrderSetLights = 14,  // buildings: 0 off, 1 on, 255 toggle
  eOrderByte15 = 15,
  eOrderByte16 = 16,
  eOrderUserNoParam0 = 17,
  eOrderUserNoParam1,
  eOrderUserNoParam2,
  eOrderUserNoParam3,
  eOrderUserNoParam4,
  eOrderUserNoParam5,
  eOrderUserNoParam6,
  eOrderUserNoParam7,
  eOrderUserNoParam8,
  eOrderUserNoParam9,
  eOrderUserByte0 = 27,
  eOrderUserByte1,
  eOrderUserByte2,
  eOrderUserByte3,
  eOrderUserByte4,
  eOrderUserByte5,
  eOrderUserByte6,
  eOrderUserByte7,
  eOrderUserByte8,
  eOrderUserByte9,
  eOrderUserObject0 = 37,
  eOrderUserObject1,
  eOrderUserObject2,
  eOrderUserObject3,
  eOrderUserObject4,
  eOrderUserObject5,
  eOrderUserObject6,
  eOrderUserObject7,
  eOrderUserObject8,
  eOrderUserObject9,
  eOrderUserPoint0 = 47,
  eOrderUserPoint1,
  eOrderUserPoint2,
  eOrderUserPoint3,
  eOrderUserPoint4,
  eOrderUserPoint5,
  eOrderUserPoint6,
  eOrderUserPoint7,
  eOrderUserPoint8,
  eOrderUserPoint9,
  eOrderUserLine0 = 57,
  eOrderUserLine1,
  eOrderUserLine2,
  eOrderUserLine3,
  eOrderUserLine4,
  eOrderUserLine5,
  eOrderUserLine6,
  eOrderUserLine7,
  eOrderUserLine8,
  eOrderUserLine9,
  eOrderUserDoubleLine0 = 67,
  eOrderUserDoubleLine1,
  eOrderUserDoubleLine2,
  eOrderUserDoubleLine3,
  eOrderUserDoubleLine4,
  eOrderUserDoubleLine5,
  eOrderUserDoubleLine6,
  eOrderUserDoubleLine7,
  eOrderUserDoubleLine8,
  eOrderUserDoubleLine9,
  eOrderUserArea0 = 77,
  eOrderUserArea1,
  eOrderUserArea2,
  eOrderUserArea3,
  eOrderUserArea4,
  eOrderUserArea5,
  eOrderUserArea6,
  eOrderUserArea7,
  eOrderUserArea8,
  eOrderUserArea9,
  eOrderNoParam87 = 87,
  eOrderBeginRecord = 115,
  eOrderEndRecord = 116,
  eOrderExecuteRecord = 117,
  eOrderBeginQuickRecord = 118,
  eOrderEndQuickRecord = 119,
  eOrderRepeatRecordExecution = 120,
  eOrderBuildingTurnOnOff = 121,  // p0: 1 on, 0 off, 255 toggle
  eArcadeAxes = 122,              // p0..p3 four axes x 127 as signed bytes, `value` the buttons
  eArcadeFirePrimary = 123,
  eArcadeFirePrimaryRelease = 124,
  eArcadeFireSecondary = 125,
  eArcadeFireMode4 = 126,
  eArcadeFireSpecial = 127,
  eArcadePreviousWeapon = 128,
  eArcadeNextWeapon = 129,
  eEditorCommandFirst = 136,
  eEditorCommandLast = 211,
};

// What an order of a kind carries to a script.
enum : uint8_t {
  eOrderKindNone = 0,
  eOrderKindSignedByte = 1,  // p0 as a signed byte
  eOrderKindByte = 2,        // p0 as an unsigned byte
  eOrderKindObject = 3,      // the target
  eOrderKindPoint = 4,       // p0, p1, p2: x, y, z
  eOrderKindPointValue = 5,  // p0..p3 and typeA
  eOrderKindSixBytes = 6,    // p0..p5: two points, lines and areas
};

// Made from the order pool with count 1; the poster posts it and releases it, and whoever keeps
// it takes a reference of its own.
class COrder : public CPersistentObject {
 public:
  static constexpr bool kPoolZeroFill = false;
  static void* operator new(size_t size) { return PoolOf<COrder>().Alloc(size); }
  static void operator delete(void* slot) { PoolOf<COrder>().Free(slot); }

  COrder() = default;
  explicit COrder(uint16_t orderCode) : code(orderCode) {}
  ~COrder() override;  // releases the target

  uint32_t GetClassId() const override { return kClassIdOrder; }
  // The base part, code, parameter bytes, value, both types by record name, the target.
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;

  // Back to a fresh order of the code.
  void InitWithCode(uint16_t orderCode);
  // Holds a reference to the object (or none) in place of the one held.
  void SetTarget(CGameObject* object);

  uint16_t code = eOrderDefault;
  uint8_t params[6] = {};
  int32_t value = 0;
  int32_t typeA = -1;
  int32_t typeB = -1;
  CGameObject* target = nullptr;  // counted
};
