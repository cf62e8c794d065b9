// The editor's operations on the track network: shared points and links of added segments,
// removals with their renumbering, corner headings, unit position lists, the clean-up before
// saving, and the shape helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/world/track_fixture.h"
#include "world/track_network.h"

namespace {

using vt_test::Pt;
using vt_test::TrackTest;

class TrackEditing : public TrackTest {
 protected:
  static std::vector<int32_t> Links(const CTrackNetwork& net, int i) {
    const CTrackSegment& s = net.Segment(i);
    return {s.next0, s.next1, s.prev0, s.prev1};
  }
  static std::vector<int> List(const CIntArray& a) {
    std::vector<int> out;
    for (int i = 0; i < a.GetSize(); ++i) out.push_back(a[i]);
    return out;
  }
};

TEST_F(TrackEditing, PointsAreSharedByCellAndADuplicateSegmentIsRefused) {
  CTrackNetwork net(world);
  ASSERT_EQ(AddStraight(net, 0, 0, 3072, 0), 0);
  EXPECT_EQ(net.Points().GetSize(), 4);
  // Same start and end cells, other inner points: refused, its new inner points stay.
  const CArrayPoint again[4] = {Pt(10, 20), Pt(1024, 700), Pt(2048, 700), Pt(3100, 100)};
  EXPECT_EQ(net.AddSegment(0, again, 0, 0), -1);
  EXPECT_EQ(net.Points().GetSize(), 6);
  EXPECT_EQ(net.GetSegmentCount(), 1);
  // The reverse direction is another segment, sharing both corners.
  ASSERT_EQ(AddStraight(net, 3072, 0, 0, 0), 1);
  EXPECT_EQ(net.Segment(1).p0, net.Segment(0).p3);
  EXPECT_EQ(net.Segment(1).p3, net.Segment(0).p0);
  EXPECT_EQ(Links(net, 0), (std::vector<int32_t>{1, -1, 1, -1}));
  EXPECT_EQ(Links(net, 1), (std::vector<int32_t>{0, -1, 0, -1}));
  EXPECT_EQ(net.GetCurrentSegment(), 1) << "the added segment is current";
}

TEST_F(TrackEditing, NoSegmentGetsAThirdSuccessorOrPredecessor) {
  CTrackNetwork net(world);
  AddStraight(net, 0, 8192, 3072, 8192);
  int up = AddStraight(net, 3072, 8192, 6144, 5120);
  int down = AddStraight(net, 3072, 8192, 6144, 11264);
  int third = AddStraight(net, 3072, 8192, 6144, 8192);
  EXPECT_EQ(Links(net, 0), (std::vector<int32_t>{up, down, -1, -1}));
  EXPECT_EQ(Links(net, third), (std::vector<int32_t>{-1, -1, -1, -1}));
  // Joins: two segments end where a third starts; a further one is left unlinked.
  CTrackNetwork join(world);
  int target = AddStraight(join, 3072, 8192, 6144, 8192);
  int a = AddStraight(join, 0, 5120, 3072, 8192);
  int b = AddStraight(join, 0, 11264, 3072, 8192);
  int c = AddStraight(join, 0, 8192, 3072, 8192);
  EXPECT_EQ(join.Segment(target).prev0, a);
  EXPECT_EQ(join.Segment(target).prev1, b);
  EXPECT_EQ(Links(join, c), (std::vector<int32_t>{-1, -1, -1, -1}));
  EXPECT_FALSE(join.CanPrependAt(Pt(3100, 8200)));
  EXPECT_TRUE(join.CanAppendAt(Pt(3100, 8200)));
  EXPECT_FALSE(net.CanAppendAt(Pt(3100, 8200)));
  EXPECT_TRUE(net.CanAppendAt(Pt(40000, 40000))) << "no segment ends there";
}

TEST_F(TrackEditing, RemovingASegmentUnlinksAndRenumbers) {
  CTrackNetwork net(world);
  AddStraight(net, 0, 0, 3072, 0);
  AddStraight(net, 3072, 0, 6144, 0);
  AddStraight(net, 6144, 0, 9216, 0);
  net.RemoveSegment(1);
  ASSERT_EQ(net.GetSegmentCount(), 2);
  EXPECT_EQ(Links(net, 0), (std::vector<int32_t>{-1, -1, -1, -1}));
  EXPECT_EQ(Links(net, 1), (std::vector<int32_t>{-1, -1, -1, -1}));
  net.RemoveSegment(7);  // nothing
  EXPECT_EQ(net.GetSegmentCount(), 2);

  CTrackNetwork chain(world);
  AddStraight(chain, 0, 0, 3072, 0);
  AddStraight(chain, 3072, 0, 6144, 0);
  AddStraight(chain, 6144, 0, 9216, 0);
  chain.RemoveSegment(0);
  EXPECT_EQ(Links(chain, 0), (std::vector<int32_t>{1, -1, -1, -1}));
  EXPECT_EQ(Links(chain, 1), (std::vector<int32_t>{-1, -1, 0, -1}));
}

TEST_F(TrackEditing, DeletingAPointTakesItsSegmentsAndRenumbersCorners) {
  CTrackNetwork net(world);
  AddStraight(net, 0, 0, 3072, 0);
  AddStraight(net, 3072, 0, 6144, 0);
  EXPECT_EQ(net.DeletePoint(Pt(40000, 40000)), 0);
  EXPECT_EQ(net.DeletePoint(Pt(100, 100)), 1);  // the first segment's start cell
  ASSERT_EQ(net.GetSegmentCount(), 1);
  EXPECT_EQ(net.Points().GetSize(), 6) << "only the corner goes; the old handles stay";
  CArrayPoint p[4];
  int32_t value, prev[2], next[2];
  float length;
  ASSERT_EQ(net.GetSegment(0, p, &value, &length, prev, next), 1);
  EXPECT_EQ(p[0].x, 3072);
  EXPECT_EQ(p[3].x, 6144);
  EXPECT_EQ(net.GetSegment(1, p, &value, &length, prev, next), 0);

  // A point that also shapes a kept segment stays.
  CTrackNetwork shared(world);
  const CArrayPoint a[4] = {Pt(0, 0), Pt(1024, 1024), Pt(2048, 0), Pt(3072, 0)};
  const CArrayPoint b[4] = {Pt(1024, 1024), Pt(1024, 2048), Pt(1024, 3072), Pt(1024, 4096)};
  shared.AddSegment(0, b, 0, 0);
  shared.AddSegment(0, a, 0, 0);  // its first inner point is b's start
  EXPECT_EQ(shared.DeletePoint(Pt(1024, 1024)), 1);
  ASSERT_EQ(shared.GetSegmentCount(), 1);
  const CTrackSegment& kept = shared.Segment(0);
  EXPECT_EQ(shared.Points()[kept.p1].x, 1024);
  EXPECT_EQ(shared.Points()[kept.p1].y, 1024);
  EXPECT_EQ(shared.Points()[kept.p3].x, 3072);
}

TEST_F(TrackEditing, PointHeadingTurnsTheHandlesAtThatCorner) {
  CTrackNetwork net(world);
  AddStraight(net, 3072, 3072, 6144, 3072);  // 0 starts at the corner
  AddStraight(net, 0, 3072, 3072, 3072);     // 1 ends there
  EXPECT_EQ(net.SetPointHeading(Pt(50000, 50000), 0, 100), 0);
  // Heading 0 points up; each handle turns so it points into its own segment, which here is
  // at right angles, so it stays as given.
  ASSERT_EQ(net.SetPointHeading(Pt(3100, 3100), 0, 512), 1);
  const CPointArray& p = net.Points();
  const CTrackSegment& first = net.Segment(0);
  const CTrackSegment& second = net.Segment(1);
  EXPECT_EQ(p[first.p1].x, 3072);
  EXPECT_EQ(p[first.p1].y, 3072 - 512);
  EXPECT_EQ(p[second.p2].x, 3072);
  EXPECT_EQ(p[second.p2].y, 3072 - 512);
  // Heading 192 (left) against the first segment's direction is turned round.
  ASSERT_EQ(net.SetPointHeading(Pt(3072, 3072), 192, 512), 1);
  EXPECT_EQ(p[first.p1].x, 3072 + 512);
  EXPECT_EQ(p[second.p2].x, 3072 - 512);
  EXPECT_EQ(net.GetCurrentSegment(), 1) << "the last changed segment is current";
  // The measure of a straight segment with uneven handles: 1536 + 3072 s - 1536 s^2 over 0..1.
  EXPECT_NEAR(first.length, 2560.0f, 0.01f);
}

TEST_F(TrackEditing, UnitPositionsAreOrderedByZAndRemovedByCellOrExactly) {
  CTrackNetwork net(world);
  AddStraight(net, 0, 0, 3072, 0);
  AddStraight(net, 3072, 0, 6144, 0);
  net.InsertPoint(0, Pt(100, 100, 5));
  net.InsertPoint(0, Pt(200, 200, 1));
  net.InsertPoint(0, Pt(300, 300, 5));  // after the equal z
  net.InsertPoint(9, Pt(1, 1, 1));      // no such segment
  const CPointArray& list = *net.GetSegmentPoints(0);
  ASSERT_EQ(list.GetSize(), 3);
  EXPECT_EQ(list[0].x, 200);
  EXPECT_EQ(list[1].x, 100);
  EXPECT_EQ(list[2].x, 300);
  EXPECT_EQ(net.GetSegmentPoints(5), nullptr);

  EXPECT_EQ(net.RemovePoint(0, Pt(150, 50, 9)), 1) << "the first in that cell";
  ASSERT_EQ(list.GetSize(), 2);
  EXPECT_EQ(list[0].x, 100);
  net.InsertPoint(1, Pt(300, 300, 5));
  // In segment 1's list by cell: only that one goes.
  EXPECT_EQ(net.RemovePoint(1, Pt(300, 300, 5)), 1);
  EXPECT_EQ(net.GetSegmentPoints(1)->GetSize(), 0);
  EXPECT_EQ(list.GetSize(), 2);
  // None in segment 1's list now: the exact position goes from every other segment.
  EXPECT_EQ(net.RemovePoint(1, Pt(100, 100, 5)), 1);
  EXPECT_EQ(net.RemovePoint(1, Pt(301, 300, 5)), 0) << "not exactly equal";
  EXPECT_EQ(net.RemovePoint(-1, Pt(300, 300, 5)), 1);
  EXPECT_EQ(list.GetSize(), 0);
  EXPECT_EQ(net.RemovePoint(-1, Pt(300, 300, 5)), 0);
}

TEST_F(TrackEditing, SegmentsAtAPointAndTheStartFlag) {
  CTrackNetwork net(world);
  AddStraight(net, 0, 0, 3072, 0, kSegmentStart);
  AddStraight(net, 3072, 0, 6144, 0);
  AddStraight(net, 3072, 0, 6144, 3072);
  CIntArray ends, starts;
  EXPECT_TRUE(net.FindSegmentsAtPoint(Pt(3080, 10), &ends, &starts));
  EXPECT_EQ(List(ends), (std::vector<int>{0, -1}));
  EXPECT_EQ(List(starts), (std::vector<int>{1, 2, -1}));
  EXPECT_FALSE(net.FindSegmentsAtPoint(Pt(20000, 20000), &ends, &starts));
  EXPECT_EQ(List(ends), (std::vector<int>{-1}));

  net.SetSegmentFlags(2, kSegmentStart | kSegmentKeepHeading);
  EXPECT_EQ(net.Segment(0).flags, 0);
  EXPECT_EQ(net.Segment(2).flags, kSegmentStart | kSegmentKeepHeading);
  net.SetSegmentFlags(1, kSegmentDisabled);
  EXPECT_EQ(net.Segment(2).flags & kSegmentStart, kSegmentStart) << "set without bit 2: others keep it";
}

TEST_F(TrackEditing, NormalizeMergesDropsAndPlacesHandles) {
  CTrackNetwork net(world);
  AddStraight(net, 0, 0, 3072, 0, kSegmentStart);    // 0
  AddStraight(net, 9000, 9000, 12000, 9000);         // 1: moved below to end at 0's end cell
  AddStraight(net, 20000, 20000, 23000, 20000);      // 2: never reached
  AddStraight(net, 3072, 0, 6144, 0);                // 3: follows 0
  // Segment 1 starts in the cell where 0 ends, through a point of its own.
  net.points[net.Segment(1).p0] = Pt(3100, 40);
  net.segments[0]->next1 = 1;
  net.points.Add(Pt(60000, 60000));  // used by nothing
  net.InsertPoint(0, Pt(500, 500, 1));
  net.InsertPoint(0, Pt(510, 300, 2));  // the same cell as the one before
  net.InsertPoint(0, Pt(900, 300, 3));
  net.InsertPoint(3, Pt(800, 400, 0));  // the third one's cell again in a later segment

  EXPECT_FALSE(net.Normalize());
  ASSERT_EQ(net.GetSegmentCount(), 3);
  EXPECT_EQ(net.Segment(1).p0, net.Segment(0).p3) << "merged into the earlier point";
  for (int i = 0; i < net.GetSegmentCount(); ++i) {
    const CTrackSegment& s = net.Segment(i);
    for (uint16_t corner : {s.p0, s.p1, s.p2, s.p3}) EXPECT_LT(corner, net.Points().GetSize());
  }
  EXPECT_EQ(net.Points().GetSize(), 10) << "three segments, one shared corner, nothing unused";
  ASSERT_EQ(net.Segment(0).unitPositions.GetSize(), 1) << "a repeat and a cell listed later go";
  EXPECT_EQ(net.Segment(0).unitPositions[0].x, 500);
  EXPECT_EQ(net.Segment(2).unitPositions.GetSize(), 1);

  // Handles at 0.35 of the corner distance along their old direction.
  const CPointArray& p = net.Points();
  const CTrackSegment& s = net.Segment(0);
  EXPECT_EQ(p[s.p1].x, static_cast<int>(0.35f * 3072));
  EXPECT_EQ(p[s.p2].x, 3072 - static_cast<int>(0.35f * 3072) - 1);
  EXPECT_TRUE(net.Normalize()) << "a clean network drops nothing";
}

TEST_F(TrackEditing, NormalizeGivesEachSegmentItsOwnHandlePoint) {
  CTrackNetwork net(world);
  const CArrayPoint a[4] = {Pt(0, 0), Pt(2000, 2000), Pt(3000, 2000), Pt(4000, 0)};
  const CArrayPoint b[4] = {Pt(4000, 0), Pt(2000, 2000), Pt(6000, 2000), Pt(8000, 0)};
  net.AddSegment(0, a, 0, kSegmentStart);
  net.AddSegment(0, b, 0, 0);
  ASSERT_EQ(net.Segment(0).p1, net.Segment(1).p1) << "shared by cell when added";
  EXPECT_TRUE(net.Normalize());
  EXPECT_NE(net.Segment(0).p1, net.Segment(1).p1);
  const CArrayPoint& h = net.Points()[net.Segment(1).p1];
  float r = 0.35f * 4000;
  EXPECT_NEAR(std::hypot(h.x - 4000.0f, h.y - 0.0f), r, 1.5f);
}

TEST_F(TrackEditing, NormalizeOnAnEmptyNetworkAndAZeroHandle) {
  CTrackNetwork empty(world);
  EXPECT_TRUE(empty.Normalize());
  CTrackNetwork net(world);
  const CArrayPoint a[4] = {Pt(0, 0), Pt(10, 10), Pt(2000, 300), Pt(4000, 0)};
  net.AddSegment(0, a, 0, 0);  // the first handle shares the start's point
  EXPECT_TRUE(net.Normalize());
  EXPECT_EQ(net.Points()[net.Segment(0).p0].x, 0) << "a handle without direction keeps its point";
}

TEST(TrackShapes, HeadingBytesByOctant) {
  struct Case {
    int dx, dy, heading;
  } cases[] = {
      {0, -5, 0},   {5, 0, 64},    {0, 5, 128},   {-5, 0, 192},  {0, 0, 64},
      {5, -5, 32},  {5, 5, 96},    {-5, 5, 160},  {-5, -5, 224}, {100, -173, 21},
      {173, -100, 43}, {1, -256, 0}, {-1, -256, 0},  // the last step wraps to 0
  };
  for (const Case& c : cases)
    EXPECT_EQ(HeadingByteOf(c.dx, c.dy), c.heading) << c.dx << "," << c.dy;
}

TEST(TrackShapes, HandlesFromHeadingsAndHeadingsFromHandles) {
  BuildMathTables();
  CArrayPoint p[4] = {Pt(1000, 1000), Pt(0, 0), Pt(0, 0, 7), Pt(5000, 1000, 9)};
  const uint8_t headings[4] = {64, 0, 0, 192};  // right at the start; left at the end, turned round
  float lengths[2];
  PlaceSegmentHandles(p, headings, lengths);
  EXPECT_FLOAT_EQ(lengths[0], 1400);
  EXPECT_EQ(p[1].x, 2400);
  EXPECT_EQ(p[1].y, 1000);
  EXPECT_EQ(p[2].x, 3600);
  EXPECT_EQ(p[2].z, 9);

  uint8_t back[4] = {};
  float handle[2];
  const CArrayPoint q[4] = {Pt(1000, 1000), Pt(1000, 600), Pt(5000, 1300), Pt(5000, 1000)};
  SegmentHeading(q, back, handle);
  EXPECT_EQ(back[0], 0);
  EXPECT_EQ(back[3], 128);
  EXPECT_FLOAT_EQ(handle[0], 400);
  EXPECT_FLOAT_EQ(handle[1], 300);
}

TEST(TrackShapes, TessellationSplitsLeftHalvesFirstAndStopsAtTheMapEdge) {
  std::vector<int> xs;
  CGrowableArray<CTrackPolylinePoint> out;
  const CArrayPoint straight[4] = {Pt(0, 0), Pt(2048, 0), Pt(4096, 0), Pt(6144, 0)};
  TessellateSegment(straight, 1500, &out);
  for (int i = 0; i < out.GetSize(); ++i) xs.push_back(out[i].x);
  // A midpoint within the tolerance of both ends of its span is not listed.
  EXPECT_EQ(xs, (std::vector<int>{0, 6144, 3072, 1536, 4608}));

  CGrowableArray<CTrackPolylinePoint> edge;
  const CArrayPoint past[4] = {Pt(65000, 0), Pt(65200, 0), Pt(65400, 0), Pt(65535, 0)};
  TessellateSegment(past, 10, &edge);
  EXPECT_EQ(edge.GetSize(), 2) << "midpoints beyond cell 254 are not listed";

  // A curve drawn to the last unit ends, listing no point twice in a row of splits.
  CGrowableArray<CTrackPolylinePoint> fine;
  const CArrayPoint curve[4] = {Pt(0, 0), Pt(30000, 60000), Pt(60000, 60000), Pt(64000, 0)};
  TessellateSegment(curve, -3, &fine);
  EXPECT_GT(fine.GetSize(), 10000);
  EXPECT_LT(fine.GetSize(), 400000);
}

}  // namespace
