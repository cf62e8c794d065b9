// The player natives (163 to 205) on the parts of session players in a world of a slot: the
// placement search by blocked layouts and the world's margin, creation and its bad templates,
// counting by kinds, saved units restored through the installed search, victory, defeat and
// enemies, the in-play word's stored form, identity and script data, the viewing player's
// camera, and the stack kept whole from generated code.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "objects/movable.h"
#include "script/native_list.h"
#include "script/native_table.h"
#include "script/script_library.h"
#include "script/script_program_cache.h"
#include "script/script_services.h"
#include "scriptapi/mission_host.h"
#include "scriptapi/placement_search.h"
#include "scriptapi/script_neighbours.h"
#include "scriptapi/scriptapi_setup.h"
#include "tests/script/script_fixture.h"
#include "tests/scriptapi/script_interface_fixture.h"
#include "tests/scriptapi/tracing_program.h"
#include "tests/support/recording_script_neighbours.h"
#include "tests/world/unit_fixture.h"
#include "tests/world/world_fixture.h"
#include "tools/wdpack/wd_pack.h"
#include "world/game_flow_players.h"
#include "world/object_creation.h"
#include "world/placement_hooks.h"
#include "world/player.h"

namespace {

using vt_test::TakeScreenText;
using vt_test::Word;

// Each test runs in a world that sits in a slot and calls natives on the parts two session
// players, local and rival, have there. Arguments travel as 32-bit words through generated code,
// so signed numbers, strings and pointers are turned into words first, and an object comes back as
// an integer to be cast. Results are read through other natives (188 counts a player's units), the
// debug screen's text and one log that the recording neighbours share. The fake unit class keeps
// its blocked cells in statics, because the natives create the units and a test has no pointer to
// them beforehand.
uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }

// Slot flag words of the units (record cells 23 to 26) and the items' own flags (18) and those
// of their own slot (19, 23 telling that it exists). Movement kinds (cell 34 bits 3-5) are the
// units' categories.
const char kPlayerTypes[] = R"(
type 1
record TANK
  cell 0 0x1100101
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
  cell 23 6 0 0 0
  cell 34 0x00
record HOVER
  cell 0 0x1100101
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
  cell 23 6 6 0 0
  cell 34 0x08
record BOAT
  cell 0 0x1100101
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
  cell 34 0x10
record GUNSHIP
  cell 0 0x1100101
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
  cell 23 6 0 0 0
  cell 34 0x20
record CRAWLER
  cell 0 0x1100101
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
  cell 34 0x30
record TOWER
  cell 0 0x10101
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
record ROCK
  cell 0 0x1
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
type 3
record GUN
  cell 0 0x102
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 18 4
record MOUNT
  cell 0 0x2
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 18 2
  cell 19 8
  cell 23 1 0 0 0
record SIGHT
  cell 0 0x2
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 18 8
record SEAT
  cell 0 0x2
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 18 3
)";

// A unit of the unit class that cannot stand on the blocked cells, counting its tries; placed
// the first time, it joins its player's unit list as units do.
class CBlockableUnit : public CMovable {
 public:
  static inline std::set<std::pair<int, int>> blocked;
  static inline bool blockAll = false;
  // Counts refused and successful tries alike. SetUp leaves it alone, so a test that reads it sets
  // it to 0 first.
  static inline int tries = 0;

  uint32_t GetClassId() const override { return kClassIdUnit; }
  int PlaceAtCell(int cellX, int cellY, int level, uint8_t heading, int flags) override {
    ++tries;
    // Refusing before the base class is called keeps the unit off the map and out of its player's
    // list, so the caller can try another cell with the same object.
    if (blockAll || blocked.count({cellX, cellY})) return 0;
    int placed = CMovable::PlaceAtCell(cellX, cellY, level, heading, flags);
    // PlaceAtCell may run again for a unit that already stands on the map; without the listed
    // mark, each further call would add it to the player's list once more and the unit counts
    // would be too high.
    if (player && (m_flags & kObjectOnMap) && !listed) player->AddObject(this);
    // Once set, the mark stays, and it is set even when the unit has no player at its first
    // placement.
    listed = listed || (m_flags & kObjectOnMap);
    return placed;
  }
  bool listed = false;
};

// A building that joins its player's building list when placed.
class CTestTower : public vt_test::CTestUnit {
 public:
  CTestTower() { classId = kClassIdBuilding; }
  int PlaceAtCell(int cellX, int cellY, int level, uint8_t heading, int flags) override {
    int placed = CTestUnit::PlaceAtCell(cellX, cellY, level, heading, flags);
    // Unlike the unit above, there is no mark of an earlier placement: each call that leaves the
    // building on the map adds it to the list.
    if (player && (m_flags & kObjectOnMap)) player->AddBuilding(this);
    return placed;
  }
};

class CItem : public vt_test::CTestPart {};

class CGun : public vt_test::CTestPart {
 public:
  CGun() { classId = kClassIdWeapon; }
};

// Tests pass only the short name "scout" to the native, which has to find the script under this
// path.
const char kScoutScript[] = "Scripts\\Units\\scout.eco";

class PlayerNatives : public vt_test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    LoadTypes(kPlayerTypes, 3);
    // The registry is emptied first so that the fake classes below can take the class ids of
    // units, buildings and items.
    ClearClassRegistry();
    // Static, so that the rows outlive SetUp.
    static CClassRegistration classes[] = {
        {nullptr, kClassIdUnit, NewObjectOf<CBlockableUnit>},
        {nullptr, kClassIdBuilding, NewObjectOf<CTestTower>},
        {nullptr, kClassIdEquipment, NewObjectOf<CItem>},
        {nullptr, kClassIdWeapon, NewObjectOf<CGun>},
        {nullptr, kClassIdPlayerGroup, NewObjectOf<CPlayerGroup>},
    };
    // The count has to match the number of rows above.
    ASSERT_EQ(RegisterClasses(classes, 5), 1);
    CBlockableUnit::blocked.clear();
    CBlockableUnit::blockAll = false;
    ResetNativeTable();
    // Binding comes between the reset and RegisterScriptLibrary, because the library builds the
    // table from the routines bound by then.
    BindScriptInterfaceNatives();
    RegisterScriptLibrary();
    ASSERT_EQ(RegisterScriptInterfaceClasses(), 1);
    MountScripts();
    InstallScriptServices();
    SetScriptGameFlow(&flow);
    SetScriptGraphics(&graphics);
    SetScriptGui(&gui);

    ReleaseSharedRef(world->missionHost);  // the recording one, in place of which the real host serves
    world->missionHost = new CMissionHost(world, nullptr);
    // Tests reach the world through this pointer, since world itself is set to null below when the
    // slot takes over ownership.
    slotWorld = world;
    slot = AddWorldToSlot(world);
    ASSERT_GE(slot, 0);
    world = nullptr;  // the slot owns it now
    // The players are made after the world has its slot, and their parts are then fetched by that
    // slot. Player 2 is bit 0x4 and player 3 bit 0x8 in the masks the tests check.
    local = CreateSessionPlayer(2, 2, 1, 0, 1, 1, 0);
    rival = CreateSessionPlayer(3, 3, 2, 16, 0, 1, 0);
    ASSERT_NE(local, nullptr);
    ASSERT_NE(rival, nullptr);
    host = local->GetPart(slot);
    other = rival->GetPart(slot);
    ASSERT_NE(host, nullptr);
    // Whatever the setup printed or logged is dropped here, because the tests compare the whole
    // text and the whole log.
    ClearDebugScreen();
    log.clear();
  }
  void TearDown() override {
    // The hook is global and would otherwise still answer in later tests.
    PlacementHooks().testBuildingPlacement = nullptr;
    RemovePlayers();
    ClearLevelGrid();  // the units on the map go, with their scripts
    SetScriptGameFlow(nullptr);
    SetScriptGraphics(nullptr);
    SetScriptGui(nullptr);
    RemoveScriptInterfaceHooks();
    RemoveAllWorlds();
    RemoveScriptServices();
    // Checked only after the units, worlds and script services are gone, since scripts that still
    // run hold their programs. A count above 0 here means that something kept one.
    EXPECT_EQ(GetScriptProgramCache().GetCount(), 0) << "a test left a program cached";
    UnregisterScriptLibrary();
    ReleaseNativeRegistryHolders();
    ResetNativeTable();
    ClearDebugScreen();
    WorldTest::TearDown();
  }

  // Every default script and one named script share a program of no entries.
  void MountScripts() {
    std::string bytes = vt_test::CTracingProgram().Bytes();
    std::vector<CWdMember> members;
    for (int n = 0; n <= 4; ++n) {
      CWdMember member = MakeMember("Scripts\\default" + std::to_string(n) + ".eco", bytes);
      member.hasIdentity = true;
      // The members share the same bytes, so the identity is what tells one script from another.
      member.identity = DefaultScriptIdentity(n);
      members.push_back(member);
    }
    CWdMember scout = MakeMember(kScoutScript, bytes);
    scout.hasIdentity = true;
    scout.identity = Identity(0x50);
    members.push_back(scout);
    MountTimed("scripts.wd", 5, members);
  }

  // Native n from generated code on the host; the stack and ebx come back whole.
  static int32_t Call(int32_t n, const void* on, std::vector<uint32_t> words = {}) {
    // The host goes in front of the words, so callers pass only the arguments that follow it.
    return vt_test::CallNativeOn(n, on, std::move(words));
  }
  // CreateUnit (166 or 167) of the type with slot names, for the host.
  CMapObject* Create(int32_t n, int x, int y, const char* type, const char* e1 = nullptr, const char* e2 = nullptr,
                     const char* s1 = nullptr, const char* s2 = nullptr, const char* script = nullptr) {
    // The native wants the script before the type, while this helper takes it last because few
    // tests name one. The answer is a plain 32-bit word that holds the object's address, or 0 when
    // nothing was made.
    return reinterpret_cast<CMapObject*>(
        Call(n, host, {U(x), U(y), 0, Word(script), Word(type), Word(e1), Word(e2), Word(s1), Word(s2)}));
  }
  // Positions count 256 to a cell: an x of 0x2980 lies in cell 0x29, which is 41.
  static std::pair<int, int> CellOf(const CMapObject* object) { return {object->x >> 8, object->y >> 8}; }

  // Declared before the recorders that keep its address, so it is built before them and destroyed
  // after them.
  std::vector<std::string> log;
  vt_test::CRecordingScriptGameFlow flow{&log};
  vt_test::CRecordingScriptGraphics graphics{&log};
  vt_test::CRecordingScriptGui gui{&log};
  CWorld* slotWorld = nullptr;
  int slot = -1;
  CPlayer* local = nullptr;
  CPlayer* rival = nullptr;
  CPlayerGroup* host = nullptr;
  CPlayerGroup* other = nullptr;
};

TEST_F(PlayerNatives, ThePlayerNativesReplaceTheirPlaceholdersAndTheSearchIsInstalled) {
  std::vector<int32_t> placeholders;
  for (int32_t n = 163; n <= 208; ++n) {
    if (GetNativeTable()[n] == GetPlaceholderNative(n)) placeholders.push_back(n);
  }
  EXPECT_TRUE(placeholders.empty()) << "still placeholders: " << ::testing::PrintToString(placeholders);
  auto* unit = new CBlockableUnit;
  ASSERT_EQ(unit->Init(Type("TANK")), 1);
  CBlockableUnit::blocked = {{40, 40}};
  int x = 40, y = 40;
  // Called through the service table and not by name, so this fails if the setup did not install
  // the search. With (40, 40) blocked, x and y come back as the neighbour (41, 40).
  EXPECT_EQ(SavedUnitServices().FindPlacementNear(slotWorld, unit, 0, &x, &y), 1);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(41, 40));
  ReleasePersistentRef(unit);
}

TEST_F(PlayerNatives, EveryPlayerNativeKeepsTheStackWholeFromGeneratedCode) {
  // Words() includes the host, which Call adds itself, hence the one less. A native without
  // arguments of its own gets an empty list.
  for (int32_t n = 163; n <= 205; ++n) Call(n, nullptr, std::vector<uint32_t>(kNativeList[n].Words() - 1, 0u));
  for (int32_t n = 163; n <= 205; ++n) Call(n, host, std::vector<uint32_t>(kNativeList[n].Words() - 1, 0u));
  // The calls without a host print error lines. They are dropped unchecked, as only the stack
  // matters in this test.
  ClearDebugScreen();
}

// The search tries the side neighbours before the diagonals, breadth first.
TEST_F(PlayerNatives, CreateUnitStandsOnTheNearestFreeCell) {
  struct Case {
    std::set<std::pair<int, int>> blocked;
    // From (40, 40) the cases pin the order +x, -x, +y, -y, then the diagonal (41, 41); with all
    // eight neighbours blocked the next ring starts at (42, 40). At the edges the cells outside 20
    // to 76 are passed over: from (76, 40) the +x neighbour would be 77, so the unit goes to 75.
    std::pair<int, int> start, cell;
  } cases[] = {
      {{}, {40, 40}, {40, 40}},
      {{{40, 40}}, {40, 40}, {41, 40}},
      {{{40, 40}, {41, 40}}, {40, 40}, {39, 40}},
      {{{40, 40}, {41, 40}, {39, 40}}, {40, 40}, {40, 41}},
      {{{40, 40}, {41, 40}, {39, 40}, {40, 41}}, {40, 40}, {40, 39}},
      {{{40, 40}, {41, 40}, {39, 40}, {40, 41}, {40, 39}}, {40, 40}, {41, 41}},
      {{{40, 40}, {41, 40}, {39, 40}, {40, 41}, {40, 39}, {41, 41}, {39, 41}, {41, 39}}, {40, 40}, {39, 39}},
      {{{40, 40}, {41, 40}, {39, 40}, {40, 41}, {40, 39}, {41, 41}, {39, 41}, {41, 39}, {39, 39}}, {40, 40}, {42, 40}},
      // The area (16, 16)-(80, 80) less the margin of 4: cells 20 to 76.
      {{{20, 20}, {21, 20}}, {20, 20}, {20, 21}},
      {{{76, 40}}, {76, 40}, {75, 40}},
      {{{40, 76}, {39, 76}, {41, 76}}, {40, 76}, {40, 75}},
  };
  // Units of earlier cases stay on the map and in the player's list, so the expected count grows
  // by one with each case. No case expects a cell that an earlier one has filled.
  int made = 0;
  for (const Case& c : cases) {
    CBlockableUnit::blocked = c.blocked;
    CMapObject* unit = Create(166, c.start.first, c.start.second, "TANK", "GUN");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(CellOf(unit), c.cell) << c.start.first << "," << c.start.second;
    // A third reference would mean that the native kept the one it made the unit with, and the
    // unit would outlive its removal from both lists.
    EXPECT_EQ(unit->GetRefCount(), 2) << "its square's list and its player's list hold it";
    EXPECT_EQ(Call(188, host), ++made);
  }
  EXPECT_EQ(TakeScreenText(), "");
}

TEST_F(PlayerNatives, TheSearchTriesEachCellOfTheBoundsOnceAndGivesUp) {
  auto* unit = new CBlockableUnit;
  ASSERT_EQ(unit->Init(Type("TANK")), 1);
  CBlockableUnit::blockAll = true;
  CBlockableUnit::tries = 0;
  int x = 30, y = 50;
  EXPECT_EQ(FindPlacementNear(slotWorld, unit, 0, &x, &y), 0);
  // 76 - 20 + 1 = 57 cells each way, 3249 in all. A higher number would mean that the search
  // visits cells twice, a lower one that it skips some.
  EXPECT_EQ(CBlockableUnit::tries, 57 * 57) << "cells 20 to 76 each way, the start once";
  // A failed search leaves the caller's coordinates as they were.
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(30, 50));
  CBlockableUnit::tries = 0;
  x = 300;
  EXPECT_EQ(FindPlacementNear(slotWorld, unit, 0, &x, &y), 0);
  EXPECT_EQ(CBlockableUnit::tries, 1) << "a start off the grid is tried alone";
  EXPECT_EQ(FindPlacementNear(nullptr, unit, 0, &x, &y), 0);
  ReleasePersistentRef(unit);

  // A unit that finds no place goes again, unreported.
  EXPECT_EQ(Create(166, 40, 40, "TANK", "GUN"), nullptr);
  EXPECT_EQ(Call(188, host), 0);
  EXPECT_EQ(TakeScreenText(), "");
}

TEST_F(PlayerNatives, CreateUnitAtAnOccupiedCellReportsTheBadPositionAndLeavesNoUnit) {
  // Native 167 takes the cell exactly as given and does not search.
  CMapObject* unit = Create(167, 44, 45, "TANK", "GUN");
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(CellOf(unit), std::make_pair(44, 45));
  CBlockableUnit::blocked = {{50, 50}};
  // Native 166 would move on to a neighbour of (50, 50) here; 167 gives up and reports the
  // position instead.
  EXPECT_EQ(Create(167, 50, 50, "TANK", "GUN"), nullptr);
  EXPECT_EQ(TakeScreenText(), vt_test::ScriptErrorLine(host, "CreateUnit - Bad position()"));
  EXPECT_EQ(Call(188, host), 1);
}

TEST_F(PlayerNatives, ABadTemplateIsReportedAndMakesNothing) {
  // An item fits only when all its flags are among the slot's; sharing one is not enough. SEAT has
  // 3 and the TANK's slot 6, so they share bit 2, yet bit 1 is not offered and the template is
  // bad. GUN (4) and MOUNT (2) lie wholly within 6, while the slot of MOUNT offers 8, which SIGHT
  // has and GUN lacks.
  struct Case {
    const char* what;
    const char* type;
    const char* e1;
    const char* e2;
    const char* s1;
  } cases[] = {
      {"no type", nullptr, "GUN", nullptr, nullptr},
      {"unknown type", "NOSUCH", "GUN", nullptr, nullptr},
      {"a building", "TOWER", nullptr, nullptr, nullptr},
      {"not a unit", "ROCK", nullptr, nullptr, nullptr},
      {"missing equipment for slot 0", "TANK", nullptr, nullptr, nullptr},
      {"equipment for the missing slot 1", "TANK", "GUN", "GUN", nullptr},
      {"unknown equipment", "TANK", "NOSUCH", nullptr, nullptr},
      {"equipment that does not fit", "TANK", "SEAT", nullptr, nullptr},
      {"sub-equipment on an item without its slot", "TANK", "GUN", nullptr, "SIGHT"},
      {"unknown sub-equipment", "HOVER", "MOUNT", "GUN", "NOSUCH"},
      {"sub-equipment that does not fit", "HOVER", "MOUNT", "GUN", "GUN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Create(166, 40, 40, c.type, c.e1, c.e2, c.s1), nullptr) << c.what;
    // The text is taken after each case, so every bad template has to print its own line and no
    // more.
    EXPECT_EQ(TakeScreenText(), vt_test::ScriptErrorLine(host, "CreateUnit - Bad template()")) << c.what;
  }
  // None of the bad templates may leave a half-equipped unit behind in the player's list.
  EXPECT_EQ(Call(188, host), 0);

  // The good forms: an item with its sub-item, and a named script.
  auto* hover = dynamic_cast<CUnitBase*>(Create(166, 40, 40, "HOVER", "MOUNT", "GUN", "SIGHT"));
  ASSERT_NE(hover, nullptr);
  ASSERT_NE(hover->GetEquipment(0), nullptr);
  ASSERT_NE(hover->GetEquipment(0)->GetEquipment(0), nullptr);
  EXPECT_EQ(hover->GetEquipment(0)->GetEquipment(0)->typeId, Type("SIGHT"));
  EXPECT_EQ(hover->GetEquipment(1)->typeId, Type("GUN"));
  auto* scout = dynamic_cast<CMovable*>(Create(166, 42, 40, "TANK", "GUN", nullptr, nullptr, nullptr, "scout"));
  ASSERT_NE(scout, nullptr);
  // Identity 0x50 belongs to the scout script alone in the mounted archive, so the unit did not
  // fall back to a default script.
  EXPECT_EQ(scout->GetScriptIdentity().bytes, Identity(0x50).bytes);
  EXPECT_EQ(TakeScreenText(), "");
}

TEST_F(PlayerNatives, CreateBuildingTestsTheFootprintWithTheRotationBits) {
  // The hook below is a lambda without captures, so what it shares with the test has to be static.
  // The list is therefore cleared before use.
  static std::vector<std::string> tests;
  static int answer = 3;
  tests.clear();
  PlacementHooks().testBuildingPlacement = [](CGameObject*, int x, int y, int level, int rotation, int flags) {
    tests.push_back(std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(level) + " r" +
                    std::to_string(rotation) + " " + std::to_string(flags));
    return answer;
  };
  // Only the top two bits of the heading count: 0xC5 >> 6 gives rotation 3 for the footprint test,
  // and the building keeps 0xC0. In the same way 0x40 gives rotation 1.
  auto* tower = reinterpret_cast<CMapObject*>(Call(163, host, {30, 31, 0, 0xC5, Word("TOWER")}));
  ASSERT_NE(tower, nullptr);
  EXPECT_EQ(CellOf(tower), std::make_pair(30, 31));
  EXPECT_EQ(tower->heading, 0xC0);
  answer = 0;
  EXPECT_EQ(Call(163, host, {34, 31, 0, 0x40, Word("TOWER")}), 0) << "the footprint does not fit";
  EXPECT_EQ(tests, (std::vector<std::string>{"30,31,0 r3 0", "34,31,0 r1 0"}));
  // The hook would accept again from here on, so the three refusals below come from the native's
  // own checks. The list of tests stays at two, which shows that the hook was not even asked.
  answer = 3;
  EXPECT_EQ(Call(163, host, {36, 31, 0, 0, Word("TANK")}), 0) << "not a building";
  EXPECT_EQ(Call(163, host, {36, 31, 0, 0, 0}), 0);
  EXPECT_EQ(Call(163, nullptr, {36, 31, 0, 0, Word("TOWER")}), 0);
  EXPECT_EQ(tests.size(), 2u);
  EXPECT_EQ(Call(185, host), 1);
  // A range of 2 around (30, 31) holds the tower; around (40, 31) it begins at cell 38 and does
  // not.
  EXPECT_EQ(Call(184, host, {30, 31, 0, 2}), 1);
  EXPECT_EQ(Call(184, host, {40, 31, 0, 2}), 0);
  // The refused buildings print nothing, unlike a bad template for a unit.
  EXPECT_EQ(TakeScreenText(), "");
}

TEST_F(PlayerNatives, GetNumberOfUnitsCountsByArmsAndCategory) {
  // Categories 0, 1, 2, 4 and 6; the first two armed.
  Create(166, 30, 30, "TANK", "GUN");
  Create(166, 32, 30, "HOVER", "MOUNT", "GUN");
  Create(166, 34, 30, "BOAT");
  Create(166, 36, 30, "GUNSHIP", "MOUNT");
  Create(166, 38, 30, "CRAWLER");
  ASSERT_EQ(TakeScreenText(), "");
  // 0x2000 takes the armed units and 0x1000 the unarmed ones, while the low four bits choose the
  // categories. Both halves are needed: 0x3000 alone and 0xF alone count nothing. GUNSHIP carries
  // only a MOUNT and counts as unarmed.
  struct Case {
    uint32_t mask;
    int count;
  } cases[] = {
      {0x1000 | 0x2000 | 0xF, 4}, {0x2000 | 0xF, 2}, {0x1000 | 0xF, 2}, {0x2000 | 0x1, 1},
      {0x1000 | 0x8, 1},          {0x1000 | 0x2000, 0}, {0xF, 0},       {0x1000 | 0x4, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(Call(187, host, {c.mask}), c.count) << std::hex << c.mask;
  // The full mask finds only 4 of these 5, because none of its four category bits takes in the
  // CRAWLER's category 6.
  EXPECT_EQ(Call(188, host), 5);
  EXPECT_EQ(Call(186, host, {34, 30, 0, 2}), 3) << "cells 32 to 36";
  EXPECT_EQ(Call(186, other, {34, 30, 0, 2}), 0) << "only the player's own";
  Call(187, nullptr, {7});
  EXPECT_EQ(TakeScreenText(), vt_test::ScriptErrorLine(nullptr, "GetNumberOfUnits(7)"));
}

TEST_F(PlayerNatives, SavedUnitsAreReplacedCopiedAndRestoredThroughTheSearch) {
  // Saved-unit kinds: bits 0-2 the movement class (1 on the ground, 2 movement kind 2).
  Create(166, 30, 30, "TANK", "GUN");
  Create(166, 32, 30, "BOAT");
  // Tank and boat are saved into list 7 at indexes 0 and 1, so the answer is 1 while the list
  // holds 2.
  EXPECT_EQ(Call(199, host, {7}), 1) << "the index of the last one saved";
  EXPECT_EQ(Call(194, host, {7}), 2);
  Create(166, 34, 30, "TANK", "GUN");
  // A second tank is on the map by now, but mask 0x2 takes only the boat. A count of 1 shows that
  // the old entries were dropped and not added to.
  Call(198, host, {7, 0x2});  // the boat only, in place of the first list
  EXPECT_EQ(Call(194, host, {7}), 1);
  // The destination comes first: list 8 becomes a copy of list 7. The boat in it is then counted
  // under kind 0x2 and not under 0x1.
  EXPECT_EQ(Call(189, host, {8, 7}), 1);
  EXPECT_EQ(Call(194, host, {8}), 1);
  EXPECT_EQ(Call(193, host, {8, 0x1}), 0);
  EXPECT_EQ(Call(193, host, {8, 0x2}), 1);
  Call(195, host, {9, Word(Create(166, 36, 30, "TANK", "GUN"))});
  EXPECT_EQ(Call(194, host, {9}), 1);

  CBlockableUnit::blocked = {{50, 50}};
  // Saving leaves the units on the map, so the four created above and the restored boat make 5.
  EXPECT_EQ(Call(192, host, {8, 50, 50, 0}), 1);
  EXPECT_EQ(Call(188, host), 5);
  EXPECT_EQ(Call(186, host, {51, 50, 0, 0}), 1) << "restored on the first free neighbour";
  Call(190, host, {8});
  EXPECT_EQ(Call(194, host, {8}), 0);
  EXPECT_EQ(Call(194, nullptr, {8}), 0);
  EXPECT_EQ(TakeScreenText(), "");

  Call(195, host, {9, 0});
  EXPECT_EQ(TakeScreenText(), vt_test::ScriptErrorLine(host, "SaveUnit()"));
  Call(199, nullptr, {7});
  EXPECT_EQ(TakeScreenText(), vt_test::ScriptErrorLine(nullptr, "SaveUnits()"));
}

TEST_F(PlayerNatives, VictoryAndDefeatEndTheMissionForTheLocalPlayerOnce) {
  auto* mission = static_cast<CMissionHost*>(slotWorld->GetMissionHost());
  // Neither outcome writes 7, so the 1 read below has to come from the victory.
  mission->result = 7;
  Call(180, host);
  EXPECT_EQ(mission->result, 1);
  EXPECT_EQ(log, std::vector<std::string>{"end message"});
  log.clear();
  // The rival's victory also leaves the mission's result alone; it is still 1 after the defeat
  // that follows.
  Call(180, other);
  EXPECT_TRUE(log.empty()) << "another player's victory shows nothing";

  Call(181, other);
  EXPECT_EQ(Call(168, other), 0);
  EXPECT_EQ(mission->result, 1);
  ASSERT_EQ(log.size(), 1u);
  // Only the end of the line is compared, the 13 characters of "type 0 raised".
  EXPECT_EQ(log[0].substr(log[0].size() - 13), "type 0 raised");
  Call(181, other);
  EXPECT_EQ(TakeScreenText(), vt_test::ScriptErrorLine(other, "Defeat()")) << "defeated already";
  // Once a player is defeated, both natives refuse and report, whichever is called.
  Call(180, other);
  EXPECT_EQ(TakeScreenText(), vt_test::ScriptErrorLine(other, "Victory()"));

  log.clear();
  // A victory does not take the player out of play: the host has won already and can still be
  // defeated, which turns the result from 1 to 0.
  Call(181, host);
  EXPECT_EQ(mission->result, 0);
  EXPECT_EQ(log, std::vector<std::string>{"end message"});
  EXPECT_EQ(Call(168, nullptr), 0);
  EXPECT_EQ(TakeScreenText(), "") << "GetPlayerFlags reports nothing";
}

TEST_F(PlayerNatives, TheInPlayWordIsStoredWithTheGroup) {
  auto* group = new CPlayerGroup;
  EXPECT_EQ(group->inPlay, 1);
  // Changed from the constructor's 1, so that a loader that skipped the word would be noticed.
  group->inPlay = 0;
  std::string bytes = vt_test::SaveGraph(group);
  int32_t error = -1;
  CSerializable* read = vt_test::LoadGraph(bytes, &error);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(error, eStreamOk);
  auto* copy = dynamic_cast<CPlayerGroup*>(read);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->inPlay, 0);
  // Saving the copy again has to give the same bytes, which also covers stored fields this test
  // does not name.
  EXPECT_EQ(vt_test::SaveGraph(copy), bytes);
  DiscardObject(read);
  ReleasePersistentRef(group);
}

TEST_F(PlayerNatives, SetEnemyClearsTheAlliancesOnBothSides) {
  // Bit 0x8 is 1 << 3, the rival's number. It starts set, so finding it clear afterwards is the
  // native's doing.
  local->SetMaskA(0x8);
  rival->SetEnemy(2, 1);
  Call(205, host, {Word(other)});
  EXPECT_EQ(local->GetMaskA() & 0x8, 0);
  EXPECT_EQ(rival->GetEnemyMask() & 0x4, 0);
  EXPECT_EQ(local->GetFriends() & 0x8, 0);
  EXPECT_EQ(rival->GetFriends() & 0x4, 0);
  // A missing other player is reported with its address as eight hex digits.
  Call(205, host, {0});
  EXPECT_EQ(TakeScreenText(), vt_test::ScriptErrorLine(host, "SetEnemy(00000000)"));
}

TEST_F(PlayerNatives, IdentityColourStartPointsAndScriptData) {
  EXPECT_EQ(Call(174, host), 2);
  // The player's bit, 1 << 2.
  EXPECT_EQ(Call(175, host), 0x4);
  EXPECT_EQ(Call(173, host), 1);
  EXPECT_EQ(Call(172, host), 2);
  Call(171, host, {16});
  EXPECT_EQ(Call(172, host), 2) << "colours past 15 are ignored";
  Call(171, host, {15});
  EXPECT_EQ(Call(172, host), 15);
  Call(177, host, {Word("Alpha")});
  // The native answers the address of the player's own name, not that of a copy.
  EXPECT_EQ(reinterpret_cast<const char16_t*>(Call(176, host)), local->GetNameAddress());
  EXPECT_EQ(Call(169, host, {Word("NOSUCH")}), 0);
  Call(170, host, {Word("NOSUCH")});

  // Start points are indexed by player number and counted from the corner of the area at (16, 16),
  // so entry {5, 9} for player 2 gives 21 and 25.
  slotWorld->levelInfo.startPoints[2] = {5, 9, 1};
  EXPECT_EQ(Call(183, host), 16 + 5);
  EXPECT_EQ(Call(182, host), 16 + 9);
  EXPECT_EQ(Call(183, other), -1) << "no start point for player 3";

  Call(204, host, {3, 77});
  EXPECT_EQ(Call(203, host, {3}), 77);
  // An index that was never set reads as 0.
  EXPECT_EQ(Call(203, host, {9}), 0);
  Call(204, host, {U(-1), 0});
  EXPECT_EQ(local->GetScriptDataSize(), 0) << "-1 clears the data";
  EXPECT_EQ(TakeScreenText(), "");

  // The expected line is spelled out for each native because not all of them print their
  // arguments: SetSideColor leaves out its 3, while SetName puts its string in quotes.
  struct Row {
    int32_t n;
    std::vector<uint32_t> words;
    std::string call;
  } rows[] = {
      {174, {}, "GetNumber()"},
      {171, {3}, "SetSideColor()"},
      {177, {Word("Alpha")}, "SetName('Alpha')"},
      {169, {Word("LASER")}, "IsResearchInvented('LASER')"},
      {204, {3, 4}, "SetScriptData(3,4)"},
      {200, {3}, "GetScriptUnit(3)"},
      {184, {1, 2, 0, 4}, "GetNumberOfBuildings(1,2,0,4)"},
  };
  for (const Row& row : rows) {
    Call(row.n, nullptr, row.words);
    EXPECT_EQ(TakeScreenText(), vt_test::ScriptErrorLine(nullptr, row.call)) << row.n;
  }
  Call(177, host, {0});
  EXPECT_EQ(TakeScreenText(), vt_test::ScriptErrorLine(host, "SetName('(null)')"));
}

TEST_F(PlayerNatives, TheViewCameraMovesOnlyForTheViewingPlayer) {
  Call(179, host, {10, 20, 30, 0, 0, 1});
  Call(178, host, {10, 20, 30, 0, 0, 1, 5, 0});
  EXPECT_TRUE(log.empty()) << "nobody's view is shown";
  flow.currentPlayer = rival;
  Call(179, host, {10, 20, 30, 0, 0, 1});
  EXPECT_TRUE(log.empty());
  // Only the player whose view is shown may move the camera. The same call had no effect with no
  // current player and with the rival as the current one.
  flow.currentPlayer = local;
  Call(179, host, {10, 20, 30, 0, 0, 1});
  EXPECT_FALSE(log.empty());
  size_t placed = log.size();
  Call(178, host, {10, 20, 30, 0, 0, 1, 5, 0});
  // The exact steps are not pinned here, only that the second native adds some of its own.
  EXPECT_GT(log.size(), placed);
}

}  // namespace
