// Path searches: the link search with its cost tables and trace, the region chain a trace keeps,
// the class search and its trace, the prepared search area, the nearest region cell and the
// route stamps.
#include "world/path_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/world/grid_fixture.h"
#include "tests/world/world_fixture.h"
#include "world/game_flow_state.h"

namespace {

using vt_test::FillCells;
using vt_test::FillCostMap;
using vt_test::GridTest;

// With a cost of 1 for each terrain and nothing added for layer kinds, a path's cost equals its
// number of steps.
constexpr uint16_t kOnes[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
constexpr uint16_t kNoKindCost[8] = {};

// Unpacks the moves in the order they are taken, so a path can be compared as a plain list.
std::vector<int> Moves(uint64_t packed) {
  std::vector<int> moves;
  for (int i = 0; i < PackedMoveCount(packed); ++i) moves.push_back(PackedMove(packed, i));
  return moves;
}

class PathSearch : public GridTest {
 protected:
  // The current world may be this fixture's own member, so the global pointer is cleared before
  // the member goes away.
  void TearDown() override {
    WorldSlots.current = nullptr;
    GridTest::TearDown();
  }
  // A row of cells joined left to right on level 0, nothing else open.
  static void OpenRow(int y, int fromX, int toX) {
    // A link is stored in the cell being entered, so the first cell of the row gets none:
    // OpenRow(10, 10, 11) changes just the word of (11, 10).
    for (int x = fromX + 1; x <= toX; ++x) CellWordTable[y][x] |= LinkBit(0, 1);
  }
  CWorld world;
};

// The flood starts at the second point and the trace later walks from the first back to it. When
// both are the same the result is 0, as for an unreachable point, though the ground here is open.
TEST_F(PathSearch, AGoalAtTheStartIsNeverReached) {
  FillCells({0, 0, 32, 32}, 0, true);
  FillCostMap(kPathUnvisited);
  EXPECT_EQ(SearchPathHeap(5, 5, 5, 5, 0, kOnes, kNoKindCost), 0);
  EXPECT_EQ(SearchPathByClass(5, 5, 5, 5), 0);
}

TEST_F(PathSearch, HeapSearchEntersLayerKindFourThroughAClosedLinkButTheTraceDoesNot) {
  OpenRow(10, 10, 11);
  CellWordTable[10][12] = uint32_t{4} << LayerKindShift(0);  // no link from (11, 10)
  FillCostMap(kPathUnvisited);
  // Two steps: (11, 10) through its link and (12, 10) by its layer kind alone.
  EXPECT_EQ(SearchPathHeap(12, 10, 10, 10, 0, kOnes, kNoKindCost), 2);
  CRefArray<CGridRegion> chain;
  // The trace asks for a link, and (12, 10) has none, so it gives no moves although the search
  // found a cost.
  uint64_t moves = TracePath(12, 10, 0, 0, -1, chain);
  EXPECT_EQ(PackedMoveCount(moves), 0) << "no open move leads downhill";

  // Without the layer kind the same closed link stops the search, so the kind alone made the
  // difference.
  CellWordTable[10][12] = 0;
  FillCostMap(kPathUnvisited);
  EXPECT_EQ(SearchPathHeap(12, 10, 10, 10, 0, kOnes, kNoKindCost), 0);
}

TEST_F(PathSearch, HeapSearchCostsByTerrainOrLowerLevelAndByLayerKind) {
  // The costs differ from one another, so each result tells which entry was used. Surface terrain
  // 3 with layer kind 2 costs 2 + 100 = 102; an open lower level with that kind costs 7 + 100 =
  // 107, ignoring the terrain nibble.
  uint16_t terrain[16] = {};
  terrain[0] = 7;
  terrain[3] = 2;
  terrain[15] = 9;
  uint16_t kinds[8] = {0, 0, 100, 0xFFFF, 0, 0, 0, 0};
  struct Case {
    const char* what;
    int level;
    uint32_t word;  // of the entered cell, beside its link
    uint16_t cost;
  } cases[] = {
      {"surface: the nibble", 0, 3, 2},
      {"surface: a terrain cost of 0 is impassable", 0, 1, 0},
      {"surface: layer kind cost", 0, 3 | 2u << LayerKindShift(0), 102},
      {"surface: layer kind cost 0xFFFF", 0, 3 | 3u << LayerKindShift(0), 0},
      {"lower level open: index 0", 1, 3 | kLowerLevelOpen, 7},
      {"lower level closed: index 15", 1, 3, 9},
      {"lower level: its own layer kind", 1, kLowerLevelOpen | 2u << LayerKindShift(1), 107},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the last case's links, so (11, 10) can be entered only at the level under test.
    ClearLevelGrid();
    CellWordTable[10][11] = c.word | LinkBit(c.level, 1);
    FillCostMap(kPathUnvisited);
    EXPECT_EQ(SearchPathHeap(11, 10, 10, 10, c.level, terrain, kinds), c.cost);
    // A cell refused for its cost is marked blocked in the map, which sets it apart from one the
    // search did not reach.
    if (c.cost == 0) EXPECT_EQ(PathCostMap[10][11], kPathBlocked);
  }
}

TEST_F(PathSearch, TracesReachTheStartOrStopAfterNineteenMoves) {
  // The row starts at x 10. From 13 the trace needs 3 moves and from 29 exactly 19, so both
  // arrive; from 40 it would need 30, and stops at x 21 without the reached flag.
  struct Case {
    int unitX;
    int count;
    bool reached;
  } cases[] = {{13, 3, true}, {29, 19, true}, {40, 19, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unitX);
    ClearLevelGrid();
    OpenRow(10, 10, 40);
    FillCostMap(kPathUnvisited);
    ASSERT_EQ(SearchPathHeap(c.unitX, 10, 10, 10, 0, kOnes, kNoKindCost), c.unitX - 10);
    CRefArray<CGridRegion> chain;
    uint64_t moves = TracePath(c.unitX, 10, 0, 0, -1, chain);
    EXPECT_EQ(Moves(moves), std::vector<int>(c.count, 3)) << "every move to the left";
    EXPECT_EQ((moves & kMovesReachedStart) != 0, c.reached);
  }
}

TEST_F(PathSearch, TheTraceAdvancesAlongTheChainAndCutsItOnADetour) {
  // The area makes three blocks of 16 by 16 cells side by side, each with a region: x 0 to 15, 16
  // to 31 and 32 to 47.
  const CGridRect area{0, 0, 48, 16};
  FillCells(area, 0, true);
  RebuildWorldRegions(area, area, 0);
  CGridRegion* regions[3];
  for (int b = 0; b < 3; ++b) regions[b] = RegionLists[0][0][b][0];
  // Nineteen moves from x 40 lead into the middle block but not the left one. In the first chain
  // the middle region comes next, so nothing changes. In the second the left region was expected:
  // it is dropped, the middle one is put in its place and the changed flag is set.
  struct Case {
    const char* what;
    std::vector<CGridRegion*> chain;
    bool changed;
    std::vector<CGridRegion*> after;
  } cases[] = {
      {"along the chain", {regions[2], regions[1], regions[0]}, false, {regions[2], regions[1], regions[0]}},
      {"a detour", {regions[2], regions[0]}, true, {regions[2], regions[1]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FillCostMap(kPathUnvisited);
    ASSERT_NE(SearchPathHeap(40, 8, 4, 8, 0, kOnes, kNoKindCost), 0);
    // Allocated so that deleting it releases the chain's references before the count is checked
    // after the loop.
    auto* chain = new CRefArray<CGridRegion>;
    for (CGridRegion* r : c.chain) {
      // The chain gives up a reference for each region it holds, so one is taken here before each
      // is added.
      r->AddRef();
      chain->Add(r);
    }
    uint64_t moves = TracePath(40, 8, 0, 0, -1, *chain);
    EXPECT_EQ(PackedMoveCount(moves), 19);
    EXPECT_EQ((moves & kMovesChainChanged) != 0, c.changed);
    ASSERT_EQ(chain->GetSize(), static_cast<int>(c.after.size()));
    for (int i = 0; i < chain->GetSize(); ++i) EXPECT_EQ((*chain)[i], c.after[i]) << i;
    delete chain;
  }
  EXPECT_EQ(regions[0]->GetRefCount(), 2) << "its list and the middle block's link: the chains let go";
}

TEST_F(PathSearch, TheTraceStopsInTheGoalKeysRegion) {
  const CGridRect area{0, 0, 48, 16};
  FillCells(area, 0, true);
  RebuildWorldRegions(area, area, 0);
  CGridRegion* middle = RegionLists[0][0][1][0];
  FillCostMap(kPathUnvisited);
  ASSERT_NE(SearchPathHeap(40, 8, 4, 8, 0, kOnes, kNoKindCost), 0);
  CRefArray<CGridRegion> chain;
  // Passing the middle region's key ends the trace on entering that region: from x 40 to x 31 is 9
  // moves. The other traces pass -1 and run on.
  uint64_t moves = TracePath(40, 8, 0, 0, RegionBlockKey(*middle), chain);
  EXPECT_EQ(PackedMoveCount(moves), 9) << "(31, 8) is the first cell of the middle block";
}

TEST_F(PathSearch, PrepareSearchAreaFramesTheRegionsInsideTheArea) {
  // The area begins at (16, 16), the corner of the first region, so that region has no room inside
  // the area for a frame on its left and top sides.
  world.area = {16, 16, 64, 64};
  WorldSlots.current = &world;
  CGridRegion* edge = new CGridRegion(20, 20, 0x80, {16, 16, 32, 32});
  CGridRegion* third = new CGridRegion(40, 20, 0x80, {32, 16, 48, 32});
  RegionPlanes[0][20][40] = 3;
  // A value the call does not write, so cells it leaves alone can be told from cells it fills.
  FillCostMap(0x1234);
  // Without a third region there is no key to return, hence -1. The walls stand at x 32 and y 32,
  // just past the region's rectangle.
  EXPECT_EQ(PrepareSearchArea(edge, nullptr, nullptr), -1);
  EXPECT_EQ(PathCostMap[20][16], kPathUnvisited) << "the frame column is the region's own, filled again";
  EXPECT_EQ(PathCostMap[20][15], 0x1234);
  EXPECT_EQ(PathCostMap[16][20], kPathUnvisited) << "the area's top row too";
  EXPECT_EQ(PathCostMap[20][32], kPathWall);
  EXPECT_EQ(PathCostMap[32][20], kPathWall);
  EXPECT_EQ(PathCostMap[32][32], kPathWall);
  EXPECT_EQ(PathCostMap[33][20], 0x1234);
  // The key joins the region's number at its anchor, 3, with block column 40 / 16 = 2 and block
  // row 20 / 16 = 1, giving 0x1203.
  EXPECT_EQ(PrepareSearchArea(edge, edge, third), 3 | 2 << 8 | 1 << 12);
  EXPECT_EQ(PathCostMap[20][40], kPathUnvisited);
  // The frame now lies beyond the third region, whose rectangle ends before x 48.
  EXPECT_EQ(PathCostMap[20][48], kPathWall);
  ReleaseRefCounted(edge);
  ReleaseRefCounted(third);
}

TEST_F(PathSearch, NearestRegionCellTakesTheSmallerXThenTheSmallerY) {
  CGridRegion* region = new CGridRegion(0, 0, 0x82, {0, 0, 16, 16});
  uint8_t(&plane)[kGridCells][kGridCells] = RegionPlanes[1];
  // The plane is indexed by y first, so the region's cells are (0, 0), (2, 5), (5, 2), (9, 1) and
  // (9, 9).
  plane[0][0] = plane[5][2] = plane[2][5] = plane[1][9] = plane[9][9] = 4;
  plane[6][6] = 5;  // another region
  // From (5, 5) both (2, 5) and (5, 2) are 3 away and the smaller x wins; (6, 6) is nearer but has
  // another number. From (9, 5) both (9, 1) and (9, 9) are 4 away and the smaller y wins. The
  // starting point may lie outside the region's rectangle.
  struct Case {
    int x, y, wantX, wantY;
  } cases[] = {{5, 5, 2, 5}, {9, 5, 9, 1}, {0, 1, 0, 0}, {30, 30, 9, 9}};
  for (const Case& c : cases) {
    int x = c.x, y = c.y;
    FindNearestRegionCell(&x, &y, *region);
    EXPECT_EQ(x, c.wantX) << c.x << "," << c.y;
    EXPECT_EQ(y, c.wantY) << c.x << "," << c.y;
  }
  // The region's number is read from the plane at its anchor, so moving the anchor to a cell with
  // 7 makes 7 the number searched for.
  region->anchorX = 6;
  region->anchorY = 0;
  region->rect = {10, 10, 16, 16};
  plane[0][6] = 7;  // no cell of the rectangle has it
  int x = 3, y = 4;
  FindNearestRegionCell(&x, &y, *region);
  EXPECT_EQ(x, 3) << "no cell of the region: the point stays";
  EXPECT_EQ(y, 4);
  ReleaseRefCounted(region);
}

TEST_F(PathSearch, ClassSearchCostsClimbsDropsAndOccupiedCells) {
  world.area = {0, 0, 32, 32};
  WorldSlots.current = &world;
  // The class sits in the top four bits of the word, and 15 closes a cell.
  auto setClass = [](int x, int y, int cls) { TerrainClassMap[y][x] = static_cast<uint16_t>(cls << 12); };
  for (int y = 0; y < 32; ++y) {
    // Row 10 is the one open row, so (12, 10) can be reached only through (11, 10).
    for (int x = 0; x < 32; ++x) setClass(x, y, y == 10 ? 2 : 15);
  }
  // Entering a cell costs its class, plus 64 if occupied: 2 + 2 = 4, or 68. Climbs of one or two
  // classes add nothing. The climb from 2 to 5 costs 5 + 4 * 2 = 13 and the drop back 2 + 2 * 5 *
  // 4 = 42, together 55. The drop to 0 costs 8 and the climb back 2, together 10.
  struct Case {
    const char* what;
    int x, cls;
    bool occupied;
    uint16_t cost;  // from (10, 10) to (12, 10) through (11, 10)
  } cases[] = {
      {"level", 11, 2, false, 4},
      {"occupied", 11, 2, true, 68},
      {"a climb of one class", 11, 3, false, 5},
      {"a climb of three classes, then a drop of three", 11, 5, false, (5 + (5 - 2 + 1) * 2) + 2 + (5 - 2 - 1) * 5 * 4},
      {"a drop of two classes, then a climb of two", 11, 0, false, (0 + (2 - 0 - 1) * 2 * 4) + 2},
      {"closed", 11, 15, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case sets both class and occupancy of the same cell, so nothing carries over from the
    // case before.
    setClass(c.x, 10, c.cls);
    CellOccupancyBits[10][c.x] = c.occupied ? 1 : 0;
    EXPECT_EQ(SearchPathByClass(12, 10, 10, 10), c.cost);
    if (c.cost) {
      uint64_t moves = TracePathByClass(12, 10);
      EXPECT_EQ(Moves(moves), (std::vector<int>{3, 3}));
      EXPECT_NE(moves & kMovesReachedStart, 0u);
    }
  }
}

TEST_F(PathSearch, SearchesAtTheGridsLastRowAndColumnStayOnTheGrid) {
  world.area = {192, 192, 256, 256};
  WorldSlots.current = &world;
  FillCells(world.area, 0, true);
  for (int y = 192; y < 256; ++y) {
    for (int x = 192; x < 256; ++x) TerrainClassMap[y][x] = 1 << 12;
  }
  // Rows and columns both differ by 55, and a diagonal step costs as much as a straight one, so 55
  // steps of class 1 suffice.
  EXPECT_EQ(SearchPathByClass(200, 200, 255, 255), 55 * 1);
  EXPECT_EQ(PackedMoveCount(TracePathByClass(200, 200)), 19);
  // The link search works on the map as its caller left it, so the marks of the class search must
  // be wiped first.
  FillCostMap(kPathUnvisited);
  EXPECT_EQ(SearchPathHeap(255, 255, 200, 200, 0, kOnes, kNoKindCost), 55);
  CRefArray<CGridRegion> chain;
  EXPECT_EQ(PackedMoveCount(TracePath(255, 255, 0, 0, -1, chain)), 19);
  const CGridRect area{192, 192, 256, 256};
  RebuildWorldRegions(area, area, 0);
  EXPECT_EQ(RegionLists[0][15][15].GetSize(), 2);
  // The last block covers cells 240 to 255 and has neighbours to the left, above and on one
  // diagonal, hence three links.
  EXPECT_EQ(RegionLists[0][15][15][0]->links.GetSize(), 3);
}

TEST_F(PathSearch, AClassSearchOverTheWholeGridReachesTheFarCorner) {
  world.area = {0, 0, 256, 256};
  WorldSlots.current = &world;
  for (auto& row : TerrainClassMap) {
    for (uint16_t& word : row) word = 1 << 12;
  }
  // A wall across all but the last row: the flood goes round it through nearly every cell.
  for (int y = 0; y < 255; ++y) TerrainClassMap[y][128] = 15 << 12;
  // The gap is at (128, 255). With diagonal steps it is 255 steps from (0, 0), the rows deciding,
  // and the far corner is another 255 from there.
  EXPECT_EQ(SearchPathByClass(255, 0, 0, 0), 255 + 255);
  EXPECT_EQ(PackedMoveCount(TracePathByClass(255, 0)), 19);
  EXPECT_EQ(PathCostMap[255][128], 255);
}

TEST(PathScratch, ASecondSearchWhileOneRunsIsFatalInADebugBuild) {
#ifdef NDEBUG
  GTEST_SKIP() << "the guard checks only in a debug build";
#else
  // The guard is still held when the search asks for its own, which ends the process. The death
  // test runs the block in a child process, so the scratch state of the test program itself is not
  // touched.
  EXPECT_DEATH(
      {
        CPathScratchGuard running;
        SearchPathByClass(1, 1, 2, 2);
      },
      "another runs");
#endif
}

// The route stamps, with units in the current world's squares whose stamps the wrap resets.
class RouteStamps : public vt_test::WorldTest {};

TEST_F(RouteStamps, RunEvenToTheWrapThenPurgeThenRunOdd) {
  // Static, so that the hook below can use it without a capture; cleared because it would keep its
  // names if the test ran again in the same process.
  static std::vector<std::string> reset;
  reset.clear();
  WorldHooks().resetRouteStamp = [](CGameObject* unit) {
    reset.push_back(static_cast<vt_test::CRecordingObject*>(unit)->name);
  };
  constexpr uint32_t kUnitId = 0x1100101 | 0x10;
  // One object for each outcome at the wrap: an active unit is reset, an object without the unit
  // id and a carried unit are passed over, and an inactive one is dropped from its list.
  Place("unit", 20, 20, kUnitId);
  Place("block", 21, 20);
  vt_test::CRecordingObject* carried = Place("carried", 22, 20, kUnitId);
  carried->parent = Place("carrier", 23, 20);
  vt_test::CRecordingObject* dead = Place("dead", 24, 20, kUnitId);
  dead->SetFlags(dead->GetFlags() & ~kObjectActive);
  dead->AddRef();  // kept to see the list let go of it
  int before = dead->GetRefCount();

  SetRouteStampCounter(0);
  uint16_t stamp = 0;
  // The counter goes up by 2 from 0, so 32767 calls end at 65534, the last even value, with no
  // reset so far.
  for (int i = 0; i < 32767; ++i) stamp = NextRouteStamp();
  EXPECT_EQ(stamp, 0xFFFE);
  EXPECT_TRUE(reset.empty());
  EXPECT_EQ(NextRouteStamp(), 1);
  EXPECT_EQ(reset, std::vector<std::string>{"unit"});
  EXPECT_EQ(dead->GetRefCount(), before - 1) << "the dead entry left its list";
  EXPECT_EQ(NextRouteStamp(), 3);
  EXPECT_EQ(NextRouteStamp(), 5);
  // Odd stamps run up to 0xFFFF, and the next wrap leads to 1 again, so the even values do not
  // come back.
  SetRouteStampCounter(0xFFFD);
  EXPECT_EQ(NextRouteStamp(), 0xFFFF);
  EXPECT_EQ(NextRouteStamp(), 1);
  carried->parent = nullptr;
  // Gives back the reference taken above to keep the dead object readable after its list let go.
  ReleasePersistentRef(dead);
}

}  // namespace
