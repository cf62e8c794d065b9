// Glide texture memory: placing 256 x 256 textures in 4 MB until it is full and freeing them
// again, and the texel conversion into the three 16-bit formats.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/alloc.h"
#include "graphics/glide/glide_device.h"
#include "graphics/glide/glide_texture_memory.h"
#include "graphics/texture_image.h"
#include "platform/glide_hooks.h"

namespace {

const CTextureImage* Owner(int n) {
  static char owners[64];
  return reinterpret_cast<const CTextureImage*>(&owners[n % 64]);
}

// Each iteration fills the memory with 64-block runs, then frees every one.
void BM_FillAndFreeBlocks(benchmark::State& state) {
  CGlideTextureMemory memory;
  memory.SetRange(0, 4u << 20, pal::glide::GR_TMU0);
  std::vector<uint32_t> addresses;
  int64_t placed = 0;
  for (auto _ : state) {
    addresses.clear();
    for (int first; (first = memory.FindRun(64)) >= 0;)
      addresses.push_back(memory.Take(first, 64, Owner(static_cast<int>(addresses.size()))));
    for (size_t i = 0; i < addresses.size(); ++i) memory.Free(addresses[i], Owner(static_cast<int>(i)));
    placed += static_cast<int64_t>(addresses.size());
  }
  state.counters["time_per_placement"] =
      benchmark::Counter(static_cast<double>(placed), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FillAndFreeBlocks);

void BM_ConvertTexels(benchmark::State& state) {
  const uint32_t format = static_cast<uint32_t>(state.range(0));
  std::vector<uint32_t> source(256 * 256);
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint32_t>(i * 2654435761u);
  std::vector<uint16_t> out(source.size());
  for (auto _ : state) {
    ConvertGlideTexels(source.data(), static_cast<uint32_t>(source.size()), format, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size() * 4));
}
BENCHMARK(BM_ConvertTexels)
    ->Arg(pal::glide::GR_TEXFMT_RGB_565)
    ->Arg(pal::glide::GR_TEXFMT_ARGB_1555)
    ->Arg(pal::glide::GR_TEXFMT_ARGB_4444);

// Whole uploads on the board library: 256 x 256 images, one level, until 4 MB is full, then
// every one freed; the time per upload includes the conversion and the download.
void BM_UploadImagesUntilFull(benchmark::State& state) {
  pal::glide::ResetLibrary();
  if (!InitGlideDevice("glide3x.dll", nullptr, 1, 640, 480, 0)) {
    state.SkipWithError("the board did not open");
    return;
  }
  std::vector<CTextureImage*> images;
  for (int i = 0; i < 32; ++i) {
    CTextureImage* image = CreateTextureImage();
    image->format = eTexelRgba;
    image->width = image->height = 256;
    image->mipLevels = 1;
    image->pixelCount = 256 * 256;
    image->pixels = AllocZeroedArray(image->pixelCount, 4);
    images.push_back(image);
  }
  int64_t uploads = 0;
  for (auto _ : state) {
    int placed = 0;
    for (CTextureImage* image : images) {
      image->requestedQuality = 4096;
      if (!GlideCreateTexture(image)) break;
      ++placed;
    }
    for (int i = 0; i < placed; ++i) GlideDestroyTexture(images[i]);
    uploads += placed;
  }
  state.counters["time_per_upload"] = benchmark::Counter(
      static_cast<double>(uploads), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  for (CTextureImage* image : images) ReleaseTextureImageRef(image);
  CloseGlideDevice(0);
  ClearGlideTextureMemory();
}
BENCHMARK(BM_UploadImagesUntilFull);

}  // namespace
