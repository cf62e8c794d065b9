// Drawing 2,000 GUI quads through a table of empty renderer slots, against 2,000 bare
// RenderQuadLit calls, with the heap allocations of each frame counted.
#include <benchmark/benchmark.h>

#include "bench/allocation_counter.h"
#include "graphics/renderer_ops.h"
#include "graphics/texture.h"
#include "graphics/texture_image.h"
#include "gui/gui_quad.h"

namespace {

// Sets the cost of CGuiQuad::Draw against that of calling the quad slot directly. FillSlots
// replaces the renderer with stubs, so no real drawing is timed, and it has to run before a
// texture is made or a quad drawn.
constexpr int kQuads = 2000;

void QuadLit(float, float, float, float, float, float, float, float, uint32_t, float) {
  // A compiler barrier, which keeps the otherwise empty call from being optimised away.
  benchmark::ClobberMemory();
}

void FillSlots() {
  ResetRendererOps();
  FillEmpty(RendererOps.RenderBlendAlpha);
  FillEmpty(RendererOps.RenderSetTextureFilter);
  FillEmpty(RendererOps.RenderSetDepthTest);
  FillEmpty(RendererOps.RenderSetTexture);
  FillEmpty(RendererOps.RenderBindTextureStates);
  FillEmpty(RendererOps.RenderSelectTextureMemory);
  // These two return 1 rather than nothing, so their callers get a nonzero result.
  FillReturnOne(RendererOps.RenderCreateTexture);
  FillReturnOne(RendererOps.RenderAllocTextureMemory);
  FillEmpty(RendererOps.RenderDestroyTexture);
  FillEmpty(RendererOps.RenderFreeTextureMemory);
  RendererOps.RenderQuadLit = QuadLit;
  RendererOps.depthFar = 1.0f;
  TextureSwitch = 1;
}

void BM_BareQuadLit(benchmark::State& state) {
  FillSlots();
  for (auto _ : state)
    for (int i = 0; i < kQuads; ++i)
      RendererOps.RenderQuadLit(static_cast<float>(i), 10.0f, 0.0f, 10.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0xFFFFFFFF,
                                0.001f);
  state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_BareQuadLit);

void BM_DrawGuiQuads(benchmark::State& state) {
  FillSlots();
  CTexture* texture = CreateBlankTexture(16, 16, 4, 0x80, "BenchQuads", -1);
  CGuiQuadList quads;
  for (int i = 0; i < kQuads; ++i) {
    // Quads fill rows 640 wide and 12 high: quad 1300 becomes {20, 24, 28, 36}.
    CGuiQuad& quad = quads.Add({i % 640, i / 640 * 12, i % 640 + 8, i / 640 * 12 + 12});
    // The remainders mix the settings, so that neighbouring quads differ; every third quad gets
    // 15, for instance.
    quad.Set({0, 1, 0, 1}, texture, i % 4, 0xFFFFFFFF, i % 3 ? 0 : 15, i % 2, i % 5 == 0, 0, 0, 0);
  }
  int allocations = 0;
  for (auto _ : state) {
    // Taken right around the draws, so the setup is not counted; the last frame's figure is
    // reported.
    long before = AllocationCount();
    for (int i = 0; i < kQuads; ++i) quads[i].Draw(0);
    allocations = static_cast<int>(AllocationCount() - before);
  }
  state.SetItemsProcessed(state.iterations() * kQuads);
  state.counters["allocations_per_frame"] = allocations;
  // The quads were given this texture, so they are cleared before it is released.
  quads.Clear();
  ReleaseTexture(texture);
}
BENCHMARK(BM_DrawGuiQuads);

}  // namespace

