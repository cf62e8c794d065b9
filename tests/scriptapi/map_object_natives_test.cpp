// The map-object-class natives on units, map objects and hosts of the wrong class: the heading
// table and octants, distances in cells and fine units across levels and footprints, the world's
// play area, class tests and the owner, each called from generated code with the stack kept.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "script/native_table.h"
#include "objects/angles.h"
#include "scriptapi/script_natives.h"
#include "tests/objects/units_fixture.h"
#include "tests/script/script_fixture.h"
#include "tests/scriptapi/script_interface_fixture.h"
#include "world/game_flow_players.h"
#include "world/player.h"

namespace {

using vt_test::CallBound;
using vt_test::CallBoundOn;
using vt_test::Word;

// Script arguments travel as 32-bit words, so -1 goes in as 0xFFFFFFFF. The explicit cast also
// lets a signed variable stand in a braced word list, where the language refuses a narrowing
// conversion.
uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }

// The values are slots in the native table and have to match what BindMapObjectNatives fills. The
// underlying type is fixed to int32_t so a name can be passed where a native number is wanted.
// Slots 59 to 65 have no name here, and several loops below use bare numbers for runs of
// neighbours.
enum : int32_t {
  nGetDistance = 0, nGetLastPlayerNumber = 1, nIsNotHeld = 17, nHeadingToPoint = 35, nHeadingToObject = 36,
  nIsOnGround = 40, nGetLevel = 47, nGetSquareY = 48, nGetSquareX = 49, nGetUnitMaxHP = 50, nGetUnitHP = 51,
  nIsFlagged = 52, nIsMoving = 53, nIsPlayerNumber = 69, nGetHeading = 70, nFine3DToFootprint = 71,
  nFineToFootprint = 72, nSquareToFootprint = 73, nFine3DTo = 74, nFineTo = 75, nSquareTo = 76,
  nFine3DToSquare = 77, nFineToSquare = 78, nSquareToSquare = 79, nPlayAreaBottom = 80, nPlayAreaRight = 81,
  nPlayAreaTop = 82, nPlayAreaLeft = 83, nIsTrain = 95, nIsPassive = 96, nIsFlyingUnit = 97, nIsGroundUnit = 98,
  nIsGroundObject = 99, nIsBuilding = 100, nGetPlayerNumber = 101, nGetPlayerSideMask = 102,
  nSetFixedPosition = 18, nSetLinkedObject = 37, nClearTarget = 38, nGetTarget = 39, nCanStandOnSquare = 41,
  nSetActiveState = 42, nPlanningHeading = 43, nPlanningLevel = 44, nPlanningY = 45, nPlanningPosition = 46,
  nMove11 = 54, nMove13 = 55, nMove12 = 56, nMove10WithValue = 57, nMove10 = 58, nMove2 = 66, nGetUnitName = 67,
  nSetUnitName = 68, nCanSee = 84, nIsAlly = 85, nIsInSecondaryMask = 86, nIsEnemy = 87, nIsSquareVisible = 88,
  nGetOwnerSideColor = 89, nGetUnitColor = 90, nIsCommandDone = 91, nFinishOrder = 92, nIsWaiting = 93,
  nStartWait = 94,
};

// The cell's centre in position units, on the level.
CPosition Centre(int cellX, int cellY, int z = 0) {
  // A cell is 256 units wide and 128 reaches its middle, so cell 20 has its centre at 5248. The z
  // is in fine units too, not a level number: 10240 is read back as level 1 further down.
  return vt_test::At(cellX * 256 + 128, cellY * 256 + 128, z);
}

// Movement kinds 1, 2 and 6 beside the fixture's 0 and 3.
const char kMoreKinds[] = R"(record HOVERCRAFT
  cell 0 0x1100101
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 34 0x08
record SHIP
  cell 0 0x1100101
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 34 0x10
record MOLE
  cell 0 0x1100101
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 34 0x30
)";

// Adds three unit types and the bound natives to the units fixture. The types are loaded before a
// test creates any unit, and the native table is reset on both sides of a test, so bindings do not
// leak from one test into the next.
class MapObjectNatives : public vt_test::UnitsTest {
 protected:
  void SetUp() override {
    UnitsTest::SetUp();
    std::string types = vt_test::kUnitsTypes;
    // The 7 is the length of "type 1" with its newline. The header is put back with the new
    // records right behind it, so they join that type's section and the fixture's own records
    // follow them.
    types.replace(types.find("type 1\n"), 7, std::string("type 1\n") + kMoreKinds);
    LoadTypes(types, 6);
    // The reset comes before the binding; in the other order it would throw the new bindings away.
    ResetNativeTable();
    BindMapObjectNatives();
  }
  void TearDown() override {
    ResetNativeTable();
    UnitsTest::TearDown();
  }
  // A map object standing at the position, not entered on the map.
  vt_test::CTestMapObject* ObjectAt(const CPosition& at, bool footprint = false,
                                    uint32_t classId = kClassIdMapObject) {
    vt_test::CTestMapObject* object = Make("CRAWLER", footprint, classId);
    // Only the position is written, so no cell of the grid knows the object. That suits natives
    // that work from coordinates; tests about cell codes place a unit with PlaceAtCell instead.
    object->SetPositionRaw(at, {});
    return object;
  }
};

TEST(HeadingTable, EveryEntryIsTheRoundedArcTangent) {
  for (int i = 0; i <= 256; ++i) {
    // A full circle is 256 steps, so pi radians are 128. Entry 256 is the arc tangent of 1, an
    // eighth of a circle, and gives 32; entry 128 is the arc tangent of one half, 18.9 steps, and
    // gives 19. The loop includes 256 because a slope of exactly 1 needs an entry.
    int expected = static_cast<int>(std::lround(std::atan(i / 256.0) * 128 / M_PI));
    EXPECT_EQ(AtanTable[i], expected) << i;
  }
}

// Headings run clockwise from 0 in the north, with y growing southwards: east is 64, south 128,
// west 192. For (10, -9) the slope 9/10 is worth 30 steps, so the heading is 64 - 30 = 34; (9, 10)
// gives 128 - 30 = 98 and (-9, -10) gives 256 - 30 = 226. The case (-1, -100) must wrap to 0
// instead of yielding 256, and a zero vector counts as east.
TEST(HeadingTable, HeadingsFallInTheirOctants) {
  struct Case {
    int dx, dy, heading;
  };
  const Case cases[] = {
      {0, -5, 0},     {5, 0, 64},     {0, 5, 128},     {-5, 0, 192},   {0, 0, 64},
      {7, -7, 32},    {7, 7, 96},     {-7, 7, 160},    {-7, -7, 224},  {10, -9, 34},
      {100, -1, 64},  {1, -100, 0},   {100, 1, 64},    {1, 100, 128},  {-1, 100, 128},
      {-100, 1, 192}, {-100, -1, 192}, {-1, -100, 0},  {-9, -10, 226}, {9, 10, 98},
  };
  for (const Case& c : cases) EXPECT_EQ(HeadingTo(c.dx, c.dy), c.heading) << c.dx << "," << c.dy;
}

TEST_F(MapObjectNatives, StaticDistanceAndPlayerNumbers) {
  struct Case {
    int32_t x1, y1, x2, y2, distance;
  };
  // The distance is the longer side plus half the shorter one, with no square root: 10 and 4 give
  // 10 + 2 = 12, and 6 and 10 give 10 + 3 = 13. Swapped axes, swapped ends and negative
  // coordinates must not change it.
  const Case cases[] = {{0, 0, 10, 4, 12}, {0, 0, 4, 10, 12}, {10, 4, 0, 0, 12}, {-3, 5, 3, -5, 13}, {7, 7, 7, 7, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(CallBound(nGetDistance, {U(c.x1), U(c.y1), U(c.x2), U(c.y2)}), c.distance);
  EXPECT_EQ(CallBound(nGetLastPlayerNumber, {}), -1) << "no players";
  // Player numbers run from 0 to 15, so -1 and 16 test the values just past both ends.
  for (int32_t n : {-1, 0, 15, 16}) EXPECT_EQ(CallBound(nIsPlayerNumber, {U(n)}), 0) << n;
  ASSERT_NE(CreateSessionPlayer(3, 1, 0, 0, 0, 0, 0), nullptr);
  ASSERT_NE(CreateSessionPlayer(9, 1, 0, 0, 0, 0, 0), nullptr);
  // With players 3 and 9 the answer is 9: the highest number in use, not a count of players.
  EXPECT_EQ(CallBound(nGetLastPlayerNumber, {}), 9);
  struct Number {
    int32_t n, exists;
  };
  for (Number c : {Number{3, 1}, {9, 1}, {4, 0}, {-1, 0}, {16, 0}})
    EXPECT_EQ(CallBound(nIsPlayerNumber, {U(c.n)}), c.exists) << c.n;
  RemoveSessionPlayer(9);
  EXPECT_EQ(CallBound(nGetLastPlayerNumber, {}), 3);
  // Session players are not members of the fixture, so the test removes the ones it made and later
  // tests start with none.
  RemoveSessionPlayer(3);
}

TEST_F(MapObjectNatives, PositionAndStateOfTheHost) {
  // The offsets 17 and 255 lie near the two ends of a cell, so the cell must be found by rounding
  // down: 50 * 256 + 255 still belongs to row 50.
  vt_test::CTestMapObject* object = ObjectAt(vt_test::At(40 * 256 + 17, 50 * 256 + 255, 8192 + 2048));
  object->heading = 0x35;
  object->hp = 70, object->maxHp = 90;
  EXPECT_EQ(CallBoundOn(nGetSquareX, object), 40);
  EXPECT_EQ(CallBoundOn(nGetSquareY, object), 50);
  EXPECT_EQ(CallBoundOn(nGetLevel, object), 1);
  EXPECT_EQ(CallBoundOn(nGetHeading, object), 0x35);
  EXPECT_EQ(CallBoundOn(nGetUnitHP, object), 70);
  EXPECT_EQ(CallBoundOn(nGetUnitMaxHP, object), 90);
  // The native hands back the masked flag itself, so a set flag reads 2, not 1.
  EXPECT_EQ(CallBoundOn(nIsFlagged, object), 2) << "alive";
  object->SetFlags(object->GetFlags() & ~2u);
  EXPECT_EQ(CallBoundOn(nIsFlagged, object), 0);
  EXPECT_EQ(CallBoundOn(nIsNotHeld, object), 1);
  for (uint32_t held : {0x800000u, 0x1000000u}) {
    // Both bits are cleared before one is set, which shows that either of them alone is enough to
    // make the object held.
    object->SetFlags(object->GetFlags() & ~0x1800000u);
    object->SetFlagBits(held);
    EXPECT_EQ(CallBoundOn(nIsNotHeld, object), 0) << std::hex << held;
  }
  EXPECT_EQ(CallBoundOn(nIsOnGround, object), 1) << "a kind that does not fly";

  auto* lifter = New<CUnit>("LIFTER", &groups[1]);
  EXPECT_EQ(CallBoundOn(nIsOnGround, lifter), 0) << "airborne";
  // For a flying kind the flag 0x40000 decides whether it is on the ground; without it the same
  // unit counted as airborne just above.
  lifter->SetFlags(lifter->GetFlags() | 0x40000);
  EXPECT_EQ(CallBoundOn(nIsOnGround, lifter), 1);
  EXPECT_EQ(CallBoundOn(nIsMoving, lifter), 0);
  lifter->SetFlags(lifter->GetFlags() | 0x1000);
  // As with the flag test above, the answer is the bit 0x1000, so a caller may test it for
  // non-zero but not compare it with 1.
  EXPECT_EQ(CallBoundOn(nIsMoving, lifter), 0x1000);
  object->SetFlagBits(0x1000);
  EXPECT_EQ(CallBoundOn(nIsMoving, object), 0) << "only a unit moves";
}

TEST_F(MapObjectNatives, DistancesInCellsAndFineUnitsAcrossLevelsAndFootprints) {
  // From the host at (20, 22, 100) to the object at (14, 20, 400) the differences are 6 cells, 2
  // cells and 300 units of height. Most of the expected values below are built from these three.
  vt_test::CTestMapObject* host = ObjectAt(Centre(20, 22, 100));
  vt_test::CTestMapObject* near = ObjectAt(Centre(14, 20, 400));
  vt_test::CTestMapObject* below = ObjectAt(Centre(14, 20, 8192 + 2048));
  // A 2 x 2 footprint from its own cell (14, 20): the cell nearest the host is (15, 21).
  block->footprints[0] = vt_test::FootprintWord({"##..", "##..", "....", "...."}, 0, 0);
  // Its position is the same as that of the single-cell object, so any difference between the two
  // results comes from the footprint alone.
  vt_test::CTestMapObject* wide = ObjectAt(Centre(14, 20, 400), true);

  struct Case {
    int32_t native;
    vt_test::CTestMapObject* target;
    int32_t distance;
  };
  // Flat distances add half the shorter side to the longer one. The 3D form sorts the three
  // differences and takes the largest, half the middle and a quarter of the smallest. For the wide
  // object these are 1280, 300 and 256, so the height is halved and dy quartered: 1280 + 150 + 64
  // = 1494. With the single cell dy is 512, and it is the height that is quartered.
  const Case cases[] = {
      {nSquareTo, near, 7},               // (6, 2)
      {nFineTo, near, 6 * 256 + 256},     // (1536, 512)
      {nFine3DTo, near, 1536 + 256 + 75},  // dz 300
      {nFine3DTo, below, 1536 + 256},     // another level: flat
      {nSquareToFootprint, near, 7},      // a single cell stands for itself
      {nSquareToFootprint, wide, 5},      // (5, 1)
      {nFineToFootprint, wide, 1280 + 128},
      {nFine3DToFootprint, wide, 1280 + 300 / 2 + 256 / 4},
      {nSquareTo, wide, 7},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CallBoundOn(c.native, host, {Word(c.target)}), c.distance) << "native " << c.native;
  // These natives dereference both a host and a target, so a null on either side, or a host that
  // is no map object, has to give 0.
  for (int32_t native : {71, 72, 73, 74, 75, 76, 36}) {
    EXPECT_EQ(CallBoundOn(native, host, {0}), 0) << native;
    EXPECT_EQ(CallBoundOn(native, nullptr, {Word(near)}), 0) << native;
    EXPECT_EQ(CallBoundOn(native, &groups[1], {Word(near)}), 0) << "a player group, native " << native;
  }

  // From (20, 22) to (10, 18) the sides are 10 and 4, hence 10 + 2 = 12.
  EXPECT_EQ(CallBoundOn(nSquareToSquare, host, {U(10), U(18)}), 12);
  EXPECT_EQ(CallBoundOn(nFineToSquare, host, {U(21), U(22)}), 256);
  // The 3D form inside the world: the ground of level 0 is the higher of altitude and water.
  auto* unit = New<CUnit>("CRAWLER", &groups[1]);
  // The unit belongs to a group that has a world, so the height of the target square can be looked
  // up. From column 20 to 24 the flat part is 4 * 256 = 1024.
  unit->SetPositionRaw(Centre(20, 22, 1000), {});
  TerrainHeights[22][24] = 200;
  // Both maps are indexed row first. The water height 600 sits in the low bits and 0xE000 must be
  // masked off: the difference is then 1000 - 600 = 400, and its half is added to 1024.
  LiquidLevelMap[22][24] = 0xE000 | 600;
  EXPECT_EQ(CallBoundOn(nFine3DToSquare, unit, {U(24), U(22)}), 1024 + 400 / 2);
  TerrainHeights[22][24] = 900;
  EXPECT_EQ(CallBoundOn(nFine3DToSquare, unit, {U(24), U(22)}), 1024 + 100 / 2);
  // The host now stands at 11240, on level 1, and the terrain height 900 plays no part: the
  // expected 9192 is 11240 less 2048. As that is larger than the flat 1024, the height leads the
  // sum and the flat part is halved.
  unit->SetPositionRaw(Centre(20, 22, 8192 + 3048), {});
  EXPECT_EQ(CallBoundOn(nFine3DToSquare, unit, {U(24), U(22)}), 9192 + 1024 / 2) << "2048 below the host";
  EXPECT_EQ(CallBoundOn(nFine3DToSquare, unit, {U(4), U(22)}), 4096) << "outside the world: flat";
  EXPECT_EQ(CallBoundOn(nFine3DToSquare, host, {U(24), U(22)}), 1024) << "a map object has no world test";
  for (int32_t native : {77, 78, 79}) EXPECT_EQ(CallBoundOn(native, nullptr, {U(1), U(1)}), 0) << native;
}

// The natives report a heading in multiples of 32, one of eight directions. The offset (10, -9)
// has the fine heading 34 and must come out as 32.
TEST_F(MapObjectNatives, HeadingsRoundDownToEighths) {
  auto* unit = New<CUnit>("CRAWLER", &groups[1]);
  // The unit is in the middle of its cell while HeadingToPoint aims at a cell's corner, which
  // makes half a cell of difference. Toward (40, 41) that is dx -128 and dy 128, exactly
  // south-west, although the cell itself lies due south.
  unit->SetPositionRaw(Centre(40, 40), {});
  struct Case {
    CPosition at;
    int32_t heading;
  };
  const Case cases[] = {
      {Centre(50, 40), 64}, {vt_test::At(40 * 256 + 128 + 10, 40 * 256 + 128 - 9), 32},
      {Centre(40, 30), 0},  {Centre(30, 40), 192}, {Centre(39, 41), 160},
  };
  for (const Case& c : cases) {
    vt_test::CTestMapObject* target = ObjectAt(c.at);
    EXPECT_EQ(CallBoundOn(nHeadingToObject, unit, {Word(target)}), c.heading) << c.at.x << "," << c.at.y;
  }
  // Toward a cell's corner: (50, 41) is east, a little south of the centre of (40, 40).
  EXPECT_EQ(CallBoundOn(nHeadingToPoint, unit, {U(50), U(41), U(0)}), 64);
  EXPECT_EQ(CallBoundOn(nHeadingToPoint, unit, {U(40), U(41), U(1)}), 160) << "the corner (40, 41) is south-west";
  EXPECT_EQ(CallBoundOn(nHeadingToPoint, unit, {U(30), U(40), U(2)}), 0) << "level 2 is outside the world";
  EXPECT_EQ(CallBoundOn(nHeadingToPoint, unit, {U(250), U(40), U(0)}), 0) << "outside the area";
  EXPECT_EQ(CallBoundOn(nHeadingToPoint, nullptr, {U(30), U(40), U(0)}), 0);
}

TEST_F(MapObjectNatives, PlayAreaIsTheWorldsAreaInsideItsMargin) {
  // The area holds left, top, right and bottom. Each edge moves inwards by the margin and one more
  // cell: 16 + 4 + 1 = 21 on the left and 200 - 4 - 1 = 195 on the right.
  world->area = {16, 32, 200, 180};
  world->margin = 4;
  auto* unit = New<CUnit>("CRAWLER", &groups[1]);
  EXPECT_EQ(CallBoundOn(nPlayAreaLeft, unit), 21);
  EXPECT_EQ(CallBoundOn(nPlayAreaTop, unit), 37);
  EXPECT_EQ(CallBoundOn(nPlayAreaRight, unit), 195);
  EXPECT_EQ(CallBoundOn(nPlayAreaBottom, unit), 175);
  // A unit made without a player group has no world to ask, and the natives must then answer 0.
  auto* alone = New<CUnit>("CRAWLER");
  for (int32_t native : {80, 81, 82, 83}) {
    EXPECT_EQ(CallBoundOn(native, alone), 0) << "no world, native " << native;
    EXPECT_EQ(CallBoundOn(native, nullptr), 0) << native;
  }
}

TEST_F(MapObjectNatives, ClassTestsAndOwner) {
  auto* ground = New<CUnit>("CRAWLER", &groups[3]);
  auto* flyer = New<CUnit>("LIFTER", &groups[1]);
  vt_test::CTestMapObject* building = ObjectAt(Centre(1, 1), false, kClassIdBuilding);
  vt_test::CTestMapObject* passive = ObjectAt(Centre(1, 1), false, kClassIdPassiveObject);
  vt_test::CTestMapObject* train = ObjectAt(Centre(1, 1), false, kClassIdTrain);
  vt_test::CTestMapObject* plain = ObjectAt(Centre(1, 1));
  // The number columns follow the order of the natives called in the loop. The classes overlap: a
  // train also counts as passive and as a ground object, while a flying unit and a plain map
  // object are not ground objects.
  struct Case {
    const void* host;
    const char* name;
    int32_t train, passive, flying, groundUnit, groundObject, isBuilding;
  };
  const Case cases[] = {
      {ground, "ground unit", 0, 0, 0, 1, 1, 0}, {flyer, "flying unit", 0, 0, 1, 0, 0, 0},
      {building, "building", 0, 0, 0, 0, 1, 1},  {passive, "passive", 0, 1, 0, 0, 1, 0},
      {train, "train", 1, 1, 0, 0, 1, 0},        {plain, "map object", 0, 0, 0, 0, 0, 0},
      {&groups[1], "player group", 0, 0, 0, 0, 0, 0}, {nullptr, "null", 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CallBoundOn(nIsTrain, c.host), c.train) << c.name;
    EXPECT_EQ(CallBoundOn(nIsPassive, c.host), c.passive) << c.name;
    EXPECT_EQ(CallBoundOn(nIsFlyingUnit, c.host), c.flying) << c.name;
    EXPECT_EQ(CallBoundOn(nIsGroundUnit, c.host), c.groundUnit) << c.name;
    EXPECT_EQ(CallBoundOn(nIsGroundObject, c.host), c.groundObject) << c.name;
    EXPECT_EQ(CallBoundOn(nIsBuilding, c.host), c.isBuilding) << c.name;
  }
  EXPECT_EQ(CallBoundOn(nGetPlayerNumber, ground), 3);
  // The mask is 1 shifted by the player number, so player 3 gives 8.
  EXPECT_EQ(CallBoundOn(nGetPlayerSideMask, ground), 8);
  // Without an owner the number is -1, because 0 is a real player, while the mask can simply be 0.
  EXPECT_EQ(CallBoundOn(nGetPlayerNumber, New<CUnit>("CRAWLER")), -1) << "no owner";
  for (const void* host : {static_cast<const void*>(plain), static_cast<const void*>(nullptr)}) {
    EXPECT_EQ(CallBoundOn(nGetPlayerNumber, host), -1);
    EXPECT_EQ(CallBoundOn(nGetPlayerSideMask, host), 0);
  }
  for (int32_t native : {47, 48, 49, 50, 51, 52, 17, 40, 70})
    EXPECT_EQ(CallBoundOn(native, &groups[1]), 0) << "a player group, native " << native;
}

// Among natives 59 to 66 the even ones stop short and the odd ones hold at the end. Each pair
// sends a flying unit to its own level, 0 for 65 and 66 up to 3 for 59 and 60, while a ground unit
// stays on level 0. Native 58 allows one retry and 57 takes the number from its fourth word.
// Native 54 gives only a heading, and 55 only a level, which a ground unit ignores.
TEST_F(MapObjectNatives, MovementCommandsReachTheMoveTargetsOfTheirCodes) {
  struct Case {
    int32_t native;
    std::vector<uint32_t> words;
    const char* ground;  // the move target a ground unit is given, "" none
    const char* flying;
  };
  // Targets read x, y, level, final heading (255 none), options (255 stop short, 241 hold at
  // the end), retries (-1 none).
  const Case cases[] = {
      {66, {30, 40, 0}, "30,40,0,255,255,-1", "30,40,0,255,255,-1"},
      {65, {30, 40, 0}, "30,40,0,255,241,-1", "30,40,0,255,241,-1"},
      {64, {30, 40, 0}, "30,40,0,255,255,-1", "30,40,1,255,255,-1"},
      {63, {30, 40, 0}, "30,40,0,255,241,-1", "30,40,1,255,241,-1"},
      {62, {30, 40, 0}, "30,40,0,255,255,-1", "30,40,2,255,255,-1"},
      {61, {30, 40, 0}, "30,40,0,255,241,-1", "30,40,2,255,241,-1"},
      {60, {30, 40, 0}, "30,40,0,255,255,-1", "30,40,3,255,255,-1"},
      {59, {30, 40, 0}, "30,40,0,255,241,-1", "30,40,3,255,241,-1"},
      {58, {30, 40, 0}, "30,40,0,255,255,1", "30,40,2,255,255,1"},
      {57, {30, 40, 0, 7}, "30,40,0,255,255,7", "30,40,2,255,255,7"},
      {56, {}, "halt", "halt"},
      {55, {}, "", "-1,255,1,255,255,-1"},
      {54, {0x40}, "-1,255,-1,64,255,-1", "-1,255,-1,64,255,-1"},
  };
  for (const Case& c : cases) {
    for (const char* type : {"CRAWLER", "LIFTER"}) {
      // The previous unit's codes are wiped from the grid, so all runs start from the same cell
      // under the same conditions.
      ClearLevelGrid();
      auto* unit = New<vt_test::CRecordingUnit>(type, &groups[1]);
      ASSERT_EQ(unit->PlaceAtCellForced(20, 20, 0, 0, 1, 1), 1);
      CallBoundOn(c.native, unit, c.words);
      // Native 55 gives a ground unit no target at all, so the log can be empty and back() may not
      // be called on it. Where there are entries, the last one is compared.
      std::string got = unit->log.empty() ? "" : unit->log.back();
      EXPECT_EQ(got, type[0] == 'L' ? c.flying : c.ground) << "native " << c.native << " " << type;
      unit->RemoveFromWorld(0);
    }
  }
  // A point outside the world, or a level outside 0..1, leaves a pending command as it was.
  auto* unit = New<vt_test::CRecordingUnit>("CRAWLER", &groups[1]);
  // While the unit is routing, a new command stays pending. That keeps code 2 readable in the loop
  // below, where a refused call must leave it untouched.
  unit->PutMoveState(eMoveRouting);
  CallBoundOn(66, unit, {30, 40, 0});
  ASSERT_EQ(unit->GetCommandCode(), 2);
  for (int32_t native = 57; native <= 66; ++native) {
    std::vector<uint32_t> outside = {250, 40, 0};
    // Native 57 takes a fourth word, the retries, so its list is one longer than the others.
    if (native == 57) outside.push_back(3);
    CallBoundOn(native, unit, outside);
    // The second call has a valid point with level 2, so that the level alone is the reason to
    // refuse it.
    outside[0] = 30, outside[2] = 2;
    CallBoundOn(native, unit, outside);
    EXPECT_EQ(unit->GetCommandCode(), 2) << "native " << native;
    // The x is checked beside the code because native 66 itself leaves code 2: if it accepted the
    // first call, only the x of 250 would show it.
    EXPECT_EQ(unit->GetCommand().x, 30) << "native " << native;
  }
  // A building handed to the commands is left alone.
  vt_test::CTestMapObject* building = ObjectAt(Centre(5, 5), false, kClassIdBuilding);
  for (int32_t native = 54; native <= 66; ++native) {
    // The number of words has to match the native being called: four for 57, three from 58 on, one
    // for 54 and none for 55 and 56.
    std::vector<uint32_t> words = native == 57 ? std::vector<uint32_t>{30, 40, 0, 1}
                                  : native >= 58 ? std::vector<uint32_t>{30, 40, 0}
                                  : native == 54 ? std::vector<uint32_t>{1} : std::vector<uint32_t>{};
    CallBoundOn(native, building, words);
    CallBoundOn(native, nullptr, words);
  }
}

TEST_F(MapObjectNatives, SidesAndSightOfTwoAlliedPlayersAndAnEnemy) {
  // Players 1 and 2 start allied; player 0 allies with nobody, and player 1 declares it an enemy.
  CPlayer one, two, zero;
  ASSERT_EQ(one.Init(1 << 1, 5, 0, 2, 0, nullptr), 1);
  ASSERT_EQ(two.Init(1 << 2, 6, 0, 2, 0, nullptr), 1);
  ASSERT_EQ(zero.Init(1 << 0, 7, 0, 2, 0, nullptr), 1);
  // The declaration goes one way, from player 1 against player 0, and that is enough for the
  // native called on player 1's unit.
  one.SetEnemy(0, 1);
  // The index of a group is its player number, so the groups tie the units made below to these
  // three players.
  groups[1].SetPlayer(&one), groups[2].SetPlayer(&two), groups[0].SetPlayer(&zero);
  groups[0].SetWorld(world), groups[2].SetWorld(world);
  auto* host = New<CUnit>("CRAWLER", &groups[1]);
  auto* ally = New<CUnit>("CRAWLER", &groups[2]);
  auto* enemy = New<CUnit>("CRAWLER", &groups[0]);
  auto* own = New<CUnit>("CRAWLER", &groups[1]);
  vt_test::CTestMapObject* ownerless = ObjectAt(Centre(1, 1));
  struct Case {
    CGameObject* object;
    const char* name;
    int32_t ally, enemy;
  };
  // The expected values are side bits, not truth values: the ally belongs to player 2 and gives 4,
  // the own unit gives 2 and the enemy of player 0 gives 1. An object without an owner has no bit
  // and is neither.
  const Case cases[] = {
      {ally, "ally", 4, 0}, {enemy, "enemy", 0, 1}, {own, "own side", 2, 0}, {ownerless, "no owner", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CallBoundOn(nIsAlly, host, {Word(c.object)}), c.ally) << c.name;
    EXPECT_EQ(CallBoundOn(nIsEnemy, host, {Word(c.object)}), c.enemy) << c.name;
    EXPECT_EQ(CallBoundOn(nIsInSecondaryMask, host, {Word(c.object)}), 0) << c.name;
    EXPECT_EQ(CallBoundOn(nIsAlly, nullptr, {Word(c.object)}), 0) << c.name;
  }
  EXPECT_EQ(CallBoundOn(nIsEnemy, host, {0}), 0);
  ownerless->visible = 0;
  EXPECT_EQ(CallBoundOn(nCanSee, host, {Word(ownerless)}), 0) << "hidden";
  EXPECT_EQ(CallBoundOn(nCanSee, host, {Word(ally)}), 1);

  // The explored masks hold a side's bit while it has not explored the square.
  SquareExploredMasks[0][40 >> 2][30 >> 2] = 0xFFFF;
  // One entry covers four by four cells, indexed by level, row and column. The value has every bit
  // set but player 1's, so only that side has explored it. The query at (50, 41) reads this same
  // entry, since 41 >> 2 equals 40 >> 2.
  SquareExploredMasks[0][40 >> 2][50 >> 2] = static_cast<uint16_t>(~2u);
  EXPECT_EQ(CallBoundOn(nIsSquareVisible, host, {U(30), U(40), U(0)}), 0) << "unexplored";
  EXPECT_EQ(CallBoundOn(nIsSquareVisible, host, {U(50), U(41), U(0)}), 2) << "explored";
  for (int32_t level : {-1, 2}) EXPECT_EQ(CallBoundOn(nIsSquareVisible, host, {U(50), U(41), U(level)}), 0) << level;
  EXPECT_EQ(CallBoundOn(nIsSquareVisible, host, {U(250), U(41), U(0)}), 0) << "outside the world";
  // The masks are global, so they go back to zero for the tests that follow.
  SquareExploredMasks[0][40 >> 2][30 >> 2] = SquareExploredMasks[0][40 >> 2][50 >> 2] = 0;

  EXPECT_EQ(CallBoundOn(nGetOwnerSideColor, host), 5);
  host->colourOverride = 9;
  // The colour set on the unit itself wins over the 5 its owner has.
  EXPECT_EQ(CallBoundOn(nGetUnitColor, host), 9);
  EXPECT_EQ(CallBoundOn(nGetOwnerSideColor, ownerless), 0) << "not a movable";
  // The players are locals of this test, and the groups outlive them until TearDown. The pointers
  // are dropped here so that none is left dangling.
  for (CPlayerGroup& group : groups) group.SetPlayer(nullptr);
}

TEST_F(MapObjectNatives, StandingTestsTheCellsKindByMovementKind) {
  // Kinds 0 and 3 stand on terrain 0..7, kind 2 on 8..10, kinds 1 and 6 on 0..10.
  CGameObject* hosts[] = {New<CUnit>("CRAWLER"), New<CUnit>("LIFTER"), New<CUnit>("SHIP"),
                          New<CUnit>("HOVERCRAFT"), New<CUnit>("MOLE")};
  // The answers stand in the order of the hosts array. Kinds 0, 2 and 3 get the bit of the terrain
  // they stand on, 1 << 7 = 0x80 for terrain 7 and 0x100 for terrain 8, whereas kinds 1 and 6 get
  // a plain 1. On level 1 the open bit decides: without it the cell counts as terrain 15, on which
  // no kind stands.
  struct Case {
    uint32_t word;
    int32_t level;
    int32_t answers[5];
  };
  const Case cases[] = {
      {0, 0, {1, 1, 0, 1, 1}},
      {7, 0, {0x80, 0x80, 0, 1, 1}},
      {8, 0, {0, 0, 0x100, 1, 1}},
      {10, 0, {0, 0, 0x400, 1, 1}},
      {11, 0, {0, 0, 0, 0, 0}},
      {15, 0, {0, 0, 0, 0, 0}},
      {0x2000 | 1, 0, {0, 0, 0, 0, 0}},            // another object's code on the level
      {LevelOpenBit(1) | 9, 1, {1, 1, 0, 1, 1}},   // the open lower level is terrain 0
      {9, 1, {0, 0, 0, 0, 0}},                     // closed: terrain 15
      {LevelOpenBit(1) | 0x10000, 1, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // The table is indexed row first, so this is the cell x 20, y 30 that the calls below ask
    // about.
    CellWordTable[30][20] = c.word;
    for (int k = 0; k < 5; ++k)
      EXPECT_EQ(CallBoundOn(nCanStandOnSquare, hosts[k], {U(20), U(30), U(c.level)}), c.answers[k])
          << "word " << std::hex << c.word << " level " << c.level << " host " << k;
  }
  CellWordTable[30][20] = 0;
  // The grid has 256 cells a side and two levels; these cases step just outside in x, y and level.
  for (auto [x, y, level] : {std::tuple{-1, 3, 0}, {256, 3, 0}, {3, 256, 0}, {3, 3, 2}, {3, 3, -1}})
    EXPECT_EQ(CallBoundOn(nCanStandOnSquare, hosts[0], {U(x), U(y), U(level)}), 0) << x << "," << y << "," << level;
  EXPECT_EQ(CallBoundOn(nCanStandOnSquare, nullptr, {U(3), U(3), U(0)}), 0);
  EXPECT_EQ(CallBoundOn(nCanStandOnSquare, &groups[1], {U(3), U(3), U(0)}), 0);
}
// The position native copies the cell, level and heading of its unit into values shared by all
// units and returns x. The other three read what was stored last, whichever unit they are called
// on, so a script has to ask for the position first.
TEST_F(MapObjectNatives, PlanningValuesAreWhateverTheLastUnitAsked) {
  // PlaceAtCell is the form that may refuse, so the two cells are emptied beforehand.
  CellWordTable[20][20] = CellWordTable[31][30] = 0;
  auto* first = New<CUnit>("CRAWLER", &groups[1]);
  auto* second = New<CUnit>("CRAWLER", &groups[1]);
  ASSERT_EQ(first->PlaceAtCell(20, 20, 0, 0x40, 1), 1);
  ASSERT_EQ(second->PlaceAtCell(30, 31, 0, 0x80, 1), 1);
  EXPECT_EQ(CallBoundOn(nPlanningPosition, second), 30);
  EXPECT_EQ(CallBoundOn(nPlanningY, first), 31) << "the other unit's cell";
  EXPECT_EQ(CallBoundOn(nPlanningLevel, first), 0);
  EXPECT_EQ(CallBoundOn(nPlanningHeading, first), 0x80);
  // The shared values are still set here, yet a null host gives 0.
  EXPECT_EQ(CallBoundOn(nPlanningY, nullptr), 0);
  vt_test::CTestMapObject* building = ObjectAt(Centre(5, 5), false, kClassIdBuilding);
  EXPECT_EQ(CallBoundOn(nPlanningPosition, building), 0) << "not a unit";
  EXPECT_EQ(CallBoundOn(nPlanningY, first), 31) << "left as the last unit left them";
  for (CUnit* unit : {first, second}) unit->RemoveFromWorld(0);
}

// Argument 0 fixes the unit and 1 releases it. The cell under it carries kind 2 for a unit that
// merely stands there and kind 3 for a fixed one, and the flag 0x1000000 on the unit follows
// along.
TEST_F(MapObjectNatives, FixingThePositionTurnsTheCellsStandingCode) {
  auto* unit = New<CUnit>("CRAWLER", &groups[1]);
  ASSERT_EQ(unit->PlaceAtCell(20, 20, 0, 0, 1), 1);
  // A lambda and not a stored value, because the cell has to be read again after each call.
  auto kind = [] { return LayerKindOf(CellWordTable[20][20], 0); };
  ASSERT_EQ(kind(), 2);
  CallBoundOn(nSetFixedPosition, unit, {0});
  EXPECT_EQ(kind(), 3);
  EXPECT_EQ(CallBoundOn(nIsNotHeld, unit), 0);
  CallBoundOn(nSetFixedPosition, unit, {1});
  EXPECT_EQ(kind(), 2);
  EXPECT_EQ(CallBoundOn(nIsNotHeld, unit), 1);
  // Held in place, a released unit keeps the fixed code; a moving one changes only its flag.
  CallBoundOn(nSetFixedPosition, unit, {0});
  unit->SetFlags(unit->GetFlags() | 0x800000);
  CallBoundOn(nSetFixedPosition, unit, {1});
  EXPECT_EQ(kind(), 3);
  // The hold is taken off and the unit marked as moving. Releasing it now clears the flag
  // 0x1000000 but leaves kind 3 in the cell.
  unit->SetFlags((unit->GetFlags() & ~0x800000u) | 0x1000);
  CallBoundOn(nSetFixedPosition, unit, {1});
  EXPECT_EQ(kind(), 3);
  EXPECT_EQ(unit->GetFlags() & 0x1000000, 0u);
  unit->SetFlags(unit->GetFlags() & ~0x1000u);
  // The flag is already clear, yet the call still has work to do: now that the unit stands still,
  // the cell goes back to kind 2.
  CallBoundOn(nSetFixedPosition, unit, {1});
  EXPECT_EQ(kind(), 2);
  unit->RemoveFromWorld(0);
  // A hovering kind in the air leaves the cell alone.
  auto* lifter = New<CUnit>("LIFTER", &groups[1]);
  ASSERT_EQ(lifter->PlaceAtCellForced(24, 20, 0, 0, 1, 1), 1);
  // The standing code is written by hand, to give the native something it could change by mistake
  // while the unit is in the air.
  WriteLayerKind(24, 20, 0, 2);
  // Both bits are cleared to make the unit airborne; 0x40000 alone, set again below, puts it on
  // the ground.
  lifter->SetFlags(lifter->GetFlags() & ~0xC0000u);
  CallBoundOn(nSetFixedPosition, lifter, {0});
  EXPECT_EQ(LayerKindOf(CellWordTable[20][24], 0), 2);
  lifter->SetFlags(lifter->GetFlags() | 0x40000);
  CallBoundOn(nSetFixedPosition, lifter, {0});
  EXPECT_EQ(LayerKindOf(CellWordTable[20][24], 0), 3) << "on the ground";
  WriteLayerKind(24, 20, 0, 0);
  lifter->RemoveFromWorld(0);
  CallBoundOn(nSetFixedPosition, nullptr, {0});
  CallBoundOn(nSetFixedPosition, &groups[1], {0});
}

TEST_F(MapObjectNatives, WaitCommandStateOrdersTargetAndNames) {
  auto* unit = New<CUnit>("CRAWLER", &groups[1]);
  // A unit that was given no command reports it as done.
  EXPECT_EQ(CallBoundOn(nIsCommandDone, unit), 1);
  CallBoundOn(nStartWait, unit, {30});
  EXPECT_EQ(CallBoundOn(nIsWaiting, unit), 1) << "an idle unit starts waiting at once";
  EXPECT_EQ(CallBoundOn(nIsCommandDone, unit), 1);
  // An idle unit runs a wait at once, while a moving one has to keep it pending. The same call is
  // therefore repeated in both states.
  unit->PutMoveState(eMoveRouting);
  CallBoundOn(nStartWait, unit, {30});
  EXPECT_EQ(CallBoundOn(nIsCommandDone, unit), 0) << "pending while the unit moves";
  EXPECT_EQ(CallBoundOn(nIsWaiting, unit), 0);
  unit->PutMoveState(eMoveIdle);
  vt_test::CTestMapObject* building = ObjectAt(Centre(5, 5), false, kClassIdBuilding);
  for (int32_t native : {91, 93}) {
    EXPECT_EQ(CallBoundOn(native, building), 0) << native;
    EXPECT_EQ(CallBoundOn(native, nullptr), 0) << native;
  }

  // The script order ends and is let go.
  auto* order = new COrder(20);
  // The order is planted directly in the unit, so that the native finds one to end.
  unit->m_scriptOrder = order;
  CallBoundOn(nFinishOrder, unit, {0});
  EXPECT_EQ(unit->GetScriptOrder(), nullptr);
  CallBoundOn(nFinishOrder, building, {0});

  // The linked object: one reference while held, the old one let go.
  auto* first = New<CUnit>("CRAWLER");
  auto* second = New<CUnit>("CRAWLER");
  // The count is compared with its starting value, because the fixture may hold references of its
  // own.
  int32_t before = first->GetRefCount();
  CallBoundOn(nSetLinkedObject, unit, {Word(first)});
  EXPECT_EQ(unit->heldObject, first);
  EXPECT_EQ(first->GetRefCount(), before + 1);
  // Setting the object that is already linked must leave one reference in all; a second one would
  // never be given back.
  CallBoundOn(nSetLinkedObject, unit, {Word(first)});
  EXPECT_EQ(first->GetRefCount(), before + 1) << "the same object again";
  CallBoundOn(nSetLinkedObject, unit, {Word(second)});
  EXPECT_EQ(first->GetRefCount(), before);
  EXPECT_EQ(unit->heldObject, second);
  CallBoundOn(nSetLinkedObject, building, {Word(first)});
  EXPECT_EQ(first->GetRefCount(), before);

  // Target.
  unit->SetTarget(first);
  // An object goes back to the script as its address in a 32-bit word.
  EXPECT_EQ(CallBoundOn(nGetTarget, unit), static_cast<int32_t>(Word(first)));
  CallBoundOn(nClearTarget, unit);
  EXPECT_EQ(unit->GetTarget(), nullptr);
  EXPECT_EQ(CallBoundOn(nGetTarget, building), 0);

  // Active state: 0 and 1 only.
  CallBoundOn(nSetActiveState, unit, {0});
  EXPECT_EQ(unit->GetStateByte(), 0);
  // State 2 is tried while the unit is at 0, so a change to any other value would show.
  CallBoundOn(nSetActiveState, unit, {2});
  EXPECT_EQ(unit->GetStateByte(), 0) << "state 2 does nothing";
  CallBoundOn(nSetActiveState, unit, {1});
  EXPECT_EQ(unit->GetStateByte(), 1);

  // Names through the translation hook (by default the key itself).
  CallBoundOn(nSetUnitName, unit, {Word("Scout")});
  EXPECT_EQ(std::u16string(unit->GetName()), u"Scout");
  // The script receives the address of the unit's own name, not that of a copy.
  EXPECT_EQ(CallBoundOn(nGetUnitName, unit), static_cast<int32_t>(Word(unit->GetName())));
  CallBoundOn(nSetUnitName, unit, {0});
  EXPECT_EQ(std::u16string(unit->GetName()), u"Scout") << "a null key changes nothing";
  EXPECT_EQ(CallBoundOn(nGetUnitName, building), 0);
  CallBoundOn(nSetUnitName, building, {Word("Scout")});
}
TEST_F(MapObjectNatives, EveryNativeOfTheClassOutsideTheSearchesIsBound) {
  // Four single slots and the run from 35 to 102, which is 68 long, make the 72 checked below. A
  // wrong bound in the loop would otherwise let a slot go untested.
  std::vector<int32_t> natives = {0, 1, 17, 18};
  for (int32_t n = 35; n <= 102; ++n) natives.push_back(n);
  ASSERT_EQ(natives.size(), 72u);
  std::vector<int32_t> placeholders;
  // A slot counts as unbound while its routine is still the placeholder for that number. The
  // numbers are collected so that one failure names them all.
  for (int32_t n : natives)
    if (GetNativeRoutine(n) == GetPlaceholderNative(n)) placeholders.push_back(n);
  EXPECT_TRUE(placeholders.empty()) << "still placeholders: " << ::testing::PrintToString(placeholders);
}
}  // namespace
