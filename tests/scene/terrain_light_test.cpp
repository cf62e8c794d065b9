// The terrain light grid over a visible rectangle of a synthetic level: lines that add, points
// and mesh lights that keep the brighter light, the mesh distance table, clipping, sampling and
// the slope factors.
#include "scene/terrain_light.h"

#include <gtest/gtest.h>

#include <cmath>

#include "graphics/scene_state.h"
#include "graphics/terrain_frame.h"
#include "scene/terrain_grids.h"
#include "tests/support/synthetic_level.h"
#include "world/game_flow_state.h"
#include "world/world.h"

namespace {

// Vertices 10..20 by 30..40.
class TerrainLightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VisibleRect = {10, 20, 30, 40};
    TerrainVertexState.records.SetSize(kCount);
    for (int i = 0; i < kCount; ++i) TerrainVertexState.records[i] = TerrainVertexRecord{};
    TerrainLight.SetSize(kCount);
    WaterLight.SetSize(kCount);
    WorldSlots.current = &world;
  }
  void TearDown() override {
    VisibleRect = {-1, -2, -1, -2};
    TerrainVertexState.records.SetSize(0, -1, 1);
    TerrainLight.SetSize(0, -1, 1);
    WaterLight.SetSize(0, -1, 1);
    WorldSlots.current = nullptr;
    vt_test::CSyntheticLevel clear(nullptr);
  }

  static constexpr int kWidth = 11, kCount = 11 * 11;
  static TerrainVertexRecord& At(int x, int y) { return TerrainVertexState.records[(y - 30) * kWidth + x - 10]; }
  static float Red(int x, int y) { return At(x, y).light[0]; }
  static float Total() {
    float sum = 0;
    for (int i = 0; i < kCount; ++i)
      for (float c : TerrainVertexState.records[i].light) sum += c;
    return sum;
  }
  static float ShareAt(int d) { return 1.0f / (static_cast<float>(d) * d / 65536 + 1); }

  CWorld world;
  vt_test::CSyntheticLevel level{&world, {0, 0, 64, 64}};
};

TEST_F(TerrainLightTest, LinesAddAndSplitBetweenTheTwoNearestVertices) {
  // Along x on row 32, then again: the light adds up.
  LightTerrainLine(12 * 256, 32 * 256, 18 * 256, 32 * 256, 1, 0, 0);
  LightTerrainLine(18 * 256, 32 * 256, 12 * 256, 32 * 256, 1, 0, 0);
  EXPECT_FLOAT_EQ(Red(12, 32), 2);
  EXPECT_FLOAT_EQ(Red(18, 32), 2);
  EXPECT_EQ(Red(11, 32), 0);
  EXPECT_EQ(Red(19, 32), 0);
  EXPECT_EQ(Red(15, 33), 0);
  // Halfway between rows 34 and 35.
  LightTerrainLine(12 * 256, 34 * 256 + 128, 14 * 256, 34 * 256 + 128, 0, 1, 0);
  EXPECT_FLOAT_EQ(At(13, 34).light[1], 0.5f);
  EXPECT_FLOAT_EQ(At(13, 35).light[1], 0.5f);
  // Along y, walked by rows; a quarter of the way to the next column.
  LightTerrainLine(15 * 256 + 64, 31 * 256, 15 * 256 + 64, 33 * 256, 0, 0, 1);
  EXPECT_FLOAT_EQ(At(15, 32).light[2], 0.75f);
  EXPECT_FLOAT_EQ(At(16, 32).light[2], 0.25f);
  // A single point, and a line beyond the rectangle, light nothing.
  float before = Total();
  LightTerrainLine(15 * 256, 35 * 256, 15 * 256, 35 * 256, 1, 1, 1);
  LightTerrainLine(40 * 256, 35 * 256, 60 * 256, 35 * 256, 1, 1, 1);
  EXPECT_EQ(Total(), before);
  // A line that starts off the rectangle lights from its first column on; on the last row the
  // share of the row beyond is dropped.
  LightTerrainLine(0, 38 * 256 + 128, 20 * 256, 38 * 256 + 128, 1, 0, 0);
  EXPECT_FLOAT_EQ(Red(10, 38), 0.5f);
  EXPECT_FLOAT_EQ(Red(20, 39), 0.5f);
  before = Total();
  LightTerrainLine(0, 40 * 256 + 128, 20 * 256, 40 * 256 + 128, 1, 0, 0);
  EXPECT_FLOAT_EQ(Red(10, 40), 0.5f);
  EXPECT_FLOAT_EQ(Total(), before + 11 * 0.5f);
}

TEST_F(TerrainLightTest, PointLightsKeepTheBrighterLight) {
  LightTerrainAround(15 * 256, 35 * 256, 0, 0.5f, 0, 0);
  LightTerrainAround(15 * 256, 35 * 256, 0, 0.3f, 0.8f, 0);
  EXPECT_FLOAT_EQ(At(15, 35).light[0], 0.5f) << "k = 1 at the vertex";
  EXPECT_FLOAT_EQ(At(15, 35).light[1], 0.8f);
  EXPECT_FLOAT_EQ(Red(16, 35), 0.5f * ShareAt(256));
  // Two units up and one across: 512 + 256 / 2.
  EXPECT_FLOAT_EQ(Red(16, 36), 0.5f * ShareAt(256 + 128));
  EXPECT_EQ(Red(10, 35), 0) << "five vertices away the share is below 0.05";
  // The height counts against the liquid's surface where there is liquid.
  level.Liquid({17, 38, 18, 39}, 1024);
  LightTerrainAround(17 * 256, 38 * 256, 1024, 0, 0, 1);
  EXPECT_FLOAT_EQ(At(17, 38).light[2], 1);
  LightTerrainAround(50 * 256, 50 * 256, 0, 1, 1, 1);
  EXPECT_FLOAT_EQ(Red(15, 35), 0.5f) << "a light off the rectangle changes nothing";
}

TEST_F(TerrainLightTest, MeshLightsFollowTheDistanceTable) {
  struct Case {
    int a, b, d;
  };
  // a and b from vertex (15, 35); each row of the table once, and the vertex itself.
  const Case cases[] = {{100, 300, 300 + 25 + 128}, {100, 200, 100 + 25 + 256}, {200, 40, 10 + 100 + 256},
                        {300, 200, 300 + 50 + 128}, {400, 300, 400 + 150 + 64}, {300, 500, 500 + 150 + 64},
                        {0, 0, 256}};
  const float white[3] = {1, 1, 1};
  for (const Case& c : cases) {
    At(15, 35) = TerrainVertexRecord{};
    LightTerrainAroundMesh(15 * 256 + c.a, 35 * 256 + c.b, white, 2.0f);
    EXPECT_FLOAT_EQ(Red(15, 35), 2.0f * ShareAt(c.d)) << c.a << "," << c.b;
  }
  EXPECT_FLOAT_EQ(Red(15, 35), 1.0f) << "half the intensity at the vertex";
  // The small light reaches two vertices each way, the mesh light five.
  LightTerrainSmall(13 * 256, 32 * 256, white, 1.0f);
  EXPECT_GT(Red(11, 32), 0);
  EXPECT_EQ(Red(10, 32), 0);
}

TEST_F(TerrainLightTest, SamplingTakesTheNearestVertexAndTheLiquidColour) {
  int corner = kCount - 1;  // (20, 40)
  TerrainLight[corner] = {0.1f, 0.2f, 0.3f};
  TerrainVertexState.records[corner].light[0] = 0.5f;
  float rgb[3];
  SampleTerrainLight(100, 100, rgb);
  EXPECT_FLOAT_EQ(rgb[0], 0.6f);
  EXPECT_FLOAT_EQ(rgb[1], 0.2f);
  EXPECT_FLOAT_EQ(rgb[2], 0.3f);
  level.Liquid({12, 33, 13, 34}, 900);
  TerrainLight[3 * kWidth + 2] = {1, 1, 1};
  WaterLight[3 * kWidth + 2] = {0.0f, 0.25f, 0.5f, 1};
  SampleTerrainLight(12, 33, rgb);
  EXPECT_EQ(rgb[1], 0.25f) << "under liquid the liquid's colour";
  VisibleRect = {-1, -2, -1, -2};
  SampleTerrainLight(12, 33, rgb);
  EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 0.0f) << "no rectangle, no light";
}

TEST_F(TerrainLightTest, SlopeFactorsAreZeroOnTheInnerBorderAndFlatGroundGivesOne256th) {
  for (float& f : SlopeFactors) f = -1;
  level.Heights({30, 30, 31, 31}, 256);
  EXPECT_EQ(RecomputeSlopeFactors({0, 0, 64, 64}, 0), 1);
  EXPECT_EQ(SlopeFactors[1 * 256 + 20], 0.0f) << "the area's first inner row";
  EXPECT_EQ(SlopeFactors[20 * 256 + 63], 0.0f) << "the last inner column";
  EXPECT_FLOAT_EQ(SlopeFactors[20 * 256 + 62], 1.0f / 256) << "the column before it is computed";
  EXPECT_EQ(SlopeFactors[0], -1.0f) << "the area's own border is not touched";
  EXPECT_FLOAT_EQ(SlopeFactors[10 * 256 + 10], 1.0f / 256);
  // Beside the raised vertex the height difference is 256 along one axis.
  EXPECT_FLOAT_EQ(SlopeFactors[30 * 256 + 31], 1.0f / sqrtf(256 * 256 + 65536));
  SlopeFactors[10 * 256 + 10] = 5;
  EXPECT_EQ(RecomputeSlopeFactors({0, 0, 64, 64}, 1), 1);
  EXPECT_EQ(SlopeFactors[10 * 256 + 10], 5.0f) << "skipped";
}

}  // namespace
