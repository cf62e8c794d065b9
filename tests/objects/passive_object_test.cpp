// Passive pieces: placement by the cell hash, corners and edges, the marks they write and take
// back, removal of bridges with what stands on them, their lines, lights and stored form.
#include "objects/constructions/passive_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/math_tables.h"
#include "objects/objects_setup.h"
#include "tests/objects/grid_snapshot.h"
#include "tests/world/world_fixture.h"
#include "world/placement_hooks.h"
#include "world/placement_lines.h"
#include "world/class_registry.h"

namespace {

using vt_test::FootprintWord;
using vt_test::GridSnapshot;
using vt_test::WorldTest;

// Piece records that differ mainly in cell 20, from which the tests get plain pieces, corners,
// edges, a bridge, a rail and a lamp. SWIMMER and WALKER differ only in cell 34, 0x08 against
// 0x00, so nothing else can explain why one survives the removal of a bridge and the other does
// not.
const char kPieceTypes[] = R"(
type 1
record PLAIN
  cell 0 0x201
  cell 1 "rock"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x400
  cell 21 "" -1 0x324 "" -1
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
record WALL
  cell 0 0x201
  cell 1 "wall"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x600800
record BRIDGE
  cell 0 0x201
  cell 1 "deck"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x1001
record RAIL
  cell 0 0x201
  cell 1 "post"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x400400
record LAMP
  cell 0 0x201
  cell 1 "post"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x8000400
record SWIMMER
  cell 0 0x1100101
  cell 1 "post"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 34 0x08
record WALKER
  cell 0 0x1100101
  cell 1 "post"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 34 0x00
)";

class PassivePieces : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    for (const char* name : {"rock", "post", "wall", "deck"}) fakes->models.Add(name);
    // The height sets how deep a PLAIN piece may sink: a third of 300, so z lies between 900 and
    // 1000.
    fakes->models.Add("rock").height = 300;
    LoadTypes(kPieceTypes, 3);
    for (int y = 0; y < kGridCells; ++y) {
      // Ground and level 0 both start at 1000, the base from which the expected heights below are
      // counted.
      for (int x = 0; x < kGridCells; ++x) TerrainHeights[y][x] = LevelHeights[0][y][x] = 1000;
    }
  }
  void TearDown() override {
    ClearLevelGrid();
    for (CPassiveObject* piece : pieces) ReleasePersistentRef(piece);
    pieces.clear();
    WorldTest::TearDown();
  }

  // A caller may hand in its own object as made. Either way the piece is initialised here and
  // joins the list that TearDown releases.
  CPassiveObject* Piece(const char* type, CPassiveObject* made = nullptr) {
    CPassiveObject* piece = made ? made : new CPassiveObject;
    EXPECT_EQ(piece->Init(Type(type)), 1) << type;
    pieces.push_back(piece);
    return piece;
  }

  std::vector<CPassiveObject*> pieces;
};

TEST_F(PassivePieces, TheCellHashGivesHeadingJitterAndSinkTheSameWayEveryTime) {
  for (auto [cx, cy] : {std::pair{20, 20}, {33, 47}, {70, 21}, {79, 79}}) {
    CPassiveObject* piece = Piece("PLAIN");
    ASSERT_EQ(piece->PlaceAtCell(cx, cy, 0, 0, 0), 1);
    // Cell (20, 20) gives 21 * 20 + 20 = 440, and 440 & 0xFF = 184, so its heading is entry 184 of
    // the table.
    int h = (cy + 1) * cx + cy;
    EXPECT_EQ(piece->heading, RandomByteTable[h & 0xFF]) << cx << "," << cy;
    // A cell is 256 units wide with its centre at 128. In column 20 the centre is 5248, and the
    // jitter may move x between 5184 and 5312, well inside the cell.
    int dx = piece->x - (cx * 256 + 128), dy = piece->y - (cy * 256 + 128);
    EXPECT_LE(std::abs(dx), 64);
    EXPECT_LE(std::abs(dy), 64);
    EXPECT_LE(piece->z, 1000);
    EXPECT_GE(piece->z, 1000 - 300 / 3);  // sunk by a third of the model height at most

    // A second piece on the same cell must land on exactly the same spot, so the result may not
    // depend on how many pieces were placed before it.
    CPassiveObject* again = Piece("PLAIN");
    again->PlaceAtCell(cx, cy, 0, 0, 0);
    EXPECT_EQ(again->GetPosition(), piece->GetPosition());
    EXPECT_EQ(again->heading, piece->heading);
  }
}

TEST_F(PassivePieces, CornersAndEdgesStandWhereTheirVariantSays) {
  // A variant from 0 to 3 is kept; otherwise the heading's quadrant chooses it: 200 / 64 gives 3,
  // 70 / 64 gives 1. Corners stand on a corner of the cell, so variant 2 at cell (30, 40) has x =
  // 30 * 256 + 255 = 7935, and edges stand at the middle of a side, with 0x80 along it.
  const struct {
    const char* type;
    int variant;
    uint8_t heading;
    int expectedVariant;
    uint8_t lowX, lowY;
  } cases[] = {
      {"CORNER", 2, 0, 2, 0xFF, 0xFF},
      {"CORNER", -1, 200, 3, 0x00, 0xFF},
      {"CORNER", 7, 64, 1, 0xFF, 0x00},
      {"EDGE", -1, 70, 1, 0xFF, 0x80},
      {"EDGE", 0, 0, 0, 0x80, 0x00},
  };
  for (const auto& c : cases) {
    CPassiveObject* piece = Piece(c.type);
    ASSERT_EQ(piece->PlaceCornerOrEdge(30, 40, 0, c.heading, c.variant), 1);
    EXPECT_EQ(piece->pieceVariant, c.expectedVariant) << c.type << " " << c.variant;
    // The heading stays as passed, also when it was used to choose the variant.
    EXPECT_EQ(piece->heading, c.heading);
    EXPECT_EQ(piece->x, 30 * 256 + c.lowX) << c.type << " " << c.variant;
    EXPECT_EQ(piece->y, 40 * 256 + c.lowY) << c.type << " " << c.variant;
  }
}

TEST_F(PassivePieces, FootprintCellsTakeTheirHeightTurnedByTheQuadrantAndClearingRestoresTheGrid) {
  auto& wall = fakes->models.Add("wall");
  // The word is the same for every quadrant, so cells (40, 40) and (41, 40) are covered at any
  // heading and only the height lookup turns.
  for (int q = 0; q < 4; ++q) wall.footprints[q] = FootprintWord({"##..", "....", "....", "...."}, 0, 0);
  // Sixteen different heights, so a wrong lookup shows. H[row][column] is entry row * 4 + column:
  // H[1][3] is entry 7, and at heading 0 the cell stands at 1000 + 107.
  for (int i = 0; i < 16; ++i) wall.footprintHeights[i] = static_cast<uint16_t>(100 + i);
  // Footprint cell (0, 1) under quadrant q reads H[1][3], H[0][1], H[2][0], H[3][2].
  const struct {
    uint8_t heading;
    int height;
  } cases[] = {{0, 100 + 7}, {64, 100 + 1}, {128, 100 + 8}, {192, 100 + 14}};
  for (const auto& c : cases) {
    // Taken anew for each heading, before the piece exists; removal must bring back this same
    // text.
    std::string before = GridSnapshot();
    CPassiveObject* piece = Piece("WALL");
    piece->PlaceAtCell(40, 40, 0, c.heading, 1);
    EXPECT_EQ(LayerKindOf(CellWordTable[40][41], 0), 4) << int(c.heading);
    EXPECT_EQ(LevelHeights[0][40][41], 1000 + c.height) << int(c.heading);
    EXPECT_EQ(CellFootprintMap[40][41] & 0x20, 0x20);  // rail mark of level 0
    EXPECT_EQ(CellKindNibble(CellWordTable[40][41]), 4);  // paved
    piece->RemoveFromWorld(1);
    EXPECT_EQ(GridSnapshot(), before) << int(c.heading);
  }
}

TEST_F(PassivePieces, MarkingSkipsCellsOffTheGridAndRebuildsOnlyInsideTheWorld) {
  auto& wall = fakes->models.Add("wall");
  // The anchor is row 1, column 2 of the footprint, so a piece on cell (x, y) covers columns x - 2
  // to x + 1 and rows y - 1 to y.
  wall.footprints[0] = FootprintWord({"####", "####", "....", "...."}, 1, 2);
  world->worldFlags &= ~kWorldRebuildDeferred;  // as after the level's first grid reset
  CPassiveObject* piece = Piece("WALL");
  fakes->log.clear();
  piece->PlaceAtCell(1, 0, 0, 0, 1);  // the footprint reaches cells -1 and row -1
  // Cells (0, 0) and (2, 0) are the two ends of the part of the footprint that lies on the grid.
  EXPECT_EQ(LayerKindOf(CellWordTable[0][0], 0), 4);
  EXPECT_EQ(LayerKindOf(CellWordTable[0][2], 0), 4);
  // rfind with position 0 can match only at the start of the line, so this says that no line
  // begins with "slopes ".
  for (const std::string& line : fakes->log) EXPECT_NE(line.rfind("slopes ", 0), 0u) << line;  // all outside
  fakes->log.clear();
  CPassiveObject* inside = Piece("WALL");
  inside->PlaceAtCell(20, 20, 0, 0, 1);
  // The footprint covers columns 18 to 21 and rows 19 to 20. One cell more on each side, with the
  // far ends exclusive, gives 17,18,23,22, and it must be rebuilt exactly once.
  EXPECT_EQ(std::count(fakes->log.begin(), fakes->log.end(), "slopes 17,18,23,22 0"), 1);
}

class BridgeRemoval : public PassivePieces {
 protected:
  // A unit standing on the cell, its occupancy written as units write it.
  vt_test::CTestMapObject* UnitAt(const char* type, int cellX, int cellY) {
    vt_test::CTestMapObject* unit = Make(type, false, kClassIdUnit);
    unit->PlaceAtCell(cellX, cellY, 0, 0, 1);
    WriteLayerKind(cellX, cellY, 0, 1);
    return unit;
  }
  CPassiveObject* BridgeOverWater() {
    fakes->models.Add("deck").footprints[0] = FootprintWord({"#...", "....", "....", "...."}, 0, 0);
    // The liquid at 1500 lies above the ground at 1000 and 100 below the deck. It is set before
    // the bridge is placed, and removal must bring this water back.
    LiquidLevelMap[50][50] = 1500;
    CPassiveObject* bridge = Piece("BRIDGE");
    bridge->PlaceBridge(50, 50, 0, 1600, -1);
    EXPECT_EQ(CellKindNibble(CellWordTable[50][50]), kCellKindPassive);
    EXPECT_EQ(LevelHeights[0][50][50], 1600);
    return bridge;
  }
};

TEST_F(BridgeRemoval, OverWaterOnlyAUnitThatSwimsIsSpared) {
  for (const char* type : {"SWIMMER", "WALKER"}) {
    CPassiveObject* bridge = BridgeOverWater();
    vt_test::CTestMapObject* unit = UnitAt(type, 50, 50);
    bridge->RemoveFromWorld(1);
    EXPECT_EQ(CellKindNibble(CellWordTable[50][50]), 8);  // water again
    // One comparison covers both passes: the walker must be at 0 hit points and the swimmer must
    // not.
    EXPECT_EQ(unit->hp == 0, std::string(type) == "WALKER") << type;
    // Both passes use cell (50, 50), so the grid is emptied before the second bridge and unit
    // arrive.
    ClearLevelGrid();
  }
}

TEST_F(BridgeRemoval, AUnitEnteringTheCellFromANeighbourFalls) {
  CPassiveObject* bridge = BridgeOverWater();
  // The unit stands diagonally beside the bridge, so only the hook below connects it with the cell
  // that loses its deck.
  vt_test::CTestMapObject* unit = UnitAt("WALKER", 51, 49);
  // Static, so that the lambda can read it without a capture.
  static const CMapObject* entering;
  entering = unit;
  MapHooks().isEnteringCell = [](const CMapObject* u, int x, int y, int level) {
    return u == entering && x == 50 && y == 50 && level == 0 ? 1 : 0;
  };
  bridge->RemoveFromWorld(1);
  EXPECT_EQ(unit->hp, 0);
}

TEST_F(PassivePieces, ExportedLinesReadBackToTheSamePieces) {
  ClearClassRegistry();
  ASSERT_EQ(RegisterObjectClasses(), 1);  // the piece classes and their line hooks
  fakes->models.Add("post").footprints[0] = FootprintWord({"#...", "....", "....", "...."}, 0, 0);
  CPassiveObject* bridge = Piece("BRIDGE");
  bridge->PlaceBridge(40, 50, 64, 1234, 2);
  CPassiveObject* rail = Piece("RAIL");
  // The call takes the height 1100 before the angle 192, while the exported line has them the
  // other way round.
  rail->PlaceRailroad(41, 50, 0, 1100, 192, 3, 250);
  CPassiveObject* corner = Piece("CORNER");
  corner->PlaceCornerOrEdge(42, 50, 0, 128, 2);
  CPassiveObject* plain = Piece("LAMP");
  const struct {
    CPassiveObject* piece;
    const char* line;
  } cases[] = {
      {bridge, "bridge BRIDGE 40, 50, 64, 1234, 2"},
      {rail, "railroad RAIL 41, 50, 0, 192, 1100, 3, 250"},
      {corner, "CornerOrEdge CORNER 42, 50, 0, 128, 2"},
  };
  for (const auto& c : cases) {
    CNarrowStr line;
    ASSERT_EQ(c.piece->Export(&line), 1);
    EXPECT_STREQ(line.c_str(), c.line);
    CGameObject* read = ParseWorldObjectLine(line.c_str(), 0);
    ASSERT_NE(read, nullptr) << c.line;
    auto* copy = dynamic_cast<CPassiveObject*>(read);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetPosition(), c.piece->GetPosition()) << c.line;
    EXPECT_EQ(copy->GetAngles(), c.piece->GetAngles()) << c.line;
    EXPECT_EQ(copy->pieceVariant, c.piece->pieceVariant) << c.line;
  }
  CNarrowStr none;
  // The lamp is neither bridge, rail nor corner, and it was never placed: Export must answer 0.
  EXPECT_EQ(plain->Export(&none), 0);
}

TEST_F(PassivePieces, LightsFollowTheTimeOfDay) {
  // A lit piece at t = 80 goes dark on a draw of at most 3275; t = 81 always; t = 70 never
  // lights an unlit one.
  CPassiveObject* lamp = Piece("LAMP");
  // The time of day sits above the low six bits of the clock, so t = 80 is stored as 5120.
  auto at = [](int t) { DayClock = static_cast<uint32_t>(t) << 6; };
  // A second generator with the same seed foretells the draw. Comparing the seeds afterwards shows
  // that UpdateLights drew exactly once.
  CRandom probe(77);
  GameGenerator.SetSeed(77);
  lamp->lights = 0xFF;
  at(80);
  lamp->UpdateLights();
  EXPECT_EQ(lamp->lights, probe.Next() <= 3275 ? 0 : 0xFF);
  EXPECT_EQ(GameGenerator.GetSeed(), probe.GetSeed());
  // Lit again by hand, since the draw at t = 80 may have put the lamp out.
  lamp->lights = 0xFF;
  at(81);
  lamp->UpdateLights();
  EXPECT_EQ(lamp->lights, 0);
  uint32_t seed = GameGenerator.GetSeed();
  at(70);
  lamp->UpdateLights();
  EXPECT_EQ(lamp->lights, 0);
  EXPECT_EQ(GameGenerator.GetSeed(), seed);  // an unlit piece at dusk draws nothing
  at(210);
  lamp->UpdateLights();
  EXPECT_EQ(lamp->lights, 0xFF);
  // The clock is global, so it goes back to 0 for the tests that follow.
  DayClock = 0;
}

TEST_F(PassivePieces, SaveLoadSaveIsByteIdentical) {
  ClearClassRegistry();
  ASSERT_EQ(RegisterObjectClasses(), 1);
  CPassiveObject* corner = Piece("CORNER");
  corner->PlaceCornerOrEdge(30, 30, 0, 64, 3);
  corner->SetPosition(corner->GetPosition(), corner->GetAngles(), 2);  // only the test holds it now
  std::string bytes = vt_test::SaveGraph(corner);
  int32_t error = -1;
  CSerializable* loaded = vt_test::LoadGraph(bytes, &error);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(error, eStreamOk);
  auto* copy = dynamic_cast<CPassiveObject*>(loaded);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->pieceVariant, 3);
  // Saving the copy again also covers stored fields that are not compared one by one.
  EXPECT_EQ(vt_test::SaveGraph(copy), bytes);
  DiscardObject(loaded);
}

}  // namespace
