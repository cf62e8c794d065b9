// Five windows with 60 labelled children (about 2,000 glyph quads) drawn through a table of
// counting renderer slots: time per quad drawn, renderer calls and heap allocations per frame;
// and 1,000 mouse moves dispatched over the window stack.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "graphics/renderer_ops.h"
#include "graphics/texture.h"
#include "graphics/texture_image.h"
#include "gui/gui_control.h"
#include "gui/gui_skin.h"
#include "gui/gui_window.h"
#include "gui/interface_tables.h"
#include "gui/text/gui_font.h"
#include "gui/text/gui_text_layout.h"
#include "gui/text/text_flags.h"
#include "gui/window_manager.h"
#include "tests/support/gui_bar_skins.h"

// Heap allocations of every kind (the GUI's zeroed blocks come from calloc).
extern "C" void* __libc_malloc(size_t size);
// The C library's own entry points. The replacements below forward to them, since calling malloc
// or calloc there would recurse without end.
extern "C" void* __libc_calloc(size_t count, size_t size);
namespace {
// Plain integers with constant initial values, so they are ready even for allocations made before
// main or during static construction.
int g_allocations = 0;
int g_calls = 0;
int g_quads = 0;
}  // namespace
// Replaces malloc for the whole program. The usual operator new gets its memory from malloc, so
// objects made with new are counted too.
extern "C" void* malloc(size_t size) {
  ++g_allocations;
  return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size) {
  ++g_allocations;
  return __libc_calloc(count, size);
}

namespace {

constexpr int kWindows = 5;
constexpr int kChildrenPerWindow = 12;
constexpr int kMoves = 1000;

// Stands in for a slot that returns a value: it counts the call and returns 1 converted to the
// slot's type, so callers see a nonzero result.
template <class R, class... A>
R Counted(A...) {
  ++g_calls;
  return R(1);
}
template <class... A>
void CountedVoid(A...) {
  ++g_calls;
}
// Deduces the return and argument types from the slot itself, so the stub always matches its
// signature. A slot of type void (*)(int) gets CountedVoid<int>, and one of type int (*)(int) gets
// Counted<int, int>.
template <class R, class... A>
void Count(R (*&slot)(A...)) {
  if constexpr (std::is_void_v<R>)
    slot = &CountedVoid<A...>;
  else
    slot = &Counted<R, A...>;
}

// Raises both counters, so the renderer calls reported per frame include the quads.
void QuadLit(float, float, float, float, float, float, float, float, uint32_t, float) {
  ++g_calls;
  ++g_quads;
  benchmark::ClobberMemory();
}

// Has to run before the first texture is created, because texture creation goes through these
// slots. The reset comes first, as it would otherwise undo the assignments.
void FillCountingSlots() {
  ResetRendererOps();
  Count(RendererOps.RenderBlendAlpha);
  Count(RendererOps.RenderSetTextureFilter);
  Count(RendererOps.RenderSetDepthTest);
  Count(RendererOps.RenderSetTexture);
  Count(RendererOps.RenderBindTextureStates);
  Count(RendererOps.RenderSelectTextureMemory);
  Count(RendererOps.RenderCreateTexture);
  Count(RendererOps.RenderAllocTextureMemory);
  Count(RendererOps.RenderDestroyTexture);
  Count(RendererOps.RenderFreeTextureMemory);
  RendererOps.RenderQuadLit = QuadLit;
  RendererOps.depthFar = 1.0f;
  RendererOps.screenWidthF = 1024.0f;
  RendererOps.screenHeightF = 768.0f;
  TextureSwitch = 1;
}

class CBenchLabel : public CGuiControl {
 public:
  // Hands out a pointer to the label's own member, so it is valid only while the label lives.
  const CWideStr* GetTextPtr() override { return &text; }
  int32_t GetTextFlags() override { return kTextTop | kTextLeft | kTextWordWrap; }
  CWideStr text;
};

// A skin whose part 0 has the font and text colour, and for windows a frame in the atlas (its
// centre the whole atlas, wrapped in one quad).
std::unique_ptr<CGuiSkin> MakeSkin(bool framed) {
  auto skin = std::make_unique<CGuiSkin>();
  auto* part = new CGuiSkinPart;
  const int rects[9][4] = {{0, 0, 256, 256}, {40, 20, 50, 24}, {40, 70, 50, 74}, {20, 40, 24, 50}, {70, 40, 74, 50},
                           {20, 20, 24, 24}, {70, 20, 74, 24}, {20, 70, 24, 74}, {70, 70, 74, 74}};
  // With framed false the loop body never runs, and the part keeps the pieces it was constructed
  // with.
  for (int i = 0; framed && i < kSkinPieceCount; ++i)
    part->pieces[i] = {{rects[i][0], rects[i][1], rects[i][2], rects[i][3]}, 0};
  part->data = static_cast<int32_t*>(calloc(5, sizeof(int32_t)));
  const int32_t words[] = {0, -1, 1, static_cast<int32_t>(0xFFFFFFFF), -1};
  for (int i = 0; i < 5; ++i) part->data[i] = words[i];
  part->dataCount = 4;
  skin->AddPart(part);
  return skin;
}

struct CBenchScreen {
  CBenchScreen() {
    FillCountingSlots();
    InterfaceTextures.Add(CreateBlankTexture(256, 256, 1, 0x80, "BenchAtlas", -1));
    vt_test::AddFaceFont("DejaVu Sans", 16);
    skin = MakeSkin(true);
    labelSkin = MakeSkin(false);
    for (int w = 0; w < kWindows; ++w) {
      // Each window is 420 x 300 and sits 150 right of and 100 below the one before, so neighbours
      // overlap. The last, {600, 400, 1020, 700}, still fits the 1024 x 768 screen.
      auto* window = new CGuiWindow(0x400001 | kStyleVisible, {w * 150, w * 100, w * 150 + 420, w * 100 + 300},
                                    skin.get());
      window->Open(nullptr, 0, 0, 0);
      for (int c = 0; c < kChildrenPerWindow; ++c) {
        auto* label = new CBenchLabel;
        label->parent = window;
        // Two columns of six rows: child 11 starts 210 right and 240 down from the window's corner
        // and ends at 405 and 284, inside the 420 x 300 window.
        const int left = window->rect.left + 10 + (c % 2) * 200, top = window->rect.top + 10 + (c / 2) * 46;
        label->Create({left, top, left + 195, top + 44}, labelSkin.get());
        std::u16string text = u"Label " + std::u16string(1, static_cast<char16_t>(u'A' + c)) +
                              u" of this window, with a longer text";
        label->text = CWideStr(text.c_str(), static_cast<int>(text.size()));
        window->AddChild(label);
        // Gives up the creator's reference; the window keeps the label from here on.
        label->Release();
      }
      // The texts were set after Create, so the looks are brought up to date once here, when all
      // the labels are in.
      window->UpdateAppearance();
      window->Release();  // the stack holds it
    }
  }
  // Takes windows off the end of the stack until none is left, then frees the tables. The two
  // skins are members, so they are destroyed after this body and outlast the windows that use
  // them.
  ~CBenchScreen() {
    while (GuiWindowStack().GetSize() > 0) RemoveWindow(GuiWindowStack()[GuiWindowStack().GetSize() - 1]);
    FreeInterfaceResources();
  }
  std::unique_ptr<CGuiSkin> skin;
  std::unique_ptr<CGuiSkin> labelSkin;
};

void BM_DrawWindows(benchmark::State& state) {
  CBenchScreen screen;
  DrawWindows();  // warm: glyphs placed, textures made
  int calls = 0, quads = 0, allocations = 0;
  for (auto _ : state) {
    // Calls and quads restart from zero for each frame, while allocations are taken as a
    // difference because that counter has been running since the program started.
    g_calls = g_quads = 0;
    const int before = g_allocations;
    DrawWindows();
    allocations = g_allocations - before;
    calls = g_calls;
    quads = g_quads;
  }
  state.counters["quads_per_frame"] = quads;
  state.counters["renderer_calls_per_frame"] = calls;
  state.counters["allocations_per_frame"] = allocations;
  // Uses the quad count of the last frame for all of them, which holds because the scene does not
  // change between frames. With 2,000 quads, a frame of 100 microseconds gives 50 ns per quad.
  state.counters["ns_per_quad"] = benchmark::Counter(
      quads * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrawWindows)->Unit(benchmark::kMicrosecond);

void BM_DispatchMouseMoves(benchmark::State& state) {
  CBenchScreen screen;
  // The steps 7 and 13 spread the points over the screen, so moves meet different depths of the
  // stack: move 200 lands at (376, 296), where three windows overlap, and move 50 at (350, 650),
  // outside them all.
  for (auto _ : state)
    for (int i = 0; i < kMoves; ++i) benchmark::DoNotOptimize(DispatchMouseMove((i * 7) % 1024, (i * 13) % 768, 0));
  state.counters["ns_per_move"] = benchmark::Counter(
      kMoves * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DispatchMouseMoves)->Unit(benchmark::kMicrosecond);

}  // namespace
