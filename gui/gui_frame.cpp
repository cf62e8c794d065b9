// Skinned frames: the nine pieces of the visual state's skin part fitted to the element along
// each axis (exact, stretch, cut, wrap or repeat), pieces that touch in one texture merged.
#include <algorithm>

#include "graphics/texture.h"
#include "graphics/texture_image.h"
#include "gui/gui_element.h"
#include "gui/gui_skin.h"
#include "gui/gui_skin_quads.h"
#include "gui/interface_definition.h"
#include "gui/text/gui_text_layout.h"

namespace {

// How a centre piece fills its length on one axis. Only repeat needs the tiling functions; the
// other modes end in a single quad for each area.
enum EAxisMode { eAxisExact, eAxisWrap, eAxisRepeat, eAxisStretch, eAxisCut };

struct CPiece {
  CGuiRect src;
  int attribute = -1;
  CTexture* texture = nullptr;
  int frame = 0;
  int Width() const { return src.right - src.left; }
  int Height() const { return src.bottom - src.top; }
};

// The pieces of one skin part, indexed by the piece constants, gathered so that the merge tests
// can compare their source rectangles and textures.
struct CFrame {
  CPiece p[kSkinPieceCount];
  const CPiece& Centre() const { return p[ePieceCentre]; }
  // The piece shares the centre's texture and frame.
  bool SameAsCentre(int i) const {
    // The null test keeps two pieces without a texture from counting as sharing one.
    return p[i].texture && p[i].texture == Centre().texture && p[i].frame == Centre().frame;
  }
};

// Whether the frame part's centre piece spans its texture along x (or y).
bool CentreSpansTexture(const CGuiSkin* skin, bool alongX) {
  CTexture* texture = GetSkinPieceTexture(skin, 0, ePieceCentre);
  if (!texture) return false;
  const CTextureImage* image =
      GetTextureImage(texture, SelectTextureImage(texture, static_cast<uint32_t>(GetSkinPieceFrame(skin, 0, 0))));
  if (!image) return false;
  const CGuiRect& r = GetSkinPiece(FindSkinPart(skin, 0), ePieceCentre).rect;
  // Wrapping repeats a whole texture, so it suits only a centre that covers the full axis. In a
  // texture 64 wide, a source from 0 to 64 qualifies and one from 0 to 32 does not.
  return alongX ? r.left == 0 && r.right == static_cast<int>(image->width)
                : r.top == 0 && r.bottom == static_cast<int>(image->height);
}

// The order of the tests matters. For a centre 32 wide, an inner width of 32 is exact; any other
// is stretched if the skin computes that size; otherwise 20 is cut and 100 is wrapped or repeated.
// A centre of size 0 is treated as exact, so it is never tiled.
EAxisMode AxisMode(const CGuiSkin* skin, int inner, int centre, bool alongX) {
  if (inner == centre || centre == 0) return eAxisExact;
  if (skin->flags & (alongX ? kSkinWidthComputed : kSkinHeightComputed)) return eAxisStretch;
  if (inner < centre) return eAxisCut;
  return CentreSpansTexture(skin, alongX) ? eAxisWrap : eAxisRepeat;
}

struct CModes {
  EAxisMode x, y;
  uint32_t alignX, alignY;
  uint32_t Placement() const {
    // The alignments are two-bit values, so the shift by 4 keeps them apart: 1 for x and 2 for y
    // pack to 0x21 before the stretch bits.
    return alignX | alignY << 4 | (x == eAxisStretch ? kPlaceStretchX : 0) | (y == eAxisStretch ? kPlaceStretchY : 0);
  }
};

// Emits the quads that fill screen area d from texture area s. The caps are the border widths
// merged into both areas; they appear once at the ends while only the middle between them repeats.
// An empty area or a missing texture adds nothing.
void EmitArea(CGuiQuadList& list, const CGuiRect& d, const CGuiRect& s, const CPiece& piece, const CModes& m,
              EAxisMode x, EAxisMode y, CGuiRect caps) {
  if (!piece.texture || d.right <= d.left || d.bottom <= d.top) return;
  // A repeat that ends in a cut copy shows the copy's start; a far cap beside it is a quad
  // of its own (one window cannot hold both).
  int middleX = s.right - s.left - caps.left - caps.right, middleY = s.bottom - s.top - caps.top - caps.bottom;
  // For d 100 wide, s 40 wide and caps of 4, the middle is 32 and 92 % 32 leaves 28, so the last
  // copy is cut. The area is split into 96 pixels without a far cap and a 4-pixel cap. At 104 wide
  // the remainder is 0 and no split is needed.
  if (x == eAxisRepeat && caps.right > 0 && middleX > 0 && (d.right - d.left - caps.left - caps.right) % middleX) {
    int cap = caps.right;
    // With the far cap cleared, the recursive call cannot take this branch again.
    caps.right = 0;
    EmitArea(list, {d.left, d.top, d.right - cap, d.bottom}, {s.left, s.top, s.right - cap, s.bottom}, piece, m, x, y, caps);
    // The cap strip is exact along x but keeps its vertical caps, so it can still be split along
    // y.
    EmitArea(list, {d.right - cap, d.top, d.right, d.bottom}, {s.right - cap, s.top, s.right, s.bottom}, piece, m,
             eAxisExact, y, {0, caps.top, 0, caps.bottom});
    return;
  }
  if (y == eAxisRepeat && caps.bottom > 0 && middleY > 0 && (d.bottom - d.top - caps.top - caps.bottom) % middleY) {
    int cap = caps.bottom;
    caps.bottom = 0;
    EmitArea(list, {d.left, d.top, d.right, d.bottom - cap}, {s.left, s.top, s.right, s.bottom - cap}, piece, m, x, y, caps);
    EmitArea(list, {d.left, d.bottom - cap, d.right, d.bottom}, {s.left, s.bottom - cap, s.right, s.bottom}, piece, m,
             x, eAxisExact, {caps.left, 0, caps.right, 0});
    return;
  }
  // The area's own modes are used, not those of the frame, so a border is not marked as stretched
  // across its thickness when the centre is.
  CModes modes{x, y, m.alignX, m.alignY};
  uint32_t placement = modes.Placement();
  if (x != eAxisRepeat && y != eAxisRepeat) {
    AddSkinQuad(list, d, s, piece.texture, piece.frame, placement);
  } else if (y != eAxisRepeat) {
    AddSkinQuadsTiledX(list, d, s, piece.texture, piece.frame, caps.left, caps.right, placement);
  } else if (x != eAxisRepeat) {
    AddSkinQuadsTiledY(list, d, s, piece.texture, piece.frame, caps.top, caps.bottom, placement);
  } else {
    AddSkinQuadsTiledXY(list, d, s, piece.texture, piece.frame, caps, placement);
  }
}

// A set flag means the centre's quads already cover that piece, so it must not be drawn again. A
// corner is set only when it joins along with both its neighbours.
struct CMerges {
  bool left = false, right = false, top = false, bottom = false;
  bool topLeft = false, topRight = false, bottomLeft = false, bottomRight = false;
};

// A corner beside a merged side edge with width must touch the centre diagonally.
bool CornerTouches(const CFrame& f, int corner, bool besideLeft, bool besideTop) {
  const CGuiRect& c = f.Centre().src;
  const CGuiRect& r = f.p[corner].src;
  return f.SameAsCentre(corner) && (besideLeft ? r.right == c.left : r.left == c.right) &&
         (besideTop ? r.bottom == c.top : r.top == c.bottom);
}

CMerges FindMerges(const CFrame& f, const CModes& m) {
  const CGuiRect& c = f.Centre().src;
  const CPiece &l = f.p[ePieceLeft], &r = f.p[ePieceRight], &t = f.p[ePieceTop], &b = f.p[ePieceBottom];
  CMerges out;
  // A cut with an alignment other than the start shows another part of a merged union.
  bool cutX = m.x == eAxisCut && m.alignX != 0, cutY = m.y == eAxisCut && m.alignY != 0;
  // A piece of no width counts as merged because it needs no drawing. A real one must lie directly
  // beside the centre in the same texture and have the same height, so the two form one rectangle.
  // Stretching rules it out, since the border would be stretched too.
  out.left = l.Width() == 0 || (m.x != eAxisStretch && !cutX && f.SameAsCentre(ePieceLeft) &&
                                l.src.right == c.left && l.src.top == c.top && l.src.bottom == c.bottom);
  // Any cut rules out the far border: if only 20 of 32 centre pixels are shown, the border does
  // not follow directly after them in the texture.
  out.right = r.Width() == 0 || (m.x != eAxisStretch && m.x != eAxisCut && f.SameAsCentre(ePieceRight) &&
                                 r.src.left == c.right && r.src.top == c.top && r.src.bottom == c.bottom);
  bool sideLeft = out.left && l.Width() > 0, sideRight = out.right && r.Width() > 0;
  auto edge = [&](const CPiece& e, int piece, bool touches, bool allowed, int cornerLeft, int cornerRight,
                  bool top, bool* mergedLeft, bool* mergedRight) {
    // No corner flag is set here, so corners beside an edge of no height are still drawn on their
    // own.
    if (e.Height() == 0) return true;
    if (!allowed || !f.SameAsCentre(piece) || !touches || e.src.left != c.left || e.src.right != c.right) return false;
    // Once a side has joined, adding this edge makes the union include the corner as well. If the
    // corner lies elsewhere in the texture, unrelated pixels would show there, so the edge stays
    // separate.
    if ((sideLeft && !CornerTouches(f, cornerLeft, true, top)) || (sideRight && !CornerTouches(f, cornerRight, false, top)))
      return false;
    *mergedLeft = sideLeft;
    *mergedRight = sideRight;
    return true;
  };
  // The top edge tolerates a cut aligned to the start, because the rows kept are those next to it.
  // The bottom edge below tolerates none.
  out.top = edge(t, ePieceTop, t.src.bottom == c.top, m.y != eAxisStretch && !cutY, ePieceTopLeft, ePieceTopRight,
                 true, &out.topLeft, &out.topRight);
  out.bottom = edge(b, ePieceBottom, b.src.top == c.bottom, m.y != eAxisStretch && m.y != eAxisCut,
                    ePieceBottomLeft, ePieceBottomRight, false, &out.bottomLeft, &out.bottomRight);
  return out;
}

// Works out the fit of each axis, merges the borders it can into the centre, then draws what
// remains separately. A state without a skin part leaves the list untouched.
void BuildSkinFrame(const CGuiElement& element, int state, CGuiQuadList* quads) {
  const CGuiSkin* skin = element.skin;
  const CGuiSkinPart* part = FindSkinPart(skin, state);
  if (!part) return;
  CFrame f;
  for (int i = 0; i < kSkinPieceCount; ++i) {
    f.p[i].src = GetSkinPiece(part, i).rect;
    f.p[i].texture = GetSkinPieceTexture(skin, state, i);
    // Negative frames become 0 before the merge tests, so they compare equal to a piece whose
    // frame really is 0.
    f.p[i].frame = std::max(GetSkinPieceFrame(skin, state, i), 0);
  }
  const CGuiRect& e = element.rect;
  const CGuiRect inner = SkinPartInnerRect(element, state);
  const CPiece& c = f.Centre();
  // Horizontal alignment is in bits 4 and 5 of the skin flags and vertical in bits 6 and 7: 0x90
  // gives 1 for x and 2 for y.
  CModes m{AxisMode(skin, inner.right - inner.left, c.Width(), true),
           AxisMode(skin, inner.bottom - inner.top, c.Height(), false), (skin->flags >> 4) & 3, (skin->flags >> 6) & 3};
  CMerges g = FindMerges(f, m);
  const CPiece &l = f.p[ePieceLeft], &r = f.p[ePieceRight], &t = f.p[ePieceTop], &b = f.p[ePieceBottom];
  // The centre with what merged into it.
  CGuiRect d = inner, s = c.src, caps;
  // Screen and texture areas grow by the same amount, so the border keeps its scale. With the
  // inner area and the source both starting at 8 and a left piece of 8, both now start at 0 and
  // the left cap is 8.
  if (g.left) d.left -= l.Width(), s.left -= l.Width(), caps.left = l.Width();
  if (g.right) d.right += r.Width(), s.right += r.Width(), caps.right = r.Width();
  if (g.top) d.top -= t.Height(), s.top -= t.Height(), caps.top = t.Height();
  if (g.bottom) d.bottom += b.Height(), s.bottom += b.Height(), caps.bottom = b.Height();
  CGuiQuadList& list = *quads;
  EmitArea(list, d, s, c, m, m.x, m.y, caps);
  CGuiRect none;
  // An unmerged edge follows the centre's mode along its length and is exact across its thickness,
  // which is the distance between the element's edge and the inner area.
  if (!g.top) EmitArea(list, {inner.left, e.top, inner.right, inner.top}, t.src, t, m, m.x, eAxisExact, none);
  if (!g.bottom) EmitArea(list, {inner.left, inner.bottom, inner.right, e.bottom}, b.src, b, m, m.x, eAxisExact, none);
  if (!g.left) EmitArea(list, {e.left, inner.top, inner.left, inner.bottom}, l.src, l, m, eAxisExact, m.y, none);
  if (!g.right) EmitArea(list, {inner.right, inner.top, e.right, inner.bottom}, r.src, r, m, eAxisExact, m.y, none);
  // Corners keep their source size and are anchored to the element's outer corners, so resizing
  // the element moves them but never scales them.
  auto corner = [&](int i, bool merged, int x, int y) {
    const CPiece& k = f.p[i];
    if (!merged) EmitArea(list, {x, y, x + k.Width(), y + k.Height()}, k.src, k, m, eAxisExact, eAxisExact, none);
  };
  corner(ePieceTopLeft, g.topLeft, e.left, e.top);
  corner(ePieceTopRight, g.topRight, e.right - f.p[ePieceTopRight].Width(), e.top);
  corner(ePieceBottomLeft, g.bottomLeft, e.left, e.bottom - f.p[ePieceBottomLeft].Height());
  corner(ePieceBottomRight, g.bottomRight, e.right - f.p[ePieceBottomRight].Width(),
         e.bottom - f.p[ePieceBottomRight].Height());
}

}  // namespace

void CGuiElement::BuildFrame(CGuiTextLayout* layout, CGuiTextLayout* model) {
  int state = GetVisualState();
  // The state is recorded even when the quads come from a model, so the layout tells which state
  // it was made for.
  layout->visualState = state;
  // The model's quads are copied without comparing its state or rectangle here, so the caller has
  // to pass one whose frame suits this element.
  if (model) {
    layout->frameQuads.AddCopies(model->frameQuads, nullptr);
    return;
  }
  BuildSkinFrame(*this, state, &layout->frameQuads);
}
