// Effect drawing through the recording renderer with its log off: 500 camera-facing sprites per
// frame (the turn, timing, cell, colour, fog and two projected triangles each).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/math_tables.h"
#include "graphics/camera.h"
#include "graphics/effect_object.h"
#include "graphics/mesh_object.h"
#include "graphics/renderer_ops.h"
#include "tests/support/effect_builder.h"
#include "tests/support/recording_renderer.h"

namespace {

constexpr int kSprites = 500;

std::unique_ptr<CEffectObject> MakeSprite(int i) {
  std::unique_ptr<CEffectObject> e = vt_test::NewEffect(eEffectExplosion);
  e->framePeriod = 2;
  e->frameCount = 16;
  e->framesAcross = 4;
  e->cellU = e->cellV = 0.25f;
  e->additive = i & 1;
  return e;
}

void SetView() {
  memset(viewMatrix, 0, sizeof viewMatrix);
  viewMatrix[0] = viewMatrix[6] = viewMatrix[9] = 1.0f;
  viewMatrix[14] = 50.0f;
  viewFocal = 400.0f;
  currentCamera.headingStep = 40;
  currentCamera.pitchStep = 20;
}

void BM_DrawSprites(benchmark::State& state) {
  BuildMathTables();
  vt_test::ResetGraphicsGlobals();
  vt_test::RecordingRenderer renderer;
  renderer.log.SetRecording(false);
  renderer.FillTable();
  SetView();
  std::vector<std::unique_ptr<CEffectObject>> sprites;
  for (int i = 0; i < kSprites; ++i) sprites.push_back(MakeSprite(i));
  for (auto _ : state) {
    for (int i = 0; i < kSprites; ++i) {
      memset(modelMatrix, 0, sizeof modelMatrix);
      modelMatrix[3][0] = static_cast<float>(i % 32);
      modelMatrix[3][1] = static_cast<float>(i / 32);
      modelMatrix[3][3] = 1.0f;
      benchmark::DoNotOptimize(sprites[i]->Draw(nullptr, 0, 0));
    }
  }
  state.counters["per_sprite_us"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSprites,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["per_sprite_budget_us"] = 1e-6;
  vt_test::ResetGraphicsGlobals();
}
BENCHMARK(BM_DrawSprites)->Unit(benchmark::kMicrosecond);

}  // namespace
