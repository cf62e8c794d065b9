// Where construction runs may start and how a drag across a river is laid out: the single-cell
// joins, the one- and two-wide run checks with their decks, the far bank rules, the plateau
// test, and cells at the grid's edges.
#include "objects/constructions/construction_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console.h"
#include "objects/constructions/passive_object.h"
#include "tests/objects/river_fixture.h"
#include "tests/world/world_fixture.h"
#include "world/world_console.h"

namespace {


using vt_river::kLand;
using vt_river::kRiverBed;
using vt_river::kWaterSurface;

class ConstructionRules : public vt_river::RiverFixture {};

TEST_F(ConstructionRules, ARunStartsOnlyWhereTheBankCanCarryIt) {
  const int32_t span = Type("SPAN");
  EXPECT_EQ(CanJoinStraight(20, 42, 0, span), 1);  // west and east neighbours face the water too
  EXPECT_EQ(CanJoinStraight(20, 42, 1, span), 0);
  EXPECT_EQ(CanJoinStraight(20, 42, 0, -1), 0);
  EXPECT_EQ(CanJoinStraight(20, 30, 0, span), 0);  // inland: no water next to it
  // Alone at the water: neither neighbour beside it can carry the run.
  Cell(29, 42, 13, kLand);
  Cell(31, 42, 13, kLand);
  EXPECT_EQ(CanJoinStraight(30, 42, 0, span), 0);
  EXPECT_EQ(CanJoinAnySide(30, 42, 0, span), 1);

  // A lower bank kind with water to the south and land to the north.
  Cell(50, 42, 11, kLand);
  EXPECT_EQ(CanJoinAnySide(50, 42, 0, span), 1);
  EXPECT_EQ(CanSupportRun(50, 42, SupportDirection::eSouth, span, false), 1);
  EXPECT_EQ(CanSupportRun(50, 42, SupportDirection::eNorth, span, false), 0);
  Occupy(50, 43);
  EXPECT_EQ(CanSupportRun(50, 42, SupportDirection::eSouth, span, false), 0);

  // Floating types leave from the shore only.
  const int32_t pontoon = Type("PONTOON");
  EXPECT_EQ(CanJoinAnySide(20, 42, 0, pontoon), 0);
  Cell(60, 42, 6, kLand);
  EXPECT_EQ(CanSupportRun(60, 42, SupportDirection::eSouth, pontoon, true), 1);
}

TEST_F(ConstructionRules, AOneWideRunCrossesTheRiverFromBankToBank) {
  Run run = Joined({20, 42, 0}, {20, 48, 0}, "SPAN");
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(run.statuses, (std::vector<int>{2, 1, 1, 1, 2, 0, 0}));
  EXPECT_EQ(run.deck, kLand);
  EXPECT_EQ(run.top, kLand);

  // A floating run sits on the water and its top carries the model's height.
  Cell(40, 42, 6, kLand);
  Cell(40, 46, 6, kLand);
  LiquidLevelMap[42][41] = kLand + 5;  // the first wet corner of the start cell gives the deck
  run = Joined({40, 42, 0}, {40, 48, 0}, "PONTOON");
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(run.statuses, (std::vector<int>{2, 1, 1, 1, 2, 0, 0}));
  EXPECT_EQ(run.deck, kLand + 5);
  EXPECT_EQ(run.top, kLand + 5 + 40);
}

TEST_F(ConstructionRules, ARunWithoutAFarBankIsCutAtTheObstacleAndDropsItsRaise) {
  const struct {
    const char* what;
    int bumpHeight;  // ground of row 44
    std::vector<int> statuses;
  } cases[] = {
      {"plain obstacle", kRiverBed, {2, 1, 1, 1, 0, 0, 0}},
      {"a rise raised the deck on the way", kLand + 100, {2, 1, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Cell(20, 44, 9, c.bumpHeight);
    Occupy(20, 46);
    Run run = Joined({20, 42, 0}, {20, 48, 0}, "SPAN");
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.statuses, c.statuses);
    EXPECT_EQ(run.deck, kLand);  // the start deck
  }
}

TEST_F(ConstructionRules, ARunFromAPieceContinuesOnlyAtItsHeight) {
  Bridge("SPAN", 20, 42, 1200);
  Bridge("SPAN", 20, 43, 1200);
  Bridge("SPAN", 20, 44, 1201);
  Run run = Joined({20, 42, 0}, {20, 48, 0}, "SPAN");
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(run.statuses, (std::vector<int>{2, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(run.deck, 1200);

  // A piece of another category does not start the run; the traced statuses stay.
  run = Joined({20, 42, 0}, {20, 48, 0}, "ROAD");
  EXPECT_EQ(run.result, 0);
}

TEST_F(ConstructionRules, BadInputIsRefused) {
  EXPECT_EQ(Joined({20, 42, 1}, {20, 48, 0}, "SPAN").result, 0);
  EXPECT_EQ(Joined({20, 42, 0}, {20, 48, 1}, "SPAN").result, 0);
  EXPECT_EQ(CheckJoinedConstructionRun({20, 42, 0}, {20, 48, 0}, -1, points, nullptr, nullptr), 0);
  Run inland = Joined({20, 30, 0}, {20, 36, 0}, "SPAN");  // the start cannot carry a run
  EXPECT_EQ(inland.result, 0);
  EXPECT_EQ(inland.statuses, std::vector<int>(7, 0));
  EXPECT_EQ(inland.deck, -1);
  Run wide = Straight({20, 30, 0}, {20, 36, 0}, "SPAN");
  EXPECT_EQ(wide.result, 0);
  for (int status : wide.statuses) EXPECT_EQ(status, 0);
}

TEST_F(ConstructionRules, ATwoWideRunCrossesWithBothBandsEndingOnTheFarBank) {
  Run run = Straight({20, 42, 0}, {20, 48, 0}, "SPAN");
  EXPECT_EQ(run.result, 1);
  ASSERT_GE(run.statuses.size(), 10u);
  EXPECT_EQ(run.statuses[0], 2);
  EXPECT_EQ(run.statuses[1], 2);
  EXPECT_EQ(run.deck, kLand);
  int ends = 0, spans = 0;
  for (int i = 0; i < points.GetSize(); ++i) {
    if (points[i].z == eRunEnd) {
      ++ends;
      EXPECT_TRUE(points[i].y == 42 || points[i].y == 46) << i;
    }
    if (points[i].z == eRunSpan) {
      ++spans;
      EXPECT_TRUE(points[i].y >= 43 && points[i].y <= 45) << i;
    }
  }
  EXPECT_EQ(ends, 4);
  EXPECT_EQ(spans, 6);
}

TEST_F(ConstructionRules, ATwoCellDragOnOneBankLeavesTheHeightsAlone) {
  Run run = Straight({20, 42, 0}, {20, 42, 0}, "SPAN");
  ASSERT_EQ(points.GetSize(), 2);
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(run.statuses, (std::vector<int>{2, 2}));
  EXPECT_EQ(run.deck, -1);
  EXPECT_EQ(run.top, -1);
}

TEST_F(ConstructionRules, FarBanksFollowTheJoinDifference) {
  // A far bank cell at (30, 46) facing back north: its edge is row 47, its inland reference row 48.
  auto farBank = [](int edge, int inland) {
    TerrainHeights[47][30] = TerrainHeights[47][31] = static_cast<uint16_t>(edge);
    TerrainHeights[48][30] = TerrainHeights[48][31] = static_cast<uint16_t>(inland);
  };
  int deck = 0;
  farBank(1320, 1320);
  EXPECT_EQ(IsFarBankSquare(30, 46, 0, 6, false, 1000, 1000, false, &deck), 0);  // references 320 apart
  farBank(1310, 1310);
  EXPECT_EQ(IsFarBankSquare(30, 46, 0, 6, false, 1000, 1000, false, &deck), 1);
  EXPECT_EQ(deck, (1000 + 1310) / 2);  // the far edge is too high to take: halfway

  // Both banks below their inland references: a hump above the higher edge.
  farBank(950, 1050);
  EXPECT_EQ(IsFarBankSquare(30, 46, 0, 6, false, 900, 1000, false, &deck), 1);
  EXPECT_EQ(deck, 950 + 64);

  // Started on a bridge the deck holds, within J of the far reference.
  farBank(1100, 1150);
  EXPECT_EQ(IsFarBankSquare(30, 46, 0, 6, true, 1000, 1000, false, &deck), 1);
  EXPECT_EQ(deck, 1000);
  farBank(1100, 1160);
  EXPECT_EQ(IsFarBankSquare(30, 46, 0, 6, true, 1000, 1000, false, &deck), 0);

  // J is read at every call.
  CreateConsole();
  ASSERT_EQ(RegisterWorldConsoleEntries(), 1);
  GetConsole()->Execute("Private.JoinDiff = 200");
  EXPECT_EQ(GetJoinDiff(), 200);
  EXPECT_EQ(IsFarBankSquare(30, 46, 0, 6, true, 1000, 1000, false, &deck), 1);
  DestroyConsole();
  ResetWorldConsoleValues();
}

TEST_F(ConstructionRules, APlateauContinuesTheSlopeOfOneSide) {
  const CGridRect area{16, 16, 80, 80};
  int height = -1, word = 7;
  EXPECT_EQ(FindRectPlateauHeight(30, 30, 33, 33, area, &height, &word), 1);  // flat land
  EXPECT_EQ(height, kLand);
  EXPECT_EQ(word, 0);

  // The margins: two cells before the area's left and top, three before its right and bottom.
  const struct {
    int x0, y0, x1, y1, result;
  } margins[] = {{18, 30, 20, 32, 1}, {17, 30, 20, 32, 0}, {30, 18, 32, 20, 1}, {30, 17, 32, 20, 0},
                 {74, 30, 76, 32, 1}, {74, 30, 77, 32, 0}, {30, 74, 32, 76, 1}, {30, 74, 32, 77, 0}};
  for (const auto& m : margins) {
    word = 7;
    EXPECT_EQ(FindRectPlateauHeight(m.x0, m.y0, m.x1, m.y1, area, &height, &word), m.result)
        << m.x0 << "," << m.y0 << " " << m.x1 << "," << m.y1;
    EXPECT_EQ(word, 0);
  }

  // A pit: every side rises steeply away except the north one, whose samples still agree.
  for (int y = 34; y <= 46; ++y) {
    for (int x = 34; x <= 46; ++x) TerrainHeights[y][x] = static_cast<uint16_t>(kLand + 400);
  }
  for (int y = 38; y <= 41; ++y) {
    for (int x = 38; x <= 41; ++x) TerrainHeights[y][x] = kLand;
  }
  for (int x = 38; x <= 41; ++x) TerrainHeights[37][x] = TerrainHeights[36][x] = kLand;
  EXPECT_EQ(FindRectPlateauHeight(38, 38, 41, 41, area, &height, &word), 1);
  EXPECT_EQ(height, kLand);
  for (int x = 38; x <= 41; ++x) TerrainHeights[37][x] = TerrainHeights[36][x] = kLand + 400;
  EXPECT_EQ(FindRectPlateauHeight(38, 38, 41, 41, area, &height, &word), 0);
}

TEST_F(ConstructionRules, CellsAtTheGridsEdgesAreReadInsideIt) {
  // Runs along the edge rows and columns; mode 2 lists side cells at -1.
  const CArrayPoint corners[][2] = {
      {{0, 0, 0}, {0, 255, 0}}, {{255, 0, 0}, {255, 255, 0}}, {{0, 0, 0}, {255, 0, 0}}, {{0, 255, 0}, {255, 255, 0}}};
  for (const auto& c : corners) {
    int deck = 0, top = 0;
    CheckJoinedConstructionRun(c[0], c[1], Type("SPAN"), points, &deck, &top);
    CheckStraightConstructionRun(c[0], c[1], Type("SPAN"), points, &deck, &top);
    CheckStraightConstructionRun(c[1], c[0], Type("SPAN"), points, &deck, &top);
  }
  int deck = 0, reference = 0;
  GetBankHeights(255, 255, -3, 0, false, &deck, &reference);  // points x + 1 and x + 2 beyond the grid
  EXPECT_EQ(deck, kLand);
  EXPECT_EQ(reference, kLand);
  GetPairBankHeights(254, 255, 255, 255, 0, -3, false, &deck, &reference);
  EXPECT_EQ(deck, kLand);
  EXPECT_EQ(CanJoinAnySide(255, 255, 0, Type("SPAN")), 0);
  EXPECT_EQ(CanSupportRun(-1, 0, SupportDirection::eEast, Type("SPAN"), false), 0);
}

}  // namespace
