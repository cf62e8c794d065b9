// The GUI's bitmap fonts: per UTF-16 code unit an advance and, once drawn, a place in one of
// the font's glyph pages; glyphs become quads.
#pragma once

#include <cstdint>
#include <memory>

#include "core/alloc.h"
#include "core/str_array.h"
#include "graphics/texture.h"
#include "gui/gui_quad.h"
#include "gui/text/glyph_source.h"

class CStream;

constexpr int kCodeUnits = 65536;
constexpr int kGlyphRecordSize = 5;  // x, y, advance, page (16-bit)
constexpr uint16_t kNoGlyphPage = 0xFFFF;
constexpr uint16_t kCaretGlyph = 1;
constexpr int kMaxGlyphPage = 256;

class CGuiFont : public CZeroedNew {
 public:
  CGuiFont() = default;
  CGuiFont(const CGuiFont&) = delete;
  CGuiFont& operator=(const CGuiFont&) = delete;
  ~CGuiFont();

  // Reads the rest of a font record (after its face length byte) and makes the font ready; 0
  // on a stream error or when no face opens.
  int Load(CStream& stream, int faceLength);
  // Makes the font ready over the source (the font takes it) with its measured widths, which
  // the call adjusts.
  void Prepare(CGlyphSource* source, int32_t* widths, int8_t shadowOffsetX, int8_t shadowOffsetY,
               uint32_t faceColour, uint32_t shadowColour);

  void PlaceGlyph(uint16_t unit);
  void AddGlyphPage(uint16_t unit);
  void RenderGlyphs(int first, int last);
  // A quad drawing the unit with its top left at (x, y), cut to the clip unless noClip; null
  // when nothing of it is left. The blink phase holds the start (high half) and length.
  CGuiQuad* MakeGlyphQuad(uint16_t unit, int x, int y, const CGuiRect& clip, uint32_t colour, int blinkPeriod,
                          uint32_t blinkPhase, int caretMode, int noClip);
  // The same quad appended to the list; null (and nothing appended) when nothing is left.
  CGuiQuad* AddGlyphQuad(CGuiQuadList& list, uint16_t unit, int x, int y, const CGuiRect& clip, uint32_t colour,
                         int blinkPeriod, uint32_t blinkPhase, int caretMode, int noClip);

  // The glyph's screen and texel rectangles, clipped; 0 when nothing is left.
  int GlyphQuadRects(uint16_t unit, int x, int y, const CGuiRect& clip, int caretMode, int noClip,
                     CGuiRect* screen, CGuiRect* texels);
  // Binds the glyph's page, texels, colour and blink to a quad over its screen rectangle.
  void SetGlyphQuad(CGuiQuad* quad, uint16_t unit, const CGuiRect& texels, uint32_t colour, int blinkPeriod,
                    uint32_t blinkPhase, int caretMode);

  int GlyphX(uint16_t unit) const { return glyphs[unit * kGlyphRecordSize]; }
  int GlyphY(uint16_t unit) const { return glyphs[unit * kGlyphRecordSize + 1]; }
  int Advance(uint16_t unit) const { return glyphs[unit * kGlyphRecordSize + 2]; }
  int GlyphPage(uint16_t unit) const {
    return glyphs[unit * kGlyphRecordSize + 3] | glyphs[unit * kGlyphRecordSize + 4] << 8;
  }
  bool IsRasterised(uint16_t unit) const { return (rasterised[unit >> 5] >> (unit & 31)) & 1; }
  int RowHeight() const { return lineHeight + (shadowY < 0 ? -shadowY : shadowY); }
  int ShadowWidth() const { return shadowX < 0 ? -shadowX : shadowX; }

  std::unique_ptr<CGlyphSource> source;
  uint32_t faceColour = 0;
  uint32_t shadowColour = 0;
  int32_t penX = 0, penY = 0;
  int32_t maxAdvance = 0;
  uint8_t glyphs[kCodeUnits * kGlyphRecordSize] = {};
  uint32_t rasterised[kCodeUnits / 32] = {};
  int32_t lineHeight = 0;
  int8_t shadowX = 0, shadowY = 0;
  int32_t currentPage = 0;
  int32_t remainingArea = 0;
  uint8_t ascent = 0, descent = 0;
  CTextureRefArray pages;

 private:
  void SetGlyph(uint16_t unit, int x, int y, int page);
  void SetAdvance(uint16_t unit, int advance) {
    glyphs[unit * kGlyphRecordSize + 2] = static_cast<uint8_t>(advance);
  }
  void SetPage(uint16_t unit, int page);
  void MarkRasterised(uint16_t unit) { rasterised[unit >> 5] |= 1u << (unit & 31); }
  // Copies the cell's set pixels in the colour into the page at (x, y), cut at its edges.
  void CopyCell(const pal::MonoBitmap& cell, int advance, CTextureImage* page, int x, int y, uint32_t colour);
};

// What a fonts cache file is matched by.
struct CFontsCacheKey {
  int16_t height = 0;
  int16_t weight = 0;
  uint32_t italic = 0;
  uint32_t charset = 0;
  const char* face = "";
  CFontStamp stamp;
};

// Fills the 65,536 widths from a matching cache file, else measures them (and, with the cache
// on, writes a new file and deletes the stale ones of the same key).
void LoadCharWidths(CGlyphSource* source, int32_t* widths, const CFontsCacheKey& key);
// 1 when a file of the key and stamp was read into the widths. Files of the key with another
// stamp are listed in `stale` (when given) for deletion.
int FindFontsCacheFile(int32_t* widths, const CFontsCacheKey& key, CNarrowStrArray* stale);
int WriteFontsCacheFile(const int32_t* widths, const CFontsCacheKey& key);
