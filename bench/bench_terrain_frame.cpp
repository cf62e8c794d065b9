// One view's terrain preparation and fog over a hilly 256 x 256 level with 500 mesh lights, at
// view distances 40, 130 and 266, sun shadows off and on, and sun heights 35 and 5; and the
// underground pass over a whole-view tunnel maze at view distance 130.
#include <benchmark/benchmark.h>

#include "core/random.h"
#include "core/screen_graphics.h"
#include "graphics/camera.h"
#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "graphics/terrain_frame.h"
#include "graphics/texture.h"
#include "scene/environment_file.h"
#include "scene/render_switches.h"
#include "scene/terrain_light.h"
#include "scene/terrain_preparation.h"
#include "scene/terrain_textures.h"
#include "scene/tunnels/underground_terrain.h"
#include "tests/support/fake_camera.h"
#include "tests/support/synthetic_level.h"
#include "tests/support/test_textures.h"
#include "world/game_flow_state.h"
#include "world/world.h"

namespace {

// A fresh view at the distance, as the world frame starts each; false when nothing is visible.
bool PrepareView(benchmark::State& state, float distance) {
  VisibleRect = {-1, -2, -1, -2};
  ViewDistance = distance;
  if (PrepareTerrainFrame()) return true;
  state.SkipWithError("no terrain visible");
  return false;
}

void BM_TerrainFrame(benchmark::State& state) {
  static CWorld world;
  vt_test::BuildHillyLevel(&world);
  float distance = static_cast<float>(state.range(0));
  TerrainTexturesLoaded = 1;
  RendererOps.colourScale = 1;
  ViewingSide = 1;
  MinDrawDistance = 10;
  FogSmoothPasses = 10;
  (state.range(1) ? SetRenderFlag : ClearRenderFlag)(eSwitchTerrainShadows);
  SunLightAngle = static_cast<int>(state.range(2));
  DayClock = 100 * 32;
  UpdateDayLight();
  // High enough over the level's middle to see the whole view distance.
  vt_test::PlaceFakeCamera(128, 128, 0.3f, 0, distance * 3.5f);
  CRandom random(11);
  const float colour[3] = {1.0f, 0.8f, 0.5f};
  for (auto _ : state) {
    if (!PrepareView(state, distance)) break;
    for (int i = 0; i < 500; ++i) {
      int x = VisibleRect.x0 * 256 + random.Next() % ((VisibleRect.x1 - VisibleRect.x0) * 256);
      int y = VisibleRect.y0 * 256 + random.Next() % ((VisibleRect.y1 - VisibleRect.y0) * 256);
      LightTerrainAroundMesh(x, y, colour, 1.0f);
    }
    ComputeTerrainFog();
    benchmark::DoNotOptimize(TerrainVertexState.records[0]);
  }
  state.counters["vertices"] = TerrainVertexState.count;
  vt_test::RemoveFakeCamera();
  TerrainTexturesLoaded = 0;
  WorldSlots.current = nullptr;
}

}  // namespace

BENCHMARK(BM_TerrainFrame)
    ->ArgNames({"distance", "shadows", "sun"})
    ->ArgsProduct({{40, 130, 266}, {0, 1}, {35, 5}})
    ->Unit(benchmark::kMillisecond);

namespace {

// Underground: a maze of tunnels (every other row, and every fourth column joining them) over
// the whole view, the pass drawing floors, lights and opaque walls into do-nothing operations.
void BM_UndergroundTerrain(benchmark::State& state) {
  static CWorld world;
  vt_test::CSyntheticLevel level(&world, {0, 0, 256, 256});
  WorldSlots.current = &world;
  for (int y = 2; y < 254; y += 2) level.Tunnel({2, y, 254, y + 1}, static_cast<uint8_t>(y % 8));
  for (int x = 2; x < 254; x += 4) level.Tunnel({x, 2, x + 1, 254}, 1);
  RecomputeSlopeFactors({0, 0, 256, 256}, 0);
  vt_test::TestTexture floor(64, 4, vt_test::TexturePattern::kFlat), wall(64, 4, vt_test::TexturePattern::kFlat);
  SceneTerrainTextures.tunnelFloor = SceneTerrainTextures.tunnelWall = floor.get();
  SceneTerrainTextures.tunnelAllowed = SceneTerrainTextures.tunnelForbidden = wall.get();
  TextureSwitch = 0;
  FillEmpty(RendererOps.RenderSetTexture);
  FillEmpty(RendererOps.RenderTriangleFog);
  FillEmpty(RendererOps.RenderTriangleFogCulled);
  TerrainTexturesLoaded = 1;
  RendererOps.colourScale = 1;
  RendererOps.texCoordScale = 1;
  ViewingSide = 1;
  MinDrawDistance = 10;
  FogSmoothPasses = 0;
  float distance = static_cast<float>(state.range(0));
  CameraArray.SetSize(1);
  CameraArray[0].underground = 1;
  vt_test::PlaceFakeCamera(128, 128, 0.3f, 0, distance * 3.5f);
  for (auto _ : state) {
    if (!PrepareView(state, distance)) break;
    ComputeTerrainFog();
    DrawUndergroundTerrain();
    benchmark::DoNotOptimize(TerrainLight[0]);
  }
  state.counters["vertices"] = TerrainVertexState.count;
  CameraArray[0].underground = 0;
  vt_test::RemoveFakeCamera();
  SceneTerrainTextures = {};
  TextureSwitch = 1;
  ResetRendererOps();
  TerrainTexturesLoaded = 0;
  WorldSlots.current = nullptr;
}

}  // namespace

BENCHMARK(BM_UndergroundTerrain)->ArgNames({"distance"})->Arg(130)->Unit(benchmark::kMillisecond);
