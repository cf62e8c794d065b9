// What the mesh drawing reads of the world object it draws and of the equipment mounted on it;
// the world side installs the real reader, the stand-in knows no objects.
#pragma once

#include <cstdint>

class CObjectModel;
class CPersistentObject;

class CModelObjectAccess {
 public:
  virtual ~CModelObjectAccess() = default;
  // Position in 1/256 map units.
  virtual void GetPosition(CPersistentObject* object, int* x, int* y) { *x = *y = 0; }
  virtual uint8_t GetHeading(CPersistentObject* object) { return 0; }
  // Bits 0..3 spot lights 1..4, bits 4..7 omni lights 1..4.
  virtual uint8_t GetLightSwitches(CPersistentObject* object) { return 0; }
  // The equipment in slot 0..3, null when none; no reference is added.
  virtual CPersistentObject* GetEquipment(CPersistentObject* object, int slot) { return nullptr; }
  // The object's first model, null when none; no reference is added.
  virtual CObjectModel* GetFirstModel(CPersistentObject* object) { return nullptr; }
  virtual uint8_t GetBarrelAngle(CPersistentObject* object) { return 0; }
  virtual void GetAnimationFrames(CPersistentObject* object, uint8_t frames[4]) {
    for (int i = 0; i < 4; ++i) frames[i] = 0;
  }
  virtual uint8_t GetRotorAngle(CPersistentObject* object) { return 0; }
  virtual int GetHitPoints(CPersistentObject* object) { return 0; }
  virtual int GetMaxHitPoints(CPersistentObject* object) { return 0; }
  virtual int GetColourIndex(CPersistentObject* object) { return 0; }
  // The object attached to an equipment object by index 0..3, null when none.
  virtual CPersistentObject* GetAttachedObject(CPersistentObject* object, int index) { return nullptr; }

  // What the effect drawing reads of its carrier.
  // The height word: the low 13 bits are the height in 1/256 units.
  virtual uint16_t GetHeightWord(CPersistentObject* object) { return 0; }
  // Total lifetime and steps left, in game steps.
  virtual int GetLifetime(CPersistentObject* object) { return 1; }
  virtual int GetTimeLeft(CPersistentObject* object) { return 0; }
  // Nonzero when the object may be drawn and may light the terrain.
  virtual int IsLifeStarted(CPersistentObject* object) { return 1; }
  // The point the object aims at (raw words); objects without one leave the words unchanged.
  virtual void GetTargetPoint(CPersistentObject* object, uint16_t point[3]) {}
  // Pitch and roll in 256 steps per turn.
  virtual uint8_t GetPitch(CPersistentObject* object) { return 0; }
  virtual uint8_t GetRoll(CPersistentObject* object) { return 0; }
};

CModelObjectAccess& ModelObjectAccess();
// Null puts the stand-in back.
void SetModelObjectAccess(CModelObjectAccess* access);
