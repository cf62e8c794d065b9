// Whole world frames on the recording renderer (its log off) over a hilly 256 x 256 level with a
// lake, seen by one camera preset at view distances 50, 130 and 266: the CPU side of a frame
// from its begin to its presentation.
#include <benchmark/benchmark.h>

#include "graphics/camera.h"
#include "graphics/renderer_ops.h"
#include "graphics/terrain_frame.h"
#include "scene/render_switches.h"
#include "scene/terrain_textures.h"
#include "scene/world_frame.h"
#include "tests/support/fake_camera.h"
#include "tests/support/recording_renderer.h"
#include "tests/support/synthetic_level.h"
#include "world/game_flow_state.h"
#include "world/world.h"

namespace {

// The frame-time ring would move the view distance; each frame starts from the asked one.
void BM_WorldFrame(benchmark::State& state) {
  static CWorld world;
  vt_test::BuildHillyLevel(&world);
  vt_test::RecordingRenderer renderer(eDeviceOpenGL);
  renderer.FillTable();
  vt_test::OpenFakeScreen(640, 480);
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
