// Map objects on the map: square lists and player counts as they move, markers where footprints
// spill into neighbouring squares, footprints per heading, damage, query marks and the stored form.
#include "world/map_object.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/world/map_fixture.h"

namespace {

using vt_test::At;
using vt_test::CTestMapObject;
using vt_test::FootprintWord;
using vt_test::MapTest;

class MapObject : public MapTest {};

TEST_F(MapObject, ASingleCellObjectIsListedAndCountedInTheSquareItStandsIn) {
  CTestMapObject* object = Make("BLOCK");
  object->player = &groups[3];
  ASSERT_EQ(object->PlaceAtCell(10, 9, 0, 64, 1), 1);
  EXPECT_EQ(object->GetPosition(), At(10 * 256 + 128, 9 * 256 + 128));
  EXPECT_EQ(object->heading, 64);
  EXPECT_TRUE(object->GetFlags() & kObjectOnMap);
  EXPECT_TRUE(Listed(object, 2, 2));
  EXPECT_EQ(SquarePlayerCounts[2][2][3], 1);
  EXPECT_EQ(SquarePlayerMask[2][2], 1 << 3);
  EXPECT_EQ(object->GetRefCount(), 2);

  // Within its square it keeps its entry and its count.
  CSquareObjectList* list = SquareObjectLists[2][2];
  ASSERT_EQ(object->SetPosition(At(11 * 256 + 3, 8 * 256 + 250), {}, 3), 1);
  EXPECT_EQ(SquareObjectLists[2][2], list);
  EXPECT_EQ(ListSize(2, 2), 1);
  EXPECT_EQ(SquarePlayerCounts[2][2][3], 1);
  EXPECT_EQ(object->GetRefCount(), 2);

  // Into the next square: out of the old list (deleted, being empty) and its counts.
  CTestMapObject* other = Make("BLOCK");
  other->player = &groups[3];
  other->PlaceAtCell(13, 9, 0, 0, 1);
  ASSERT_EQ(object->SetPosition(At(12 * 256, 9 * 256), {}, 3), 1);
  EXPECT_EQ(SquareObjectLists[2][2], nullptr);
  EXPECT_EQ(SquarePlayerCounts[2][2][3], 0);
  EXPECT_EQ(SquarePlayerMask[2][2], 0);
  EXPECT_EQ(ListSize(3, 2), 2);
  EXPECT_EQ(SquarePlayerCounts[2][3][3], 2);

  // Off the map: the mask bit stays while the other object still counts there.
  ASSERT_EQ(object->SetPosition(object->GetPosition(), {}, 2), 1);
  EXPECT_FALSE(object->GetFlags() & kObjectOnMap);
  EXPECT_EQ(ListSize(3, 2), 1);
  EXPECT_EQ(SquarePlayerCounts[2][3][3], 1);
  EXPECT_EQ(SquarePlayerMask[2][3], 1 << 3);
  EXPECT_EQ(object->GetRefCount(), 1);
  other->RemoveFromWorld(1);
  EXPECT_EQ(SquareObjectLists[2][3], nullptr);
  EXPECT_EQ(SquarePlayerMask[2][3], 0);
  EXPECT_FALSE(other->GetFlags() & kObjectOnMap);

  // Taking off what is not on the map changes nothing.
  ASSERT_EQ(object->SetPosition(object->GetPosition(), {}, 2), 1);
  EXPECT_EQ(SquarePlayerCounts[2][3][3], 0);
}

TEST_F(MapObject, ObjectsWithoutAPlayerCountOnlyWhenNeutral) {
  CTestMapObject* neutral = Make("BLOCK");
  neutral->neutral = 1;
  CTestMapObject* plain = Make("BLOCK");
  neutral->PlaceAtCell(40, 40, 0, 0, 1);
  plain->PlaceAtCell(41, 41, 0, 0, 1);
  EXPECT_EQ(SquarePlayerCounts[10][10][15], 1);
  EXPECT_EQ(SquarePlayerMask[10][10], 0x8000);
  EXPECT_EQ(ListSize(10, 10), 2);
  plain->AddToSquareCounts();  // counts nothing either
  EXPECT_EQ(SquarePlayerMask[10][10], 0x8000);
  neutral->AddToSquareCounts();  // the re-count after a saved world was read
  EXPECT_EQ(SquarePlayerCounts[10][10][15], 2);
}

// A 2 x 2 footprint whose own cell is its top-left one.
constexpr uint32_t kTwoByTwo = 0x0000CC00;  // rows 0 and 1, columns 0 and 1, anchor (0, 0)

TEST_F(MapObject, FootprintsSpillingIntoNeighbouringSquaresGetMarkersThere) {
  ASSERT_EQ(kTwoByTwo, FootprintWord({"##..", "##..", "....", "...."}, 0, 0));
  block->footprints[0] = kTwoByTwo;
  block->footprints[1] = FootprintWord({"##..", "##..", "....", "...."}, 1, 1);  // fits up-left
  CTestMapObject* object = Make("BLOCK", true);
  ASSERT_EQ(object->PlaceAtCell(7, 7, 1, 0, 1), 1);  // the last cell of square (1, 1)

  // Below-right, below and right, lowest direction bit first, at each square's first cell.
  const CPosition expected[3] = {At(8 * 256 + 128, 8 * 256 + 128, 0x2000), At(4 * 256 + 128, 8 * 256 + 128, 0x2000),
                                 At(8 * 256 + 128, 4 * 256 + 128, 0x2000)};
  const int squares[3][2] = {{2, 2}, {1, 2}, {2, 1}};
  for (int i = 0; i < 3; ++i) {
    CMarkerObject* marker = object->markers[i];
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetPosition(), expected[i]) << i;
    EXPECT_EQ(marker->parent, object);
    EXPECT_TRUE(Listed(marker, squares[i][0], squares[i][1])) << i;
    EXPECT_EQ(marker->GetQueryObject(), object);  // a marker's entry stands for its owner
  }
  EXPECT_TRUE(Listed(object, 1, 1));

  // Turned to a sector whose footprint fits its own square: no markers left.
  const CPosition corner = object->GetPosition();
  ASSERT_EQ(object->SetPosition(corner, {64, 0, 0}, 3), 1);
  for (CMarkerObject* marker : object->markers) EXPECT_EQ(marker, nullptr);
  EXPECT_EQ(SquareObjectLists[2][2], nullptr);
  EXPECT_EQ(SquareObjectLists[2][1], nullptr);
  EXPECT_EQ(SquareObjectLists[1][2], nullptr);
  EXPECT_EQ(ListSize(1, 1), 1);

  // Turned back, then one cell down: the marker below-right is right of the new square and
  // stays; the others go.
  ASSERT_EQ(object->SetPosition(corner, {0, 0, 0}, 3), 1);
  CMarkerObject* kept = object->markers[0];
  ASSERT_NE(kept, nullptr);
  ASSERT_EQ(object->SetPosition(At(7 * 256 + 128, 8 * 256 + 128, 0x2000), {}, 3), 1);
  EXPECT_EQ(object->markers[0], kept);
  EXPECT_EQ(object->markers[1], nullptr);
  EXPECT_EQ(object->markers[2], nullptr);
  EXPECT_EQ(SquareObjectLists[1][2], nullptr);
  EXPECT_EQ(ListSize(1, 1), 0);
  EXPECT_EQ(ListSize(1, 2), 1);
  EXPECT_TRUE(Listed(object, 1, 2));
  EXPECT_TRUE(Listed(kept, 2, 2));

  // Taken off the map: the markers go with it.
  object->RemoveFromWorld(1);
  for (CMarkerObject* marker : object->markers) EXPECT_EQ(marker, nullptr);
  for (int sy = 0; sy < 4; ++sy) {
    for (int sx = 0; sx < 4; ++sx) EXPECT_EQ(SquareObjectLists[sy][sx], nullptr) << sx << "," << sy;
  }
}

TEST_F(MapObject, AMarkerDeactivatedByItsWorldLeavesItsOwnersSlot) {
  block->footprints[0] = kTwoByTwo;
  CTestMapObject* object = Make("BLOCK", true);
  object->PlaceAtCell(3, 0, 0, 0, 1);  // spills into square (1, 0) only
  CMarkerObject* marker = object->markers[0];
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(object->markers[1], nullptr);
  marker->AddRef();
  marker->Deactivate();
  EXPECT_EQ(object->markers[0], nullptr);
  EXPECT_EQ(marker->parent, nullptr);
  EXPECT_EQ(SquareObjectLists[0][1], nullptr);
  EXPECT_EQ(marker->GetRefCount(), 1);
  ReleasePersistentRef(marker);

  // Deactivating the owner takes its markers away too.
  object->SetPosition(At(3 * 256, 3 * 256), {}, 3);
  EXPECT_NE(object->markers[2], nullptr);
  object->Deactivate();
  for (CMarkerObject* left : object->markers) EXPECT_EQ(left, nullptr);
  EXPECT_EQ(ListSize(1, 0), 0);
  EXPECT_EQ(ListSize(1, 1), 0);
}

TEST_F(MapObject, MarkersArePlacedAtTheCellCentreOnTheirLevel) {
  auto* marker = new CMarkerObject;
  ASSERT_EQ(marker->SetOwner(nullptr), 1);
  EXPECT_EQ(marker->PlaceAtCell(10, 20, 1, 99, 0), 0);
  EXPECT_EQ(marker->GetPosition(), At(0x0A80, 0x1480, 0x2000));
  EXPECT_EQ(marker->GetAngles(), CAngles());
  EXPECT_EQ(SquareObjectLists[5][2], nullptr);  // flags 0: not listed
  marker->PlaceAtCell(10, 20, 1, 0, 1);
  EXPECT_TRUE(Listed(marker, 2, 5));
  marker->Unlist();
  EXPECT_EQ(SquareObjectLists[5][2], nullptr);
  EXPECT_FALSE(marker->IsActive());
  ReleasePersistentRef(marker);
}

TEST_F(MapObject, FootprintsFollowTheHeadingSector) {
  // An L of three cells with the own cell in the middle of the box, turned per sector.
  block->footprints[0] = FootprintWord({".#..", ".##.", "....", "...."}, 1, 1);
  block->footprints[1] = FootprintWord({"....", "##..", ".#..", "...."}, 1, 1);
  block->footprints[2] = FootprintWord({"....", "##..", "#...", "...."}, 1, 1);
  block->footprints[3] = FootprintWord({"#...", "##..", "....", "...."}, 1, 1);
  CTestMapObject* object = Make("BLOCK", true);
  struct Case {
    uint8_t heading;
    int heldDx[3], heldDy[3];
    CGridRect rect;
  } cases[] = {
      {0, {0, 0, 1}, {-1, 0, 0}, {50, 49, 52, 51}},
      {63, {0, 0, 1}, {-1, 0, 0}, {50, 49, 52, 51}},
      {64, {-1, 0, 0}, {0, 0, 1}, {49, 50, 51, 52}},
      {128, {-1, 0, -1}, {0, 0, 1}, {49, 50, 51, 52}},
      {255, {-1, -1, 0}, {-1, 0, 0}, {49, 49, 51, 51}},
  };
  for (const Case& c : cases) {
    object->PlaceAtCell(50, 50, 0, c.heading, 0);
    int held = 0;
    for (int dy = -2; dy <= 2; ++dy) {
      for (int dx = -2; dx <= 2; ++dx) held += object->OccupiesCell(50 + dx, 50 + dy, 0);
    }
    EXPECT_EQ(held, 3) << int{c.heading};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(object->OccupiesCell(50 + c.heldDx[i], 50 + c.heldDy[i], 0), 1) << int{c.heading} << " " << i;
      EXPECT_EQ(object->OccupiesCell(50 + c.heldDx[i], 50 + c.heldDy[i], 1), 0);  // another level
      EXPECT_EQ(object->FootprintHas(c.heldDx[i], c.heldDy[i]), 1);
    }
    EXPECT_EQ(object->GetFootprintRectHere(), c.rect) << int{c.heading};
  }
  // A rectangle for another cell and heading than the object's own.
  EXPECT_EQ(object->GetFootprintRect(10, 20, 0), (CGridRect{10, 19, 12, 21}));
  // In position units, moved by the object's place inside its cell.
  object->SetPosition(At(50 * 256 + 0x90, 50 * 256 + 0x10), {0, 0, 0}, 0);
  EXPECT_EQ(object->GetFootprintAreaHere(),
            (CGridRect{50 * 256 + 0x10, 49 * 256 - 0x70, 52 * 256 + 0x0F, 51 * 256 - 0x71}));
  EXPECT_EQ(object->GetFootprintAreaAt(At(0x0380, 0x0380), 0), (CGridRect{0x300, 0x200, 0x4FF, 0x3FF}));
}

TEST_F(MapObject, NearestFootprintCellTakesTheFirstOfTheClosest) {
  block->footprints[0] = FootprintWord({"####", "....", "....", "...."}, 0, 0);  // cells 20..23 of row 30
  CTestMapObject* object = Make("BLOCK", true);
  object->PlaceAtCell(20, 30, 0, 0, 0);
  struct Case {
    int x, y, cellX, cellY;
  } cases[] = {
      {21, 30, 21, 30}, {30, 30, 23, 30}, {0, 0, 20, 30}, {22, 40, 21, 30},  // (21, 30) is 10 away as (22, 30), and first
     
      {25, 32, 23, 30},  // 2 + 2 / 2 = 3 from (23, 30)
  };
  for (const Case& c : cases) {
    int cellX = -1, cellY = -1;
    object->NearestFootprintCell(c.x, c.y, &cellX, &cellY);
    EXPECT_EQ(cellX, c.cellX) << c.x << "," << c.y;
    EXPECT_EQ(cellY, c.cellY) << c.x << "," << c.y;
  }
  object->singleCell = 1;
  int cellX = -1, cellY = -1;
  object->NearestFootprintCell(30, 30, &cellX, &cellY);
  EXPECT_EQ(cellX, 20);
  EXPECT_EQ(cellY, 30);
}

TEST(FootprintBits, SpreadIntoABoxWithAFreeCellRound) {
  EXPECT_EQ(FootprintToBits(0), 0u);
  EXPECT_EQ(FootprintBounds(0), CGridRect());
  uint32_t corner = FootprintWord({"#...", "....", "....", "...."}, 0, 0);
  EXPECT_EQ(FootprintToBits(corner), uint64_t{1} << 9);
  EXPECT_EQ(FootprintBounds(FootprintToBits(corner)), (CGridRect{1, 1, 2, 2}));
  uint32_t far = FootprintWord({"....", "....", "....", "...#"}, 3, 3);
  EXPECT_EQ(FootprintToBits(far), uint64_t{1} << 36);
  EXPECT_EQ(FootprintBounds(FootprintToBits(far)), (CGridRect{4, 4, 5, 5}));
  uint32_t ring = FootprintWord({".##.", "#..#", "#..#", ".##."}, 0, 0);
  EXPECT_EQ(FootprintBounds(FootprintToBits(ring)), (CGridRect{1, 1, 5, 5}));
}

TEST_F(MapObject, CellKindsAreWrittenIntoTheCellsTheObjectHolds) {
  block->footprints[1] = kTwoByTwo;
  CTestMapObject* object = Make("BLOCK", true);
  object->PlaceAtCell(100, 100, 1, 64, 0);
  CellWordTable[100][100] = 0xFFFFFFFF;
  object->SetCellKinds(4, -1, 7, 9, -1);  // any -1 among cell and level: the object's own
  EXPECT_EQ(LayerKindOf(CellWordTable[100][100], 1), 4);
  EXPECT_EQ(CellWordTable[100][100] | (7u << 15), 0xFFFFFFFF);  // nothing else changed
  EXPECT_EQ(LayerKindOf(CellWordTable[101][101], 1), 4);
  EXPECT_EQ(LayerKindOf(CellWordTable[101][101], 0), 0);
  object->SetCellKinds(0, 100, 100, 1, 64);
  EXPECT_EQ(LayerKindOf(CellWordTable[101][100], 1), 0);
  object->SetCellKinds(3, 10, 10, 0, 0);  // heading 0 has no footprint cells here
  EXPECT_EQ(CellWordTable[10][10], 0u);

  object->singleCell = 1;  // only its own cell, wherever asked
  object->SetCellKinds(2, 10, 10, 0, 64);
  EXPECT_EQ(CellWordTable[10][10], 0u);
  EXPECT_EQ(LayerKindOf(CellWordTable[100][100], 0), 2);
  EXPECT_EQ(LayerKindOf(CellWordTable[100][101], 0), 0);
}

TEST_F(MapObject, FootprintLinksCloseAroundTheCellsUnlessTheMaskKeepsACornerOpen) {
  constexpr uint32_t kAllLinks = 0xFF0;
  auto openAll = [] {
    for (int y = 8; y <= 12; ++y) {
      for (int x = 8; x <= 12; ++x) CellWordTable[y][x] = kAllLinks;
    }
  };
  auto closed = [](int x, int y, int level) { return ~CellWordTable[y][x] & (0xFu << (4 + 4 * level)); };
  block->footprints[0] = FootprintWord({"#...", "....", "....", "...."}, 0, 0);
  CTestMapObject* object = Make("BLOCK", true);
  object->PlaceAtCell(10, 10, 0, 0, 0);

  openAll();
  object->CloseFootprintLinks();
  EXPECT_EQ(closed(10, 10, 0), LinkBit(0, 0) | LinkBit(0, 1) | LinkBit(0, 2) | LinkBit(0, 3));
  EXPECT_EQ(closed(10, 11, 0), LinkBit(0, 0) | LinkBit(0, 2) | LinkBit(0, 3));  // straight e0, corners
  EXPECT_EQ(closed(11, 10, 0), LinkBit(0, 1) | LinkBit(0, 2));   // straight e1, top-right corner
  EXPECT_EQ(closed(9, 11, 0), LinkBit(0, 3));                    // the diagonal through the cell
  EXPECT_EQ(closed(11, 11, 0), LinkBit(0, 2));
  EXPECT_EQ(closed(9, 10, 0), LinkBit(0, 3));                    // top-left corner
  EXPECT_EQ(closed(10, 9, 0) | closed(9, 9, 0) | closed(11, 9, 0) | closed(12, 10, 0), 0u);
  EXPECT_EQ(CellWordTable[10][10] & ~kAllLinks, 0u);

  // The mask keeps the top-left and bottom-left corners open; a building beside the top-right
  // corner keeps that one open too. The lower level uses its own link bits.
  block->linkMasks[0] = uint64_t{0x9} << 60;
  openAll();
  CellWordTable[9][10] |= 4u << 15;
  object->CloseFootprintLinksAt(10, 10, 1, 0);
  EXPECT_EQ(closed(9, 10, 1), 0u);
  EXPECT_EQ(closed(11, 10, 1), LinkBit(1, 1));
  EXPECT_EQ(closed(10, 11, 1), LinkBit(1, 0) | LinkBit(1, 3));
  EXPECT_EQ(closed(10, 10, 0), 0u);
}

TEST_F(MapObject, DamageIsReducedByArmourAndKillsOnlyOnTheMap) {
  struct Case {
    int damage;
    uint32_t flags;
    int destroyed;
    uint16_t hp;
  } cases[] = {
      {40, 0, 0, 170},   // armour 25 takes a quarter off
      {40, 1, 0, 160},   // flags bit 0: whole
      {3, 0, 0, 198},    // 75 x 3 / 100 = 2
      {-40, 1, 0, 240},  // a negative hit heals
      {200, 1, 1, 0},
      {500, 0, 1, 0},
  };
  for (const Case& c : cases) {
    CTestMapObject* object = Make("BLOCK");
    EXPECT_EQ(object->GetHP(), 200);
    EXPECT_EQ(object->TakeDamage({}, 0, c.damage, 0, c.flags), c.destroyed) << c.damage;
    EXPECT_EQ(object->hp, c.hp) << c.damage;
    EXPECT_TRUE(object->IsAlive()) << "off the map: not killed";
  }
  CTestMapObject* onMap = Make("BLOCK");
  onMap->PlaceAtCell(20, 20, 0, 0, 1);
  EXPECT_EQ(onMap->TakeDamage({}, 0, 150, 0, 0), 0);
  EXPECT_EQ(onMap->TakeDamage({}, 0, 200, 0, 0), 1);
  EXPECT_FALSE(onMap->IsAlive());
  EXPECT_FALSE(onMap->GetFlags() & kObjectOnMap);
  EXPECT_EQ(SquareObjectLists[5][5], nullptr);
  // Dead and off the map, a further hit does not kill again.
  EXPECT_EQ(onMap->TakeDamage({}, 0, 10, 0, 0), 1);

  CTestMapObject* rock = Make("ROCK");  // hit points from the low 16 bits, no armour
  EXPECT_EQ(rock->GetMaxHP(), 100);
  int out = 7;
  EXPECT_EQ(rock->OnHit(nullptr, {}, 0, 30, 0, 0, &out, 1), 0);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(rock->hp, 70);
  EXPECT_EQ(rock->RestoreHP(), 1);
  EXPECT_EQ(rock->hp, 100);
  EXPECT_EQ(rock->RestoreHP(), 0);
}

TEST_F(MapObject, BadDamageShowsTheDamageEffectAtMostOncePerHundredTicks) {
  block->points[kEffectPoint] = At(1, 2, 3);
  CTestMapObject* object = Make("BLOCK");
  object->PlaceAtCell(20, 20, 0, 0, 1);
  GameTick = 100;
  object->TakeDamage({}, 0, 120, 0, 1);  // 80 left, below half, but not past tick 100
  EXPECT_TRUE(Logged({"init 80401"}).empty());
  GameTick = 101;
  object->TakeDamage({}, -1, 1, 0, 1);
  EXPECT_EQ(object->damageEffectTick, 101u);
  EXPECT_EQ(Logged({"init 80401", "setPosition 80401"}),
            (std::vector<std::string>{"init 80401 SMOKE -> 1",
                                      "setPosition 80401 SMOKE (5249,5250,3) (0,0,0) 1"}));
  GameTick = 201;
  object->TakeDamage({}, 0, 1, 0, 1);
  EXPECT_EQ(Logged({"init 80401"}).size(), 1u);
  GameTick = 202;
  object->TakeDamage({}, 0, 1, 0, 1);
  EXPECT_EQ(Logged({"init 80401"}).size(), 2u);

  CTestMapObject* plain = Make("RAFT");  // no damage effect
  plain->TakeDamage({}, 0, 40, 0, 1);
  EXPECT_EQ(Logged({"init 80401"}).size(), 2u);
}

TEST_F(MapObject, QueryMarksReportAnObjectOncePerPassOfEachCounter) {
  uint32_t drawPass = 1, soundTick = 1;
  BindQueryCounters(&drawPass, &soundTick);
  CTestMapObject* object = Make("BLOCK");
  EXPECT_EQ(object->TakeQueryMark(0), object);
  EXPECT_EQ(object->TakeQueryMark(0), nullptr);
  EXPECT_EQ(object->TakeQueryMark(1), object);
  EXPECT_EQ(object->TakeQueryMark(0), nullptr);
  ++drawPass;
  EXPECT_EQ(object->TakeQueryMark(0), object);
  EXPECT_EQ(object->TakeQueryMark(1), nullptr);
  EXPECT_EQ(object->TakeQueryMark(2), nullptr);
  ++soundTick;
  object->Deactivate();
  EXPECT_EQ(object->TakeQueryMark(1), nullptr);
  EXPECT_EQ(object->GetQueryObject(), nullptr);
}

TEST_F(MapObject, PointsAreTheModelsAttachmentPointsFromThePosition) {
  block->points[kAimPoint + 1] = At(10, 20, 30);
  block->height = 40;
  CTestMapObject* object = Make("BLOCK");
  object->SetPosition(At(1000, 2000, 3000), {}, 0);
  CPosition point;
  object->GetAimPointByIndex(1, &point);
  EXPECT_EQ(point, At(1010, 2020, 3030));
  object->GetAimPointByIndex(2, &point);  // no such point: the position alone
  EXPECT_EQ(point, At(1000, 2000, 3000));
  object->GetCenterPoint(&point);
  EXPECT_EQ(point, At(1000, 2000, 3040));
  EXPECT_EQ(object->GetTopHeight(), 3080);
  uint8_t heading = 7;
  EXPECT_EQ(object->GetStandPoint(&point, &heading, 0), 1);
  EXPECT_EQ(heading, 7) << "a map object gives no heading";
  EXPECT_EQ(point, At(1000, 2000, 3000));
}

TEST_F(MapObject, StoredFormRoundTripsWithItsMarkers) {
  block->footprints[0] = kTwoByTwo;
  auto* object = new CMapObject;
  made.push_back(object);
  ASSERT_EQ(object->Init(Type("BLOCK")), 1);
  object->singleCell = 0;
  object->PlaceAtCell(3, 3, 0, 0, 1);
  object->hp = 0x1234;
  object->queryStamps[1] = 0x01020304;
  object->damageEffectTick = 77;
  object->snowLevel = 9;
  std::string bytes = vt_test::SaveGraph(object);
  // The hit points follow the root's fields.
  std::string tail = std::string("\x34\x12\xC8\x00", 4);
  EXPECT_NE(bytes.find(tail), std::string::npos);

  auto* loaded = dynamic_cast<CMapObject*>(vt_test::LoadGraph(bytes));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->hp, 0x1234);
  EXPECT_EQ(loaded->maxHp, 200);
  EXPECT_EQ(loaded->queryStamps[1], 0x01020304u);
  EXPECT_EQ(loaded->singleCell, 0);
  EXPECT_EQ(loaded->damageEffectTick, 77u);
  EXPECT_EQ(loaded->snowLevel, 9);
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(loaded->markers[i], nullptr);
    EXPECT_EQ(loaded->markers[i]->parent, loaded);
    EXPECT_EQ(loaded->markers[i]->GetPosition(), object->markers[i]->GetPosition());
    EXPECT_EQ(loaded->markers[i]->typeId, object->markers[i]->typeId) << "the marker's type is not stored";
  }
  EXPECT_EQ(vt_test::SaveGraph(loaded), bytes);

  // As a saved world does, the lists take the references the stored counts include.
  for (CGameObject* listed : {static_cast<CGameObject*>(loaded), static_cast<CGameObject*>(loaded->markers[0]),
                              static_cast<CGameObject*>(loaded->markers[1]),
                              static_cast<CGameObject*>(loaded->markers[2])}) {
    AddToCellList(listed, -1, -1);
    ReleasePersistentRef(listed);
  }
  made.push_back(loaded);
}

}  // namespace
