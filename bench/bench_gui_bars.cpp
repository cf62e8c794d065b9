// A scroll bar's thumb dragged over 1,000 mouse moves while captured: time per move and the
// layouts built while only the thumb moves (its quads are moved in place).
#include <benchmark/benchmark.h>

#include "gui/controls/range_control.h"
#include "gui/gui_skin.h"
#include "gui/gui_window.h"
#include "gui/interface_definition.h"
#include "gui/interface_tables.h"
#include "gui/text/gui_text_layout.h"
#include "gui/window_manager.h"
#include "tests/support/gui_bar_skins.h"

namespace {

constexpr int kMoves = 1000;

int32_t CountingOwner(CGuiWindow*, uint32_t, int32_t, int32_t) { return 1; }

struct CBarScreen {
  CBarScreen() {
    InterfaceScaleX = InterfaceScaleY = 1.0f;
    windowSkin.AddPart(new CGuiSkinPart);
    vt_test::MakeDefaultBarSkins();
    window = new CGuiWindow(0x400001 | kStyleVisible, {0, 0, 1000, 100}, &windowSkin);
    window->Open(&CountingOwner, 0, 0, 0);
    bar = new CGuiScrollBar;
    bar->Init(0x90000000, {0, 0, 1000, 10}, window, 1, nullptr);
    bar->SetRange(0, 10000, 1);
  }
  ~CBarScreen() {
    bar->Release();
    while (GuiWindowStack().GetSize() > 0) RemoveWindow(GuiWindowStack()[GuiWindowStack().GetSize() - 1]);
    window->Release();
    FreeInterfaceResources();
  }
  CGuiSkin windowSkin;
  CGuiWindow* window = nullptr;
  CGuiScrollBar* bar = nullptr;
};

void BM_DragThumb(benchmark::State& state) {
  CBarScreen screen;
  CGuiScrollBar* bar = screen.bar;
  screen.window->OnLeftDown(15, 5, 1);  // on the thumb: captured
  const CGuiTextLayout* thumbLayout = bar->thumb->CurrentLayout();
  const CGuiTextLayout* barLayout = bar->CurrentLayout();
  int layoutsBuilt = 0;
  for (auto _ : state) {
    for (int i = 0; i < kMoves; ++i) {
      // Back and forth across the whole track and a little past both ends.
      const int x = (i / 500) % 2 ? 1000 - (i % 500) * 2 : (i % 500) * 2;
      screen.window->OnMouseMove(x, 5, 1);
    }
    layoutsBuilt += (bar->thumb->CurrentLayout() != thumbLayout) + (bar->CurrentLayout() != barLayout);
  }
  screen.window->OnLeftUp(500, 5, 0);
  state.counters["layouts_built"] = layoutsBuilt;
  state.counters["ns_per_move"] = benchmark::Counter(
      kMoves * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DragThumb)->Unit(benchmark::kMicrosecond);

}  // namespace
