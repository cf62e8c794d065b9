// GUI fonts: loading, the width pass, glyph pages, glyph rasterisation and glyph quads.
#include "gui/text/gui_font.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/settings.h"
#include "core/stream.h"
#include "core/stream_forms.h"
#include "graphics/renderer_ops.h"
#include "graphics/texture_image.h"
#include "gui/interface_tables.h"

namespace {

// Turns a font record into a usable font and characters into textured quads, drawing each glyph
// only when it is first asked for. Load reads the record, opens the glyph source, gets the widths
// and calls Prepare, which must have run before any quad is made. GlyphQuadRects then sends an
// undrawn unit through PlaceGlyph, which finds room at the pen, adds a page when there is none,
// and has RenderGlyphs paint the pixels. The glyph records, the rasterised bits, the pen and the
// page list are the state these steps share.
constexpr uint32_t kPageFormat = 0x80;
constexpr float kUVAdjustScale = 32.0f;
constexpr uint16_t kSpace = 32;
constexpr uint16_t kLineFeed = 10;
constexpr uint16_t kBlankAsSpace = 240;
// Largest first: AddGlyphPage walks down this list and steps back one entry for the next larger
// size.
constexpr int kPageSizes[] = {256, 128, 64, 32};
constexpr int kMaxFontHeight = 1024;

}  // namespace

CGuiFont::~CGuiFont() = default;

// The page number is stored low byte first, as GlyphPage reads it: page 258 becomes the bytes 2
// and 1.
void CGuiFont::SetPage(uint16_t unit, int page) {
  glyphs[unit * kGlyphRecordSize + 3] = static_cast<uint8_t>(page);
  glyphs[unit * kGlyphRecordSize + 4] = static_cast<uint8_t>(page >> 8);
}

// Each coordinate gets one byte, which is enough because pages are at most 256 pixels a side.
void CGuiFont::SetGlyph(uint16_t unit, int x, int y, int page) {
  glyphs[unit * kGlyphRecordSize] = static_cast<uint8_t>(x);
  glyphs[unit * kGlyphRecordSize + 1] = static_cast<uint8_t>(y);
  SetPage(unit, page);
}

int CGuiFont::Load(CStream& stream, int faceLength) {
  char face[256] = {};
  // At most 255 bytes go into the zeroed buffer, so the name stays terminated.
  stream.Read(face, std::min(faceLength, 255));
  uint16_t height = 0, weight = 0;
  uint8_t italic = 0, shadowOffsetX = 0, shadowOffsetY = 0;
  uint32_t face32 = 0, shadow32 = 0;
  ReadWord(stream, height);
  ReadWord(stream, weight);
  ReadByte(stream, italic);
  ReadByte(stream, shadowOffsetX);
  ReadByte(stream, shadowOffsetY);
  stream.ReadDword(face32);
  stream.ReadDword(shadow32);
  // One check covers all the reads above; nothing has been allocated yet, so there is nothing to
  // free.
  if (stream.GetError() != eStreamOk) return 0;

  int pixelHeight = ScaleToPixels(static_cast<int16_t>(height), InterfaceScaleY);
  // Taller fonts are refused: their rows would be cut at the 256-pixel pages anyway.
  if (pixelHeight > kMaxFontHeight) return 0;
  CSettingsKey interfaceKey("Interface");
  uint32_t charset = interfaceKey.ReadDword("Charset", 1);
  CGlyphSource* glyphSource = OpenGlyphSource(face, pixelHeight, static_cast<int16_t>(weight), italic);
  if (!glyphSource) return 0;
  auto* widths = static_cast<int32_t*>(calloc(kCodeUnits, sizeof(int32_t)));
  if (!widths) {
    delete glyphSource;
    return 0;
  }
  CFontsCacheKey key;
  key.height = static_cast<int16_t>(pixelHeight);
  key.weight = static_cast<int16_t>(weight);
  key.italic = italic;
  key.charset = charset;
  // The key only points at the local buffer, so it must not outlive this call.
  key.face = face;
  key.stamp = glyphSource->Stamp();
  LoadCharWidths(glyphSource, widths, key);
  // Prepare takes over the glyph source, while the widths stay with Load and are freed below.
  Prepare(glyphSource, widths, static_cast<int8_t>(shadowOffsetX), static_cast<int8_t>(shadowOffsetY), face32,
          shadow32);
  free(widths);
  return 1;
}

void CGuiFont::Prepare(CGlyphSource* glyphSource, int32_t* widths, int8_t shadowOffsetX, int8_t shadowOffsetY,
                       uint32_t face32, uint32_t shadow32) {
  source.reset(glyphSource);
  faceColour = face32;
  shadowColour = shadow32;
  shadowX = shadowOffsetX;
  shadowY = shadowOffsetY;
  ascent = static_cast<uint8_t>(source->Ascent());
  descent = static_cast<uint8_t>(source->Descent());
  // RenderGlyphs draws this unit as a space, so it takes the space's width, before the loop so
  // that both get the same adjustment.
  widths[kBlankAsSpace] = widths[kSpace];
  int64_t sum = 0;
  maxAdvance = 0;
  for (int c = 1; c < kCodeUnits; ++c) {
    // One pixel is added to each measured width: 7 is stored as 8, while 255 becomes 256 and is
    // clamped back to 255. Unit 0 is left out of the loop and of the area sum.
    widths[c] += 1;
    // Advances are kept in 8 bits.
    SetAdvance(static_cast<uint16_t>(c), std::clamp(widths[c], 0, 255));
    maxAdvance = std::max(maxAdvance, Advance(static_cast<uint16_t>(c)));
    sum += Advance(static_cast<uint16_t>(c));
  }
  lineHeight = source->LineHeight();
  currentPage = 0;
  // Estimates the pixels needed if every unit were drawn, shadow included. RowHeight needs
  // lineHeight and the shadow offsets set first, and the product needs 64 bits before it is
  // capped.
  int64_t area = (sum + static_cast<int64_t>(ShadowWidth()) * (kCodeUnits - 1)) * RowHeight();
  remainingArea = static_cast<int32_t>(std::min<int64_t>(area, INT32_MAX));
  // Unit 0 has no page but is marked rasterised below, so it is never placed and SetGlyphQuad
  // leaves its quad without a texture.
  SetPage(0, kNoGlyphPage);
  SetAdvance(0, widths[0]);
  std::memset(rasterised, 0, sizeof rasterised);
  MarkRasterised(0);
  // The caret takes over the record of unit 1, so this must follow the loop that stored that
  // unit's measured advance.
  SetAdvance(kCaretGlyph, maxAdvance - source->CharacterExtra());
}

// Picks the largest page whose area fits in nine tenths of the remaining estimate, but not one
// lower than a row. With 20000 pixels remaining the target is 18000, so 128 (16384 pixels) is
// chosen; with 1000 remaining and rows of 40, the walk reaches 32, which is too low, and steps
// back to 64.
void CGuiFont::AddGlyphPage(uint16_t unit) {
  int rowHeight = RowHeight();
  uint32_t target = static_cast<uint32_t>(static_cast<uint64_t>(std::max(remainingArea, 0)) * 9 / 10);
  int chosen = kPageSizes[0];
  for (int i = 0; i < 4; ++i) {
    int s = kPageSizes[i];
    bool last = i == 3;
    if (static_cast<uint32_t>(s * s) <= target || s < rowHeight) {
      // Below the row height: the next larger size (256 when there is none).
      chosen = s < rowHeight ? kPageSizes[std::max(i - 1, 0)] : s;
      break;
    }
    if (last) chosen = s;  // the walk ran past 32: pages stay at 32 at least
  }
  penX = penY = 0;
  CTexture* page = CreateBlankTexture(chosen, chosen, 1, kPageFormat, nullptr, -1);
  // The page list keeps the creation reference.
  pages.Add(page);
  // CopyCell writes only set pixels, so the background of every glyph relies on this clearing.
  std::memset(page->images[0]->pixels, 0, static_cast<size_t>(chosen) * chosen * 4);
  currentPage = pages.GetSize() - 1;
  SetPage(unit, currentPage);
}

void CGuiFont::PlaceGlyph(uint16_t unit) {
  // True only before the first page exists, when both are 0; afterwards currentPage is the last
  // index.
  if (currentPage == pages.GetSize()) AddGlyphPage(unit);
  currentPage = pages.GetSize() - 1;
  int rowHeight = RowHeight();
  int cellWidth = Advance(unit) + ShadowWidth();
  int pageSize = static_cast<int>(pages[currentPage]->images[0]->width);
  // A cell that would cross the right edge starts a new row: on a 128-pixel page, pen 120 plus
  // width 10 gives 130. If that row does not fit either, AddGlyphPage resets the pen to the corner
  // of a new page.
  if (penX + cellWidth > pageSize) {
    penY += rowHeight;
    penX = 0;
    if (penY + rowHeight > pageSize) AddGlyphPage(unit);
  }
  SetGlyph(unit, penX, penY, pages.GetSize() - 1);
  // The estimate shrinks with each glyph, so later pages can be smaller.
  remainingArea -= cellWidth * rowHeight;
  penX += cellWidth;
  // Must follow SetGlyph, since RenderGlyphs reads the position and page from the glyph's record.
  RenderGlyphs(unit, unit);
}

void CGuiFont::CopyCell(const pal::MonoBitmap& cell, int advance, CTextureImage* page, int x, int y,
                        uint32_t colour) {
  auto* pixels = static_cast<uint32_t*>(page->pixels);
  int size = static_cast<int>(page->width);
  // Ink beyond the advance is dropped, so it cannot spill into the neighbouring cell.
  int columns = std::min(advance, cell.width);
  for (int row = cell.height - 1; row >= 0; --row) {
    int pageRow = y + row;
    if (pageRow < 0 || pageRow >= static_cast<int>(page->height)) continue;
    for (int column = 0; column < columns; ++column) {
      int pageColumn = x + column;
      if (pageColumn < 0 || pageColumn >= size) continue;
      if (cell.Get(column, row)) pixels[pageRow * size + pageColumn] = colour;
    }
  }
}

void CGuiFont::RenderGlyphs(int first, int last) {
  pal::MonoBitmap cell(std::max(maxAdvance, 1), std::max(lineHeight, 1));
  for (int c = first; c <= last; ++c) {
    auto unit = static_cast<uint16_t>(c);
    int page = GlyphPage(unit);
    // The first unit without a page ends the whole range, not just its own turn.
    if (page >= pages.GetSize() || !pages[page]) break;
    // One cell serves the whole range, so the previous glyph must be wiped.
    std::fill(cell.bits.begin(), cell.bits.end(), 0);
    int advance = Advance(unit);
    // The caret is a bar along the bottom row of the cell; a line feed draws nothing but still
    // counts as rasterised.
    if (unit == kCaretGlyph) {
      for (int x = 0; x < std::min(advance, cell.width); ++x) cell.Set(x, cell.height - 1);
    } else if (unit != kLineFeed) {
      source->DrawGlyph(unit == kBlankAsSpace ? kSpace : unit, cell);
    }
    CTextureImage* image = pages[page]->images[0];
    int x = GlyphX(unit), y = GlyphY(unit);
    // The shadow goes first so that the face covers it. An offset of 2 puts the shadow at x + 2
    // and the face at x; an offset of -2 swaps them, so neither starts left of the cell.
    CopyCell(cell, advance, image, x + std::max<int>(shadowX, 0), y + std::max<int>(shadowY, 0),
             shadowColour);
    CopyCell(cell, advance, image, x + std::max<int>(-shadowX, 0), y + std::max<int>(-shadowY, 0),
             faceColour);
    MarkRasterised(unit);
  }
}

int CGuiFont::GlyphQuadRects(uint16_t unit, int x, int y, const CGuiRect& clip, int caretMode, int noClip,
                             CGuiRect* screenOut, CGuiRect* texels) {
  uint16_t glyph = caretMode ? kCaretGlyph : unit;
  // Must come before the record is read below, as placing sets the position. A glyph is drawn even
  // if the clip then removes its quad.
  if (!IsRasterised(glyph)) PlaceGlyph(glyph);
  int extra = caretMode ? -source->CharacterExtra() : ShadowWidth();
  CGuiRect src{GlyphX(glyph), GlyphY(glyph), 0, 0};
  // The width comes from the unit, not the caret glyph, so a caret is as wide as the character it
  // stands at.
  src.right = src.left + Advance(unit) + extra;
  src.bottom = src.top + RowHeight();
  // A negative shadow offset moves the quad left or up, which brings the face, drawn further
  // inside the cell, back to (x, y).
  CGuiRect screen{x + std::min<int>(shadowX, 0), y + std::min<int>(shadowY, 0), 0, 0};
  screen.right = screen.left + (src.right - src.left);
  screen.bottom = screen.top + (src.bottom - src.top);
  if (!noClip) {
    // Both rectangles lose the same amounts, keeping one texel per pixel: with the clip at 10 and
    // the quad at 7, each loses 3 on the left.
    int cutLeft = std::max(clip.left - screen.left, 0), cutTop = std::max(clip.top - screen.top, 0);
    int cutRight = std::max(screen.right - clip.right, 0),
        cutBottom = std::max(screen.bottom - clip.bottom, 0);
    screen = {screen.left + cutLeft, screen.top + cutTop, screen.right - cutRight, screen.bottom - cutBottom};
    src = {src.left + cutLeft, src.top + cutTop, src.right - cutRight, src.bottom - cutBottom};
    if (screen.left >= screen.right || screen.top >= screen.bottom) return 0;
  }
  *screenOut = screen;
  *texels = src;
  return 1;
}

void CGuiFont::SetGlyphQuad(CGuiQuad* quad, uint16_t unit, const CGuiRect& src, uint32_t colour, int blinkPeriod,
                            uint32_t blinkPhase, int caretMode) {
  // A space keeps its quad but gets no texture; a caret over a space is still drawn.
  if (unit == kSpace && !caretMode) return;
  int page = GlyphPage(caretMode ? kCaretGlyph : unit);
  if (page >= pages.GetSize()) return;
  CTexture* texture = pages[page];
  float width = static_cast<float>(texture->images[0]->width);
  float height = static_cast<float>(texture->images[0]->height);
  // Both adjustments are in texels, so they are added before the division by the page size.
  float low = RendererOps.adjustBluredUVLeft * kUVAdjustScale;
  float high = RendererOps.adjustBluredUVRight * kUVAdjustScale;
  CGuiUVRect uv{(static_cast<float>(src.left) + low) / width, (static_cast<float>(src.right) + high) / width,
                (static_cast<float>(src.top) + low) / height,
                (static_cast<float>(src.bottom) + high) / height};
  // A phase of 0x00020005 passes 2 as the start and 5 as the length.
  quad->Set(uv, texture, 0, colour, blinkPeriod, 1, 0, static_cast<int>(blinkPhase >> 16),
            static_cast<int>(blinkPhase & 0xFFFF), 0);
}

// The caller owns the returned quad.
CGuiQuad* CGuiFont::MakeGlyphQuad(uint16_t unit, int x, int y, const CGuiRect& clip, uint32_t colour,
                                  int blinkPeriod, uint32_t blinkPhase, int caretMode, int noClip) {
  CGuiRect screen, texels;
  if (!GlyphQuadRects(unit, x, y, clip, caretMode, noClip, &screen, &texels)) return nullptr;
  auto* quad = new CGuiQuad(screen);
  SetGlyphQuad(quad, unit, texels, colour, blinkPeriod, blinkPhase, caretMode);
  return quad;
}

CGuiQuad* CGuiFont::AddGlyphQuad(CGuiQuadList& list, uint16_t unit, int x, int y, const CGuiRect& clip,
                                 uint32_t colour, int blinkPeriod, uint32_t blinkPhase, int caretMode, int noClip) {
  CGuiRect screen, texels;
  if (!GlyphQuadRects(unit, x, y, clip, caretMode, noClip, &screen, &texels)) return nullptr;
  // Added only after the rectangle test has passed; the list owns this quad, so the caller must
  // not delete it.
  CGuiQuad& quad = list.Add(screen);
  SetGlyphQuad(&quad, unit, texels, colour, blinkPeriod, blinkPhase, caretMode);
  return &quad;
}
