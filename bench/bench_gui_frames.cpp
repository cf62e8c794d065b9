// Skinned frames: 1,000 elements of mixed skins and sizes built from their skin parts, against
// the same frames copied from model layouts (ns per element).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "graphics/texture.h"
#include "gui/gui_element.h"
#include "gui/gui_skin.h"
#include "gui/interface_tables.h"
#include "gui/text/gui_text_layout.h"

namespace {

// Compares BuildFrame working from the skin parts with BuildFrame copying a model layout, over the
// same elements. CBenchFrames makes the atlas, three skins and the elements that share them.
// BuildAll serves both benchmarks and differs only in the model it passes.
constexpr int kElements = 1000;

struct CBenchFrames {
  CBenchFrames() {
    // The atlas takes index 0 in the texture table, the index the pieces below carry; this relies
    // on the table being empty, as the destructor leaves it.
    CTexture* atlas = CreateBlankTexture(256, 256, 1, 0x80, "BenchAtlas", -1);
    InterfaceTextures.Add(atlas);
    // Skin 0: one contiguous 18 x 18 picture; skin 1: nine separate pieces; skin 2: fixed size.
    const int rects[2][9][4] = {
        {{4, 4, 14, 14}, {4, 0, 14, 4}, {4, 14, 14, 18}, {0, 4, 4, 14}, {14, 4, 18, 14}, {0, 0, 4, 4}, {14, 0, 18, 4},
         {0, 14, 4, 18}, {14, 14, 18, 18}},
        {{40, 40, 50, 50}, {40, 20, 50, 24}, {40, 70, 50, 74}, {20, 40, 24, 50}, {70, 40, 74, 50}, {20, 20, 24, 24},
         {70, 20, 74, 24}, {20, 70, 24, 74}, {70, 70, 74, 74}}};
    for (int k = 0; k < 3; ++k) {
      auto skin = std::make_unique<CGuiSkin>();
      auto* part = new CGuiSkinPart;
      for (int i = 0; i < kSkinPieceCount; ++i) {
        // Skins 0 and 2 share the first set of rectangles; only skin 1 takes the second.
        const int* r = rects[k == 1][i];
        part->pieces[i] = {{r[0], r[1], r[2], r[3]}, 0};
      }
      skin->AddPart(part);
      if (k == 2) skin->flags = kSkinFixedWidth | kSkinFixedHeight | kSkinWidthComputed | kSkinHeightComputed;
      skins.push_back(std::move(skin));
    }
    for (int i = 0; i < kElements; ++i) {
      auto element = std::make_unique<CGuiElement>();
      // Widths run from 18 to 217 and heights from 18 to 77, so no element is smaller than the 18
      // x 18 picture. Element 7 is 77 x 49 and uses skin 1.
      int width = 18 + (i * 37) % 200, height = 18 + (i * 13) % 60;
      element->Create({0, 0, width, height}, skins[i % 3].get());
      elements.push_back(std::move(element));
    }
  }
  ~CBenchFrames() { InterfaceTextures.SetSize(0); }
  std::vector<std::unique_ptr<CGuiSkin>> skins;
  // Declared after the skins so that the elements are destroyed first, while the skins they were
  // created with still exist.
  std::vector<std::unique_ptr<CGuiElement>> elements;
};

void BuildAll(benchmark::State& state, bool fromModels) {
  CBenchFrames bench;
  std::vector<CGuiTextLayout*> models;
  for (auto& element : bench.elements) {
    // Built in both modes, so each timed loop starts after the same preparation.
    models.push_back(new CGuiTextLayout);
    element->BuildFrame(models.back(), nullptr);
  }
  // Holds an iteration's layouts until the timer is paused: allocating them is timed, releasing
  // them is not.
  std::vector<CGuiTextLayout*> built(kElements);
  for (auto _ : state) {
    for (int i = 0; i < kElements; ++i) {
      built[i] = new CGuiTextLayout;
      bench.elements[i]->BuildFrame(built[i], fromModels ? models[i] : nullptr);
    }
    state.PauseTiming();
    for (CGuiTextLayout* layout : built) layout->Release();
    state.ResumeTiming();
  }
  for (CGuiTextLayout* model : models) model->Release();
  state.counters["ns_per_element"] = benchmark::Counter(
      kElements * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FramesFromSkins(benchmark::State& state) { BuildAll(state, false); }
void BM_FramesFromModels(benchmark::State& state) { BuildAll(state, true); }
BENCHMARK(BM_FramesFromSkins)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FramesFromModels)->Unit(benchmark::kMicrosecond);

}  // namespace
