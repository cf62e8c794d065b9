// Passage bits of passive pieces: corners and edges closing theirs, bridges opening the moves
// to matching neighbours and to land, footprint bridges joining each other.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "objects/constructions/passive_object.h"
#include "tests/world/world_fixture.h"
#include "world/tile_fixup.h"
#include "world/world.h"
#include "world/world_hooks.h"

namespace {

using vt_test::FootprintWord;
using vt_test::WorldTest;

// One bridge record per category, so joining a neighbour only turns a piece.
const char kPassageTypes[] = R"(
type 1
record BRIDGE_A
  cell 0 0x201
  cell 1 "deck"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x1
type 2
record BRIDGE_B
  cell 0 0x201
  cell 1 "deck"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x1
type 4
record FLOAT_A
  cell 0 0x201
  cell 1 "deck"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x2
type 5
record FLOAT_B
  cell 0 0x201
  cell 1 "deck"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x2
type 6
record FOOT
  cell 0 0x201
  cell 1 "deck"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x4
record CORNER
  cell 0 0x201
  cell 1 "post"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x80400
record EDGE
  cell 0 0x201
  cell 1 "post"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x100400
)";

// Bits 4 to 11 of a cell word: two levels with four edges each, the same eight links that
// ClosedLinks walks through.
constexpr uint32_t kAllLinks = 0xFF0;

// One link bit of a cell: (x, y, level, edge).
struct Link {
  // Edge 0 leads to the cell at y - 1, edge 1 to x - 1, edge 2 to the diagonal at x - 1, y - 1 and
  // edge 3 to the one at x + 1, y - 1. The other sides are stored with the neighbour: the south
  // side of (40, 40) is edge 0 of (40, 41), and its east side is edge 1 of (41, 40).
  int x, y, level, edge;
  friend bool operator==(const Link&, const Link&) = default;
};

// Indexes the table without a range check, so callers must ask only about cells on the grid;
// ClosedLinks tests IsGridCell first.
bool IsOpen(const Link& link) { return (CellWordTable[link.y][link.x] & LinkBit(link.level, link.edge)) != 0; }

class PiecePassage : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    uint32_t single = FootprintWord({"#...", "....", "....", "...."}, 0, 0);
    for (const char* name : {"post", "deck"}) {
      auto& model = fakes->models.Add(name);
      // One cell in every quadrant, so a piece covers just its own cell at any angle, also the
      // FOOT pieces placed at 64 and 128.
      for (int q = 0; q < 4; ++q) model.footprints[q] = single;
    }
    LoadTypes(kPassageTypes, 3);
    for (int y = 0; y < kGridCells; ++y) {
      // Decks at 1600 stand 600 above this ground, so no land side opens unless a test raises the
      // terrain.
      for (int x = 0; x < kGridCells; ++x) TerrainHeights[y][x] = LevelHeights[0][y][x] = 1000;
    }
  }
  void TearDown() override {
    ClearLevelGrid();
    for (CPassiveObject* piece : pieces) ReleasePersistentRef(piece);
    pieces.clear();
    WorldTest::TearDown();
  }

  CPassiveObject* Piece(const char* type) {
    auto* piece = new CPassiveObject;
    EXPECT_EQ(piece->Init(Type(type)), 1) << type;
    pieces.push_back(piece);
    return piece;
  }
  CPassiveObject* Bridge(const char* type, int cellX, int cellY, int height, int variant = -1, int angle = 0) {
    CPassiveObject* piece = Piece(type);
    // PlaceBridge takes the angle before the height; this helper takes the height first so that
    // variant and angle can be left out.
    piece->PlaceBridge(cellX, cellY, angle, height, variant);
    return piece;
  }
  // Every link bit opened round the cell, then the pieces' own bits applied over them.
  static void ApplyOverOpenLinks(int cellX, int cellY, int reach = 3) {
    for (int y = cellY - reach; y <= cellY + reach; ++y) {
      for (int x = cellX - reach; x <= cellX + reach; ++x) {
        // Every link starts open, so one found closed afterwards was closed by a piece and not by
        // the state the grid was in.
        if (IsGridCell(x, y)) CellWordTable[y][x] |= kAllLinks;
      }
    }
    // The loops include their last cell while the rectangle ends one past it: round cell 50 with
    // reach 3 they run from 47 to 53 and the rectangle from 47 to 54. Near the border it may reach
    // off the grid.
    CloseFootprintLinksInRect(CGridRect{cellX - reach, cellY - reach, cellX + reach + 1, cellY + reach + 1}, 0);
  }
  // The link bits left closed round the cell.
  static std::vector<Link> ClosedLinks(int cellX, int cellY, int reach = 3) {
    std::vector<Link> closed;
    // The order is row, column, level, edge. Vectors compare in order, so the expected lists must
    // be written the same way.
    for (int y = cellY - reach; y <= cellY + reach; ++y) {
      for (int x = cellX - reach; x <= cellX + reach; ++x) {
        for (int level = 0; level < 2; ++level) {
          for (int edge = 0; edge < 4; ++edge) {
            if (IsGridCell(x, y) && !IsOpen({x, y, level, edge})) closed.push_back({x, y, level, edge});
          }
        }
      }
    }
    return closed;
  }

  std::vector<CPassiveObject*> pieces;
};

TEST_F(PiecePassage, CornersAndEdgesCloseOnlyTheirVariantsLinks) {
  // A corner closes the two diagonals that cross at its point. For variant 0 that is the
  // north-west point of (30, 40): edge 2 of (30, 40) and edge 3 of (29, 40). An edge closes the
  // one link across its side, which for variants 1 and 2 is stored with the east and south
  // neighbours. Variants outside 0 to 3 close nothing.
  const struct {
    const char* type;
    int variant;
    std::vector<Link> closed;
  } cases[] = {
      {"CORNER", 0, {{29, 40, 0, 3}, {30, 40, 0, 2}}},
      {"CORNER", 2, {{30, 41, 0, 3}, {31, 41, 0, 2}}},
      {"CORNER", 7, {}},
      {"EDGE", 0, {{30, 40, 0, 0}}},
      {"EDGE", 1, {{31, 40, 0, 1}}},
      {"EDGE", 2, {{30, 41, 0, 0}}},
      {"EDGE", 3, {{30, 40, 0, 1}}},
      {"EDGE", -1, {}},
  };
  for (const auto& c : cases) {
    CPassiveObject* piece = Piece(c.type);
    piece->PlaceCornerOrEdge(30, 40, 0, 0, 0);
    // Written straight into the field, because PlaceCornerOrEdge would replace -1 or 7 with a
    // variant taken from the heading.
    piece->pieceVariant = static_cast<int8_t>(c.variant);
    ApplyOverOpenLinks(30, 40);
    EXPECT_EQ(ClosedLinks(30, 40), c.closed) << c.type << " " << c.variant;
    // All cases use the same cell, so a piece left behind would add its closed links to the next
    // result.
    piece->RemoveFromWorld(1);
  }
}

TEST_F(PiecePassage, BridgeSidesOpenToMatchingNeighboursOnly) {
  const struct {
    const char* west;
    const char* east;
    int eastHeight;
    bool open;
  } cases[] = {
      {"BRIDGE_A", "BRIDGE_A", 1600, true},
      {"BRIDGE_A", "BRIDGE_A", 1601, false},
      {"FLOAT_A", "FLOAT_B", 1600, true},   // floating pieces join across categories
      {"BRIDGE_A", "BRIDGE_B", 1600, false},
      {"BRIDGE_A", "FLOAT_A", 1600, false},
  };
  for (const auto& c : cases) {
    CPassiveObject* west = Bridge(c.west, 50, 50, 1600);
    CPassiveObject* east = Bridge(c.east, 51, 50, c.eastHeight);
    ApplyOverOpenLinks(50, 50);
    // The link between the two decks is the west side of the east cell.
    EXPECT_EQ(IsOpen({51, 50, 0, 1}), c.open) << c.west << " " << c.east << " " << c.eastHeight;
    // Sides toward no bridge are closed.
    EXPECT_FALSE(IsOpen({50, 50, 0, 0}));
    EXPECT_FALSE(IsOpen({50, 51, 0, 0}));
    EXPECT_FALSE(IsOpen({50, 50, 0, 1}));
    west->RemoveFromWorld(1);
    east->RemoveFromWorld(1);
  }
}

TEST_F(PiecePassage, DiagonalsOpenInsideABlockOfBridgeAndCloseUnderLoneCorners) {
  std::vector<CPassiveObject*> block;
  for (int y = 50; y < 52; ++y) {
    for (int x = 50; x < 52; ++x) block.push_back(Bridge("BRIDGE_A", x, y, 1600));
  }
  ApplyOverOpenLinks(50, 50);
  // All four cells round this point are deck of one category and height, so both diagonals through
  // it stay open.
  EXPECT_TRUE(IsOpen({51, 51, 0, 2}));   // the diagonal through the block's middle point
  EXPECT_TRUE(IsOpen({50, 51, 0, 3}));
  EXPECT_FALSE(IsOpen({50, 50, 0, 2}));  // to the free ground north-west
  // The ground diagonal cutting under the block's north-west corner.
  EXPECT_FALSE(IsOpen({49, 50, 0, 3}));
  EXPECT_TRUE(IsOpen({48, 50, 0, 3}));  // farther away nothing changes
  for (CPassiveObject* piece : block) piece->RemoveFromWorld(1);
}

TEST_F(PiecePassage, AnEndPieceOpensItsLandSideWhenTheLandMeetsTheDeck) {
  // Each variant faces one side: 0 north, 1 south, 2 west, 3 east. The two points are the ends of
  // that side, and both are set to the height under test.
  const struct {
    int variant;
    std::pair<int, int> points[2];
    Link side;
  } ends[] = {
      {0, {{50, 50}, {51, 50}}, {50, 50, 0, 0}},
      {1, {{50, 51}, {51, 51}}, {50, 51, 0, 0}},
      {2, {{50, 50}, {50, 51}}, {50, 50, 0, 1}},
      {3, {{51, 50}, {51, 51}}, {51, 50, 0, 1}},
  };
  for (const auto& end : ends) {
    // Land 39 below the deck or 39 above it meets it, land 40 below does not: with the deck at
    // 1600 that is 1561, 1639 and 1560.
    for (int below : {39, 40, -39}) {
      for (auto [px, py] : end.points) TerrainHeights[py][px] = static_cast<uint16_t>(1600 - below);
      CPassiveObject* piece = Bridge("BRIDGE_A", 50, 50, 1600, end.variant);
      ApplyOverOpenLinks(50, 50);
      EXPECT_EQ(IsOpen(end.side), below != 40) << end.variant << " " << below;
      piece->RemoveFromWorld(1);
      // Neighbouring sides share a point, such as (50, 50) for variants 0 and 2, so the ground
      // goes back to 1000 before the next end.
      for (auto [px, py] : end.points) TerrainHeights[py][px] = 1000;
    }
  }
}

TEST_F(PiecePassage, FootprintBridgesOnOneAxisJoinWithinTenOfEachOther) {
  // A difference of 9 joins and one of 10 does not. Angle 128 lies on the same axis as 0 and still
  // joins, while 64 lies across it and stays closed even at equal height.
  const struct {
    int southHeight;
    uint8_t southAngle;
    bool open;
  } cases[] = {{1609, 0, true}, {1610, 0, false}, {1591, 128, true}, {1600, 64, false}};
  for (const auto& c : cases) {
    CPassiveObject* north = Bridge("FOOT", 60, 60, 1600);
    CPassiveObject* south = Bridge("FOOT", 60, 61, c.southHeight, -1, c.southAngle);
    ApplyOverOpenLinks(60, 60);
    EXPECT_EQ(IsOpen({60, 61, 0, 0}), c.open) << c.southHeight << " " << int(c.southAngle);
    EXPECT_FALSE(IsOpen({60, 60, 0, 1}));  // the banks at 1000 lie far below
    north->RemoveFromWorld(1);
    south->RemoveFromWorld(1);
  }
}

TEST_F(PiecePassage, AFootprintBridgeOpensOntoABankNearItsHeight) {
  for (int below : {19, 20}) {
    // These are the two ends of the north side. The limit is tighter than for an end piece: the
    // bank at 1581 opens the side and the one at 1580 does not.
    TerrainHeights[60][60] = TerrainHeights[60][61] = static_cast<uint16_t>(1600 - below);
    CPassiveObject* piece = Bridge("FOOT", 60, 60, 1600);
    ApplyOverOpenLinks(60, 60);
    EXPECT_EQ(IsOpen({60, 60, 0, 0}), below == 19) << below;
    piece->RemoveFromWorld(1);
  }
}

TEST_F(PiecePassage, PiecesOnTheGridsEdgesTouchOnlyCellsThatExist) {
  for (auto [cx, cy] : {std::pair{0, 0}, {255, 255}, {0, 255}, {255, 0}}) {
    // Variant 2 in column 0 and variant 3 in column 255 face off the grid. At 1020 the deck is
    // only 20 above the ground, near enough for land to meet an end piece.
    CPassiveObject* end = Bridge("BRIDGE_A", cx, cy, 1020, cx == 0 ? 2 : 3);
    CPassiveObject* foot = Bridge("FOOT", cx == 0 ? 1 : 254, cy, 1000);
    ApplyOverOpenLinks(cx, cy);
    end->RemoveFromWorld(1);
    foot->RemoveFromWorld(1);
    for (int variant = 0; variant < 4; ++variant) {
      CPassiveObject* corner = Piece("CORNER");
      corner->PlaceCornerOrEdge(cx, cy, 0, 0, variant);
      CPassiveObject* edge = Piece("EDGE");
      edge->PlaceCornerOrEdge(cx, cy, 0, 0, variant);
      ApplyOverOpenLinks(cx, cy);
      corner->RemoveFromWorld(1);
      edge->RemoveFromWorld(1);
    }
  }
  // This cell was opened in the first pass, round (0, 0) with reach 3, and no piece there may
  // close it.
  EXPECT_TRUE(IsOpen({2, 2, 0, 0}));  // untouched inside
}

TEST_F(PiecePassage, GridRebuildsApplyThePiecesBitsAndRemovingThemRestoresTheGrid) {
  WorldHooks().fixUpTiles = FixTerrainTiles;  // as the running game: every rebuild applies them
  world->worldFlags &= ~kWorldRebuildDeferred;
  // The first rebuild settles the links of the empty ground, so the words saved next are what a
  // rebuild yields without pieces.
  world->RebuildGrid(CGridRect{16, 16, 80, 80}, 0, 0);
  auto links = [] {
    std::vector<uint32_t> words;
    for (auto& row : CellWordTable) {
      // Only the link bits are kept, so the comparison says nothing about the other marks in a
      // cell word.
      for (uint32_t word : row) words.push_back(word & kAllLinks);
    }
    return words;
  };
  std::vector<uint32_t> before = links();
  // ApplyOverOpenLinks is not called here: placing and removing the pieces must bring the links up
  // to date by themselves.
  std::vector<CPassiveObject*> placed = {Bridge("BRIDGE_A", 40, 40, 1000), Bridge("BRIDGE_A", 41, 40, 1000)};
  CPassiveObject* edge = Piece("EDGE");
  edge->PlaceCornerOrEdge(44, 44, 0, 0, 1);
  placed.push_back(edge);
  EXPECT_TRUE(IsOpen({41, 40, 0, 1}));   // between the two decks
  EXPECT_FALSE(IsOpen({40, 41, 0, 0}));  // off the deck's south side
  EXPECT_FALSE(IsOpen({45, 44, 0, 1}));  // the edge's east side
  // Without this the last comparison would also pass if the pieces had never changed a link.
  EXPECT_NE(links(), before);
  for (CPassiveObject* piece : placed) piece->RemoveFromWorld(1);
  EXPECT_EQ(links(), before);
}

}  // namespace
