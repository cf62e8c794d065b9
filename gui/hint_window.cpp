// The hint's creation from its measured text, its place beside the pointer kept on the screen,
// and the hover tick that shows and hides it.
#include "gui/hint_window.h"

#include <cmath>

#include "graphics/renderer_ops.h"
#include "gui/gui_control.h"
#include "gui/gui_services.h"
#include "gui/gui_skin.h"
#include "gui/interface_definition.h"
#include "gui/interface_tables.h"
#include "gui/text/gui_text_layout.h"
#include "gui/text/text_flags.h"
#include "gui/text/text_measure.h"
#include "gui/window_manager.h"

namespace {

// In a hint's style this bit asks for tags: Init measures the text with kTextTags and GetTextFlags
// reports the same flag.
constexpr uint32_t kWsBorder = 0x800000;
constexpr uint32_t kSsTypeMask = 0x1F;
constexpr uint32_t kSsCenter = 1, kSsRight = 2;
constexpr int kPointerGap = 24;

}  // namespace

int CGuiHint::SetClosed() {
  hintFlags &= ~kHintOpen;
  return 1;
}

int CGuiHint::IsOpen() { return (hintFlags & kHintOpen) != 0; }
int CGuiHint::GetLayer() { return kHintLayer; }
int CGuiHint::GetVisualState() { return (hintFlags & kHintHidden) ? -1 : 0; }
const CWideStr* CGuiHint::GetTextPtr() { return &text; }

// A centred hint yields neither the right nor the left flag; left is the default when Init saw no
// alignment type.
int32_t CGuiHint::GetTextFlags() {
  int32_t out = (hintFlags & kHintTags) ? kTextTags : 0;
  if (hintFlags & kHintRight)
    out |= kTextRight;
  else if (!(hintFlags & kHintCentred))
    out |= kTextLeft;
  return out;
}

// Reports no hit at any point, so the hint does not claim the pointer even where it lies over its
// owner.
int CGuiHint::HitTest(int, int) { return 0; }

void CGuiHint::Close() {
  // Keeps the object alive until the return, even if RemoveWindow drops the last other reference.
  CRefPtr<CGuiHint> hold = HoldRef(this);
  hintFlags &= ~kHintOpen;
  RemoveWindow(this);
}

int CGuiHint::Init(const char16_t* hintText, const CGuiRect& trigger, uint32_t style, CGuiSkin* hintSkin,
                   const CGuiRect* position, CGuiElement* hintOwner) {
  if (!hintSkin) hintSkin = GetInterfaceSkin(kHintSkin);
  triggerRect = trigger;
  text = hintText ? hintText : u"";
  owner = hintOwner;
  hoverStart = kNotHovering;
  const uint32_t tags = (style & kWsBorder) ? kTextTags : 0;
  const CTextSize size = MeasureGuiTextW(text.c_str(), tags, GetPartFont(FindSkinPart(hintSkin, 0)), 0, nullptr);
  // Only the top-left corner of this rectangle is used; the size comes from the text.
  const CGuiRect& at = position ? *position : trigger;
  // A skin without a fixed size holds its frame, negated, in its width and height values.
  const int width = size.width - (hintSkin ? hintSkin->width : 0);
  // With a text 14 high and a skin height of -6 this gives 14 + 6 = 20; without a skin nothing is
  // added.
  const int height = size.height - (hintSkin ? hintSkin->height : 0);
  // Assigned, not or-ed, so a repeated Init also clears old alignment, tag and disabled bits.
  hintFlags = kHintHidden | kHintOpen;
  if ((style & kSsTypeMask) == kSsCenter) hintFlags |= kHintCentred;
  if ((style & kSsTypeMask) == kSsRight) hintFlags |= kHintRight;
  if (style & kWsBorder) hintFlags |= kHintTags;
  if (!Create({at.left, at.top, at.left + width, at.top + height}, hintSkin)) return 0;
  PushWindow(this);
  UpdateAppearance();
  return 1;
}

int CGuiHint::Attach(const char16_t* hintText, CGuiControl* control, uint32_t style, CGuiSkin* hintSkin,
                     const CGuiRect* position) {
  // The control is both trigger and owner. Its rectangle is copied now, and its attached element
  // is replaced only after Init succeeds.
  if (!control || !Init(hintText, control->rect, style, hintSkin, position, control)) return 0;
  control->AttachElement(this);
  return 1;
}

void CGuiHint::SetHidden(int hidden) {
  const uint32_t old = hintFlags;
  hintFlags = hidden ? hintFlags | kHintHidden : hintFlags & ~kHintHidden;
  if (hintFlags != old) UpdateAppearance();
}

void CGuiHint::Enable(int on) {
  if (on) {
    hintFlags &= ~kHintDisabled;
    return;
  }
  // Resetting hoverStart as well means that after Enable(1) the hint waits for a new hover before
  // it shows.
  hintFlags |= kHintDisabled;
  SetHidden(1);
  hoverStart = kNotHovering;
}

void CGuiHint::ShowAt(int x, int y) {
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  int top = y + static_cast<int>(std::lround(kPointerGap * InterfaceScaleY));
  // Too low for the screen: the hint goes above the pointer, without the gap. At scale 1, y 580,
  // height 20 and screen height 600, top 604 becomes 560.
  if (top + height > RendererOps.screenHeight) top = y - height;
  int left = x;
  // Shifts left just far enough to touch the right edge: x 750 with width 100 on an 800 screen
  // gives 700.
  if (left + width > RendererOps.screenWidth) left = RendererOps.screenWidth - width;
  OffsetBy(left - rect.left, top - rect.top);
  SetHidden(0);
}

int CGuiHint::OnTimer(uint32_t frame) {
  if (hintFlags & kHintDisabled) return 0;
  CRefPtr<CGuiHint> hold = HoldRef(this);
  float cursorX = 0.0f, cursorY = 0.0f;
  GetGuiServices().InputCursor(&cursorX, &cursorY);
  // The cursor arrives in eighths of a pixel: 804 becomes 100.
  const int x = static_cast<int>(cursorX) / 8, y = static_cast<int>(cursorY) / 8;
  const CGuiRect& t = triggerRect;
  const bool inside = x >= t.left && x < t.right && y >= t.top && y < t.bottom;
  if (inside && (!owner || ElementAtPoint(x, y) == owner)) {
    if (hoverStart == kNotHovering) {
      lastX = x, lastY = y, hoverStart = frame;
    } else if (hoverStart != frame) {
      // A pointer that entered at frame 100 set hoverStart to 100, so the hint shows on the first
      // tick with another frame number. Further ticks within frame 100 only record a changed
      // position.
      if (hintFlags & kHintHidden) ShowAt(x, y);
    } else if (x != lastX || y != lastY) {
      lastX = x, lastY = y, hoverStart = frame;
    }
    return 0;
  }
  // Runs once per departure, since hoverStart is then back at kNotHovering.
  if (hoverStart != kNotHovering) {
    hoverStart = kNotHovering;
    SetHidden(1);
  }
  return 0;
}
