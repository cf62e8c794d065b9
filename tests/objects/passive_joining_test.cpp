// Bridge and self-joining pieces choosing their shape from their neighbours, and the tables
// that map a wanted set of connections to a piece.
#include "objects/constructions/passive_joining.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "objects/constructions/passive_object.h"
#include "tests/world/world_fixture.h"

namespace {

using vt_test::FootprintWord;
using vt_test::WorldTest;

// Four categories, each built to limit what joining can find. Type 1 holds six self-joining
// records, type 2 stops after two, the second record of type 3 names a model that SetUp does not
// add, and type 4 holds the seven bridge records. A record's place within its category is the
// index the tests compare, so reordering records changes the expected shapes.
const char kJoiningTypes[] = R"(
type 1
record JOIN0
  cell 0 0x201
  cell 1 "deck"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x10000
record JOIN1
  cell 0 0x201
  cell 1 "deck"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x10000
record JOIN2
  cell 0 0x201
  cell 1 "deck"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x10000
record JOIN3
  cell 0 0x201
  cell 1 "deck"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x10000
record JOIN4
  cell 0 0x201
  cell 1 "deck"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x10000
record JOIN5
  cell 0 0x201
  cell 1 "deck"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x10000
type 2
record SHORT0
  cell 0 0x201
  cell 1 "deck"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x10000
record SHORT1
  cell 0 0x201
  cell 1 "deck"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x10000
type 3
record NOMODEL0
  cell 0 0x201
  cell 1 "deck"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x10000
record NOMODEL1
  cell 0 0x201
  cell 1 "missing"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x10000
type 4
record SPAN0
  cell 0 0x201
  cell 1 "deck"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x1
record SPAN1
  cell 0 0x201
  cell 1 "deck"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x1
record SPAN2
  cell 0 0x201
  cell 1 "deck"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x1
record SPAN3
  cell 0 0x201
  cell 1 "deck"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x1
record SPAN4
  cell 0 0x201
  cell 1 "deck"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x1
record SPAN5
  cell 0 0x201
  cell 1 "deck"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x1
record SPAN6
  cell 0 0x201
  cell 1 "deck"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x1
)";

// Goes out and back through the two tables: the piece chosen for a mask, asked for its own mask,
// must give the same number for all 16 values.
TEST(JoiningTables, TheSelfJoiningPieceForAMaskHasExactlyThatMask) {
  for (int mask = 0; mask < 16; ++mask) {
    CJoinPiece piece = AutoJoinPiece(mask);
    EXPECT_EQ(AutoJoinOwnMask(piece.recordIndex, piece.quadrant), mask) << mask;
  }
  // Six records, 0 to 5, carry shapes. Index 6 must answer -1, which no mask from 0 to 15 can
  // equal.
  EXPECT_EQ(AutoJoinOwnMask(6, 0), -1);
}

TEST(JoiningTables, TheBridgePieceForAMaskHasThatMaskOrIsAnEndWithinIt) {
  // Mask 0 is left out of the loop and appears as the last row of the table below.
  for (int mask = 1; mask < 16; ++mask) {
    for (int variant = -1; variant <= 3; ++variant) {
      CJoinPiece piece = BridgePiece(mask, variant);
      int own = BridgeOwnMask(piece.recordIndex, piece.quadrant);
      if (piece.recordIndex == 0) {
        // Record 0 is an end piece. It may lack some of the wanted connections but must not bring
        // one that was not asked for.
        EXPECT_EQ(own & ~mask, 0) << mask << " " << variant;
      } else {
        EXPECT_EQ(own, mask) << mask << " " << variant;
      }
    }
  }
  // For mask 5 the variants 0 to 3 select an end, record 0, while -1, -2 and 7 give the through
  // piece, record 1: a variant outside 0 to 3 counts as no choice. Masks of three bits, such as 7,
  // always get record 5 or 6 here.
  const struct {
    int mask, variant;
    CJoinPiece piece;
  } cases[] = {
      {5, -1, {1, 0}}, {5, 0, {0, 0}}, {5, 1, {0, 2}}, {5, 2, {0, 0}}, {5, 3, {0, 0}},
      {5, 7, {1, 0}},  {5, -2, {1, 0}}, {10, 2, {0, 3}}, {7, 0, {5, 0}}, {7, 1, {6, 2}},
      {11, 2, {5, 3}}, {11, 3, {6, 1}}, {13, 0, {6, 0}}, {14, 3, {5, 1}}, {0, -1, {0, 0}},
  };
  for (const auto& c : cases) {
    CJoinPiece piece = BridgePiece(c.mask, c.variant);
    EXPECT_EQ(piece.recordIndex, c.piece.recordIndex) << c.mask << " " << c.variant;
    EXPECT_EQ(piece.quadrant, c.piece.quadrant) << c.mask << " " << c.variant;
  }
  EXPECT_EQ(BridgeOwnMask(7, 0), -1);
}

class PieceJoining : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    uint32_t single = FootprintWord({"#...", "....", "....", "...."}, 0, 0);
    auto& deck = fakes->models.Add("deck");
    // All four quadrants get the same single cell, so a piece turned by joining still covers only
    // the cell it was placed on.
    for (int q = 0; q < 4; ++q) deck.footprints[q] = single;
    LoadTypes(kJoiningTypes, 3);
  }
  // The grid is cleared while the test's references still keep the pieces alive; only then are
  // those references given up.
  void TearDown() override {
    ClearLevelGrid();
    for (CPassiveObject* piece : pieces) ReleasePersistentRef(piece);
    pieces.clear();
    WorldTest::TearDown();
  }

  CPassiveObject* Place(const char* type, int cellX, int cellY) {
    auto* piece = new CPassiveObject;
    // EXPECT rather than ASSERT, because a gtest ASSERT can't be used in a function that returns a
    // value.
    EXPECT_EQ(piece->Init(Type(type)), 1) << type;
    pieces.push_back(piece);
    piece->PlaceAtCell(cellX, cellY, 0, 0, 1);
    return piece;
  }
  // The low 16 bits of a type id are the record index within the category; the bits above them
  // tell the category.
  static std::pair<int, int> Shape(const CPassiveObject* piece) { return {piece->typeId & 0xFFFF, piece->heading}; }

  std::vector<CPassiveObject*> pieces;
};

TEST_F(PieceJoining, SelfJoiningPiecesTakeTheShapeOfTheirNeighbours) {
  using Cell = std::pair<int, int>;
  // A piece with a single neighbour becomes record 1, and its heading tells the side: 0 for a
  // neighbour at y + 1, 64 at x - 1, 128 at y - 1, 192 at x + 1. So the west end of the row is {1,
  // 192} and its east end {1, 64}.
  const struct {
    const char* name;
    std::vector<Cell> cells;                // placed in this order
    std::vector<std::pair<int, int>> shapes;  // record index and heading of each
  } layouts[] = {
      {"row", {{20, 20}, {21, 20}, {22, 20}}, {{1, 192}, {2, 64}, {1, 64}}},
      {"L", {{20, 20}, {21, 20}, {21, 21}}, {{1, 192}, {3, 0}, {1, 128}}},
      {"cross", {{30, 30}, {30, 29}, {30, 31}, {29, 30}, {31, 30}}, {{5, 0}, {1, 0}, {1, 128}, {1, 192}, {1, 64}}},
  };
  for (const auto& layout : layouts) {
    std::vector<CPassiveObject*> placed;
    for (auto [cx, cy] : layout.cells) placed.push_back(Place("JOIN0", cx, cy));
    for (size_t i = 0; i < placed.size(); ++i) EXPECT_EQ(Shape(placed[i]), layout.shapes[i]) << layout.name << " " << i;
    // The row and the L share cells, so pieces left standing would count as neighbours in the next
    // layout.
    for (CPassiveObject* piece : placed) piece->RemoveFromWorld(1);
  }
}

TEST_F(PieceJoining, APieceThatHasItsNeighboursAlreadyChangesNothingAndTellsNobody) {
  CPassiveObject* crossing = Place("JOIN5", 50, 50);
  CPassiveObject* lone = Place("JOIN0", 51, 50);  // placing tells the crossing, which keeps its shape
  crossing->RejoinAutoJoin();
  EXPECT_EQ(Shape(crossing), std::make_pair(5, 0));
  // Placing a piece tells its neighbours, and it takes its own shape only when one of them changes
  // and tells it back. Had the crossing done so, this piece would be {1, 64}, like the east end of
  // the row.
  EXPECT_EQ(Shape(lone), std::make_pair(0, 0));
}

TEST_F(PieceJoining, AMissingRecordKeepsTheTypeAndAMissingModelTheModels) {
  CPassiveObject* west = Place("SHORT0", 40, 40);
  CPassiveObject* corner = Place("SHORT0", 41, 40);
  EXPECT_EQ(Shape(corner), std::make_pair(1, 64));
  CPassiveObject* south = Place("SHORT0", 41, 41);
  // The corner wants record 3, which the category lacks: the turned heading stays.
  EXPECT_EQ(Shape(corner), std::make_pair(1, 0));
  EXPECT_EQ(Shape(south), std::make_pair(0, 0));  // not told after the stop
  EXPECT_EQ(Shape(west), std::make_pair(1, 192));

  CPassiveObject* first = Place("NOMODEL0", 60, 60);
  // Taken before the neighbour arrives, to compare with what the piece holds after its type has
  // changed.
  CObjectModel* models[2] = {first->model, first->model2};
  Place("NOMODEL0", 61, 60);
  EXPECT_EQ(first->typeId, Type("NOMODEL1"));
  EXPECT_EQ(first->model, models[0]);
  EXPECT_EQ(first->model2, models[1]);
}

TEST_F(PieceJoining, ABridgePieceTellsOnlyItsMatchingNeighbours) {
  const struct {
    int height;
    std::pair<int, int> westShape;
  } cases[] = {{1600, {2, 192}}, {1601, {0, 0}}};
  for (const auto& c : cases) {
    auto* west = new CPassiveObject;
    auto* east = new CPassiveObject;
    // Both are listed before the ASSERTs, which leave the test on failure, so TearDown still
    // releases them.
    pieces.push_back(west);
    pieces.push_back(east);
    ASSERT_EQ(west->Init(Type("SPAN0")), 1);
    ASSERT_EQ(east->Init(Type("SPAN0")), 1);
    // The west deck stays at 1600. A difference of a single unit, 1601 against 1600, is enough for
    // the pieces not to join.
    west->PlaceBridge(50, 50, 0, 1600, -1);
    east->PlaceBridge(51, 50, 0, c.height, -1);
    EXPECT_EQ(Shape(west), c.westShape) << c.height;
    EXPECT_EQ(Shape(east), std::make_pair(0, 0)) << c.height;  // told nothing back
    west->RemoveFromWorld(1);
    east->RemoveFromWorld(1);
  }
}

}  // namespace
