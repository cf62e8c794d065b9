// Caption layout: a 2,000-character wrapped text laid out in a fresh font (glyphs rasterised,
// glyph pages made), against the same caption copied from a template layout.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/random.h"
#include "gui/gui_element.h"
#include "gui/gui_skin.h"
#include "gui/interface_tables.h"
#include "gui/text/gui_font.h"
#include "gui/text/gui_text_layout.h"
#include "gui/text/text_flags.h"

namespace {

// Times BuildCaption with no model and with one. CBenchElement feeds it the text, flags and visual
// state through overrides, and InstallFreshFont puts an unused font in slot 0 of the shared
// InterfaceFonts. The first benchmark replaces that font before each build, while the second keeps
// one font and one model for the whole run. Both empty the font table when done.
constexpr int kTextLength = 2000;

class CBenchElement : public CGuiElement {
 public:
  const CWideStr* GetTextPtr() override { return &text; }
  int32_t GetTextFlags() override { return kTextTop | kTextLeft | kTextWordWrap | kTextTags; }
  int GetVisualState() override { return state; }
  CWideStr text;
  int state = 0;
};

// Measured once, from the first source passed in; later sources are ignored, so callers must all
// use the same face, size and weight. The loop stops one short, which leaves the last entry at 0.
const std::vector<int32_t>& Widths(CGlyphSource* source) {
  static std::vector<int32_t> widths = [source] {
    std::vector<int32_t> w(kCodeUnits);
    for (int c = 0; c < kCodeUnits - 1; ++c) w[c] = source->MeasureWidth(static_cast<uint16_t>(c));
    return w;
  }();
  return widths;
}

// Font 0 of the interface tables, made anew: no glyph rasterised, no page.
void InstallFreshFont() {
  CGlyphSource* source = OpenGlyphSource("DejaVu Sans", 16, 400, 0);
  // A copy, so that the shared table cannot be changed through the pointer given to Prepare.
  std::vector<int32_t> widths = Widths(source);
  auto* font = new CGuiFont;
  font->Prepare(source, widths.data(), 1, 1, 0xFFFFFFFF, 0xFF000000);
  // Emptying the table first makes the new font land at index 0, which the skin parts name.
  InterfaceFonts.SetSize(0);
  InterfaceFonts.Add(font);
}

CGuiSkinPart* TextPart(int key) {
  auto* part = new CGuiSkinPart;
  part->key = static_cast<uint16_t>(key);
  part->data = static_cast<int32_t*>(calloc(5, sizeof(int32_t)));
  // Only the fourth word depends on the key: 0xFFFFFFFF for key 0 and 0xFFFFFFFE for key 1, so the
  // two states differ in that word alone.
  int32_t words[] = {0, -1, 1, static_cast<int32_t>(0xFFFFFFFF - key), -1};
  for (int i = 0; i < 5; ++i) part->data[i] = words[i];
  part->dataCount = 4;
  return part;
}

// Words of 2 to 8 letters (capitals and small letters) with a colour tag before every fifth.
CWideStr MakeText() {
  // The fixed seed gives both benchmarks the same text.
  CRandom random(99);
  std::u16string text;
  for (int word = 0; static_cast<int>(text.size()) < kTextLength; ++word) {
    if (word % 5 == 0) text += u"<r200>";
    int letters = 2 + random.Next() % 7;
    for (int i = 0; i < letters; ++i) text += static_cast<char16_t>((random.Next() % 2 ? u'a' : u'A') + random.Next() % 26);
    text += u' ';
  }
  // The length is tested only before a word starts, so the last word can run past the limit; the
  // cut may fall inside it.
  text.resize(kTextLength);
  return CWideStr(text.c_str(), kTextLength);
}

struct CBenchCaption {
  CBenchCaption() {
    skin.AddPart(TextPart(0));
    skin.AddPart(TextPart(1));
    element.Create({0, 0, 600, 2000}, &skin);
    element.text = MakeText();
  }
  CGuiSkin skin;
  CBenchElement element;
};

void BM_CaptionFreshFont(benchmark::State& state) {
  CBenchCaption caption;
  for (auto _ : state) {
    // Making the font and the layout object stays outside the timing; placing the glyphs falls
    // inside it, as the font is still unused.
    state.PauseTiming();
    InstallFreshFont();
    auto* layout = new CGuiTextLayout;
    state.ResumeTiming();
    caption.element.BuildCaption(layout, nullptr);
    benchmark::DoNotOptimize(layout->textQuads.GetSize());
    state.PauseTiming();
    state.counters["pages"] = InterfaceFonts[0]->pages.GetSize();
    state.counters["quads"] = layout->textQuads.GetSize();
    layout->Release();
    state.ResumeTiming();
  }
  InterfaceFonts.SetSize(0);
}
BENCHMARK(BM_CaptionFreshFont)->Unit(benchmark::kMicrosecond);

void BM_CaptionFromTemplate(benchmark::State& state) {
  CBenchCaption caption;
  InstallFreshFont();
  auto* model = new CGuiTextLayout;
  caption.element.BuildCaption(model, nullptr);
  // Changed after the model was built in state 0, so each copy is made for the other skin part.
  caption.element.state = 1;
  for (auto _ : state) {
    // Here the allocation of the layout object is timed, unlike in the fresh font run.
    auto* layout = new CGuiTextLayout;
    caption.element.BuildCaption(layout, model);
    benchmark::DoNotOptimize(layout->textQuads.GetSize());
    state.PauseTiming();
    layout->Release();
    state.ResumeTiming();
  }
  model->Release();
  InterfaceFonts.SetSize(0);
}
BENCHMARK(BM_CaptionFromTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
