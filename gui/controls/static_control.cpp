// The static label: alignment and state bits from the style, its text flags and mouse answers.
#include "gui/controls/static_control.h"

#include "core/str_convert.h"
#include "gui/controls/range_control.h"
#include "gui/gui_window.h"
#include "gui/interface_definition.h"
#include "gui/text/gui_text_layout.h"
#include "gui/text/text_flags.h"

namespace {

// Turns a Win32-like static style into caption state bits and builds a text label from them. InitA
// widens its text and hands over to InitW, which translates the style, picks a skin and calls the
// caption control's Init. Afterwards the state bits alone decide whether an ampersand is plain
// text and whether the label takes the mouse.
constexpr uint32_t kSsTypeMask = 0x1F;
constexpr uint32_t kSsLeft = 0x0;
constexpr uint32_t kSsCentre = 0x1;
constexpr uint32_t kSsRight = 0x2;
constexpr uint32_t kSsLeftNoWordWrap = 0xC;
constexpr uint32_t kSsCentreImage = 0x200;
constexpr uint32_t kWsBorder = 0x800000;

// The state bits of the style; 0 for a type statics do not support.
bool StateOfStyle(uint32_t style, uint32_t* out) {
  // The type is a number in the low five bits, not a set of flags, so it is compared whole before
  // single bits are tested.
  const uint32_t type = style & kSsTypeMask;
  if (type != kSsLeft && type != kSsCentre && type != kSsRight && type != kSsLeftNoWordWrap) return false;
  uint32_t bits = (style & kSsCentreImage) ? kCaptionVCentred : kCaptionTop;
  // 0xC has neither the 0x1 nor the 0x2 bit, so without this test it would reach the last branch
  // and wrap.
  if (type != kSsLeftNoWordWrap) {
    if (type & kSsRight)
      bits |= kCaptionRight;
    else if (type & kSsCentre)
      bits |= kCaptionCentred;
    else
      bits |= kCaptionWordWrap;
  }
  bits |= ControlStateOfStyle(style);
  if (style & kWsBorder) bits |= kCaptionTags;
  *out = bits;
  return true;
}

}  // namespace

int32_t CGuiStatic::GetTextFlags() {
  int32_t out = CGuiCaptionControl::GetTextFlags();
  if (state & kStaticPlainAmpersand) out |= kTextNoMnemonic;
  return out;
}

CGuiElement* CGuiStatic::ElementAt(int x, int y) {
  // A label that is not clickable returns null, so it is never itself reported as the element
  // under the point.
  return (state & kStaticClickable) && !IsHidden() && HitTest(x, y) ? this : nullptr;
}

int CGuiStatic::OnMouseMove(int, int, uint32_t) { return (state & kStaticClickable) ? kStaticCursor : -1; }

int CGuiStatic::InitW(const char16_t* text, uint32_t style, const CGuiRect& r, CGuiWindow* window,
                      int32_t controlId, CGuiSkin* staticSkin) {
  uint32_t bits = 0;
  // An unsupported type fails here, before a skin is fetched or Init runs.
  if (!StateOfStyle(style, &bits)) return 0;
  if (!staticSkin) staticSkin = GetInterfaceSkin(kStaticSkin);
  return Init(text, bits, r, staticSkin, window, controlId, PlacementOfStyle(style));
}

int CGuiStatic::InitA(const char* text, uint32_t style, const CGuiRect& r, CGuiWindow* window,
                      int32_t controlId, CGuiSkin* staticSkin) {
  const CWideStr wide = NarrowToWide(CNarrowStr(text ? text : ""));
  return InitW(wide.c_str(), style, r, window, controlId, staticSkin);
}
