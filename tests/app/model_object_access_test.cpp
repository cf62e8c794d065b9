// The mesh drawing's view of world objects: a game object's fields and virtual answers, and
// nothing for objects that are not game objects.
#include "app/model_object_access.h"

#include <gtest/gtest.h>

#include "graphics/model_object_access.h"
#include "world/game_object.h"

namespace {

// Each override returns a different constant, so an answer taken from the wrong method is noticed.
// The gun is a bare pointer that holds no reference; the test releases it separately.
class CArmedObject : public CGameObject {
 public:
  CGameObject* GetEquipment(int slot) const override { return slot == 2 ? gun : nullptr; }
  uint16_t GetHP() const override { return 30; }
  uint16_t GetMaxHP() const override { return 90; }
  uint8_t GetSideColour() const override { return 6; }
  uint8_t GetSpinAngle() const override { return 77; }
  CGameObject* gun = nullptr;
};

TEST(ModelObjectAccess, ReadsGameObjectsAndNothingElse) {
  InstallModelObjectAccess();
  CModelObjectAccess& access = ModelObjectAccess();
  auto* unit = new CArmedObject;
  auto* gun = new CGameObject;
  unit->gun = gun;
  // These are plain fields, read without a virtual call. The pitch has two readers: it comes back
  // here as the barrel angle and in the next test as the pitch.
  unit->x = 300, unit->y = 400, unit->heading = 12, unit->pitch = 34, unit->lights = 0x21;
  unit->animFrames[3] = 9;
  int x = 0, y = 0;
  access.GetPosition(unit, &x, &y);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 400);
  EXPECT_EQ(access.GetHeading(unit), 12);
  EXPECT_EQ(access.GetBarrelAngle(unit), 34);
  EXPECT_EQ(access.GetLightSwitches(unit), 0x21);
  uint8_t frames[4];
  access.GetAnimationFrames(unit, frames);
  // Only the fourth frame was set, so this checks that the copy reaches the last of the four
  // bytes.
  EXPECT_EQ(frames[3], 9);
  EXPECT_EQ(access.GetEquipment(unit, 2), gun);
  EXPECT_EQ(access.GetEquipment(unit, 1), nullptr);
  EXPECT_EQ(access.GetEquipment(unit, 9), nullptr);
  EXPECT_EQ(access.GetHitPoints(unit), 30);
  EXPECT_EQ(access.GetMaxHitPoints(unit), 90);
  EXPECT_EQ(access.GetColourIndex(unit), 6);
  // The rotor angle is the object's spin angle, as the colour index above is its side colour.
  EXPECT_EQ(access.GetRotorAngle(unit), 77);
  EXPECT_EQ(access.GetAttachedObject(unit, 0), nullptr);

  auto* plain = new CPersistentObject;
  // Both variables still hold the unit's 300 and 400, so a 0 shows that the position is written
  // for such an object and not just left alone.
  access.GetPosition(plain, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(access.GetLightSwitches(plain), 0);
  EXPECT_EQ(access.GetFirstModel(plain), nullptr);
  ReleasePersistentRef(plain);
  // The gun may go before the unit because the unit neither counts nor releases it.
  ReleasePersistentRef(gun);
  ReleasePersistentRef(unit);
  RemoveModelObjectAccess();
}

class CShortLived : public CGameObject {
 public:
  int GetTimeLeft() const override { return 40; }
  int GetLifetime() const override { return 90; }
  // The base class answers 1 here, so 0 proves that the override is asked; it comes out as
  // IsLifeStarted.
  int IsLifetimeValid() const override { return 0; }
  void GetTargetPoint(uint16_t* x, uint16_t* y, uint16_t* z) const override { *x = 7, *y = 8, *z = 9; }
};

TEST(ModelObjectAccess, ReadsTheEffectCarrier) {
  InstallModelObjectAccess();
  CModelObjectAccess& access = ModelObjectAccess();
  auto* shot = new CShortLived;
  // The top bits are set on purpose: the height word must come back whole, neither masked nor
  // sign-extended.
  shot->z = 0xE123;
  shot->pitch = 200, shot->roll = 17;
  auto* plain = new CGameObject;
  auto* other = new CPersistentObject;
  EXPECT_EQ(access.GetHeightWord(shot), 0xE123);
  EXPECT_EQ(access.GetTimeLeft(shot), 40);
  EXPECT_EQ(access.GetLifetime(shot), 90);
  EXPECT_EQ(access.IsLifeStarted(shot), 0);
  EXPECT_EQ(access.GetPitch(shot), 200);
  EXPECT_EQ(access.GetRoll(shot), 17);
  EXPECT_EQ(access.GetRoll(other), 0);
  // The starting values add up to 6 and the shot's target to 24, so words left unwritten would
  // show in the sum.
  uint16_t point[3] = {1, 2, 3};
  access.GetTargetPoint(shot, point);
  EXPECT_EQ(point[0] + point[1] + point[2], 7 + 8 + 9);
  // A plain object keeps the words; its base lifetime is 1 with nothing left.
  access.GetTargetPoint(plain, point);
  // The 9 is left from the shot's call above.
  EXPECT_EQ(point[2], 9);
  EXPECT_EQ(access.GetLifetime(plain), 1);
  EXPECT_EQ(access.GetTimeLeft(plain), 0);
  EXPECT_EQ(access.IsLifeStarted(plain), 1);
  // An object that is no game object gets the same lifetime of 1 and the same started answer as a
  // plain game object.
  EXPECT_EQ(access.GetLifetime(other), 1);
  EXPECT_EQ(access.IsLifeStarted(other), 1);
  ReleasePersistentRef(other);
  ReleasePersistentRef(plain);
  ReleasePersistentRef(shot);
  RemoveModelObjectAccess();
}

}  // namespace
