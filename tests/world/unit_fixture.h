// Units on a cleared level grid: unit, building, weapon and part types, a test unit that logs
// the orders it carries out, and helpers that make orders and units.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/world/map_fixture.h"
#include "world/order.h"
#include "world/unit_base.h"
#include "world/unit_hooks.h"
#include "world/unit_search.h"

namespace vt_test {

// Cell 21 names the speech sound data (22 its handle), 23 to 26 tell which equipment slots exist.
inline const char kUnitTypes[] = R"(
type 1
record TROOPER
  cell 0 0x101
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
  cell 20 6
  cell 21 "" -1 1 1 1 1
record WALKER
  cell 0 0x101
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
  cell 20 3
  cell 21 "VOICE" -1 0 5 0 1
record TANK
  cell 0 0x1100101
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
  cell 34 0x00
record HOVER
  cell 0 0x1100101
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
  cell 34 0x08
record BOAT
  cell 0 0x1100101
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
  cell 34 0x10
record CHOPPER
  cell 0 0x1100101
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
  cell 34 0x18
record BUNKER
  cell 0 0x10101
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
type 3
record GUN
  cell 0 0x102
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 18 2
  cell 20 9
  cell 39 30
record TURRET
  cell 0 0x2
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 19 2
  cell 20 2
  cell 21 "" -1 1 1 1 1
record BRACKET
  cell 0 0x2
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 19 4
type 4
record FLASH
  cell 0 0x20401
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
record PRIZE
  cell 0 0x1020201
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 26 1
record BONUS
  cell 0 0x1020201
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 26 6
record FENCE
  cell 0 0x201
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x20000
record HEDGE
  cell 0 0x201
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x40000
type 8
record VOICE
)";

// A unit of any class id whose ExecuteOrder logs the order's code and answers `handled`.
class CTestUnit : public CUnitBase {
 public:
  uint32_t GetClassId() const override { return classId; }
  int ExecuteOrder(COrder* order) override {
    executed.push_back(order->code);
    return handled;
  }
  int IsBusy() const override { return busy; }
  int OnAttacked() override { return ++attacked; }
  int IsAircraft() const override { return aircraft; }
  int IsLanded() const override { return landed; }

  uint32_t classId = kClassIdUnitBase;
  std::vector<int> executed;
  int handled = 1;
  int busy = 0;
  int attacked = 0;
  int aircraft = 0;
  int landed = 0;
};

// A part with equipment slots of its own that logs what its carrier passes on to it.
class CTestPart : public CUnitBase {
 public:
  uint32_t GetClassId() const override { return classId; }
  void TargetChanged(CGameObject* object, CGameObject* replacement) override { changed.push_back(replacement); }
  uint8_t OnIncomingProjectile(CGameObject* projectile, int value) override {
    ++warned;
    return incoming;
  }
  uint16_t GetRounds() const override { return rounds; }
  uint16_t GetMaxRounds() const override { return static_cast<uint16_t>(rounds + 1); }
  void OnKilled() override { ++killed; }

  uint32_t classId = kClassIdEquipment;
  std::vector<CGameObject*> changed;  // the replacements TargetChanged was told of
  uint8_t incoming = 0;
  int warned = 0;
  int killed = 0;
  uint16_t rounds = 0;
};

class UnitTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    LoadTypes(kUnitTypes, 3);
    fakes->log.clear();
  }
  void TearDown() override {
    UnitHooks() = CUnitHooks();
    for (COrder* order : orders) ReleasePersistentRef(order);
    orders.clear();
    ClearLevelGrid();
    for (CUnitBase* unit : units) ReleasePersistentRef(unit);
    units.clear();
    MapTest::TearDown();
  }

  // A unit of the type, held until the test ends.
  CTestUnit* MakeUnit(const char* type = "TROOPER", CPlayerGroup* group = nullptr) {
    auto* unit = new CTestUnit;
    EXPECT_EQ(unit->Init(Type(type)), 1) << type;
    unit->SetPlayer(group);
    units.push_back(unit);
    return unit;
  }
  // A unit of the type and class standing at the cell's centre.
  CTestUnit* PlaceUnit(const char* type, CPlayerGroup* group, int cellX, int cellY, int level = 0,
                       uint32_t classId = kClassIdUnitBase) {
    CTestUnit* unit = MakeUnit(type, group);
    unit->classId = classId;
    EXPECT_EQ(unit->PlaceAtCell(cellX, cellY, level, 0, 1), 1);
    return unit;
  }
  // A part of the type and class, held until the test ends.
  CTestPart* MakePart(const char* type = "TURRET", uint32_t classId = kClassIdEquipment) {
    auto* part = new CTestPart;
    EXPECT_EQ(part->Init(Type(type)), 1) << type;
    part->classId = classId;
    units.push_back(part);
    return part;
  }
  // An order of the code, held until the test ends.
  COrder* Order(uint16_t code) {
    auto* order = new COrder(code);
    orders.push_back(order);
    return order;
  }

  std::vector<CUnitBase*> units;
  std::vector<COrder*> orders;
};

// Searches on a layout: player 1's friends are players 1 and 2, every other player is an enemy,
// and every group is in the world.
class UnitSearchTest : public UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    groups[1].SetFriends(0x6);
    groups[2].SetFriends(0x6);
    for (CPlayerGroup& group : groups) group.SetWorld(FakeWorld());
  }
  void TearDown() override {
    FreeCandidateList();
    UnitTest::TearDown();
  }
  // A map object of the type and class at the cell, of the group or neutral.
  CTestMapObject* Put(const char* type, uint32_t classId, CPlayerGroup* group, int cellX, int cellY,
                      int level = 0) {
    CTestMapObject* object = Make(type, false, classId);
    object->player = group;
    object->neutral = group ? 0 : 1;
    EXPECT_EQ(object->PlaceAtCell(cellX, cellY, level, 0, 1), 1);
    return object;
  }
};

}  // namespace vt_test
