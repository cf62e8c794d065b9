// Rain and snow over a synthetic world under a fake weather, seen straight down: what gates the
// drawing, spawning by cloud cover, dying out under a clear sky, the paused game, restarts in the
// drop's own cell, the fall and wind speeds, and the triangles drawn.
#include "scene/weather/weather_particles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/camera.h"
#include "graphics/frame_statistics.h"
#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "scene/environment_file.h"
#include "scene/render_switches.h"
#include "scene/terrain_textures.h"
#include "scene/weather/weather_cells.h"
#include "tests/scene/scene_fixture.h"
#include "tests/support/fake_camera.h"
#include "tests/support/synthetic_level.h"
#include "world/game_flow_state.h"
#include "world/weather.h"
#include "world/world.h"

namespace {

// Answers the rain and snow questions from two plain fields, so a test can switch either one
// between frames. Both start true, which lets the other tests draw drops or flakes without
// touching them.
class CFakeWeather : public CWeather {
 public:
  bool IsRaining() const override { return raining; }
  bool IsSnowing() const override { return snowing; }
  bool raining = true, snowing = true;
};

// One captured triangle: three corners with x, y and depth, and an RGBA colour for each corner, in
// the order in which the renderer received them. Texture coordinates are dropped, since the
// weather is drawn without a texture.
struct CDrawnTriangle {
  float pos[3][3];
  float colour[3][4];
};

// Cells 20..43 in both directions are visible; the ground lies at 0.
class WeatherParticlesTest : public vt_test::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    // Set before the renderer callbacks are installed: they are lambdas without captures and reach
    // the fixture through this pointer.
    g_test = this;
    world.weather = &weather;
    WorldSlots.current = &world;
    TerrainTexturesLoaded = 1;
    WeatherAnimation = 1;
    // Speeds per second are divided by this rate, so a first drop falling 6 map units a second
    // moves 0.3 a frame here.
    smoothedFps = 20;
    RendererOps.colourScale = 255;
    RendererOps.screenWidthF = 640;
    RendererOps.screenHeightF = 480;
    RendererOps.projScaleX = RendererOps.projScaleY = 80;
    vt_test::PlaceFakeCamera(32, 32, 0, 0, 40);
    CameraArray[0].depthScale = 0.01f;
    CopyCameraRecord(&currentCamera, &CameraArray[0]);
    currentPreset.centreX = CameraPresetArray[0].centreX = 320;
    currentPreset.centreY = CameraPresetArray[0].centreY = 240;
    UpdateProjection();
    // The order is x0, x1, y0, y1 with the ends exclusive, giving 24 x 24 = 576 cells. Block() and
    // Live() have these bounds written into them, so they must change together.
    VisibleRect = {20, 44, 20, 44};
    const float head[4] = {0.5f, 0.6f, 0.7f, 200}, tail[4] = {0.1f, 0.2f, 0.3f, 0};
    std::copy_n(head, 4, DayLight.rainDrop);
    std::copy_n(tail, 4, DayLight.rainDropEnd);
    std::copy_n(head, 4, DayLight.snowflake);
    std::copy_n(tail, 4, DayLight.snowflakeEnd);
    RainDropLengthFactor = 4;
    // A fixed seed, set again for each test so that random positions do not depend on which tests
    // ran before.
    RuntimeSrand(7);
    RendererOps.RenderTriangleRgba = [](const float* p0, const float* c0, float, float, const float* p1,
                                        const float* c1, float, float, const float* p2, const float* c2, float,
                                        float) {
      CDrawnTriangle t{};
      const float* p[3] = {p0, p1, p2};
      const float* c[3] = {c0, c1, c2};
      for (int k = 0; k < 3; ++k) {
        std::copy_n(p[k], 3, t.pos[k]);
        std::copy_n(c[k], 4, t.colour[k]);
      }
      g_test->drawn.push_back(t);
    };
    RendererOps.RenderSetTexture = [](int) { g_test->calls.push_back("no texture"); };
    RendererOps.RenderBlendAlpha = [] { g_test->calls.push_back("alpha"); };
    RendererOps.RenderBlendOff = [] { g_test->calls.push_back("off"); };
  }
  void TearDown() override {
    // The blocks live in globals that outlast the fixture, as do the slots and switches below, so
    // each is put back before the next test starts.
    FreeWeatherCells();
    world.weather = nullptr;
    WorldSlots.current = nullptr;
    TerrainTexturesLoaded = 0;
    WeatherAnimation = 1;
    smoothedFps = 20;
    VisibleRect = {-1, -2, -1, -2};
    vt_test::RemoveFakeCamera();
    vt_test::CSyntheticLevel clear(nullptr);
    g_test = nullptr;
    SceneFixture::TearDown();
  }

  // Frames of rain (or snow), the drawn triangles of the last one kept.
  void Frames(int n, bool snow = false) {
    // Both captures are emptied before each frame, so after several frames they describe the last
    // one alone, while the particles carry on from frame to frame.
    for (int i = 0; i < n; ++i) {
      drawn.clear();
      calls.clear();
      snow ? DrawSnowflakes() : DrawRainDrops();
    }
  }
  // Looks up the block through the cell table of preset 0, row by row: cell (31, 43) is entry 23 x
  // 24 + 11 = 563. The table is filled when a frame is drawn, so call Frames() first and again
  // after FreeWeatherCells(), which also ends the use of any reference returned earlier.
  static WeatherCellBlock& Block(int x, int y) {
    CWeatherPresetCells& cells = WeatherPresetCells[0];
    return cells.blocks[cells.cellBlocks[(y - 20) * 24 + x - 20]];
  }
  static int Live() {
    int n = 0;
    for (int y = 20; y < 44; ++y)
      for (int x = 20; x < 44; ++x) n += Block(x, y).count;
    return n;
  }
  // A screen on which every particle of the rectangle lies.
  static void WideScreen() {
    // The view's centre moves to the middle of the enlarged screen; otherwise drops on one side
    // would still fall off its edge.
    RendererOps.screenWidthF = RendererOps.screenHeightF = 4000;
    currentPreset.centreX = currentPreset.centreY = 2000;
  }
  // One live particle at the point in the cell's block; the cloud over the cell's square (cover
  // 17 keeps one particle, 0 none) spawns the other cells of the square as it asks.
  void OneParticle(int x, int y, float px, float py, float pz, uint8_t cloud = 0) {
    // Cloud squares are four cells wide, so cell 43 lies in square 10, which covers cells 40 to
    // 43. The cover matters once the particle lands or leaves: with 0 it is not replaced, with 17
    // it restarts.
    level.Clouds({x / 4, y / 4, x / 4 + 1, y / 4 + 1}, cloud);
    WeatherCellBlock& b = Block(x, y);
    b.count = 1;
    b.particles[0][0] = px;
    b.particles[0][1] = py;
    b.particles[0][2] = pz;
  }

  // Must stay ahead of the level, which takes the world's address; members are constructed in the
  // order of declaration.
  CWorld world;
  vt_test::CSyntheticLevel level{&world, {0, 0, 64, 64}};
  CFakeWeather weather;
  std::vector<CDrawnTriangle> drawn;
  std::vector<std::string> calls;

 private:
  static inline WeatherParticlesTest* g_test = nullptr;
};

TEST_F(WeatherParticlesTest, DrawsOnlyWithTexturesSwitchWeatherAndARectangle) {
  level.Clouds({0, 0, 16, 16}, 255);
  struct Case {
    const char* name;
    bool snow;
    int textures, rainSwitch, snowSwitch, raining, snowing;
    bool rectangle, drawn;
  };
  // The rain row has snow switched off and not falling, and the snow row the reverse, so each kind
  // is shown to depend on its own switch and weather. Each failing row breaks a condition of the
  // kind it draws.
  const Case cases[] = {
      {"rain", false, 1, 1, 0, 1, 0, true, true},
      {"before the terrain textures", false, 0, 1, 1, 1, 1, true, false},
      {"rain switch off", false, 1, 0, 1, 1, 1, true, false},
      {"no rain", false, 1, 1, 1, 0, 1, true, false},
      {"no rectangle", false, 1, 1, 1, 1, 1, false, false},
      {"snow", true, 1, 0, 1, 0, 1, true, true},
      {"snow switch off", true, 1, 1, 0, 1, 1, true, false},
      {"no snow", true, 1, 1, 1, 1, 0, true, false},
  };
  for (const Case& c : cases) {
    TerrainTexturesLoaded = c.textures;
    c.rainSwitch ? SetRenderFlag(eSwitchRain) : ClearRenderFlag(eSwitchRain);
    c.snowSwitch ? SetRenderFlag(eSwitchSnow) : ClearRenderFlag(eSwitchSnow);
    weather.raining = c.raining;
    weather.snowing = c.snowing;
    VisibleRect = c.rectangle ? CVisibleRect{20, 44, 20, 44} : CVisibleRect{-1, -2, -1, -2};
    Frames(1, c.snow);
    EXPECT_EQ(!drawn.empty(), c.drawn) << c.name;
    // An empty list for a gated frame means that not even the blend state was touched, not just
    // that no triangle came out.
    std::vector<std::string> expected;
    if (c.drawn) expected = {"no texture", "alpha", "off"};
    EXPECT_EQ(calls, expected) << c.name;
  }
  world.weather = nullptr;
  Frames(1);
  EXPECT_TRUE(drawn.empty()) << "a world without weather neither rains nor snows";
}

TEST_F(WeatherParticlesTest, EachCellGrowsByOneParticleAFrameToWhatItsCloudAsks) {
  WideScreen();
  // Squares 5 to 7 cover cells 20 to 31 and squares 8 to 10 cover cells 32 to 43, so the rectangle
  // is split into two halves. One particle per 17 of cover, rounded down, gives 255 / 17 = 15 and
  // 128 / 17 = 7.
  level.Clouds({5, 5, 8, 11}, 255).Clouds({8, 5, 11, 11}, 128);  // 15 and 7 wanted
  Frames(5);
  EXPECT_EQ(Block(20, 20).count, 5);
  // Twenty frames in all, five more than the fullest cell needs, so the count is also seen to stop
  // at its target.
  Frames(15);
  EXPECT_EQ(Block(20, 20).count, 15);
  EXPECT_EQ(Block(31, 43).count, 15);
  EXPECT_EQ(Block(32, 20).count, 7);
  EXPECT_EQ(static_cast<int>(drawn.size()), Live()) << "every particle on screen is drawn";
}

TEST_F(WeatherParticlesTest, AClearSkySpawnsNothingAndLiveDropsDieOut) {
  level.Clouds({0, 0, 16, 16}, 255);
  Frames(15);
  int live = Live();
  ASSERT_EQ(live, 24 * 24 * 15);
  level.Clouds({0, 0, 16, 16}, 0);
  // A first drop from just under 32 map units lands after about 107 frames at 0.3 a frame. The
  // limit of 400 leaves room for that and turns a drop that never dies into a failure instead of
  // an endless loop.
  for (int i = 0; i < 400 && Live() > 0; ++i) {
    Frames(1);
    EXPECT_LE(Live(), live);
    live = Live();
  }
  EXPECT_EQ(Live(), 0);
  Frames(1);
  EXPECT_TRUE(drawn.empty());
}

TEST_F(WeatherParticlesTest, APausedGameDrawsWithoutMovingOrSpawning) {
  WideScreen();
  level.Clouds({0, 0, 16, 16}, 255);
  // Three frames leave each cell at 3 of the 15 particles its cloud asks for, so spawning during
  // the pause would show in the count.
  Frames(3);
  // A copy, not a reference: the comparison below needs the positions from before the paused
  // frames.
  WeatherCellBlock before = Block(30, 30);
  int live = Live();
  WeatherAnimation = 0;
  Frames(4);
  EXPECT_EQ(Live(), live);
  EXPECT_EQ(static_cast<int>(drawn.size()), live);
  WeatherCellBlock now = Block(30, 30);
  for (int k = 0; k < before.count; ++k)
    for (int i = 0; i < 3; ++i) EXPECT_EQ(now.particles[k][i], before.particles[k][i]);
}

TEST_F(WeatherParticlesTest, ADropLeavingTheRectangleRestartsInItsOwnCell) {
  Frames(1);
  // Drift is half the wind per second: 40 x 0.5 / 20 = 1. The drop goes from x 43.9 to 44.9, past
  // the rectangle's end at 44.
  world.wind[0] = 40;  // one map unit a frame at 20 frames a second
  OneParticle(43, 30, 43.9f, 30.5f, 20, 17);
  Frames(1);
  const float* p = Block(43, 30).particles[0];
  EXPECT_EQ(Block(43, 30).count, 1);
  EXPECT_GE(p[0], 43.0f);
  EXPECT_LT(p[0], 44.0f);
  EXPECT_GE(p[1], 30.0f);
  EXPECT_LT(p[1], 31.0f);
  EXPECT_GE(p[2], 0.0f);
  EXPECT_LT(p[2], 32.0f);
}

TEST_F(WeatherParticlesTest, DropsHitTheGroundAtTheirCellsHighestCorner) {
  Frames(1);
  level.Heights({31, 31, 32, 32}, 2560);  // corner (31, 31) of cell (30, 30) at 10 map units
  smoothedFps = 1;                        // drops fall 6 map units a frame
  struct Case {
    float z;
    bool survives;
  };
  // The first drop falls from 16.5 to 10.5 and stays above the corner at 10; the second falls from
  // 10.2 to 4.2 and has hit the ground. A survivor keeps its x exactly, because this test sets no
  // wind.
  for (const Case& c : {Case{16.5f, true}, Case{10.2f, false}}) {
    OneParticle(30, 30, 30.5f, 30.5f, c.z, 17);
    Frames(1);
    const float* p = Block(30, 30).particles[0];
    EXPECT_EQ(p[2] == c.z - 6, c.survives) << c.z;
    EXPECT_EQ(p[0] == 30.5f, c.survives) << "a restart moves it within its cell";
  }
}

TEST_F(WeatherParticlesTest, RainFallsSixTimesAsFastAsSnowAndEveryParticleDriftsWithTheWind) {
  struct Case {
    float fps;
    int windX, windY;
  };
  const Case cases[] = {{0, 2, 0}, {10, -3, 1}, {20, 4, -2}, {60, 1, 1}};
  for (const Case& c : cases) {
    float fall[2] = {};
    for (int snow = 0; snow < 2; ++snow) {
      FreeWeatherCells();
      // With the blocks freed, the preset's stored rectangle has to be emptied too. Left as it
      // was, it would match the visible one and the cells would count as already served.
      CameraPresetArray[0].weatherX1 = 0;
      Frames(1, snow);
      smoothedFps = c.fps;
      world.wind[0] = c.windX;
      world.wind[1] = c.windY;
      OneParticle(32, 32, 32.5f, 32.5f, 30, 68);  // cover 68 keeps four
      WeatherCellBlock& b = Block(32, 32);
      // The count equals what the cover asks for, so the measured frame neither spawns a fifth
      // particle nor has to lose one.
      b.count = 4;
      for (int k = 1; k < 4; ++k) std::copy_n(b.particles[0], 3, b.particles[k]);
      b.particles[1][2] = 25;
      Frames(1, snow);
      // Rates below one count as one, so the row with 0 frames a second expects a full second of
      // motion instead of a division by zero.
      float rate = c.fps < 1 ? 1 : c.fps;
      for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR((b.particles[k][0] - 32.5f) * rate, 0.5f * c.windX, 1e-3f) << c.fps << " fps";
        EXPECT_NEAR((b.particles[k][1] - 32.5f) * rate, 0.5f * c.windY, 1e-3f) << c.fps << " fps";
      }
      fall[snow] = 30 - b.particles[0][2];
      EXPECT_NEAR((30 - b.particles[3][2]) / fall[snow], 1.24f, 1e-4f) << "particle 3 falls 24 per cent faster";
      EXPECT_TRUE(std::isfinite(b.particles[0][2]));
      // Put back so that the next round's preparing frame runs at the usual rate.
      smoothedFps = 20;
    }
    EXPECT_NEAR(fall[0] / fall[1], 6.0f, 1e-3f) << c.fps << " fps";
  }
}

TEST_F(WeatherParticlesTest, ADropIsAStreakFromItsHeadBackAlongItsMotion) {
  Frames(1);
  world.wind[0] = 8;
  // The cloud is left at 0, so no other cell spawns and the one triangle captured must be this
  // drop's.
  OneParticle(32, 32, 32.5f, 32.5f, 20);
  Frames(1);
  ASSERT_EQ(drawn.size(), 1u);
  const float* p = Block(32, 32).particles[0];
  const float head[3] = {p[0], p[1], p[2]};
  // 20 frames a second: m = 1, v = (0.2, 0, -0.3), four frames of motion.
  const float back[3] = {p[0] - 0.8f, p[1], p[2] + 1.2f};
  // Projected after the frame, from where the drop ended up: the streak starts at the moved head.
  // Its second corner is one pixel to the right of the head, which gives the thin triangle its
  // width.
  CProjectedPoint h = ProjectWorldPoint(head), t = ProjectWorldPoint(back);
  const CDrawnTriangle& d = drawn[0];
  EXPECT_FLOAT_EQ(d.pos[0][0], h.sx);
  EXPECT_FLOAT_EQ(d.pos[0][1], h.sy);
  EXPECT_FLOAT_EQ(d.pos[0][2], h.Z);
  EXPECT_FLOAT_EQ(d.pos[1][0], h.sx + 1);
  EXPECT_FLOAT_EQ(d.pos[2][0], t.sx);
  EXPECT_FLOAT_EQ(d.pos[2][1], t.sy);
  const float headColour[4] = {127.5f, 153, 178.5f, 200}, tailColour[4] = {25.5f, 51, 76.5f, 0};
  for (int c = 0; c < 4; ++c) {
    EXPECT_FLOAT_EQ(d.colour[0][c], headColour[c]);
    EXPECT_FLOAT_EQ(d.colour[1][c], headColour[c]);
    EXPECT_FLOAT_EQ(d.colour[2][c], tailColour[c]);
  }
}

TEST_F(WeatherParticlesTest, ColoursAreClampedAndScaledToTheColourRange) {
  // Red 3 is cut to 1 and green 0.6 passes through. Alpha is given on a 0 to 255 scale, unlike the
  // other channels, so 200 becomes 200 / 255 when the colour range ends at 1.
  DayLight.rainDrop[0] = 3;
  RendererOps.colourScale = 1;
  Frames(1);
  OneParticle(32, 32, 32.5f, 32.5f, 20);
  Frames(1);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_FLOAT_EQ(drawn[0].colour[0][0], 1);
  EXPECT_FLOAT_EQ(drawn[0].colour[0][1], 0.6f);
  EXPECT_FLOAT_EQ(drawn[0].colour[0][3], 200.0f / 255);
}

TEST_F(WeatherParticlesTest, FlakesAreSizedByTheirDistanceWithinTwoToSixPixels) {
  struct Case {
    float distance;  // of the camera looking down at a slant
    // The formula comes to about 7.07 / d: 0.07 at distance 100 is raised to 2, 3.536 at distance
    // 2 is kept, and 7.07 at distance 1 is cut to 6.
    float size;
  };
  // 0.05 map units up seen from 45 degrees at the target: 80 x 0.05 x sin 45 x 2.5 / d pixels.
  const Case cases[] = {{100, 2}, {2, 3.536f}, {1, 6}};
  for (const Case& c : cases) {
    vt_test::PlaceFakeCamera(32, 32, 0, 0.7853982f, c.distance, 20);
    CameraArray[0].depthScale = 0.001f;
    CopyCameraRecord(&currentCamera, &CameraArray[0]);
    UpdateProjection();
    FreeWeatherCells();
    CameraPresetArray[0].weatherX1 = 0;
    WeatherAnimation = 1;
    Frames(1, true);
    OneParticle(32, 32, 32.0f, 32.0f, 20);
    // Paused once the blocks exist, so the flake is measured exactly where it was placed. The next
    // case switches the animation on again.
    WeatherAnimation = 0;
    Frames(1, true);
    ASSERT_EQ(drawn.size(), 1u) << c.distance;
    const CDrawnTriangle& d = drawn[0];
    float size = d.pos[1][0] - d.pos[0][0];
    EXPECT_NEAR(size, c.size, 0.1f) << c.distance;  // the rise also comes nearer
    EXPECT_NEAR(d.pos[2][1] - d.pos[0][1], size, 1e-3f);
    EXPECT_EQ(d.pos[1][1], d.pos[0][1]);
    EXPECT_EQ(d.pos[2][0], d.pos[0][0]);
    EXPECT_FLOAT_EQ(d.colour[0][0], 127.5f) << "the flake colour, then twice the end colour";
    EXPECT_FLOAT_EQ(d.colour[1][0], 25.5f);
    EXPECT_FLOAT_EQ(d.colour[2][0], 25.5f);
  }
}

TEST_F(WeatherParticlesTest, OnlyParticlesInFrontOfTheEyeAndOnTheScreenAreDrawn) {
  Frames(1);
  WeatherAnimation = 0;
  OneParticle(32, 32, 32.5f, 32.5f, 45);  // above the eye at 40
  Frames(1);
  EXPECT_TRUE(drawn.empty());
  RendererOps.screenWidthF = 300;  // the screen ends left of the view's middle
  // This drop is below the eye, so the narrowed screen is what keeps it from being drawn.
  OneParticle(32, 32, 32.5f, 32.5f, 20);
  Frames(1);
  EXPECT_TRUE(drawn.empty());
}

TEST_F(WeatherParticlesTest, AnEyeAtTheGroundStillSpawns) {
  // Changes the current camera after SetUp has placed it. The check is on the particle count
  // alone, one per frame as usual, and not on what such an eye would see.
  currentCamera.distance = 0;
  currentCamera.height = 0;
  level.Clouds({0, 0, 16, 16}, 255);
  Frames(2);
  EXPECT_EQ(Block(30, 30).count, 2);
}

}  // namespace
