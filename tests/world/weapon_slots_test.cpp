// The weapon numbering of a unit: slot items before the items on them, non-weapons skipped, and
// the queries and calls that address weapons by number or all at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/world/unit_fixture.h"
#include "world/class_ids.h"

namespace {

using vt_test::CTestPart;
using vt_test::CTestUnit;

// Checks how a unit numbers its weapons and how calls taking a selector reach one of them or all.
// SetUp builds one tank with four weapons, some sitting on other items, and replaces the weapon
// hooks with lambdas that write a line for each call. The lambdas capture nothing, so they reach
// the running test's log through this pointer. It must be set before any hook logs, because Log
// does not check it. Tests empty the log with Take, so each check sees only the calls made since
// the last one.
std::vector<std::string>* g_calls = nullptr;

// Gives the type's name, so all four weapons read as GUN and a log line alone does not tell which
// was called. Null is accepted because a target can be cleared by passing no object.
std::string Name(const CGameObject* object) { return object ? object->record->GetName() : "null"; }

void Log(const std::string& line) { g_calls->push_back(line); }

class WeaponSlots : public vt_test::UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    g_calls = &calls;
    CUnitHooks& hooks = UnitHooks();
    hooks.setWeaponTargetObject = [](CGameObject* weapon, CGameObject* object, int mode, int selector) {
      Log("target " + Name(weapon) + " " + Name(object) + " " + std::to_string(mode) + " " + std::to_string(selector));
    };
    // Mode and selector are left out of the line, so the tests see only which type of weapon got
    // which cell and level.
    hooks.setWeaponTargetPoint = [](CGameObject* weapon, int x, int y, int level, int mode, int selector) {
      Log("point " + Name(weapon) + " " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(level));
    };
    hooks.setWeaponFireMode = [](CGameObject* weapon, int mode) { Log("mode " + Name(weapon) + " " + std::to_string(mode)); };
    hooks.clearWeaponTarget = [](CGameObject* weapon) { Log("clear " + Name(weapon)); };
    // The cast holds only while every weapon on the unit is a CTestPart. The values used, up to
    // 0x82, fit the eight bits that are returned.
    hooks.weaponCapabilities = [](const CGameObject* weapon) {
      return static_cast<uint8_t>(static_cast<const CTestPart*>(weapon)->rounds);
    };
    groups[1].SetWorld(reinterpret_cast<CWorld*>(&groups[9]));  // any world: the area hook answers
    // The resulting numbers are 0 for first, 1 for second on the turret, 2 for third in slot 3 and
    // 3 for fourth on third. The turret and the empty slot use up no number.
    unit = MakeUnit("TANK", &groups[1]);
    // Slot 0: weapon GUN carrying nothing; slot 1: a non-weapon TURRET with weapon child; slot 2
    // empty; slot 3: weapon with a weapon child.
    first = Weapon(0x80);
    unit->equipment[0] = Held(first);
    CTestPart* turret = MakePart("TURRET");
    unit->equipment[1] = Held(turret);
    second = Weapon(0x2);
    turret->equipment[0] = Held(second);
    third = Weapon(0x0);
    unit->equipment[3] = Held(third);
    fourth = Weapon(0x82);
    third->equipment[0] = Held(fourth);
  }
  void TearDown() override {
    // The base TearDown resets the hooks before it releases any unit, so nothing logs through the
    // null pointer.
    g_calls = nullptr;
    UnitTest::TearDown();
  }

  CTestPart* Weapon(uint16_t capabilities) {
    CTestPart* weapon = MakePart("GUN", kClassIdWeapon);
    weapon->rounds = capabilities;  // the fake capability hook reads them
    return weapon;
  }
  // Adds a reference for the slot, as the fixture's list keeps and later releases its own.
  static CGameObject* Held(CGameObject* part) {
    part->AddRef();
    return part;
  }
  std::vector<std::string> Take() {
    std::vector<std::string> taken;
    taken.swap(calls);
    return taken;
  }

  std::vector<std::string> calls;
  CTestUnit* unit = nullptr;
  CTestPart *first = nullptr, *second = nullptr, *third = nullptr, *fourth = nullptr;
};

TEST_F(WeaponSlots, WeaponsAreNumberedBySlotThenChildSkippingOtherItems) {
  EXPECT_EQ(unit->CountWeapons(), 4);
  const CGameObject* expected[] = {first, second, third, fourth};
  for (int n = 0; n < 4; ++n) {
    EXPECT_EQ(GetWeapon(unit, n), expected[n]) << n;
    EXPECT_EQ(GetWeaponIndex(unit, expected[n]), n) << n;
  }
  EXPECT_EQ(GetWeapon(unit, 4), nullptr);
  EXPECT_EQ(GetWeapon(unit, -1), nullptr);
  // Since 0 is also the first weapon's number, a caller cannot tell "not found" from "first" by
  // this result alone.
  EXPECT_EQ(GetWeaponIndex(unit, unit->equipment[1]), 0) << "a non-weapon item has no number";
  CTestPart* foreign = Weapon(0x80);
  EXPECT_EQ(GetWeaponIndex(unit, foreign), 0) << "another unit's weapon reads as the first";
  CGameObject* weapons[8];
  EXPECT_EQ(unit->CollectWeapons(weapons), 4);
  EXPECT_EQ(weapons[1], second);
}

TEST_F(WeaponSlots, SelectorsAddressOneWeaponOrEvery) {
  CTestUnit* enemy = MakeUnit("TROOPER");
  // A null object is passed on when all weapons are addressed, but the same call for weapon 0
  // below does nothing. The hook receives the selector as given, -1, not each weapon's number.
  unit->SetWeaponsTarget(-1, nullptr, 3);
  EXPECT_EQ(Take(), (std::vector<std::string>{"target GUN null 3 -1", "target GUN null 3 -1", "target GUN null 3 -1",
                                              "target GUN null 3 -1"}));
  unit->SetWeaponsTarget(0, nullptr, 3);
  unit->SetWeaponsTarget(5, enemy, 3);
  EXPECT_TRUE(Take().empty()) << "a null object for one weapon, or no such weapon, does nothing";
  unit->SetWeaponsTarget(2, enemy, 1);
  EXPECT_EQ(Take(), std::vector<std::string>{"target GUN TROOPER 1 2"});

  unit->SetWeaponsFireMode(1, 2);
  // Each refused call has a single fault: cell 20,20 is inside the area, so only level 2 is wrong
  // here, and in the next call only x 15 is.
  unit->SetWeaponsTargetPoint(-1, 20, 20, 2, 0);
  unit->SetWeaponsTargetPoint(-1, 15, 20, 0, 0);
  EXPECT_TRUE(Take().empty()) << "fire mode 2, level 2 and a point outside the world are refused";
  unit->SetWeaponsFireMode(1, 1);
  unit->SetWeaponsTargetPoint(3, 20, 21, 1, 0);
  unit->ClearWeaponsTarget(0);
  EXPECT_EQ(Take(), (std::vector<std::string>{"mode GUN 1", "point GUN 20,21,1", "clear GUN"}));
  unit->ClearWeaponsTarget(-2);
  // Selector -2 reaches all four weapons, just as -1 does.
  EXPECT_EQ(Take().size(), 4u);
}

TEST_F(WeaponSlots, CapabilitiesOfOneWeaponOrAny) {
  struct Case {
    // The expected values follow from the capability bits: 0x2 answers for air and 0x80 for
    // ground. Weapon 3 has 0x82 and hits both, weapon 2 has neither, and 4 names no weapon. For
    // -1, one capable weapon is enough.
    int selector, air, ground;
  } cases[] = {{0, 0, 1}, {1, 1, 0}, {2, 0, 0}, {3, 1, 1}, {4, 0, 0}, {-1, 1, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(unit->CanWeaponHitAir(c.selector), c.air) << c.selector;
    EXPECT_EQ(unit->CanWeaponHitGround(c.selector), c.ground) << c.selector;
  }
  fourth->rounds = 0;
  second->rounds = 0;
  EXPECT_EQ(unit->CanWeaponHitAir(-1), 0);
  // The first weapon still has 0x80, so the 0 below comes from the absent hook and not from the
  // weapons.
  UnitHooks().weaponCapabilities = nullptr;
  EXPECT_EQ(unit->CanWeaponHitGround(-1), 0) << "without the weapons' hook";
}

}  // namespace
