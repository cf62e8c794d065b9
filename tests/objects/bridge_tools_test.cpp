// The editor's bridge tools on a river: the piece chosen for a run point from the run, its end
// code and the pieces beside it, the ground carved under a deck, and whole bridges laid one and
// two cells wide with their banks shaped.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "objects/constructions/construction_tools.h"
#include "objects/constructions/passive_joining.h"
#include "objects/objects_setup.h"
#include "tests/objects/river_fixture.h"
#include "world/class_registry.h"
#include "world/map_object.h"
#include "world/world_setup.h"

namespace {

using vt_river::kLand;

class BridgeTools : public vt_river::RiverFixture {
 protected:
  // The tools keep lists of their own between calls, so these are released before the river
  // fixture is taken down.
  void TearDown() override {
    ReleaseConstructionToolLists();
    RiverFixture::TearDown();
  }
  // A one-wide run across the river going south, end pieces on both banks.
  void SouthRun() {
    // Emptying the list first lets a test call this once per case, which also undoes a status
    // changed by the case before. The status sits in the point's z: ends at rows 42 and 46, spans
    // at 43 to 45.
    points.SetSize(0);
    const uint16_t statuses[5] = {eRunEnd, eRunSpan, eRunSpan, eRunSpan, eRunEnd};
    for (int i = 0; i < 5; ++i) points.Add(CArrayPoint{20, uint16_t(42 + i), statuses[i]});
  }
};

TEST_F(BridgeTools, PieceFollowsTheRunTheEndCodeAndMatchingNeighbours) {
  // Each case names the sides on which the piece should join; the expected record and heading are
  // then worked out from that mask and the end code. An end code of -1 means a span.
  struct Case {
    const char* what;
    int k, endCode;
    const char* runType;
    const char* besideType;  // a piece east of the point, or none
    int besideZ;
    int cutAt;  // a run point made not placed, or -1
    int mask;
  };
  // Point 2 is cell (20, 44), with run points north and south of it. When point 3 is made not
  // placed, only the north side is left to join. A piece to the east adds a join only if its
  // height equals the deck's, so kLand + 1 adds none.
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
    // The value -9 is no valid answer, so an output the function leaves unwritten fails the
    // comparison.
    int record = -9, heading = -9;
    ChooseBridgePiece(points, c.k, c.endCode, kLand, Type(c.runType), &record, &heading);
    CJoinPiece expected = BridgePiece(c.mask, c.endCode);
    EXPECT_EQ(record, expected.recordIndex) << c.what;
    // Quadrants are quarter turns, and a full turn is 256, hence the factor 64.
    EXPECT_EQ(heading, expected.quadrant * 64) << c.what;
    RemovePieces();
    // The neighbour stood in this river cell. Its level and bed are put back so that the next case
    // starts from the same river.
    Cell(21, 44, 9, vt_river::kRiverBed);
  }
}

TEST_F(BridgeTools, CarvingLowersOnlyTheSideTowardTheSpan) {
  struct Case {
    // Side names where the land lies: 0 north, 1 south, 2 west, 3 east. With -1 all four points of
    // the cell may be lowered, with 4 none of them.
    int side, top;
    std::vector<int> heights;  // points (30,30), (31,30), (30,31), (31,31) afterwards
  };
  // A point higher than the top less 10 drops to the top less 20: with a top of 1000, 995 becomes
  // 980 while 990 stays. With a top of 12 all four points are above 2, and 12 - 20 = -8 is stored
  // as 0.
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
    // The heights are indexed by row and then column, and are set again for each case because
    // carving only ever lowers them here.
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

// Bridge records of one category, named <prefix>_0 and on.
std::string BridgeCategory(int category, const char* prefix, int records) {
  // The number in a record's name is its place in the category. A later test relies on this when
  // it compares the name with the low 16 bits of a piece's type.
  std::string text = "type " + std::to_string(category) + "\n";
  for (int i = 0; i < records; ++i) {
    text += "record " + std::string(prefix) + "_" + std::to_string(i) + "\n";
    text += "  cell 0 0x201\n  cell 1 \"deck\"\n  cell 8 \"\" -1 \"\" -1 \"\" -1 \"\" -1\n";
    text += "  cell 16 10\n  cell 18 1000\n  cell 20 0x1\n";
  }
  return text;
}

class BridgeLines : public BridgeTools {
 protected:
  void SetUp() override {
    BridgeTools::SetUp();
    // All seven pieces, and a category that lacks four of them.
    LoadTypes(
        std::string(vt_river::kRunTypes) + BridgeCategory(5, "BRIDGE", 7) + BridgeCategory(6, "SHORT", 3), 4);
    ClearClassRegistry();
    RegisterWorldClasses();
    ASSERT_EQ(RegisterObjectClasses(), 1);
  }
  void TearDown() override {
    // The map holds the tools' pieces, so the test takes a reference of its own before handing
    // each one to the fixture for release. Laid() returns a finished copy, so adding to the
    // fixture's list inside the loop does not disturb it.
    for (CPassiveObject* piece : Laid()) {
      piece->AddRef();
      pieces.push_back(piece);  // the fixture takes them off the map and releases them
    }
    BridgeTools::TearDown();
  }
  // The river turned to run from north to south: water in columns 43 to 45.
  static void RiverNorthToSouth() {
    // This rewrites the cells and the liquid level of the whole grid, so it has to run before a
    // test sets heights or flags of its own.
    for (int y = 0; y < kGridCells; ++y) {
      for (int x = 0; x < kGridCells; ++x) {
        bool water = x >= 43 && x <= 45;
        Cell(x, y, water ? 9 : 0, water ? vt_river::kRiverBed : kLand);
        LiquidLevelMap[y][x] = water ? vt_river::kWaterSurface : 0;
      }
    }
  }
  // The pieces the tools laid, found on the map (not the fixture's own).
  std::vector<CPassiveObject*> Laid() const {
    std::vector<CPassiveObject*> found;
    // Squares without a list are skipped. The result follows the order of the squares and not that
    // of the run, so tests look pieces up by cell.
    for (auto& row : SquareObjectLists) {
      for (CSquareObjectList* list : row) {
        for (int i = 0; list && i < list->GetSize(); ++i) {
          auto* piece = dynamic_cast<CPassiveObject*>((*list)[i]);
          if (piece && std::find(pieces.begin(), pieces.end(), piece) == pieces.end()) found.push_back(piece);
        }
      }
    }
    return found;
  }
  static CPassiveObject* LaidAt(const std::vector<CPassiveObject*>& laid, int x, int y) {
    for (CPassiveObject* piece : laid) {
      if ((piece->x >> 8) == x && (piece->y >> 8) == y) return piece;
    }
    return nullptr;
  }
  // The deck and top the tool will use, from the same check on a list of the test's.
  void Heights(int x1, int y1, int x2, int y2, bool wide, int* deck, int* top) {
    // The check also fills the fixture's points with the run, which the test of the start pair
    // reads afterwards. It must be called before the bridge is laid, as laying reshapes the banks
    // the heights come from. A failed assertion here ends only this helper, not the test.
    CArrayPoint from{uint16_t(x1), uint16_t(y1), 0}, to{uint16_t(x2), uint16_t(y2), 0};
    int32_t type = Type("BRIDGE_0");
    ASSERT_EQ(wide ? CheckStraightConstructionRun(from, to, type, points, deck, top)
                   : CheckJoinedConstructionRun(from, to, type, points, deck, top),
              1);
  }
};

TEST_F(BridgeLines, AOneWideBridgeEastHasLandWestAtTheStartAndEastAtTheFarBank) {
  RiverNorthToSouth();
  TerrainHeights[20][43] = TerrainHeights[21][43] = 990;  // the start bank's water side, still a span
  TerrainKindMap[20][42] = 4;
  int deck = 0, top = 0;
  Heights(42, 20, 48, 20, false, &deck, &top);
  ASSERT_EQ(PlaceConstructionLine(42, 20, 48, 20, Type("BRIDGE_0")), 1);

  std::vector<CPassiveObject*> laid = Laid();
  // The drag goes on to column 48, but the run ends on the first land cell past the water: columns
  // 42 to 46 make five pieces.
  ASSERT_EQ(laid.size(), 5u);
  const int variants[5] = {eBridgeWest, -1, -1, -1, eBridgeEast};
  for (int x = 42; x <= 46; ++x) {
    CPassiveObject* piece = LaidAt(laid, x, 20);
    ASSERT_NE(piece, nullptr) << x;
    EXPECT_EQ(piece->pieceVariant, variants[x - 42]) << x;
    EXPECT_EQ(piece->z, deck) << x;
    EXPECT_EQ(piece->record->GetName(), std::string("BRIDGE_") + std::to_string(piece->typeId & 0xFFFF));
  }
  // A cell at x has its ground points at x and x + 1. In the start cell, 42, the points at 42 are
  // on the land side and rise to the top, while those at 43 face the water and drop 32 below it.
  EXPECT_EQ(TerrainHeights[20][42], top);
  EXPECT_EQ(TerrainHeights[21][42], top);
  EXPECT_EQ(TerrainKindMap[20][42], 3) << "land point: bits 0 and 1 set, bit 2 cleared";
  EXPECT_EQ(TerrainHeights[20][43], top - 32);
  EXPECT_EQ(TerrainHeights[21][43], top - 32);
  // The far bank mirrors the start: in cell 46 the points at 47 are the land side and those at 46
  // the water side.
  EXPECT_EQ(TerrainHeights[20][47], top) << "the far bank's land lies east";
  EXPECT_EQ(TerrainHeights[21][47], top);
  EXPECT_EQ(TerrainHeights[20][46], top - 32);
  EXPECT_EQ(TerrainHeights[21][46], top - 32);
  EXPECT_EQ(TerrainHeights[20][44], vt_river::kRiverBed) << "the river bed under the deck stays";
}

TEST_F(BridgeLines, ARunFromAnExistingPieceLeavesTheStartBankAlone) {
  Bridge("BRIDGE_0", 20, 42, kLand);
  // Heights of 990 and a flag byte of 4 are marks: a shaped start bank would show the top less 32
  // and a 3 instead.
  TerrainHeights[43][20] = TerrainHeights[43][21] = 990;
  TerrainKindMap[42][20] = 4;
  ASSERT_EQ(PlaceConstructionLine(20, 42, 20, 48, Type("BRIDGE_0")), 1);
  EXPECT_EQ(TerrainHeights[43][20], 990);
  EXPECT_EQ(TerrainHeights[43][21], 990);
  EXPECT_EQ(TerrainKindMap[42][20], 4);
  std::vector<CPassiveObject*> laid = Laid();
  // Laid() leaves out the fixture's own pieces, so null here means that the tool put no second
  // piece on this cell.
  EXPECT_EQ(LaidAt(laid, 20, 42), nullptr) << "the piece standing there is kept";
  ASSERT_NE(LaidAt(laid, 20, 46), nullptr);
  EXPECT_EQ(LaidAt(laid, 20, 46)->pieceVariant, eBridgeSouth);
  EXPECT_EQ(TerrainHeights[46][20], kLand - 32) << "the far bank is shaped";
}

TEST_F(BridgeLines, ATwoWideBridgeGivesEachEndPairOneCode) {
  ASSERT_EQ(PlaceConstructionLineWide(20, 42, 20, 48, Type("BRIDGE_0")), 1);
  int starts = 0, ends = 0, spans = 0;
  for (CPassiveObject* piece : Laid()) {
    int y = piece->y >> 8;
    // Only pieces with the expected code are counted, so one wrong code in a pair gives 1 instead
    // of 2. Three water rows of two cells give the 6 spans.
    if (y == 42) starts += piece->pieceVariant == eBridgeNorth;
    if (y == 46) ends += piece->pieceVariant == eBridgeSouth;
    if (y >= 43 && y <= 45) spans += piece->pieceVariant == -1;
  }
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(ends, 2);
  EXPECT_EQ(spans, 6);
}

TEST_F(BridgeLines, TheStartPairShapesThePointsOfItsFreeCells) {
  int deck = 0, top = 0;
  Heights(20, 42, 20, 48, true, &deck, &top);
  // On a wide run the first two points are the two cells of the start row. Which of them lies
  // further west is not assumed, so the names below are worked out from their x.
  const CArrayPoint p0 = points[0], p1 = points[1];
  ASSERT_EQ(p0.y, p1.y);
  // Two neighbouring cells share three ground points. With p0 at 19 and p1 at 20 these are 19, 20
  // and 21; with the cells swapped, p0's own point is 21 and p1's is 19.
  int onlyP0 = p0.x < p1.x ? p0.x : p0.x + 1, middle = std::max(p0.x, p1.x),
      onlyP1 = p1.x < p0.x ? p1.x : p1.x + 1;
  struct Case {
    const char* what;
    bool pieceOnP0, pieceOnP1;
    int flags[3];  // point flag bytes of the p0-only, middle and p1-only land points afterwards
  };
  // A 3 marks a shaped point and a 4 an untouched one. The middle point belongs to both cells, so
  // it stays untouched only when both already hold a piece.
  const Case cases[] = {
      {"both free", false, false, {3, 3, 3}},
      {"p1 holds a piece", false, true, {3, 3, 4}},
      {"p0 holds a piece", true, false, {4, 3, 3}},
      {"both hold pieces", true, true, {4, 4, 4}},
  };
  for (const Case& c : cases) {
    for (int x : {onlyP0, middle, onlyP1}) TerrainKindMap[42][x] = 4;
    if (c.pieceOnP0) Bridge("BRIDGE_0", p0.x, p0.y, deck);
    if (c.pieceOnP1) Bridge("BRIDGE_0", p1.x, p1.y, deck);
    ASSERT_EQ(PlaceConstructionLineWide(20, 42, 20, 48, Type("BRIDGE_0")), 1) << c.what;
    EXPECT_EQ(TerrainKindMap[42][onlyP0], c.flags[0]) << c.what;
    EXPECT_EQ(TerrainKindMap[42][middle], c.flags[1]) << c.what;
    EXPECT_EQ(TerrainKindMap[42][onlyP1], c.flags[2]) << c.what;
    // As in TearDown, a reference is taken for each laid piece, so that RemovePieces clears them
    // together with those the case put there.
    for (CPassiveObject* piece : Laid()) {
      piece->AddRef();
      pieces.push_back(piece);
    }
    RemovePieces();
    // Laying reshaped the banks, so land and river bed are written back over a strip wider than
    // the bridge before the next case.
    for (int y = 42; y <= 46; ++y) {
      for (int x = 17; x <= 24; ++x)
        Cell(x, y, y == 42 || y == 46 ? 0 : 9, y == 42 || y == 46 ? kLand : vt_river::kRiverBed);
    }
  }
}

TEST_F(BridgeLines, ATwoCellWideDragTakesItsDeckFromTheBank) {
  // Without a step across the band its land side counts as the south one: the south bank's.
  ASSERT_EQ(PlaceConstructionLineWide(20, 46, 20, 46, Type("BRIDGE_0")), 1);
  std::vector<CPassiveObject*> laid = Laid();
  // A drag that starts and ends on one cell still lays a full pair.
  ASSERT_EQ(laid.size(), 2u);
  for (CPassiveObject* piece : laid) {
    EXPECT_EQ(piece->z, kLand) << "the mean of the flat bank's edge";
    EXPECT_EQ(piece->pieceVariant, eBridgeSouth) << "one end code for the pair";
  }
}

TEST_F(BridgeLines, ACategoryLackingAPieceOrABadTypeChangesNothing) {
  // A byte copy of the ground tables, taken before and after the calls. Append relies on sizeof
  // seeing whole arrays; given a pointer it would copy only a few bytes.
  struct Snapshot {
    std::vector<uint8_t> bytes;
    Snapshot() {
      Append(TerrainHeights, sizeof TerrainHeights);
      Append(TerrainKindMap, sizeof TerrainKindMap);
      Append(CellWordTable, sizeof CellWordTable);
      Append(LevelHeights, sizeof LevelHeights);
    }
    void Append(const void* data, size_t size) {
      auto* at = static_cast<const uint8_t*>(data);
      bytes.insert(bytes.end(), at, at + size);
    }
  };
  Snapshot before;
  // SHORT has three of the seven pieces. The refusal has to come before any ground is shaped, or
  // the comparison of the tables below would fail.
  EXPECT_EQ(PlaceConstructionLine(20, 42, 20, 48, Type("SHORT_0")), 0);
  EXPECT_EQ(PlaceConstructionLineWide(20, 42, 20, 48, Type("SHORT_2")), 0);
  EXPECT_EQ(PlaceConstructionLine(20, 42, 20, 48, -1), 0);
  EXPECT_EQ(PlaceConstructionLineWide(20, 42, 20, 48, -1), 0);
  EXPECT_EQ(PlaceConstructionLine(20, 30, 20, 36, Type("BRIDGE_0")), 0) << "inland: no run";
  EXPECT_TRUE(Snapshot().bytes == before.bytes);
  EXPECT_TRUE(Laid().empty());
}

TEST_F(BridgeLines, ALowTopLowersSpanPointsToZeroAndEdgeDragsStayOnTheGrid) {
  for (int y = 0; y < kGridCells; ++y) {
    for (int x = 0; x < kGridCells; ++x) {
      bool water = y >= 43 && y <= 45;
      Cell(x, y, water ? 9 : 0, water ? 2 : 20);
      LiquidLevelMap[y][x] = water ? 10 : 0;
    }
  }
  int deck = 0, top = 0;
  Heights(20, 42, 20, 48, false, &deck, &top);
  // This guards the case itself: only with a top below 32 does the subtraction go under zero, as
  // in 20 - 32 = -12, which must be stored as 0.
  ASSERT_LT(top, 32);
  ASSERT_EQ(PlaceConstructionLine(20, 42, 20, 48, Type("BRIDGE_0")), 1);
  EXPECT_EQ(TerrainHeights[43][20], 0) << "top - 32 stops at 0";
  EXPECT_EQ(TerrainHeights[46][20], 0);

  // The area is widened to the whole grid so that columns 0 and 255 lie inside it. A band two
  // cells wide along such a column may need a cell beyond the grid, so the drags go along both
  // edges.
  world->area = {0, 0, kGridCells, kGridCells};
  PlaceConstructionLineWide(255, 40, 255, 48, Type("BRIDGE_0"));
  PlaceConstructionLineWide(0, 48, 0, 40, Type("BRIDGE_0"));
  PlaceConstructionLine(255, 40, 255, 48, Type("BRIDGE_0"));
  for (CPassiveObject* piece : Laid()) EXPECT_LT(piece->x >> 8, kGridCells);
}

}  // namespace
