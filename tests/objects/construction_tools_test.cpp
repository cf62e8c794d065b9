// The editor's tunnel tools: which cells a line digs, the tiles and heights they get, the
// rebuilds around them, and lines along the grid's edge.
#include "objects/constructions/construction_tools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/world/world_fixture.h"
#include "world/level_grid.h"

namespace {

using vt_test::WorldTest;

// Four times the 512 a dig takes off, so a top lowered once reads 1536, one lowered twice 1024,
// and neither can be mistaken for an untouched cell.
constexpr uint16_t kLowerTop = 2048;
constexpr int kTile = 0x30;

// Gives every cell of level 1 the same top, so any height that differs afterwards was changed by
// the dig under test. The tests run a check to see the statuses of a line, then a dig to see the
// floors, tiles and heights that follow from them.
class TunnelTools : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // Filled after the base SetUp, so nothing done there can overwrite the tops.
    for (auto& row : LevelHeights[1])
      for (uint16_t& top : row) top = kLowerTop;
  }
  void TearDown() override {
    ReleaseConstructionToolLists();
    WorldTest::TearDown();
  }

  // On input z holds the level, here the lower one. In a checked line the same field holds the
  // point's status, which is what Statuses collects.
  static CArrayPoint Lower(int x, int y) { return {uint16_t(x), uint16_t(y), 1}; }
  static std::vector<int> Statuses(const CPointArray& line) {
    std::vector<int> statuses;
    for (int k = 0; k < line.GetSize(); ++k) statuses.push_back(line[k].z);
    return statuses;
  }
  // The floor bit sits in the cell's word, and the grids are indexed row first, so y comes before
  // x.
  static bool Floored(int x, int y) { return (CellWordTable[y][x] & LevelOpenBit(1)) != 0; }
  std::vector<std::string> Logged(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (const std::string& line : fakes->log)
      if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
  }
};

TEST_F(TunnelTools, ChecksNeedBothEndsOnTheLowerLevel) {
  struct Case { int startLevel, endLevel, expected; };
  // The start at level 2 shows that an end must be on level 1 exactly; being non-zero is not
  // enough.
  const Case cases[] = {{1, 1, 1}, {0, 1, 0}, {1, 0, 0}, {2, 1, 0}};
  for (const Case& c : cases) {
    for (int wide = 0; wide < 2; ++wide) {
      CPointArray line;
      CArrayPoint start{30, 30, uint16_t(c.startLevel)}, end{36, 30, uint16_t(c.endLevel)};
      int result = wide ? CheckTunnelLineWide(start, end, line) : CheckTunnelLine(start, end, line);
      EXPECT_EQ(result, c.expected) << c.startLevel << "->" << c.endLevel << " wide " << wide;
    }
  }
  // The dig takes no level from its caller, so it has to work on the lower one by itself.
  EXPECT_EQ(DigTunnelLine(30, 30, 36, 30, kTile), 1);
  EXPECT_TRUE(Floored(33, 30));
}

TEST_F(TunnelTools, LineSkipsExistingFloorsAndStopsAtTheClosingTile) {
  CellWordTable[30][23] |= LevelOpenBit(1);
  LowerLevelMap[30][26] = kTunnelStopTile;
  CPointArray line;
  ASSERT_EQ(CheckTunnelLine(Lower(20, 30), Lower(29, 30), line), 1);
  // Entry k is cell 20 + k. The floor at 23 gives a single 0 and the line goes on, while the stop
  // tile at 26 gives 0 for itself and for everything behind it.
  EXPECT_EQ(Statuses(line), (std::vector<int>{1, 1, 1, 0, 1, 1, 0, 0, 0, 0}));

  ASSERT_EQ(DigTunnelLine(20, 30, 29, 30, kTile), 1);
  EXPECT_EQ(LevelHeights[1][30][23], kLowerTop) << "an existing floor is not lowered";
  EXPECT_EQ(LevelHeights[1][30][25], kLowerTop - 512);
  EXPECT_EQ(LowerLevelMap[30][26], kTunnelStopTile);
  for (int x = 26; x <= 29; ++x) {
    EXPECT_FALSE(Floored(x, 30)) << x;
    EXPECT_EQ(LevelHeights[1][30][x], kLowerTop) << x;
  }
}

TEST_F(TunnelTools, CellDugTwiceIsLoweredOnceAndLowTopsStopAtZero) {
  // 300 - 512 is -212, which would become 65324 in the unsigned 16-bit map.
  LevelHeights[1][30][41] = 300;
  ASSERT_EQ(DigTunnelLine(40, 30, 43, 30, kTile), 1);
  // The second pass finds the floors already open and must leave the heights alone; otherwise cell
  // 40 would end at 1024 instead of 1536.
  ASSERT_EQ(DigTunnelLine(40, 30, 43, 30, kTile), 1);
  EXPECT_EQ(LevelHeights[1][30][40], kLowerTop - 512);
  EXPECT_EQ(LevelHeights[1][30][41], 0) << "a low top must not wrap";
  for (int x = 40; x <= 43; ++x) EXPECT_TRUE(Floored(x, 30)) << x;
}

// The plain tile at the ends (one point narrow, two points wide), the shifted tile inside.
TEST_F(TunnelTools, TileBytesAlongNarrowAndWideLines) {
  for (int wide = 0; wide < 2; ++wide) {
    // The narrow line runs from row 30 and the wide one from row 40, so the second dig meets no
    // floors left by the first.
    int y = 30 + 10 * wide;
    CPointArray line;
    ASSERT_EQ(wide ? CheckTunnelLineWide(Lower(20, y), Lower(30, y + 3), line)
                   : CheckTunnelLine(Lower(20, y), Lower(30, y + 3), line),
              1);
    std::vector<CArrayPoint> points(line.GetData(), line.GetData() + line.GetSize());
    // With two plain points at each end of the wide line, more than six points leave at least
    // three inside to show the shift.
    ASSERT_GT(points.size(), 6u);
    ASSERT_EQ(wide ? DigTunnelLineWide(20, y, 30, y + 3, kTile) : DigTunnelLine(20, y, 30, y + 3, kTile), 1);
    int n = int(points.size()), plain = wide ? 2 : 1;
    for (int k = 0; k < n; ++k) {
      // The shift counts points in the list, not distance: point 1 of a narrow line gets 0x31, the
      // first inside point of a wide one, 2, gets 0x32, and point 4 is back at 0x30.
      int expected = k >= plain && k < n - plain ? kTile + k % 4 : kTile;
      EXPECT_EQ(LowerLevelMap[points[k].y][points[k].x], expected) << "wide " << wide << " point " << k;
      EXPECT_TRUE(Floored(points[k].x, points[k].y));
    }
  }
}

TEST_F(TunnelTools, RebuildsAroundEachCellInsideTheWorldAndRedrawsTheShownMap) {
  services.panelWorld = world;
  world->worldFlags &= ~kWorldRebuildDeferred;  // as after the level's first grid reset
  fakes->log.clear();
  ASSERT_EQ(DigTunnelLine(16, 20, 17, 20, kTile), 1);
  // A cell rebuilds from one before it to two after it on both axes. Cell 17 gives 16 to 19, and
  // cell 16 would give 15 to 18 but starts at 16.
  EXPECT_EQ(Logged("slopes"), (std::vector<std::string>{"slopes 16,19,18,22 0", "slopes 16,19,19,22 0"}))
      << "the first cell's rectangle is clipped to the world's west edge";
  EXPECT_EQ(Logged("panel cell"), (std::vector<std::string>{"panel cell 16,20", "panel cell 17,20"}));
}

// Side cells of a band along the grid's edge lie off the grid: kept, neither read nor written.
TEST_F(TunnelTools, WideLineAlongTheGridEdge) {
  // Widened to the whole grid, because row 0 and column 255 have to count as inside the world for
  // these lines to be dug.
  world->area = {0, 0, kGridCells, kGridCells};
  CPointArray line;
  ASSERT_EQ(CheckTunnelLineWide(Lower(0, 0), Lower(8, 0), line), 1);
  int offGrid = 0;
  for (int k = 0; k < line.GetSize(); ++k) {
    if (IsGridCell(line[k].x, line[k].y)) continue;
    ++offGrid;
    EXPECT_EQ(line[k].z, eTunnelKeep);
  }
  // Without this the status check in the loop could pass by never meeting a cell off the grid.
  EXPECT_GT(offGrid, 0);
  ASSERT_EQ(DigTunnelLineWide(0, 0, 8, 0, kTile), 1);
  ASSERT_EQ(DigTunnelLineWide(255, 0, 255, 9, kTile), 1);
  for (int x = 0; x <= 8; ++x) EXPECT_TRUE(Floored(x, 0)) << x;
  for (int y = 0; y <= 9; ++y) EXPECT_TRUE(Floored(255, y)) << y;
}

}  // namespace
