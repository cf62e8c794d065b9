// Fifty push buttons in a window pressed and released in turn: layouts built per 1,000 toggles
// after the first round (the pressed and released looks come from the layout cache) and the
// time per toggle.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "gui/gui_button.h"
#include "gui/gui_skin.h"
#include "gui/gui_window.h"
#include "gui/interface_tables.h"
#include "gui/text/gui_text_layout.h"
#include "gui/window_manager.h"

namespace {

// Drives real push buttons through their window's own mouse handlers and counts the frame layouts
// this causes. CBenchButton overrides BuildFrame to bump the shared g_layoutsBuilt, CButtonScreen
// lays the buttons out, and Toggle sends one press and one release. The benchmark plays one
// untimed round, then clears the counter in each iteration, so the reported count is that of the
// last iteration.
constexpr int kButtons = 50;
constexpr int kToggles = 1000;
int g_layoutsBuilt = 0;

class CBenchButton : public CGuiButton {
 public:
  void BuildFrame(CGuiTextLayout* layout, CGuiTextLayout* model) override {
    ++g_layoutsBuilt;
    CGuiButton::BuildFrame(layout, model);
  }
};

// A framed part for the key: nine pieces in a 64 x 64 atlas.
CGuiSkinPart* FramedPart(int key) {
  auto* part = new CGuiSkinPart;
  part->key = static_cast<uint16_t>(key);
  // Piece order is centre, top, bottom, left, right, then the corners top left, top right, bottom
  // left and bottom right.
  const int rects[9][4] = {{4, 4, 60, 60}, {4, 0, 60, 4},  {4, 60, 60, 64}, {0, 4, 4, 60},   {60, 4, 64, 60},
                           {0, 0, 4, 4},   {60, 0, 64, 4}, {0, 60, 4, 64},  {60, 60, 64, 64}};
  for (int i = 0; i < kSkinPieceCount; ++i)
    part->pieces[i] = {{rects[i][0], rects[i][1], rects[i][2], rects[i][3]}, -1};
  return part;
}

struct CButtonScreen {
  CButtonScreen() {
    InterfaceScaleX = InterfaceScaleY = 1.0f;
    skin.AddPart(FramedPart(0));
    skin.AddPart(FramedPart(static_cast<int>(kButtonPressed)));
    window = new CGuiWindow(0x400001 | kStyleVisible, {0, 0, 1000, 500}, &skin);
    window->Open(nullptr, 0, 0, 0);
    for (int i = 0; i < kButtons; ++i) {
      auto* button = new CBenchButton;
      // Ten buttons to a row on a 100-pixel grid: button 23 gets the cell at (300, 200) and the
      // rectangle {310, 210, 390, 240}.
      const int left = (i % 10) * 100, top = (i / 10) * 100;
      button->InitW(u"Button", 0x90000000, {left + 10, top + 10, left + 90, top + 40}, window, i, &skin);
      buttons.push_back(button);
    }
  }
  ~CButtonScreen() {
    // The buttons go before their window, and the interface tables are freed last.
    for (CGuiButton* button : buttons) button->Release();
    while (GuiWindowStack().GetSize() > 0) RemoveWindow(GuiWindowStack()[GuiWindowStack().GetSize() - 1]);
    window->Release();
    FreeInterfaceResources();
  }
  // Presses and releases at the button's centre, (350, 225) for button 23. The index wraps, so
  // 1,000 toggles press each of the 50 buttons 20 times.
  void Toggle(int i) {
    CGuiButton* button = buttons[i % kButtons];
    const int x = (button->rect.left + button->rect.right) / 2,
              y = (button->rect.top + button->rect.bottom) / 2;
    window->OnLeftDown(x, y, 1);
    window->OnLeftUp(x, y, 0);
  }
  CGuiSkin skin;
  CGuiWindow* window = nullptr;
  std::vector<CGuiButton*> buttons;
};

void BM_ToggleButtons(benchmark::State& state) {
  CButtonScreen screen;
  g_layoutsBuilt = 0;
  for (int i = 0; i < kButtons; ++i) screen.Toggle(i);  // the first round builds the pressed looks
  // Saved here because the timed loop resets the counter.
  const int firstRound = g_layoutsBuilt;
  int perThousand = 0;
  for (auto _ : state) {
    g_layoutsBuilt = 0;
    for (int i = 0; i < kToggles; ++i) screen.Toggle(i);
    perThousand = g_layoutsBuilt;
  }
  state.counters["layouts_first_round"] = firstRound;
  state.counters["layouts_per_1000_toggles"] = perThousand;
  // Inverted rate: an iteration of 2 ms divided by 1000 * 1e-9 gives 2,000 ns per toggle.
  state.counters["ns_per_toggle"] = benchmark::Counter(
      kToggles * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ToggleButtons)->Unit(benchmark::kMicrosecond);

}  // namespace
