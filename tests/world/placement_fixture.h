// Placement lines on a cleared level grid: unit, building, flying-unit, piece and item types,
// unit bases and map objects standing in for the classes the lines make, a current world in
// slot 1 whose area starts at (32, 32), and recording hooks for the classes that come later.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/debug_screen.h"
#include "tests/world/world_fixture.h"
#include "world/class_registry.h"
#include "world/game_flow_players.h"
#include "world/object_creation.h"
#include "world/placement_hooks.h"
#include "world/placement_lines.h"
#include "world/unit_base.h"
#include "world/world_setup.h"

namespace vt_test {

// Units of race 1 (kind 1); buildings, one with a default item in slot 0 (kind 1, race 0); pieces,
// a train and plain map objects, one without hit points (kind 4); items (kinds 2 and 3); a transient; race
// records 2 and 5.
inline const char kLineTypes[] = R"(
type 1 race 1
record TANK
  cell 0 0x1100101
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 200
  cell 34 0x08
record HAWK
  cell 0 0x11100101
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 40
type 1
record DEPOT
  cell 0 0x10101
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 300
  cell 28 "CANNON" -1 "" -1 "" -1 "" -1
record BARN
  cell 0 0x10101
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 300
  cell 28 "" -1 "" -1 "" -1 "" -1
type 4
record WALL
  cell 0 0x201
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
record ROCK
  cell 0 0x1
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
record SIGN
  cell 0 0x1
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
record LOCO
  cell 0 0x100201
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
record SMOKE
  cell 0 0x80401
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
type 3
record CANNON
  cell 0 0x102
  cell 1 "cannon"
  cell 8 "" -1 "" -1 "" -1 "" -1
record SCOPE
  cell 0 0x2
  cell 1 "scope"
  cell 8 "" -1 "" -1 "" -1 "" -1
type 2
record PLATING
  cell 0 0x2
  cell 1 "scope"
  cell 8 "" -1 "" -1 "" -1 "" -1
type 10 race 2
record RACE_TWO
  cell 0 "two"
type 10 race 5
record RACE_FIVE
  cell 0 "five"
)";

// A unit base made with the class id of its factory: the units, buildings and flying units.
template <uint32_t Id>
class CLineUnit : public CUnitBase {
 public:
  uint32_t GetClassId() const override { return Id; }
};

// A map object with a player and four equipment slots, made with the class id of its factory:
// pieces, trains and equipment items.
class CLineObject : public CMapObject {
 public:
  uint32_t GetClassId() const override { return classId; }
  void Deactivate() override {
    for (CGameObject*& part : slots) {
      if (!part) continue;
      part->parent = nullptr;
      ReleasePersistentRef(part);
      part = nullptr;
    }
    CMapObject::Deactivate();
  }
  CGameObject* GetEquipment(int slot) const override { return slot >= 0 && slot < 4 ? slots[slot] : nullptr; }
  int AttachEquipment(CGameObject* part, int slot, int onPart) override {
    for (int n = 0; slot == -1 && n < 4; ++n) {
      if (!slots[n]) slot = n;
    }
    if (slot < 0 || slot >= 4) return 0;
    if (onPart) return slots[slot] ? slots[slot]->AttachEquipment(part, 0, 0) : 0;
    if (slots[slot]) return 0;
    part->AddRef();
    part->parent = this;
    slots[slot] = part;
    return 1;
  }
  CPlayerGroup* GetPlayer() const override { return player; }
  int SetPlayer(CPlayerGroup* group) override {
    player = group;
    return 1;
  }

  uint32_t classId = kClassIdMapObject;
  CGameObject* slots[4] = {};
  CPlayerGroup* player = nullptr;
};

template <uint32_t Id>
CSerializable* NewLineObject() {
  auto* object = new CLineObject;
  object->classId = Id;
  return object;
}

// What the hooks of the later classes were called with, one line per call.
inline CallLog* g_hookLog = nullptr;

class PlacementLinesTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ClearClassRegistry();
    RegisterWorldClasses();
    static CClassRegistration nodes[] = {
        {nullptr, kClassIdUnit, NewObjectOf<CLineUnit<kClassIdUnit>>},
        {nullptr, kClassIdFlyingUnit, NewObjectOf<CLineUnit<kClassIdFlyingUnit>>},
        {nullptr, kClassIdBuilding, NewObjectOf<CLineUnit<kClassIdBuilding>>},
        {nullptr, kClassIdPassiveObject, NewLineObject<kClassIdPassiveObject>},
        {nullptr, kClassIdTrain, NewLineObject<kClassIdTrain>},
        {nullptr, kClassIdAttachedEffect, NewLineObject<kClassIdAttachedEffect>},
        {nullptr, kClassIdWeapon, NewLineObject<kClassIdWeapon>},
        {nullptr, kClassIdEquipment, NewLineObject<kClassIdEquipment>},
    };
    ASSERT_EQ(RegisterClasses(nodes, static_cast<int>(std::size(nodes))), 1);
    for (const char* name : {"cannon", "scope"}) fakes->models.Add(name);
    LoadTypes(kLineTypes, 3);
    for (int n = 0; n <= 4; ++n) fakes->scripts.Add(DefaultScriptIdentity(n));
    ASSERT_EQ(AddWorldToSlot(NewWorld({128, 128, 160, 160})), 0);
    world->area = {32, 32, 96, 96};
    ASSERT_EQ(AddWorldToSlot(world), 1);
    world = nullptr;  // the slot owns it
    ClearDebugScreen();
    g_hookLog = &hookLog;
  }
  void TearDown() override {
    RemoveAllWorlds();  // what stands in them first, then the players' parts
    RemovePlayers();
    PlacementHooks() = CPlacementHooks();
    g_hookLog = nullptr;
    ClearDebugScreen();
    WorldTest::TearDown();
  }

  // Hooks of the later classes that log their calls; the pieces and trains they place enter
  // the world at the cell given.
  static void InstallLaterClasses() {
    CPlacementHooks& hooks = PlacementHooks();
    hooks.placeBridge = [](CGameObject* piece, int x, int y, int a, int b, int c) {
      Log("bridge", piece, {x, y, a, b, c});
      piece->PlaceAtCell(x, y, 0, 0, 1);
    };
    hooks.placeCornerOrEdge = [](CGameObject* piece, int x, int y, int a, int b, int c) {
      Log("corner", piece, {x, y, a, b, c});
      piece->PlaceAtCell(x, y, 0, 0, 1);
    };
    hooks.placeRailroad = [](CGameObject* piece, int x, int y, int a, int b, int c, int d, int e) {
      Log("railroad", piece, {x, y, a, b, c, d, e});
      piece->PlaceAtCell(x, y, 0, 0, 1);
    };
    hooks.setRailParameters = [](CGameObject* train, int a, int b, int c, int d) {
      Log("rail", train, {a, b, c, d});
    };
    hooks.setFlyingNumber = [](CGameObject* unit, int32_t number) { Log("number", unit, {number}); };
    hooks.setFlyingFlags = [](CGameObject* unit, uint32_t bits, int set) {
      Log("flags", unit, {static_cast<int>(bits), set});
    };
    hooks.linkNeighbours = [](CGameObject* building, int atOnce) { Log("link", building, {atOnce}); };
  }

  static void Log(const char* what, const CGameObject* object, std::initializer_list<int> numbers) {
    std::string line = std::string(what) + " " + (object->record ? object->record->GetName() : "-");
    for (int n : numbers) line += " " + std::to_string(n);
    g_hookLog->push_back(line);
  }

  // Every object listed in the world's squares, once each.
  static std::vector<CGameObject*> Listed() {
    std::vector<CGameObject*> found;
    for (auto& row : SquareObjectLists) {
      for (CSquareObjectList* list : row) {
        for (int i = 0; list && i < list->GetSize(); ++i) found.push_back((*list)[i]);
      }
    }
    return found;
  }

  static bool DebugScreenShows(const std::string& text) {
    for (int row = 0; row < kDebugRows; ++row) {
      std::string line;
      for (int column = 0; column < kDebugColumns && GetDebugCell(column, row); ++column)
        line += static_cast<char>(GetDebugCell(column, row));
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  static const char* Name(const CGameObject* object) {
    return object && object->record ? object->record->GetName() : "-";
  }

  CallLog hookLog;
};

}  // namespace vt_test
