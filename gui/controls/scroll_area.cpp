// The scroll area's bars: made when the content needs them and they fit, made again shorter or
// longer when the other bar comes or goes, disabled or removed when the range empties; the
// corner between them; their input and position messages.
#include "gui/controls/scroll_area.h"

#include "gui/gui_skin.h"
#include "gui/interface_definition.h"
#include "gui/text/gui_text_layout.h"
#include "gui/window_styles.h"

namespace {

// The same bit that CGuiScrollBar::Init tests to choose the direction.
constexpr uint32_t kSbsVert = 0x1;

// Clears the counted slot first, so a release that reaches this area finds it empty.
template <class T>
void DropRef(T*& slot) {
  T* old = slot;
  slot = nullptr;
  ReleaseCountedRef(old);
}

int FixedWidth(const CGuiSkin* skin) { return skin ? skin->width : 0; }
int FixedHeight(const CGuiSkin* skin) { return skin ? skin->height : 0; }

}  // namespace

CGuiElement* CGuiAreaScrollBar::GetParent() { return area; }

// Replaces the base version, which sends nothing for the control id -1 that these bars are made
// with. ReplaceBar clears area, so a replaced bar that is still held reports to nobody.
void CGuiAreaScrollBar::NotifyPosition(int32_t value, int final) {
  if (area) area->OnBarNotify(this, value, final);
}

CGuiScrollArea::~CGuiScrollArea() {
  DropRef(focusedPart);
  DropRef(corner);
  DropRef(horizontalBar);
  DropRef(verticalBar);
}

// A lone vertical bar moves up to index 0, so the children have no gap before them. The corner is
// made when both bars exist, which fills indexes 0 and 1.
CGuiElement* CGuiScrollArea::GetChild(int index) {
  switch (index) {
    case 0: return horizontalBar ? static_cast<CGuiElement*>(horizontalBar) : verticalBar;
    case 1: return horizontalBar ? verticalBar : nullptr;
    case 2: return corner;
    default: return nullptr;
  }
}

// The bars are asked before the area itself. The corner is not asked, so a hit there gives the
// area.
CGuiElement* CGuiScrollArea::ElementAt(int x, int y) {
  if ((state & (kControlHidden | kControlDisabled)) || !HitTest(x, y)) return nullptr;
  if (verticalBar)
    if (CGuiElement* hit = verticalBar->ElementAt(x, y)) return hit;
  if (horizontalBar)
    if (CGuiElement* hit = horizontalBar->ElementAt(x, y)) return hit;
  return this;
}

int CGuiScrollArea::OnMouseMove(int x, int y, uint32_t keys) {
  if (!focusedPart) return -1;
  // The part's handler can clear or replace focusedPart, as a bar does on release; the hold keeps
  // the part alive through its own call.
  CRefPtr<CGuiElement> hold = HoldRef(focusedPart);
  return focusedPart->OnMouseMove(x, y, keys);
}

int CGuiScrollArea::OnLeftUp(int x, int y, uint32_t keys) {
  if (focusedPart) {
    CRefPtr<CGuiElement> hold = HoldRef(focusedPart);
    return focusedPart->OnLeftUp(x, y, keys);
  }
  if (parent) parent->SetFocusChild(this, 0);
  return 0;
}

// The part may change the focus while it is told, so the slot is dropped just when it still holds
// the same part.
int CGuiScrollArea::OnFocus(int gained) {
  if (CRefPtr<CGuiElement> hold = HoldRef(focusedPart)) {
    hold->OnFocus(gained);
    if (!gained && focusedPart == hold.GetHeldObject()) DropRef(focusedPart);
  }
  return 1;
}

// Any focused part counts as captured. A bar's IsCapturing asks here, so the bar's drag lasts as
// long as it stays in this slot.
CGuiElement* CGuiScrollArea::GetFocusChild(int* captured) {
  if (captured) *captured = focusedPart != nullptr;
  return focusedPart;
}

// The bars call this as their parent: with themselves and capture on a press, with null on
// release. The part is kept here, and the capture request is passed on in the area's own name.
void CGuiScrollArea::SetFocusChild(CGuiElement* part, int capture) {
  if (part != focusedPart) {
    ReplaceCountedRef(focusedPart, part);
  }
  // The area stays the window's focused child, so it keeps receiving the input.
  if (parent) parent->SetFocusChild(this, capture);
}

// Unlike SetFocusChild with null, this also makes the parent give up the area as its focus child.
void CGuiScrollArea::DropFocus() {
  DropRef(focusedPart);
  if (parent) parent->SetFocusChild(nullptr, 0);
}

// A bar's leading edge becomes the limit of the inner rectangle, so the content ends where the bar
// begins. GetClientRect does the same.
void CGuiScrollArea::GetFrameInnerRect(CGuiRect* out) {
  CGuiControl::GetFrameInnerRect(out);
  if (verticalBar) out->right = verticalBar->rect.left;
  if (horizontalBar) out->bottom = horizontalBar->rect.top;
}

void CGuiScrollArea::GetClientRect(CGuiRect* out) {
  CGuiControl::GetClientRect(out);
  if (verticalBar) out->right = verticalBar->rect.left;
  if (horizontalBar) out->bottom = horizontalBar->rect.top;
}

void CGuiScrollArea::OnBarNotify(CGuiScrollBar* bar, int32_t value, int final) {
  if (bar && bar == verticalBar)
    VerticalScrolled(value, final);
  else
    HorizontalScrolled(value, final);
}

void CGuiScrollArea::HorizontalScrolled(int32_t, int) {}
void CGuiScrollArea::VerticalScrolled(int32_t, int) {}

// Words 0, 1 and 2 of the sub-skin chunk name the horizontal bar, the vertical bar and the corner.
CGuiSkin* CGuiScrollArea::BarSkin(int word, int defaultIndex) {
  return GetChunkSkin(FindSkinPart(skin, 0), eChunkSubSkins, word, defaultIndex);
}

CGuiAreaScrollBar* CGuiScrollArea::MakeBar(int vertical, const CGuiRect& r, const CGuiAreaScrollBar* old) {
  // A bar with an empty range must be made disabled, because SetRange hides an enabled one, and an
  // always-shown bar would vanish on a resize.
  const int disabled = old && ((old->state & kControlDisabled) || old->maximum <= old->minimum);
  uint32_t style = kWsShownInPixels | (vertical ? kSbsVert : 0) | (disabled ? kWsDisabled : 0);
  auto* bar = new CGuiAreaScrollBar(this);
  CGuiSkin* barSkin =
      vertical ? BarSkin(1, kVerticalScrollBarSkin) : BarSkin(0, kHorizontalScrollBarSkin);
  if (!bar->Init(style, r, this, -1, barSkin)) {
    bar->Release();
    return nullptr;
  }
  if (old) {
    // The range comes first: a new bar has 0 to 100, and SetPosition would refuse an old position
    // of 500.
    bar->SetRange(old->minimum, old->maximum, 0);
    bar->SetPosition(old->position, 1);
  }
  return bar;
}

// Takes over the reference to the new bar, or empties the slot when given null. Focus on the old
// bar is dropped first, which ends its drag, and the old bar is detached before its release.
void CGuiScrollArea::ReplaceBar(CGuiAreaScrollBar** slot, CGuiAreaScrollBar* made) {
  CGuiAreaScrollBar* old = *slot;
  if (old && focusedPart == old) DropRef(focusedPart);
  *slot = made;
  if (old) old->area = nullptr;
  ReleaseCountedRef(old);
}

void CGuiScrollArea::RemoveCorner() { DropRef(corner); }

// Its place comes from the left edge of the vertical bar and the top of the horizontal one, so
// both must have their final size before this call.
void CGuiScrollArea::MakeCorner() {
  RemoveCorner();
  if (!horizontalBar || !verticalBar) return;
  CGuiSkin* cornerSkin = BarSkin(2, kScrollCornerSkin);
  const int left = verticalBar->rect.left, top = horizontalBar->rect.top;
  auto* made = new CGuiElement;
  made->Create({left, top, left + FixedWidth(cornerSkin), top + FixedHeight(cornerSkin)}, cornerSkin);
  if (!IsHidden()) made->UpdateAppearance();
  corner = made;
}

// A bar lays out its track and thumb once, at creation, so a new length takes a new bar. MakeBar
// copies the range and position from the old one before ReplaceBar releases it. If it fails, the
// slot ends up empty.
void CGuiScrollArea::ResizeVerticalBar(int bottom) {
  if (!verticalBar) return;
  CGuiRect r = verticalBar->rect;
  r.bottom = bottom;
  ReplaceBar(&verticalBar, MakeBar(1, r, verticalBar));
}

void CGuiScrollArea::ResizeHorizontalBar(int right) {
  if (!horizontalBar) return;
  CGuiRect r = horizontalBar->rect;
  r.right = right;
  ReplaceBar(&horizontalBar, MakeBar(0, r, horizontalBar));
}

// The slot must hold a bar. A valid range enables and updates it; an empty one either leaves it
// shown but disabled, at position 0 if its old limits allow that, or removes it.
int CGuiScrollArea::ApplyRange(CGuiAreaScrollBar** slot, int32_t low, int32_t high, int alwaysShown,
                               int vertical) {
  CGuiAreaScrollBar* bar = *slot;
  if (low < high) {
    bar->EnableControl(1);
    bar->SetRange(low, high, 1);
    return 1;
  }
  if (alwaysShown) {
    if (bar->minimum <= 0 && 0 <= bar->maximum) bar->SetPosition(0, 1);
    bar->EnableControl(0);
    return 1;
  }
  ReplaceBar(slot, nullptr);
  RemoveCorner();
  // With this bar and the corner gone, the other bar is stretched to the full inner edge.
  const CGuiRect inner = SkinPartInnerRect(*this, 0);
  if (vertical)
    ResizeHorizontalBar(inner.right);
  else
    ResizeVerticalBar(inner.bottom);
  return 1;
}

// Returns 0 when a wanted bar has no room or cannot be made, else 1, also when no bar is wanted.
int CGuiScrollArea::UpdateHorizontalBar(int32_t low, int32_t high) {
  const bool wanted = (low < high || (state & kAreaAlwaysHorizontal)) && !(state & kAreaNeverHorizontal);
  if (!horizontalBar && wanted) {
    CGuiSkin* barSkin = BarSkin(0, kHorizontalScrollBarSkin);
    const CGuiRect inner = SkinPartInnerRect(*this, 0);
    // The inner height must exceed the horizontal bar's own height plus, with a vertical bar
    // present, the height of that bar's skin. Heights of 16 and 32 need more than 48.
    const int need = FixedHeight(barSkin) + (verticalBar ? FixedHeight(BarSkin(1, kVerticalScrollBarSkin)) : 0);
    if (inner.bottom - inner.top <= need) return 0;
    const CGuiRect r{inner.left, inner.bottom - FixedHeight(barSkin), verticalBar ? verticalBar->rect.left : inner.right,
                     inner.bottom};
    CGuiAreaScrollBar* made = MakeBar(0, r, nullptr);
    if (!made) return 0;
    ReplaceBar(&horizontalBar, made);
    if (verticalBar) {
      // The vertical bar is shortened to the new bar's actual top, and the corner follows because
      // it is placed from both bars.
      ResizeVerticalBar(horizontalBar->rect.top);
      MakeCorner();
    }
  }
  if (!horizontalBar) return 1;
  return ApplyRange(&horizontalBar, low, high, (state & kAreaAlwaysHorizontal) != 0, 0);
}

// Works like UpdateHorizontalBar, except that the vertical bar has priority: when both do not fit,
// the horizontal bar is removed instead of the request being refused.
int CGuiScrollArea::UpdateVerticalBar(int32_t low, int32_t high) {
  const bool wanted = (low < high || (state & kAreaAlwaysVertical)) && !(state & kAreaNeverVertical);
  if (!verticalBar && wanted) {
    CGuiSkin* barSkin = BarSkin(1, kVerticalScrollBarSkin);
    const int horizontalHeight = FixedHeight(BarSkin(0, kHorizontalScrollBarSkin));
    const CGuiRect inner = SkinPartInnerRect(*this, 0);
    if (horizontalBar && inner.bottom - inner.top <= horizontalHeight + FixedHeight(barSkin)) {
      // No room for both: the vertical bar takes the place of the horizontal one.
      RemoveCorner();
      ReplaceBar(&horizontalBar, nullptr);
    }
    if (inner.bottom - inner.top <= horizontalHeight) return 0;
    // The horizontal bar is read again here, after it may have been removed, so the new bar then
    // reaches down to the inner edge.
    const CGuiRect r{inner.right - FixedWidth(barSkin), inner.top, inner.right,
                     horizontalBar ? horizontalBar->rect.top : inner.bottom};
    CGuiAreaScrollBar* made = MakeBar(1, r, nullptr);
    if (!made) return 0;
    ReplaceBar(&verticalBar, made);
    if (horizontalBar) {
      // MakeCorner checks both bars again, so a horizontal bar that could not be remade simply
      // leaves no corner.
      ResizeHorizontalBar(verticalBar->rect.left);
      MakeCorner();
    }
  }
  if (!verticalBar) return 1;
  return ApplyRange(&verticalBar, low, high, (state & kAreaAlwaysVertical) != 0, 1);
}
