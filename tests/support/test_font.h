// A GUI font over injected metrics and advances, so that text tests are exact and need no
// outline face: every glyph but the space is a box filling its advance and the line.
#pragma once

#include <cstdint>
#include <map>

#include "gui/text/glyph_source.h"
#include "gui/text/gui_font.h"

namespace vt_test {

class TestGlyphSource : public CGlyphSource {
 public:
  int Ascent() override { return ascent; }
  int Descent() override { return descent; }
  int CharacterExtra() override { return characterExtra; }
  int MeasureWidth(uint16_t unit) override {
    ++widthQueries;
    auto it = advances.find(unit);
    return it != advances.end() ? it->second : defaultAdvance;
  }
  void DrawGlyph(uint16_t unit, pal::MonoBitmap& cell) override {
    if (unit == 32) return;
    int width = MeasureWidth(unit);
    --widthQueries;
    for (int y = 0; y < cell.height; ++y)
      for (int x = 0; x < width && x < cell.width; ++x) cell.Set(x, y);
  }
  CFontStamp Stamp() override { return stamp; }

  int ascent = 8, descent = 2;
  int characterExtra = 0;
  int defaultAdvance = 5;
  std::map<uint16_t, int> advances;
  CFontStamp stamp{1, 2, 3};
  int widthQueries = 0;
};

// A ready font over the source (the font takes it); widths measured from the source.
CGuiFont* MakeTestFont(TestGlyphSource* source, int8_t shadowX = 0, int8_t shadowY = 0,
                       uint32_t faceColour = 0xFFFFFFFF, uint32_t shadowColour = 0xFF000000);

}  // namespace vt_test
