// The Glide drawing operations of the fog-coordinate set on the board library: 20000 opaque and
// 10000 deferred one-pixel mesh triangles with the flush, so that the software fill is
// negligible; the binds of one flush are counted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/backends/vertex_transform.h"
#include "graphics/glide/glide_device.h"
#include "graphics/glide/glide_texture_memory.h"
#include "graphics/glide/glide_vertex.h"
#include "graphics/mesh_object.h"
#include "graphics/renderer_ops.h"
#include "graphics/texture.h"
#include "platform/glide_hooks.h"
#include "tests/support/test_textures.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
// Three vertices for each opaque triangle make 60000, which 16-bit indices can still address.
constexpr int kOpaque = 20000, kDeferred = 10000;

bool OpenDevice() {
  static bool open = false;
  if (open) return true;
  pal::glide::ResetLibrary();
  // FillVertices writes GlideFogVertex records, so a board that opens without fog coordinates
  // counts as a failure.
  open = InitGlideDevice("glide3x.dll", nullptr, 1, kWidth, kHeight, 0) == 1 && glideFogCoords == 1;
  if (!open) return false;
  RendererOps.screenWidth = kWidth;
  RendererOps.screenHeight = kHeight;
  RendererOps.screenWidthF = kWidth;
  RendererOps.screenHeightF = kHeight;
  ClipRecords.SetSize(3 * kOpaque);
  DeferredTriangles.SetSize(50000);
  RendererOps.RenderReserveVertices(3 * kOpaque, 150000);
  const float black[4] = {0, 0, 0, 255};
  // The frame is begun once, at opening; the timed frames do not repeat this call, so its cost
  // stays out of the result.
  RendererOps.RenderBeginFrame(black, 1);
  return true;
}

// One-pixel triangles facing the viewer over the screen, three vertices each.
void FillVertices(int triangles) {
  TransformedVertexCount = 3 * triangles;
  CGrowableArray<GlideFogVertex>& store = CGlideStores<GlideFogVertex>::vertices;
  for (int t = 0; t < triangles; ++t) {
    // Columns are 2 pixels apart, 300 to a row, so neighbours never touch. Triangle 19999 is in
    // column 199 of row 66, at (398, 132).
    float x = static_cast<float>(t % 300) * 2.0f, y = static_cast<float>((t / 300) % 230) * 2.0f;
    // The corner order decides which way the triangle faces; exchanging two corners would turn it
    // away from the viewer.
    const float xy[3][2] = {{x, y}, {x, y + 1}, {x + 1, y}};
    for (int c = 0; c < 3; ++c) {
      GlideFogVertex& v = store[3 * t + c];
      SetGlidePosition(v, xy[c][0], xy[c][1], GlideDepth(0.5f));
      v.colour = 0xFFFFFFFFu;
      v.s = v.t = 0;
      SetGlideFog(v, 200.0f);
    }
  }
}

void Triangles(MeshTriangleList& list, int first, int count) {
  list.SetSize(count);
  for (int t = 0; t < count; ++t) {
    // The largest index, for triangle 19999, is 59997 + 2 = 59999. Beyond 21845 triangles the cast
    // would wrap to earlier vertices.
    auto i = static_cast<uint16_t>(3 * (first + t));
    list[t] = {{i, static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + 2)}, 1};
  }
}

// Takes a copy of the recorded calls and matches the start of each, so a longer name with the same
// beginning counts too.
int CountCalls(const char* prefix) {
  std::vector<std::string> calls = pal::glide::Calls();
  return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.starts_with(prefix); }));
}

void MeshTrianglesAndFlush(benchmark::State& state) {
  if (!OpenDevice()) return state.SkipWithError("no Glide board with fog coordinates");
  // Outlives both textures, being declared before them.
  vt_test::CountingTextureService service;
  vt_test::TestTexture solid(1, 32, vt_test::TexturePattern::kFlat);
  vt_test::TestTexture glass(2, 32, vt_test::TexturePattern::kAlphaRamp, kTextureHasAlpha);
  FillVertices(kOpaque);
  MeshTriangleList opaque, translucent;
  Triangles(opaque, 0, kOpaque);
  // Half the deferred count, because each frame submits this list twice.
  Triangles(translucent, 0, kDeferred / 2);
  auto frame = [&] {
    // Without the reset, a frame could add its 10000 entries to those of the frame before.
    RendererOps.deferredTriangleCount = 0;
    RendererOps.RenderMeshTriangles(solid.get(), &opaque, 1);
    // A different texture frame for each half splits the deferred triangles into two runs, which
    // the bind count below depends on.
    for (int k = 0; k < 2; ++k) {
      RendererOps.textureFrame = k;
      RendererOps.RenderMeshTriangles(glass.get(), &translucent, 1);
    }
    RendererOps.RenderFlushTriangles();
    RendererOps.RenderEndFrame(0);
  };
  for (auto _ : state) frame();
  // 30000 triangles per iteration, inverted to give the time for one.
  state.counters["time_per_triangle"] = benchmark::Counter(
      kOpaque + kDeferred, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  // The flush's binds: one per run of equal entries (two runs here).
  RendererOps.deferredTriangleCount = 0;
  // Fills the deferred list again without the opaque triangles, so that the flush can be observed
  // alone.
  for (int k = 0; k < 2; ++k) {
    RendererOps.textureFrame = k;
    RendererOps.RenderMeshTriangles(glass.get(), &translucent, 1);
  }
  // Recording starts after the timed loop, so it costs the measurement nothing, and after the
  // batches are submitted, so only calls made by the flush are counted.
  pal::glide::SetRecording(true);
  pal::glide::ClearCalls();
  RendererOps.RenderFlushTriangles();
  // Two runs were submitted, so one bind for each gives 1.0.
  state.counters["binds_per_flush_run"] = CountCalls("grTexSource") / 2.0;
  pal::glide::SetRecording(false);
  RendererOps.textureFrame = 0;
  // Drops what the entries hold of glass before it goes out of scope; the list itself lives on.
  for (int n = 0; n < DeferredTriangles.GetSize(); ++n) SetDeferredTriangle(DeferredTriangles[n], nullptr, 0);
}
BENCHMARK(MeshTrianglesAndFlush)->Unit(benchmark::kMillisecond);

}  // namespace
