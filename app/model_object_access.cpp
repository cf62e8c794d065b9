// The mesh drawing's reader of world objects: position, angles, lights, animation frames and the
// equipment in a unit's slots.
#include "app/model_object_access.h"

#include "graphics/model_object_access.h"
#include "world/game_object.h"

namespace {

// Null for a null pointer as well as for an object of another class, so one check in each reader
// covers both.
CGameObject* GameObjectOf(CPersistentObject* object) { return dynamic_cast<CGameObject*>(object); }

// What `read` gives of the object as a game object, else `none`.
template <class Value, class Read>
Value ReadOf(CPersistentObject* object, Value none, Read read) {
  // `read` runs only on a real game object. Callers name Value explicitly, because a plain 0 would
  // be deduced as int and the result would no longer follow the field's width.
  CGameObject* o = GameObjectOf(object);
  return o ? read(o) : none;
}

// Holds no state: each call casts the object afresh and reads its present values, so the drawing
// sees changes in the world at once.
class CWorldObjectAccess : public CModelObjectAccess {
 public:
  // Both outputs are written in either case; 0, 0 can therefore mean a real position or no game
  // object.
  void GetPosition(CPersistentObject* object, int* x, int* y) override {
    CGameObject* o = GameObjectOf(object);
    *x = o ? o->x : 0;
    *y = o ? o->y : 0;
  }
  uint8_t GetHeading(CPersistentObject* object) override {
    return ReadOf<uint8_t>(object, 0, [](CGameObject* o) { return o->heading; });
  }
  uint8_t GetLightSwitches(CPersistentObject* object) override {
    return ReadOf<uint8_t>(object, 0, [](CGameObject* o) { return o->lights; });
  }
  CPersistentObject* GetEquipment(CPersistentObject* object, int slot) override {
    CGameObject* o = GameObjectOf(object);
    // Slots run from 0 to 3; the range is tested before the call, so -1 or 4 gives null and never
    // reaches the object.
    return o && slot >= 0 && slot < 4 ? o->GetEquipment(slot) : nullptr;
  }
  CObjectModel* GetFirstModel(CPersistentObject* object) override {
    CGameObject* o = GameObjectOf(object);
    return o ? o->model : nullptr;
  }
  // An equipment object's barrel is raised by its pitch.
  uint8_t GetBarrelAngle(CPersistentObject* object) override {
    return ReadOf<uint8_t>(object, 0, [](CGameObject* o) { return o->pitch; });
  }
  // Fills all four entries, with zeros when there is no game object, so the caller's array must
  // have room for four.
  void GetAnimationFrames(CPersistentObject* object, uint8_t frames[4]) override {
    CGameObject* o = GameObjectOf(object);
    for (int i = 0; i < 4; ++i) frames[i] = o ? o->animFrames[i] : 0;
  }
  uint8_t GetRotorAngle(CPersistentObject* object) override {
    return ReadOf<uint8_t>(object, 0, [](CGameObject* o) { return o->GetSpinAngle(); });
  }
  int GetHitPoints(CPersistentObject* object) override {
    return ReadOf<int>(object, 0, [](CGameObject* o) { return o->GetHP(); });
  }
  // 0 for anything but a game object, so a caller that divides hit points by this must test it
  // first.
  int GetMaxHitPoints(CPersistentObject* object) override {
    return ReadOf<int>(object, 0, [](CGameObject* o) { return o->GetMaxHP(); });
  }
  int GetColourIndex(CPersistentObject* object) override {
    return ReadOf<int>(object, 0, [](CGameObject* o) { return o->GetSideColour(); });
  }
  uint16_t GetHeightWord(CPersistentObject* object) override {
    return ReadOf<uint16_t>(object, 0, [](CGameObject* o) { return o->z; });
  }
  int GetLifetime(CPersistentObject* object) override {
    // The fallbacks of the three lifetime readers fit together: lifetime 1, time left 0, started
    // 1. They describe a life that has run out, and the share left works out as 0 / 1 = 0 without
    // a division by zero.
    return ReadOf<int>(object, 1, [](CGameObject* o) { return o->GetLifetime(); });
  }
  int GetTimeLeft(CPersistentObject* object) override {
    return ReadOf<int>(object, 0, [](CGameObject* o) { return o->GetTimeLeft(); });
  }
  int IsLifeStarted(CPersistentObject* object) override {
    return ReadOf<int>(object, 1, [](CGameObject* o) { return o->IsLifetimeValid(); });
  }
  void GetTargetPoint(CPersistentObject* object, uint16_t point[3]) override {
    CGameObject* o = GameObjectOf(object);
    // Unlike GetPosition, this leaves the three values untouched when there is no game object, so
    // the caller has to fill them beforehand.
    if (o) o->GetTargetPoint(&point[0], &point[1], &point[2]);
  }
  uint8_t GetPitch(CPersistentObject* object) override {
    return ReadOf<uint8_t>(object, 0, [](CGameObject* o) { return o->pitch; });
  }
  uint8_t GetRoll(CPersistentObject* object) override {
    return ReadOf<uint8_t>(object, 0, [](CGameObject* o) { return o->roll; });
  }
};

// Static, so the pointer handed over at installation stays valid until the program's own static
// clean-up.
CWorldObjectAccess g_access;

}  // namespace

void InstallModelObjectAccess() { SetModelObjectAccess(&g_access); }
// Clears the reader whichever one is installed, without comparing it with g_access first.
void RemoveModelObjectAccess() { SetModelObjectAccess(nullptr); }
