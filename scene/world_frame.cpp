// The world frame from its begin to its presentation, the frozen world, the frame-time ring and
// the two detail levels.
#include "scene/world_frame.h"

#include <algorithm>

#include "core/debug_screen.h"
#include "core/frame_state.h"
#include "core/option_sinks.h"
#include "graphics/camera.h"
#include "graphics/device_open.h"
#include "graphics/frame_statistics.h"
#include "graphics/graphics_clock.h"
#include "graphics/object_model.h"
#include "graphics/quad_calibration.h"
#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "graphics/screen_capture.h"
#include "graphics/terrain_frame.h"
#include "graphics/texture.h"
#include "scene/render_switches.h"
#include "scene/scene_neighbours.h"
#include "scene/weather/weather_particles.h"
#include "scene/world_frame_passes.h"
#include "scene/world_renderer.h"
#include "scene/world_views.h"
#include "world/game_flow_state.h"
#include "world/map_object.h"

// Times and draws one frame, either the whole world or, while frozen, the interface alone over a
// held picture. DrawWorld picks the path, and both paths return elapsed ticks from which
// RecordFrameTime steers ViewDistance. A full frame settles the clear colour, draws the camera
// views, lays the screen layers and debug displays over them and presents the result. The object
// picked in the views passes through the layers into PickedObject, which keeps its own reference
// between frames. WorldFrameState carries the freeze, the cursor layer and the timing ring from
// call to call.
CWorldFrameState WorldFrameState;

namespace {

constexpr int kTimeRing = 4;
constexpr float kSlowFrame = 1.0f / 12.0f;
constexpr float kFastFrame = 1.0f / 18.0f;
constexpr float kViewDistanceStep = 0.25f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kFullQuality = 4096;

CSceneGameFlow* GameFlow() { return GetSceneNeighbours().gameFlow; }
CSceneScreen* Screen() { return GetSceneNeighbours().screen; }

// When this is false DrawWorld skips the frame entirely and records no time. Without a screen
// service, an open device is enough.
bool MayDraw() {
  if (!RendererOps.deviceOpen) return false;
  CSceneScreen* screen = Screen();
  return !screen || screen->IsWindowForeground();
}

void DrawInterfaceOverlay() {
  if (CSceneGameFlow* flow = GameFlow()) flow->DrawInterfaceOverlay();
}

// The last frames' times move the view distance: down when the slowest of three was slower than
// 1/12 s, up when it was faster than 1/18 s, and up during the first two frames.
void RecordFrameTime(uint64_t elapsed) {
  uint32_t rate = GraphicsClockRate();
  if (!rate) return;
  CWorldFrameState& s = WorldFrameState;
  // The rate counts ticks per millisecond, hence the 1000 to reach seconds: at a rate of 1000,
  // 50000 ticks store 0.05.
  s.frameTimes[s.timeWrite] = static_cast<float>(static_cast<double>(elapsed) / (rate * 1000.0));
  s.timeWrite = (s.timeWrite + 1) % kTimeRing;
  // One of the four slots stays free, so a full ring differs from an empty one. From 0/0 the first
  // two writes give distances 1 and 2; the third gives 3, and from then on both indices move each
  // time, so it stays 3.
  if ((s.timeWrite - s.timeRead + kTimeRing) % kTimeRing != 3) {
    ViewDistance += kViewDistanceStep;
    return;
  }
  float slowest = 0.0f;
  for (int k = 0; k < 3; ++k) slowest = std::max(slowest, s.frameTimes[(s.timeRead + k) % kTimeRing]);
  s.timeRead = (s.timeRead + 1) % kTimeRing;
  // A slowest time of 0.09 s lowers the distance, 0.05 s raises it, and 0.07 s lies between the
  // limits and leaves it alone.
  if (slowest > kSlowFrame)
    ViewDistance -= kViewDistanceStep;
  else if (slowest < kFastFrame)
    ViewDistance += kViewDistanceStep;
}

void PresentFrame() {
  RendererOps.RenderEndFrame(1);
  SaveAviFrame();
}

// Only the interface over the world picture the buffers hold; the elapsed ticks.
uint64_t DrawFrozenFrame(uint64_t start) {
  static const float kBlack[4] = {0, 0, 0, 0};
  ++RendererOps.frameStamp;
  if (!RendererOps.RenderBeginFrame(kBlack, 0)) return ReadGraphicsClock() - start;
  DrawInterfaceOverlay();
  uint64_t elapsed = ReadGraphicsClock() - start;
  PresentFrame();
  return elapsed;
}

// The mouse in window pixels; the pick point in projected screen coordinates; the cursor light.
CScreenCursor TakeScreenCursor() {
  int32_t x8 = 0, y8 = 0;
  if (CSceneScreen* screen = Screen()) screen->GetMouseCursor(&x8, &y8);
  // The screen reports eighths of a pixel, so 805 becomes pixel 100. Without a screen the cursor
  // is 0,0.
  CScreenCursor cursor{x8 / 8, y8 / 8};
  pickX = static_cast<float>(cursor.x);
  // With y running upwards the row is mirrored: on a screen 600 high, cursor row 100 gives pickY
  // 500.
  pickY = RendererOps.screenYDown ? static_cast<float>(cursor.y) : RendererOps.screenHeightF - cursor.y;
  if (RendererOps.screenWidthF > 0 && RendererOps.screenHeightF > 0) {
    RendererOps.interfaceLight3.x = cursor.x / RendererOps.screenWidthF;
    RendererOps.interfaceLight3.y = cursor.y / RendererOps.screenHeightF;
  }
  return cursor;
}

void BeginWorldDrawing() {
  SetMeshLightingMode(1);
  CSceneGameFlow* flow = GameFlow();
  if (GameState == kGameStateNothingLoaded && flow) flow->SetSessionState(kGameStateFrontEnd);
  PurgeTextures();
  DrawFrameStatistics();
  // Cleared after the purge and the statistics, so the count gathered since the last reset is
  // still there while those two run.
  RendererOps.textureUseThisFrame = 0;
}

// The frame's picked object becomes the one the cameras and the game controller read.
void HandOverPickedObject(CPersistentObject* picked) {
  // The new reference is taken before the old one is dropped, so picking the same object twice
  // running cannot free it in between. A null pick just empties PickedObject.
  if (picked) picked->AddRef();
  if (PickedObject) ReleasePersistentRef(PickedObject);
  PickedObject = picked;
}

void DrawScreenLayers(int terrainPicked, CPersistentObject* picked) {
  RendererOps.deferredTriangleCount = 0;
  // DrawWorldViews draws no view in these states, so the video does not cover a world picture.
  if (GameState >= kGameStateFrontEnd)
    if (CSceneScreen* screen = Screen()) screen->DrawBackgroundVideo(0);
  DrawInterfaceOverlay();
  if (CSceneArcade* arcade = GetSceneNeighbours().arcade) arcade->DrawHud();
  DebugPrintAt(3, 8, "X,Y=%d,%d  ", terrainPicked ? TerrainPick.x : -1, terrainPicked ? TerrainPick.y : -1);
  DrawDebugScreen();
  // The cast is unchecked: whatever the views hand back as picked must be a CMapObject or null.
  if (WorldFrameState.cursorLayer) DrawMouseCursor(static_cast<CMapObject*>(picked));
  HandOverPickedObject(picked);
}

void DrawShownTexture() {
  const CNarrowStr& name = WorldRendererSettings.shownTexture;
  if (name.IsEmpty()) return;
  // Loaded and released again within each frame, so a changed console name takes effect at the
  // next one; a name that does not load draws nothing.
  CTexture* texture = LoadTexture(name.c_str(), 1);
  if (!texture) return;
  BindTexture(texture, 0, kFullQuality);
  RendererOps.RenderSetTextureFilter(0, 0);
  RendererOps.RenderQuad(0, 256, 0, 256, 0, 1, 0, 1, kWhite, 0.001f);
  RendererOps.RenderSetTextureFilter(1, 0);
  ReleaseTexture(texture);
}

// The sixteen banner frames in four rows of four, 32 pixels each, 64 apart.
void DrawBanners() {
  CTexture* banner = WorldRendererResources.banner;
  const CRendererFields& f = RendererOps;
  float depth = QuadsWithoutDepthTest ? 0.001f : 0.5f;
  for (int j = 0; j < kBannerFrames; ++j) {
    // Frame 6 is column 2 of row 1, so it lands at x 228, y 164.
    float x = 100.0f + 64.0f * (j % 4), y = 100.0f + 64.0f * (j / 4);
    BindTexture(banner, static_cast<uint32_t>(j), kFullQuality);
    RendererOps.RenderQuadLit(x + f.adjustBluredXYLeft, x + 32 + f.adjustBluredXYRight, y + f.adjustBluredXYLeft,
                              y + 32 + f.adjustBluredXYRight, f.adjustBluredUVLeft, f.adjustBluredUVRight + 1,
                              f.adjustBluredUVLeft, f.adjustBluredUVRight + 1, kWhite, depth);
  }
}

void DrawDebugDisplays() {
  DrawShownTexture();
  if (WorldRendererSettings.placementTest) DrawPlacementTest();
  if (WorldRendererSettings.showBanners) DrawBanners();
}

// Everything from the frame's begin to its presentation; the elapsed ticks.
uint64_t DrawWorldFrame(uint64_t start) {
  float clear[4];
  // Has to come before RenderBeginFrame, which takes the colour. The fourth component is
  // overwritten with 1 below.
  FindClearColour(clear);
  if (autoAdjustPending) CalibrateQuadAdjustments();
  for (int c = 0; c < 3; ++c) clear[c] *= RendererOps.colourScale;
  clear[3] = 1.0f;
  ++RendererOps.frameStamp;
  if (!RendererOps.RenderBeginFrame(clear, 1)) return ReadGraphicsClock() - start;
  BeginWorldDrawing();
  CScreenCursor cursor = TakeScreenCursor();
  CPersistentObject* picked = nullptr;
  int terrainPicked = DrawWorldViews(cursor, &picked);
  DrawScreenLayers(terrainPicked, picked);
  DrawDebugDisplays();
  // Read before PresentFrame, so time spent presenting or saving the AVI frame does not pull the
  // view distance down.
  uint64_t elapsed = ReadGraphicsClock() - start;
  PresentFrame();
  // Drops this frame's own reference; PickedObject has its own from HandOverPickedObject.
  if (picked) ReleasePersistentRef(picked);
  return elapsed;
}

}  // namespace

void DrawWorld(int keepAnimationFlag) {
  if (!MayDraw()) return;
  uint64_t start = ReadGraphicsClock();
  uint64_t elapsed;
  if (WorldFrameState.frozen) {
    elapsed = DrawFrozenFrame(start);
  } else {
    // Frozen frames do not touch the flag, and SetWorldFrozen passes 1 to keep the 0 it has just
    // set.
    if (!keepAnimationFlag) WeatherAnimation = IsSimulationPaused() ? 0 : 1;
    elapsed = DrawWorldFrame(start);
  }
  RecordFrameTime(elapsed);
}

void SetWorldFrozen(int freeze, CGuiWindow* window) {
  CWorldFrameState& s = WorldFrameState;
  if (!freeze) {
    s.cursorLayer = 1;
    s.frozen = 0;
    return;
  }
  s.cursorLayer = 0;
  if (!s.frozen) {
    // Both full frames must be drawn while frozen is still 0, otherwise DrawWorld would take the
    // interface-only path. With the weather stopped and the cursor layer already off, neither
    // buffer gets moving particles or a baked-in cursor. A second freeze skips this and keeps the
    // held picture.
    WeatherAnimation = 0;
    DrawWorld(1);
    DrawWorld(1);
  }
  s.frozen = 1;
  if (window)
    if (CSceneScreen* screen = Screen()) screen->OpenModalWindow(window);
  // Shows the interface at once, with the modal window if one was opened, over the held picture.
  DrawWorld(0);
}

void SetDetailLevel(int level) {
  if (level != 0 && level != 2) return;
  bool high = level == 2;
  CSceneOptionSink& options = SceneOptionSink();
  options.SetMeshShadows(high ? 1 : 0);
  if (high) {
    ClearRenderFlag(eSwitchLowResTextures);
    SetRenderFlag(eSwitchRain);
    SetRenderFlag(eSwitchSnow);
  } else {
    SetRenderFlag(eSwitchLowResTextures);
    ClearRenderFlag(eSwitchRain);
    ClearRenderFlag(eSwitchSnow);
  }
  SetFogMode(high ? 2 : 1);
  // The two low bits are rewritten as a group: 0 for low detail, 1 for high, 3 for high where dot3
  // is available. The other flags survive.
  RendererOps.renderFlags &= ~3;
  if (high) RendererOps.renderFlags |= RendererOps.dot3Available ? 3 : 1;
  // These are squared distances, so the second model takes over beyond 20 units in high detail and
  // beyond 5 in low.
  WorldRendererSettings.lowResDistance = high ? 400.0f : 25.0f;
  options.SetMeshSpots(high ? 1 : 0);
  if (CSceneGameFlow* flow = GameFlow()) flow->GameOptions().storedDetailLevel = level;
  RefreshModelTextures();
}

void ToggleDetailLevel() {
  CSceneGameFlow* flow = GameFlow();
  int stored = flow ? flow->GameOptions().storedDetailLevel : 0;
  // A stored level other than 0 switches to low, so 2 goes to 0 and 0 goes to 2.
  SetDetailLevel(stored == 0 ? 2 : 0);
}

void ResetWorldFrame() {
  // Empties the timing ring as well, so the next two timed frames raise ViewDistance, which itself
  // is not reset here.
  WorldFrameState = CWorldFrameState();
  WeatherAnimation = 1;
  if (PickedObject) ReleasePersistentRef(PickedObject);
  PickedObject = nullptr;
}
