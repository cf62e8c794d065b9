// Typing 1,000 characters into a wrapped multi-line edit that follows its caret: the time of the
// first keys against the last (each key measures the whole text again for the bars and the caret).
#include <benchmark/benchmark.h>

#include <chrono>

#include "gui/controls/edit_control.h"
#include "gui/gui_skin.h"
#include "gui/gui_window.h"
#include "gui/interface_definition.h"
#include "gui/interface_tables.h"
#include "gui/text/gui_text_layout.h"
#include "gui/window_manager.h"
#include "tests/support/gui_bar_skins.h"

namespace {

constexpr int kKeys = 1000;
constexpr int kSample = 50;  // keys averaged at each end

int32_t AcceptingOwner(CGuiWindow*, uint32_t, int32_t, int32_t) { return 1; }

struct CEditScreen {
  CEditScreen() {
    InterfaceScaleX = InterfaceScaleY = 1.0f;
    vt_test::AddFaceFont("DejaVu Sans", 16);
    vt_test::MakeDefaultBarSkins();
    CGuiSkin* editSkin = vt_test::MakeBarSkin({2, 2, 2, 2}, 10, 10, 0, 0, {13, 10, 12});
    FindSkinPart(editSkin, 0)->data[0] = 0;
    vt_test::SetInterfaceSkin(kEditSkin, editSkin);
    windowSkin.AddPart(new CGuiSkinPart);
    window = new CGuiWindow(0x400001 | kStyleVisible, {0, 0, 640, 480}, &windowSkin);
    window->Open(&AcceptingOwner, 0, 0, 0);
  }
  ~CEditScreen() {
    while (GuiWindowStack().GetSize() > 0) RemoveWindow(GuiWindowStack()[GuiWindowStack().GetSize() - 1]);
    window->Release();
    FreeInterfaceResources();
  }
  CGuiSkin windowSkin;
  CGuiWindow* window = nullptr;
};

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_TypeIntoWrappedEdit(benchmark::State& state) {
  CEditScreen screen;
  double first = 0.0, last = 0.0;
  int rounds = 0;
  for (auto _ : state) {
    auto* edit = new CGuiEdit;
    // ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL (word wrap) | WS_VSCROLL, shown, pixels.
    edit->Init(0x90000000 | 0x4 | 0x40 | 0x100 | 0x200000, {20, 20, 320, 220}, screen.window, 1, nullptr);
    // Keys go to it directly; unfocused it keeps the look of skin part 0 (no focused part here).
    for (int i = 0; i < kKeys; ++i) {
      const char c = i % 7 == 6 ? ' ' : static_cast<char>('a' + i % 26);
      const uint32_t key = static_cast<uint32_t>(c) << 8 | static_cast<uint32_t>(c == ' ' ? 0x20 : c - 32);
      const auto start = std::chrono::steady_clock::now();
      edit->OnKeyDown(key, 0);
      const double took = Seconds(std::chrono::steady_clock::now() - start);
      if (i < kSample) first += took;
      if (i >= kKeys - kSample) last += took;
    }
    ++rounds;
    state.PauseTiming();
    edit->Destroy();
    edit->Release();
    state.ResumeTiming();
  }
  state.counters["us_per_key_first"] = first / (rounds * kSample) * 1e6;
  state.counters["us_per_key_last"] = last / (rounds * kSample) * 1e6;
  state.counters["last_over_first"] = first > 0.0 ? last / first : 0.0;
}
BENCHMARK(BM_TypeIntoWrappedEdit)->Unit(benchmark::kMillisecond);

}  // namespace
