// The glyph source over the platform's outline fonts.
#include "gui/text/glyph_source.h"

#include <memory>

namespace {

// Adapts one opened platform font to the glyph source interface: metrics, advances and drawing go
// straight to the font, which the object alone owns, and OpenGlyphSource makes the object only
// when the font opens.
class CFontGlyphSource : public CGlyphSource {
 public:
  explicit CFontGlyphSource(std::unique_ptr<pal::Font> font) : m_font(std::move(font)) {}
  int Ascent() override { return m_font->GetAscent(); }
  int Descent() override { return m_font->GetDescent(); }
  int MeasureWidth(uint16_t unit) override { return m_font->GetCodeUnitAdvance(unit); }
  void DrawGlyph(uint16_t unit, pal::MonoBitmap& cell) override { m_font->DrawChar(cell, 0, 0, unit); }
  CFontStamp Stamp() override {
    return {pal::Font::BackEndVersion(), m_font->GetFileSize(), m_font->GetFileTime()};
  }

 private:
  std::unique_ptr<pal::Font> m_font;
};

}  // namespace

// The caller owns the returned object; CGuiFont::Load passes it on to Prepare, or deletes it when
// it fails before that.
CGlyphSource* OpenGlyphSource(const char* face, int height, int weight, int italic) {
  std::unique_ptr<pal::Font> font = pal::Font::Open(face, height, weight, italic != 0);
  return font ? new CFontGlyphSource(std::move(font)) : nullptr;
}
