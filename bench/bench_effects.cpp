// Effect drawing through the recording renderer with its log off: 500 camera-facing sprites per
// frame (the turn, timing, cell, colour, fog and two projected triangles each), and 500 zigzag
// beams of 31 vertices per frame (the seeded walk, 62 projections and 60 triangles each).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/math_tables.h"
#include "core/object_base.h"
#include "graphics/camera.h"
#include "graphics/effect_object.h"
#include "graphics/mesh_object.h"
#include "graphics/model_object_access.h"
#include "graphics/renderer_ops.h"
#include "tests/support/effect_builder.h"
#include "tests/support/recording_renderer.h"

namespace {

// Times CEffectObject::Draw for two kinds of effect, with a recording renderer that fills the
// renderer table but keeps no log. Each benchmark first makes a QuietRenderer, which sets up the
// global matrices and camera that drawing depends on, and then builds its effects outside the
// timed loop. Sprites take their place from the global model matrix, while beams ask the installed
// object access for the two ends of their carrier. Both report the time per effect next to a
// budget.
constexpr int kSprites = 500;

std::unique_ptr<CEffectObject> MakeSprite(int i) {
  std::unique_ptr<CEffectObject> e = vt_test::NewEffect(eEffectExplosion);
  e->framePeriod = 2;
  // The 16 frames lie 4 across, so a cell is a quarter of the texture wide and high. Odd sprites
  // are additive, which mixes both kinds evenly.
  e->frameCount = 16;
  e->framesAcross = 4;
  e->cellU = e->cellV = 0.25f;
  e->additive = i & 1;
  return e;
}

void SetView() {
  memset(viewMatrix, 0, sizeof viewMatrix);
  // Entries 6 and 9 exchange the y and z axes, and entry 14 shifts the scene by 50 along the
  // view's z.
  viewMatrix[0] = viewMatrix[6] = viewMatrix[9] = 1.0f;
  viewMatrix[14] = 50.0f;
  viewFocal = 400.0f;
  currentCamera.headingStep = 40;
  currentCamera.pitchStep = 20;
}

// The recording renderer with its log off, a fixed view, and the graphics state put back after.
struct QuietRenderer {
  QuietRenderer() {
    BuildMathTables();
    // The reset comes before the table and the view are filled, so that it cannot undo them.
    vt_test::ResetGraphicsGlobals();
    renderer.log.SetRecording(false);
    renderer.FillTable();
    SetView();
  }
  ~QuietRenderer() { vt_test::ResetGraphicsGlobals(); }
  // The destructor's body runs before its members are destroyed, so the globals are reset while
  // the renderer still exists.
  vt_test::RecordingRenderer renderer;
};

void BM_DrawSprites(benchmark::State& state) {
  QuietRenderer quiet;
  std::vector<std::unique_ptr<CEffectObject>> sprites;
  for (int i = 0; i < kSprites; ++i) sprites.push_back(MakeSprite(i));
  for (auto _ : state) {
    for (int i = 0; i < kSprites; ++i) {
      // The matrix is global and is rebuilt for each sprite. Sprites stand in rows of 32: sprite
      // 33 is at x = 1, y = 1.
      memset(modelMatrix, 0, sizeof modelMatrix);
      modelMatrix[3][0] = static_cast<float>(i % 32);
      modelMatrix[3][1] = static_cast<float>(i / 32);
      modelMatrix[3][3] = 1.0f;
      benchmark::DoNotOptimize(sprites[i]->Draw(nullptr, 0, 0));
    }
  }
  // An inverted rate is in seconds per sprite, so the budget of 1e-6 beside it is one microsecond.
  state.counters["per_sprite_us"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kSprites,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["per_sprite_budget_us"] = 1e-6;
}
BENCHMARK(BM_DrawSprites)->Unit(benchmark::kMicrosecond);

// A carrier far enough from its target for the longest strip.
struct BeamCarrier : CPersistentObject {
  int x = 0, y = 0;
  uint16_t target[3] = {};
};

class BeamCarrierAccess : public CModelObjectAccess {
 public:
  // The cast is unchecked: while this access is installed, only a BeamCarrier may be passed to
  // Draw.
  static BeamCarrier* Of(CPersistentObject* o) { return static_cast<BeamCarrier*>(o); }
  void GetPosition(CPersistentObject* o, int* x, int* y) override { *x = Of(o)->x, *y = Of(o)->y; }
  void GetTargetPoint(CPersistentObject* o, uint16_t point[3]) override {
    for (int i = 0; i < 3; ++i) point[i] = Of(o)->target[i];
  }
};

void BM_DrawZigzagBeams(benchmark::State& state) {
  QuietRenderer quiet;
  BeamCarrierAccess access;
  SetModelObjectAccess(&access);
  std::vector<std::unique_ptr<CEffectObject>> beams;
  std::vector<std::unique_ptr<BeamCarrier>> carriers;
  for (int i = 0; i < kSprites; ++i) {
    beams.push_back(vt_test::NewEffect(i & 1 ? eEffectElectricalCannon : eEffectLighting));
    beams.back()->halfWidth = 0.2f;
    carriers.emplace_back(new BeamCarrier);
    carriers.back()->x = 256 * (i % 32);
    carriers.back()->y = 256 * (i / 32);
    // The offset of 4000 by 1000 makes each beam about 4123 units long. The largest x is 256 * 31
    // + 4000 = 11936, which fits the 16-bit target.
    carriers.back()->target[0] = static_cast<uint16_t>(carriers.back()->x + 4000);
    carriers.back()->target[1] = static_cast<uint16_t>(carriers.back()->y + 1000);
  }
  for (auto _ : state)
    for (int i = 0; i < kSprites; ++i) benchmark::DoNotOptimize(beams[i]->Draw(carriers[i].get(), 0, 0));
  state.counters["per_beam_us"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kSprites,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["per_beam_budget_us"] = 3e-6;
  // Cleared because the installed object is a local of this function.
  SetModelObjectAccess(nullptr);
}
BENCHMARK(BM_DrawZigzagBeams)->Unit(benchmark::kMicrosecond);

}  // namespace
