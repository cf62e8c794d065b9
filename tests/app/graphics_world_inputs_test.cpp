// The back ends' world inputs read the world model's tables in their own layout.
#include "app/graphics_world_inputs.h"

#include <gtest/gtest.h>

#include "graphics/world_inputs.h"
#include "world/game_flow_state.h"
#include "world/level_grid.h"
#include "world/player.h"

namespace {

TEST(GraphicsWorldInputs, ReadTheWorldTablesAtYTimes256PlusX) {
  InstallGraphicsWorldInputs();
  CWorldInputs& in = GetWorldInputs();
  ASSERT_EQ(&in, &ProgramWorldInputs());
  // The flat index is 200 * 256 + 7 = 51207; one row of the map is 256 cells.
  const int x = 7, y = 200, k = y * 256 + x;
  TerrainHeights[y][x] = 1234;
  // The raw table hands out the whole word, but the height reading drops the three top bits: 700 /
  // 256 is about 2.73.
  LiquidLevelMap[y][x] = 0xE000 | 700;
  TerrainTileMap[y][x] = 0x8000 | 0x400 | 17;
  CellWordTable[y][x] = 0x00400030;
  ResourceMap[y][x] = 9;
  // One mask word covers 4 by 4 squares, so square (7, 200) falls in word (1, 50), flat index 50 *
  // 64 + 1 = 3201.
  SquareExploredMasks[0][y >> 2][x >> 2] = 0x0004;
  SquareExploredMasks[1][y >> 2][x >> 2] = 0x0001;  // the lower level is not read
  EXPECT_EQ(in.GroundAltitudes()[k], 1234);
  EXPECT_EQ(in.WaterLevels()[k], 0xE000 | 700);
  EXPECT_FLOAT_EQ(WaterLevelAt(x, y), 700 / 256.0f);
  EXPECT_EQ(in.CellTiles()[k], 0x8000u | 0x400 | 17);
  EXPECT_EQ(in.CellWords()[k], 0x00400030u);
  EXPECT_EQ(in.Resources()[k], 9);
  EXPECT_EQ(in.UnexploredMasks()[(y >> 2) * 64 + (x >> 2)], 0x0004);
  // Grid positions off the map read the nearest vertex on it.
  LiquidLevelMap[0][255] = 512;
  // Here 300 is held to 255 and -5 to 0, so the level set above is read: 512 / 256 = 2.
  EXPECT_FLOAT_EQ(WaterLevelAt(300, -5), 2.0f);

  ViewingSide = 0x0004;
  EXPECT_EQ(in.ViewingSideBit(), 0x0004);
  WorldSlots.current = nullptr;
  EXPECT_EQ(in.HasCurrentWorld(), 0);

  RemoveGraphicsWorldInputs();
  // The world tables still hold their values at this point, so the zeros below prove that the
  // replacement inputs no longer read them. That is why the tables are cleared only afterwards.
  EXPECT_NE(&GetWorldInputs(), &ProgramWorldInputs());
  EXPECT_EQ(GetWorldInputs().HasCurrentWorld(), 0);
  EXPECT_EQ(GetWorldInputs().WaterLevels()[k], 0);
  ViewingSide = 0;
  TerrainHeights[y][x] = 0;
  LiquidLevelMap[y][x] = LiquidLevelMap[0][255] = 0;
  TerrainTileMap[y][x] = CellWordTable[y][x] = 0;
  ResourceMap[y][x] = 0;
  SquareExploredMasks[0][y >> 2][x >> 2] = SquareExploredMasks[1][y >> 2][x >> 2] = 0;
}

}  // namespace
