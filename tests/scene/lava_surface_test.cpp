// The lava surface over a synthetic lava pool: nothing in a water level, the cells drawn at the
// lava level with their animated frames, the raised dynamic light, the pick and the generators.
#include "scene/lava_surface.h"

#include <gtest/gtest.h>

#include <set>

#include "core/math_tables.h"
#include "core/random.h"
#include "graphics/camera.h"
#include "tests/scene/terrain_pass_fixture.h"
#include "world/game_object.h"

namespace {

// Draws the lava over a small square of liquid vertices and checks the captured triangles, the
// light left in the vertex records, the picked cell and the state of the random generators.
// Changes to the level or the tick come before Prepare, and Prepare before DrawLavaSurface. For a
// pick, the draw has to run between BeginTerrainPick and EndTerrainPick.
constexpr uint16_t kLava = 1000;  // 3.9 map units above the ground at 0

// Vertices 30..33 lie under lava, so cells 29..33 have a corner under it.
class LavaSurfaceTest : public vt_test::TerrainPassFixture {
 protected:
  void SetUp() override {
    TerrainPassFixture::SetUp();
    level.Liquid({30, 30, 34, 34}, kLava).LiquidKind(2);
  }
};

TEST_F(LavaSurfaceTest, NothingInAWaterLevel) {
  // Replaces the kind 2 from the set-up and leaves the liquid heights in place, so the kind alone
  // must stop the drawing.
  level.LiquidKind(0);
  Prepare();
  DrawLavaSurface();
  EXPECT_TRUE(triangles.empty());
  EXPECT_EQ(TerrainVertexState.records[Index(31, 31)].light[0], 0.0f);
}

TEST_F(LavaSurfaceTest, CellsAtTheLavaLevelWithTheirFrames) {
  GameTick = 21;
  Prepare();
  DrawLavaSurface();
  // Cells 29 to 33 on both axes make 5 * 5 cells of two triangles, 50 in all.
  ASSERT_EQ(triangles.size(), 2u * 5 * 5);
  for (int y = 29; y <= 33; ++y) {
    for (int x = 29; x <= 33; ++x) {
      // The height belongs to the cell's first corner. In row or column 29 that corner lies
      // outside the liquid, at 0; elsewhere it is 1000 / 256 = 3.90625.
      float h = x >= 30 && y >= 30 ? kLava / 256.0f : 0.0f;
      auto cell = At("fog", static_cast<float>(x), static_cast<float>(y), h);
      ASSERT_EQ(cell.size(), 2u) << x << "," << y;
      EXPECT_EQ(cell[0]->image, Frame(SceneTerrainTextures.lava, LavaFrame(x, y, 21)));
      EXPECT_FLOAT_EQ(cell[0]->u[0], 1.0f / 64);
      EXPECT_FLOAT_EQ(cell[0]->v[2], 63.0f / 64);
    }
  }
  const vt_test::CapturedTriangle& t = *At("fog", 31, 31, kLava / 256.0f)[0];
  const TerrainVertexRecord& state = TerrainVertexState.records[Index(31, 31)];
  for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(t.colour[0][c], state.shade) << "white times the brightness";
  EXPECT_FLOAT_EQ(t.fog[0], state.fog);
  EXPECT_EQ(state.light[0], 1.0f) << "raised for the meshes drawn later";
  // Cell 29 is drawn, but its vertex 29 is not under lava and so gets no light.
  EXPECT_EQ(TerrainVertexState.records[Index(29, 31)].light[0], 0.0f);
}

TEST_F(LavaSurfaceTest, FramesChangeEveryEightTicksAndDifferBetweenNeighbours) {
  BuildMathTables();
  std::set<int> looks, phases;
  for (int x = 30; x < 34; ++x) {
    int frame = LavaFrame(x, 31, 0);
    EXPECT_EQ(LavaFrame(x, 31, 7), frame);
    EXPECT_NE(LavaFrame(x, 31, 8), frame);
    // A frame is look * 4 + phase: frame 6 is phase 2 of look 1. Time moves just the phase, which
    // returns after 4 * 8 = 32 ticks.
    EXPECT_EQ(LavaFrame(x, 31, 8) / 4, frame / 4) << "the look stays";
    EXPECT_EQ(LavaFrame(x, 31, 32), frame) << "four phases";
    EXPECT_GE(frame, 0);
    EXPECT_LT(frame, 16);
    looks.insert(frame / 4);
    phases.insert(frame % 4);
  }
  EXPECT_GT(looks.size(), 1u);
  EXPECT_GT(phases.size(), 1u);
}

TEST_F(LavaSurfaceTest, PicksTheCellUnderTheCursor) {
  Prepare();
  BeginTerrainPick();
  PlaceCursorAt(31.5f, 31.25f, kLava / 256.0f);
  DrawLavaSurface();
  EndTerrainPick();
  EXPECT_EQ(TerrainPick.x, 31);
  EXPECT_EQ(TerrainPick.y, 31);
  EXPECT_EQ(TerrainPick.kind, 0);
  EXPECT_LT(TerrainPick.bestDepth, 1000.0f);
}

TEST_F(LavaSurfaceTest, OnlyThisThreadsRuntimeGeneratorIsReseeded) {
  Prepare();
  GameGenerator.SetSeed(12345);
  RuntimeSrand(99);
  DrawLavaSurface();
  const CVisibleRect& r = VisibleRect;
  // The draw seeds the runtime generator with the product of the visible rectangle's edges, so the
  // next number must be the first one of that seed and not of 99.
  CRandom expected(static_cast<uint32_t>(r.y1 * r.x1 * r.x0 * r.y0));
  EXPECT_EQ(RuntimeRand(), expected.Next());
  EXPECT_EQ(GameGenerator.GetSeed(), 12345u);
}

}  // namespace
