// Camera placement: a resting camera on flat ground, and one whose clearance pass lowers the
// pitch step by step in front of a steep wall.
#include <benchmark/benchmark.h>

#include "graphics/camera.h"
#include "tests/graphics/camera_fixture.h"

namespace {

void BM_PlaceRestingCamera(benchmark::State& state) {
  vt_test::CCameraScope scope;
  CCamera* camera = scope.AddWorldCamera();
  for (auto _ : state) {
    PlaceCamera(camera, -1, -1, -1, -1, -1, 1);
    benchmark::DoNotOptimize(camera->height);
  }
}
BENCHMARK(BM_PlaceRestingCamera);

// Each call starts from the steepest pitch, so the wall makes it walk down to the lowest.
void BM_PlaceCameraAgainstWall(benchmark::State& state) {
  vt_test::CCameraScope scope;
  scope.world.Raise(0, 36, 64, 64, 8000);
  CCamera* camera = scope.AddWorldCamera();
  int64_t iterations = 0;
  for (auto _ : state) {
    PlaceCamera(camera, -1, -1, -1, -1, 1.0f, 1);
    iterations += lastClearanceIterations;
  }
  state.counters["clearance_steps_per_call"] =
      benchmark::Counter(static_cast<double>(iterations), benchmark::Counter::kAvgIterations);
  state.counters["ns_per_clearance_step"] = benchmark::Counter(
      static_cast<double>(iterations), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlaceCameraAgainstWall);

}  // namespace
