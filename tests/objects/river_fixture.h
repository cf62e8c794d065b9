// A river across a cleared world with bridge types and pieces placed on it, for the construction
// rules and the editor's bridge tools.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "objects/constructions/construction_rules.h"
#include "objects/constructions/passive_object.h"
#include "tests/world/world_fixture.h"

namespace vt_river {

using vt_test::FootprintWord;

inline const char kRunTypes[] = R"(
type 1
record SPAN
  cell 0 0x201
  cell 1 "deck"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 18 1000
  cell 20 0x1
type 2
record PONTOON
  cell 0 0x201
  cell 1 "pontoon"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x2
type 3
record ROAD
  cell 0 0x201
  cell 1 "deck"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x1
)";

// The surface lies 200 above the bed and 200 below the land, so a result computed from one of the
// three heights cannot pass for another.
inline constexpr int kLand = 1000;
inline constexpr int kRiverBed = 600;
inline constexpr int kWaterSurface = 800;

// A river from west to east: land north of row 42, the north bank on row 42, water on rows 43
// to 45, the south bank on row 46, land south of it.
class RiverFixture : public vt_test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    auto& deck = fakes->models.Add("deck");
    auto& pontoon = fakes->models.Add("pontoon");
    uint32_t single = FootprintWord({"#...", "....", "....", "...."}, 0, 0);
    for (int q = 0; q < 4; ++q) deck.footprints[q] = pontoon.footprints[q] = single;
    // Only the pontoon gets a footprint height; the deck keeps what Add gave it, so the two models
    // share a footprint but differ here.
    pontoon.footprintHeights[0] = 40;
    LoadTypes(kRunTypes, 3);
    for (int y = 0; y < kGridCells; ++y) {
      for (int x = 0; x < kGridCells; ++x) {
        // Both ends count as water. The bank rows 42 and 46 get the same kind 0 and height 1000 as
        // other land and differ only in lying next to water.
        bool water = y >= 43 && y <= 45;
        Cell(x, y, water ? 9 : 0, water ? kRiverBed : kLand);
        if (water) LiquidLevelMap[y][x] = kWaterSurface;
      }
    }
  }
  void TearDown() override {
    RemovePieces();
    WorldTest::TearDown();
  }
  // Clears the list after releasing, so a test may call this halfway and TearDown then finds
  // nothing left to release twice.
  void RemovePieces() {
    for (CPassiveObject* piece : pieces) {
      piece->RemoveFromWorld(1);
      ReleasePersistentRef(piece);
    }
    pieces.clear();
  }

  // Replaces only the low four bits of the cell word, so kind must stay within 0 to 15; a larger
  // one would spill into the bits kept.
  static void Cell(int x, int y, int kind, int height) {
    CellWordTable[y][x] = (CellWordTable[y][x] & ~0xFu) | static_cast<uint32_t>(kind);
    TerrainHeights[y][x] = static_cast<uint16_t>(height);
  }
  static void Occupy(int x, int y) { WriteLayerKind(x, y, 0, 4); }

  CPassiveObject* Bridge(const char* type, int x, int y, int height) {
    auto* piece = new CPassiveObject;
    EXPECT_EQ(piece->Init(Type(type)), 1);
    // Recorded before it is placed, so TearDown removes the piece even when a later check fails.
    pieces.push_back(piece);
    piece->PlaceBridge(x, y, 0, height, -1);
    // Hands the present height back, so only the kind of the cell changes.
    Cell(x, y, kCellKindPassive, TerrainHeights[y][x]);
    return piece;
  }

  struct Run {
    int result;
    std::vector<int> statuses;
    int deck, top;
  };
  using Check = int (*)(const CArrayPoint&, const CArrayPoint&, int32_t, CPointArray&, int*, int*);
  Run Checked(Check check, CArrayPoint from, CArrayPoint to, const char* type) {
    // Deck and top start at -1, which shows when the check leaves them unwritten.
    Run run{0, {}, -1, -1};
    run.result = check(from, to, Type(type), points, &run.deck, &run.top);
    for (int i = 0; i < points.GetSize(); ++i) run.statuses.push_back(points[i].z);
    return run;
  }
  Run Joined(CArrayPoint from, CArrayPoint to, const char* type) {
    return Checked(CheckJoinedConstructionRun, from, to, type);
  }
  Run Straight(CArrayPoint from, CArrayPoint to, const char* type) {
    return Checked(CheckStraightConstructionRun, from, to, type);
  }

  CPointArray points;
  std::vector<CPassiveObject*> pieces;
};

}  // namespace vt_river
