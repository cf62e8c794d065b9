// A list box of 1,000 items: time per insertion, unsorted and sorted (random texts, so sorted
// insertions land all over the list), and per wheel step over the filled list.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/random.h"
#include "gui/controls/list_box.h"
#include "gui/gui_skin.h"
#include "gui/gui_window.h"
#include "gui/interface_definition.h"
#include "gui/interface_tables.h"
#include "gui/text/gui_text_layout.h"
#include "gui/window_manager.h"
#include "tests/support/gui_bar_skins.h"

namespace {

// Measures a list box as it is filled and as it is scrolled. CListScreen prepares the skin table,
// the window and the item texts, and MakeList and Fill work on its window and texts. The insertion
// runs make a new list in each iteration and differ only in style bit 0x2; the wheel run fills one
// list before its loop.
constexpr int kItems = 1000;
constexpr int kWheelSteps = 1000;

// A skin with 2-pixel edges whose frame part names font 0 and the sub-skins.
CGuiSkin* Skin(std::vector<int32_t> subSkins, int fixedWidth, int fixedHeight) {
  CGuiSkin* skin = vt_test::MakeBarSkin({2, 2, 2, 2}, 10, 10, fixedWidth, fixedHeight, subSkins);
  FindSkinPart(skin, 0)->data[0] = 0;
  return skin;
}

struct CListScreen {
  CListScreen() {
    InterfaceScaleX = InterfaceScaleY = 1.0f;
    vt_test::AddFaceFont("DejaVu Sans", 16);
    // Makes 22 empty slots, 0 to 21, so the skins can be assigned by number; kListBoxSkin has to
    // lie in that range too.
    for (int i = 0; i <= 21; ++i) InterfaceSkins.Add(nullptr);
    // The numbers in braces are slots of this same table: 10 refers to 11, 13 to 14, and the list
    // box to 13, 10, 12 and 21. Each of them is filled here.
    InterfaceSkins[10] = Skin({11}, 12, 0);
    InterfaceSkins[11] = Skin({}, 12, 12);
    InterfaceSkins[12] = Skin({}, 12, 12);
    InterfaceSkins[13] = Skin({14}, 0, 12);
    InterfaceSkins[14] = Skin({}, 12, 12);
    InterfaceSkins[kListBoxSkin] = Skin({13, 10, 12, 21}, 0, 0);
    InterfaceSkins[21] = Skin({}, 0, 0);
    windowSkin.AddPart(new CGuiSkinPart);
    window = new CGuiWindow(0x400001 | kStyleVisible, {0, 0, 640, 480}, &windowSkin);
    window->Open(nullptr, 0, 0, 0);
    // A fixed seed, so that every run inserts the same texts in the same order.
    CRandom random(7);
    for (int i = 0; i < kItems; ++i) {
      char text[32];
      snprintf(text, sizeof text, "Saved game %05d", random.Next());
      // Stops before the terminator; the array starts zeroed, so each text still ends in a null.
      for (int c = 0; text[c]; ++c) texts[i][c] = static_cast<char16_t>(text[c]);
    }
  }
  ~CListScreen() {
    while (GuiWindowStack().GetSize() > 0) RemoveWindow(GuiWindowStack()[GuiWindowStack().GetSize() - 1]);
    window->Release();
    FreeInterfaceResources();
  }
  // The caller must call Destroy and then Release on the list before the screen goes, as the
  // destructor deals only with windows and tables.
  CGuiListBox* MakeList(uint32_t style) {
    auto* list = new CGuiListBox;
    list->Init(0x90000000 | style, {20, 20, 320, 420}, window, 1, nullptr);
    return list;
  }
  void Fill(CGuiListBox* list) {
    // Asks for the place after the last item; a sorted list chooses the place by text instead.
    for (int i = 0; i < kItems; ++i) list->InsertItem(list->ItemCount(), texts[i], 0);
  }
  CGuiSkin windowSkin;
  CGuiWindow* window = nullptr;
  // 64,000 bytes held in the struct itself, so they sit on the stack of the benchmark function.
  char16_t texts[kItems][32] = {};
};

void InsertItems(benchmark::State& state, uint32_t style) {
  CListScreen screen;
  // Creating the list is timed along with the insertions, so each one carries a thousandth of that
  // cost.
  for (auto _ : state) {
    CGuiListBox* list = screen.MakeList(style);
    screen.Fill(list);
    state.PauseTiming();
    list->Destroy();
    list->Release();
    state.ResumeTiming();
  }
  state.counters["ns_per_insert"] = benchmark::Counter(
      kItems * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_InsertUnsorted(benchmark::State& state) { InsertItems(state, 0); }
void BM_InsertSorted(benchmark::State& state) { InsertItems(state, 0x2); }
BENCHMARK(BM_InsertUnsorted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertSorted)->Unit(benchmark::kMillisecond);

void BM_WheelSteps(benchmark::State& state) {
  CListScreen screen;
  CGuiListBox* list = screen.MakeList(0);
  screen.Fill(list);
  // The direction flips every 100 steps, starting with -120. That makes five blocks each way per
  // iteration, so the steps cancel out. The point (100, 100) lies inside the list.
  for (auto _ : state)
    for (int i = 0; i < kWheelSteps; ++i) list->OnMouseWheel(100, 100, (i / 100) % 2 ? 120 : -120, 0);
  state.counters["ns_per_step"] = benchmark::Counter(
      kWheelSteps * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  list->Destroy();
  list->Release();
}
BENCHMARK(BM_WheelSteps)->Unit(benchmark::kMillisecond);

}  // namespace
