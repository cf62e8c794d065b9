// The element base's own behaviour of each slot.
#include "gui/gui_element.h"

#include <algorithm>

#include "gui/gui_skin.h"
#include "gui/text/gui_text_layout.h"

CGuiElement::~CGuiElement() = default;

// All size checks come before the first assignment, so a refused rectangle leaves the element as
// it was. Without a skin there is nothing to check, and no layout is requested.
int CGuiElement::Create(const CGuiRect& r, CGuiSkin* s) {
  if (s) {
    const CGuiSkinPart* frame = FindSkinPart(s, 0);
    int width = r.right - r.left;
    int height = r.bottom - r.top;
    // The opposite borders must fit side by side: with left and right pieces of 8 each, a width of
    // 15 is refused and 16 leaves an empty middle.
    if (width < PieceWidth(GetSkinPiece(frame, ePieceLeft)) + PieceWidth(GetSkinPiece(frame, ePieceRight)))
      return 0;
    if (height < PieceHeight(GetSkinPiece(frame, ePieceTop)) + PieceHeight(GetSkinPiece(frame, ePieceBottom)))
      return 0;
    // A skin size above 0 is fixed and must be matched exactly; 0 leaves that axis free.
    if (s->width > 0 && width != s->width) return 0;
    if (s->height > 0 && height != s->height) return 0;
  }
  skin = s;
  rect = r;
  // The whole word is replaced, so a hidden bit from earlier use is lost as well.
  flags = s ? kElementCreated | kElementNeedsLayout : kElementCreated;
  layouts.SetSize(0);
  return 1;
}

int CGuiElement::SetClosed() { return 1; }
int CGuiElement::IsOpen() { return 1; }
CGuiElement* CGuiElement::GetParent() { return nullptr; }
CGuiElement* CGuiElement::GetChild(int) { return nullptr; }
int CGuiElement::GetLayer() { return 0; }
int CGuiElement::HidesWorld() { return 0; }
int CGuiElement::GetVisualState() { return 0; }
const CWideStr* CGuiElement::GetTextPtr() { return nullptr; }
int32_t CGuiElement::GetTextFlags() { return 0; }
int32_t CGuiElement::GetSelection() { return 0; }

// Right and bottom edges are outside: a rectangle from 10 to 20 is hit at 10 through 19, so
// neighbours that share an edge never both answer. An element without a cached layout cannot be
// hit.
int CGuiElement::HitTest(int x, int y) {
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom && layouts.GetSize() > 0 &&
         !(flags & kElementHidden);
}

// HitTest is virtual, so a class that changes the hit shape changes this answer too.
CGuiElement* CGuiElement::ElementAt(int x, int y) { return HitTest(x, y) ? this : nullptr; }
int CGuiElement::Reserved18() { return 0; }
int32_t CGuiElement::IsTextScrolling() { return textScrolling; }
// The default here is -1, unlike the 0 of the other input slots.
int CGuiElement::OnMouseMove(int, int, uint32_t) { return -1; }
int CGuiElement::OnMouseWheel(int, int, int32_t, int32_t) { return 0; }
int CGuiElement::OnLeftDown(int, int, uint32_t) { return 0; }
int CGuiElement::OnLeftUp(int, int, uint32_t) { return 0; }
int CGuiElement::OnRightDown(int, int, uint32_t) { return 0; }
int CGuiElement::OnRightUp(int, int, uint32_t) { return 0; }
int CGuiElement::OnMiddleDown(int, int, uint32_t) { return 0; }
int CGuiElement::OnMiddleUp(int, int, uint32_t) { return 0; }
int CGuiElement::OnLeftClick(int, int, uint32_t) { return 0; }
int CGuiElement::OnLeftDoubleClick(int, int, uint32_t) { return 0; }
int CGuiElement::OnRightClick(int, int, uint32_t) { return 0; }
int CGuiElement::OnRightDoubleClick(int, int, uint32_t) { return 0; }
int CGuiElement::OnMiddleClick(int, int, uint32_t) { return 0; }
int CGuiElement::OnMiddleDoubleClick(int, int, uint32_t) { return 0; }
int CGuiElement::OnKeyDown(uint32_t, uint32_t) { return 0; }
int CGuiElement::OnKeyUp(uint32_t, uint32_t) { return 0; }
void CGuiElement::OnMoved(int, int) {}
int CGuiElement::OnFocus(int) { return 0; }
int CGuiElement::OnTimer(uint32_t) { return 0; }

CGuiElement* CGuiElement::GetFocusChild(int* captured) {
  if (captured) *captured = 0;
  return nullptr;
}

void CGuiElement::SetFocusChild(CGuiElement*, int) {}

// Part 0 is used whatever the visual state, so the inner area does not shift when the state
// changes.
void CGuiElement::GetFrameInnerRect(CGuiRect* out) { *out = SkinPartInnerRect(*this, 0); }

// The qualified call keeps the client area independent of overrides of GetFrameInnerRect.
void CGuiElement::GetClientRect(CGuiRect* out) { CGuiElement::GetFrameInnerRect(out); }
int CGuiElement::IsWindow() { return 0; }

// Each side moves in by its own edge piece: a rectangle from 0 to 100 with a left piece of 6 and a
// right piece of 4 gives 6 to 96.
CGuiRect SkinPartInnerRect(const CGuiElement& element, int key) {
  const CGuiSkinPart* part = FindSkinPart(element.skin, key);
  const CGuiRect& r = element.rect;
  return {r.left + PieceWidth(GetSkinPiece(part, ePieceLeft)), r.top + PieceHeight(GetSkinPiece(part, ePieceTop)),
          r.right - PieceWidth(GetSkinPiece(part, ePieceRight)),
          r.bottom - PieceHeight(GetSkinPiece(part, ePieceBottom))};
}

// The array keeps ownership; a caller that may cause the layouts to be dropped has to hold a
// reference of its own.
CGuiTextLayout* CGuiElement::CurrentLayout() { return layouts.GetSize() > 0 ? layouts[0] : nullptr; }

// The outputs are written only when a line with quads is found, so callers must check the result
// before using them.
int FindTextLineSpan(const CGuiTextLayout* layout, int32_t* firstTop, int32_t* lastBottom) {
  if (!layout) return 0;
  int found = 0;
  const CGuiTextLayout& l = *layout;
  for (int i = 0; i < l.lineQuads.GetSize(); ++i) {
    const CGuiLineQuads* line = l.lineQuads[i];
    if (!line) continue;
    // The extremes are reversed on purpose: a line without a valid quad keeps top above bottom and
    // is passed over below.
    int32_t top = INT32_MAX, bottom = INT32_MIN;
    for (int q = 0; q < line->GetSize(); ++q) {
      int index = (*line)[q];
      if (index < 0 || index >= l.textQuads.GetSize()) continue;
      top = std::min(top, l.textQuads[index].rect.top);
      bottom = std::max(bottom, l.textQuads[index].rect.bottom);
    }
    if (top > bottom) continue;
    // The first top is kept while the bottom is overwritten by each later line, which leaves that
    // of the last line holding quads.
    if (!found) *firstTop = top;
    *lastBottom = bottom;
    found = 1;
  }
  return found;
}

void CGuiElement::PlaceTextAbove() {
  int32_t firstTop = 0, lastBottom = 0;
  if (!FindTextLineSpan(CurrentLayout(), &firstTop, &lastBottom)) return;
  CGuiRect inner;
  GetFrameInnerRect(&inner);
  // With an inner top of 100 and a last bottom of 340 the offset is -240, which puts the end of
  // the text exactly on the top edge.
  textOffset = inner.top - lastBottom;
}

void CGuiElement::PlaceTextBelow() {
  int32_t firstTop = 0, lastBottom = 0;
  if (!FindTextLineSpan(CurrentLayout(), &firstTop, &lastBottom)) return;
  CGuiRect inner;
  GetFrameInnerRect(&inner);
  // With an inner bottom of 200 and a first top of 110 the offset is 90, so the first line starts
  // at the bottom edge.
  textOffset = inner.bottom - firstTop;
}
