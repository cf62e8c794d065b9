// The terrain of one view prepared over a synthetic level seen by a camera placed by the camera
// code: fill values and the rectangle, brightness and fog, colours over water and lava, smoothing
// and sun shadows.
#include "scene/terrain_preparation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "graphics/camera.h"
#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "graphics/terrain_frame.h"
#include "scene/environment_file.h"
#include "scene/render_switches.h"
#include "scene/terrain_light.h"
#include "scene/terrain_textures.h"
#include "tests/support/fake_camera.h"
#include "tests/support/synthetic_level.h"
#include "world/game_flow_state.h"
#include "world/world.h"

namespace {

// A 64 x 64 world (inner bounds 1..63) of flat ground at height 0, a camera 40 units above
// (32, 32) looking straight down: it sees x 16..48 and y 20..44.
class TerrainPreparationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRenderSwitches();
    TerrainTexturesLoaded = 1;
    WorldSlots.current = &world;
    ViewingSide = 1;
    // A colour scale of 255 makes a fully lit vertex come out with shade 255, the figure the
    // expected brightness values below are built on.
    RendererOps.colourScale = 255;
    SetLights(0.2f, 0.5f, 0.1f, 0.0f);
    SetSun(0, 0, 1);
    // With scale and offset 0 the formula 255 - (x d^y + z) gives 255 at any distance, so
    // atmospheric fog stays out of the tests that do not set it.
    DayLight.fogScale = 0;
    DayLight.fogExponent = 1;
    DayLight.fogOffset = 0;
    // Without smoothing the steps at the border of hidden ground, such as 5/8, keep their exact
    // values.
    FogSmoothPasses = 0;
    // Both ends are inclusive, so a width is x1 - x0 + 1; here that is -2 + 1 + 1 = 0, an empty
    // rectangle.
    VisibleRect = {-1, -2, -1, -2};
    RecomputeSlopeFactors({0, 0, 64, 64}, 0);
    vt_test::PlaceFakeCamera(32, 32, 0, 0, 40);
  }
  void TearDown() override {
    vt_test::RemoveFakeCamera();
    vt_test::CSyntheticLevel clear(nullptr);
    ResetRenderSwitches();
    TerrainTexturesLoaded = 0;
    WorldSlots.current = nullptr;
    ViewingSide = 0;
    VisibleRect = {-1, -2, -1, -2};
    for (auto* array : {&TerrainLight}) array->SetSize(0, -1, 1);
    TerrainVertexState.records.SetSize(0, -1, 1);
    TerrainScreenVertices.SetSize(0, -1, 1);
    WaterLight.SetSize(0, -1, 1);
    PublishedTerrainRect = {};
    ResetRendererOps();
  }

  // The three channels get the same value, so a test can read one channel for the plain light and
  // still notice a tint that touches only red.
  static void SetLights(float constant, float sun, float underwaterConstant, float underwaterSun) {
    for (int c = 0; c < 3; ++c) {
      RendererOps.ambientColour[c] = constant;
      RendererOps.sunColour[c] = sun;
      RendererOps.underwaterAmbient[c] = underwaterConstant;
      RendererOps.underwaterSunColour[c] = underwaterSun;
    }
  }
  // The direction is scaled to length 1, so callers can give it as a slope, such as (4, 0, 1) for
  // a rise of 1 in 4. At least one component must be non-zero, or the division has no usable
  // result.
  static void SetSun(float x, float y, float z) {
    float length = sqrtf(x * x + y * y + z * z);
    DayLight.sunDirection[0] = x / length;
    DayLight.sunDirection[1] = y / length;
    DayLight.sunDirection[2] = z / length;
  }
  // A fresh view, as the world frame starts each one.
  static int Prepare() {
    // Emptying the rectangle first means that a range left by an earlier call cannot pass for the
    // result of this one.
    VisibleRect = {-1, -2, -1, -2};
    return PrepareTerrainFrame();
  }
  // Vertices are stored row by row over the inclusive rectangle. With x 15..49 and y 19..45 a row
  // has 35 entries, so (32, 32) is at 13 * 35 + 17 = 472. Nothing checks the range: a vertex
  // outside the rectangle gives a wrong index, and the rectangle must come from a successful
  // Prepare.
  static int Index(int x, int y) { return (y - VisibleRect.y0) * (VisibleRect.x1 - VisibleRect.x0 + 1) + x - VisibleRect.x0; }
  static const TerrainVertexRecord& State(int x, int y) { return TerrainVertexState.records[Index(x, y)]; }
  static const TerrainRgb& Colour(int x, int y) { return TerrainLight[Index(x, y)]; }
  // The screen vertices share the order of the vertex records, so the same index serves both
  // arrays.
  static float Sun(int x, int y) { return TerrainScreenVertices[Index(x, y)].sunFactor; }

  // The world must be declared before the level, which takes its address; members are destroyed in
  // reverse order, so the world also outlives the level.
  CWorld world;
  vt_test::CSyntheticLevel level{&world, {0, 0, 64, 64}};
};

TEST_F(TerrainPreparationTest, FillValuesAndTheRectangle) {
  // Liquid amounts are in 1/256 units: 1000 is nearly 4 units and counts as deep, 100 is about 0.4
  // and counts as wet.
  level.Liquid({30, 30, 34, 34}, 1000).Liquid({36, 30, 38, 32}, 100);
  ASSERT_EQ(Prepare(), 1);
  // The rectangle reaches one vertex past what the camera sees on each side: 16..48 becomes 15..49
  // and 20..44 becomes 19..45, which gives the 35 columns and 27 rows checked below.
  EXPECT_EQ(VisibleRect.x0, 15);
  EXPECT_EQ(VisibleRect.x1, 49);
  EXPECT_EQ(VisibleRect.y0, 19);
  EXPECT_EQ(VisibleRect.y1, 45);
  EXPECT_EQ(TerrainVertexFlag(20, 25), kVertexVisibleDry);
  EXPECT_EQ(TerrainVertexFlag(37, 31), kVertexVisibleWet);
  EXPECT_EQ(TerrainVertexFlag(32, 32), kVertexVisibleDeep);
  EXPECT_EQ(TerrainVertexFlag(10, 10), 0);
  EXPECT_EQ(TerrainVertexFlag(16, 32), kVertexVisibleDry) << "the ground at the view's edge";
  EXPECT_EQ(TerrainVertexState.count, 35 * 27);
  EXPECT_EQ(TerrainVertexState.rowStride, 35);
  EXPECT_EQ(PublishedTerrainRect.width, 35);
  EXPECT_EQ(PublishedTerrainRect.rowCount, 27);
  EXPECT_EQ(PublishedTerrainRect.records, &TerrainVertexState.records[0]);
  EXPECT_EQ(PublishedTerrainRect.x0, 15);
  EXPECT_EQ(PublishedTerrainRect.y1, 45);
  EXPECT_FLOAT_EQ(SceneDepthScale, 1.0f / (1.2f * 40)) << "the deepest vertex lies 40 below the eye";
  EXPECT_FLOAT_EQ(currentCamera.depthScale, SceneDepthScale);

  // The same rectangle again keeps the arrays.
  const TerrainVertexRecord* records = &TerrainVertexState.records[0];
  ASSERT_EQ(Prepare(), 1);
  EXPECT_EQ(&TerrainVertexState.records[0], records);
}

TEST_F(TerrainPreparationTest, RectangleStaysInsideTheInnerBounds) {
  // From here the camera would see x -12..20 and y 48..72, so the left and the lower side both
  // have to be cut back to the inner bounds.
  vt_test::PlaceFakeCamera(4, 60, 0, 0, 40);
  ASSERT_EQ(Prepare(), 1);
  EXPECT_EQ(VisibleRect.x0, 1);
  EXPECT_EQ(VisibleRect.y1, 63);
  // Black fog darkens the vertices on the inner bounds.
  FogMode = 1;
  ASSERT_EQ(Prepare(), 1);
  EXPECT_EQ(State(1, 55).shade, 0);
  EXPECT_EQ(Colour(1, 55).g, 0);
  EXPECT_EQ(State(5, 63).shade, 0);
  EXPECT_EQ(State(5, 55).shade, 255);
}

TEST_F(TerrainPreparationTest, NothingVisibleGivesNoTerrain) {
  vt_test::PlaceFakeCamera(32, 32, 0, 1.45f, 40, 200);  // high up, looking at the horizon
  EXPECT_EQ(Prepare(), 0);
  vt_test::PlaceFakeCamera(200, 200, 0, 0, 40);  // off the world
  EXPECT_EQ(Prepare(), 0);
  EXPECT_EQ(TerrainVertexFlag(200, 200), 0);
  // The camera goes back to a place that gave terrain before, so the texture flag alone can be the
  // reason for the 0 below.
  vt_test::PlaceFakeCamera(32, 32, 0, 0, 40);
  TerrainTexturesLoaded = 0;
  EXPECT_EQ(Prepare(), 0) << "before the first level's textures";
}

TEST_F(TerrainPreparationTest, AWholeMapSeenFromHighAbove) {
  // This level replaces the fixture's 64 x 64 one on the same world, so the inner bounds become
  // 1..255.
  vt_test::CSyntheticLevel whole(&world, {0, 0, 256, 256});
  whole.Heights({100, 100, 140, 140}, 2560).Liquid({20, 20, 60, 60}, 600);
  MinDrawDistance = 300;
  vt_test::PlaceFakeCamera(128, 128, 0, 0, 600);
  ASSERT_EQ(Prepare(), 1);
  EXPECT_EQ(VisibleRect.x0, 1);
  EXPECT_EQ(VisibleRect.x1, 255) << "the area's right edge is 256";
  EXPECT_EQ(VisibleRect.y0, 1);
  EXPECT_EQ(VisibleRect.y1, 255);
  // No expectation follows; the fog only has to get through all 255 x 255 vertices of the largest
  // rectangle used here.
  ComputeTerrainFog();
}

TEST_F(TerrainPreparationTest, BrightnessOfBlackFogFollowsTheHiddenWeightAndTheViewDistance) {
  FogMode = 1;
  // A hidden square covers 4 x 4 cells, so square 6 starts at 6 * 4 = 24 and square 10 at 40. The
  // second one is hidden from side 2 while the viewing side is 1, and must have no effect.
  level.Hidden(0, {6, 6, 7, 7}, 1).Hidden(0, {10, 10, 11, 11}, 2);  // cells 24..27 hidden from side 1
  ASSERT_EQ(Prepare(), 1);
  EXPECT_EQ(State(32, 32).shade, 255) << "explored ground at the colour range";
  EXPECT_EQ(State(25, 25).shade, 0) << "inside the hidden square";
  // The weights are eighths, so 255 * 5 / 8 = 159.375 has an exact float value and can be compared
  // with plain equality.
  EXPECT_EQ(State(28, 25).shade, 255 * 5.0f / 8) << "on the border of the square beside it";
  EXPECT_EQ(State(25, 28).shade, 255 * 5.0f / 8) << "below it";
  EXPECT_EQ(State(24, 24).shade, 255 * 6.0f / 8) << "its own corner, with explored squares on two sides";
  EXPECT_EQ(State(41, 41).shade, 255) << "hidden from another side only";
  // Ground farther than the view distance is dark.
  MinDrawDistance = 10;
  ViewDistance = 8;
  ASSERT_EQ(Prepare(), 1);
  EXPECT_EQ(State(32, 32).shade, 255);
  // The vertex lies 41 - 32 = 9 from the ground point, just past the view distance of 8.
  EXPECT_EQ(State(41, 32).shade, 0);
}

TEST_F(TerrainPreparationTest, WhiteFogAtTheEdgeBeyondTheViewDistanceAndUnderHiddenGround) {
  level.Hidden(0, {6, 6, 7, 7}, 1);
  // Moved 18 to the east, the view would reach x = 66, so column 63 on the inner bounds falls
  // inside the rectangle.
  vt_test::PlaceFakeCamera(50, 32, 0, 0, 40);
  ASSERT_EQ(Prepare(), 1);
  ComputeTerrainFog();
  EXPECT_EQ(State(50, 32).fog, 255);
  EXPECT_FLOAT_EQ(State(50, 32).eyeDistance, 40);
  EXPECT_EQ(State(50, 32).shade, 255) << "white fog leaves the brightness";
  // White fog counts the same eighths as black fog but gives each one 32: five explored eighths
  // make 160, while fully explored ground has 255 rather than 256.
  EXPECT_EQ(State(63, 33).fog, 5 * 32) << "beyond the inner bounds counts as hidden";
  EXPECT_EQ(State(63, 33).shade, 255) << "and the edge is not blackened";
  vt_test::PlaceFakeCamera(32, 32, 0, 0, 40);
  ASSERT_EQ(Prepare(), 1);
  ComputeTerrainFog();
  EXPECT_EQ(State(25, 25).fog, 0);
  EXPECT_EQ(State(28, 25).fog, 5 * 32);
  // The view distance shrinks to what the rectangle needs: its farthest corner lies
  // 17 + 13 / 2 from the ground point.
  EXPECT_FLOAT_EQ(ViewDistance, 23.5f + 3);
  MinDrawDistance = 10;
  ViewDistance = 8;
  ASSERT_EQ(Prepare(), 1);
  ComputeTerrainFog();
  EXPECT_EQ(State(41, 32).fog, 0) << "beyond the view distance";
  // The atmospheric fog of the level's parameters, 255 - (x d^y + z).
  DayLight.fogScale = 2;
  // The distance of 8 set above would still cut the view short, so it is widened before the
  // atmospheric fog is measured.
  ViewDistance = 50;
  ASSERT_EQ(Prepare(), 1);
  ComputeTerrainFog();
  // The vertex is 40 below the eye, so the fog takes away 2 * 40^1 + 0 = 80 and leaves 175.
  EXPECT_FLOAT_EQ(State(32, 32).fog, 255 - 80);
  ClearRenderFlag(eSwitchAtmosphericFog);
  ASSERT_EQ(Prepare(), 1);
  ComputeTerrainFog();
  EXPECT_FLOAT_EQ(State(32, 32).fog, 255);
}

TEST_F(TerrainPreparationTest, WaterIsTintedByDepthLavaNotButItGlows) {
  level.Liquid({36, 30, 38, 32}, 128);
  ASSERT_EQ(Prepare(), 1);
  EXPECT_FLOAT_EQ(Colour(32, 40).g, 0.2f + 0.5f) << "dry: constant light plus the sun's share";
  // Half a unit deep: 0.7 + 0.5 x (0.1 - 0.2 - 0.5).
  EXPECT_FLOAT_EQ(Colour(37, 31).g, 0.4f);
  level.LiquidKind(2).Liquid({20, 20, 25, 25}, 128);
  ASSERT_EQ(Prepare(), 1);
  EXPECT_FLOAT_EQ(Colour(22, 22).g, 0.7f) << "lava has no depth tint";
  // A lava vertex adds 0.3 to its own red and 0.1 for each of its eight lava neighbours, 1.8 in
  // all. The sum is not cut off at 1.
  EXPECT_FLOAT_EQ(Colour(22, 22).r, 0.7f + 0.3f + 8 * 0.1f);
  // The liquid rectangle ends before x = 25, so this vertex is dry and touches lava only at (24,
  // 21), (24, 22) and (24, 23).
  EXPECT_FLOAT_EQ(Colour(25, 22).r, 0.7f + 3 * 0.1f) << "beside three lava vertices";
  EXPECT_FLOAT_EQ(Colour(30, 40).r, 0.7f);
}

TEST_F(TerrainPreparationTest, SmoothingPassesSoftenTheBrightness) {
  FogMode = 1;
  level.Hidden(0, {6, 6, 7, 7}, 1);
  ASSERT_EQ(Prepare(), 1);
  float sharp = State(29, 26).shade;
  FogSmoothPasses = 10;
  ASSERT_EQ(Prepare(), 1);
  float soft = State(29, 26).shade;
  EXPECT_NE(soft, sharp);
  EXPECT_GT(soft, 0);
  EXPECT_LT(soft, 255);
  // The loop covers the whole rectangle, since averaging must not lift any vertex above the colour
  // range.
  for (int i = 0; i < TerrainVertexState.count; ++i) EXPECT_LE(TerrainVertexState.records[i].shade, 255.0f);
}

TEST_F(TerrainPreparationTest, ARidgeCastsItsShadowAtALowSun) {
  SetRenderFlag(eSwitchTerrainShadows);
  level.Heights({40, 10, 41, 50}, 1280);  // a ridge 5 units high along y at x = 40
  RecomputeSlopeFactors({0, 0, 64, 64}, 0);
  // The ridge is 5 high and the light drops 1 in 4, so the shadow is 20 long: from x = 40 it
  // covers 39 down to 21, x = 20 is half lit and 19 is fully lit.
  SetSun(4, 0, 1);  // from the east, rising 1 in 4
  ASSERT_EQ(Prepare(), 1);
  for (int x = 21; x < 40; ++x) EXPECT_EQ(Sun(x, 32), 0) << x;
  EXPECT_EQ(Sun(20, 32), 0.5f) << "beside the shadow";
  EXPECT_EQ(Sun(19, 32), 1);
  EXPECT_EQ(Sun(45, 32), 1);
  EXPECT_EQ(Colour(30, 32).g, 0.2f) << "no sun in the shadow";
  // A sun at the horizon: the walk ends at the inner bounds.
  SetSun(1, 0, 0);
  ASSERT_EQ(Prepare(), 1);
  EXPECT_EQ(Sun(16, 32), 0);
  EXPECT_EQ(Sun(45, 32), 1);
  ClearRenderFlag(eSwitchTerrainShadows);
  SetSun(4, 0, 1);
  ASSERT_EQ(Prepare(), 1);
  EXPECT_EQ(Sun(30, 32), 1) << "switch 10 off";
}

TEST(TerrainPick, BeginAndEnd) {
  BeginTerrainPick();
  EXPECT_EQ(TerrainPick.enabled, 1);
  EXPECT_EQ(TerrainPick.bestDepth, 1000.0f);
  EXPECT_EQ(TerrainPick.x, -1);
  EXPECT_EQ(TerrainPick.kind, -1);
  EndTerrainPick();
  EXPECT_EQ(TerrainPick.enabled, 0);
  // This test has no fixture to restore the state, so it resets the pick itself.
  TerrainPick = {};
}

}  // namespace
