// Skin pieces, tiled strips and tiled pictures as quads; the text scroll step.
#include "gui/gui_skin_quads.h"

#include <algorithm>

#include "core/random.h"
#include "graphics/renderer_ops.h"
#include "graphics/texture.h"
#include "gui/gui_element.h"
#include "gui/gui_skin.h"
#include "gui/interface_definition.h"
#include "gui/text/gui_text_layout.h"

namespace {

// Turns pictures into quads. For skin pictures, ForEachTile splits the destination along one axis
// into matching source and destination pieces, AddSkinQuad places a texel window for each and
// appends the quad, and the XY form nests one axis in the other. BuildTiledPicture instead lays a
// grid of texture frames over an element and swaps its layouts for the result. ScrollTextStep is
// separate: it moves an element's text offset through the element's own scroll function.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr int kRandomMax = 32767;
constexpr float kUVAdjustScale = 32.0f;

const CTextureImage* ImageOf(const CTexture* texture, int frame) {
  if (!texture) return nullptr;
  return GetTextureImage(texture, SelectTextureImage(texture, static_cast<uint32_t>(frame)));
}

// The first texel of an N-pixel window into a W-texel source for the placement bits.
int PlacementOffset(int w, int n, uint32_t placement) {
  // The texels left over when n pixels are covered by whole repeats of w. With w 32 and n 40 it is
  // 24: centred starts at 12, end-aligned at 24, where the window ends at 64, a source edge. The
  // source must not be empty, or the remainder divides by zero.
  int spare = (w - n % w) % w;
  switch (placement & 3) {
    case 1: return spare / 2;
    // Multiplied before the integer division; dividing first would give 0 for almost every draw.
    case 2: return RuntimeRand() * spare / kRandomMax;
    case 3: return spare;
    default: return 0;
  }
}

// One axis of the source window: [low, high) in texels for a destination of n pixels.
void PlaceAxis(int sourceLow, int sourceHigh, int n, uint32_t placement, bool stretch, int* low, int* high) {
  // Stretching maps the whole source onto the destination. Otherwise the window has one texel per
  // pixel and may run past the source's end.
  if (stretch) {
    *low = sourceLow;
    *high = sourceHigh;
    return;
  }
  *low = sourceLow + PlacementOffset(sourceHigh - sourceLow, n, placement);
  *high = *low + n;
}

// The far texel edge, pushed out so that the last pixel samples the last texel.
int FarEdge(int low, int high, int n) { return n < 2 ? high : high + (n - high + low) / (n - 1); }

// The rectangle's two edges along one axis.
struct CAxis {
  // Member pointers let one tiling routine serve both axes: s.*axis.low is s.left for kAxisX and
  // s.top for kAxisY.
  int32_t CGuiRect::*low;
  int32_t CGuiRect::*high;
};
constexpr CAxis kAxisX{&CGuiRect::left, &CGuiRect::right};
constexpr CAxis kAxisY{&CGuiRect::top, &CGuiRect::bottom};

// The tiles of a three-part picture along one axis: the first cap, whole middles, the rest cut
// (its start, or its end when there is a last cap); emit(destination, source) for each.
template <class Emit>
void ForEachTile(const CGuiRect& d, const CGuiRect& s, int firstCap, int lastCap, CAxis axis, Emit emit) {
  int size = s.*axis.high - s.*axis.low;
  if (size <= 0 || s.right <= s.left || s.bottom <= s.top) return;
  int end = d.*axis.high;
  int pos = d.*axis.low;
  CGuiRect dest = d;
  CGuiRect src = s;
  if (firstCap > 0) {
    // The first tile carries the cap and the first middle together. A 30-texel picture with caps
    // of 5 starts with a 25-pixel tile, cut shorter if the destination ends sooner.
    int capSize = std::min(size - lastCap, end - pos);
    if (capSize > 0) {
      dest.*axis.low = pos;
      dest.*axis.high = pos + capSize;
      src.*axis.low = s.*axis.low;
      src.*axis.high = s.*axis.low + capSize;
      emit(dest, src);
      pos += capSize;
    }
  }
  int middle = size - firstCap - lastCap;
  // An empty middle would never advance pos, so the loop is skipped.
  if (middle > 0) {
    src.*axis.low = s.*axis.low + firstCap;
    src.*axis.high = s.*axis.high - lastCap;
    // Stops while the rest still fits in one middle plus the last cap. For 100 pixels and that
    // same picture, pos goes 25, 45, 65, 85; the last 15 pixels then show texels 15 to 30, ending
    // with the whole cap.
    while (end - pos > middle + lastCap) {  // the rest never outgrows the piece
      dest.*axis.low = pos;
      dest.*axis.high = pos + middle;
      emit(dest, src);
      pos += middle;
    }
  }
  int rest = end - pos;
  if (rest <= 0) return;
  dest.*axis.low = pos;
  dest.*axis.high = end;
  if (lastCap > 0) {
    src.*axis.low = s.*axis.high - rest;
    src.*axis.high = s.*axis.high;
  } else {
    // The source may be longer than the rest here. Without a stretch flag AddSkinQuad takes only
    // as many texels as the destination has pixels, from the start when placement is 0.
    src.*axis.low = s.*axis.low + std::max(firstCap, 0);
    src.*axis.high = s.*axis.high;
  }
  emit(dest, src);
}

void AddTiled(CGuiQuadList& list, const CGuiRect& d, const CGuiRect& s, CTexture* texture, int frame,
              int firstCap, int lastCap, uint32_t placement, CAxis axis) {
  ForEachTile(d, s, firstCap, lastCap, axis, [&](const CGuiRect& dest, const CGuiRect& src) {
    AddSkinQuad(list, dest, src, texture, frame, placement);
  });
}

}  // namespace

int AddSkinQuad(CGuiQuadList& list, const CGuiRect& d, const CGuiRect& s, CTexture* texture, int frame,
                uint32_t placement) {
  const CTextureImage* image = ImageOf(texture, frame);
  if (!image || !image->width || !image->height) return 0;
  // Keeps an empty source from reaching the remainder in PlacementOffset.
  if (s.right <= s.left || s.bottom <= s.top) return 0;
  int n = d.right - d.left;
  int m = d.bottom - d.top;
  int left, right, top, bottom;
  PlaceAxis(s.left, s.right, n, placement, (placement & kPlaceStretchX) != 0, &left, &right);
  // The shift brings the y bits down to where PlacementOffset reads them; the stretch bits are
  // tested separately on the unshifted value.
  PlaceAxis(s.top, s.bottom, m, placement >> 4, (placement & kPlaceStretchY) != 0, &top, &bottom);
  float width = static_cast<float>(image->width);
  float height = static_cast<float>(image->height);
  float low = RendererOps.adjustBluredUVLeft * kUVAdjustScale;
  float high = RendererOps.adjustBluredUVRight * kUVAdjustScale;
  CGuiUVRect uv;
  uv.uLeft = (static_cast<float>(left) + low) / width;
  uv.vTop = (static_cast<float>(top) + low) / height;
  uv.uRight = (static_cast<float>(FarEdge(left, right, n)) + high) / width;
  uv.vBottom = (static_cast<float>(FarEdge(top, bottom, m)) + high) / height;
  // The quad is white, does not blink, and has linear set and blend clear.
  return list.Add(d).Set(uv, texture, frame, kWhite, 0, 1, 0, 0, 0, 0);
}

void AddSkinQuadsTiledY(CGuiQuadList& list, const CGuiRect& d, const CGuiRect& s, CTexture* texture,
                        int frame, int firstCap, int lastCap, uint32_t placement) {
  AddTiled(list, d, s, texture, frame, firstCap, lastCap, placement, kAxisY);
}

void AddSkinQuadsTiledX(CGuiQuadList& list, const CGuiRect& d, const CGuiRect& s, CTexture* texture,
                        int frame, int firstCap, int lastCap, uint32_t placement) {
  AddTiled(list, d, s, texture, frame, firstCap, lastCap, placement, kAxisX);
}

void AddSkinQuadsTiledXY(CGuiQuadList& list, const CGuiRect& d, const CGuiRect& s, CTexture* texture,
                         int frame, const CGuiRect& caps, uint32_t placement) {
  // The caps rectangle holds border thicknesses, not coordinates. A row's source keeps the full
  // picture width, so the inner pass can cut the left and right caps from it.
  ForEachTile(d, s, caps.top, caps.bottom, kAxisY, [&](const CGuiRect& row, const CGuiRect& rowSource) {
    AddTiled(list, row, rowSource, texture, frame, caps.left, caps.right, placement, kAxisX);
  });
}

int AddSkinPartQuad(CGuiQuadList& list, const CGuiRect& d, const CGuiSkin* skin, int key, int piece) {
  CTexture* texture = GetSkinPieceTexture(skin, key, piece);
  if (!texture) return 0;
  // Placement 0 starts at the piece's first texel on both axes and does not stretch.
  return AddSkinQuad(list, d, GetSkinPartItem(skin, key, piece), texture, GetSkinPieceFrame(skin, key, piece),
                     0);
}

namespace {

// Picture pixels of a fraction: truncate(value + 0.5).
int PicturePixel(int tiles, int tileSize, float fraction) {
  return static_cast<int>(static_cast<float>(tiles * tileSize) * fraction + 0.5f);
}

// The screen coordinate of a picture pixel inside the span that shows [low, high).
int32_t ScreenOf(int pixel, int low, int high, int32_t screenLow, int32_t screenHigh) {
  // Neighbouring tiles pass the same pixel for their common edge and so get the same coordinate,
  // without gap or overlap. The product is 64-bit so that large pictures do not overflow it, and
  // high must exceed low.
  return screenLow +
         static_cast<int32_t>(static_cast<int64_t>(pixel - low) * (screenHigh - screenLow) / (high - low));
}

struct CTileSpan {
  int low, high;  // visible picture pixels
};

}  // namespace

int BuildTiledPicture(CGuiElement* element, CTexture* texture, const CGuiPictureView& view,
                      const CGuiPictureGrid& grid, int linear, int blend) {
  const CTextureImage* image = ImageOf(texture, 0);
  if (!image || grid.columns < 1 || grid.rows < 1 || grid.pictures < 1) return 0;
  // With linear set, a picture of several tiles leaves out 2 texels on each side of a tile: an
  // image 64 wide gives tiles of 60. A single tile uses its full width.
  int border = linear && (grid.columns > 1 || grid.rows > 1) ? 2 : 0;
  int tile = static_cast<int>(image->width) - 2 * border;
  if (tile < 1) return 0;
  CTileSpan x{PicturePixel(grid.columns, tile, view.left), PicturePixel(grid.columns, tile, view.right)};
  CTileSpan y{PicturePixel(grid.rows, tile, view.top), PicturePixel(grid.rows, tile, view.bottom)};
  if (x.high <= x.low || y.high <= y.low) return 0;
  float texW = static_cast<float>(image->width);
  float texH = static_cast<float>(image->height);
  float adjustLow = linear ? RendererOps.adjustBluredUVLeft : RendererOps.adjustUVLeft;
  float adjustHigh = linear ? RendererOps.adjustBluredUVRight : RendererOps.adjustUVRight;
  const CGuiRect& r = element->rect;
  CGuiTextLayout* layout = new CGuiTextLayout;
  layout->visualState = -1;
  layout->textFlags = -1;
  // The pictures all cover the same rectangle, with later ones appended after earlier ones.
  for (int p = 0; p < grid.pictures; ++p) {
    for (int row = 0; row < grid.rows; ++row) {
      int top = std::max(row * tile, y.low), bottom = std::min((row + 1) * tile, y.high);
      if (top >= bottom) continue;
      for (int column = 0; column < grid.columns; ++column) {
        int left = std::max(column * tile, x.low), right = std::min((column + 1) * tile, x.high);
        if (left >= right) continue;
        // Two columns of 60 viewed from 0.25 to 0.75 show pixels 30 to 90. On a rectangle from 100
        // to 220, column 0 covers 100 to 160 and column 1 covers 160 to 220.
        CGuiRect screen{ScreenOf(left, x.low, x.high, r.left, r.right),
                        ScreenOf(top, y.low, y.high, r.top, r.bottom),
                        ScreenOf(right, x.low, x.high, r.left, r.right),
                        ScreenOf(bottom, y.low, y.high, r.top, r.bottom)};
        CGuiUVRect uv;
        uv.uLeft = (static_cast<float>(border + left - column * tile) + adjustLow) / texW;
        uv.uRight = (static_cast<float>(border + right - column * tile) + adjustHigh) / texW;
        uv.vTop = (static_cast<float>(border + top - row * tile) + adjustLow) / texH;
        uv.vBottom = (static_cast<float>(border + bottom - row * tile) + adjustHigh) / texH;
        // Frames run by column, then row, then picture: in a 2 by 2 grid, picture 1, row 0, column
        // 1 is frame 5.
        layout->frameQuads.Add(screen).Set(uv, texture, (grid.rows * p + row) * grid.columns + column, kWhite, 0, linear, blend, 0, 0,
                  0);
      }
    }
  }
  // The failure returns all come earlier, so a refused picture leaves the old layouts in place.
  element->layouts.SetSize(0);
  element->layouts.Add(layout);
  return 1;
}

namespace {

void StartTextScroll(CGuiElement* element, int kind) {
  int32_t firstTop = 0, lastBottom = 0;
  // Without text lines there is nothing to align, and the offset stays as it was.
  if (!FindTextLineSpan(element->CurrentLayout(), &firstTop, &lastBottom)) return;
  CGuiRect inner;
  element->GetFrameInnerRect(&inner);
  switch (kind) {
    case 0: element->textOffset = inner.top - firstTop; break;
    case 1: element->PlaceTextBelow(); break;
    case 2: element->textOffset = inner.bottom - lastBottom; break;
    case 3: element->PlaceTextAbove(); break;
    default: break;
  }
}

}  // namespace

void ScrollTextStep(CGuiElement* element, int32_t time, int kind) {
  // A request is taken up once. Its start time is this step's time, so the scroll function first
  // sees an elapsed time of 0.
  if (element->scrollState == eTextScrollRequested) {
    StartTextScroll(element, kind);
    element->scrollState = eTextScrollRunning;
    element->scrollStartTime = time;
  }
  if (!element->scrollFunction) return;
  int32_t offset = element->scrollFunction(element, time - element->scrollStartTime, element->textOffset);
  if (offset != element->textOffset) {
    element->textOffset = offset;
    element->textChanged = 1;
  }
}
