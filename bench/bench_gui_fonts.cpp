// GUI fonts: the advances of one font measured cold (65,535 outline queries) against a warm
// fonts cache read, and 2,000 distinct code units rasterised into glyph pages.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/file_system.h"
#include "core/settings.h"
#include "gui/text/gui_font.h"
#include "platform/registry.h"

namespace {

// Times three costs of one font: asking the glyph source for every advance, reading the same
// advances from a cache file, and placing glyphs on pages. Only the warm run needs the file
// system, which StartFileSystem sets up in a temporary folder. The warm run must write the cache
// file before its loop, and it looks the file up with the same Key it was stored under.
constexpr const char* kFace = "DejaVu Sans";

// A scratch output folder holding the fonts cache, and the program's file system over it.
void StartFileSystem() {
  // The library may call a benchmark function several times while it settles the iteration count,
  // so the setup must run once only.
  static bool started = false;
  if (started) return;
  started = true;
  // A writable array, because mkdtemp replaces the six X characters in place.
  char folder[] = "/tmp/bench_gui_fonts_XXXXXX";
  std::string root = mkdtemp(folder);
  // The order matters: the registry files are named before the key is opened, and the folders are
  // stored before the settings roots are opened and the file system is created.
  pal::SetRegistryFiles(root + "/user.reg", root + "/machine.reg");
  pal::RegKey key =
      pal::RegKey::Open(pal::RegRoot::kMachine, std::string(kSettingsKeyPath) + "\\FileSystem", true, true);
  key.SetString("OutputDir", "Z:" + root);
  key.SetString("DataPath", "");
  OpenSettingsRoots();
  CreateFileSystem();
  GetFileSystem()->MountPattern(GetFileSystem()->GetOutputDir().c_str(), "FontsCache\\>");
}

CFontsCacheKey Key(CGlyphSource* source) {
  CFontsCacheKey key;
  key.height = 16;
  key.weight = 400;
  key.face = kFace;
  key.stamp = source->Stamp();
  return key;
}

void BM_FontWidthsCold(benchmark::State& state) {
  std::unique_ptr<CGlyphSource> source(OpenGlyphSource(kFace, 16, 400, 0));
  std::vector<int32_t> widths(kCodeUnits);
  for (auto _ : state)
    for (int c = 0; c < kCodeUnits - 1; ++c) widths[c] = source->MeasureWidth(static_cast<uint16_t>(c));
  benchmark::DoNotOptimize(widths.data());
}
BENCHMARK(BM_FontWidthsCold)->Unit(benchmark::kMillisecond);

void BM_FontWidthsWarm(benchmark::State& state) {
  StartFileSystem();
  std::unique_ptr<CGlyphSource> source(OpenGlyphSource(kFace, 16, 400, 0));
  std::vector<int32_t> widths(kCodeUnits);
  LoadCharWidths(source.get(), widths.data(), Key(source.get()));  // writes the file once
  int found = 0;
  // The result becomes a counter, to show whether the loop timed a hit.
  for (auto _ : state) found = FindFontsCacheFile(widths.data(), Key(source.get()), nullptr);
  state.counters["found"] = found;
}
BENCHMARK(BM_FontWidthsWarm)->Unit(benchmark::kMillisecond);

void BM_RasteriseGlyphs(benchmark::State& state) {
  std::vector<uint16_t> units;
  // Skips the control codes 0x7F to 0x9F: 94 units come from 0x21 to 0x7E, the other 1,906 from
  // 0xA0 to 0x811.
  for (uint16_t c = 0x21; units.size() < 2000; ++c)
    if (c != 0x7F && !(c >= 0x80 && c < 0xA0)) units.push_back(c);
  int pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Each iteration needs a new font, since glyphs already placed would not be rasterised again.
    std::unique_ptr<CGlyphSource> measure(OpenGlyphSource(kFace, 16, 400, 0));
    std::vector<int32_t> widths(kCodeUnits);
    for (int c = 0; c < kCodeUnits - 1; ++c) widths[c] = measure->MeasureWidth(static_cast<uint16_t>(c));
    auto font = std::make_unique<CGuiFont>();
    font->Prepare(OpenGlyphSource(kFace, 16, 400, 0), widths.data(), 1, 1, 0xFFFFFFFF, 0xFF000000);
    state.ResumeTiming();
    for (uint16_t unit : units) font->PlaceGlyph(unit);
    pages = font->pages.GetSize();
  }
  state.SetItemsProcessed(state.iterations() * 2000);
  state.counters["pages"] = pages;
}
// A fixed count, because each iteration also pays for a full untimed width measurement.
BENCHMARK(BM_RasteriseGlyphs)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
