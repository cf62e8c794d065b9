// Units and flying units on a cleared level grid: ground, air and flying types, a unit that
// records the route targets it is given, a helicopter that records being rammed, an arcade mode
// fake with two helicopter slots, and a current world with a running track network.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/objects_setup.h"
#include "objects/units/flying_unit.h"
#include "objects/units/unit.h"
#include "platform/str_printf.h"
#include "script/script_program.h"
#include "tests/world/unit_fixture.h"
#include "world/object_hooks.h"
#include "world/placement_hooks.h"
#include "world/track_network.h"
#include "world/world.h"
#include "world/world_hooks.h"
#include "world/world_setup.h"

namespace vt_test {

// ROVER stands on terrain classes 0 and 2 (sub-kind 2), CRAWLER on any class (time 64 on each),
// LIFTER is an aircraft of class 3 (time 5 on class 0), HOVERER and SPINNER hover with animation
// classes 2 and 3 (time 8 in the air); HARRIER flies with tolerance 8, cruise
// 3000 and a weapon slot for GUN; WADER shows WAKE in deep water. These types replace the unit
// fixture's.
inline const char kUnitsTypes[] = R"(
type 1
record ROVER
  cell 0 0x1100101
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
  cell 27 1 0 1 0 0 0
  cell 34 0x02
record CRAWLER
  cell 0 0x1100101
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
  cell 27 64 64 64 64 64 64
  cell 34 0x1000
record LIFTER
  cell 0 0x1100101
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
  cell 27 5
  cell 34 0x18
record HARRIER
  cell 0 0x11100101
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "SHARD" -1
  cell 16 80
  cell 23 1 0 0 0
  cell 27 1 1 1 1 1 1
  cell 34 0x18
  cell 45 0 20 4 200 3000 100 8 1024 4000 40 2 1024
record WADER
  cell 0 0x1100101
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
  cell 27 64 64 64 64 64 64
  cell 34 0x1000
  cell 39 "WAKE" -1
  cell 44 0
record HOVERER
  cell 0 0x1100101
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
  cell 27 5 5 5 5 5 5 8
  cell 34 0x1A
record SPINNER
  cell 0 0x1100101
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
  cell 27 5 5 5 5 5 5 8
  cell 34 0x1B
type 3
record GUN
  cell 0 0x102
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
type 4
record WAKE
  cell 0 0x80401
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 "" "" "" 5 5 5 3 50 50 50 0 100
record SHARD
  cell 0 0x40401
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 21 "" -1 0 "" -1 0 "" -1 0 "" -1 0
  cell 33 100
  cell 34 8
)";

// Records the route operations instead of carrying them out.
class CRecordingUnit : public CUnit {
 public:
  void SetMoveTarget(int cellX, int cellY, int level, int headingByte, int options, int retries) override {
    log.push_back(pal::StrPrintf("%d,%d,%d,%d,%d,%d", cellX, cellY, level, headingByte, options, retries));
  }
  void StopAtPlanningSquare(int* cellX, int* cellY, int* level, uint8_t* outHeading) override {
    log.push_back("halt");
    *cellX = x >> 8, *cellY = y >> 8, *level = z >> 13, *outHeading = heading;
  }
  std::vector<std::string> log;
};

// A player helicopter that records the damage and kills credited to it.
class CTestHelicopter : public CUnitBase {
 public:
  int TakeDamage(const CPosition& from, int pointIndex, int damage, int spare, uint32_t damageFlags) override {
    log.push_back(pal::StrPrintf("damage %d flags %u", damage, damageFlags));
    return 0;
  }
  void ScoreKill(CGameObject* victim) override { log.push_back("kill"); }
  std::vector<std::string> log;
};

class CUnitsArcade : public CArcadeServices {
 public:
  void PreloadArcadeHudResources() override {}
  CGameObject* GetHelicopter(int player) override { return helicopters[player & 1]; }
  void GetPlayerPosition(int player, CPosition* position, uint8_t* heading) override {
    CGameObject* helicopter = helicopters[player & 1];
    *position = helicopter ? helicopter->GetPosition() : CPosition{};
    *heading = helicopter ? helicopter->heading : 0;
  }
  CGameObject* FindArcadeTarget(const CGameObject* object, int* distance) override {
    *distance = nearest ? nearestDistance : 0xFFFF;
    return nearest;
  }
  int32_t GetArcadeState(const CGameObject* helicopter) override { return state; }
  uint32_t GetPowerUpFlags(const CGameObject* helicopter) override { return powerUps; }

  CGameObject* helicopters[2] = {};
  CGameObject* nearest = nullptr;
  int nearestDistance = 0xFFFF;
  int32_t state = 0;
  uint32_t powerUps = 0;
};

class UnitsTest : public UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    ClearClassRegistry();
    RegisterWorldClasses();
    ASSERT_EQ(RegisterObjectClasses(), 1);
    RegisterScriptProgramClass();
    LoadTypes(kUnitsTypes, 5);
    block->extents[0] = 300;
    block->extents[2] = 400;
    world = new CWorld;
    world->trackNetwork = &network;
    groups[1].SetWorld(world);  // its area is the hook's
    WorldSlots.current = world;
    SetArcadeServices(&arcade);
  }
  void TearDown() override {
    SetArcadeServices(nullptr);
    for (CPlayerGroup& group : groups) group.ReleaseLists();
    ClearLevelGrid();
    for (CGameObject* object : held) ReleasePersistentRef(object);
    held.clear();
    world->trackNetwork = nullptr;
    WorldSlots.current = nullptr;
    for (CPlayerGroup& group : groups) group.SetWorld(nullptr);
    delete world;
    PlacementHooks() = CPlacementHooks();
    WorldHooks() = CWorldHooks();
    ObjectHooks() = CObjectHooks();
    UnitTest::TearDown();
  }

  // An object of the class made as the registry makes it, of the type, held until the test ends.
  template <class T>
  T* New(const char* type, CPlayerGroup* group = nullptr) {
    auto* object = new T;
    EXPECT_EQ(object->Init(Type(type)), 1) << type;
    object->SetPlayer(group);
    held.push_back(object);
    return object;
  }

  static int UnitCount(CPlayerGroup& group) {
    CGroupObjectList* list = *group.GetUnitListAddress();
    return list ? list->GetSize() : 0;
  }

  CTrackNetwork network;
  CWorld* world = nullptr;
  CUnitsArcade arcade;
  std::vector<CGameObject*> held;
};

}  // namespace vt_test
