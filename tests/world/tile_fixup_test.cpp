// The tile fix-up on small generated grids: corner classes, height ranges, splits, partial and
// full runs, liquid on water and lava, small pockets, lower-level links and corner kind changes.
#include "world/tile_fixup.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "world/editor_state.h"
#include "world/game_flow_state.h"
#include "world/level_grid.h"
#include "world/terrain_file.h"
#include "world/world.h"
#include "world/world_console.h"

namespace {

// A tile of the library for four corner kinds, stored as a terrain file stores it.
void AddTile(int k0, int k1, int k2, int k3, int number, bool alternative = false) {
  uint16_t key = static_cast<uint16_t>(k0 << 9 | k1 << 6 | k2 << 3 | k3 | (alternative ? kTileKeyAlternative : 0));
  int transform = CanonicalTileKey(&key);
  TerrainTileLibrary.Add(key, static_cast<uint16_t>(number | transform << 9));
}

class TileFixup : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearLevelGrid();
    TerrainTileLibrary.Clear();
    world.area = {0, 0, 32, 32};
    world.margin = 2;
    WorldSlots.current = &world;
    for (int y = 0; y < 33; ++y) {
      for (int x = 0; x < 33; ++x) TerrainHeights[y][x] = 2048;
    }
    AddTile(0, 0, 0, 0, 1);
    AddTile(0, 0, 0, 0, 2);
  }
  void TearDown() override {
    WorldSlots.current = nullptr;
    TerrainTileLibrary.Clear();
    ResetEditorState();
    ResetWorldConsoleValues();
    ClearLevelGrid();
  }
  static int ClassOf(int x, int y) { return static_cast<int>(CellWordTable[y][x] & 0xF); }
  // Sets the corner heights of cell (x, y) in corner order.
  static void CellHeights(int x, int y, std::initializer_list<int> heights) {
    const int dx[4] = {0, 1, 1, 0}, dy[4] = {0, 0, 1, 1};
    int i = 0;
    for (int h : heights) {
      TerrainHeights[y + dy[i]][x + dx[i]] = static_cast<uint16_t>(h);
      ++i;
    }
  }
  static void CornerKinds(int x0, int y0, int x1, int y1, int kind) {
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) TerrainKindMap[y][x] = static_cast<uint8_t>(kind);
    }
  }
  int Fix() { return FixTerrainTiles(&world, world.area, 0); }
  CWorld world;
};

TEST(CornerClasses, TheDominantKindDecides) {
  struct Case {
    int k[4];
    int cls;
  } cases[] = {
      {{1, 1, 1, 1}, 11}, {{0, 0, 0, 0}, 0}, {{6, 6, 6, 0}, 1}, {{5, 5, 0, 0}, 0},
      {{5, 5, 6, 0}, 1},  // two of 5 beside single 0 and 6: the higher single (6) is taken
      {{3, 3, 6, 1}, 1},  // the other kind is taken apart from the dominant one
      {{2, 2, 5, 5}, 0},  {{1, 1, 1, 0}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClassifyCellCorners(c.k), c.cls) << c.k[0] << c.k[1] << c.k[2] << c.k[3];
}

TEST_F(TileFixup, HeightRangesGiveFlatSlopeOrRock) {
  struct Case {
    int range;
    int cls;
  } cases[] = {{93, 0}, {94, 7}, {179, 7}, {180, 11}};
  // A ramp up to row 11: the cells of row 10 rise by the range without a twist.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    for (int y = 11; y < 33; ++y) {
      for (int x = 0; x < 33; ++x) TerrainHeights[y][x] = static_cast<uint16_t>(2048 + c.range);
    }
    Fix();
    for (int x = 8; x <= 12; ++x) {
      int cls = ClassOf(x, 10);
      EXPECT_EQ(cls == 2 ? 0 : cls, c.cls) << x << " (2 is the interior variant of 0)";
    }
  }
}

TEST_F(TileFixup, KindOneCornersAreRockUnlessKindsFollowTheSlope) {
  AddTile(1, 1, 1, 1, 5);
  AddTile(0, 0, 0, 1, 10);
  AddTile(0, 0, 1, 1, 11);
  CornerKinds(10, 10, 11, 11, 1);
  Fix();
  EXPECT_EQ(ClassOf(10, 10), 11) << "flat, but all four corners of kind 1";
  EXPECT_EQ(TerrainTileMap[10][10] & 0x1FF, 5u);
  EditorFlags = kEditorKindsFollowSlope;
  Fix();
  EXPECT_EQ(ClassOf(10, 10), 2) << "class 0, in its interior variant";
}

TEST_F(TileFixup, SplitsFollowTheLowCornersAndTheRunningValue) {
  struct Case {
    int x;
    std::initializer_list<int> heights;
    bool split;
  } cases[] = {
      {10, {0, 10, 10, 10}, true},  // e = 1
      {0, {0, 0, 10, 10}, true},    // e = 3 at the row's start (s = 0)
      {10, {10, 10, 10, 10}, false},
  };
  for (const Case& c : cases) {
    for (int y = 0; y < 33; ++y) {
      for (int x = 0; x < 33; ++x) TerrainHeights[y][x] = 10;
    }
    CellHeights(c.x, 10, c.heights);
    Fix();
    EXPECT_EQ((TerrainKindMap[10][c.x] & 0x80) != 0, c.split) << c.x;
    EXPECT_EQ((TerrainTileMap[10][c.x] & 0x8000) != 0, c.split) << c.x;
  }
}

// A saved world's splits came from the fix-ups of the rectangles that changed in play; the load's
// fix-up of the whole area keeps them while asked to, and chooses them again otherwise.
TEST_F(TileFixup, AFullRunKeepsTheStoredSplitsWhileAsked) {
  CellHeights(10, 10, {0, 10, 10, 10});  // low first corner: split
  Fix();
  ASSERT_NE(TerrainKindMap[10][10] & 0x80, 0);
  TerrainKindMap[10][10] &= 0x7F;  // as a fix-up of another rectangle left it
  TerrainKindMap[20][20] |= 0x80;
  KeepStoredSplits(true);
  Fix();
  KeepStoredSplits(false);
  EXPECT_EQ(TerrainKindMap[10][10] & 0x80, 0);
  EXPECT_EQ(TerrainTileMap[10][10] & 0x8000, 0u);
  EXPECT_NE(TerrainKindMap[20][20] & 0x80, 0);
  EXPECT_NE(TerrainTileMap[20][20] & 0x8000, 0u);
  Fix();
  EXPECT_NE(TerrainKindMap[10][10] & 0x80, 0) << "chosen again";
}

TEST_F(TileFixup, PartialRunsKeepValidTilesAndFullRunsChooseAgain) {
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) TerrainTileMap[y][x] = 2;
  }
  TerrainTileMap[12][12] = 7;  // no variant of kind-0 corners
  FixTerrainTiles(&world, {8, 8, 16, 16}, 0);
  EXPECT_EQ(TerrainTileMap[10][10], 2u) << "still a variant: kept";
  EXPECT_NE(TerrainTileMap[12][12], 7u);
  int ones = 0;
  Fix();
  for (int y = 1; y < 31; ++y) {
    for (int x = 1; x < 31; ++x) ones += TerrainTileMap[y][x] == 1;
  }
  EXPECT_GT(ones, 300) << "every tile chosen again, unlike its neighbours";
}

TEST_F(TileFixup, EdgeCellsTakeTheDrawnCandidate) {
  CRandom expected(1);
  int first = expected.Next() % 2;
  Fix();
  EXPECT_EQ(TerrainTileMap[0][0] & 0x7FFF, uint32_t(first + 1));
}

TEST_F(TileFixup, LiquidMakesWaterClassesOrLavaRock) {
  struct Case {
    int landKind;
    int cornersUnder;
    int level;  // of the liquid
    int cls;
    bool linksClosed;
  } cases[] = {
      {0, 1, 2100, 6, false},
      {2, 1, 2100, 11, true},
      {0, 4, 2100, 8, false},
      {0, 4, 2400, 9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    ClearLevelGrid();
    for (int y = 0; y < 33; ++y) {
      for (int x = 0; x < 33; ++x) TerrainHeights[y][x] = 2048;
    }
    world.levelInfo.landKind = static_cast<uint8_t>(c.landKind);
    const int dx[4] = {0, 1, 1, 0}, dy[4] = {0, 0, 1, 1};
    for (int i = 0; i < c.cornersUnder; ++i) LiquidLevelMap[12 + dy[i]][12 + dx[i]] = static_cast<uint16_t>(c.level);
    // The liquid stays: something around it lies below its surface.
    LiquidLevelMap[11][11] = static_cast<uint16_t>(c.level);
    Fix();
    EXPECT_EQ(ClassOf(12, 12), c.cls);
    if (c.linksClosed) {
      EXPECT_EQ(CellWordTable[12][12] & 0xF0, 0u);
      EXPECT_EQ(CellWordTable[13][12] & 0x10, 0u);
      EXPECT_EQ(CellWordTable[12][13] & 0x20, 0u);
      EXPECT_EQ(CellWordTable[13][13] & 0x40, 0u);
      EXPECT_EQ(CellWordTable[13][11] & 0x80, 0u);
    } else if (c.cls == 6) {
      EXPECT_NE(CellWordTable[13][12] & 0x10, 0u) << "water leaves the links open";
    }
  }
}

TEST_F(TileFixup, SmallPocketsClose) {
  struct Case {
    const char* what;
    std::initializer_list<std::pair<int, int>> cells;
    int cls;
    bool linked;
    int after;
  } cases[] = {
      {"an isolated passable cell", {{10, 10}}, 0, false, 15},
      {"an isolated liquid cell", {{10, 10}}, 8, false, 14},
      {"two linked liquid cells", {{10, 10}, {11, 10}}, 8, true, 15},
      {"three linked cells stay", {{10, 10}, {11, 10}, {12, 10}}, 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearLevelGrid();
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) CellWordTable[y][x] = 11;
    }
    for (auto [x, y] : c.cells) {
      CellWordTable[y][x] = uint32_t(c.cls);
      if (c.linked && x > 10) CellWordTable[y][x] |= LinkBit(0, 1);
    }
    EXPECT_EQ(CloseSmallRegions(3, 3, 28, 28), c.after != c.cls ? 1 : 0);
    for (auto [x, y] : c.cells) EXPECT_EQ(ClassOf(x, y), c.after) << x;
  }
}

TEST_F(TileFixup, LowerLevelLinksFollowTheOpenCells) {
  const uint32_t open = kLowerLevelOpen;
  CellWordTable[10][10] = open | 0xF00;
  CellWordTable[10][11] = open;
  CellWordTable[9][10] = 0;  // the cell above is closed
  UpdateLowerLevelLinks(10, 10, 11, 11);
  EXPECT_EQ(CellWordTable[10][10] & 0xD00, 0u) << "up, up-left and up-right cleared";
  EXPECT_NE(CellWordTable[10][11] & 0x200, 0u) << "the open right neighbour's left link";
  CellWordTable[9][10] = CellWordTable[9][11] = open;
  UpdateLowerLevelLinks(10, 10, 11, 11);
  EXPECT_EQ(CellWordTable[10][10] & 0xD00, 0x900u) << "up and up-right; the left side is closed";
  CellWordTable[10][10] = 0xF00;
  UpdateLowerLevelLinks(10, 10, 11, 11);
  EXPECT_EQ(CellWordTable[10][10] & 0xD00, 0u);
  EXPECT_EQ(CellWordTable[10][11] & 0x200, 0u);
}

TEST_F(TileFixup, SetCornerKindRechoosesTheRingAndRefusesWhatItCannotChange) {
  AddTile(0, 0, 0, 2, 3);
  AddTile(0, 0, 2, 2, 4);
  AddTile(2, 2, 2, 2, 6);
  AddTile(0, 2, 0, 2, 8);
  Fix();
  uint32_t seed = TerrainSeed.GetSeed();
  ASSERT_EQ(SetCornerKind(2, 0, 10, 10), 1);
  EXPECT_EQ(TerrainKindMap[10][10] & 7, 2);
  EXPECT_EQ(TerrainKindMap[9][9] & 7, 0) << "the ring keeps its kind where that has tiles";
  EXPECT_EQ(TerrainTileMap[10][10] & 0x1FF, 3u);
  EXPECT_NE(TerrainSeed.GetSeed(), seed) << "one draw per tiled cell";

  // A re-roll of a cell whose corners differ succeeds without a change or a draw.
  seed = TerrainSeed.GetSeed();
  uint32_t tile = TerrainTileMap[10][10];
  EXPECT_EQ(SetCornerKind(-1, 0, 10, 10), 1);
  EXPECT_EQ(TerrainTileMap[10][10], tile);
  EXPECT_EQ(TerrainSeed.GetSeed(), seed);

  KindUnlocked[2] = 0;
  EXPECT_EQ(SetCornerKind(0, 0, 10, 10), 0) << "a locked kind";
  EXPECT_EQ(TerrainKindMap[10][10] & 7, 2);
  KindUnlocked[2] = 1;

  // Kind 5 has no tile with anything: the search gives up and writes nothing.
  EXPECT_EQ(SetCornerKind(5, 0, 20, 20), 0);
  EXPECT_EQ(TerrainKindMap[20][20] & 7, 0);
}

TEST_F(TileFixup, AReRollOfAUniformCellDrawsOnce) {
  Fix();
  EXPECT_EQ(SetCornerKind(-1, 1, 10, 10), 0) << "no tile of the alternative set";
  AddTile(0, 0, 0, 0, 20, true);
  AddTile(0, 0, 0, 0, 21, true);
  CRandom expected(TerrainSeed.GetSeed());
  int v = expected.Next();
  ASSERT_EQ(SetCornerKind(-1, 1, 10, 10), 1);
  EXPECT_EQ(TerrainTileMap[10][10] & 0x1FF, uint32_t(20 + TileIndexOfDraw(v, 2)));
  EXPECT_EQ(TerrainKindMap[10][10] & 0x08, 0x08) << "the alternative flag";
  EXPECT_EQ(TerrainSeed.GetSeed(), expected.GetSeed());
}

TEST(TileIndex, DrawsMapOntoTheVariants) {
  struct Case {
    int v, n, index;
  } cases[] = {{0, 5, 0}, {1, 5, 0}, {32767, 5, 4}, {16384, 2, 0}, {16385, 2, 1}, {32767, 512, 511}};
  for (const Case& c : cases) EXPECT_EQ(TileIndexOfDraw(c.v, c.n), c.index) << c.v << " of " << c.n;
}

}  // namespace

namespace {

// Around a corner that takes kind 2, only kind-3 ring corners give tiles: the search finds them,
// unless the ring's kind is locked, which keeps the ring as it is and refuses the change.
TEST_F(TileFixup, RingCornersOfALockedKindKeepTheirKind) {
  AddTile(0, 0, 0, 3, 30);
  AddTile(0, 0, 3, 3, 31);
  AddTile(3, 3, 2, 3, 32);
  AddTile(3, 3, 3, 3, 33);
  AddTile(0, 3, 0, 3, 34);
  KindUnlocked[0] = 0;
  KindUnlocked[2] = 1;
  EXPECT_EQ(SetCornerKind(2, 0, 10, 10), 0);
  EXPECT_EQ(TerrainKindMap[9][9] & 7, 0);
  EXPECT_EQ(TerrainKindMap[10][10] & 7, 0);
}

TEST_F(TileFixup, RingCornersTakeTheKindThatGivesTiles) {
  AddTile(0, 0, 0, 3, 30);
  AddTile(0, 0, 3, 3, 31);
  AddTile(3, 3, 2, 3, 32);
  AddTile(3, 3, 3, 3, 33);
  AddTile(0, 3, 0, 3, 34);
  ASSERT_EQ(SetCornerKind(2, 0, 10, 10), 1);
  for (int y = 8; y <= 12; ++y) {
    for (int x = 8; x <= 12; ++x) {
      bool ring = x >= 9 && x <= 11 && y >= 9 && y <= 11;
      int want = x == 10 && y == 10 ? 2 : ring ? 3 : 0;
      EXPECT_EQ(TerrainKindMap[y][x] & 7, want) << x << "," << y;
    }
  }
  EXPECT_EQ(TerrainTileMap[10][10] & 0x1FF, 32u);
  EXPECT_EQ(TerrainTileMap[8][8] & 0x1FF, 30u);
}

}  // namespace
