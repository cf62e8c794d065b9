// Measuring GUI text: a 2,000-character text with colour and blink tags broken with word wrap,
// against the same words without tags (ns per code unit of each text).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/random.h"
#include "gui/text/gui_font.h"
#include "gui/text/text_flags.h"
#include "gui/text/text_measure.h"
#include "tests/support/gui_bar_skins.h"

namespace {

constexpr int kTextLength = 2000;
constexpr int kWrapWidth = 300;

CGuiFont* BenchFont() {
  static CGuiFont* font = vt_test::MakeFaceFont("DejaVu Sans", 16);
  return font;
}

// Words of 2 to 8 letters; with tags, one of a few colour and blink tags before every third word.
std::u16string MakeText(bool tagged) {
  static const char16_t* const kTags[] = {u"<r255>", u"<0xFF80FF00>", u"<l10>", u"<l>", u"<g12>", u"<<>"};
  CRandom random(1234);
  std::u16string text;
  for (int word = 0; static_cast<int>(text.size()) < kTextLength; ++word) {
    if (tagged && word % 3 == 0) text += kTags[random.Next() % 6];
    int letters = 2 + random.Next() % 7;
    for (int i = 0; i < letters; ++i) text += static_cast<char16_t>(u'a' + random.Next() % 26);
    text += u' ';
  }
  text.resize(kTextLength);
  return text;
}

void MeasureWrapped(benchmark::State& state, bool tagged) {
  CGuiFont* font = BenchFont();
  std::u16string text = MakeText(tagged);
  CTextSize size;
  for (auto _ : state) {
    size = MeasureGuiTextW(text.c_str(), kTextWordWrap | kTextTags | kTextLeft, font, kWrapWidth, nullptr);
    benchmark::DoNotOptimize(size);
  }
  state.counters["ns_per_char"] = benchmark::Counter(
      static_cast<double>(text.size()) * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["height"] = size.height;
}

void BM_MeasureTaggedText(benchmark::State& state) { MeasureWrapped(state, true); }
void BM_MeasurePlainText(benchmark::State& state) { MeasureWrapped(state, false); }
BENCHMARK(BM_MeasureTaggedText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeasurePlainText)->Unit(benchmark::kMicrosecond);

}  // namespace
