// The ground route step on a small world with real regions: the reserved step answered again,
// a route searched and walked by the real planner, diagonal crossings, the retry count, stopping
// short behind standing units, the search budget, the ending on an object cell, asking the unit
// ahead, and releasing a ground or hovering unit that waited for the cell left behind.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "objects/movement/route_search.h"
#include "objects/movement/route_word.h"
#include "tests/objects/units_fixture.h"
#include "tests/world/grid_fixture.h"
#include "world/grid_moves.h"
#include "world/map_hooks.h"

namespace {

constexpr uint32_t kWaitsForBlocker = 0x4000;
constexpr uint32_t kYielded = 0x8000;
constexpr uint32_t kGivingWay = 0x10000;

uint64_t Route(std::initializer_list<int> steps, bool end = true) {
  CRouteWord route;
  for (int d : steps) route.Append(d);
  if (end) route.SetFlags(CRouteWord::kEndFlag);
  return route.word;
}

// Records the requests to give way and answers a wait of 44 ticks.
class CAskingWalker : public CUnit {
 public:
  int AskToGiveWay(int cellX, int cellY, int level, int link, int depth, uint32_t lo, uint32_t hi) override {
    asked.push_back(pal::StrPrintf("%d,%d link %d depth %d queue %x", cellX, cellY, link, depth, lo));
    return -44;
  }
  std::vector<std::string> asked;
};

// Land over 64 x 32 cells (four blocks by two), every move open, with its regions built.
class GroundRoute : public vt_test::UnitsTest {
 protected:
  void SetUp() override {
    UnitsTest::SetUp();
    world->SetAreaRect(CGridRect{0, 0, 64, 32});
    savedArea = MapHooks().worldArea;
    MapHooks().worldArea = GetWorldArea;
    BuildLand();
  }
  void BuildLand() {
    vt_test::FillCells({0, 0, 64, 32}, 0, true);
    RebuildWorldRegions(CGridRect{0, 0, 64, 32}, CGridRect{0, 0, 64, 32}, 0);
    ResetRouteSearchBudget();
  }
  void TearDown() override {
    for (CUnit* unit : placed) unit->RemoveFromWorld(0);
    ReleaseRegionLists();
    MapHooks().worldArea = savedArea;
    UnitsTest::TearDown();
  }
  template <class T = CAskingWalker>
  T* Walker(int cellX, int cellY, uint8_t heading = 64) {
    auto* unit = New<T>("CRAWLER", &groups[1]);
    EXPECT_EQ(unit->PlaceAtCell(cellX, cellY, 0, heading, 1), 1) << cellX << "," << cellY;
    placed.push_back(unit);
    return unit;
  }
  // A unit stepping diagonally: moving with its next cell reserved.
  CUnit* Crossing(int cellX, int cellY, int direction) {
    CUnit* unit = Walker(cellX, cellY);
    unit->SetFlags(unit->GetFlags() | kUnitMoving | kUnitNextReserved);
    unit->routeQueue = Route({direction});
    WriteLayerKind(cellX, cellY, 0, 1);
    return unit;
  }
  // The unit's region path: the region of the cell alone.
  static void PathThrough(CUnit* unit, int cellX, int cellY, int level, int variant) {
    CGridRegion* region = RegionOfCell(cellX, cellY, level, variant);
    ASSERT_NE(region, nullptr);
    region->AddRef();
    unit->waypoints.Add(region);
  }
  static int Code(int cellX, int cellY) { return LayerKindOf(CellWordTable[cellY][cellX], 0); }
  // Objects on every cell of the column but the gap: the only way across leads through it.
  static void Wall(int cellX, int gapY) {
    for (int cy = 0; cy < 32; ++cy) {
      if (cy != gapY) WriteLayerKind(cellX, cy, 0, 4);
    }
  }
  std::vector<CUnit*> placed;
  decltype(MapHooks().worldArea) savedArea = nullptr;
};

TEST_F(GroundRoute, AReservedStepIsAnsweredAgainWithoutTouchingTheWorld) {
  CUnit* unit = Walker(10, 10);
  unit->routeQueue = Route({1, 1});
  unit->SetFlags(unit->GetFlags() | kUnitNextReserved);
  std::vector<uint32_t> before(&CellWordTable[0][0], &CellWordTable[0][0] + kGridCells * kGridCells);
  EXPECT_EQ(unit->NextGroundStep(10, 10, 0, 1), 1);
  EXPECT_EQ(unit->NextGroundStep(10, 10, 0, 0), 1);
  EXPECT_EQ(unit->routeQueue, Route({1, 1})) << "nothing consumed";
  EXPECT_TRUE(std::equal(before.begin(), before.end(), &CellWordTable[0][0]));
}

TEST_F(GroundRoute, AnOrderedUnitSearchesReservesCellByCellAndArrives) {
  CUnit* unit = Walker(10, 10);
  unit->SetMoveTarget(14, 12, 0, 255, 0, -1);
  unit->SetMoveState(eMoveRouting);
  int ticks = 0;
  while (unit->GetMoveState() != eMoveIdle && ++ticks < 2000) {
    unit->MoveStep();
    int reserved = 0;
    for (int cy = 8; cy < 16; ++cy) {
      for (int cx = 8; cx < 18; ++cx) reserved += Code(cx, cy) == 1;
    }
    EXPECT_LE(reserved, 2) << "its own cell and at most the next";
  }
  EXPECT_LT(ticks, 2000);
  EXPECT_EQ(unit->x >> 8, 14);
  EXPECT_EQ(unit->y >> 8, 12);
  EXPECT_EQ(Code(14, 12), 3) << "standing and holding";
  EXPECT_EQ(Code(10, 10), 0);
}

TEST_F(GroundRoute, ADiagonalAcrossAnotherUnitsDiagonalIsReplannedAroundIt) {
  // North-east from (20, 20): the straight neighbours are north (20, 19) and east (21, 20).
  struct {
    int northStep;  // the step the unit north of it has reserved
    bool crossed;
  } cases[] = {{6, true}, {1, false}, {0, false}};
  int cellX = 4;
  for (const auto& c : cases) {
    cellX += 12;
    CAskingWalker* unit = Walker(cellX, 20, 32);
    Crossing(cellX, 19, c.northStep);
    Crossing(cellX + 1, 20, 2);
    unit->targetSquareX = static_cast<uint8_t>(cellX + 3), unit->targetSquareY = 17;
    unit->stopSquareX = unit->targetSquareX, unit->stopSquareY = unit->targetSquareY;
    PathThrough(unit, cellX, 20, 0, 0);
    unit->routeQueue = Route({5});
    int32_t step = unit->NextGroundStep(cellX, 20, 0, 0);
    if (c.crossed) {
      EXPECT_NE(step, 5) << "not across the other diagonal";
      EXPECT_EQ(Code(cellX + 1, 19), 0) << "the crossed cell is given back after the search";
    } else {
      EXPECT_EQ(step, 5) << c.northStep;
      EXPECT_EQ(Code(cellX + 1, 19), 1);
    }
  }
}

TEST_F(GroundRoute, AMovedTargetKeepsALongPathThatStillLeadsThereElseItIsReplanned) {
  CUnit* unit = Walker<CUnit>(4, 8);
  unit->SetMoveTarget(60, 8, 0, 255, 0, -1);
  auto ask = [&] {
    int32_t step = unit->NextGroundStep(4, 8, 0, 0);
    if (unit->GetFlags() & kUnitNextReserved) {  // the step given back: the unit has not left
      WriteLayerKind(4 + kMoveDx[step], 8 + kMoveDy[step], 0, 0);
      unit->SetFlags(unit->GetFlags() & ~kUnitNextReserved);
    }
    unit->routeQueue &= ~CRouteWord::kPathChanged;
    return step;
  };
  ASSERT_GE(ask(), 0);
  ASSERT_GE(unit->waypoints.GetSize(), 4) << "a block region each";
  std::vector<CGridRegion*> path(&unit->waypoints[0], &unit->waypoints[0] + unit->waypoints.GetSize());
  unit->targetSquareX = 40;  // the region before the old target's, on the path
  ASSERT_GE(ask(), 0);
  EXPECT_EQ(std::vector<CGridRegion*>(&unit->waypoints[0], &unit->waypoints[0] + unit->waypoints.GetSize()), path);
  EXPECT_EQ(unit->stopSquareX, 60) << "not replanned";
  unit->targetSquareX = 24, unit->targetSquareY = 24;  // off the path
  ASSERT_GE(ask(), 0);
  EXPECT_EQ(unit->stopSquareX, 24) << "replanned for the new target";
  EXPECT_EQ(unit->stopSquareY, 24);
}

TEST_F(GroundRoute, AUnitOutOfRetriesMakesItsOwnCellItsTarget) {
  CUnit* unit = Walker(30, 10);
  unit->SetMoveTarget(44, 10, 0, 255, 0, 3);
  std::vector<int32_t> answers;
  for (int decision = 0; decision < 4; ++decision) {
    answers.push_back(unit->NextGroundStep(30, 10, 0, 0));
    if (unit->GetFlags() & kUnitNextReserved) {  // give the step back, as a unit turned away would
      int d = static_cast<int>(unit->routeQueue & 7);
      WriteLayerKind(30 + kMoveDx[d], 10 + kMoveDy[d], 0, 0);
      unit->SetFlags(unit->GetFlags() & ~kUnitNextReserved);
    }
    unit->routeQueue = 0;
  }
  EXPECT_EQ(answers, (std::vector<int32_t>{1, 1, 1, kRouteEnd}));
  EXPECT_EQ(unit->targetSquareX, 30);
  EXPECT_NE(unit->targetOptions & kTargetNoRetries, 0);
}

TEST_F(GroundRoute, BehindStandingUnitsAStopShortUnitStopsWhereItIs) {
  CUnit* unit = Walker(30, 20);
  Walker(31, 20);
  Walker(32, 20);
  Wall(31, 20);
  unit->SetMoveTarget(32, 20, 0, 255, 4, -1);  // stop short
  EXPECT_EQ(unit->NextGroundStep(30, 20, 0, 0), kRouteStop);
  EXPECT_EQ(CRouteWord(unit->routeQueue).Count(), 0);
  EXPECT_EQ(unit->savedRouteQueue, unit->routeQueue);
}

TEST_F(GroundRoute, TheSixthReplanInAStepIsRefusedWithTheRouteSaved) {
  CAskingWalker* unit = Walker(40, 20);
  Walker(41, 20);
  for (int k = 0; k < 5; ++k) routeSearchBudget.Take();
  unit->SetMoveTarget(44, 20, 0, 255, 0, -1);
  unit->stopSquareX = 44, unit->stopSquareY = 20;
  PathThrough(unit, 40, 20, 0, 0);
  unit->routeQueue = Route({1, 1, 1, 1});
  EXPECT_EQ(unit->NextGroundStep(40, 20, 0, 0), -40);
  EXPECT_EQ(unit->savedRouteQueue, Route({1, 1, 1, 1}) & ~(uint64_t{31} << CRouteWord::kCountShift) &
                                       ~CRouteWord::kEndFlag);
  AdvanceRouteSearchBudget();
  EXPECT_NE(unit->NextGroundStep(40, 20, 0, 0), -40) << "a new step has budget again";
}

TEST_F(GroundRoute, ABlockedStepEndsOnAnObjectCellOrAsksTheUnitAhead) {
  CAskingWalker* unit = Walker(50, 10, 64);
  WriteLayerKind(51, 10, 0, 4);
  unit->stopSquareX = unit->targetSquareX = 51, unit->stopSquareY = unit->targetSquareY = 10;
  PathThrough(unit, 50, 10, 0, 0);
  unit->routeQueue = Route({1});
  EXPECT_EQ(unit->NextGroundStep(50, 10, 0, 0), -2000) << "no object stands there";

  CAskingWalker* asker = Walker(50, 24, 64);
  Walker(51, 24);
  Wall(51, 24);
  asker->SetMoveTarget(52, 24, 0, 255, 0, -1);
  EXPECT_EQ(asker->NextGroundStep(50, 24, 0, 0), -44);
  ASSERT_EQ(asker->asked.size(), 1u);
  EXPECT_EQ(asker->asked[0].substr(0, 13), "51,24 link 1 ");
  EXPECT_EQ(asker->NextGroundStep(50, 24, 0, 1), -20) << "no asking right after a step";
}

TEST_F(GroundRoute, AUnitSteppingAsideListsItsRegionAndTheOneAsideWithReferencesOfTheirOwn) {
  CUnit* asker = Walker<CUnit>(15, 20, 64);
  CUnit* blocker = Walker<CUnit>(16, 20);
  CGridRegion* own = RegionOfCell(16, 20, 0, 0);
  CGridRegion* aside = RegionOfCell(16, 19, 0, 0);
  int32_t ownRefs = own->GetRefCount();
  Wall(16, 20);
  WriteLayerKind(16, 19, 0, 0);  // only north stays free
  for (int cy : {19, 20, 21}) WriteLayerKind(17, cy, 0, 4);
  for (int cy : {19, 21}) WriteLayerKind(15, cy, 0, 4);
  ASSERT_LT(asker->AskToGiveWay(16, 20, 0, 1, 0, 0, 0), 0);
  ASSERT_EQ(blocker->waypoints.GetSize(), aside == own ? 1 : 2);
  EXPECT_EQ(blocker->waypoints[0], own);
  EXPECT_EQ(own->GetRefCount(), ownRefs + 1);
  blocker->waypoints.SetSize(0, -1, 1);
  EXPECT_EQ(own->GetRefCount(), ownRefs) << "given back when the list empties";
}

TEST_F(GroundRoute, AUnitThatGaveWayReleasesTheOneWaitingForItsCell) {
  // The unit stepped aside from (60, 10) to (60, 9); the waiting unit stands west of (60, 10).
  CUnit* aside = Walker(60, 9);
  CUnit* waiting = Walker(59, 10);
  waiting->SetFlags(waiting->GetFlags() | kWaitsForBlocker);
  aside->SetFlags(aside->GetFlags() | kGivingWay);
  aside->linkByte = 1 << 4;  // the waiting unit steps east
  aside->routeQueue = Route({0, 2});
  aside->giveWayTimer = 30;
  EXPECT_EQ(aside->NextGroundStep(60, 9, 0, 1), kRouteStop);
  EXPECT_EQ(Code(60, 10), 1) << "held for the waiting unit";
  EXPECT_EQ(waiting->stepCountdown, 1);
  EXPECT_EQ(waiting->GetFlags() & (kWaitsForBlocker | kGivingWay | kUnitNextReserved), kGivingWay | kUnitNextReserved);
  EXPECT_NE(aside->GetFlags() & kYielded, 0u);
  EXPECT_EQ(aside->NextGroundStep(60, 9, 0, 0), -30) << "then it waits out its timer";
  EXPECT_EQ(aside->GetFlags() & (kYielded | kGivingWay), 0u);

  CUnit* lonely = Walker(20, 28);
  lonely->SetFlags(lonely->GetFlags() | kGivingWay);
  lonely->linkByte = 3 << 4;
  lonely->routeQueue = Route({2});
  EXPECT_EQ(lonely->NextGroundStep(20, 28, 0, 1), -20) << "nobody waits there";
  EXPECT_NE(lonely->GetFlags() & kGivingWay, 0u) << "it keeps giving way";
}

TEST_F(GroundRoute, AHoveringUnitHoldingTheLowestSlotIsReleasedToo) {
  CUnit* aside = Walker(62, 20);
  auto* hover = New<CUnit>("HOVERER", &groups[1]);
  ASSERT_EQ(hover->PlaceAtCellForced(62, 21, 0, 0, 1, 1), 1);
  placed.push_back(hover);
  WriteLayerKind(62, 21, 0, 0);
  hover->SetFlags(hover->GetFlags() & ~kUnitOnGround);
  hover->heightBand = 0x11;
  hover->WriteHeightSlots(1);
  aside->SetFlags(aside->GetFlags() | kGivingWay);
  aside->linkByte = 8 << 4;
  aside->routeQueue = Route({0});
  EXPECT_EQ(aside->NextGroundStep(62, 20, 0, 1), kRouteStop);
  EXPECT_EQ(hover->stepCountdown, 1);
  EXPECT_EQ(Code(62, 21), 1) << "reserved for the hovering unit";
  EXPECT_NE(hover->GetFlags() & kGivingWay, 0u);
}

}  // namespace

namespace {

struct CMarch {
  int fromX, fromY, toX, toY;
  int retries = -1;  // -1: no count, the unit keeps trying
};

// Units ordered across walls of objects, all ticked through the movement update one after
// another, the budget advanced between steps.
class GroundTraffic : public GroundRoute {
 protected:
  // Positions after every tick; checks the claims and the counts as it goes, and that every unit
  // arrives within the bound.
  std::vector<std::string> Run(const std::vector<CMarch>& marches, const std::vector<CGridRect>& walls) {
    for (const CGridRect& r : walls) {
      for (int cy = r.top; cy < r.bottom; ++cy) {
        for (int cx = r.left; cx < r.right; ++cx) WriteLayerKind(cx, cy, 0, 4);
      }
    }
    std::vector<CUnit*> units;
    for (const CMarch& m : marches) {
      CUnit* unit = Walker(m.fromX, m.fromY);
      unit->SetMoveTarget(m.toX, m.toY, 0, 255, 0, m.retries);
      unit->SetMoveState(eMoveRouting);
      units.push_back(unit);
    }
    std::vector<std::string> trace;
    for (int tick = 0; tick < kTicks; ++tick) {
      bool moving = false;
      for (CUnit* unit : units) {
        unit->MoveStep();
        moving = moving || unit->GetMoveState() != eMoveIdle;
      }
      AdvanceRouteSearchBudget();
      std::string line;
      for (CUnit* unit : units) line += pal::StrPrintf("%d,%d ", unit->x, unit->y);
      trace.push_back(line);
      ExpectClaimsAgree(units);
      if (!moving) break;
    }
    for (size_t i = 0; i < units.size(); ++i) {
      bool arrived = (units[i]->x >> 8) == marches[i].toX && (units[i]->y >> 8) == marches[i].toY;
      // A unit with a retry count may give up and stop where it is.
      bool gaveUp = marches[i].retries >= 0 && units[i]->GetMoveState() == eMoveIdle;
      EXPECT_TRUE(arrived || gaveUp) << "unit " << i << " at " << (units[i]->x >> 8) << "," << (units[i]->y >> 8);
    }
    return trace;
  }
  // Every cell of code 1 is a moving unit's own or the cell it reserved, claimed once; the
  // square counts are those of the units there.
  void ExpectClaimsAgree(const std::vector<CUnit*>& units) {
    std::vector<int> claims(kGridCells * kGridCells, 0);
    uint8_t counts[kGridSquares][kGridSquares] = {};
    int player = groups[1].GetPlayerNumber();
    for (CUnit* unit : units) {
      int cx = unit->x >> 8, cy = unit->y >> 8;
      ++counts[cy >> 2][cx >> 2];
      if (unit->GetFlags() & kUnitMoving) ++claims[cy * kGridCells + cx];
      if (unit->GetFlags() & kUnitNextReserved) {
        int d = static_cast<int>(unit->routeQueue & 7);
        ++claims[(cy + kMoveDy[d]) * kGridCells + cx + kMoveDx[d]];
      }
    }
    for (int cy = 0; cy < 32; ++cy) {
      for (int cx = 0; cx < 64; ++cx) {
        int claim = claims[cy * kGridCells + cx];
        ASSERT_LE(claim, 1) << cx << "," << cy << " claimed twice";
        if (claim) ASSERT_EQ(Code(cx, cy), 1) << cx << "," << cy;
      }
    }
    for (int sy = 0; sy < 8; ++sy) {
      for (int sx = 0; sx < 16; ++sx) ASSERT_EQ(SquarePlayerCounts[sy][sx][player], counts[sy][sx]) << sx << "," << sy;
    }
  }
  static constexpr int kTicks = 4000;
};

TEST_F(GroundTraffic, UnitsPassACorridorAGapACrossroadsAndABridgeClaimingEachCellOnce) {
  struct {
    const char* what;
    std::vector<CMarch> marches;
    std::vector<CGridRect> walls;
  } scenes[] = {
      {"corridor", {{4, 10, 40, 11}, {5, 11, 41, 10}, {3, 11, 42, 11}}, {{8, 0, 36, 10}, {8, 12, 36, 32}}},
      {"gap", {{10, 5, 30, 5}, {10, 7, 30, 7}, {12, 6, 30, 6}}, {{20, 0, 21, 6}, {20, 7, 21, 32}}},
      {"crossroads", {{20, 16, 30, 16}, {30, 15, 20, 15}, {25, 10, 25, 21}, {26, 21, 26, 10}}, {}},
      // Head-on on a bridge one cell wide: neither can step aside, so without a retry count both
      // would wait for ever; with one they give up in the middle.
      {"bridge", {{4, 10, 42, 10, 3}, {41, 10, 3, 10, 3}}, {{8, 0, 36, 10}, {8, 11, 36, 32}}},
  };
  for (const auto& scene : scenes) {
    SCOPED_TRACE(scene.what);
    std::vector<std::string> first = Run(scene.marches, scene.walls);
    for (CUnit* unit : placed) unit->RemoveFromWorld(0);
    placed.clear();
    ReleaseRegionLists();
    ClearLevelGrid();
    BuildLand();
    std::vector<std::string> second = Run(scene.marches, scene.walls);
    EXPECT_EQ(first, second) << "two runs tick for tick";
    for (CUnit* unit : placed) unit->RemoveFromWorld(0);
    placed.clear();
    ReleaseRegionLists();
    ClearLevelGrid();
    BuildLand();
  }
}

}  // namespace
