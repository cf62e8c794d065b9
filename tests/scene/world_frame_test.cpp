// The world frame on the recording renderer with an injected clock: which views draw and how
// they are cleared and sealed, the pass order of surface and underground views, front-end and
// frozen frames, the frame-time ring, the detail levels, the white-fog clear colour and the
// camera shake.
#include "scene/world_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "graphics/camera.h"
#include "platform/str_printf.h"
#include "graphics/graphics_clock.h"
#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "scene/environment_file.h"
#include "scene/object_drawing.h"
#include "scene/render_switches.h"
#include "scene/scene_neighbours.h"
#include "scene/weather/weather_particles.h"
#include "scene/world_renderer.h"
#include "tests/scene/terrain_pass_fixture.h"
#include "tests/support/neighbour_recorders.h"
#include "tests/support/recording_renderer.h"
#include "world/game_flow_state.h"

namespace {

// Draws whole frames through DrawWorld on a renderer that logs its calls as text, then compares
// that log, the neighbours' log and the shared frame state with expected values. FrameSetting
// installs a fake clock, a fake screen and a wrapped RenderBeginFrame, so time passes only as a
// frame begins. WorldFrameTest adds camera presets for the view, fog, freeze, timing and shake
// tests, while WorldFramePasses uses a level with terrain to check the pass order. The state under
// test is global, so the fixtures set it up anew and tests that change further tables put those
// back themselves.
constexpr uint32_t kTicksPerMs = 1000;

// The clock moves on by the frame's time when the frame begins, so a frame measures exactly it.
uint64_t g_now = 0;
// Added to g_now at each begun frame. With 100 * kTicksPerMs the clock gains 100000 ticks, which
// at 1000 ticks per millisecond is 0.1 s; the default of 0 makes frames take no time.
uint64_t g_frameTicks = 0;
int (*g_beginFrame)(const float*, int) = nullptr;

uint64_t ReadFakeClock() { return g_now; }
uint32_t FakeClockRate() { return kTicksPerMs; }
// Takes the place of RendererOps.RenderBeginFrame. The clock moves before the call is passed on,
// so the frame's time counts whatever the wrapped routine answers, and its result goes back to the
// caller unchanged.
int BeginTimedFrame(const float* colour, int clear) {
  g_now += g_frameTicks;
  return g_beginFrame(colour, clear);
}

class CRecordingScreen : public CSceneScreen {
 public:
  explicit CRecordingScreen(vt_test::NeighbourLog* log) : m_log(log) {}
  int IsWindowForeground() override { return foreground; }
  void GetMouseCursor(int32_t* x, int32_t* y) override {
    *x = mouseX;
    *y = mouseY;
  }
  void DrawBackgroundVideo(int flag) override { m_log->push_back("DrawBackgroundVideo " + std::to_string(flag)); }
  void OpenModalWindow(CGuiWindow*) override { m_log->push_back("OpenModalWindow"); }

  int foreground = 1;
  int32_t mouseX = 0, mouseY = 0;

 private:
  vt_test::NeighbourLog* m_log;
};

// What every frame test needs: the clock, the neighbours, a device of 640 x 480, the frame's state.
class FrameSetting {
 public:
  // The renderer must have filled its function table before this runs, because the constructor
  // wraps an entry of that table.
  explicit FrameSetting(vt_test::RecordingRenderer& renderer) {
    g_now = 0;
    g_frameTicks = 0;
    // Saved before the entry is replaced. In the other order g_beginFrame would hold
    // BeginTimedFrame itself, which would then call itself without end.
    g_beginFrame = RendererOps.RenderBeginFrame;
    RendererOps.RenderBeginFrame = BeginTimedFrame;
    SetGraphicsClock(ReadFakeClock, FakeClockRate);
    GetSceneNeighbours().screen = &screen;
    vt_test::OpenFakeScreen(640, 480);
    camerasEnabled = 1;
    ResetWorldFrame();
    WorldFrameShared = CWorldFrameShared();
    GameState = kGameStateMission;
    ViewDistance = 50;
    // Drops whatever the setup drew or set, so a test's log starts with its own calls.
    renderer.ClearCalls();
  }
  ~FrameSetting() {
    ResetWorldFrame();
    SetGraphicsClock(nullptr, nullptr);
    camerasEnabled = 0;
    GameState = kGameStateNothingLoaded;
    ViewDistance = 50;
    FogMode = 2;
  }

  // Declared before the screen, which keeps a pointer to this log. Members are built in this order
  // and destroyed in reverse, so the log outlives its user.
  vt_test::CRecordingNeighbours neighbours;
  CRecordingScreen screen{&neighbours.log};
};

// Fills the table during construction, so that a member declared after it, such as FrameSetting,
// already finds the recording routines there.
struct FilledRenderer : vt_test::RecordingRenderer {
  FilledRenderer() : RecordingRenderer(eDeviceOpenGL) { FillTable(); }
};

class WorldFrameTest : public ::testing::Test {
 protected:
  // The cameras and presets are global arrays, so they are emptied here or the next test would
  // start with this one's views.
  void TearDown() override {
    SetCameraCount(0);
    CameraPresetArray.SetSize(0, -1, 1);
    currentPresetIndex = 0;
  }
  // Presets over cameras of their own, preset i over the rectangle (10 i, 0, 10 i + 100, 50).
  static void MakePresets(int count, int current, std::vector<int> valid = {}) {
    SetCameraCount(count);
    CameraPresetArray.SetSize(count);
    for (int i = 0; i < count; ++i) {
      SetPresetViewRect(i, 10 * i, 0, 10 * i + 100, 50, i);
      CameraArray[i].worldSlot = -1;
      // An empty list makes every preset valid. Otherwise valid[i] decides: with {1, 0, 1} preset
      // 1 is given 0 and does not activate, so no view is drawn for it.
      SetCameraPresetValue(i, valid.empty() ? 1 : valid[i]);
    }
    currentPresetIndex = current;
  }
  // The expected lists hold RenderQuad and RenderQuadLit lines alike, so this one name has to
  // select both, in the order they were called.
  std::vector<std::string> Quads() const { return renderer.CallsNamed({"RenderQuad"}); }
  int Count(const char* name) const { return static_cast<int>(renderer.CallsNamed({name}).size()); }

  FilledRenderer renderer;
  FrameSetting frame{renderer};
};

// The rectangle must match the one MakePresets gives: preset 2 yields x from 20 to 120 and y from
// 0 to 50. The colour is compared as text, so its spelling counts, down to the case of the hex
// digits.
std::string ClearQuad(int preset, const char* colour) {
  return pal::StrPrintf("RenderQuadLit(%d,%d,0,50,0,1,0,1,%s,0.999)", 10 * preset, 10 * preset + 100, colour);
}
// Differs from the clear in three ways: the plain quad call, a colour of zero and 0.001 instead of
// 0.999 at the end.
std::string SealQuad(int preset) {
  return pal::StrPrintf("RenderQuad(%d,%d,0,50,0,1,0,1,0x00000000,0.001)", 10 * preset, 10 * preset + 100);
}

// The first view drawn has no clear quad and the last has no seal, so n views give 2(n - 1) quads.
// With preset 1 current of three, preset 0 is drawn and sealed, preset 2 is cleared, drawn and
// sealed, and preset 1 is cleared and drawn: four quads.
TEST_F(WorldFrameTest, ViewsDrawEveryOtherPresetFirstSealedAndTheCurrentOneLastCleared) {
  struct Case {
    const char* name;
    int count, current;
    std::vector<int> valid;
    std::vector<std::string> quads;
    int views;  // fog colours set, one per view
  };
  const Case cases[] = {
      {"one preset: one view, no clear, no seal", 1, 0, {}, {}, 1},
      {"two presets: 1 sealed, then 0 cleared", 2, 0, {}, {SealQuad(1), ClearQuad(0, "0xFF000000")}, 2},
      {"current 1 of three: 0 and 2 first", 3, 1, {}, {SealQuad(0), ClearQuad(2, "0xFF000000"), SealQuad(2),
                                                        ClearQuad(1, "0xFF000000")}, 3},
      {"a preset that does not activate is skipped", 3, 0, {1, 0, 1}, {SealQuad(2), ClearQuad(0, "0xFF000000")}, 2},
  };
  // The expected clears are black in this mode; the next test uses mode 2 for coloured ones.
  // FrameSetting's destructor puts 2 back.
  FogMode = 1;
  for (const Case& c : cases) {
    MakePresets(c.count, c.current, c.valid);
    // The cases share one renderer, so the calls of the case before must go or the counts would
    // add up.
    renderer.ClearCalls();
    DrawWorld(0);
    EXPECT_EQ(Quads(), c.quads) << c.name;
    EXPECT_EQ(Count("RenderSetFogColor"), c.views) << c.name;
    EXPECT_EQ(currentPresetIndex, c.current) << c.name << ": the current preset is active again";
  }
}

TEST_F(WorldFrameTest, WhiteFogClearsTheFrameAndTheLaterViewsWithTheLevelsFogColour) {
  // Each phase gets the same colour, so the result does not depend on which phase of the day the
  // frame picks.
  for (auto& phase : EnvironmentTables.fogColour) {
    phase[0] = 0.5f;
    phase[1] = 0.25f;
    phase[2] = 1.0f;
  }
  EnvironmentBlackFog = 0;
  FogMode = 2;
  MakePresets(2, 0);
  DrawWorld(0);
  EXPECT_EQ(renderer.CallsNamed({"RenderBeginFrame"}), std::vector<std::string>{"RenderBeginFrame((0.5,0.25,1,1),1)"});
  // The stored components become bytes with the first one lowest: 0.5 gives 80, 0.25 gives 40 and
  // 1.0 gives FF, under an alpha of FF. Preset 1 is drawn first on the frame's own clear, so only
  // preset 0 needs a quad.
  EXPECT_EQ(Quads(), (std::vector<std::string>{SealQuad(1), ClearQuad(0, "0xFFFF4080")}));
  // In the front end the same level clears to black.
  GameState = kGameStateFrontEnd;
  renderer.ClearCalls();
  DrawWorld(0);
  EXPECT_EQ(renderer.CallsNamed({"RenderBeginFrame"}), std::vector<std::string>{"RenderBeginFrame((0,0,0,1),1)"});
  // The fixture does not touch these tables, so the colours are put back to their defaults here.
  EnvironmentTables = CEnvironmentTables();
}

TEST_F(WorldFrameTest, AFrontEndFrameDrawsNoViewButTheScreenLayers) {
  MakePresets(1, 0);
  GameState = kGameStateFrontEnd;
  DrawWorld(0);
  // A drawn view sets its fog colour once, so a count of zero means that no view was drawn,
  // although a valid preset exists.
  EXPECT_EQ(Count("RenderSetFogColor"), 0);
  EXPECT_EQ(frame.neighbours.log, (vt_test::NeighbourLog{"DrawBackgroundVideo 0", "DrawInterfaceOverlay", "DrawHud",
                                                         "GetCursorShape", "InterfaceFlags"}))
      << "the mouse cursor last";
  EXPECT_EQ(renderer.CallsNamed({"RenderEndFrame"}), std::vector<std::string>{"RenderEndFrame(1)"});
}

TEST_F(WorldFrameTest, TheFirstFrameWithNothingLoadedEntersTheFrontEndBeforeDrawing) {
  // Replaces the mission state that FrameSetting chose. The session call must be the first entry
  // in the log, which shows that the switch comes before any layer is drawn.
  GameState = kGameStateNothingLoaded;
  DrawWorld(0);
  ASSERT_FALSE(frame.neighbours.log.empty());
  EXPECT_EQ(frame.neighbours.log.front(), "SetSessionState 4");
  EXPECT_EQ(frame.neighbours.log.back(), "InterfaceFlags") << "the mouse cursor's";
}

TEST_F(WorldFrameTest, AClosedDeviceOrABackgroundWindowDrawsAndTimesNothing) {
  MakePresets(1, 0);
  RendererOps.deviceOpen = 0;
  DrawWorld(0);
  // Opened again so that only the window's state can stop the second frame; each condition is
  // tried alone.
  RendererOps.deviceOpen = 1;
  frame.screen.foreground = 0;
  DrawWorld(0);
  EXPECT_TRUE(renderer.Calls().empty());
  EXPECT_TRUE(frame.neighbours.log.empty());
  EXPECT_EQ(WorldFrameState.timeWrite, 0);
  // A timed frame would have moved this to 50.25, as the first two frames after a reset raise it,
  // so 50 confirms that no time was recorded.
  EXPECT_EQ(ViewDistance, 50.0f);
}

TEST_F(WorldFrameTest, FrozenFramesShowOnlyTheInterfaceOverTheKeptPicture) {
  MakePresets(1, 0);
  SetWorldFrozen(1, nullptr);
  // Two still frames for both buffers, then the frozen one.
  EXPECT_EQ(Count("RenderBeginFrame"), 3);
  // The last argument is the clear flag. It is 0 here, so the picture drawn by the still frames
  // stays under the interface.
  EXPECT_EQ(renderer.CallsNamed({"RenderBeginFrame"}).back(), "RenderBeginFrame((0,0,0,0),0)");
  EXPECT_EQ(WeatherAnimation, 0) << "the still frames keep the particles where they are";
  EXPECT_EQ(WorldFrameState.cursorLayer, 0);
  renderer.ClearCalls();
  frame.neighbours.log.clear();
  // Any non-null pointer will do, since CRecordingScreen::OpenModalWindow logs the call without
  // looking at the window.
  SetWorldFrozen(1, reinterpret_cast<CGuiWindow*>(&frame));
  EXPECT_EQ(Count("RenderBeginFrame"), 1) << "already frozen: only the frame with the window";
  EXPECT_EQ(Count("RenderSetFogColor"), 0);
  // The window opens before the overlay is drawn, so it already shows in this one frame. No cursor
  // entries follow, in line with cursorLayer being 0.
  EXPECT_EQ(frame.neighbours.log, (vt_test::NeighbourLog{"OpenModalWindow", "DrawInterfaceOverlay"}));
  SetWorldFrozen(0, nullptr);
  EXPECT_EQ(WorldFrameState.frozen, 0);
  EXPECT_EQ(WorldFrameState.cursorLayer, 1);
  renderer.ClearCalls();
  DrawWorld(0);
  EXPECT_EQ(Count("RenderSetFogColor"), 1);
  EXPECT_EQ(WeatherAnimation, 1) << "the simulation runs: the particles move again";
}

TEST_F(WorldFrameTest, AFrameThatCannotBeginIsStillTimed) {
  // Makes the recorded RenderBeginFrame answer 0. BeginTimedFrame has moved the clock by then, so
  // the frame still has 0.1 s to record.
  renderer.beginFrameResult = 0;
  g_frameTicks = 100 * kTicksPerMs;
  DrawWorld(0);
  EXPECT_EQ(Count("RenderEndFrame"), 0);
  // The time went into slot 0 of the ring and the write position moved on to 1.
  EXPECT_EQ(WorldFrameState.timeWrite, 1);
  EXPECT_FLOAT_EQ(WorldFrameState.frameTimes[0], 0.1f);
}

TEST_F(WorldFrameTest, TheFrameTimesMoveTheViewDistance) {
  struct Case {
    const char* name;
    int milliseconds;
    float step;  // per frame after the first two
  };
  const Case cases[] = {
      {"0.1 s frames lower it", 100, -0.25f},
      {"0.05 s frames raise it", 50, 0.25f},
      {"1/15 s frames leave it", 67, 0.0f},
  };
  for (const Case& c : cases) {
    // Starts the frame times afresh, so each case has its two raising frames again. ViewDistance
    // is set separately, as it would otherwise carry over from the case before.
    ResetWorldFrame();
    ViewDistance = 50;
    g_frameTicks = static_cast<uint64_t>(c.milliseconds) * kTicksPerMs;
    DrawWorld(0);
    DrawWorld(0);
    EXPECT_FLOAT_EQ(ViewDistance, 50.5f) << c.name << ": the first two frames raise it";
    // For 100 ms frames the distance goes from 50.5 down by 0.25 a frame, to 49.25 at k = 5, which
    // is the seventh frame after the reset.
    for (int k = 1; k <= 5; ++k) {
      DrawWorld(0);
      EXPECT_FLOAT_EQ(ViewDistance, 50.5f + k * c.step) << c.name << ", frame " << k + 2;
    }
  }
  // One slow frame among fast ones lowers it for each of the three windows that hold it.
  ResetWorldFrame();
  ViewDistance = 50;
  std::vector<float> distances;
  for (int ms : {50, 50, 100, 50, 50, 50}) {
    g_frameTicks = static_cast<uint64_t>(ms) * kTicksPerMs;
    DrawWorld(0);
    distances.push_back(ViewDistance);
  }
  // Frames 1 and 2 raise it to 50.5. Frames 3 to 5 have the 100 ms frame among their last three
  // and lower it to 49.75; frame 6 sees only 50 ms frames and raises it again. A plain mean would
  // not explain the drop: 50, 50 and 100 average 66.7 ms, next to the 67 ms that leaves the
  // distance alone. Quarters are exact in a float, so the lists can be compared for equality.
  EXPECT_EQ(distances, (std::vector<float>{50.25f, 50.5f, 50.25f, 50.0f, 49.75f, 50.0f}));
}

TEST_F(WorldFrameTest, DetailLevelsSwitchFogShadowsSpotsTexturesAndTheLowResDistance) {
  CSceneGameOptions& options = frame.neighbours.scene.options;
  struct Case {
    int level;
    int lowRes, rain, snow, fog, flags, shadows, spots, stored;
    float distance;
  };
  // Needed for both low render flags to be set at level 2; the check after the loop shows the same
  // level without it.
  RendererOps.dot3Available = 1;
  const Case cases[] = {
      {2, 0, 1, 1, 2, 3, 1, 1, 2, 400.0f},
      {0, 1, 0, 0, 1, 0, 0, 0, 0, 25.0f},
      {1, 1, 0, 0, 1, 0, 0, 0, 0, 25.0f},  // changes nothing
  };
  // The order matters. The high level comes first, so the low one has to undo each switch, and the
  // last case repeats a low setting on top of another.
  for (const Case& c : cases) {
    SetDetailLevel(c.level);
    EXPECT_EQ(RenderSwitches[eSwitchLowResTextures], c.lowRes) << c.level;
    EXPECT_EQ(RenderSwitches[eSwitchRain], c.rain) << c.level;
    EXPECT_EQ(RenderSwitches[eSwitchSnow], c.snow) << c.level;
    EXPECT_EQ(FogMode, c.fog) << c.level;
    // Only the two lowest bits belong to the detail level; the mask keeps other render flags out
    // of the comparison.
    EXPECT_EQ(RendererOps.renderFlags & 3, c.flags) << c.level;
    EXPECT_EQ(options.meshShadows, c.shadows) << c.level;
    EXPECT_EQ(options.meshSpots, c.spots) << c.level;
    EXPECT_EQ(options.storedDetailLevel, c.stored) << c.level;
    EXPECT_EQ(WorldRendererSettings.lowResDistance, c.distance) << c.level;
  }
  RendererOps.dot3Available = 0;
  SetDetailLevel(2);
  EXPECT_EQ(RendererOps.renderFlags & 3, 1) << "no bump mapping without the device's dot product";
  // The arcade HUD's switch goes by the stored level: 2 gives low detail, 0 high.
  for (int stored : {0, 2, 0}) {
    ToggleDetailLevel();
    EXPECT_EQ(options.storedDetailLevel, stored);
    EXPECT_EQ(WorldRendererSettings.lowResDistance, stored ? 400.0f : 25.0f);
  }
  // The last toggle left the low settings in these globals, and the fixture does not reset them.
  ResetRenderSwitches();
  WorldRendererSettings = CWorldRendererSettings();
}

TEST_F(WorldFrameTest, ShakeMovesTheTargetWithinTheAmplitudeAndTakesTheNextFromTheExplosions) {
  MakePresets(1, 0);
  CCamera& camera = CameraArray[0];
  PlaceCamera(&camera, 100, 100, 20, 0, 0.5f, 1);
  std::vector<float> offsets;
  for (int k = 0; k < 40; ++k) {
    // Read anew for each frame, because the shake moves the camera's target itself and the offsets
    // add up over the 40 frames.
    float x = camera.x, y = camera.y;
    // Set again for each frame, since DrawWorld replaces the amplitude with the explosions' sum,
    // which is 0 here.
    camera.shakeAmplitude = 2304.0f;
    DrawWorld(0);
    for (float d : {camera.x - x, camera.y - y}) {
      EXPECT_GE(d, -127.0f);
      EXPECT_LE(d, 128.0f);
      EXPECT_NEAR(d, std::round(d), 1e-3f) << "whole offsets at this amplitude";
      offsets.push_back(d);
    }
    EXPECT_EQ(camera.shakeAmplitude, 0.0f) << "no explosion drawn";
  }
  std::sort(offsets.begin(), offsets.end());
  // The range check alone would pass if the camera never moved. Among 80 offsets, two axes over 40
  // frames, some must lie clearly on either side of zero.
  EXPECT_LT(offsets.front(), -30.0f);
  EXPECT_GT(offsets.back(), 30.0f);
  // A locked camera stays; the amplitude still follows the accumulator.
  camera.shakeLocked = 1;
  camera.shakeAmplitude = 2304.0f;
  // Plays the part of explosions drawn since the last frame. The 7 must move into the amplitude
  // and leave the accumulator at 0, so that it is not used twice.
  WorldFrameShared.shakeAccumulator = 7;
  float x = camera.x;
  DrawWorld(0);
  EXPECT_EQ(camera.x, x);
  EXPECT_EQ(camera.shakeAmplitude, 7.0f);
  EXPECT_EQ(WorldFrameShared.shakeAccumulator, 0);
}

// A view with terrain to draw, on the synthetic level of the terrain pass tests.
class WorldFramePasses : public vt_test::TerrainPassFixture {
 protected:
  void SetUp() override {
    TerrainPassFixture::SetUp();
    // Made only now because the base class's SetUp has to prepare the recorder first. That is why
    // the setting is a pointer and not a plain member as in WorldFrameTest.
    setting = new FrameSetting(recorder);
  }
  void TearDown() override {
    // Goes before the base class is torn down, the reverse of SetUp, since it was built on top of
    // the base's recorder.
    delete setting;
    TerrainPassFixture::TearDown();
  }
  // Keeps the calls that mark the passes, in order. Other calls, such as the quads, do not appear,
  // so they can change without breaking this comparison.
  std::vector<std::string> PassCalls() {
    return recorder.CallsNamed({"RenderSetSpecular", "RenderDrawBuffers", "RenderEnableFog", "RenderFlushTriangles",
                                "RenderSetDepthWrite"});
  }
  FrameSetting* setting = nullptr;
};

TEST_F(WorldFramePasses, SurfaceAndUndergroundViewsDrawTheirPassesInOrder) {
  // Depth writes are off only while the collected triangles are flushed and are on again straight
  // after, so the next pass writes depth as usual. Both kinds of view end with this group twice.
  const std::vector<std::string> flush = {"RenderSetDepthWrite(0)", "RenderFlushTriangles()", "RenderSetDepthWrite(1)"};
  std::vector<std::string> surface = {"RenderSetSpecular(1)", "RenderDrawBuffers(-1)", "RenderDrawBuffers(-2)",
                                      "RenderDrawBuffers(-6)", "RenderDrawBuffers(-3)", "RenderDrawBuffers(-5)",
                                      "RenderDrawBuffers(-4)", "RenderEnableFog(0)", "RenderEnableFog(1)"};
  surface.insert(surface.end(), flush.begin(), flush.end());
  surface.insert(surface.end(), flush.begin(), flush.end());
  DrawWorld(0);
  EXPECT_EQ(PassCalls(), surface);
  // Counts how often the player slots were asked for. The drawing steps that need them leave no
  // other trace in the log, so the count tells which of them ran.
  auto slotQueries = [&] {
    auto& log = setting->neighbours.log;
    return std::count(log.begin(), log.end(), std::string("GetPlayerSlots"));
  };
  EXPECT_EQ(slotQueries(), 3) << "collection, helicopters, auto-aim targets";
  EXPECT_EQ(setting->neighbours.log.back(), "InterfaceFlags") << "the mouse cursor after the HUD";
  // The level editor draws neither helicopters nor auto-aim targets.
  GameState = kGameStateEditor;
  // Without this the mission frame's three queries would be counted along with the editor's one.
  setting->neighbours.log.clear();
  DrawWorld(0);
  EXPECT_EQ(slotQueries(), 1);
  GameState = kGameStateMission;

  SetUnderground(1);
  recorder.ClearCalls();
  DrawWorld(0);
  // Specular is set to 0 instead of 1, and of the six buffer draws above only -5 and -4 remain, in
  // the same order. The fog switches and both flushes stay as they were.
  std::vector<std::string> underground = {"RenderSetSpecular(0)", "RenderDrawBuffers(-5)", "RenderDrawBuffers(-4)",
                                          "RenderEnableFog(0)", "RenderEnableFog(1)"};
  underground.insert(underground.end(), flush.begin(), flush.end());
  underground.insert(underground.end(), flush.begin(), flush.end());
  EXPECT_EQ(PassCalls(), underground) << "no terrain buffers, no -3";
}

}  // namespace
