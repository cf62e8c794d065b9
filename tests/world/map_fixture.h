// Map objects on a cleared level grid: types with hit points, armour, height modes and a damage
// effect, a model whose footprints and extents a test sets, player groups and a current world
// whose area is the whole grid less a margin of 16 cells.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/math_tables.h"
#include "platform/str_printf.h"
#include "tests/world/object_fixture.h"
#include "world/game_flow_state.h"
#include "world/level_grid.h"
#include "world/map_hooks.h"
#include "world/map_object.h"
#include "world/marker_object.h"
#include "world/object_services.h"
#include "world/player_group.h"

namespace vt_test {

inline const char kMapTypes[] = R"(
type 1
record BLOCK
  cell 0 0x1
  cell 1 "block"
  cell 8 "" -1 "SMOKE" -1 "" -1 "" -1
  cell 16 200
  cell 17 25
  cell 19 1
record RAFT
  cell 0 0x1
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 50
  cell 19 3
record KITE
  cell 0 0x1
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 50
  cell 19 2
record ROCK
  cell 0 0x1
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 0x10064
record SWIMMER
  cell 0 0x1100101
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 19 1
  cell 31 1 0
  cell 34 0x08
record FLYER
  cell 0 0x1100101
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 19 1
  cell 34 0x20
record PIECE
  cell 0 0x201
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 1
record SLAB
  cell 0 0x201
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x100
type 4
record SMOKE
  cell 0 0x80401
  cell 1 "blast"
  cell 8 "" -1 "" -1 "" -1 "" -1
)";

// A map object of any class id with a player group of its own and a neutral answer.
class CTestMapObject : public CMapObject {
 public:
  uint32_t GetClassId() const override { return classId; }
  CPlayerGroup* GetPlayer() const override { return player; }
  int IsNeutralOnMap() const override { return neutral; }
  int IsAircraft() const override { return aircraft; }
  int ClosesLinks(int value) const override { return closes; }
  int IsVisibleTo(uint16_t sideMask) const override { return visible; }
  void SetFlagBits(uint32_t bits) { m_flags |= bits; }

  uint32_t classId = kClassIdMapObject;
  CPlayerGroup* player = nullptr;
  int neutral = 0;
  int aircraft = 0;
  int closes = 0;
  int visible = 1;
};

// The map panel's symbol calls and the sides it shows.
class CFakeGameFlow : public CGameFlowServices {
 public:
  CWorld* GetMapPanelWorld() override { return nullptr; }
  void DrawMapSymbol(int mode, int cellX, int cellY, int level, uint16_t sideBits, int colour,
                     int show) override {
    calls.push_back(
        pal::StrPrintf("%d %d,%d,%d %x %d %d", mode, cellX, cellY, level, sideBits, colour, show));
  }
  void RedrawMapCells(int layers, int cellX, int cellY, int level) override {}
  void RedrawMapRect(const CGridRect& rect, int level, int flag) override {}
  uint16_t GetMapShownSides() override { return shownSides; }
  void AdvanceLoadingPhase(int phase) override {}

  std::vector<std::string> calls;
  uint16_t shownSides = 0x0003;
};

// A footprint word from four rows of '#' (held) and '.', with the object's own cell in the box.
inline uint32_t FootprintWord(std::initializer_list<const char*> rows, int anchorRow, int anchorColumn) {
  uint32_t word = static_cast<uint32_t>(anchorRow) << 28 | static_cast<uint32_t>(anchorColumn) << 30;
  int row = 0;
  for (const char* text : rows) {
    for (int column = 0; column < 4 && text[column]; ++column) {
      if (text[column] == '#') word |= 1u << (15 - (row * 4 + column));
    }
    ++row;
  }
  return word;
}

inline CPosition At(int x, int y, int z = 0) {
  return {static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(z)};
}

class MapTest : public ObjectTest {
 protected:
  void SetUp() override {
    ObjectTest::SetUp();
    BuildMathTables();
    ClearLevelGrid();
    block = &fakes->models.Add("block");
    LoadTypes(kMapTypes, 2);
    for (int n = 0; n < kPlayerSlots; ++n) groups[n].SetSideBit(static_cast<uint16_t>(1u << n));
    MapHooks().worldArea = [](const CWorld*, CGridRect* area) {
      *area = {16, 16, 240, 240};
      return 1;
    };
    WorldSlots.current = FakeWorld();
    GameGenerator.SetSeed(1);
    fakes->log.clear();
  }
  void TearDown() override {
    ClearLevelGrid();  // the lists let go of what stands on the map
    for (CMapObject* object : made) ReleasePersistentRef(object);
    made.clear();
    MapHooks() = CMapHooks();
    WorldSlots = CWorldSlots();
    BindQueryCounters(nullptr, nullptr);
    ObjectTest::TearDown();
  }

  // A map object of the type, held until the test ends; footprint objects hold more than their
  // own cell.
  CTestMapObject* Make(const char* type, bool footprint = false, uint32_t classId = kClassIdMapObject) {
    auto* object = new CTestMapObject;
    object->classId = classId;
    EXPECT_EQ(object->Init(Type(type)), 1) << type;
    object->singleCell = footprint ? 0 : 1;
    made.push_back(object);
    return object;
  }

  static int ListSize(int sx, int sy) {
    CSquareObjectList* list = SquareObjectLists[sy][sx];
    return list ? list->GetSize() : 0;
  }
  static bool Listed(const CGameObject* object, int sx, int sy) {
    CSquareObjectList* list = SquareObjectLists[sy][sx];
    for (int i = 0; list && i < list->GetSize(); ++i) {
      if ((*list)[i] == object) return true;
    }
    return false;
  }

  CFakeModels::Model* block = nullptr;
  CPlayerGroup groups[kPlayerSlots];
  std::vector<CMapObject*> made;
};

}  // namespace vt_test
