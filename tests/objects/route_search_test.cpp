// Route search: the route word's helpers, the region search on hand-built graphs (ties, cheaper
// paths, the stamp wrap, saturated sums, the walk back), the fall-backs toward the nearest reached
// region, FindRoute on built regions, straight and joined routes, and the search budgets.
#include "objects/movement/route_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/movement/route_word.h"
#include "tests/core/stream_fixture.h"
#include "tests/support/le_bytes.h"
#include "tests/world/grid_fixture.h"
#include "world/game_flow_state.h"
#include "world/world.h"

namespace {

using vt_test::FillCells;

constexpr uint16_t kOnes[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0};
constexpr uint16_t kNoOccupancyCost[8] = {};

std::vector<int> Steps(uint64_t word) {
  CRouteWord route(word);
  std::vector<int> steps;
  for (int i = 0; i < route.Count(); ++i) steps.push_back(route.Step(i));
  return steps;
}

// Append's answer is ignored, so steps beyond the nineteenth are dropped without a failure.
uint64_t Word(const std::vector<int>& steps, uint64_t flags = 0) {
  CRouteWord route;
  for (int step : steps) route.Append(step);
  route.SetFlags(flags);
  return route.word;
}

// The end flag outlives both ways of consuming a step, while the path-changed flag outlives
// Consume but not ConsumeKeepingEnd.
TEST(RouteWord, HelpersConsumeAppendCapAndKeepAFacing) {
  CRouteWord route(Word({1, 2, 5}, CRouteWord::kEndFlag | CRouteWord::kPathChanged));
  EXPECT_EQ(route.FirstDirection(), 1);
  route.Consume();
  EXPECT_EQ(Steps(route.word), (std::vector<int>{2, 5}));
  EXPECT_TRUE(route.ReachesEnd() && route.HasPathChanged());
  route.ConsumeKeepingEnd();
  EXPECT_EQ(Steps(route.word), std::vector<int>{5});
  EXPECT_TRUE(route.ReachesEnd());
  EXPECT_FALSE(route.HasPathChanged());

  CRouteWord full;
  for (int i = 0; i < 19; ++i) EXPECT_TRUE(full.Append(i % 8));
  EXPECT_FALSE(full.Append(3)) << "19 steps at most";
  EXPECT_EQ(full.Count(), 19);
  // The last step appended is 18 % 8 = 2. Consuming moves every step down one place, so the same 2
  // is then read at index 17.
  EXPECT_EQ(full.Step(18), 2);
  full.Consume();
  EXPECT_EQ(full.Step(17), 2);
  EXPECT_EQ(full.Step(18), 0) << "the top step is emptied";

  // A facing is a direction held without any step: the count is 0, yet FirstDirection answers 6.
  // The first step appended replaces it, so 6 must not show up as a step.
  CRouteWord facing = CRouteWord::Facing(6);
  EXPECT_EQ(facing.Count(), 0);
  EXPECT_EQ(facing.FirstDirection(), 6);
  facing.Append(3);
  EXPECT_EQ(Steps(facing.word), std::vector<int>{3});
  facing.Clear();
  EXPECT_EQ(facing.word, 0u);
}

class RegionGraphs : public vt_test::GridTest {
 protected:
  // The open list and the stamp live outside the fixture, so they are reset before and after each
  // test; otherwise marks or entries from one graph would leak into the next.
  void SetUp() override { ResetRegionSearch(); }
  void TearDown() override {
    ResetRegionSearch();
    // The pointer leads to a world that belongs to a single test, so it must not stay set for the
    // next one.
    WorldSlots.current = nullptr;
    GridTest::TearDown();
  }
  // A region anchored at the cell, owned by its block's list.
  static CGridRegion* Region(int x, int y) {
    auto* region = new CGridRegion(x, y, kRegionBuilt, CGridRect{x, y, x + 1, y + 1});
    // Blocks are 16 cells wide, so a region at (39, 41) goes into the list of block (2, 2). The
    // plane is not written, so the region is known by its block but not by its cell.
    RegionLists[0][y / 16][x / 16].Add(region);
    return region;
  }
  // A region that holds the cell on plane 0.
  static CGridRegion* CellRegion(int x, int y) {
    CGridRegion* region = Region(x, y);
    // The plane holds the region's place in its block's list counted from 1, which is the list's
    // size right after adding. Regions made by Region alone take up places too.
    RegionPlanes[0][y][x] = static_cast<uint8_t>(RegionLists[0][y / 16][x / 16].GetSize());
    return region;
  }
  static std::vector<CGridRegion*> Path(const CRefArray<CGridRegion>& path) {
    std::vector<CGridRegion*> regions;
    for (int i = 0; i < path.GetSize(); ++i) regions.push_back(path[i]);
    return regions;
  }
};

// The goal enters the open list at distance 1, a and b at 5. An entry goes in before those of
// equal distance, which gives the order goal, b, a. Taking the goal does not end the search; b
// does, because its 5 lies beyond the goal's 1.
TEST_F(RegionGraphs, TiesGoBeforeEqualDistancesAndTheSearchStopsPastTheGoal) {
  CGridRegion* s = Region(1, 1);
  CGridRegion* goal = Region(2, 1);
  CGridRegion* a = Region(3, 1);
  CGridRegion* b = Region(4, 1);
  s->LinkWith(goal, 1);
  s->LinkWith(a, 5);
  s->LinkWith(b, 5);
  EXPECT_EQ(SearchRegionGraph(s, goal), 1);
  // b went before a; it was taken next and stopped the search, so a is left.
  ASSERT_EQ(RegionSearchOpenList().GetSize(), 1);
  EXPECT_EQ(RegionSearchOpenList()[0], a);
}

TEST_F(RegionGraphs, ACheaperPathFoundLaterWinsAndThePathRunsFromTheStart) {
  CGridRegion* s = Region(1, 1);
  CGridRegion* far = Region(2, 1);
  CGridRegion* via = Region(3, 1);
  CGridRegion* goal = Region(4, 1);
  // The region far is first reached at 10 and then lowered to 1 + 2 = 3 by way of via, which puts
  // goal at 3 + 1 = 4.
  s->LinkWith(far, 10);
  s->LinkWith(via, 1);
  via->LinkWith(far, 2);
  far->LinkWith(goal, 1);
  s->LinkWith(goal, 9);
  s->SetLinkClosed(3, 1);  // the direct edge is closed
  EXPECT_EQ(SearchRegionGraph(s, goal), 4);
  EXPECT_EQ(far->routeCost, 3);
  CRefArray<CGridRegion> path;
  ASSERT_EQ(BuildRegionPath(s, goal, path), 1);
  EXPECT_EQ(Path(path), (std::vector<CGridRegion*>{s, via, far, goal}));
  // LinkWith was called from one side only, so this also shows that links work both ways at the
  // same cost: 1 + 2 + 1.
  EXPECT_EQ(SearchRegionGraph(goal, s), 4) << "back the other way";
}

TEST_F(RegionGraphs, AStampWrapForgetsOldMarksAndSumsSaturate) {
  CGridRegion* s = Region(1, 1);
  CGridRegion* stale = Region(20, 20);
  // After the wrap the new search uses stamp 1 again. Unless old stamps are wiped at that moment,
  // this region would count as reached by a search that never came near it.
  stale->routeStamp = 1;
  SetRegionSearchStamp(0xFFFF);
  CGridRegion* chain[5];
  CGridRegion* last = s;
  for (CGridRegion*& next : chain) {
    // The difference of the addresses is the index in the array, so the regions stand at x 2 to 6.
    next = Region(2 + static_cast<int>(&next - chain), 1);
    last->LinkWith(next, 0x3FFF);
    last = next;
  }
  // Four edges of 0x3FFF make 0xFFFC, which still fits. The fifth would make 0x13FFB, which cut to
  // 16 bits is 0x3FFB and would look like a cheap path.
  EXPECT_EQ(SearchRegionGraph(s, chain[4]), 0) << "five edges sum past 0xFFFE";
  EXPECT_EQ(s->routeStamp, 1);
  EXPECT_FALSE(WasReached(*stale));
  EXPECT_TRUE(WasReached(*chain[3]));
  EXPECT_EQ(chain[3]->routeCost, 0xFFFC);
  EXPECT_FALSE(WasReached(*chain[4])) << "never reached through a wrapped sum";
}

TEST_F(RegionGraphs, AWalkBackWithoutAPredecessorGivesNoPath) {
  CGridRegion* s = Region(1, 1);
  CGridRegion* a = Region(2, 1);
  s->LinkWith(a, 2);
  SearchRegionGraph(s, a);
  // The walk back looks for a neighbour whose cost plus the link gives the region's own cost. Here
  // s offers 0 + 2, which no longer matches 7, so the walk has nowhere to go.
  a->routeCost = 7;
  CRefArray<CGridRegion> path;
  // The array takes over a reference for each entry, so one is added first. The entry is there to
  // show that a failed walk empties the path.
  s->AddRef();
  path.Add(s);
  EXPECT_EQ(BuildRegionPath(s, a, path), 0);
  EXPECT_EQ(path.GetSize(), 0);
  // Two regions each the other's predecessor (zero costs) never reach the start.
  CGridRegion* b = Region(3, 1);
  CGridRegion* c = Region(4, 1);
  a->routeCost = 2;
  a->LinkWith(b, 0);
  b->LinkWith(c, 0);
  b->routeStamp = c->routeStamp = a->routeStamp;
  // With equal costs and a free link, b and c each fit as the other's predecessor, while a at 2 +
  // 0 does not fit b. The walk would go round between them for ever if it had no limit.
  b->routeCost = c->routeCost = 9;
  EXPECT_EQ(BuildRegionPath(s, c, path), 0);
}

TEST_F(RegionGraphs, AnUnreachedGoalFallsBackToTheRingThenToTheBlockLine) {
  CWorld world;
  world.area = {0, 0, 256, 256};
  WorldSlots.current = &world;
  CGridRegion* s = CellRegion(2, 2);
  CGridRegion* first = CellRegion(39, 41);   // scanned before
  CGridRegion* second = CellRegion(41, 39);  // at the same distance
  // One cell from the target, this region is nearer than the other two, but it has no link from s.
  // Choosing it would show that the reached test was left out.
  CellRegion(40, 39);                        // not reached
  s->LinkWith(first, 4);
  s->LinkWith(second, 4);
  CRefArray<CGridRegion> path;
  FindRoute(2, 2, 0, 40, 40, 0, 0, kOnes, kNoOccupancyCost, path);
  EXPECT_EQ(Path(path), (std::vector<CGridRegion*>{s, first}));

  // Target block (6, 2) toward (0, 0): blocks (5, 2), (4, 2), then (3, 1); (5, 1) only by
  // rounding down.
  CGridRegion* below = Region(5 * 16 + 3, 16 + 3);
  CGridRegion* line = Region(3 * 16 + 3, 16 + 3);
  CGridRegion* later = Region(2 * 16 + 3, 16 + 3);
  // All three cost the same, so only their blocks decide: below is in (5, 1), line in (3, 1) and
  // later in (2, 1). The walk starts at the target's end and meets line before later.
  for (CGridRegion* r : {below, line, later}) s->LinkWith(r, 6);
  path.SetSize(0);
  FindRoute(2, 2, 0, 100, 40, 0, 0, kOnes, kNoOccupancyCost, path);
  EXPECT_EQ(Path(path), (std::vector<CGridRegion*>{s, line}));
  EXPECT_EQ(NearestReachedRegionOnLine(2, 2, 6, 6, 0), s) << "the same block";
  EXPECT_EQ(NearestReachedRegionInBlock(100, 40, RegionLists[0][1][3]), line);
}

// Four blocks in a row, one land region each, the last block deep water.
class FindRoutes : public RegionGraphs {
 protected:
  void SetUp() override {
    RegionGraphs::SetUp();
    world.area = {0, 0, 64, 16};
    WorldSlots.current = &world;
    FillCells({0, 0, 48, 16}, 0, true);
    FillCells({48, 0, 64, 16}, 9, true);
    RebuildWorldRegions(world.area, world.area, 0);
    // Looks the regions up at cells 8, 24 and 40 of row 8, the middle of each land block, after
    // the rebuild has made them.
    for (int b = 0; b < 3; ++b) land[b] = RegionOfCell(b * 16 + 8, 8, 0, 0);
  }
  uint64_t Route(int x0, int y0, int x1, int y1) {
    return FindRoute(x0, y0, 0, x1, y1, 0, 0, kOnes, kNoOccupancyCost, path);
  }
  CWorld world;
  CGridRegion* land[3] = {};
  CRefArray<CGridRegion> path;
};

TEST_F(FindRoutes, TheSameCellGivesNothingAndTheOwnRegionASingleEntry) {
  // The path starts with an entry, so the empty result below shows that it was cleared and not
  // merely left alone.
  land[1]->AddRef();
  path.Add(land[1]);
  EXPECT_EQ(Route(4, 8, 4, 8), 0u);
  EXPECT_EQ(path.GetSize(), 0);
  EXPECT_EQ(FindRoute(4, 8, 0, 4, 8, 1, 0, kOnes, kNoOccupancyCost, path) == 0, true) << "another level";

  uint64_t route = Route(4, 8, 10, 8);
  EXPECT_EQ(Steps(route), std::vector<int>(6, 1));
  EXPECT_TRUE(CRouteWord(route).ReachesEnd());
  EXPECT_EQ(Path(path), std::vector<CGridRegion*>{land[0]});
}

TEST_F(FindRoutes, ALongPathAimsAtTheThirdRegionAndStopsOnEnteringIt) {
  uint64_t route = Route(26, 8, 40, 8);
  EXPECT_EQ(Path(path), (std::vector<CGridRegion*>{land[1], land[2]})) << "the start region was dropped";
  // The fixture's path is shared by all calls, so it is emptied to keep regions of the previous
  // route out of the next.
  path.SetSize(0);
  route = Route(12, 8, 56, 3);  // deep water: toward the nearest reached land region
  EXPECT_EQ(Path(path), (std::vector<CGridRegion*>{land[0], land[1], land[2]}));
  // Entering the third region at x 32 would take 20 steps from x 12, so the word's limit of 19
  // cuts the route first. From x 14 below it takes 18, and the region's edge is what stops it.
  EXPECT_EQ(CRouteWord(route).Count(), 19);
  path.SetSize(0);
  route = Route(14, 8, 56, 3);
  EXPECT_EQ(path.GetSize(), 3);
  EXPECT_EQ(CRouteWord(route).Count(), 18) << "stops on entering the third entry's block at x 32";
  EXPECT_FALSE(CRouteWord(route).ReachesEnd());
}

TEST(StraightRoutes, LinesStopAtNineteenStepsOrBeforeAClosedCell) {
  struct Case {
    const char* what;
    int x1, y1;
    std::vector<int> steps;
    bool end;
  } cases[] = {
      {"18 steps", 118, 100, std::vector<int>(18, 1), true},
      {"19 steps", 81, 100, std::vector<int>(19, 3), false},
      {"a zero line", 100, 100, {}, true},
      {"diagonal toward the change", 104, 98, {1, 5, 1, 5}, true},
      {"along y, truncated toward zero", 99, 97, {0, 0, 4}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint64_t route = StraightRoute(100, 100, c.x1, c.y1, 2);
    EXPECT_EQ(Steps(route), c.steps);
    EXPECT_EQ(CRouteWord(route).ReachesEnd(), c.end);
    EXPECT_FALSE(CRouteWord(route).HasPathChanged());
  }
  // The map is indexed by row first, so this closes cell (103, 100). The route takes the steps to
  // 101 and 102 and stops in front of it.
  TerrainClassMap[100][103] = 0xF000;
  EXPECT_EQ(Steps(StraightRoute(100, 100, 110, 100, -1)), std::vector<int>(2, 1));
  // The map is global and these tests have no fixture to clear it, so the cell is put back by
  // hand.
  TerrainClassMap[100][103] = 0;
}

TEST(StraightRoutes, JoiningKeepsTheFirstRoutesFlagsAndNineteenSteps) {
  uint64_t second = Word({2, 2}, CRouteWord::kEndFlag);
  // A bare facing gives way to a route with steps, but it is kept when the second word is empty.
  EXPECT_EQ(JoinRoutes(CRouteWord::Facing(5).word, second), second);
  EXPECT_EQ(JoinRoutes(CRouteWord::Facing(5).word, 0), CRouteWord::Facing(5).word);
  uint64_t joined = JoinRoutes(Word({1}, CRouteWord::kPathChanged), second);
  EXPECT_EQ(Steps(joined), (std::vector<int>{1, 2, 2}));
  EXPECT_TRUE(CRouteWord(joined).HasPathChanged());
  EXPECT_FALSE(CRouteWord(joined).ReachesEnd()) << "the second route's end flag is not carried";
  // 18 + 2 steps would make 20, so the last one is dropped.
  EXPECT_EQ(CRouteWord(JoinRoutes(Word(std::vector<int>(18, 1)), second)).Count(), 19);
}

class Budgets : public ::testing::Test {
 protected:
  void SetUp() override { ResetRouteSearchBudget(); }
  void TearDown() override { ResetRouteSearchBudget(); }
};

TEST_F(Budgets, FiveSearchesAStepFiftyAWindowAndTheWideOneAfterOneAndFour) {
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(routeSearchBudget.IsExhausted());
    routeSearchBudget.Take();
  }
  EXPECT_TRUE(routeSearchBudget.IsExhausted()) << "the sixth in the step";
  AdvanceRouteSearchBudget();
  for (int step = 0; step < 9; ++step) {
    for (int i = 0; i < 5; ++i) routeSearchBudget.Take();
    AdvanceRouteSearchBudget();
  }
  EXPECT_TRUE(routeSearchBudget.IsExhausted()) << "50 in the window";
  // The window spans 20 steps, counting the one under way. After these ten advances only the first
  // five searches have left it, so the sum is 45 and one more is allowed.
  for (int step = 0; step < 10; ++step) AdvanceRouteSearchBudget();
  EXPECT_FALSE(routeSearchBudget.IsExhausted()) << "the oldest searches left the window";
  for (int step = 0; step < 10; ++step) AdvanceRouteSearchBudget();
  EXPECT_EQ(routeSearchBudget.windowSum, 0) << "20 steps without searches empty the window";

  wideSearchBudget.Take();
  EXPECT_TRUE(wideSearchBudget.IsExhausted());
  // One search uses up a step, so each advance frees the budget again until 1 + 3 searches fill
  // the window. The advance after that no longer helps.
  for (int step = 0; step < 3; ++step) {
    AdvanceRouteSearchBudget();
    EXPECT_FALSE(wideSearchBudget.IsExhausted());
    wideSearchBudget.Take();
  }
  AdvanceRouteSearchBudget();
  EXPECT_TRUE(wideSearchBudget.IsExhausted()) << "four in the window";
}

TEST_F(Budgets, ABudgetSavedMidWindowAnswersTheSameAfterLoadingAndDamageIsRefused) {
  for (int step = 0; step < 12; ++step) {
    // The steps take 0 to 5 searches in turn, 30 in all and under the limit of 50. Uneven counts
    // make a sample loaded into the wrong place change the later sums.
    for (int i = 0; i < step % 6; ++i) routeSearchBudget.Take();
    AdvanceRouteSearchBudget();
  }
  std::string bytes = vt_test::WrittenBytes([](CStream& out) { EXPECT_EQ(routeSearchBudget.Save(out), 1); });
  CRouteSearchBudget copy;
  copy.Reset(5, 50);
  EXPECT_EQ(vt_test::ReadBytes(bytes, [&](CStream& in) { EXPECT_EQ(copy.Load(in), 1); }), eStreamOk);
  // Twenty steps are a full window, so every loaded sample has to leave it at the same step as in
  // the original.
  for (int step = 0; step < 20; ++step) {
    for (CRouteSearchBudget* budget : {&routeSearchBudget, &copy}) {
      if (!budget->IsExhausted()) budget->Take();
      budget->Advance();
    }
    EXPECT_EQ(copy.IsExhausted(), routeSearchBudget.IsExhausted()) << step;
    EXPECT_EQ(copy.windowSum, routeSearchBudget.windowSum) << step;
  }

  std::string shortCount = vt_test::Dword(19) + bytes.substr(4);
  std::string negative = bytes.substr(0, 4) + vt_test::Dword(0xFFFFFFFF) + bytes.substr(8);
  // The last dword becomes 3 although the searches taken add up to 30, so the sum no longer agrees
  // with the samples.
  std::string wrongSum = bytes.substr(0, bytes.size() - 4) + vt_test::Dword(3);
  for (const std::string& damaged : {shortCount, negative, wrongSum}) {
    CRouteSearchBudget kept;
    kept.Reset(5, 50);
    // One search is taken beforehand, so a refused load that had reset the budget would show as 0.
    kept.Take();
    EXPECT_NE(vt_test::ReadBytes(damaged, [&](CStream& in) { EXPECT_EQ(kept.Load(in), 0); }), eStreamOk);
    EXPECT_EQ(kept.windowSum, 1) << "unchanged";
  }
}

}  // namespace
