// Whole world frames on the recording renderer (its log off) over a hilly 256 x 256 level with a
// lake, seen by one camera preset at view distances 50, 130 and 266: the CPU side of a frame
// from its begin to its presentation.
#include <benchmark/benchmark.h>

#include "core/random.h"
#include "graphics/camera.h"
#include "graphics/device_open.h"
#include "graphics/renderer_ops.h"
#include "graphics/terrain_frame.h"
#include "scene/render_switches.h"
#include "scene/terrain_light.h"
#include "scene/terrain_textures.h"
#include "scene/world_frame.h"
#include "tests/support/fake_camera.h"
#include "tests/support/recording_renderer.h"
#include "tests/support/synthetic_level.h"
#include "world/game_flow_state.h"
#include "world/world.h"

namespace {

void BuildLevel(CWorld* world) {
  vt_test::CSyntheticLevel level(world, {0, 0, 256, 256});
  CRandom random(7);
  for (int y = 0; y < 256; y += 8)
    for (int x = 0; x < 256; x += 8)
      level.Heights({x, y, x + 8, y + 8}, static_cast<uint16_t>(1024 + random.Next() % 1536));
  level.Liquid({20, 20, 90, 90}, 1800);
  WorldSlots.current = world;
  RecomputeSlopeFactors({0, 0, 256, 256}, 0);
}

// The frame-time ring would move the view distance; each frame starts from the asked one.
void BM_WorldFrame(benchmark::State& state) {
  static CWorld world;
  BuildLevel(&world);
  vt_test::RecordingRenderer renderer(eDeviceOpenGL);
  renderer.FillTable();
  RendererOps.deviceOpen = 1;
  RendererOps.screenWidth = 640;
  RendererOps.screenHeight = 480;
  RendererOps.screenWidthF = 640;
  RendererOps.screenHeightF = 480;
  autoAdjustPending = 0;
  TerrainTexturesLoaded = 1;
  ViewingSide = 1;
  GameState = kGameStateMission;
  camerasEnabled = 1;
  DayClock = 100 * 32;
  float distance = static_cast<float>(state.range(0));
  vt_test::PlaceFakeCamera(128, 128, 0.3f, 0, distance * 3.5f);
  for (auto _ : state) {
    ViewDistance = distance;
    DrawWorld(0);
  }
  state.counters["vertices"] = TerrainVertexState.count;
  vt_test::RemoveFakeCamera();
  ResetWorldFrame();
  camerasEnabled = 0;
  GameState = kGameStateNothingLoaded;
  TerrainTexturesLoaded = 0;
  WorldSlots.current = nullptr;
}
BENCHMARK(BM_WorldFrame)->Arg(50)->Arg(130)->Arg(266)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
