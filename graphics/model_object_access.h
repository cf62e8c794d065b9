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
};

CModelObjectAccess& ModelObjectAccess();
// Null puts the stand-in back.
void SetModelObjectAccess(CModelObjectAccess* access);
