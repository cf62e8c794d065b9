// Appending terrain quads to the batch store on the OpenGL storage, over 1, 16 and 512 keys
// (one current batch per key, as the overlay keeps them), 8192 quads per frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "graphics/backends/terrain_batch_store.h"
#include "graphics/opengl/gl_terrain_storage.h"

namespace {

constexpr int kQuadsPerFrame = 8192;

void AppendQuads(benchmark::State& state) {
  int keys = static_cast<int>(state.range(0));
  CTerrainBatchStore store;
  store.SetStorage(&OpenGLTerrainBatchStorage());
  std::vector<int> current(keys);
  TerrainBatchVertex corners[4] = {};
  for (int j = 0; j < 4; ++j) corners[j] = {static_cast<float>(j & 1), static_cast<float>(j >> 1), 0.5f, 1.0f,
                                            {1, 1, 1, 1}, 255.0f, 0, 0, 0};
  for (auto _ : state) {
    store.ResetBatchCount();
    for (int k = 0; k < keys; ++k) current[k] = -1;
    for (int q = 0; q < kQuadsPerFrame; ++q) {
      int key = q % keys;
      current[key] = store.AppendQuad(current[key], nullptr, key, corners, q & 1);
    }
    benchmark::DoNotOptimize(store.batchCount);
  }
  state.counters["per_quad"] =
      benchmark::Counter(kQuadsPerFrame, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["batches"] = store.batchCount;
  store.ReleaseAll();
}

BENCHMARK(AppendQuads)->Arg(1)->Arg(16)->Arg(512);

}  // namespace
