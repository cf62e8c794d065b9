// Glide texture memory: placing 256 x 256 textures in 4 MB until it is full and freeing them
// again, and the texel conversion into the three 16-bit formats.
#include <benchmark/benchmark.h>

#include <vector>

#include "graphics/glide/glide_texture_memory.h"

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
  state.counters["ns_per_placement"] =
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

}  // namespace
