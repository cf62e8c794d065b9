// Buildings: the ground made ready under them, orders, weapons given targets, connectors toward
// their neighbours, the collapse, the area's edge and the stored form.
#include "objects/buildings/building.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/objects_setup.h"
#include "objects/weapons/weapon.h"
#include "tests/world/world_fixture.h"
#include "world/class_registry.h"
#include "world/level_grid.h"
#include "world/order.h"
#include "world/unit_hooks.h"
#include "world/world_setup.h"

namespace {

using vt_test::WorldTest;

// DEPOT names two guns, and cell 36 set to 1 lets DEPOT and RUIN link to their neighbours. In cell
// 16 of the collapses, COLLAPSE has 3 ticks of waiting and 4 of sinking, QUICK has 2 and none. The
// tests count on these numbers.
const char kBuildingTypes[] = R"(
type 1
record DEPOT
  cell 0 0x10101
  cell 1 "depot"
  cell 8 "" -1 "" -1
  cell 12 "" -1
  cell 14 "" -1
  cell 16 500
  cell 23 1 1 0 0
  cell 28 "GUN" -1
  cell 30 "GUN" -1 "" -1 "" -1
  cell 36 1
  cell 37 "" -1
record HUT
  cell 0 0x10101
  cell 1 "depot"
  cell 8 "" -1 "" -1
  cell 12 "" -1
  cell 14 "" -1
  cell 16 500
  cell 28 "" -1 "" -1 "" -1 "" -1
  cell 36 0
  cell 37 "" -1
record RUIN
  cell 0 0x10101
  cell 1 "depot"
  cell 8 "" -1 "" -1
  cell 12 "COLLAPSE" -1
  cell 14 "RUBBLE" -1
  cell 16 500
  cell 28 "" -1 "" -1 "" -1 "" -1
  cell 36 1
  cell 37 "" -1
record SHACK
  cell 0 0x10101
  cell 1 "depot"
  cell 8 "" -1 "" -1
  cell 12 "QUICK" -1
  cell 14 "" -1
  cell 16 500
  cell 28 "" -1 "" -1 "" -1 "" -1
  cell 36 0
  cell 37 "" -1
record RUBBLE
  cell 0 0x201
  cell 1 "rubble"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
type 3
record GUN
  cell 0 0x102
  cell 1 "gun"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 17 4
  cell 27 "SHELLS" -1
  cell 29 8
  cell 30 1
  cell 39 5
record SHELLS
  cell 0 0x10401
  cell 1 "gun"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 2
  cell 23 "" -1
  cell 28 8
  cell 34 "" -1
type 4
record COLLAPSE
  cell 0 0x10004
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 1 3 4
record QUICK
  cell 0 0x10004
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 1 2 0
)";

class Buildings : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    vt_test::CFakeModels::Model& depot = fakes->models.Add("depot");
    // Each footprint of the model gets the same shape, two by two cells in the upper left corner,
    // so a building covers its cell and the next one in x and in y.
    for (uint32_t& footprint : depot.footprints) footprint = vt_test::FootprintWord({"##..", "##..", "....", "...."}, 0, 0);
    // Row-major; heading 0 reads row r, column c of the footprint from T[c][3 - r].
    depot.footprintHeights[3] = 300;
    // Index 3 is T[0][3], which is row 0, column 0. Index 7 is T[1][3], row 0, column 1. The upper
    // row thus stands 300 and 200 high and the lower one 100 and 400.
    depot.footprintHeights[7] = 200;
    depot.footprintHeights[2] = 100;
    depot.footprintHeights[6] = 400;
    // Four frames run from 0 to 3, so a connector that moves one frame a tick is fully open after
    // three ticks.
    depot.channelFrames[0] = depot.channelFrames[1] = 4;
    fakes->models.Add("rubble");
    fakes->models.Add("gun");
    LoadTypes(kBuildingTypes, 3);
    ClearClassRegistry();
    RegisterWorldClasses();
    RegisterObjectClasses();
    // The hooks are global, so the old set is kept here and put back in TearDown; otherwise later
    // tests would run with this fixture's hook.
    savedHooks = UnitHooks();
    // The hook returns the type it is given, so the side has no influence on the ammunition.
    UnitHooks().sideAmmunitionType = [](const CPlayerGroup*, int32_t type) { return type; };
  }
  void TearDown() override {
    for (CBuilding* building : buildings) {
      // Some tests remove a building themselves, and a finished collapse takes it off the map, so
      // only those still standing are removed here. Links are cut before the test's reference is
      // given up.
      if (building->GetFlags() & kObjectOnMap) building->RemoveFromWorld(0);
      building->ReleaseLinks(0);
      ReleasePersistentRef(building);
    }
    UnitHooks() = savedHooks;
    ClearLevelGrid();
    WorldTest::TearDown();
  }
  // A building of the type placed at the cell, its equipment made; the test holds it too.
  CBuilding* Build(const char* type, int cellX, int cellY, int level = 0, uint8_t heading = 0) {
    auto* building = new CBuilding;
    EXPECT_EQ(building->Init(Type(type)), 1);
    building->player = &groups[0];
    building->singleCell = 0;
    building->PlaceAtCell(cellX, cellY, level, heading, 1);
    building->Init2(-1);
    buildings.push_back(building);
    return building;
  }
  static int Order(CBuilding* building, uint16_t code, int p0 = 0, CGameObject* target = nullptr) {
    // The first parameter is cut to a byte, and the second is fixed at 44. An order to attack a
    // point takes the first one as the cell's x. The result is 1 when the order was carried out
    // and 0 when it was refused.
    COrder order(code);
    order.params[0] = static_cast<uint8_t>(p0);
    order.params[1] = 44;
    order.params[2] = 0;
    if (target) order.SetTarget(target);
    return building->ExecuteOrder(&order);
  }

  CUnitHooks savedHooks;
  std::vector<CBuilding*> buildings;
};

TEST_F(Buildings, OnTheSurfaceTheFootprintIsOneHeightAndBelowItTheGroundDropsOnce) {
  const int heights[4] = {2100, 2200, 2150, 2300};
  // The four points get different heights, so finding them equal afterwards proves that the ground
  // was levelled.
  for (int i = 0; i < 4; ++i) TerrainHeights[30 + i / 2][30 + i % 2] = static_cast<uint16_t>(heights[i]);
  CBuilding* above = Build("HUT", 30, 30);
  uint16_t h = TerrainHeights[30][30];
  for (int i = 0; i < 4; ++i) EXPECT_EQ(TerrainHeights[30 + i / 2][30 + i % 2], h) << i;
  EXPECT_EQ(above->z, h);
  EXPECT_EQ(LayerKindOf(CellWordTable[31][31], 0), 4);
  EXPECT_EQ(above->topPoint.z, h + 400);  // the highest footprint height, on the lower right
  EXPECT_EQ(above->topPoint.x >> 8, 31);

  // Cell (40, 39) lies just above the footprint, which covers 40 and 41 both ways. The widened
  // rectangle reaches one cell further on each side, but its corners are left out, as the check of
  // (39, 39) shows.
  LevelHeights[1][39][40] = 2048;  // in the widened rectangle, outside the footprint
  CBuilding* below = Build("HUT", 40, 40, 1);
  EXPECT_EQ(LevelHeights[1][39][40], 2048 - 512);
  EXPECT_NE(CellWordTable[40][40] & kLowerLevelOpen, 0u);
  EXPECT_EQ(LowerLevelMap[39][39], 0);  // a corner of the widened rectangle
  // Building again on the same spot must not lower the ground twice; a second drop would leave
  // 1024 instead of 1536.
  below->RemoveFromWorld(0);
  Build("HUT", 40, 40, 1);
  EXPECT_EQ(LevelHeights[1][39][40], 2048 - 512) << "lowered once per cell";
  // A result of 0 is a refusal. The same free cells take the building on the surface but not on
  // level 1.
  EXPECT_EQ(CBuilding::TestPlacement(above, 50, 50, 1, 0), 0);
  EXPECT_EQ(CBuilding::TestPlacement(above, 50, 50, 0, 0), 3);
  EXPECT_EQ(CBuilding::TestPlacement(above, 30, 30, 0, 0), 0) << "the cells are taken";
}

TEST_F(Buildings, OrdersSwitchPowerAndLights) {
  CBuilding* building = Build("HUT", 30, 30);
  // The steps run in order on one building, so each starts from what the last one left. A 0
  // switches off, 255 flips the present value and another number switches on: 7 leaves a powered
  // building powered. Switching power does not touch the lights, and the reverse holds too.
  const struct {
    uint16_t code;
    int p0;
    int powered;
    int state;
  } steps[] = {
      {eOrderBuildingTurnOnOff, 1, 1, 1},   {eOrderBuildingTurnOnOff, 0, 0, 1}, {eOrderBuildingTurnOnOff, 0, 0, 1},
      {eOrderBuildingTurnOnOff, 255, 1, 1}, {eOrderBuildingTurnOnOff, 7, 1, 1}, {eOrderSetLights, 255, 1, 0},
      {eOrderSetLights, 255, 1, 1},         {eOrderSetLights, 0, 1, 0},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(Order(building, s.code, s.p0), 1);
    EXPECT_EQ(building->powered, s.powered) << s.code << " " << s.p0;
    EXPECT_EQ(building->GetStateByte(), s.state) << s.code << " " << s.p0;
    // Flag 0x10 must follow the power after each step, including the steps that only change the
    // lights.
    EXPECT_EQ((building->GetFlags() & 0x10) != 0, s.powered == 1);
  }
  EXPECT_EQ(Order(building, eOrderDefault), 0);
  building->RemoveFromWorld(1);
  EXPECT_EQ(Order(building, eOrderBuildingTurnOnOff, 0), 0) << "removed";
}

TEST_F(Buildings, AttackOrdersReachEveryWeapon) {
  CBuilding* depot = Build("DEPOT", 30, 30);
  CGameObject* weapons[8];
  ASSERT_EQ(depot->CollectWeapons(weapons), 2);
  // The target is a plain unit using HUT's record, placed in the middle of its cell. It is not in
  // the buildings list, so the test takes it off the map and releases it at the end.
  auto* target = new CUnitBase;
  ASSERT_EQ(target->Init(Type("HUT")), 1);
  target->SetPosition({34 * 256 + 128, 30 * 256 + 128, 0}, {}, 1);
  EXPECT_EQ(Order(depot, eOrderAttack, 0, target), 1);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(static_cast<CWeapon*>(weapons[i])->target, target) << i;
  EXPECT_EQ(Order(depot, eOrderAttackOnPoint, 40), 1);
  for (int i = 0; i < 2; ++i) {
    // The 40 passed as the first parameter comes back as the cell of the aim point in both
    // weapons, each with one shot to fire.
    EXPECT_EQ(static_cast<CWeapon*>(weapons[i])->aimPoint.x >> 8, 40) << i;
    EXPECT_EQ(static_cast<CWeapon*>(weapons[i])->shotsLeft, 1);
  }
  // Without the alive flag the building refuses the same order it carried out above, though it is
  // still on the map.
  depot->SetFlags(depot->GetFlags() & ~kObjectAlive);
  EXPECT_EQ(Order(depot, eOrderAttack, 0, target), 0) << "dead";
  target->RemoveFromWorld(0);
  ReleasePersistentRef(target);
}

TEST_F(Buildings, NeighboursOpenTheirConnectorsAndCloseThemWhenOneGoes) {
  CBuilding* left = Build("DEPOT", 30, 30);
  CBuilding* right = Build("DEPOT", 32, 30);
  // Each building is two cells wide, so 30 and 32 touch. Placing the second one starts both sides
  // at once: its own first connector and the second one of the building that already stood there.
  EXPECT_EQ(right->connectorFlags, kConnectorFirstForward);
  EXPECT_EQ(left->connectorFlags, kConnectorSecondForward);
  for (int tick = 1; tick <= 3; ++tick) {
    left->Tick(tick);
    right->Tick(tick);
  }
  EXPECT_EQ(right->animFrames[0], 3);
  EXPECT_EQ(left->animFrames[1], 3);
  // The flags only say that a connector is moving. They clear when the last frame is reached, and
  // the frame itself keeps the connector open.
  EXPECT_EQ(left->connectorFlags | right->connectorFlags, 0);
  right->RemoveFromWorld(0);
  // Removing the neighbour sets the other side moving back from frame 3, one frame a tick, so the
  // next tick shows 2.
  EXPECT_EQ(left->connectorFlags, kConnectorSecondBack);
  left->Tick(4);
  EXPECT_EQ(left->animFrames[1], 2);
  CBuilding* again = Build("DEPOT", 32, 30);
  // After a mission load the connector goes straight to its last frame with no tick in between,
  // and no movement is left pending.
  again->AfterMissionLoad();
  EXPECT_EQ(again->animFrames[0], 3) << "at once after a mission load";
  EXPECT_EQ(again->connectorFlags, 0);

  CBuilding* hut = Build("HUT", 34, 30);  // cell 36 is 0: never links
  EXPECT_EQ(hut->connectorFlags, 0);
  // The link needs both sides: the depot next to the hut keeps its connector shut as well.
  EXPECT_EQ(again->animFrames[1], 0);
}

TEST_F(Buildings, ACollapseWaitsLeavesItsRemainsSinksShakingAndEnds) {
  CBuilding* ruin = Build("RUIN", 30, 30);
  uint16_t startZ = ruin->z;
  ruin->Kill(7, 9);
  EXPECT_EQ(ruin->collapseState, kBuildingCollapsing);
  // The countdown is the whole collapse, 3 waiting ticks plus 4 sinking ones.
  EXPECT_EQ(ruin->collapseCountdown, 7);
  ruin->Kill(7, 9);
  EXPECT_EQ(ruin->collapseCountdown, 7) << "a collapse under way ignores another death";
  std::vector<int> xs;
  int result = 1;
  for (int tick = 1; tick <= 10 && result; ++tick) {
    result = ruin->Tick(tick);
    xs.push_back(ruin->x & 0xFF);
  }
  EXPECT_EQ(result, 0);
  // The countdown of 7 lasts seven ticks, and the eighth returns 0 and ends the loop. The limit of
  // 10 only stops a collapse that never ends.
  EXPECT_EQ(xs.size(), 8u);
  // Three ticks of waiting, then sinking with a shake every other tick.
  EXPECT_EQ(xs[0], 128);
  EXPECT_EQ(xs[2], 128);
  // The fourth tick is the first of the sinking and moves x off 128; the fifth brings it back, so
  // the shake does not add up to a drift.
  EXPECT_NE(xs[3], 128);
  EXPECT_EQ(xs[4], 128);
  // The height is unsigned, so sinking past zero would wrap to a large number and fail here.
  EXPECT_LT(ruin->z, startZ + 1u);
  EXPECT_EQ(ruin->GetFlags() & kObjectOnMap, 0u);
  bool remains = false;
  // Cell 30 lies in square 7. The remains named in RUIN's record must be there after the building
  // itself has left the map.
  WalkSquareList(30 >> 2, 30 >> 2, [&](CGameObject* entry) {
    remains = remains || entry->typeId == Type("RUBBLE");
    return false;
  });
  EXPECT_TRUE(remains);

  CBuilding* shack = Build("SHACK", 40, 40);
  uint16_t z = shack->z;
  shack->Kill(1, 1);
  EXPECT_EQ(shack->Tick(1), 1);
  EXPECT_EQ(shack->Tick(2), 1);
  EXPECT_EQ(shack->z, z) << "no sinking time: no sinking";
  // QUICK waits two ticks and has no sinking time, so the third tick ends the collapse with the
  // height unchanged.
  EXPECT_EQ(shack->Tick(3), 0);
}

// A saved world keeps the ground but not the cells' kinds and top heights: a loaded building
// writes them again, one taken off the map does not.
TEST_F(Buildings, AfterALoadABuildingOnTheMapMarksItsCellsAgain) {
  CBuilding* standing = Build("HUT", 30, 30);
  CBuilding* gone = Build("HUT", 40, 30);
  gone->RemoveFromWorld(0);
  // This wipes kinds and top heights for columns 30 to 41 in both rows, which covers the two huts.
  // It brings about the state after a load without saving anything.
  auto forget = [] {
    for (int cy = 30; cy < 32; ++cy)
      for (int cx = 30; cx < 42; ++cx) SetCellLayerKind(0, cx, cy, 0, 0);
  };
  forget();
  standing->RestoreAfterLoad();
  gone->RestoreAfterLoad();
  const uint16_t ground = TerrainHeights[30][30];
  const int tops[4] = {300, 200, 100, 400};  // the fixture's quadrant heights at heading 0
  for (int i = 0; i < 4; ++i) {
    int cx = 30 + i % 2, cy = 30 + i / 2;
    EXPECT_EQ(LayerKindOf(CellWordTable[cy][cx], 0), 4) << i;
    // The top height is the levelled ground plus the model's height for that quarter, so the lower
    // right cell ends up at ground + 400.
    EXPECT_EQ(LevelHeights[0][cy][cx], ground + tops[i]) << i;
  }
  // The removed hut got the same call, so an empty cell here shows that the call checks whether
  // the building is on the map.
  EXPECT_EQ(LayerKindOf(CellWordTable[30][40], 0), 0) << "off the map";
}

TEST_F(Buildings, AtTheAreasEdgeNothingIsWrittenOutside) {
  // The hut at column 79 also covers column 80, which lies outside the area. The odd height there
  // is a mark that must survive the levelling.
  TerrainHeights[40][80] = 1234;
  CBuilding* edge = Build("HUT", 79, 40);
  EXPECT_EQ(TerrainHeights[40][80], 1234);
  EXPECT_EQ(LayerKindOf(CellWordTable[40][80], 0), 0);
  EXPECT_EQ(CBuilding::TestPlacement(edge, 79, 50, 0, 0), 0);
  Build("HUT", 255, 255);  // the grid's own corner
}

TEST_F(Buildings, SavedMidCollapseWithConnectorsHalfOpenItSavesTheSame) {
  // The states come from placed buildings; the copies saved stand apart from the world, whose
  // lists would hold references the saved graph does not.
  CBuilding* left = Build("RUIN", 30, 30);
  CBuilding* right = Build("RUIN", 32, 30);
  // One tick moves the connector from frame 0 to 1 of 3, so both its frame and its moving flag are
  // set when it is saved. The other building is five ticks into its collapse: past the 3 waiting
  // ticks and within the 4 sinking ones.
  left->Tick(1);
  right->Kill(3, 4);
  for (int tick = 1; tick <= 5; ++tick) right->Tick(tick);
  ASSERT_NE(left->connectorFlags, 0);
  ASSERT_NE(left->animFrames[1], 0);
  for (CBuilding* placed : {left, right}) {
    SCOPED_TRACE(placed == left ? "connectors" : "collapse");
    auto* building = new CBuilding;
    ASSERT_EQ(building->Init(Type("RUIN")), 1);
    building->SetPositionRaw(placed->GetPosition(), placed->GetAngles());
    // Only the fields these states need are copied by hand. A new stored field would have to be
    // added here, or it would be saved with the value Init gave it.
    for (int i = 0; i < 4; ++i) building->animFrames[i] = placed->animFrames[i];
    building->connectorFlags = placed->connectorFlags;
    building->topPoint = placed->topPoint;
    building->collapseState = placed->collapseState;
    building->collapseCountdown = placed->collapseCountdown;
    building->collapseSinkTicks = placed->collapseSinkTicks;
    building->collapseRemainsArgs[0] = placed->collapseRemainsArgs[0];
    building->powered = placed->powered;
    std::string bytes = vt_test::SaveGraph(building);
    int32_t error = -1;
    CSerializable* copy = vt_test::LoadGraph(bytes, &error);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(error, eStreamOk);
    // Saving the copy again and comparing bytes checks the whole stored form at once, beyond the
    // one field compared below.
    EXPECT_EQ(vt_test::SaveGraph(copy), bytes);
    EXPECT_EQ(static_cast<CBuilding*>(copy)->collapseCountdown, placed->collapseCountdown);
    DiscardObject(copy);

    // A stored form that ends inside topPoint.
    building->topPoint = {0x1357, 0x2468, 0x1ACE};
    bytes = vt_test::SaveGraph(building);
    // The chosen values make topPoint easy to find: stored low byte first, 0x1357 and 0x2468 give
    // the bytes 57 13 68 24.
    size_t at = bytes.find(std::string("\x57\x13\x68\x24", 4));
    ASSERT_NE(at, std::string::npos);
    error = -1;
    // Keeping 3 bytes past the match leaves x whole and y with only its low byte, so the form ends
    // in the middle of a number. The load must then give null and eStreamMisuse.
    CSerializable* cut = vt_test::LoadGraph(bytes.substr(0, at + 3), &error);
    EXPECT_EQ(cut, nullptr);
    EXPECT_EQ(error, eStreamMisuse);
    ReleasePersistentRef(building);
  }
}

}  // namespace
