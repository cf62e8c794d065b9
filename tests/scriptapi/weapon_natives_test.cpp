// The weapon-carrier natives on a unit with real weapons in its slots and child slots: the weapon
// numbering, ranges, fire modes, damage rates, headings rounded against the mount, and hosts of
// the wrong class, each called from generated code with the stack kept.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "objects/angles.h"
#include "objects/weapons/weapon.h"
#include "script/native_table.h"
#include "scriptapi/script_natives.h"
#include "tests/objects/units_fixture.h"
#include "tests/scriptapi/script_interface_fixture.h"
#include "world/player_group.h"

namespace {

using vt_test::CallBoundOn;
using vt_test::Word;

// The natives' table numbers, in one unbroken run from 112 to 131 that the last test walks
// through. A change to either end has to be made there too.
enum : int32_t {
  nGetAmmoTotal = 112,
  nHasReloadingWeapon = 113,
  nIsFixedMount = 114,
  nHeadingToPoint = 115,
  nHeadingToObject = 116,
  nDamageRateB = 117,
  nDamageRateA = 118,
  nCanHitGround = 119,
  nCanHitAir = 120,
  nClearTarget = 121,
  nSetFireMode = 122,
  nCanHitPoint = 123,
  nCanHitObject = 124,
  nSetTargetPoint = 125,
  nSetTarget = 126,
  nSearchRange = 127,
  nMinRange = 128,
  nMaxRange = 129,
  nGetKind = 130,
  nGetCount = 131,
};

// A weapon record of the kind, on SHELLS.
std::string WeaponRecord(const char* name, int kind) {
  // Two weapons made here differ in name and in cell 29 alone, so whatever sets the cannon and the
  // launcher apart in the tests follows from their kind. Cell 27 names SHELLS, so that record has
  // to be loaded with them.
  std::string text = "record " + std::string(name) + "\n";
  text += "  cell 0 0x102\n  cell 1 \"block\"\n  cell 8 \"\" -1 \"\" -1 \"\" -1 \"\" -1\n";
  text += "  cell 17 4\n  cell 20 4 3\n  cell 26 1\n  cell 27 \"SHELLS\" -1\n";
  text += "  cell 29 " + std::to_string(kind) + "\n";
  text += "  cell 30 1\n  cell 31 2\n  cell 33 3 2\n  cell 36 3\n  cell 39 10\n  cell 41 \"\" -1\n";
  return text;
}

// Added behind the weapon records in the same type 3 section, where their cell 27 refers to it by
// name.
const char kShells[] = R"(record SHELLS
  cell 0 0x10401
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 2
  cell 23 "" -1
  cell 26 256
  cell 27 2
  cell 28 8
  cell 32 5 1
  cell 34 "" -1
)";

class WeaponNatives : public vt_test::UnitsTest {
 protected:
  void SetUp() override {
    UnitsTest::SetUp();
    std::string types = vt_test::kUnitsTypes;
    // A kind-8 cannon and a kind-2 launcher.
    std::string weapons = WeaponRecord("CANNON", 8) + WeaponRecord("LAUNCHER", 2) + kShells;
    // The 7 is the length of "type 3\n", so the section header is put back with the new records
    // right behind it. If the base text lost that header, find would return npos and replace would
    // throw.
    types.replace(types.find("type 3\n"), 7, "type 3\n" + weapons);
    LoadTypes(types, 6);
    // With the table reset first, a weapon native that the binding misses is left as its
    // placeholder, which the last test looks for.
    ResetNativeTable();
    BindWeaponNatives();
  }
  void TearDown() override {
    ResetNativeTable();
    UnitsTest::TearDown();
  }
  // A weapon of the type mounted in the slot of the carrier (or of its part with `onPart`).
  CWeapon* Mount(CUnitBase* carrier, const char* type, int slot, int onPart = 0) {
    // The weapon is attached before Init2 runs. The creation reference is then dropped, which
    // leaves the carrier as the holder, so the returned pointer is good only while the weapon
    // stays mounted.
    auto* weapon = new CWeapon;
    EXPECT_EQ(weapon->Init(Type(type)), 1) << type;
    EXPECT_EQ(carrier->AttachEquipment(weapon, slot, onPart), 1) << type;
    weapon->Init2(-1);
    ReleasePersistentRef(weapon);
    return weapon;
  }
  // A unit at (40, 40) with the cannon in slot 0 and the launcher in slot 0's child slot.
  CUnit* Armed() {
    auto* unit = New<CUnit>("CRAWLER", &groups[1]);
    // Cells are 256 units wide, so 40 * 256 + 128 = 10368 is the middle of cell 40. The heading
    // tests count on that offset.
    unit->SetPositionRaw(vt_test::At(40 * 256 + 128, 40 * 256 + 128), {});
    // The cannon has to come first, because the launcher is mounted on the part that already sits
    // in slot 0.
    cannon = Mount(unit, "CANNON", 0);
    launcher = Mount(unit, "LAUNCHER", 0, 1);
    return unit;
  }

  // Both are null until Armed() has run, and they belong to the unit it made last.
  CWeapon* cannon = nullptr;
  CWeapon* launcher = nullptr;
};

TEST_F(WeaponNatives, WeaponsAreNumberedSlotFirstThenItsChild) {
  CUnit* unit = Armed();
  EXPECT_EQ(CallBoundOn(nGetCount, unit), 2);
  EXPECT_EQ(CallBoundOn(nGetKind, unit, {0}), cannon->GetKind());
  EXPECT_EQ(CallBoundOn(nGetKind, unit, {1}), launcher->GetKind()) << "the child slot's weapon";
  EXPECT_NE(cannon->GetKind(), launcher->GetKind());
  // The script gets the range in cells, so the weapon's own figure is divided by 256. The search
  // range is scaled the other way, by 4.
  EXPECT_EQ(CallBoundOn(nMaxRange, unit, {0}), cannon->GetMaxRange() / 256);
  EXPECT_EQ(CallBoundOn(nSearchRange, unit, {0}), cannon->GetSearchRange() * 4);
  // A weapon in slot 1 is numbered after slot 0 and its child, so it becomes weapon 2 and the
  // count rises to 3.
  Mount(unit, "CANNON", 1);
  EXPECT_EQ(CallBoundOn(nGetCount, unit), 3);
  EXPECT_EQ(CallBoundOn(nMaxRange, unit, {5}), 0) << "no weapon 5";
  EXPECT_EQ(CallBoundOn(nGetKind, unit, {static_cast<uint32_t>(-1)}), 0)
      << "a negative number names no one weapon";
}

TEST_F(WeaponNatives, FireModesSwitchForModesZeroAndOneOnlyAndTargetsReachTheWeapon) {
  CUnit* unit = Armed();
  // Here -1 addresses each weapon of the unit, unlike in the kind query above, where it answers 0.
  CallBoundOn(nSetFireMode, unit, {static_cast<uint32_t>(-1), 1});
  EXPECT_EQ(cannon->fireMode, 1);
  EXPECT_EQ(launcher->fireMode, 1);
  CallBoundOn(nSetFireMode, unit, {0, 2});
  EXPECT_EQ(cannon->fireMode, 1) << "mode 2 changes nothing";
  // Number 1 is the launcher in the child slot; the cannon has to keep the mode it was given
  // before.
  CallBoundOn(nSetFireMode, unit, {1, 0});
  EXPECT_EQ(cannon->fireMode, 1);
  EXPECT_EQ(launcher->fireMode, 0);

  auto* target = Make("CRAWLER", false, kClassIdUnit);
  target->SetPositionRaw(vt_test::At(44 * 256 + 128, 40 * 256 + 128), {});
  // The target goes to the numbered weapon alone, and clearing it by the same number has to undo
  // exactly that.
  CallBoundOn(nSetTarget, unit, {1, Word(target), 1});
  EXPECT_EQ(launcher->target, target);
  EXPECT_EQ(cannon->target, nullptr);
  CallBoundOn(nClearTarget, unit, {1});
  EXPECT_EQ(launcher->target, nullptr);
}

TEST_F(WeaponNatives, DamageRatesSumOverTheWeaponsAndNeverGoNegative) {
  // Without weapons the sum is -1, and the native has to turn that into 0 for the script.
  auto* bare = New<CUnit>("CRAWLER", &groups[1]);
  EXPECT_EQ(CallBoundOn(nDamageRateA, bare, {static_cast<uint32_t>(-1)}), 0) << "the sum -1 without weapons";
  EXPECT_EQ(CallBoundOn(nDamageRateB, bare, {static_cast<uint32_t>(-1)}), 0);
  CUnit* unit = Armed();
  // The weapon's own rate may be negative, so the expected value is cut off at 0 in the same way
  // as the native's answer.
  int a0 = cannon->GetDamageRateA(), a1 = launcher->GetDamageRateA();
  EXPECT_EQ(CallBoundOn(nDamageRateA, unit, {0}), a0 < 0 ? 0 : a0);
  int sum = unit->SumDamageRateA();
  EXPECT_EQ(CallBoundOn(nDamageRateA, unit, {static_cast<uint32_t>(-1)}), sum < 0 ? 0 : sum);
  EXPECT_EQ(CallBoundOn(nDamageRateA, unit, {1}), a1 < 0 ? 0 : a1);
  EXPECT_EQ(CallBoundOn(nDamageRateA, unit, {7}), 0);
}

TEST_F(WeaponNatives, HeadingsRoundToEighthsAgainstTheMount) {
  CUnit* unit = Armed();
  auto* target = Make("CRAWLER");
  struct Case {
    int mount, offset, expected;
  };
  // A full turn is 256 and an eighth is 32. The heading is taken relative to the mount, and a
  // remainder of 15 or more rounds up: 14 gives 0, 15 gives 32, and 47 = 32 + 15 gives 64. An
  // offset of -18 is 238 = 224 + 14 and stays at 224, while -15 is 241 = 224 + 17 and wraps round
  // to 0.
  const Case cases[] = {
      {0, 0, 0}, {0, 14, 0}, {0, 15, 32}, {0, -15, 0}, {0, -18, 224}, {64, 0, 0}, {64, 15, 32}, {64, 47, 64},
  };
  for (const Case& c : cases) {
    cannon->mountCenter = static_cast<int8_t>(c.mount);
    // A point 2,000 units away at exactly the wanted heading, found with the heading routine.
    int wanted = (c.mount + c.offset) & 255, dx = 0, dy = 0;
    bool found = false;
    // Tries 4,096 directions round the circle and stops at the first that the heading routine maps
    // to the wanted value. Step 0 gives dx 0 and dy -2000, which is north, heading 0.
    for (int step = 0; step < 4096 && !found; ++step) {
      double angle = step * 2 * M_PI / 4096;
      dx = static_cast<int>(std::lround(std::sin(angle) * 2000));
      dy = static_cast<int>(std::lround(-std::cos(angle) * 2000));
      found = HeadingTo(dx, dy) == wanted;
    }
    // Has to end the test, since the last dx and dy tried would otherwise place the target at a
    // wrong heading.
    ASSERT_TRUE(found) << wanted;
    target->SetPositionRaw(vt_test::At(unit->x + dx, unit->y + dy), {});
    EXPECT_EQ(CallBoundOn(nHeadingToObject, unit, {0, Word(target)}), c.expected)
        << "mount " << c.mount << " offset " << c.offset;
  }
  EXPECT_EQ(CallBoundOn(nHeadingToObject, unit, {0, 0}), 0) << "no object";
  cannon->mountCenter = 0;
  // The unit stands in the middle of its cell and the point is a corner, so dx is -128 and dy is
  // -2688. That is slightly west of north, and the rounding brings it to 0. The next point, at
  // 2432 and -128, rounds to 64 in the same way.
  EXPECT_EQ(CallBoundOn(nHeadingToPoint, unit, {0, 40, 30, 0}), 0) << "north, toward the cell's corner";
  EXPECT_EQ(CallBoundOn(nHeadingToPoint, unit, {0, 50, 40, 0}), 64);
  EXPECT_EQ(CallBoundOn(nHeadingToPoint, unit, {0, 50, 40, 2}), 0) << "level 2 is outside the world";
  EXPECT_EQ(CallBoundOn(nCanHitPoint, unit, {0, 300, 40, 0}), 0) << "outside the world";
}

TEST_F(WeaponNatives, WrongHostsAndMissingWeaponsAnswerZero) {
  CUnit* unit = Armed();
  vt_test::CTestMapObject* piece = Make("CRAWLER", false, kClassIdPassiveObject);
  vt_test::CTestMapObject* building = Make("CRAWLER", false, kClassIdBuilding);
  // No host at all, a map object of a class without weapons, and a player group, which is no map
  // object.
  const void* hosts[] = {nullptr, piece, &groups[1]};
  struct Call {
    int32_t n;
    std::vector<uint32_t> words;
    // Zero is expected only where this is true. The void natives are still called, for the sake of
    // the stack check.
    bool answers = true;  // void natives leave eax as it was
  };
  const Call calls[] = {
      {nGetAmmoTotal, {}},
      {nHasReloadingWeapon, {}},
      {nIsFixedMount, {0}},
      {nHeadingToPoint, {0, 50, 40, 0}},
      {nHeadingToObject, {0, Word(unit)}},
      {nDamageRateB, {0}},
      {nDamageRateA, {0}},
      {nCanHitGround, {0}},
      {nCanHitAir, {0}},
      {nClearTarget, {0}, false},
      {nSetFireMode, {0, 1}, false},
      {nCanHitPoint, {0, 50, 40, 0}},
      {nCanHitObject, {0, Word(unit)}},
      {nSetTargetPoint, {0, 50, 40, 0, 1}, false},
      {nSetTarget, {0, Word(unit), 1}, false},
      {nSearchRange, {0}},
      {nMinRange, {0}},
      {nMaxRange, {0}},
      {nGetKind, {0}},
      {nGetCount, {}},
  };
  for (const void* host : hosts) {
    for (const Call& call : calls) {
      // The arguments are valid and name an armed unit where an object is needed, so a 0 is owed
      // to the host.
      int32_t answer = CallBoundOn(call.n, host, call.words);
      if (call.answers) EXPECT_EQ(answer, 0) << "native " << call.n;
    }
  }
  // The unit-only natives refuse a building; the others read its (empty) slots.
  for (int32_t n : {nCanHitAir, nCanHitGround, nDamageRateA, nDamageRateB})
    EXPECT_EQ(CallBoundOn(n, building, {static_cast<uint32_t>(-1)}), 0) << n;
  EXPECT_EQ(CallBoundOn(nCanHitObject, unit, {0, 0}), 0) << "a null object";
  // The object argument is checked by its class as well as for null, so a player group passed in
  // its place gives 0.
  EXPECT_EQ(CallBoundOn(nCanHitObject, unit, {0, Word(&groups[2])}), 0) << "not a map object";
}

TEST_F(WeaponNatives, EveryWeaponNativeIsBound) {
  // Gathers the numbers still on their placeholder, so that a failure names each of them.
  std::vector<int32_t> placeholders;
  for (int32_t n = 112; n <= 131; ++n)
    if (GetNativeRoutine(n) == GetPlaceholderNative(n)) placeholders.push_back(n);
  EXPECT_TRUE(placeholders.empty()) << ::testing::PrintToString(placeholders);
}

}  // namespace
