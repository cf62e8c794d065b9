// The element's cached layouts (the four-layout cache and its models), its drawing, moving,
// inner sizes and the fitting of rectangles to fixed-size skins.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "gui/gui_element.h"
#include "gui/gui_skin.h"
#include "gui/interface_definition.h"
#include "gui/text/gui_text_layout.h"
#include "gui/text/paragraph_layout.h"
#include "gui/text/text_flags.h"

namespace {

// Keeps a short most-recently-used list of finished layouts per element, so that returning to an
// earlier state or text costs a move within the list, not a rebuild. UpdateAppearance finds or
// builds the layout for the present visual state, text, text flags and selection, puts it at index
// 0 and goes on to the children. OffsetBy shifts the cached layouts together with the rectangle,
// so a later cache hit is still in the right place. The temporary wide buffer is one global block
// shared by its callers.
constexpr int kDrawFlagsForChildren = ~0x2;

bool SameText(const CWideStr& a, const CWideStr& b) { return a.View() == b.View(); }

// Two states' parts lay out the same text alike: same font and same centre size.
bool SameTextMetrics(const CGuiSkin* skin, int stateA, int stateB) {
  const CGuiSkinPart* a = FindSkinPart(skin, stateA);
  const CGuiSkinPart* b = FindSkinPart(skin, stateB);
  const CGuiSkinPiece& ca = GetSkinPiece(a, ePieceCentre);
  const CGuiSkinPiece& cb = GetSkinPiece(b, ePieceCentre);
  return GetFontIndex(a) == GetFontIndex(b) && PieceWidth(ca) == PieceWidth(cb) &&
         PieceHeight(ca) == PieceHeight(cb);
}

void MoveQuads(CGuiQuadList& quads, int dx, int dy) {
  for (CGuiQuad& quad : quads) MoveGuiQuad(&quad, dx, dy);
}

char16_t* g_tempWide = nullptr;
int g_tempWideSize = 0;

}  // namespace

// The shared block only grows: after a request for 100 units, one for 40 gets the same block.
// Growing frees the old block without copying, so pointers from earlier calls and the text behind
// them are lost. With n of zero or less the present block comes back, which may be null.
char16_t* GetTempWideBuffer(int n) {
  if (n <= 0 || n <= g_tempWideSize) return g_tempWide;
  free(g_tempWide);
  g_tempWide = static_cast<char16_t*>(AllocZeroedArray(n, sizeof(char16_t)));
  g_tempWideSize = n;
  return g_tempWide;
}

void FreeTempWideBuffer() {
  free(g_tempWide);
  g_tempWide = nullptr;
  g_tempWideSize = 0;
}

void CGuiElement::UpdateAppearance() {
  if (!(flags & kElementCreated)) return;
  const int state = GetVisualState();
  // This return and the one for a missing skin skip the children and leave the cached layouts in
  // place.
  if (state < 0) {
    flags = (flags & ~kElementNeedsLayout) | kElementHidden;
    return;
  }
  if (!skin) {
    flags &= ~(kElementNeedsLayout | kElementHidden);
    return;
  }
  const CWideStr* textPtr = GetTextPtr();
  static const CWideStr kEmpty;
  const CWideStr& text = textPtr ? *textPtr : kEmpty;
  const int32_t textFlags = GetTextFlags();
  const int32_t selection = GetSelection();
  CGuiTextLayout* frameModel = nullptr;
  CGuiTextLayout* captionModel = nullptr;
  int match = -1;
  for (int i = 0; i < layouts.GetSize() && match < 0; ++i) {
    CGuiTextLayout* layout = layouts[i];
    const bool sameText = layout->textFlags == textFlags && SameText(layout->text, text);
    if (layout->visualState == state) {
      if (sameText && layout->selection == selection) {
        match = i;
        break;
      }
      // The newest layout of the same state, differing in text, flags or selection, serves as the
      // model for the frame. One of another state with equal text and metrics serves for the
      // caption.
      if (!frameModel) frameModel = layout;
    } else if (!captionModel && sameText && SameTextMetrics(skin, layout->visualState, state)) {
      captionModel = layout;
    }
  }
  if (match > 0) {
    CGuiTextLayout* found = layouts[match];
    // With A, B, C cached and C matching (match is 2), A and B move up one place over C's slot,
    // giving C, A, B.
    memmove(static_cast<void*>(layouts.GetData() + 1), layouts.GetData(), sizeof(CGuiTextLayout*) * match);
    layouts[0] = found;
  } else if (match < 0) {
    auto* layout = new CGuiTextLayout;
    BuildFrame(layout, frameModel);
    if (!text.IsEmpty() || (textFlags & kTextEditMode)) {
      BuildCaption(layout, captionModel);
      if (textFlags & kTextEditMode) BuildCaret(layout, captionModel);
    } else {
      // Recorded although no caption is laid out, so that the layout matches next time.
      layout->textFlags = textFlags;
      layout->selection = selection;
    }
    layouts.InsertAt(0, layout);
    // Trimmed only after the builders have run, since a model may be the very layout that drops
    // off the end.
    if (layouts.GetSize() > kMaxElementLayouts) layouts.SetSize(kMaxElementLayouts);
  }
  flags &= ~(kElementNeedsLayout | kElementHidden);
  for (int i = 0;; ++i) {
    CGuiElement* child = GetChild(i);
    if (!child) break;
    child->UpdateAppearance();
  }
}

void CGuiElement::Draw(int drawFlags) {
  if ((flags & kElementHidden) || layouts.GetSize() == 0) return;
  DrawDisplayList(drawFlags);
  for (int i = 0;; ++i) {
    CGuiElement* child = GetChild(i);
    if (!child) break;
    // Flag 0x2 is taken away here, so it reaches the element first drawn but none of its
    // descendants.
    child->Draw(drawFlags & kDrawFlagsForChildren);
  }
}

int CGuiElement::OffsetBy(int dx, int dy) {
  for (int i = 0; i < layouts.GetSize(); ++i) {
    CGuiTextLayout* layout = layouts[i];
    MoveQuads(layout->frameQuads, dx, dy);
    MoveQuads(layout->selectionQuads, dx, dy);
    MoveQuads(layout->textQuads, dx, dy);
    if (layout->caretQuad) MoveGuiQuad(layout->caretQuad, dx, dy);
    layout->textTop += dy;
  }
  rect = {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
  OnMoved(dx, dy);
  for (int i = 0;; ++i) {
    CGuiElement* child = GetChild(i);
    if (!child) break;
    child->OffsetBy(dx, dy);
  }
  return 1;
}

void CGuiElement::GetInnerSize(CGuiRect* out) {
  CGuiRect client;
  GetClientRect(&client);
  *out = {0, 0, client.right - client.left, client.bottom - client.top};
}

void CGuiElement::GetInnerSizeRect(CGuiRect* out) {
  CGuiRect inner;
  GetFrameInnerRect(&inner);
  *out = {0, 0, inner.right - inner.left, inner.bottom - inner.top};
}

// A skin dimension of zero or less keeps that dimension of the rectangle. Bits 0xC place it
// horizontally and bits 0x3 vertically, zero meaning centred. For left 10, right 50 and a skin 16
// wide, centring gives 22 to 38 and right alignment 34 to 50. The result is 1 when the rectangle
// came out unchanged.
int FitRectToSkin(CGuiRect* r, const CGuiSkin* skin, uint32_t align) {
  const CGuiRect old = *r;
  const int width = skin && skin->width > 0 ? skin->width : old.right - old.left;
  const int height = skin && skin->height > 0 ? skin->height : old.bottom - old.top;
  switch (align & 0xC) {
    case 0: r->left = (old.right - width + old.left) / 2; break;
    case 4: r->left = old.left; break;
    default: r->left = old.right - width; break;
  }
  switch (align & 0x3) {
    case 0: r->top = (old.bottom - height + old.top) / 2; break;
    case 1: r->top = old.top; break;
    default: r->top = old.bottom - height; break;
  }
  r->right = r->left + width;
  r->bottom = r->top + height;
  return r->left == old.left && r->top == old.top && r->right == old.right && r->bottom == old.bottom;
}
