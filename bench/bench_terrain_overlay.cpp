// The OpenGL terrain overlay on visible rectangles of 64 x 48 and 128 x 96 vertices with 30 %
// water, into the OpenGL batch storage: time per call and per visible vertex, batches and quads;
// then textured decals over 8 x 8 and 32 x 32 cells and the immediate decal path over 8 x 8 on
// the system's OpenGL (headless: SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1), per quad.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "graphics/backends/terrain_batch_store.h"
#include "core/math_tables.h"
#include "graphics/camera.h"
#include "graphics/gl_binding.h"
#include "graphics/opengl/gl_device.h"
#include "graphics/opengl/gl_drawing.h"
#include "graphics/opengl/gl_terrain_storage.h"
#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "graphics/terrain_frame.h"
#include "platform/window.h"
#include "tests/support/test_textures.h"
#include "tests/support/world_inputs_fake.h"

namespace {

using vt_test::FakeWorldInputs;

// Three columns in ten under water, shifted every fourth row: 30 % of the vertices.
bool Wet(int x, int y) { return (x + y / 4) % 10 < 3; }

// Fills the whole world grid, but sizes the per-vertex arrays only for a w x h rectangle whose
// first vertex is (8, 8). Everything past `world` is global state that stays set after the call,
// so each benchmark calls this before it draws.
void FillTerrain(FakeWorldInputs& world, int w, int h) {
  constexpr int x0 = 8, y0 = 8;
  for (int y = 0; y < kWorldGridSize; ++y)
    for (int x = 0; x < kWorldGridSize; ++x) {
      int k = FakeWorldInputs::Index(x, y);
      world.altitude[k] = 2048;
      // Wet cells get a level 252 above the flat ground at 2048, and dry cells get 0.
      world.water[k] = Wet(x, y) ? 2300 : 0;
      // Three patterns packed in one word: (x + y) % 16 in the low bits, x % 8 from bit 9, and bit
      // 15 on odd rows. Cell (9, 9) gives 2 | 0x200 | 0x8000 = 0x8202.
      world.tiles[k] = static_cast<uint32_t>((x + y) % 16) | static_cast<uint32_t>(x % 8) << 9 | (y % 2 ? 0x8000u : 0u);
      world.cellWords[k] = (x % 7 == 0 ? 0x30u : 0u) | (y % 9 == 0 ? 3u << 22 : 0u);
      world.resources[k] = (x % 13 == 0) ? 40 : 0;
    }
  // Both ends are inclusive, hence the -1: 64 x 48 covers columns 8 to 71 and rows 8 to 55.
  VisibleRect = {x0, x0 + w - 1, y0, y0 + h - 1};
  int n = w * h;
  TerrainVertexState.records.SetSize(n);
  TerrainVertexState.count = n;
  TerrainVertexState.rowStride = w;
  TerrainLight.SetSize(n);
  TerrainScreenVertices.SetSize(n);
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      // Row-major from the rectangle's own corner, matching rowStride: with w = 64, vertex (10, 9)
      // is record 1 * 64 + 2 = 66.
      int k = (y - y0) * w + (x - x0);
      // Uses the same Wet pattern as the water levels above, so flags and levels agree at each
      // vertex.
      TerrainVertexFlag(x, y) = Wet(x, y) ? kVertexVisibleWet : kVertexVisibleDry;
      TerrainVertexState.records[k] = {{0.1f, 0.1f, 0.1f}, 1.0f, 0, 200.0f, 10.0f};
      TerrainLight[k] = {0.5f, 0.6f, 0.4f};
    }
  for (int s = 0; s < kSymbolCount; ++s) SymbolFrameTable[s] = s;
  WaterColour[0] = WaterColour[1] = WaterColour[2] = WaterColour[3] = 1.0f;
  memset(viewMatrix, 0, sizeof viewMatrix);
  viewMatrix[0] = viewMatrix[5] = 1.0f;
  viewMatrix[10] = -1.0f / 64.0f;
  // Minus the middle of the rectangle, which brings it to the origin: -40 and -32 for 64 x 48.
  viewMatrix[12] = -(x0 + w / 2.0f);
  viewMatrix[13] = -(y0 + h / 2.0f);
  viewMatrix[14] = 1.0f;
  viewMatrix[15] = 1.0f;
  viewFocal = 5.0f;
  currentPreset.centreX = 320.0f;
  currentPreset.centreY = 240.0f;
}

void TerrainOverlay(benchmark::State& state) {
  int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  vt_test::CountingTextureService service;
  FakeWorldInputs world;
  FillTerrain(world, w, h);
  vt_test::TestTexture ground(16, 32, vt_test::TexturePattern::kFlat), water(24, 32, vt_test::TexturePattern::kFlat),
      symbols(64, 32, vt_test::TexturePattern::kFlat), arrows(16, 32, vt_test::TexturePattern::kFlat),
      resources(1, 32, vt_test::TexturePattern::kFlat);
  TerrainLayerTextures = {ground.get(), water.get(), symbols.get(), arrows.get(), resources.get()};
  // With the binds doing nothing, the loop times the building of batches and no texture work.
  FillEmpty(RendererOps.RenderSetTextureWrap);
  FillEmpty(RendererOps.RenderSetTexture);
  TerrainBatches().SetStorage(&OpenGLTerrainBatchStorage());
  for (auto _ : state) {
    // Each pass starts again from batch 0, so the counts read after the loop describe one call,
    // not the sum of them all.
    TerrainBatches().ResetBatchCount();
    OpenGLTerrainOverlay(1, 1, 0, 1);
    benchmark::DoNotOptimize(TerrainBatches().batchCount);
  }
  int quads = 0;
  for (int b = 0; b < TerrainBatches().batchCount; ++b) quads += TerrainBatches().quadCount[b];
  // Vertices times iterations over elapsed time, inverted to seconds per vertex: 3072 vertices in
  // 30.72 us show as 10n.
  state.counters["per_vertex"] =
      benchmark::Counter(w * h, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["batches"] = TerrainBatches().batchCount;
  state.counters["quads"] = quads;
  // Releases the batches while their storage is still attached; the next line detaches it.
  TerrainBatches().ReleaseAll();
  TerrainBatches().SetStorage(nullptr);
  TerrainLayerTextures = {};
  ResetRendererOps();
}

BENCHMARK(TerrainOverlay)->Args({64, 48})->Args({128, 96})->Unit(benchmark::kMicrosecond);

// The device on a window of its own, opened once for the program: the immediate path draws.
bool OpenDevice() {
  // Static, so the window outlives the benchmark that opened it and later calls reuse the same
  // device.
  static std::unique_ptr<pal::Window> window;
  static bool open = false;
  // Only success is remembered: after a failure the next call creates a new window and tries
  // again.
  if (open) return true;
  window = pal::Window::Create("bench", 0, 0, 640, 480, false);
  if (!window || !window->CanCarryGl()) return false;
  // Tries formats 1 to 8 in turn and stops at the first one that opens.
  for (int format = 1; format <= 8 && !open; ++format)
    open = OpenOpenGLDevice("opengl32.dll", window.get(), 0, 640, 480, 32, format) == 1;
  return open;
}

// A decal of `range(0)` x `range(0)` cells on the projected 64 x 48 rectangle; range(1) 0 draws
// each quad at once with the bound texture.
void TerrainDecal(benchmark::State& state) {
  int cells = static_cast<int>(state.range(0));
  bool textured = state.range(1) != 0;
  // A textured run never asks for a device. The early return comes before any terrain global is
  // set, so it has nothing to undo.
  if (!textured && !OpenDevice()) {
    state.SkipWithError("no OpenGL device");
    return;
  }
  BuildMathTables();
  vt_test::CountingTextureService service;
  FakeWorldInputs world;
  FillTerrain(world, 64, 48);
  vt_test::TestTexture ground(16, 32, vt_test::TexturePattern::kFlat), water(24, 32, vt_test::TexturePattern::kFlat),
      decal(1, 32, vt_test::TexturePattern::kFlat);
  TerrainLayerTextures = {ground.get(), water.get(), nullptr, nullptr, nullptr};
  // The untextured run keeps the bind operations it finds, as it really draws.
  if (textured) {
    FillEmpty(RendererOps.RenderSetTextureWrap);
    FillEmpty(RendererOps.RenderSetTexture);
  }
  TerrainBatches().SetStorage(&OpenGLTerrainBatchStorage());
  // One untimed pass; the decal calls reuse its result, so projection stays out of the
  // measurement.
  OpenGLTerrainOverlay(1, 0, 0, 0);  // the projected vertices
  // The largest decal, 32 cells, reaches (52, 48), still inside the visible rectangle that ends at
  // (71, 55).
  constexpr int x0 = 20, y0 = 16;
  CTexture* texture = textured ? decal.get() : nullptr;
  for (auto _ : state) {
    TerrainBatches().ResetBatchCount();
    int r = OpenGLTerrainDecal(texture, 0, x0, y0, x0 + cells, y0 + cells, x0 + 0.5f, y0 + 0.5f, 20, -2.0f, -2.0f,
                               2.0f, 2.0f);
    benchmark::DoNotOptimize(r);
  }
  // OpenGL may queue commands, so this waits for the last of them. It stands after the loop, so
  // the wait itself is not timed.
  if (!textured) glFinish();
  state.counters["per_quad"] = benchmark::Counter(cells * cells, benchmark::Counter::kIsIterationInvariantRate |
                                                                     benchmark::Counter::kInvert);
  TerrainBatches().ReleaseAll();
  TerrainBatches().SetStorage(nullptr);
  TerrainLayerTextures = {};
  // Undone only where the empty binds were installed. A reset after an untextured run would also
  // touch operations in use with the device, which OpenDevice opens just once.
  if (textured) ResetRendererOps();
}

// The untextured case comes last, so in the default order the resets of the textured cases are
// over before the device opens.
BENCHMARK(TerrainDecal)->ArgNames({"cells", "textured"})->Args({8, 1})->Args({32, 1})->Args({8, 0});

}  // namespace
