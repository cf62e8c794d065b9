// Weapon aiming and line of fire: the shot-check codes and their cache, the traced line and its
// endings, the line of fire by kind, ballistic paths, and aiming at a pitch limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/weapons/flight_collision.h"
#include "objects/objects_setup.h"
#include "objects/weapons/weapon.h"
#include "tests/world/world_fixture.h"
#include "world/class_registry.h"
#include "world/level_grid.h"
#include "world/unit_base.h"
#include "world/world_setup.h"

namespace {

using vt_test::CTestMapObject;
using vt_test::WorldTest;

const char kWeaponTypes[] = R"(
type 1
record TANK
  cell 0 0x101
  cell 1 "hull"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
  cell 23 1 1 0 0
record BLOCK
  cell 0 0x1
  cell 1 "hull"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
record SHELLS
  cell 0 0x10401
  cell 1 "hull"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 28 8
)";

// Weapons GUN1 to GUN9 of those kinds, alike otherwise.
std::string WeaponTypes() {
  std::string text = kWeaponTypes;
  for (int kind = 1; kind <= 9; ++kind) {
    text += "record GUN" + std::to_string(kind) + R"(
  cell 0 0x102
  cell 1 "gun"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 4
  cell 21 3
  cell 22 4
  cell 23 5
  cell 29 )" + std::to_string(kind) + R"(
  cell 31 2
  cell 32 2
)";
  }
  return text;
}

CPosition At(int cellX, int cellY, int z = 0) {
  return {static_cast<uint16_t>(cellX * 256 + 128), static_cast<uint16_t>(cellY * 256 + 128),
          static_cast<uint16_t>(z)};
}

class WeaponAim : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    fakes->models.Add("hull");
    fakes->models.Add("gun");
    LoadTypes(WeaponTypes().c_str(), 3);
    ClearClassRegistry();
    RegisterWorldClasses();
    RegisterObjectClasses();
    tank = new CUnitBase;
    EXPECT_EQ(tank->Init(Type("TANK")), 1);
    tank->singleCell = 1;
    tank->SetPositionRaw(At(20, 20, 100), {});
    gun = new CWeapon;
    EXPECT_EQ(gun->Init(Type("GUN1")), 1);
    tank->AttachEquipment(gun, 0, 0);
    gun->Init2(-1);
    gun->ammoType = Type("SHELLS");  // the tank has no side whose ammunition it could take
    ReleasePersistentRef(gun);
  }
  // A weapon of the kind carried by the tank (not mounted; the test holds it).
  CWeapon* Gun(int kind) {
    auto* weapon = new CWeapon;
    EXPECT_EQ(weapon->Init(Type(("GUN" + std::to_string(kind)).c_str())), 1);
    weapon->ammoType = Type("SHELLS");
    weapon->carrier = tank;
    weapons.push_back(weapon);
    return weapon;
  }
  void TearDown() override {
    for (CWeapon* weapon : weapons) ReleasePersistentRef(weapon);
    ReleasePersistentRef(tank);
    ClearLevelGrid();
    WorldTest::TearDown();
  }
  CTestMapObject* ObjectAt(const CPosition& position, bool blocking) {
    auto* object = new CTestMapObject;
    EXPECT_EQ(object->Init(Type("BLOCK")), 1);
    object->singleCell = 1;
    object->SetPosition(position, {}, 1);
    if (blocking) Occupy(position.x >> 8, position.y >> 8, 300);
    made.push_back(object);
    return object;
  }
  static void Occupy(int x, int y, uint16_t height) {
    WriteLayerKind(x, y, 0, 1);
    LevelHeights[0][y][x] = height;
  }

  CUnitBase* tank = nullptr;
  CWeapon* gun = nullptr;  // held by the tank
  std::vector<CWeapon*> weapons;
};

TEST_F(WeaponAim, TheShotCheckGivesEachCode) {
  gun->mountLimit = 20;
  gun->pitchMin = -5;
  gun->pitchMax = 10;
  const CPosition origin = At(20, 20, 100);
  const struct {
    CPosition point;
    bool hill;
    uint16_t flags;
    int code;
  } cases[] = {
      {At(24, 20, 100 | 0x2000), false, 0, eShotOutOfRange},  // another level
      {At(30, 20, 100), false, 0, eShotCanShoot},             // 10 cells: range 8 + bonus 2
      {At(31, 20, 100), false, 0, eShotOutOfRange},
      {At(21, 20, 100), false, 0, eShotTooClose},
      {At(24, 20, 100), true, 0, eShotNoLineOfFire},
      {At(20, 24, 100), false, kWeaponTurns, eShotOutsideArc},  // behind: 128 off the centre
      {At(24, 20, 100), false, kWeaponTurns, eShotCanShoot},    // on the centre of the arc
      {At(24, 20, 1500), false, kWeaponElevates, eShotOutsidePitch},
      {At(24, 20, 160), false, kWeaponElevates, eShotCanShoot},  // 2 above the highest pitch: slack 5
  };
  for (const auto& c : cases) {
    ClearLevelGrid();
    if (c.hill) Occupy(22, 20, 1000);
    gun->weaponFlags = c.flags;
    gun->fullCircle = c.flags & kWeaponTurns ? 0 : 1;
    gun->mountCenter = c.point.x > origin.x ? 64 : 0;
    CTestMapObject* target = ObjectAt(c.point, false);
    EXPECT_EQ(gun->CheckShot(target, c.point, c.point, origin, 0), c.code) << c.point.x << "," << c.point.z;
  }
}

TEST_F(WeaponAim, ARepeatedShotCheckAnswersFromItsCache) {
  CTestMapObject* target = ObjectAt(At(24, 20, 100), false);
  const CPosition origin = At(20, 20, 100);
  EXPECT_EQ(gun->CheckShot(target, target->GetPosition(), target->GetPosition(), origin, 0), eShotCanShoot);
  Occupy(22, 20, 1000);  // a hill rises: only a new test would see it
  EXPECT_EQ(gun->CheckShot(target, target->GetPosition(), target->GetPosition(), origin, 0), eShotCanShoot);
  EXPECT_EQ(gun->CheckShot(target, target->GetPosition(), target->GetPosition(), origin, 1), eShotNoLineOfFire);
  CPosition high = At(24, 20, 0x2000);
  EXPECT_EQ(gun->CheckShot(nullptr, high, high, origin, 0), eShotOutOfRange);
  EXPECT_EQ(gun->CheckShot(nullptr, high, high, origin, 0), eShotOutOfRange);
  EXPECT_EQ(gun->shotCheckTarget, nullptr);
}

TEST_F(WeaponAim, LinesOfFireByKind) {
  const struct {
    int kind;
    CPosition point;
    CPosition origin;
    int toObject, toPoint;
  } cases[] = {
      {4, At(24, 20, 0x2000 + 100), At(20, 20, 100), 0, 0},
      {4, At(24, 20, 100), At(20, 20, 0x2000 + 100), 0, 0},
      {4, At(24, 20, 100), At(20, 20, 100), 1, 1},
      {5, At(24, 20, 100), At(20, 20, 100), 2, 1},
      {6, At(24, 20, 100), At(20, 20, 100), 2, 1},
      {9, At(24, 20, 100), At(20, 20, 100), 1, 1},
  };
  for (const auto& c : cases) {
    CWeapon* weapon = Gun(c.kind);
    CTestMapObject* target = ObjectAt(c.point, false);
    EXPECT_EQ(weapon->LineOfFireToObject(target, c.point, c.origin), c.toObject) << c.kind;
    EXPECT_EQ(weapon->LineOfFireToPoint(c.point, c.origin), c.toPoint) << c.kind;
  }
}

TEST_F(WeaponAim, ATraceEndsOnAUnitTheGroundOrTheEdgeAndPassesItsCarrier) {
  Occupy(20, 20, 200);  // the tank holds its own cell
  tank->SetPosition(At(20, 20, 100), {}, 1);
  CTestMapObject* unit = ObjectAt(At(25, 20, 100), true);
  Occupy(20, 26, 1000);  // a hill
  CTestMapObject* flyer = ObjectAt(At(20, 30, 100), false);
  const CPosition from = At(20, 20, 100);
  CPosition impact;
  CGameObject* hit = nullptr;
  int length = 0;
  EXPECT_EQ(gun->TraceLine(from, At(28, 20, 100), flyer, &impact, &hit, &length), 0);
  EXPECT_EQ(hit, unit);
  EXPECT_EQ(impact.x >> 8, 25);
  ReleasePersistentRef(hit);
  EXPECT_EQ(gun->TraceLine(from, At(20, 28, 100), flyer, &impact, &hit, &length), 0);
  EXPECT_EQ(hit, nullptr);
  EXPECT_EQ(impact.y >> 8, 26);
  EXPECT_EQ(gun->TraceLine(from, At(20, 10, 100), flyer, &impact, &hit, &length), 0);
  EXPECT_EQ(hit, nullptr);
  EXPECT_EQ(impact.y >> 8, 15);  // the first point outside
  // Past the carrier's own cell, nothing in the way: the target counts as hit at the end point.
  EXPECT_EQ(gun->TraceLine(from, At(16 + 4, 17, 100), flyer, &impact, &hit, &length), 1);
  EXPECT_EQ(hit, flyer);
  EXPECT_EQ(impact, At(20, 17, 100));
  EXPECT_EQ(length, 772);  // 768 across, 80 down from the raised start
  ReleasePersistentRef(hit);
}

TEST_F(WeaponAim, AKindOneTraceStartsEightyHigher) {
  Occupy(22, 20, 170);  // a wall 70 above the muzzle
  for (int kind : {1, 2}) {
    CPosition impact;
    CGameObject* hit = nullptr;
    EXPECT_EQ(Gun(kind)->TraceLine(At(20, 20, 100), At(24, 20, 180), nullptr, &impact, &hit, nullptr), kind == 1 ? 1 : 0)
        << kind;
    ReleasePersistentRef(hit);
  }
}

TEST_F(WeaponAim, BallisticPathsGoOverWhatBlocksTheStraightOne) {
  CWeapon* lobber = Gun(2);
  CTestMapObject* target = ObjectAt(At(30, 20, 100), true);
  EXPECT_EQ(lobber->BallisticTest(At(20, 20, 100), 32, target, At(30, 20, 100)), 1);
  Occupy(24, 20, 600);
  EXPECT_EQ(lobber->BallisticTest(At(20, 20, 100), 32, target, At(30, 20, 100)), 0);  // too flat to clear it
  EXPECT_EQ(lobber->BallisticTest(At(20, 20, 100), 48, target, At(30, 20, 100)), 2);
  EXPECT_EQ(lobber->BallisticTest(At(20, 20, 100), 0, target, At(30, 20, 100)), 0);  // no arc: straight only
  // The end straight above: no plane distance, the straight path alone.
  EXPECT_EQ(lobber->BallisticTest(At(40, 40, 100), 32, nullptr, At(40, 40, 900)), 1);
}

TEST_F(WeaponAim, AKindOneWeaponAtItsPitchLimitIsAimedWithinTheSlack) {
  gun->weaponFlags = kWeaponElevates;
  gun->pitchMin = -10;
  gun->pitchMax = 8;
  gun->pitch = 7;
  // Wanted pitches just beyond the highest: slack 5 x 6 / 5 = 6.
  const struct {
    int z;
    int aimed;
  } cases[] = {{100 + 360, 1}, {100 + 600, 0}};
  for (const auto& c : cases) {
    gun->pitch = 2;
    int aimed = 0;
    for (int i = 0; i < 5; ++i) aimed = gun->AimAt(At(24, 20, c.z));
    EXPECT_EQ(static_cast<int8_t>(gun->pitch), 8) << c.z;
    EXPECT_EQ(aimed, c.aimed) << c.z;
  }
  gun->weaponFlags = kWeaponElevates | kWeaponTurns;
  gun->pitch = 8;
  int rested = 0;
  for (int i = 0; i < 80 && !rested; ++i) rested = gun->TurnToRest();
  EXPECT_EQ(rested, 1);
  EXPECT_EQ(gun->pitch, 0);
}

}  // namespace
