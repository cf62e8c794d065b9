// GUI texts from the language tables measured with tags: the first four bytes are the text
// flags, the next two the wrap width, the rest UTF-16 text (little-endian).
#include <string>

#include "gui/text/glyph_source.h"
#include "gui/text/gui_font.h"
#include "gui/text/text_measure.h"

namespace {

// Advances by code unit and fixed metrics; no glyphs are drawn when measuring.
class CFuzzGlyphSource : public CGlyphSource {
 public:
  int Ascent() override { return 8; }
  int Descent() override { return 2; }
  int CharacterExtra() override { return 0; }
  int MeasureWidth(uint16_t unit) override { return 1 + unit % 9; }
  void DrawGlyph(uint16_t, pal::MonoBitmap&) override {}
  CFontStamp Stamp() override { return {}; }
};

CGuiFont* FuzzFont() {
  static CGuiFont* font = [] {
    auto* source = new CFuzzGlyphSource;
    static int32_t widths[kCodeUnits];
    for (int c = 0; c < kCodeUnits; ++c) widths[c] = source->MeasureWidth(static_cast<uint16_t>(c));
    auto* made = new CGuiFont;
    made->Prepare(source, widths, -1, 2, 0xFFFFFFFF, 0xFF000000);
    return made;
  }();
  return font;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  uint32_t flags = data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24;
  int width = static_cast<int16_t>(data[4] | data[5] << 8);
  std::u16string text;
  for (size_t i = 6; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
  uint32_t position = static_cast<uint32_t>(text.size() / 2);
  MeasureGuiTextW(text.c_str(), flags, FuzzFont(), width, &position);
  return 0;
}
