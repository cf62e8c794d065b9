// Map objects on the ground: the height rule over the four corner samples, liquids and shores
// for units, passive pieces' tops, upper levels, flying and floating objects, settling, and the
// layer kinds, walking heights and lights objects write into the grid.
#include <gtest/gtest.h>

#include "tests/world/map_fixture.h"

namespace {

using vt_test::At;
using vt_test::CTestMapObject;
using vt_test::FootprintWord;
using vt_test::MapTest;

class MapHeights : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    block->extents[0] = 256;  // front
    block->extents[1] = 128;  // left
    block->extents[2] = 128;  // right
    block->extents[3] = 256;  // back
    Fill(0, 0, 256, 256, kGroundHeight);
  }
  // Terrain heights of a rectangle of corner points.
  static void Fill(int left, int top, int right, int bottom, uint16_t height) {
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) TerrainHeights[y][x] = height;
    }
  }
  static void Kinds(int left, int top, int right, int bottom, int kind, uint16_t liquid) {
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        CellWordTable[y][x] = static_cast<uint32_t>(kind);
        LiquidLevelMap[y][x] = liquid;
      }
    }
  }
  // A valley along row 51: the samples half a cell to either side stand higher than the centre.
  static void Valley() {
    Fill(40, 50, 60, 51, 3000);
    Fill(40, 52, 60, 53, 3000);
  }
  // A passive piece standing in the cell at the height.
  CTestMapObject* Piece(const char* type, int cellX, int cellY, uint16_t height) {
    CTestMapObject* piece = Make(type, false, kClassIdPassiveObject);
    piece->PlaceAtCell(cellX, cellY, 0, 0, 1);
    piece->z = height;
    return piece;
  }
};

TEST_F(MapHeights, TheObjectStandsAtTheHighestOfItsCentreAndItsCornerPairs) {
  struct Case {
    const char* type;
    uint32_t classId;
    int kind;
    bool valley;
    CPosition position;
    int height;
  } cases[] = {
      {"BLOCK", kClassIdMapObject, 0, false, At(50 * 256 + 128, 51 * 256), 2048},
      {"BLOCK", kClassIdMapObject, 0, true, At(50 * 256 + 128, 51 * 256), 2524},  // (3000 + 2048) / 2
      {"KITE", kClassIdMapObject, 0, true, At(50 * 256 + 128, 51 * 256), 2524 + 64},
      // Units that keep to liquids stand on the surface; sloped ones sink in by 32.
      {"SWIMMER", kClassIdUnit, 8, false, At(50 * 256 + 128, 51 * 256), 2500 - 32},
      {"SWIMMER", kClassIdUnit, 6, false, At(50 * 256 + 128, 51 * 256), 2500 - 32},  // the shore
      {"SWIMMER", kClassIdUnit, 9, false, At(50 * 256 + 128, 51 * 256), 2048},      // not on lava
      {"BLOCK", kClassIdMapObject, 8, false, At(50 * 256 + 128, 51 * 256), 2048},   // not a unit
  };
  for (const Case& c : cases) {
    ClearLevelGrid();
    Fill(0, 0, 256, 256, kGroundHeight);
    Kinds(40, 40, 60, 60, c.kind, 2500);
    if (c.valley) Valley();
    CTestMapObject* object = Make(c.type, false, c.classId);
    CPosition position = c.position;
    CAngles angles;
    EXPECT_EQ(object->AdjustToGround(&position, &angles, 1, 0), c.height) << c.type << " " << c.kind;
    EXPECT_EQ(position.z, c.height) << c.type << " " << c.kind;
    EXPECT_EQ(angles.pitch, 0) << c.type;  // level along its own heading
  }
}

TEST_F(MapHeights, TheSlopeTiltsTheObjectTowardItsHigherSide) {
  for (int y = 40; y < 60; ++y) Fill(40, y, 60, y + 1, static_cast<uint16_t>(2048 + 64 * (60 - y)));
  CTestMapObject* object = Make("BLOCK");
  CPosition position = At(50 * 256 + 128, 50 * 256 + 128);
  CAngles angles{0, 0, 0};
  int height = object->AdjustToGround(&position, &angles, 1, 0);
  EXPECT_EQ(height, 2048 + 64 * 10 - 32);
  EXPECT_GT(static_cast<int8_t>(angles.pitch), 0);  // rising up the map ahead
  EXPECT_EQ(angles.roll, 0);
  CAngles kept{0, 9, 9};
  position = At(50 * 256 + 128, 50 * 256 + 128);
  EXPECT_EQ(object->AdjustToGround(&position, &kept, 1, 1), height);
  EXPECT_EQ(kept, (CAngles{0, 9, 9}));  // height only
}

TEST_F(MapHeights, UpperLevelsAndPassivePiecesGiveFlatHeights) {
  CTestMapObject* object = Make("BLOCK");
  CPosition position = At(30 * 256, 30 * 256, 0x2000 | 100);
  CAngles angles{5, 6, 7};
  EXPECT_EQ(object->AdjustToGround(&position, &angles, 0, 0), 100);  // not asked to adjust
  EXPECT_EQ(position.z, 0x2000 | 100);
  EXPECT_EQ(angles, (CAngles{5, 6, 7}));
  EXPECT_EQ(object->AdjustToGround(&position, &angles, 1, 1), kGroundHeight);
  EXPECT_EQ(position.z, 0x2000 | kGroundHeight);
  EXPECT_EQ(angles, (CAngles{5, 6, 7}));
  EXPECT_EQ(object->AdjustToGround(&position, &angles, 1, 0), kGroundHeight);
  EXPECT_EQ(angles, (CAngles{5, 0, 0}));

  // A cell of kind 5: the piece's top, or the cell's terrain height without a piece.
  CellWordTable[20][20] = CellWordTable[20][21] = 5;
  TerrainHeights[20][21] = 1234;
  Piece("PIECE", 20, 20, 300);
  Piece("SLAB", 21, 20, 400);  // no piece kind in its flags: not the cell's piece
  position = At(20 * 256 + 10, 20 * 256 + 10);
  angles = {1, 2, 3};
  EXPECT_EQ(object->AdjustToGround(&position, &angles, 1, 0), 300);
  EXPECT_EQ(angles, (CAngles{1, 0, 0}));
  position = At(21 * 256 + 10, 20 * 256 + 10);
  EXPECT_EQ(object->AdjustToGround(&position, &angles, 1, 0), 1234);
  MapHooks().passiveTopHeight = [](const CMapObject* piece) { return piece->z + 1000; };
  EXPECT_EQ(object->GetGroundHeight(20, 20, 0), 1300);
  EXPECT_EQ(GetCellSurfaceHeight(20, 20), 1300);
}

TEST_F(MapHeights, FloatingObjectsRockOnlyOnTheirTicks) {
  CTestMapObject* raft = Make("RAFT");
  CPosition position = At(50 * 256 + 128, 50 * 256 + 128);  // 50 x 50 has bit 3 clear
  CAngles angles{0, 0, 100};
  GameTick = 8;
  raft->AdjustToGround(&position, &angles, 1, 0);
  EXPECT_EQ(angles.roll, 100);
  EXPECT_EQ(GameGenerator.GetSeed(), 1u);
  GameTick = 16;
  // Pulled to within 16 of the slope's roll (flat: 0), then the draws 0, 27 and 9 of 48 each
  // turn it back by one.
  const uint8_t rolls[] = {15, 14, 13};
  for (uint8_t roll : rolls) {
    raft->AdjustToGround(&position, &angles, 1, 0);
    EXPECT_EQ(angles.roll, roll);
  }
  angles.roll = 0;
  raft->AdjustToGround(&position, &angles, 1, 0);  // a draw of 38 is neither below 16 - 0 nor 32
  EXPECT_EQ(angles.roll, 0);
  GameGenerator.SetSeed(1);
  raft->AdjustToGround(&position, &angles, 1, 0);  // a draw of 0 is below 16 - 0: it grows
  EXPECT_EQ(angles.roll, 1);
  EXPECT_EQ(position.z, kGroundHeight);
}

TEST_F(MapHeights, SettlingAppliesToSlopedAndFlyingObjectsButNotAircraft) {
  Valley();
  struct Case {
    const char* type;
    uint32_t classId;
    uint16_t z;
  } cases[] = {
      {"BLOCK", kClassIdMapObject, 2524},
      {"KITE", kClassIdMapObject, 2524 + 64},
      {"ROCK", kClassIdMapObject, 0},     // no height mode
      {"FLYER", kClassIdUnit, 0},         // an air movement class
      {"FLYER", kClassIdMapObject, 2524},  // the same record on something that is not a unit
  };
  for (const Case& c : cases) {
    CTestMapObject* object = Make(c.type, false, c.classId);
    object->SetPosition(At(50 * 256 + 128, 51 * 256), {}, 0);
    object->SettleOnGround();
    EXPECT_EQ(object->z, c.z) << c.type;
  }
}

TEST_F(MapHeights, GroundHeightOfACellCentreFollowsTheHeightMode) {
  Valley();
  Kinds(70, 70, 75, 75, 8, 2600);
  CTestMapObject* block = Make("BLOCK");
  CTestMapObject* kite = Make("KITE");
  CTestMapObject* swimmer = Make("SWIMMER", false, kClassIdUnit);
  EXPECT_EQ(block->GetGroundHeight(50, 50, 0), 2524);
  EXPECT_EQ(block->GetGroundHeight(50, 50, 1), kGroundHeight);
  EXPECT_EQ(kite->GetGroundHeight(50, 50, 1), kGroundHeight + 64);
  EXPECT_EQ(kite->GetGroundHeight(50, 50, 0), 2524 + 64);
  EXPECT_EQ(swimmer->GetGroundHeight(72, 72, 0), 2600 - 32);
  EXPECT_EQ(block->GetGroundHeight(72, 72, 0), kGroundHeight);
  EXPECT_EQ(block->GetGroundHeight(-1, 300, 0), kGroundHeight);  // off the grid
}

TEST_F(MapHeights, CellSurfaceHeightByKind) {
  struct Case {
    int kind;
    int height;
  } cases[] = {{0, 2100}, {3, 2100}, {8, 2600}, {9, 2600}, {10, 2600}, {14, 2600}, {6, 2568}, {5, 2100}, {7, 2100}};
  Fill(58, 58, 63, 63, 2100);
  for (const Case& c : cases) {
    Kinds(59, 59, 62, 62, c.kind, 2600);
    EXPECT_EQ(GetCellSurfaceHeight(60, 60), c.height) << c.kind;
  }
  EXPECT_EQ(GetCellSurfaceHeight(256, 0), kGroundHeight);
}

TEST_F(MapHeights, LayerKindsSetWalkingHeightsAndShadeTheCell) {
  TerrainHeights[7][10] = TerrainHeights[7][11] = 1000;
  struct Step {
    int kind, x, level, height;
    uint16_t walking;
    uint8_t light;  // HalfCellLight[7][5] afterwards
  } steps[] = {
      {4, 10, 0, 500, 1500, 0x20},   // ceil(116 / 64) in the high nibble of the even cell
      {4, 11, 0, 449, 1449, 0x22},   // ceil(65 / 64) in the low nibble of the odd cell
      {4, 11, 0, 300, 1300, 0x22},   // not above 384: the light stays
      {0, 10, 0, 500, 1000, 0x02},   // kind 0: no height on top, the shade cleared
      {4, 10, 0, 5000, 6000, 0xF2},  // capped at the nibble's 15
      {2, 11, 1, 100, 2148, 0xF2},   // the lower level stands on 2048 and sheds no light
  };
  for (const Step& s : steps) {
    SetCellLayerKind(s.kind, s.x, 7, s.level, s.height);
    EXPECT_EQ(LayerKindOf(CellWordTable[7][s.x], s.level), s.kind) << s.height;
    EXPECT_EQ(LevelHeights[s.level][7][s.x], s.walking) << s.height;
    EXPECT_EQ(HalfCellLight[7][5], s.light) << s.height;
  }
  SetCellLightLevel(1, 11, 7, 384);
  EXPECT_EQ(HalfCellLight[7][5], 0xF2);
  SetCellLightLevel(1, 11, 7, 385);
  EXPECT_EQ(HalfCellLight[7][5], 0xF1);
  SetCellLightLevel(0, 10, 7, 0);
  EXPECT_EQ(HalfCellLight[7][5], 0x01);
  SetCellLayerKind(4, 256, 7, 0, 500);  // off the grid: nothing
  SetCellLayerKind(4, 10, 7, 2, 500);
  EXPECT_EQ(HalfCellLight[7][5], 0x01);
}

}  // namespace
