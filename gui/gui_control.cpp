// The control base: creation inside a window, state bits and the partner, input forwarded to
// the window's owner, text helpers; the caption control and the part element.
#include "gui/gui_control.h"

#include "core/str_convert.h"
#include "gui/gui_window.h"
#include "gui/hint_window.h"
#include "gui/interface_tables.h"
#include "gui/text/gui_text_layout.h"
#include "gui/text/text_flags.h"

namespace {

// Gives controls their shared behaviour: Create places a control, fits it to its skin and enters
// it in its window, and Destroy undoes this. State changes mostly go through SetStateBits, which
// refreshes the appearance, and the visual state derived from those bits selects the skin part.
// Input that a control does not handle itself travels up to the topmost window and from there to
// that window's owner. A control may hold a counted partner, another control or a hint, which is
// hidden and closed along with it.
constexpr int kNarrowTextBytes = 260;
// Keeps the alignment bits for FitRectToSkin and strips placement flags above them.
constexpr uint32_t kPlacementAlignMask = 0x1F;

}  // namespace

CGuiControl::~CGuiControl() { ReleaseCountedRef(partner); }

int CGuiControl::SetClosed() {
  state &= ~kControlAlive;
  return 1;
}

int CGuiControl::IsOpen() { return (state & kControlAlive) != 0; }
CGuiElement* CGuiControl::GetParent() { return parent; }
// A hidden control reports -1, which UpdateAppearance turns into a hidden element without touching
// its children.
int CGuiControl::GetVisualState() { return IsHidden() ? -1 : static_cast<int>(state & kControlVisualMask); }

CGuiElement* CGuiControl::ElementAt(int x, int y) { return !IsHidden() && HitTest(x, y) ? this : nullptr; }

int CGuiControl::OnMouseMove(int, int, uint32_t) { return -1; }
int CGuiControl::OnMouseWheel(int, int, int32_t, int32_t) { return 0; }

// The message carries this control's id and the packed point. The result is the owner's answer, or
// 0 when the topmost element is not a window.
int32_t CGuiControl::Forward(uint32_t message, int x, int y) {
  auto* window = dynamic_cast<CGuiWindow*>(GetTopElement());
  return window ? window->SendToOwner(message, id, PackGuiPoint(x, y)) : 0;
}

int CGuiControl::OnLeftDown(int x, int y, uint32_t) { return Forward(eGuiMsgLeftDown, x, y); }
int CGuiControl::OnLeftUp(int x, int y, uint32_t) { return Forward(eGuiMsgLeftUp, x, y); }
int CGuiControl::OnRightDown(int x, int y, uint32_t) { return Forward(eGuiMsgRightDown, x, y); }
int CGuiControl::OnRightUp(int x, int y, uint32_t) { return Forward(eGuiMsgRightUp, x, y); }
int CGuiControl::OnMiddleDown(int x, int y, uint32_t) { return Forward(eGuiMsgMiddleDown, x, y); }
int CGuiControl::OnMiddleUp(int x, int y, uint32_t) { return Forward(eGuiMsgMiddleUp, x, y); }
int CGuiControl::OnLeftClick(int x, int y, uint32_t) { return Forward(eGuiMsgLeftClick, x, y); }
int CGuiControl::OnLeftDoubleClick(int x, int y, uint32_t) { return Forward(eGuiMsgLeftDoubleClick, x, y); }
int CGuiControl::OnRightClick(int x, int y, uint32_t) { return Forward(eGuiMsgRightClick, x, y); }
int CGuiControl::OnRightDoubleClick(int x, int y, uint32_t) { return Forward(eGuiMsgRightDoubleClick, x, y); }
int CGuiControl::OnMiddleClick(int x, int y, uint32_t) { return Forward(eGuiMsgMiddleClick, x, y); }
int CGuiControl::OnMiddleDoubleClick(int x, int y, uint32_t) {
  return Forward(eGuiMsgMiddleDoubleClick, x, y);
}

int CGuiControl::OnKeyDown(uint32_t key, uint32_t) {
  auto* window = dynamic_cast<CGuiWindow*>(GetTopElement());
  return window ? window->SendToOwner(eGuiMsgKeyDown, id, static_cast<int32_t>(key)) : 0;
}

int CGuiControl::OnKeyUp(uint32_t key, uint32_t) {
  auto* window = dynamic_cast<CGuiWindow*>(GetTopElement());
  return window ? window->SendToOwner(eGuiMsgKeyUp, id, static_cast<int32_t>(key)) : 0;
}

void CGuiControl::Destroy() {
  // Leaving the window may drop the last other reference, so the control holds itself until the
  // end.
  CRefPtr<CGuiControl> hold = HoldRef(this);
  state &= ~kControlAlive;
  if (CGuiElement* old = partner) {
    // Cleared before the partner is destroyed, so that two controls that are partners of each
    // other do not go round in circles. The IsOpen test below serves the same end, as the alive
    // bit is already off here.
    partner = nullptr;
    auto* partnerControl = dynamic_cast<CGuiControl*>(old);
    if (partnerControl && partnerControl->IsOpen()) partnerControl->Destroy();
    if (auto* hint = dynamic_cast<CGuiHint*>(old)) hint->Close();
    old->Release();
  }
  if (!parent) return;
  // The focus is given up while the control is still in the window, so the parent is not left
  // pointing at a removed child.
  if (parent->GetFocusChild(nullptr) == this) parent->SetFocusChild(nullptr, 0);
  if (auto* window = dynamic_cast<CGuiWindow*>(parent)) window->RemoveChild(this);
}

CGuiControl* CGuiControl::MatchId(int32_t wanted) { return id == wanted ? this : nullptr; }
int CGuiControl::OnMnemonic(int) { return 0; }

const CWideStr& CGuiControl::GetText() {
  static const CWideStr empty;
  return empty;
}

int CGuiControl::SetText(const char16_t*) { return 0; }

void CGuiControl::HidePartner() {
  if (auto* hint = dynamic_cast<CGuiHint*>(partner)) hint->Enable(0);
  auto* partnerControl = dynamic_cast<CGuiControl*>(partner);
  if (!partnerControl) return;
  const bool wasShown = !partnerControl->IsHidden();
  // The partner's bits are set directly, not through ShowControl, so the hiding does not spread to
  // a partner of the partner. A partner that was already hidden just gets the extra bit and needs
  // no new appearance.
  partnerControl->state |= kControlPartnerHidden | (wasShown ? kControlHidden : 0);
  if (wasShown) partnerControl->UpdateAppearance();
}

int CGuiControl::ShowControl(int show) {
  const int wasShown = !IsHidden();
  // Both sides are reduced to true or false, since show may be any non-zero value. Nothing is
  // redone when the visibility stays the same.
  if ((show != 0) == (wasShown != 0)) return wasShown;
  if (show) {
    state &= ~kControlHidden;
    if (auto* partnerControl = dynamic_cast<CGuiControl*>(partner))
      partnerControl->state &= ~kControlPartnerHidden;
    if (auto* hint = dynamic_cast<CGuiHint*>(partner)) hint->Enable(1);
  } else {
    state |= kControlHidden;
    HidePartner();
  }
  UpdateAppearance();
  return wasShown;
}

int CGuiControl::GetRadioGroup() { return 0; }

int CGuiControl::EnableControl(int enable) {
  const int wasDisabled = (state & kControlDisabled) != 0;
  SetStateBits(kControlDisabled, !enable);
  return wasDisabled;
}

int CGuiControl::SetFocus(int capture) {
  if (parent) parent->SetFocusChild(this, capture);
  return 1;
}

// Template units are scaled, cut to whole pixels and then moved by the parent's inner corner. With
// a scale of 1.5 and an inner left of 4, left 7 becomes 10 + 4 = 14. Pixel rectangles pass through
// unchanged, and without a parent the offset is zero.
CGuiRect PlaceControlRect(CGuiRect r, CGuiElement* parent, uint32_t placement) {
  if (placement & kPlacePixels) return r;
  CGuiRect inner{};
  if (parent) parent->GetFrameInnerRect(&inner);
  return {static_cast<int>(r.left * InterfaceScaleX) + inner.left,
          static_cast<int>(r.top * InterfaceScaleY) + inner.top,
          static_cast<int>(r.right * InterfaceScaleX) + inner.left,
          static_cast<int>(r.bottom * InterfaceScaleY) + inner.top};
}

int CGuiControl::Create(uint32_t initialState, CGuiRect r, CGuiSkin* controlSkin, CGuiElement* parentElement,
                        int32_t controlId, uint32_t placement) {
  // Set before anything else, because placing the rectangle needs the parent and the first layout
  // needs the state.
  parent = parentElement;
  id = controlId;
  state = initialState;
  r = PlaceControlRect(r, parent, placement);
  FitRectToSkin(&r, controlSkin, placement & kPlacementAlignMask);
  CGuiElement::Create(r, controlSkin);  // a refused rectangle: a child without layout
  state |= kControlAlive;
  // Added after the rectangle has its final size, so the window receives a control that is already
  // placed.
  if (auto* window = dynamic_cast<CGuiWindow*>(parent)) window->AddChild(this);
  if (!IsHidden()) UpdateAppearance();
  return 1;
}

void CGuiControl::SetStateBits(uint32_t bits, int set) {
  const uint32_t old = state;
  state = set ? state | bits : state & ~bits;
  // Setting bits that are already set stops here, so callers may repeat a state freely without
  // causing a new layout.
  if (state == old) return;
  if (IsHidden()) HidePartner();
  UpdateAppearance();
}

// The partner reference is counted and is given back by Destroy or by the destructor.
void CGuiControl::AttachElement(CGuiElement* element) { ReplaceCountedRef(partner, element); }

CGuiElement* CGuiControl::GetTopElement() {
  // Goes by the virtual GetParent and not the parent field, since a derived control may name
  // another parent, as the combo box's arrow does.
  CGuiElement* top = this;
  while (CGuiElement* up = top->GetParent()) top = up;
  return top;
}

int32_t CGuiControl::NotifyOwner(uint32_t code, int32_t controlId, int32_t value) {
  auto* window = dynamic_cast<CGuiWindow*>(GetTopElement());
  return window ? window->SendToOwner(code, controlId, value) : 0;
}

void CGuiControl::GetTextW(CWideStr* out) { *out = GetText(); }

void CGuiControl::GetTextA(CNarrowStr* out) {
  const CWideStr& text = GetText();
  // Leaves room for the terminator: a text of 300 characters is cut to its first 259.
  CWideStr cut(text.c_str(), text.GetLength() < kNarrowTextBytes ? text.GetLength() : kNarrowTextBytes - 1);
  char narrow[kNarrowTextBytes];
  WideToAnsi(narrow, cut.c_str(), kNarrowTextBytes);
  *out = narrow;
}

void CGuiControl::SetTextW(const char16_t* text) { SetText(text); }
void CGuiControl::SetTextFromStringW(const CWideStr& text) { SetText(text.c_str()); }

void CGuiControl::SetTextA(const CNarrowStr& text) {
  const int size = text.GetLength() + 1;
  // This is the shared temporary buffer, so the text is good only until someone asks for a larger
  // one; SetText has to take its copy during the call.
  char16_t* wide = GetTempWideBuffer(size);
  AnsiToWide(wide, text.c_str(), size);
  SetText(wide);
}

const CWideStr* CGuiCaptionControl::GetTextPtr() { return &caption; }
const CWideStr& CGuiCaptionControl::GetText() { return caption; }

// Centring has no flag of its own and shows as the absence of the others, so a caption centred
// both ways gives 0 here. With no alignment bits at all the text goes to the left and top. The
// bottom bit wins over vertical centring.
int32_t CGuiCaptionControl::GetTextFlags() {
  int32_t out = 0;
  if (!(state & kCaptionCentred)) out |= (state & kCaptionRight) ? kTextRight : kTextLeft;
  if (state & kCaptionBottom)
    out |= kTextBottom;
  else if (!(state & kCaptionVCentred))
    out |= kTextTop;
  if (state & kCaptionWordWrap) out |= kTextWordWrap;
  if (state & kCaptionTags) out |= kTextTags;
  return out;
}

int CGuiCaptionControl::SetText(const char16_t* text) {
  caption = text ? text : u"";
  UpdateAppearance();
  return 1;
}

int CGuiCaptionControl::Init(const char16_t* text, uint32_t initialState, const CGuiRect& r,
                             CGuiSkin* controlSkin, CGuiElement* parentElement, int32_t controlId,
                             uint32_t placement) {
  // Stored before Create, which lays out a visible control at once and would otherwise use the old
  // caption.
  caption = text ? text : u"";
  return Create(initialState, r, controlSkin, parentElement, controlId, placement);
}

// Following the owner makes the pieces of a group box change, and hide, together with it.
int CGuiPartElement::GetVisualState() { return owner ? owner->GetVisualState() : 0; }

// Takes the character after the first ampersand in lower case: "E&xit" gives 'x'. An ampersand at
// the very end has nothing after it and does not count.
int FindMnemonic(const char16_t* text) {
  if (!text) return -1;
  for (int i = 0; text[i] && text[i + 1]; ++i)
    if (text[i] == u'&') return LowerGuiCharacter(text[i + 1]);
  return -1;
}

// Covers ASCII, Latin-1 and Cyrillic capitals; 0xD7 is left out because it is the multiplication
// sign. 0x410 becomes 0x430, while 0x401 lies in the block that is 0x50 away and becomes 0x451.
// Other characters come back unchanged.
int LowerGuiCharacter(int c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x410 && c <= 0x42F))
    return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}
