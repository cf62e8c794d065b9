// The whole demo frame on each back end as the program opens it (OpenGL on the system's OpenGL,
// Direct3D and Glide on the software rasterizer) at 640 x 480 and 1024 x 768, headless
// (SDL_VIDEODRIVER=offscreen, LIBGL_ALWAYS_SOFTWARE=1); Mesa's threads come from LP_NUM_THREADS.
// scripts/bench-backend-frames prints them side by side with the ratio to llvmpipe on one thread.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "core/math_tables.h"
#include "graphics/renderer_ops.h"
#include "tests/support/demo_scene.h"
#include "tests/support/test_terrain.h"
#include "tools/backend_compare/backend_session.h"

namespace {

const char* Name(int type) { return type == 1 ? "OpenGL" : type == 2 ? "Glide" : "Direct3D"; }

// range(0): 1 OpenGL, 2 Glide, 3 Direct3D; range(1) the width (the height is 3/4 of it). A
// one-pixel read-back ends each frame, so that the drawing is finished, not only queued.
void DemoFrame(benchmark::State& state) {
  int type = static_cast<int>(state.range(0)), width = static_cast<int>(state.range(1));
  backend_compare::CBackEndSession session(type, width, width * 3 / 4);
  std::string error;
  if (!session.Open(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  BuildMathTables();
  vt_test::TestTerrain terrain;
  vt_test::DemoScene scene(terrain);
  uint32_t pixel = 0;
  for (auto _ : state) {
    backend_compare::DrawDemoFrame(scene);
    RendererOps.RenderReadPixels(0, 0, 0, 0, &pixel);
    benchmark::DoNotOptimize(pixel);
  }
  const char* threads = std::getenv("LP_NUM_THREADS");
  state.SetLabel(std::string(Name(type)) + (type == 1 ? std::string(" LP_NUM_THREADS=") + (threads ? threads : "default") : ""));
}

BENCHMARK(DemoFrame)
    ->ArgsProduct({{1, 3, 2}, {640, 1024}})
    ->ArgNames({"backend", "width"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
