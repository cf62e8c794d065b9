// The editor's bridge steps on a river: the piece chosen for a run point from the run, its end
// code and the pieces beside it, and the ground carved under a deck.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/constructions/construction_tools.h"
#include "objects/constructions/passive_joining.h"
#include "tests/objects/river_fixture.h"

namespace {

using vt_river::kLand;

class BridgeTools : public vt_river::RiverFixture {
 protected:
  void TearDown() override {
    ReleaseConstructionToolLists();
    RiverFixture::TearDown();
  }
  // A one-wide run across the river going south, end pieces on both banks.
  void SouthRun() {
    points.SetSize(0);
    const uint16_t statuses[5] = {eRunEnd, eRunSpan, eRunSpan, eRunSpan, eRunEnd};
    for (int i = 0; i < 5; ++i) points.Add(CArrayPoint{20, uint16_t(42 + i), statuses[i]});
  }
};

TEST_F(BridgeTools, PieceFollowsTheRunTheEndCodeAndMatchingNeighbours) {
  struct Case {
    const char* what;
    int k, endCode;
    const char* runType;
    const char* besideType;  // a piece east of the point, or none
    int besideZ;
    int cutAt;  // a run point made not placed, or -1
    int mask;
  };
  const Case cases[] = {
      {"span between run points", 2, -1, "SPAN", nullptr, 0, -1, eJoinNorth | eJoinSouth},
      {"start end, land north", 0, 0, "SPAN", nullptr, 0, -1, eJoinNorth | eJoinSouth},
      {"far end, land south", 4, 1, "SPAN", nullptr, 0, -1, eJoinNorth | eJoinSouth},
      {"the window ends at a point not placed", 2, -1, "SPAN", nullptr, 0, 3, eJoinNorth},
      {"a piece of the category at the deck", 2, -1, "SPAN", "SPAN", kLand, -1, eJoinNorth | eJoinSouth | eJoinEast},
      {"a piece at another height", 2, -1, "SPAN", "SPAN", kLand + 1, -1, eJoinNorth | eJoinSouth},
      {"a piece of another category", 2, -1, "SPAN", "ROAD", kLand, -1, eJoinNorth | eJoinSouth},
      {"floating joins floating of any category", 2, -1, "PONTOON", "PONTOON", kLand, -1,
       eJoinNorth | eJoinSouth | eJoinEast},
  };
  for (const Case& c : cases) {
    SouthRun();
    if (c.cutAt >= 0) points[c.cutAt].z = eRunNotPlaced;
    if (c.besideType) Bridge(c.besideType, 21, 44, c.besideZ);
    int record = -9, heading = -9;
    ChooseBridgePiece(points, c.k, c.endCode, kLand, Type(c.runType), &record, &heading);
    CJoinPiece expected = BridgePiece(c.mask, c.endCode);
    EXPECT_EQ(record, expected.recordIndex) << c.what;
    EXPECT_EQ(heading, expected.quadrant * 64) << c.what;
    RemovePieces();
    Cell(21, 44, 9, vt_river::kRiverBed);
  }
}

TEST_F(BridgeTools, CarvingLowersOnlyTheSideTowardTheSpan) {
  struct Case {
    int side, top;
    std::vector<int> heights;  // points (30,30), (31,30), (30,31), (31,31) afterwards
  };
  const Case cases[] = {
      {-1, 1000, {980, 980, 980, 990}},
      {0, 1000, {995, 995, 980, 990}},  // land north: the south points
      {1, 1000, {980, 980, 995, 990}},
      {2, 1000, {995, 980, 995, 990}},  // land west: the east points
      {3, 1000, {980, 995, 980, 990}},
      {4, 1000, {995, 995, 995, 990}},
      {-1, 12, {0, 0, 0, 0}},  // a low top never wraps a height
  };
  for (const Case& c : cases) {
    TerrainHeights[30][30] = TerrainHeights[30][31] = TerrainHeights[31][30] = 995;
    TerrainHeights[31][31] = 990;  // exactly 10 below the top: left alone
    CarveUnderBridge(30, 30, c.top, c.side);
    std::vector<int> heights = {TerrainHeights[30][30], TerrainHeights[30][31], TerrainHeights[31][30],
                                TerrainHeights[31][31]};
    EXPECT_EQ(heights, c.heights) << "side " << c.side << " top " << c.top;
  }
  TerrainHeights[255][255] = 995;
  CarveUnderBridge(255, 255, 1000, -1);  // the other three points lie off the grid
  EXPECT_EQ(TerrainHeights[255][255], 980);
}

}  // namespace
