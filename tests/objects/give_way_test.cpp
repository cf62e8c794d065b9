// Giving way: the step-time estimate against the real ground planner, an idle blocker stepping
// aside, mutual blockers, the weighing of the asker's own direction, the timer, a chain of
// blockers waiting, hovering blockers lifting or moving sideways, and a packed block of 2,000
// units evaluated once each on a thread with the simulation thread's stack.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "objects/movement/height_slots.h"
#include "objects/movement/route_word.h"
#include "objects/movement/unit_movement_tables.h"
#include "platform/thread.h"
#include "tests/objects/units_fixture.h"
#include "world/map_hooks.h"
#include "world/path_search.h"

namespace {

// Puts units into fenced cells of the level grid, asks them to make room, and compares the
// answered cost, the flags, the link byte and the claimed cells. GiveWay opens the whole grid and
// removes what Ground placed; HoverGiveWay adds units held at a height slot. A test calls either
// AskToGiveWay for the whole exchange, or EvaluateGiveWay and then GiveWay, which carries out the
// way left in linkByte. Tests that evaluate directly first take a new route stamp, because the
// stamp marks units already weighed. CReplayedUnit runs the real planner on fixed directions as
// the measure for EstimateStepTime.
constexpr uint32_t kWaitsForBlocker = 0x4000;
constexpr uint32_t kGivingWay = 0x10000;
constexpr size_t kSimulationStack = 16u << 20;  // the simulation thread's

class GiveWay : public vt_test::UnitsTest {
 protected:
  // The base fixture goes first because it provides the world used here. The area hook is shared
  // by the whole process, so the old one is kept for TearDown.
  void SetUp() override {
    UnitsTest::SetUp();
    world->SetAreaRect(CGridRect{0, 0, kGridCells, kGridCells});
    savedArea = MapHooks().worldArea;
    MapHooks().worldArea = GetWorldArea;
    for (auto& row : CellWordTable) {
      for (uint32_t& word : row) word |= 0xF0;  // every move on level 0 open
    }
  }
  void TearDown() override {
    // Units leave the world while the fixture's world still exists. Only those in placed are
    // removed here; a unit made with New alone must be removed by its test, and one removed by
    // hand must not be in the list.
    for (CUnit* unit : placed) unit->RemoveFromWorld(0);
    MapHooks().worldArea = savedArea;
    UnitsTest::TearDown();
  }
  CUnit* Ground(int cellX, int cellY, uint8_t heading = 0) {
    auto* unit = New<CUnit>("CRAWLER", &groups[1]);
    EXPECT_EQ(unit->PlaceAtCell(cellX, cellY, 0, heading, 1), 1) << cellX << "," << cellY;
    placed.push_back(unit);
    return unit;
  }
  // Closes the cells around (cellX, cellY) but those given.
  static void Fence(int cellX, int cellY, std::initializer_list<int> open) {
    // Only cells of kind 0 are closed, so standing units keep their cells whatever the order of
    // calls. There is no bounds check: beside the grid's edge, the directions leading off it must
    // be in open, or the table is indexed outside its range.
    for (int d = 0; d < 8; ++d) {
      if (std::find(open.begin(), open.end(), d) != open.end()) continue;
      int nx = cellX + kMoveDx[d], ny = cellY + kMoveDy[d];
      if (!LayerKindOf(CellWordTable[ny][nx], 0)) WriteLayerKind(nx, ny, 0, 4);
    }
  }
  std::vector<CUnit*> placed;
  decltype(MapHooks().worldArea) savedArea = nullptr;
};

// For the asker's own direction a free way must cost under a third of the best: 3 * 10 = 30 loses
// to 30 but beats 31. One that is not free counts for only a third: 50 / 3 is 16, which loses to
// 16 and beats 17. Other directions compare plainly, and a tie keeps the best found so far.
TEST(GiveWayWeighing, TheAskersOwnDirectionIsWeighedApart) {
  struct {
    int64_t cost, best;
    bool own, free, takes;
  } cases[] = {
      {10, 30, true, true, false}, {10, 31, true, true, true},  {50, 16, true, false, false},
      {50, 17, true, false, true}, {50, INT_MAX, true, false, true}, {10, INT_MAX, true, true, true},
      {29, 30, false, true, true}, {30, 30, false, false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsBetterGiveWay(c.cost, c.best, c.own, c.free), c.takes) << c.cost << " against " << c.best;
}

TEST_F(GiveWay, AnIdleBlockerStepsAsideAndBackOrStaysAsideAndTheAskerWaitsForIt) {
  struct {
    bool stayAside;
    // Each step takes three bits from the low end: north is 0 and south is 2, so out and back is 2
    // << 3 = 16 with a count of 2 above the steps. A unit that stays aside has the single step
    // north.
    uint64_t queue;  // steps and count
  } cases[] = {
      {false, 0 | (2 << 3) | uint64_t{2} << CRouteWord::kCountShift},  // north, then back south
      {true, 0 | uint64_t{1} << CRouteWord::kCountShift},
  };
  int cellX = 20;
  for (const auto& c : cases) {
    CUnit* asker = Ground(cellX, 20, 64);
    CUnit* blocker = Ground(cellX + 1, 20);
    Fence(cellX + 1, 20, {0, 3});  // north free; west the asker
    if (!c.stayAside) blocker->targetOptions &= ~kTargetStayAside;
    int north = 0;
    int step = blocker->EstimateStepTime(1, &north);
    EXPECT_EQ(step, 8 * 64 * 8 / 64 + 1) << "out to the edge it faces";

    // A wait is answered as a negative number. The step north is estimated at 65 ticks, so the
    // asker gets -66.
    int wait = asker->AskToGiveWay(cellX + 1, 20, 0, 1, 0, 0, 0);
    EXPECT_EQ(wait, -(blocker->EstimateStepTime(1, &north) + 1));
    EXPECT_EQ(blocker->routeQueue, c.queue | CRouteWord::kPathChanged) << c.stayAside;
    EXPECT_EQ(blocker->savedRouteQueue, blocker->routeQueue);
    EXPECT_EQ(blocker->giveWayTimer, step) << "the evaluated time";
    // The low half of the link byte is the unit's own way, the high half the direction of the unit
    // waiting for it. The asker's 0xF1 below reads the same way: it wants to go east (1), and 15
    // means nobody waits for it.
    EXPECT_EQ(blocker->linkByte, 0x10) << "north, asked from the west";
    EXPECT_NE(blocker->GetFlags() & (kGivingWay | kUnitNextReserved), 0u);
    EXPECT_EQ(LayerKindOf(CellWordTable[19][cellX + 1], 0), 1) << "the cell aside is claimed";
    EXPECT_EQ(blocker->GetMoveState(), eMoveRouting);
    EXPECT_EQ(blocker->targetSquareY, c.stayAside ? 19 : 20);
    EXPECT_EQ(asker->GetFlags() & kWaitsForBlocker, kWaitsForBlocker);
    EXPECT_EQ(asker->linkByte, 0xF1);
    cellX += 10;
  }
}

// Two refusals are told apart: -1 when the unit in the cell has no way to go, -20 when the cell
// holds no unit. The blocker's one open side is the cell where the asker stands, which must not
// count as a way.
TEST_F(GiveWay, MutualBlockersNeverMoveThroughTheAskerAndHoldersDoNotMove) {
  CUnit* asker = Ground(30, 30, 64);
  CUnit* blocker = Ground(31, 30, 192);
  Fence(31, 30, {3});  // only back through the asker
  EXPECT_EQ(asker->AskToGiveWay(31, 30, 0, 1, 0, 0, 0), -1);
  EXPECT_EQ(blocker->giveWayStamp, static_cast<int16_t>(CurrentRouteStamp())) << "weighed once";
  EXPECT_EQ(asker->GetFlags() & kWaitsForBlocker, 0u) << "no wait without a way";

  CUnit* holder = Ground(41, 30);
  Ground(40, 30, 64);
  holder->SetHoldPosition(0);
  EXPECT_EQ(placed.back()->AskToGiveWay(41, 30, 0, 1, 0, 0, 0), -1);
  EXPECT_EQ(asker->AskToGiveWay(50, 50, 0, 1, 0, 0, 0), -20) << "nobody there";
}

// East is straight on and costs 65; north needs a turn of 48 ticks first and costs 113. At depth 0
// the cheaper east wins. At depth 1 the asker's direction is handicapped, and since 3 * 65 = 195
// is not below 113, north stays.
TEST_F(GiveWay, TheAskersDirectionIsOnlyOfferedLastAndFromDepthOne) {
  CUnit* blocker = Ground(60, 30, 64);
  Fence(60, 30, {0, 1});  // north (a turn first) and east, the asker's own direction (straight on)
  struct {
    int depth, cost, way;
  } cases[] = {{0, 8 * 64 * 8 / 64 + 1, 1}, {1, 2 * 3 * 64 * 8 / 64 + 8 * 64 * 8 / 64 + 1, 0}};  // two turns
  for (const auto& c : cases) {
    NextRouteStamp();
    EXPECT_EQ(blocker->EvaluateGiveWay(c.depth, 1, 0, 2), c.cost) << c.depth;
    EXPECT_EQ(blocker->linkByte, c.way) << "at depth 1 east must cost under a third of north";
  }
}

TEST_F(GiveWay, NoWayLeadsOutOfTheWorldsAreaOrTheGrid) {
  CUnit* inside = Ground(80, 40, 64);
  Fence(80, 40, {1});  // only east, beyond the area
  CUnit* edge = Ground(kGridCells - 1, 40, 64);
  // All three directions off the grid have to be listed as open, since Fence would otherwise write
  // past the end of the row.
  Fence(kGridCells - 1, 40, {1, 5, 6});  // only off the grid
  for (CUnit* blocker : {inside, edge}) {
    // The right bound is exclusive: with 81, cell 80 lies inside and its east neighbour 81
    // outside.
    world->SetAreaRect(CGridRect{0, 0, blocker == inside ? 81 : kGridCells, kGridCells});
    NextRouteStamp();
    EXPECT_EQ(blocker->EvaluateGiveWay(0, 0, 0, 2), -1) << blocker->x / 256;
  }
  world->SetAreaRect(CGridRect{0, 0, kGridCells, kGridCells});
  NextRouteStamp();
  // The same fence with the wider area now gives a way, so the refusal above came from the area
  // and not from the closed cells.
  EXPECT_GE(inside->EvaluateGiveWay(0, 0, 0, 2), 0) << "east inside the area";
}

// Units in a row that differ in heading share nothing of their estimates, and a cell asked in
// one evaluation is asked again in the next.
TEST_F(GiveWay, EachEvaluationWeighsTheUnitsAndCellsAsTheyAreNow) {
  int north = 0, cellX = 100;
  // Headings repeat with others in between, so an estimate carried over from the previous unit
  // would show. Columns three apart keep each fence clear of the next unit.
  for (uint8_t heading : {64, 0, 64, 128, 0}) {
    CUnit* blocker = Ground(cellX += 3, 60, heading);
    Fence(cellX, 60, {0});
    NextRouteStamp();
    EXPECT_EQ(blocker->EvaluateGiveWay(0, 0, 0, 2), blocker->EstimateStepTime(1, &north)) << int(heading);
  }

  CUnit* blocker = Ground(130, 60, 64);
  Fence(130, 60, {1});  // only east, where a unit stands that can move on
  // Not made with Ground, because it is removed in mid-test and TearDown would remove it a second
  // time.
  auto* movable = New<CUnit>("CRAWLER", &groups[1]);
  ASSERT_EQ(movable->PlaceAtCell(131, 60, 0, 0, 1), 1);
  NextRouteStamp();
  EXPECT_GE(blocker->EvaluateGiveWay(0, 0, 0, 2), 0);
  movable->RemoveFromWorld(0);
  CUnit* holder = Ground(131, 60);
  holder->SetHoldPosition(0);
  NextRouteStamp();
  EXPECT_EQ(blocker->EvaluateGiveWay(0, 0, 0, 2), -1) << "the unit now in the east cell holds";
}

// A wait of 4095 is still stored as it is; 0 and 5000 both become 1, so the timer never starts at
// zero here.
TEST_F(GiveWay, TheTimerIsTheWaitUnlessItIsZeroOrTooLong) {
  struct {
    int wait, timer;
  } cases[] = {{0, 1}, {5000, 1}, {4095, 4095}, {65, 65}};
  int cellX = 70;
  for (const auto& c : cases) {
    CUnit* blocker = Ground(cellX += 3, 30);
    NextRouteStamp();
    // GiveWay follows the way this evaluation leaves in linkByte, so there must be one before it
    // is called.
    ASSERT_GE(blocker->EvaluateGiveWay(0, 0, 0, 2), 0);
    blocker->GiveWay(c.wait, 3);
    EXPECT_EQ(blocker->giveWayTimer, c.timer) << c.wait;
  }
}

// The asker faces the blocker, whose only way besides the asker's cell is north, where next
// stands; next in turn can only go further north. So next moves off to row 28 while the blocker
// waits with the longest countdown, and the asker is answered more than 0x7FFF ticks.
TEST_F(GiveWay, AChainWaitsUntilTheInterpolationCutsItAndMarksTheUnitWaitedFor) {
  CUnit* asker = Ground(100, 30, 64);
  CUnit* blocker = Ground(101, 30);
  CUnit* next = Ground(101, 29);
  Fence(101, 30, {0, 3});
  Fence(101, 29, {0, 2});
  EXPECT_LT(asker->AskToGiveWay(101, 30, 0, 1, 0, 0, 0), -0x7FFF);
  EXPECT_NE(next->GetFlags() & kGivingWay, 0u) << "the unit in front steps aside first";
  EXPECT_EQ(LayerKindOf(CellWordTable[28][101], 0), 1);
  EXPECT_EQ(blocker->stepCountdown, 0x7FFF);
  EXPECT_EQ(blocker->giveWayTimer, 20);
  EXPECT_EQ(blocker->GetFlags() & (kWaitsForBlocker | kGivingWay | kUnitNextReserved), kWaitsForBlocker);
  EXPECT_EQ(LayerKindOf(CellWordTable[29][101], 0), 2) << "the taken cell is not claimed";
  // Starts at 1 to count the last call too, the one that returns 0 and ends the wait.
  int ticks = 1;
  while (blocker->InterpolateGroundStep()) ++ticks;
  EXPECT_EQ(ticks, 202);
  EXPECT_EQ(blocker->GetFlags() & kWaitsForBlocker, 0u);
  EXPECT_EQ(next->linkByte >> 4, 15) << "told nobody waits for it any more";
}

TEST_F(GiveWay, AHoveringBlockerOnTheGroundStaysInStrongWind) {
  auto* hover = New<CUnit>("HOVERER", &groups[1]);
  ASSERT_EQ(hover->PlaceAtCell(120, 30, 0, 0, 1), 1);
  placed.push_back(hover);
  for (int wind : {12, 11}) {
    world->wind[2] = wind;
    NextRouteStamp();
    // A wind of 12 already keeps it down, 11 does not. The three lifts tested cost ten for each
    // step of the link value above 8: 9 costs 10, 10 costs 20 and 11 costs 30.
    EXPECT_EQ(hover->EvaluateGiveWay(0, 0, 0, 2), wind == 12 ? -1 : 30) << wind;
  }
  EXPECT_EQ(hover->linkByte, 11) << "two slots up from the ground";
  EXPECT_EQ(hover->GiveWay(30, 8), 10);
  EXPECT_EQ(hover->heightBand, 0x11u);
  EXPECT_EQ(CellOccupancyBits[30][120], 0x0003);
}

class HoverGiveWay : public GiveWay {
 protected:
  // Placing puts the unit on the ground, so its ground cell is freed and the flag cleared before
  // it is raised. The band holds slot + 1 in both halves, for example 0x33 for slot 2; it is set
  // before WriteHeightSlots, which marks the slots the unit occupies.
  CUnit* Hovering(int cellX, int cellY, int slot) {
    auto* unit = New<CUnit>("HOVERER", &groups[1]);
    EXPECT_EQ(unit->PlaceAtCellForced(cellX, cellY, 0, 0, 1, 1), 1);
    WriteLayerKind(cellX, cellY, 0, 0);
    unit->SetFlags(unit->GetFlags() & ~kUnitOnGround);
    unit->heightBand = static_cast<uint64_t>((slot + 1) * 0x11);
    unit->WriteHeightSlots(1);
    placed.push_back(unit);
    return unit;
  }
  static uint16_t Mask(int cellX, int cellY) { return CellOccupancyBits[cellY][cellX]; }
};

TEST_F(HoverGiveWay, ABlockerLiftsIntoAFreeSlotOrLiftsTheOneAboveFirst) {
  CUnit* alone = Hovering(130, 30, 2);
  NextRouteStamp();
  EXPECT_EQ(alone->EvaluateGiveWay(0, 0, 0, 0), 10);
  EXPECT_EQ(alone->linkByte, 9);
  EXPECT_EQ(alone->GiveWay(10, 8), 10);
  // The halves differ while it climbs: the low 3 is slot 2, which it leaves, the high 4 is slot 3,
  // where it is going. Both stay occupied meanwhile, as the mask shows.
  EXPECT_EQ(alone->heightBand, 0x43u) << "on its way one slot up";
  EXPECT_EQ(Mask(130, 30), HeightSlotSpan(2, 3, 1));
  EXPECT_NE(alone->GetFlags() & (kGivingWay | kUnitNextReserved), 0u);

  CUnit* low = Hovering(134, 30, 2);
  CUnit* high = Hovering(134, 30, 4);
  NextRouteStamp();
  // The lower unit's own lift costs 10 and is added to the 20 of the one above. GiveWay then
  // returns only the 20, because the lower unit stays in slot 2 until the other has gone.
  EXPECT_EQ(low->EvaluateGiveWay(0, 0, 0, 0), 30) << "the one above lifts two slots for 20";
  EXPECT_EQ(high->linkByte, 10);
  EXPECT_EQ(low->GiveWay(30, 8), 20);
  EXPECT_EQ(high->heightBand, 0x75u);
  EXPECT_EQ(low->GetFlags() & kWaitsForBlocker, kWaitsForBlocker) << "the lower one waits for it";
  EXPECT_EQ(Mask(134, 30), HeightSlotSpan(2, 2, 1) | HeightSlotSpan(4, 6, 1));
}

// The unit above is fixed in place, which rules out lifting. Evaluation gives 10 whether the
// western slot is free or taken; GiveWay makes the difference. Into a free slot the blocker moves
// at once for 10; for a taken one it sends the neighbour off first, waits, and returns 20.
TEST_F(HoverGiveWay, WithNoSlotAboveABlockerMovesSidewaysIntoAFreeOrATakenSlot) {
  for (bool taken : {false, true}) {
    int cellX = taken ? 150 : 140;
    CUnit* blocker = Hovering(cellX, 30, 2);
    CUnit* above = Hovering(cellX, 30, 4);
    above->SetFlags(above->GetFlags() | kUnitFixedInPlace);
    CUnit* beside = taken ? Hovering(cellX - 1, 30, 2) : nullptr;
    if (beside) beside->linkByte = 0;  // its own way, north, is free
    NextRouteStamp();
    EXPECT_EQ(blocker->EvaluateGiveWay(0, 0, 0, 0), 10) << taken;
    EXPECT_EQ(blocker->linkByte, 3) << "west, the band's candidate direction";
    EXPECT_EQ(blocker->GiveWay(10, 8), taken ? 20 : 10);
    EXPECT_EQ(blocker->targetSquareX, cellX - 1);
    EXPECT_EQ(blocker->GetFlags() & (kGivingWay | kWaitsForBlocker), taken ? kWaitsForBlocker : kGivingWay);
    if (beside) EXPECT_NE(beside->GetFlags() & kGivingWay, 0u);
  }
}

// A unit whose route step gives the directions in turn, each until a crossing moves on; the
// ticks of the steps planned before it runs out are summed.
class CReplayedUnit : public CUnit {
 public:
  // A call without a crossing repeats the current direction, so a turn and the parts of one step
  // can be planned separately. The index moves on only when a cell edge is crossed.
  int32_t NextGroundStep(int cellX, int cellY, int level, int crossing) override {
    if (crossing) ++index;
    if (index >= directions.size()) {
      done = true;
      return kRouteStop;
    }
    routeQueue = static_cast<uint64_t>(directions[index]);
    return directions[index];
  }
  int Run() {
    while (!done) {
      while (InterpolateGroundStep()) {
      }
      PlanGroundStep();
      // The planning call may be the one that finds the directions used up. It plans no further
      // step, so its stepDuration must not be added.
      if (!done) ticks += stepDuration;
    }
    return ticks;
  }
  std::vector<int> directions;
  size_t index = 0;
  bool done = false;
  int ticks = 0;
};

TEST_F(GiveWay, TheEstimateTakesTheTicksThePlannerTakes) {
  struct {
    uint8_t heading;
    std::vector<int> directions;
  } runs[] = {
      {0, {0}},       {0, {1}},       {0, {2}},    {64, {1, 1, 1}}, {0, {0, 1}},
      {0, {5, 5}},    {0, {0, 2}},    {96, {6, 1}}, {0, {4, 3, 2}},
  };
  int cellY = 100;
  for (const auto& run : runs) {
    auto* unit = New<CReplayedUnit>("CRAWLER", &groups[1]);
    ASSERT_EQ(unit->PlaceAtCell(60, cellY += 6, 0, run.heading, 1), 1);
    unit->directions = run.directions;
    int estimate = unit->EstimateStepTime(static_cast<int>(run.directions.size()), run.directions.data());
    // The estimate is one tick above the planned sum, the same + 1 as in 64 + 1 = 65 for a
    // straight step north.
    EXPECT_EQ(estimate, unit->Run() + 1) << "heading " << int(run.heading) << ", " << run.directions.size() << " steps";
    unit->RemoveFromWorld(0);
  }
}

TEST_F(GiveWay, APackedBlockIsWeighedOnceEachOnTheSimulationThreadsStack) {
  constexpr int kSide = 45;  // 2,025 units
  for (int cy = 0; cy < kSide; ++cy) {
    for (int cx = 0; cx < kSide; ++cx) Ground(150 + cx, 150 + cy);
  }
  CUnit* asker = Ground(149, 150 + kSide / 2, 64);
  int wait = 0;
  pal::Thread simulation;
  // The thread gets 16 MiB, so an evaluation of the whole block that needed more stack than the
  // simulation has would fail here. Wait and the units are read only after Join.
  ASSERT_TRUE(simulation.Start([&] { wait = asker->AskToGiveWay(150, 150 + kSide / 2, 0, 1, 0, 0, 0); },
                               kSimulationStack));
  simulation.Join();
  // The units keep the stamp in 16 bits, so the current one is narrowed the same way before
  // comparing. Finding it on all 45 * 45 = 2,025 units shows that the evaluation reached the whole
  // block; the asker is left out of the count.
  auto stamp = static_cast<int16_t>(CurrentRouteStamp());
  int weighed = 0;
  for (CUnit* unit : placed) weighed += unit != asker && unit->giveWayStamp == stamp;
  EXPECT_EQ(weighed, kSide * kSide);
  EXPECT_LT(wait, 0);
}

}  // namespace
