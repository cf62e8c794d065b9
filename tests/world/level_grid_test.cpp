// The level grid: interpolated ground and liquid heights up to the grid's last row and column,
// and the square object lists as objects are added, taken out, moved and die.
#include "world/level_grid.h"

#include <gtest/gtest.h>

#include "world/game_object.h"

namespace {

class LevelGrid : public ::testing::Test {
 protected:
  void SetUp() override { ClearLevelGrid(); }
  void TearDown() override { ClearLevelGrid(); }

  // An active object at the position, held by the test.
  static CGameObject* At(uint16_t x, uint16_t y) {
    auto* object = new CGameObject;
    object->Init(-1);
    object->x = x, object->y = y;
    return object;
  }
  static int ListSize(int sx, int sy) {
    CSquareObjectList* list = SquareObjectLists[sy][sx];
    return list ? list->GetSize() : 0;
  }
};

CPosition Pos(int x, int y, int z = 0) {
  return {static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(z)};
}

TEST_F(LevelGrid, GroundHeightInterpolatesBetweenTheFourCornerPoints) {
  TerrainHeights[10][20] = 1000;  // h00 of cell (20, 10)
  TerrainHeights[10][21] = 2000;  // h10
  TerrainHeights[11][20] = 3000;  // h01
  TerrainHeights[11][21] = 4000;  // h11
  TerrainHeights[255][254] = 500;
  TerrainHeights[255][255] = 700;
  TerrainHeights[254][255] = 900;
  struct Case {
    CPosition position;
    uint16_t height;
  } cases[] = {
      {Pos(20 * 256, 10 * 256), 1000},              // on a corner point
      {Pos(21 * 256, 11 * 256), 4000},              // the next corner point
      {Pos(20 * 256 + 128, 10 * 256), 1500},        // half way along the top edge
      {Pos(20 * 256, 10 * 256 + 128), 2000},        // half way down the left edge
      {Pos(20 * 256 + 128, 10 * 256 + 128), 2500},  // the centre
      {Pos(20 * 256 + 64, 10 * 256 + 192), 2750},   // a quarter across, three quarters down
      // The last row and column read no neighbour past the grid: their own points stand in.
      {Pos(255 * 256 + 255, 255 * 256), 700},
      {Pos(255 * 256, 255 * 256 + 128), 700},
      {Pos(254 * 256 + 128, 255 * 256 + 255), 600},
      {Pos(255 * 256 + 128, 254 * 256 + 128), 800},
  };
  for (const Case& c : cases) {
    CPosition position = c.position;
    position.z = 0x1FFF;
    EXPECT_EQ(GetGroundHeightAt(&position), c.height) << c.position.x << "," << c.position.y;
    EXPECT_EQ(position.z, c.height);
  }
}

TEST_F(LevelGrid, GroundHeightBelowTheSurfaceIsFlatAndKeepsTheLevelBits) {
  TerrainHeights[3][3] = 100;
  for (uint16_t levelBits : {0x2000, 0x4000, 0xE000}) {
    CPosition position = Pos(3 * 256, 3 * 256, levelBits | 0x123);
    EXPECT_EQ(GetGroundHeightAt(&position), kGroundHeight);
    EXPECT_EQ(position.z, levelBits | kGroundHeight);
  }
}

TEST_F(LevelGrid, LiquidHeightTakesTheLowThirteenBitsAndPutsTheObjectOnTheSurface) {
  LiquidLevelMap[5][5] = 0xE000 | 1200;  // bits above the surface level are stored, not read
  LiquidLevelMap[5][6] = 1400;
  LiquidLevelMap[6][5] = 1200;
  LiquidLevelMap[6][6] = 1400;
  CPosition position = Pos(5 * 256 + 128, 5 * 256 + 77, 0x2000);
  EXPECT_EQ(GetLiquidHeightAt(&position), 1300);
  EXPECT_EQ(position.z, 1300);
  LiquidLevelMap[255][255] = 999;
  position = Pos(0xFFFF, 0xFFFF);
  EXPECT_EQ(GetLiquidHeightAt(&position), 999);  // the last point stands in for its neighbours
}

TEST_F(LevelGrid, SquareListsAreMadeOnTheFirstAddAndDeletedWithTheLastRemove) {
  CGameObject* a = At(5 * 1024 + 10, 7 * 1024 + 900);
  CGameObject* b = At(5 * 1024 + 1000, 7 * 1024);
  EXPECT_EQ(AddToCellList(a, -1, -1), 1);
  ASSERT_NE(SquareObjectLists[7][5], nullptr);
  EXPECT_EQ(AddToCellList(b, 5, -1), 1);  // either -1 takes the square from the position
  EXPECT_EQ(ListSize(5, 7), 2);
  EXPECT_EQ(a->GetRefCount(), 2);

  EXPECT_EQ(RemoveFromCellList(a, -1, -1), 1);
  EXPECT_EQ(a->GetRefCount(), 1);
  EXPECT_EQ((*SquareObjectLists[7][5])[0], b);
  EXPECT_EQ(RemoveFromCellList(a, -1, -1), 0);  // no longer there
  EXPECT_EQ(RemoveFromCellList(b, 5, 7), 1);
  EXPECT_EQ(SquareObjectLists[7][5], nullptr);

  AddToCellList(a, 2, 3);  // an explicit square need not be the position's
  EXPECT_EQ(ListSize(2, 3), 1);
  EXPECT_EQ(RemoveFromCellList(a, 2, 3), 1);
  EXPECT_EQ(SquareObjectLists[3][2], nullptr);
  ReleasePersistentRef(a);
  ReleasePersistentRef(b);
}

TEST_F(LevelGrid, RemovalFindsAnObjectThatMovedUpToTwoSquaresSinceItWasListed) {
  struct Case {
    int listedX, listedY;
    int found;
  } cases[] = {
      {10, 10, 1}, {12, 10, 1}, {8, 12, 1}, {12, 8, 1}, {13, 10, 0}, {10, 7, 0}, {7, 13, 0},
  };
  for (const Case& c : cases) {
    CGameObject* object = At(10 * 1024, 10 * 1024);  // now in square (10, 10)
    AddToCellList(object, c.listedX, c.listedY);
    EXPECT_EQ(RemoveFromCellList(object, -1, -1), c.found) << c.listedX << "," << c.listedY;
    EXPECT_EQ(SquareObjectLists[c.listedY][c.listedX] == nullptr, c.found == 1);
    ClearLevelGrid();
    ReleasePersistentRef(object);
  }
  // At the grid's corner the search stays inside the grid.
  CGameObject* corner = At(0, 0);
  AddToCellList(corner, 2, 2);
  EXPECT_EQ(RemoveFromCellList(corner, -1, -1), 1);
  AddToCellList(corner, 63, 63);
  corner->x = corner->y = 0xFFFF - 2048;  // square (61, 61)
  EXPECT_EQ(RemoveFromCellList(corner, -1, -1), 1);
  ReleasePersistentRef(corner);
}

TEST_F(LevelGrid, WalksDropEntriesWhoseObjectsAreNoLongerActive) {
  CGameObject* objects[4];
  for (CGameObject*& object : objects) {
    object = At(0, 0);
    AddToCellList(object, 0, 0);
  }
  objects[0]->Deactivate();
  objects[1]->Deactivate();
  objects[3]->Deactivate();
  int visited = 0;
  EXPECT_EQ(WalkSquareList(0, 0, [&](CGameObject* entry) {
              ++visited;
              return false;
            }),
            -1);
  EXPECT_EQ(visited, 1);
  ASSERT_EQ(ListSize(0, 0), 1);
  EXPECT_EQ((*SquareObjectLists[0][0])[0], objects[2]);
  for (int i : {0, 1, 3}) EXPECT_EQ(objects[i]->GetRefCount(), 1);  // the list's references released
  EXPECT_EQ(WalkSquareList(0, 0, [&](CGameObject* entry) { return entry == objects[2]; }), 0);
  EXPECT_EQ(WalkSquareList(-1, 0, [](CGameObject*) { return true; }), -1);
  EXPECT_EQ(WalkSquareList(0, 64, [](CGameObject*) { return true; }), -1);
  for (CGameObject* object : objects) ReleasePersistentRef(object);
}

TEST_F(LevelGrid, ClearingPutsEveryTableBackToZeroAndReleasesTheListedObjects) {
  CGameObject* object = At(0, 0);
  AddToCellList(object, 63, 0);
  TerrainHeights[255][255] = 1;
  CellWordTable[0][0] = 0xFFFFFFFF;
  SquarePlayerCounts[63][63][15] = 3;
  HalfCellLight[255][127] = 0x12;
  ClearLevelGrid();
  EXPECT_EQ(SquareObjectLists[0][63], nullptr);
  EXPECT_EQ(object->GetRefCount(), 1);
  EXPECT_EQ(TerrainHeights[255][255], 0);
  EXPECT_EQ(CellWordTable[0][0], 0u);
  EXPECT_EQ(SquarePlayerCounts[63][63][15], 0);
  EXPECT_EQ(HalfCellLight[255][127], 0);
  ReleasePersistentRef(object);
}

TEST(CellWord, FieldsOfTheLevels) {
  EXPECT_EQ(LinkBit(0, 0), 0x10u);
  EXPECT_EQ(LinkBit(1, 3), 0x800u);
  EXPECT_EQ(LevelOpenBit(1), kLowerLevelOpen);
  uint32_t word = 5 | (4u << 12) | (2u << 15);
  EXPECT_EQ(CellKindNibble(word), 5);
  EXPECT_EQ(LayerKindOf(word, 0), 4);
  EXPECT_EQ(LayerKindOf(word, 1), 2);
  EXPECT_EQ(LevelCellKind(word, 0), 5);
  EXPECT_EQ(LevelCellKind(word, 1), 15);  // the lower level is closed
  EXPECT_EQ(LevelCellKind(word | kLowerLevelOpen, 1), 0);
  EXPECT_EQ(LevelCellKind(word | kLowerLevelOpen, 2), 15);
}

}  // namespace
