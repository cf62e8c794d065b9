// The test font's set-up.
#include "tests/support/test_font.h"

#include <vector>

namespace vt_test {

// Measures all code units but the last, whose width stays 0, and prepares a new font with them;
// the loop alone adds kCodeUnits - 1 to widthQueries.
CGuiFont* MakeTestFont(TestGlyphSource* source, int8_t shadowX, int8_t shadowY, uint32_t faceColour,
                       uint32_t shadowColour) {
  std::vector<int32_t> widths(kCodeUnits);
  for (int c = 0; c < kCodeUnits - 1; ++c) widths[c] = source->MeasureWidth(static_cast<uint16_t>(c));
  auto* font = new CGuiFont;
  font->Prepare(source, widths.data(), shadowX, shadowY, faceColour, shadowColour);
  return font;
}

}  // namespace vt_test
