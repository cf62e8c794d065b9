// Units: the terrain check and placement state, the animation of sub-kind 2, the command table
// for ground and air units, the stored form, the route-stamp purge and the recovery from a fault.
#include "objects/units/unit.h"

#include <gtest/gtest.h>

#include "tests/objects/units_fixture.h"
#include "world/path_search.h"

namespace {

using vt_test::CRecordingUnit;

class Units : public vt_test::UnitsTest {};

TEST_F(Units, TheTerrainCheckAdmitsTheClassesTheTypeMayStandOn) {
  struct Case {
    const char* type;
    int kind;
    bool placed;
  };
  // ROVER stands on classes 0 and 2: kinds 0, 1, 2, 3, 7; CRAWLER on every class.
  const Case cases[] = {
      {"ROVER", 0, true},     {"ROVER", 1, true},     {"ROVER", 4, false},    {"ROVER", 6, false},
      {"ROVER", 7, true},     {"ROVER", 8, false},    {"CRAWLER", 0, true},   {"CRAWLER", 4, true},
      {"CRAWLER", 6, true},   {"CRAWLER", 8, true},   {"CRAWLER", 10, true},  {"CRAWLER", 11, false},
      {"CRAWLER", 13, false}, {"CRAWLER", 15, false},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty grid, so a refusal comes from the terrain kind and not from
    // marks left by an earlier case.
    ClearLevelGrid();
    CellWordTable[50][40] = static_cast<uint32_t>(c.kind);
    auto* unit = New<CUnit>(c.type, &groups[1]);
    EXPECT_EQ(unit->PlaceAtCell(40, 50, 0, 0, 1), c.placed ? 1 : 0) << c.type << " on kind " << c.kind;
    // A refused unit was never entered into the world, so only placed ones are taken out.
    if (c.placed) unit->RemoveFromWorld(0);
  }
  // Another object's kind on the level refuses the cell; the forced placement skips the check.
  ClearLevelGrid();
  // The terrain here is acceptable to CRAWLER, so the layer code 4 is the only reason for the
  // refusal.
  WriteLayerKind(40, 50, 0, 4);
  auto* unit = New<CUnit>("CRAWLER", &groups[1]);
  EXPECT_EQ(unit->PlaceAtCell(40, 50, 0, 0, 1), 0);
  EXPECT_EQ(unit->PlaceAtCellForced(40, 50, 0, 0, 0, 1), 1);
  unit->RemoveFromWorld(0);
}

TEST_F(Units, PlacementMarksTheCellRegistersTheUnitAndStartsItsRouteState) {
  // The open bit for level 1 lets the second unit stand at the same column and row, one level
  // below the first.
  CellWordTable[50][40] = LevelOpenBit(1);
  auto* ground = New<CUnit>("CRAWLER", &groups[1]);
  ASSERT_EQ(ground->PlaceAtCell(40, 50, 0, 0x35, 1), 1);
  // 0x35 | 0xFF0F is 0xFF3F. On level 0 the two low bits are then cleared, which gives 0xFF3C; the
  // unit on level 1 keeps them.
  EXPECT_EQ(ground->targetOptions, 0xFF3C) << "heading | 0xff0f, low bits 0 on level 0";
  EXPECT_EQ(LayerKindOf(CellWordTable[50][40], 0), 2);
  EXPECT_EQ(ground->GetFlags() & kUnitRegistered, kUnitRegistered);
  EXPECT_EQ(UnitCount(groups[1]), 1);
  EXPECT_EQ(ground->curveCode, 255);
  EXPECT_EQ(ground->targetHeading, 0x35);
  EXPECT_EQ(ground->stepTargetX, 40 * 256 + 128);
  EXPECT_EQ(ground->targetSquareX, 40);
  EXPECT_EQ(ground->stopSquareY, 50);

  auto* below = New<CUnit>("CRAWLER", &groups[1]);
  ASSERT_EQ(below->PlaceAtCell(40, 50, 1, 0x35, 1), 1);
  EXPECT_EQ(below->targetOptions, 0xFF3F) << "low bits 3 on the lower level";

  auto* aircraft = New<CUnit>("LIFTER", &groups[1]);
  CellWordTable[52][40] = 0;
  ASSERT_EQ(aircraft->PlaceAtCellForced(40, 52, 0, 0x35, 1, 1), 1);
  // Aircraft keep the low bits 3 even on level 0, unlike the ground unit above.
  EXPECT_EQ(aircraft->targetOptions, 0xFF3F);
  EXPECT_EQ(aircraft->GetFlags() & kUnitOnGround, kUnitOnGround);
  EXPECT_EQ(aircraft->IsLanded(), 1);
  // The moving flag alone decides here: an aircraft counts as landed only while it is not moving.
  aircraft->SetFlags(aircraft->GetFlags() | kUnitMoving);
  EXPECT_EQ(aircraft->IsLanded(), 0) << "airborne";
  EXPECT_EQ(ground->IsLanded(), 0) << "ground units never land";

  for (CUnit* unit : {ground, below, aircraft}) unit->RemoveFromWorld(0);
  // All three units belonged to the same group, so a count of 0 shows that each removal took its
  // unit out exactly once.
  EXPECT_EQ(UnitCount(groups[1]), 0);
  EXPECT_EQ(LayerKindOf(CellWordTable[50][40], 0), 0);
  EXPECT_EQ(ground->GetFlags() & kUnitRegistered, 0u);
}

// A one-cell model whose cell is not the box's first (anchor bits set) still makes a one-cell
// unit; its cell stands as tall as the model from placement on, gives the height back when the
// unit leaves, and gets it again after a load, which keeps neither.
TEST_F(Units, AOneCellUnitMarksItsCellWithItsHeightFromPlacementToRemoval) {
  // The single filled cell is in the last row of the box, so the unit must be recognised by the
  // number of its cells and not by where the cell lies.
  block->footprints[0] = vt_test::FootprintWord({"....", "....", "....", "#..."}, 3, 0);
  block->height = 61;
  for (int cy = 49; cy <= 51; ++cy)
    for (int cx = 39; cx <= 41; ++cx) TerrainHeights[cy][cx] = LevelHeights[0][cy][cx] = 2100;
  auto* unit = New<CUnit>("CRAWLER", &groups[1]);
  EXPECT_EQ(unit->singleCell, 1);
  ASSERT_EQ(unit->PlaceAtCell(40, 50, 0, 0, 1), 1);
  EXPECT_EQ(LayerKindOf(CellWordTable[50][40], 0), 2);
  EXPECT_EQ(LevelHeights[0][50][40], 2100 + 61);

  SetCellLayerKind(0, 40, 50, 0, 0);  // what a saved world's load leaves
  // The expected height is again 2100 + 61 = 2161 and not 2222: restoring must not add the model's
  // height a second time.
  unit->RestoreAfterLoad();
  EXPECT_EQ(LayerKindOf(CellWordTable[50][40], 0), 2);
  EXPECT_EQ(LevelHeights[0][50][40], 2100 + 61);

  unit->RemoveFromWorld(0);
  EXPECT_EQ(LayerKindOf(CellWordTable[50][40], 0), 0);
  EXPECT_EQ(LevelHeights[0][50][40], 2100) << "the ground again";
}

TEST_F(Units, SubKindTwoShowsItsSpeedInTheFrameOfChannelOne) {
  auto* unit = New<CUnit>("ROVER");
  const int speeds[] = {84, 85, 97, 109};
  const int frames[] = {0, 8, 16, 24};
  // Above 84 the frame rises by 8 for every 12 of speed: 85 gives 8, 97 gives 16 and 109 gives 24,
  // while 84 stays at 0. The angle is reset each round so that it shows one tick's advance, speed
  // / 6 rounded down: 14, 14, 16 and 18.
  for (int i = 0; i < 4; ++i) {
    unit->rotorSpeed = static_cast<uint8_t>(speeds[i]);
    unit->rotorAngle = 0;
    unit->PreMoveTick();
    EXPECT_EQ(unit->animFrames[1], frames[i]) << speeds[i];
    EXPECT_EQ(unit->rotorAngle, speeds[i] / 6);
  }
}

TEST_F(Units, TheCommandTableGivesTheRouteTargetOfEachCodeForGroundAndAirUnits) {
  // In each string the first two fields are the point. The third is 0 for ground units on codes 2
  // to 10, while for aircraft it depends on the code: 1 for 4 and 5, 2 for 6, 7 and 10, 3 for 8
  // and 9. The odd codes from 3 to 9 differ from the even ones before them only in the fifth
  // field, 241 against 255. The value 7 lands in the fourth field for 4, 5 and 11, and in the last
  // for 10.
  struct Case {
    int code;
    const char* ground;
    const char* air;
    int state;
  };
  // Commands at (5, 6) with height 0 and value 7.
  const Case cases[] = {
      {2, "5,6,0,255,255,-1", "5,6,0,255,255,-1", eMoveRouting},
      {3, "5,6,0,255,241,-1", "5,6,0,255,241,-1", eMoveRouting},
      {4, "5,6,0,7,255,-1", "5,6,1,7,255,-1", eMoveRouting},
      {5, "5,6,0,7,241,-1", "5,6,1,7,241,-1", eMoveRouting},
      {6, "5,6,0,255,255,-1", "5,6,2,255,255,-1", eMoveRouting},
      {7, "5,6,0,255,241,-1", "5,6,2,255,241,-1", eMoveRouting},
      {8, "5,6,0,255,255,-1", "5,6,3,255,255,-1", eMoveRouting},
      {9, "5,6,0,255,241,-1", "5,6,3,255,241,-1", eMoveRouting},
      {10, "5,6,0,255,255,7", "5,6,2,255,255,7", eMoveRouting},
      {11, "-1,255,-1,7,255,-1", "-1,255,-1,7,255,-1", eMoveTurning},
      {12, "halt", "halt", eMoveRouting},
  };
  for (const Case& c : cases) {
    for (const char* type : {"ROVER", "LIFTER"}) {
      auto* unit = New<CRecordingUnit>(type);
      // The flag is set beforehand so that its release can be seen afterwards; every code in the
      // table has to clear it.
      unit->SetFlags(kObjectHoldingPosition);
      unit->SetCommandAtPointWithValue(c.code, 5, 6, 0, 7);
      const char* expected = type[0] == 'R' ? c.ground : c.air;
      EXPECT_EQ(unit->log, std::vector<std::string>{expected}) << type << " code " << c.code;
      EXPECT_EQ(unit->GetMoveState(), c.state) << type << " code " << c.code;
      EXPECT_EQ(unit->GetCommandCode(), eCommandNone);
      EXPECT_EQ(unit->GetFlags() & kObjectHoldingPosition, 0u) << "the route start releases the hold";
    }
  }
  // Code 13 lands aircraft and means nothing to ground units.
  auto* ground = New<CRecordingUnit>("ROVER");
  ground->StartMovementCommand13();
  EXPECT_TRUE(ground->log.empty());
  EXPECT_EQ(ground->GetMoveState(), eMoveIdle);
  auto* air = New<CRecordingUnit>("LIFTER");
  air->StartMovementCommand13();
  EXPECT_EQ(air->log, std::vector<std::string>{"-1,255,1,255,255,-1"});
  EXPECT_EQ(air->GetMoveState(), eMoveRouting);
}

TEST_F(Units, AWaitingUnitKeepsAMoveCommandAndAStopHaltsAMovingOne) {
  auto* unit = New<CRecordingUnit>("ROVER");
  // PutMoveState only places the unit in the waiting state. While it lasts, neither giving the
  // command nor an explicit StartCommand produces a route.
  unit->PutMoveState(eMoveWaiting);
  unit->SetCommandAtPointWithValue(2, 5, 6, 0, 7);
  unit->StartCommand();
  EXPECT_TRUE(unit->log.empty());
  EXPECT_EQ(unit->GetCommandCode(), 2) << "pending until the wait ends";
  // SetMoveState does more than store the state: going idle starts the pending command by itself,
  // with no further StartCommand.
  unit->SetMoveState(eMoveIdle);
  EXPECT_EQ(unit->log, std::vector<std::string>{"5,6,0,255,255,-1"});

  unit->log.clear();
  unit->PutMoveState(eMoveTurning);
  // Cancelling does not make a moving unit idle at once. It requests a halt and leaves the unit
  // routing, just as code 12 does.
  unit->CancelCommands();
  EXPECT_EQ(unit->log, std::vector<std::string>{"halt"});
  EXPECT_EQ(unit->GetMoveState(), eMoveRouting);
}

TEST_F(Units, CommandFourAtAPointOnlyInsideTheWorld) {
  auto* unit = New<CRecordingUnit>("ROVER", &groups[1]);
  // x = 3 is below 16, so nothing is requested, although y = 30 is inside the area.
  unit->StartMovementCommand4(3, 30, 0);
  EXPECT_TRUE(unit->log.empty()) << "outside the area 16..240";
  unit->StartMovementCommand4(30, 40, 1);
  EXPECT_EQ(unit->log, std::vector<std::string>{"30,40,1,255,255,-1"});
}

TEST_F(Units, SaveLoadAndSaveAgainGivesTheSameBytes) {
  auto* unit = New<CUnit>("ROVER");
  // Nearly every field gets a value of its own, so two fields stored in the wrong order are
  // noticed. The negative and the full 64-bit values would reveal a lost sign or a cut upper half.
  unit->targetSquareX = 3, unit->targetSquareY = 4;
  unit->targetOptions = 0xFF3F;
  unit->landingHeight = 0x1234;
  unit->routeQueue = 0x0800000000000005ull;
  unit->savedRouteQueue = 0x1000000000000013ull;
  unit->heightBand = 0x8765432100000021ull;
  unit->stopSquareX = 9, unit->stopSquareY = 10;
  unit->giveWayStamp = 77;
  unit->giveWayCost = -5;
  unit->linkByte = 0xF8;
  unit->stepTargetX = -300;
  unit->stepCountdown = 12;
  unit->curveCode = 0x62;
  unit->stepDz = -7;
  unit->lean = -12;
  unit->rotorSpeed = 99;
  unit->ownHeight = 140;
  unit->extraValue = -123456;
  auto* held = New<CUnit>("CRAWLER");
  // The same object goes into two places and gets one reference for each. After loading, both
  // places must again point to one single object, which is checked below.
  held->AddRef();
  unit->heldObject = held;
  held->AddRef();
  unit->effectSlotB[1] = held;

  std::string bytes = vt_test::SaveGraph(unit);
  // The error starts at -1, so the later comparison passes only if loading really wrote a result.
  int32_t error = -1;
  CSerializable* read = vt_test::LoadGraph(bytes, &error);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(error, eStreamOk);
  auto* copy = dynamic_cast<CUnit*>(read);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->heightBand, unit->heightBand);
  EXPECT_EQ(copy->savedRouteQueue, unit->savedRouteQueue);
  EXPECT_EQ(copy->stepTargetX, -300);
  EXPECT_EQ(copy->lean, -12);
  EXPECT_EQ(copy->extraValue, -123456);
  EXPECT_EQ(copy->giveWayStamp, 0) << "not stored";
  ASSERT_NE(copy->heldObject, nullptr);
  EXPECT_EQ(copy->heldObject, copy->effectSlotB[1]);
  EXPECT_EQ(vt_test::SaveGraph(copy), bytes);
  // The held unit was stored with the test's reference in its count, which nothing read holds.
  CGameObject* copyHeld = copy->heldObject;
  // The copy itself accounts for two references, heldObject and effectSlotB[1]; the rest of the
  // stored count belongs to nobody. It has to be read before the copy is discarded, and those
  // extra references keep the object alive until the loop releases them.
  int extra = copyHeld->GetRefCount() - 2;
  DiscardObject(read);
  for (int i = 0; i < extra; ++i) ReleasePersistentRef(copyHeld);
}

TEST_F(Units, TheRouteStampPurgeReachesUnitsThroughTheHook) {
  auto* unit = New<CUnit>("CRAWLER", &groups[1]);
  ASSERT_EQ(unit->PlaceAtCell(40, 50, 0, 0, 1), 1);
  unit->giveWayStamp = 1234;
  // With the counter at 0xFFFE the next stamp wraps round to 1. Stamps handed out earlier, such as
  // 1234, would then come up again and look current, so units have theirs cleared to 0 at that
  // moment.
  SetRouteStampCounter(0xFFFE);
  EXPECT_EQ(NextRouteStamp(), 1);
  EXPECT_EQ(unit->giveWayStamp, 0);
  unit->RemoveFromWorld(0);
}

TEST_F(Units, AMovingUnitWhoseWorldWentLeavesNothingBehind) {
  auto* unit = new CUnit;  // the test's reference stands for the world tick's
  ASSERT_EQ(unit->Init(Type("CRAWLER")), 1);
  unit->SetPlayer(&groups[2]);
  // The group needs its world while the unit is placed; it is taken away only once the unit is
  // marked, listed and counted, so that there is something to clean up.
  groups[2].SetWorld(world);
  ASSERT_EQ(unit->PlaceAtCell(40, 50, 0, 0, 1), 1);
  unit->PutMoveState(eMoveRouting);
  groups[2].SetWorld(nullptr);
  // MoveStep finds no world, removes the unit and returns 0. The checks after it still read the
  // unit, which works because the test holds a reference until the last line.
  EXPECT_EQ(unit->MoveStep(), 0);
  EXPECT_FALSE(unit->IsAlive());
  EXPECT_EQ(unit->GetFlags() & (kObjectOnMap | kUnitRegistered), 0u);
  // The lists are kept per square of four cells, so cell (40, 50) belongs to square (10, 12).
  EXPECT_EQ(ListSize(40 >> 2, 50 >> 2), 0);
  EXPECT_EQ(UnitCount(groups[2]), 0);
  EXPECT_EQ(LayerKindOf(CellWordTable[50][40], 0), 0);
  ReleasePersistentRef(unit);
}

}  // namespace
