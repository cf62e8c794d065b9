// Texture binding: a bind of a resident image against one call of the slot it ends in, and an
// eviction storm of 500 images over a budget of 50, timed per failed upload.
#include <benchmark/benchmark.h>

#include "graphics/renderer_ops.h"
#include "graphics/texture_image.h"

namespace {

int g_budget = 1 << 30;
int64_t g_failedUploads = 0;

__attribute__((noinline)) void BindStates(CTextureImage* image) { benchmark::DoNotOptimize(image); }
__attribute__((noinline)) void Destroy(CTextureImage* image) { benchmark::DoNotOptimize(image); }
__attribute__((noinline)) int Create(CTextureImage* image) {
  benchmark::DoNotOptimize(image);
  if (ResidentImages.GetSize() < g_budget) return 1;
  ++g_failedUploads;
  return 0;
}

void FillSlots() {
  RendererOps.RenderBindTextureStates = &BindStates;
  RendererOps.RenderCreateTexture = &Create;
  RendererOps.RenderDestroyTexture = &Destroy;
}

void BM_BoundSlotCall(benchmark::State& state) {
  FillSlots();
  CTextureImageArray images;
  CreateBlankImages(images, 1, 64, 64, 0x2, -1);
  for (auto _ : state) RendererOps.RenderBindTextureStates(images[0]);
  ReleaseTextureImages(images);
}
BENCHMARK(BM_BoundSlotCall);

void BM_BindResidentImage(benchmark::State& state) {
  FillSlots();
  g_budget = 1 << 30;
  CTextureImageArray images;
  CreateBlankImages(images, 1, 64, 64, 0x2, -1);
  BindTextureImage(images[0], 4096);
  for (auto _ : state) BindTextureImage(images[0], 4096);
  ReleaseTextureImages(images);
}
BENCHMARK(BM_BindResidentImage);

// Every bind of a new frame misses: the image was evicted, so the upload fails, the list is
// sorted, and the least recently used image goes.
void BM_EvictionStorm(benchmark::State& state) {
  FillSlots();
  g_budget = 50;
  CTextureImageArray images;
  CreateBlankImages(images, 500, 16, 16, 0x2, -1);
  g_failedUploads = 0;
  int next = 0;
  for (auto _ : state) {
    ++RendererOps.frameStamp;
    BindTextureImage(images[next], 4096);
    next = (next + 1) % 500;
  }
  state.counters["failed uploads"] = static_cast<double>(g_failedUploads);
  state.counters["per failed upload"] = benchmark::Counter(static_cast<double>(g_failedUploads),
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  ReleaseTextureImages(images);
  g_budget = 1 << 30;
}
BENCHMARK(BM_EvictionStorm);

}  // namespace
