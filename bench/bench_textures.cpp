// Texture binding: a bind of a resident image against one call of the slot it ends in, the
// texture bind over it, an eviction storm of 500 images over a budget of 50 timed per failed
// upload, and registry lookups among 2,000 textures.
#include <benchmark/benchmark.h>

#include <vector>

#include <string>

#include "graphics/renderer_ops.h"
#include "graphics/texture.h"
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
  ClearTextureImages(images);
}
BENCHMARK(BM_BoundSlotCall);

// Called as a function, as drawing code calls it, so the loop cannot keep its loads in registers.
__attribute__((noinline)) void BindImage(CTextureImage* image, uint32_t quality) { BindTextureImage(image, quality); }

void BM_BindResidentImage(benchmark::State& state) {
  FillSlots();
  g_budget = 1 << 30;
  CTextureImageArray images;
  CreateBlankImages(images, 1, 64, 64, 0x2, -1);
  BindImage(images[0], 4096);
  for (auto _ : state) BindImage(images[0], 4096);
  ClearTextureImages(images);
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
  ClearTextureImages(images);
  g_budget = 1 << 30;
}
BENCHMARK(BM_EvictionStorm);

void BM_BindResidentTexture(benchmark::State& state) {
  FillSlots();
  g_budget = 1 << 30;
  CTexture* texture = CreateBlankTexture(64, 64, 4, 0, "Textures\\Bench.tex", -1);
  BindTexture(texture, 2, 0x1000);
  for (auto _ : state) BindTexture(texture, 2, 0x1000);
  ReleaseTexture(texture);
}
BENCHMARK(BM_BindResidentTexture);

// A hit adds a reference; the loop takes it back to keep the count where it was.
void BM_LoadTextureHit(benchmark::State& state) {
  std::vector<CTexture*> textures;
  for (int i = 0; i < 2000; ++i)
    textures.push_back(CreateBlankTexture(1, 1, 1, 0, ("Textures\\Unit" + std::to_string(i) + ".tex").c_str(), 0));
  std::vector<std::string> names;
  for (int k = 0; k < 2000; ++k) names.push_back("TEXTURES\\unit" + std::to_string((k * 7919) % 2000) + ".TEX");
  int i = 0;
  for (auto _ : state) {
    CTexture* hit = LoadTexture(names[i].c_str(), 0);
    benchmark::DoNotOptimize(hit);
    --hit->refCount;
    i = (i + 1) % 2000;
  }
  for (CTexture* texture : textures) ReleaseTexture(texture);
}
BENCHMARK(BM_LoadTextureHit);

}  // namespace
