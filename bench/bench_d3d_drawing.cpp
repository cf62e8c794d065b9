// Direct3D mesh drawing on the software layer (headless: SDL_VIDEODRIVER=offscreen): 20000
// opaque and 10000 deferred triangles with the flush per frame, in parts of 1000 triangles, with
// one-pixel triangles (the software fill negligible) and 20-pixel ones; per triangle, with the
// binds and locks of a frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/d3d_bench_device.h"
#include "graphics/backends/vertex_transform.h"
#include "graphics/d3d8/d3d_device.h"
#include "graphics/d3d8/d3d_drawing.h"
#include "graphics/mesh_object.h"
#include "graphics/renderer_ops.h"
#include "platform/d3d_hooks.h"
#include "platform/window.h"
#include "tests/support/test_textures.h"

namespace {

// Measures mesh drawing through the renderer table, with vertices that are already transformed, so
// no transform cost is included. TransformPart fills the shared vertex arrays once; each timed
// frame then draws that same part 20 times with the opaque texture and 10 times with the glass
// one, and flushes. One more frame after the timed loop is recorded to count vertex buffer locks
// and texture binds. The deferred triangles are emptied before the textures are destroyed.
constexpr int kPartTriangles = 1000;

// A transformed part of 3000 vertices: triangle k at its own three corners, `size` pixels wide,
// facing the viewer with y down.
void TransformPart(float size) {
  // No corner is shared: triangle k owns entries 3k to 3k + 2, which is how the triangle list
  // names them.
  d3dVertices.SetSize(3 * kPartTriangles);
  ClipRecords.SetSize(3 * kPartTriangles);
  TransformedVertexCount = 3 * kPartTriangles;
  for (int k = 0; k < kPartTriangles; ++k) {
    // Scatters the triangles: k = 20 gives x = 20 + 740 % 580 = 180 and y = 20 + 1060 % 420 = 240.
    // The largest corners are 599 and 439 plus the size.
    float x = static_cast<float>(20 + (k * 37) % 580), y = static_cast<float>(20 + (k * 53) % 420);
    const float corners[3][2] = {{x, y}, {x, y + size}, {x + size, y}};
    for (int c = 0; c < 3; ++c) {
      d3dVertices[3 * k + c] = {corners[c][0], corners[c][1], 0.5f, 2.0f, 0xFFFFFFFFu, 0xFF000000u, 0, 0};
      ClipRecords[3 * k + c] = {};
    }
  }
}

void MeshTrianglesAndFlush(benchmark::State& state) {
  if (!OpenBenchDevice()) return state.SkipWithError("no Direct3D device");
  vt_test::CountingTextureService service;
  vt_test::TestTexture opaque(1, 32, vt_test::TexturePattern::kFlat);
  vt_test::TestTexture glass(1, 32, vt_test::TexturePattern::kAlphaRamp, kTextureHasAlpha);
  TransformPart(static_cast<float>(state.range(0)));
  MeshTriangleList list;
  list.SetSize(kPartTriangles);
  // The highest index is 3 * 999 + 2 = 2999, well within 16 bits.
  for (int k = 0; k < kPartTriangles; ++k)
    list[k] = {
        {static_cast<uint16_t>(3 * k), static_cast<uint16_t>(3 * k + 1), static_cast<uint16_t>(3 * k + 2)},
        1};
  const float black[4] = {0, 0, 0, 255};
  int64_t triangles = 0;
  for (auto _ : state) {
    RendererOps.RenderBeginFrame(black, 1);
    for (int p = 0; p < 20; ++p) RendererOps.RenderMeshTriangles(opaque.get(), &list, 1);
    for (int p = 0; p < 10; ++p) RendererOps.RenderMeshTriangles(glass.get(), &list, 1);
    RendererOps.RenderFlushTriangles();
    // Set back after the flush, so that the next frame counts its deferred triangles from zero.
    RendererOps.deferredTriangleCount = 0;
    RendererOps.RenderEndFrame(0);
    triangles += 30 * kPartTriangles;
  }
  // Recording is on for this untimed frame only, so the log does not slow the measured ones.
  // Opaque parts are left out to keep their locks and binds from the counts.
  BenchDeviceHooks()->SetRecording(true);
  BenchDeviceHooks()->ClearCalls();
  RendererOps.RenderBeginFrame(black, 1);
  for (int p = 0; p < 10; ++p) RendererOps.RenderMeshTriangles(glass.get(), &list, 1);
  RendererOps.RenderFlushTriangles();
  RendererOps.deferredTriangleCount = 0;
  RendererOps.RenderEndFrame(0);
  int locks = 0, binds = 0;
  for (const std::string& line : BenchDeviceHooks()->Calls()) {
    locks += line.starts_with("vb") && line.find(" Lock ") != std::string::npos;
    binds += line.starts_with("device SetTexture 0 tex");
  }
  BenchDeviceHooks()->SetRecording(false);
  state.counters["per_triangle"] = benchmark::Counter(
      static_cast<double>(triangles), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["flush_vertex_locks"] = locks;
  state.counters["flush_binds"] = binds;
  // Each entry lets go of its texture before the array is emptied and the textures are destroyed
  // below.
  for (int n = 0; n < DeferredTriangles.GetSize(); ++n) SetDeferredTriangle(DeferredTriangles[n], nullptr, 0);
  DeferredTriangles.SetSize(0);
  RendererOps.RenderDestroyTexture(opaque.Image(0));
  RendererOps.RenderDestroyTexture(glass.Image(0));
}

BENCHMARK(MeshTrianglesAndFlush)->ArgName("pixels")->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
