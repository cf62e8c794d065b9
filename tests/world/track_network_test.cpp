// The track position: the length measure and heading of a segment, forks and the end of the
// track with their HUD calls, speed demands, units bound on entry, the look ahead, and an empty
// network.
#include "world/track_network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/world/track_fixture.h"

namespace {

using vt_test::Pt;
using vt_test::TrackLog;
using vt_test::TrackTest;

class TrackPosition : public TrackTest {
 protected:
  // The log lines since the mark.
  std::vector<std::string> Since(size_t mark) const { return {log.begin() + mark, log.end()}; }
};

// The inner points at 1024 and 2048 make x grow evenly with t, so the measured length is the plain
// distance and half of t is half of the way.
TEST_F(TrackPosition, StraightSegmentMeasuresItsLengthAndHeadsAlongIt) {
  CTrackNetwork net(world);
  ASSERT_EQ(AddStraight(net, 0, 0, 3072, 0), 0);
  EXPECT_NEAR(net.Segment(0).length, 3072.0f, 0.01f);

  CPosition start;
  float heading = 0;
  ASSERT_EQ(net.GetStartPosition(&start, &heading), 1);
  EXPECT_EQ(start, (CPosition{0, 0, 0}));
  EXPECT_FLOAT_EQ(heading, kTrackPi / 2);

  ASSERT_EQ(net.Start(), 1);
  EXPECT_EQ(log, (TrackLog{"event 0"}));
  // The step per time unit is speed over length, 30.72 / 3072 = 0.01, so the 50 advances below add
  // up to t = 0.5 and x = 1536. The sum is made in floats, hence the tolerance of 1.
  net.SetControl(30.72f, 0);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(net.Advance(1), 1);
  CPosition at;
  EXPECT_TRUE(net.GetPosition(&at, &heading));
  EXPECT_NEAR(at.x, 1536, 1);
  EXPECT_EQ(at.y, 0);
  EXPECT_FLOAT_EQ(heading, kTrackPi / 2);
  EXPECT_NEAR(net.nearEnd, 0.0f, 1e-6f) << "within 100 time units of the end from the start";
}

// A trunk running right with one branch up and one down; the branch added first goes to the
// slot its cross product gives, and the second to the slot against the first one's end.
class TrackFork : public TrackPosition {
 protected:
  // The trunk must be added first, since the tests address it as segment 0. It runs along (3072,
  // 0): the down branch, along (3072, 3072), has the cross product 3072 * 3072 - 0 * 3072 > 0 and
  // takes next1; the up branch, along (3072, -3072), has a negative one and takes next0.
  void Build(CTrackNetwork& net, bool upFirst) {
    ASSERT_EQ(AddStraight(net, 0, 8192, 3072, 8192), 0);
    if (upFirst) {
      up = AddStraight(net, 3072, 8192, 6144, 5120);
      down = AddStraight(net, 3072, 8192, 6144, 11264);
    } else {
      down = AddStraight(net, 3072, 8192, 6144, 11264);
      up = AddStraight(net, 3072, 8192, 6144, 5120);
    }
  }
  int up = -1, down = -1;
};

TEST_F(TrackFork, BranchesTakeTheSlotsTheirCrossProductsGive) {
  for (bool upFirst : {true, false}) {
    CTrackNetwork net(world);
    Build(net, upFirst);
    const CTrackSegment& trunk = net.Segment(0);
    EXPECT_EQ(trunk.next0, up) << "left branch, up first " << upFirst;
    EXPECT_EQ(trunk.next1, down) << "right branch, up first " << upFirst;
    EXPECT_EQ(net.Segment(up).prev0, 0);
    EXPECT_EQ(net.Segment(down).prev0, 0);
  }
  // Only one branch so far: running right and down has a positive cross product.
  CTrackNetwork net(world);
  AddStraight(net, 0, 8192, 3072, 8192);
  int first = AddStraight(net, 3072, 8192, 6144, 11264);
  EXPECT_EQ(net.Segment(0).next1, first);
  EXPECT_EQ(net.Segment(0).next0, -1);
}

TEST_F(TrackFork, SteeringChoosesTheBranchAndArrowsShowOnlyForALiveFork) {
  struct Case {
    // A negative steer takes next0, the up branch; 0 and positive values take next1, the down
    // branch. If that one is disabled, next0 is taken whatever the steer.
    int32_t steer;
    bool disableDown;
    bool takesUp;
    bool arrows;
  } cases[] = {
      {0, false, false, true},   // no steering: the second branch
      {-1, false, true, true},   // left
      {5, false, false, true},   // right
      {0, true, true, false},    // the disabled branch is never taken and shows no fork
      {7, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("steer " + std::to_string(c.steer) + (c.disableDown ? " down disabled" : ""));
    CTrackNetwork net(world);
    Build(net, true);
    if (c.disableDown) net.EnableSegment(down, 0);
    log.clear();
    net.Start();
    net.SetControl(30.72f, 0);
    // At 0.01 per step the trunk takes about 100 steps. The limit of 200 ends the loop if the
    // position never leaves it, and the check on the taken branch then fails.
    int steps = 0;
    while (net.GetCurrentSegment() == 0 && steps < 200) {
      size_t mark = log.size();
      net.SetSteer(c.steer, 1);
      ASSERT_EQ(net.Advance(1), 1);
      ++steps;
      // The advance that crosses into a branch logs the entry and hides the arrows instead, so it
      // is checked after the loop.
      if (net.GetCurrentSegment() != 0) break;
      // The end is near from the first step on, so every step on the trunk shows the fork.
      TrackLog expected;
      if (c.arrows) expected = {"arrows 1", "select " + std::to_string(c.steer)};
      EXPECT_EQ(Since(mark), expected);
    }
    int taken = c.takesUp ? up : down;
    EXPECT_EQ(net.GetCurrentSegment(), taken);
    EXPECT_EQ(log.back(), "arrows 0");
    EXPECT_EQ(log[log.size() - 2], "event " + std::to_string(taken));
    EXPECT_EQ(net.GetTrackState(), eTrackRunning);
  }
}

TEST_F(TrackPosition, PassingTheEndFinishesOnceAndAFurtherAdvanceOnlyAddsToT) {
  CTrackNetwork net(world);
  AddStraight(net, 0, 0, 3072, 0);
  net.Start();
  // With a step of 0.01 the last 100 units begin at the start, so the end calls follow Start's
  // event directly. The 3 in the music line is the race the arcade fake returns, and event -1 goes
  // with no segment being current.
  net.SetControl(30.72f, 0);
  int steps = 0;
  while (net.Advance(1)) ASSERT_LT(++steps, 200);
  // The music and the HUD hear of the end once, on the first step inside the last 100 units.
  EXPECT_EQ(log, (TrackLog{"event 0", "music 3 1", "end near 0", "finished", "event -1"}));
  EXPECT_EQ(net.GetTrackState(), eTrackFinished);
  EXPECT_EQ(net.GetCurrentSegment(), -1);
  CPosition at;
  float heading = 0;
  EXPECT_FALSE(net.GetPosition(&at, &heading));

  float t = net.GetCurveParameter();
  log.clear();
  EXPECT_EQ(net.Advance(1), 0);
  EXPECT_EQ(net.GetCurveParameter(), t) << "the step is 0 after the end";
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(net.GetTrackState(), eTrackFinished);

  // Start does not reset the state.
  EXPECT_EQ(net.Start(), 1);
  EXPECT_EQ(net.GetTrackState(), eTrackFinished);
}

TEST_F(TrackPosition, SpeedFollowsTheSlotsWrittenSinceTheLastAdvance) {
  struct Case {
    // Bit 0 stands for slot 0 and bit 1 for slot 1. Two written slots give their mean, (10 + 20) /
    // 2 = 15, but an unwritten slot does not count as 0: mask 2 gives 20, not 10.
    int mask;
    float slot0, slot1;
    float speed;
  } cases[] = {
      {0, 0, 0, 12},  // nothing written: the speed stays
      {1, 10, 0, 10},
      {2, 0, 20, 20},
      {3, 10, 20, 15},
      {3, 10, 0, 0},  // one demand of 0 stops the track
      {3, 0, 20, 0},
  };
  for (const Case& c : cases) {
    CTrackNetwork net(world);
    AddStraight(net, 0, 0, 3072, 0);
    net.Start();
    net.SetControl(12, 0);
    // An advance of 0 time takes up the speed 12 and clears the mask without moving, so each case
    // starts from a known speed with no slot written.
    net.Advance(0);
    if (c.mask & 1) net.SetControl(c.slot0, 0);
    if (c.mask & 2) net.SetControl(c.slot1, 1);
    net.Advance(1);
    EXPECT_FLOAT_EQ(net.GetSpeed(), c.speed) << "mask " << c.mask;
    EXPECT_FLOAT_EQ(net.step, c.speed / net.Segment(0).length);
    EXPECT_EQ(net.inputMask, 0);
  }
}

TEST_F(TrackPosition, UnitsAtExactPositionsAreBoundOnceOnEntryAndReleasedOnLeaving) {
  CTrackNetwork net(world);
  AddStraight(net, 0, 0, 3072, 0);
  AddStraight(net, 3072, 0, 6144, 0);
  net.InsertPoint(1, Pt(4000, 2000));
  net.InsertPoint(1, Pt(5000, 300));
  vt_test::CTrackUnit* exact = PlaceUnit("exact", 4000, 2000);
  // One unit off in x, though in the same grid cell as the listed position 5000, 300: binding
  // compares exact coordinates, so this unit stays out.
  PlaceUnit("beside", 5001, 300);
  PlaceUnit("piece", 5000, 300, kClassIdMapObject);  // fails the class test
  exact->AddRef();

  net.Start();
  net.SetControl(30.72f, 0);
  while (net.GetCurrentSegment() == 0) net.Advance(1);
  // The host hears of the new segment before its unit is switched on, and the arrows go last.
  // Segment 0 has one successor, so nearing its end logs neither music nor a fork.
  EXPECT_EQ(log, (TrackLog{"event 0", "event 1", "exact 1", "arrows 0"}));
  EXPECT_EQ(net.Segment(1).boundUnits.GetSize(), 1);
  EXPECT_EQ(exact->GetRefCount(), 3) << "the test, the square list and the segment";
  // Both positions are used up, also the one at 5000, 300 that bound nothing.
  EXPECT_EQ(net.Segment(1).unitPositions.GetSize(), 0) << "each position binds once";

  log.clear();
  while (net.Advance(1)) {
  }
  EXPECT_EQ(log.front(), "music 3 1");
  EXPECT_NE(std::find(log.begin(), log.end(), "exact 0"), log.end());
  EXPECT_EQ(net.Segment(1).boundUnits.GetSize(), 0);
  EXPECT_EQ(exact->GetRefCount(), 2);
  ReleasePersistentRef(exact);
}

TEST_F(TrackPosition, DeadEntriesOfTheSquareAreDroppedWhileBinding) {
  CTrackNetwork net(world);
  AddStraight(net, 0, 0, 3072, 0);
  net.InsertPoint(0, Pt(1024, 1024));
  // Nothing but the square list holds this unit, so its pointer must not be used once Start has
  // dropped the entry.
  vt_test::CTrackUnit* gone = PlaceUnit("gone", 1024, 1024);
  gone->SetFlags(gone->GetFlags() & ~kObjectActive);
  net.Start();
  ASSERT_NE(SquareObjectLists[1][1], nullptr);
  EXPECT_EQ(SquareObjectLists[1][1]->GetSize(), 0) << "the dead entry was released and removed";
  EXPECT_EQ(net.Segment(0).boundUnits.GetSize(), 0);
}

// Three curved segments of different lengths in a row.
void BuildChain(CTrackNetwork& net) {
  // Each segment begins at the exact point where the one before ends, which links them. The ten
  // points fall in ten different cells; two in one cell would become one shared point in
  // AddSegment and change the curves.
  const CArrayPoint a[4] = {Pt(1000, 1000), Pt(2000, 600), Pt(3000, 1800), Pt(4000, 1500)};
  const CArrayPoint b[4] = {Pt(4000, 1500), Pt(4600, 1300), Pt(5000, 2400), Pt(5400, 3000)};
  const CArrayPoint c[4] = {Pt(5400, 3000), Pt(6400, 3900), Pt(7400, 2200), Pt(9800, 4000)};
  net.AddSegment(0, a, 0, 0);
  net.AddSegment(0, b, 0, 0);
  net.AddSegment(0, c, 0, 0);
}

TEST_F(TrackPosition, LookingAheadMatchesAdvancingACopyAndMovesNothing) {
  for (float n : {1.0f, 7.0f, 30.0f, 45.0f, 90.0f, 200.0f}) {
    SCOPED_TRACE("n " + std::to_string(n));
    CTrackNetwork net(world), copy(world);
    for (CTrackNetwork* each : {&net, &copy}) {
      BuildChain(*each);
      each->Start();
      each->SetControl(40, 0);
      for (int i = 0; i < 10; ++i) each->Advance(1);
    }
    const int current = net.GetCurrentSegment();
    const float c1 = net.c1[0], c3 = net.c3[1];
    CPosition ahead;
    float heading = 0;
    net.GetPositionAhead(n, &ahead, &heading);
    EXPECT_EQ(net.GetCurrentSegment(), current);
    EXPECT_EQ(net.c1[0], c1);
    EXPECT_EQ(net.c3[1], c3);

    // While t + n * step stays below 1, one Advance(n) must land exactly where the look ahead
    // does. Beyond that the step changes with each segment's length, so the copy goes in single
    // units and rounding may differ by 1.
    bool oneSegment = net.GetCurveParameter() + n * net.step < 1;
    if (oneSegment) {
      copy.Advance(n);
    } else {
      for (int i = 0; i < static_cast<int>(n); ++i) copy.Advance(1);
    }
    ASSERT_NE(copy.GetCurrentSegment(), -1) << "still on the track";
    CPosition moved;
    float movedHeading = 0;
    copy.GetPosition(&moved, &movedHeading);
    if (oneSegment) {
      EXPECT_EQ(ahead, moved);
      EXPECT_FLOAT_EQ(heading, movedHeading);
    } else {
      EXPECT_NEAR(ahead.x, moved.x, 1);
      EXPECT_NEAR(ahead.y, moved.y, 1);
    }

    // The looked-ahead network still advances as its copy would.
    CTrackNetwork again(world);
    BuildChain(again);
    again.Start();
    again.SetControl(40, 0);
    // Eleven is the ten advances net has made plus the one it makes next; a trace left by the look
    // ahead would show as a different position.
    for (int i = 0; i < 11; ++i) again.Advance(1);
    net.Advance(1);
    CPosition p1, p2;
    float h1, h2;
    net.GetPosition(&p1, &h1);
    again.GetPosition(&p2, &h2);
    EXPECT_EQ(p1, p2);
  }
}

TEST_F(TrackPosition, LookingPastTheEndStopsAtTheLastPoint) {
  CTrackNetwork net(world);
  AddStraight(net, 0, 0, 3072, 0);
  net.Start();
  net.SetControl(30.72f, 0);
  // A written speed is taken up by an advance, so one is needed to get the step of 0.01. Looking
  // 1000 units ahead would then mean t = 10.01, far beyond the only segment.
  net.Advance(1);
  CPosition ahead;
  float heading = 0;
  net.GetPositionAhead(1000, &ahead, &heading);
  EXPECT_NEAR(ahead.x, 3072, 1);
}

TEST_F(TrackPosition, EmptyNetworkStaysIdle) {
  CTrackNetwork net(world);
  CPosition at{1, 2, 3};
  float heading = 0.5f;
  EXPECT_EQ(net.GetStartPosition(&at, &heading), 0);
  EXPECT_EQ(net.Start(), 0);
  EXPECT_EQ(net.GetCurrentSegment(), -1);
  EXPECT_EQ(net.GetCurveParameter(), -1);
  net.SetControl(5, 0);
  EXPECT_EQ(net.Advance(1), 0);
  EXPECT_EQ(net.GetCurveParameter(), -1);
  EXPECT_EQ(net.GetSpeed(), 0);
  // With no segment to compute from, the look ahead hands back the stored position and heading, so
  // these are set to values unlike those already in the outputs.
  net.position = {7, 8, 9};
  net.heading = 1.25f;
  net.GetPositionAhead(10, &at, &heading);
  EXPECT_EQ(at, (CPosition{7, 8, 9}));
  EXPECT_EQ(heading, 1.25f);
  EXPECT_TRUE(log.empty());
}

TEST_F(TrackPosition, DegenerateSegmentMeasuresZeroAndStillAdvances) {
  CTrackNetwork dot(world);
  const CArrayPoint q[4] = {Pt(512, 512), Pt(512, 512), Pt(512, 512), Pt(512, 512)};
  ASSERT_EQ(dot.AddSegment(0, q, 0, 0), 0);
  EXPECT_EQ(dot.Segment(0).length, 0.0f);
  dot.Start();
  dot.SetControl(10, 0);
  // The step is 10 / 1 = 10 per time unit, so 0.05 units move t by 0.5 and stay on the segment; a
  // whole unit would run past its end.
  EXPECT_EQ(dot.Advance(0.05f), 1);
  EXPECT_TRUE(std::isfinite(dot.step));
  EXPECT_FLOAT_EQ(dot.step, 10) << "a measure below 1 divides as 1";
}

}  // namespace
