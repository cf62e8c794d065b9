// Buttons: the kind and skins from the button style, the caption label and group-box pieces,
// pressing, dragging and clicking, accelerators, checking and the radio group.
#include "gui/gui_button.h"

#include <algorithm>

#include "core/str_convert.h"
#include "gui/gui_services.h"
#include "gui/gui_skin.h"
#include "gui/gui_window.h"
#include "gui/interface_definition.h"
#include "gui/text/gui_text_layout.h"
#include "gui/text/text_measure.h"

namespace {

// Win32 button and window style bits.
constexpr uint32_t kBsTypeMask = 0xF;
constexpr uint32_t kBsLeftText = 0x20;
constexpr uint32_t kBsIcon = 0x40;
// Centred is both horizontal bits together, so it must be compared as a whole: a plain non-zero
// test would also accept kBsRight alone. kBsVCentre is built the same way from the top and bottom
// bits.
constexpr uint32_t kBsCentre = 0x300;
constexpr uint32_t kBsRight = 0x200;
constexpr uint32_t kBsTop = 0x400;
constexpr uint32_t kBsBottom = 0x800;
constexpr uint32_t kBsVCentre = 0xC00;
constexpr uint32_t kBsPushLike = 0x1000;
constexpr uint32_t kWsGroup = 0x20000;
constexpr uint32_t kWsDisabled = 0x08000000;
constexpr uint32_t kWsVisible = 0x10000000;
constexpr uint32_t kStylePixels = 0x80000000;
constexpr uint32_t kExtraFlag10 = 0x10;
// FitRectToSkin alignment: vertically centred, at the left or right.
constexpr uint32_t kFitLeft = 0x4;
constexpr uint32_t kFitRight = 0x8;
constexpr int kCarriageReturn = 13;
constexpr uint32_t kLabelCopiedBits = kControlHidden | kControlDisabled | kControlGroupStart;

struct CKindOfType {
  uint32_t kind;
  uint32_t automatic;
};

// Types without a case of their own, such as 7, become group boxes. Type 3 gives 0x30000 and
// 0x80000, which Init joins into the state as 0xB0000.
CKindOfType KindOfType(uint32_t type) {
  switch (type) {
    case 0: return {eButtonPush, 0};
    case 1: return {eButtonDefaultPush, 0};
    case 2: return {eButtonCheckBox, 0};
    case 3: return {eButtonCheckBox, kButtonAutomatic};
    case 4: return {eButtonRadio, 0};
    case 9: return {eButtonRadio, kButtonAutomatic};
    default: return {eButtonGroupBox, 0};
  }
}

int DefaultSkinIndex(uint32_t kind) {
  switch (kind) {
    case eButtonCheckBox: return kCheckBoxSkin;
    case eButtonRadio: return kRadioButtonSkin;
    case eButtonGroupBox: return kGroupBoxSkin;
    default: return kPushButtonSkin;
  }
}

// The sub-skin named by a word of chunk 2 of the skin's frame part, or null.
CGuiSkin* SubSkin(const CGuiSkin* skin, int word) {
  // Word 0 names the label skin; for a group box words 1, 2 and 3 name the top edge, the left
  // corner and the right corner. A chunk too short for the word counts as having no such skin.
  int length = 0;
  const int32_t* chunk = FindSkinPartChunk(skin, 0, eChunkSubSkins, &length);
  return chunk && word < length ? GetInterfaceSkin(chunk[word]) : nullptr;
}

int PieceWidth(const CGuiSkin* skin, int piece) {
  return ::PieceWidth(GetSkinPiece(FindSkinPart(skin, 0), piece));
}

// The centre tests come first because a centred style also contains the right or bottom bit.
// Without horizontal bits nothing is set, which the caption control reads as left; without
// vertical bits the text goes to the top. Style 0xA00 gives right and bottom.
uint32_t LabelAlignment(uint32_t buttonStyle) {
  uint32_t bits = 0;
  if ((buttonStyle & kBsCentre) == kBsCentre)
    bits |= kCaptionCentred;
  else if (buttonStyle & kBsRight)
    bits |= kCaptionRight;
  if ((buttonStyle & kBsVCentre) == kBsVCentre)
    bits |= kCaptionVCentred;
  else if (buttonStyle & kBsBottom)
    bits |= kCaptionBottom;
  else
    bits |= kCaptionTop;
  return bits;
}

}  // namespace

int ParseSkinIndex(const char16_t* text) {
  if (!text || !*text) return -1;
  int base = 10;
  const char16_t* p = text;
  if (p[0] == u'0' && (p[1] == u'x' || p[1] == u'X')) {
    base = 16;
    p += 2;
  } else if (p[0] == u'0') {
    // The leading zero is not skipped, so that "0" alone still has a digit and yields 0. "017"
    // yields 15, and "08" is refused because 8 is no octal digit.
    base = 8;
  }
  // Catches "0x" with no digits after it.
  if (!*p) return -1;
  int64_t value = 0;
  for (; *p; ++p) {
    int digit = *p >= u'0' && *p <= u'9'   ? *p - u'0'
                : *p >= u'a' && *p <= u'f' ? *p - u'a' + 10
                : *p >= u'A' && *p <= u'F' ? *p - u'A' + 10
                                           : 99;
    // Characters that are no digit carry 99, above any base used here, so this one test also
    // refuses signs and spaces.
    if (digit >= base) return -1;
    value = value * base + digit;
    // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
    if (value > INT32_MAX) return -1;
  }
  return static_cast<int>(value);
}

CGuiButton::~CGuiButton() {
  for (CGuiPartElement*& piece : pieces) ReleaseCountedRef(piece);
  ReleaseCountedRef(label);
}

// Null pieces are skipped without using up an index, because callers count upwards and stop at the
// first null. With a label and pieces 0 and 2 present, index 2 returns piece 2 and index 3 ends
// the walk.
CGuiElement* CGuiButton::GetChild(int index) {
  if (label && index-- == 0) return label;
  for (CGuiPartElement* piece : pieces)
    if (piece && index-- == 0) return piece;
  return nullptr;
}

// A labelled check box or radio button is hit anywhere from the outer edge of the box to the outer
// edge of the label, the gap between them included. Vertically the label's extent alone counts.
// The right and bottom edges lie outside.
int CGuiButton::HitTest(int x, int y) {
  if ((state & kControlDisabled) || Kind() == eButtonGroupBox) return 0;
  if (!label || (Kind() != eButtonCheckBox && Kind() != eButtonRadio)) return CGuiElement::HitTest(x, y);
  const CGuiRect& l = label->rect;
  return x >= std::min(rect.left, l.left) && x < std::max(rect.right, l.right) && y >= l.top && y < l.bottom;
}

// GetFocusChild reports through its argument whether the focus was taken with capture. OnLeftDown
// takes it with capture and OnMnemonic without, so a press from the keyboard is not undone by
// mouse movement.
int CGuiButton::IsCapturing() {
  int captured = 0;
  return parent && parent->GetFocusChild(&captured) == this && captured;
}

int CGuiButton::OnMouseMove(int x, int y, uint32_t) {
  // Dragging off the button releases it visually and dragging back presses it again. SetStateBits
  // ignores unchanged bits, so moves that stay on one side cost no new layout.
  if (IsCapturing()) SetBits(kButtonPressed, HitTest(x, y));
  return -1;
}

void CGuiButton::SetBits(uint32_t bits, int set) {
  if (label) label->SetStateBits(bits, set);
  SetStateBits(bits, set);
}

// The sound belongs to the skin part of the state the button is in now, so the state bits must be
// changed before this is called.
void CGuiButton::PlayStateSound() {
  if (CSoundSample* sound = GetPartSound(FindSkinPart(skin, GetVisualState())))
    GetGuiServices().PlayInterfaceSound(sound);
}

void CGuiButton::Press() {
  SetBits(kButtonPressed, 1);
  PlayStateSound();
}

int CGuiButton::OnLeftDown(int, int, uint32_t) {
  if (!(state & kButtonPressed)) {
    Press();
    if (parent) parent->SetFocusChild(this, 1);
  }
  return 1;
}

// Unchecks the radio buttons from the group's first control up to the next control that starts a
// group, then checks this one. Other buttons in that range are left alone, because their
// GetRadioGroup returns 0. Without a window as parent it just checks this button.
void CGuiButton::CheckInGroup() {
  if (auto* window = dynamic_cast<CGuiWindow*>(parent)) {
    int start = 0;
    window->FindGroupStart(this, &start);
    const int group = GetRadioGroup();
    for (int i = start; i < window->children.GetSize(); ++i) {
      auto* control = dynamic_cast<CGuiControl*>(window->children[i]);
      if (!control) continue;
      // The first control usually carries the group-start bit itself, so the test begins with the
      // one after it.
      if (i > start && (control->state & kControlGroupStart)) break;
      auto* member = dynamic_cast<CGuiButton*>(control);
      if (member && member->GetRadioGroup() == group) member->SetChecked(0);
    }
  }
  SetChecked(1);
}

int CGuiButton::OnLeftUp(int x, int y, uint32_t) {
  // The notification at the end may lead to the button being released by its owner; this reference
  // keeps it valid until the method returns.
  CRefPtr<CGuiButton> hold = HoldRef(this);
  SetBits(kButtonPressed, 0);
  if (parent) parent->SetFocusChild(nullptr, 0);
  // Letting go outside the button cancels the click, but the pressed state and the focus have
  // already been given up.
  if (!HitTest(x, y)) return 1;
  if (state & kButtonAutomatic) {
    if (Kind() == eButtonCheckBox) {
      SetChecked(!IsChecked());
    } else if (Kind() == eButtonRadio) {
      // Clicking a radio button that is already checked makes no sound and sends no notification.
      if (IsChecked()) return 1;
      CheckInGroup();
    }
  }
  // With id -1 an automatic button still changes its check mark, but stays silent and notifies
  // nobody.
  if (id == -1) return 1;
  PlayStateSound();
  Notify(0, 0);
  return 1;
}

int CGuiButton::OnKeyDown(uint32_t key, uint32_t) { return OnMnemonic(static_cast<int>(key)); }

int CGuiButton::OnKeyUp(uint32_t, uint32_t) {
  // A key has no position, so the middle of the rectangle stands in for the pointer and the
  // release runs the same path as a mouse click.
  return OnLeftUp((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, 0);
}

void CGuiButton::Destroy() {
  CGuiCaptionControl* old = label;
  // The member is cleared before the reference is dropped, so nothing reached from the release or
  // from the base Destroy can find the old label through the button.
  label = nullptr;
  ReleaseCountedRef(old);
  CGuiControl::Destroy();
}

// This only presses the button; checking and notifying wait for OnKeyUp. FindMnemonic stores the
// lower-case character and the comparison is exact, so a letter key has to arrive in lower case.
// The result is 0 when the key is not for this button.
int CGuiButton::OnMnemonic(int key) {
  if (state & (kControlHidden | kControlDisabled)) return 0;
  const bool byMnemonic = mnemonic != -1 && key == mnemonic;
  const bool byReturn = key == kCarriageReturn && (Kind() & eButtonDefaultPush);
  if (!byMnemonic && !byReturn) return 0;
  if (!(state & kButtonPressed)) {
    Press();
    if (parent) parent->SetFocusChild(this, 0);
  }
  return 1;
}

const CWideStr& CGuiButton::GetText() {
  if (!label) return caption;
  // One string serves all labelled buttons: the reference returned is overwritten by the next call
  // on any of them, so callers that keep the text must copy it.
  static CWideStr shared;
  shared = label->caption;
  return shared;
}

int CGuiButton::SetText(const char16_t* text) {
  // The accelerator stays with the button even when the text goes to the label, since OnMnemonic
  // looks at the button's own field.
  if (Kind() != eButtonGroupBox) mnemonic = FindMnemonic(text);
  if (label) return label->SetText(text);
  return CGuiCaptionControl::SetText(text);
}

int CGuiButton::ShowControl(int show) {
  // The label is drawn only through the button, but keeps its own hidden bit: it follows.
  if (label) label->ShowControl(show);
  return CGuiCaptionControl::ShowControl(show);
}

// The value 1 sets radio buttons apart from other controls, whose base version returns 0;
// CheckInGroup relies on this.
int CGuiButton::GetRadioGroup() { return Kind() == eButtonRadio; }

int CGuiButton::EnableControl(int enable) {
  CRefPtr<CGuiButton> hold = HoldRef(this);
  // A press in progress is dropped whether the control is being enabled or disabled, so the button
  // does not stay pressed with the focus gone.
  if (parent && parent->GetFocusChild(nullptr) == this) parent->SetFocusChild(nullptr, 0);
  SetBits(kButtonPressed, 0);
  if (label) label->EnableControl(enable);
  const int wasDisabled = (state & kControlDisabled) != 0;
  SetStateBits(kControlDisabled, !enable);
  return wasDisabled;
}

int32_t CGuiButton::Notify(uint32_t code, int32_t value) { return NotifyOwner(code, id, value); }

void CGuiButton::SetChecked(int on) { SetBits(kButtonChecked, on); }

int CGuiButton::InitA(const char* text, uint32_t buttonStyle, const CGuiRect& r, CGuiWindow* window,
                      int32_t controlId, CGuiSkin* buttonSkin) {
  const CWideStr wide = NarrowToWide(CNarrowStr(text ? text : ""));
  return Init(wide.c_str(), buttonStyle, 0, r, window, controlId, buttonSkin);
}

int CGuiButton::InitW(const char16_t* text, uint32_t buttonStyle, const CGuiRect& r, CGuiWindow* window,
                      int32_t controlId, CGuiSkin* buttonSkin) {
  return Init(text, buttonStyle, 0, r, window, controlId, buttonSkin);
}

// An icon style reads the caption as a skin index and falls back to the kind's default if that
// finds nothing. Push-like buttons and those with a given skin leave labelSkin untouched, so their
// text is drawn on the button itself.
CGuiSkin* CGuiButton::ChooseSkin(const char16_t* text, uint32_t buttonStyle, uint32_t kind, CGuiSkin* given,
                                 CGuiSkin** labelSkin) {
  if (buttonStyle & kBsIcon) {
    if (CGuiSkin* named = GetInterfaceSkin(ParseSkinIndex(text))) return named;
  } else if (buttonStyle & kBsPushLike) {
    return given ? given : GetInterfaceSkin(kPushButtonSkin);
  } else if (given) {
    return given;
  }
  CGuiSkin* byKind = GetInterfaceSkin(DefaultSkinIndex(kind));
  if (kind != eButtonCheckBox && kind != eButtonRadio && kind != eButtonGroupBox) return byKind;
  // A framed kind whose default skin or label skin is missing is made as a bare push button.
  CGuiSkin* sub = SubSkin(byKind, 0);
  if (!sub) return nullptr;
  if (!(buttonStyle & kBsIcon)) *labelSkin = sub;
  return byKind;
}

int CGuiButton::Init(const char16_t* text, uint32_t buttonStyle, uint32_t extraFlags, const CGuiRect& r,
                     CGuiWindow* window, int32_t controlId, CGuiSkin* buttonSkin) {
  if (!text) text = u"";
  const CKindOfType type = KindOfType(buttonStyle & kBsTypeMask);
  uint32_t initial = type.kind | type.automatic;
  // The Win32 bit says visible while the state bit says hidden, so the sense is turned round here.
  if (!(buttonStyle & kWsVisible)) initial |= kControlHidden;
  if (buttonStyle & kWsDisabled) initial |= kControlDisabled;
  if (buttonStyle & kWsGroup) initial |= kControlGroupStart;
  if (extraFlags & kExtraFlag10) initial |= kButtonExtra10;
  const uint32_t placement = (buttonStyle & kStylePixels) ? kPlacePixels : 0;

  const bool icon = (buttonStyle & kBsIcon) != 0;
  CGuiSkin* labelSkin = nullptr;
  CGuiSkin* chosen = ChooseSkin(text, buttonStyle, type.kind, buttonSkin, &labelSkin);

  if (type.kind == eButtonGroupBox) {
    // MakeGroupBox reads these members before it calls Create, to place the rectangle and to pass
    // them on, so they are set first.
    state = initial;
    parent = window;
    id = controlId;
    MakeGroupBox(icon ? u"" : text, buttonStyle, r, placement, chosen, labelSkin);
    return 1;
  }
  mnemonic = FindMnemonic(text);
  const bool labelled = labelSkin && *text;
  // The text belongs either to the button or to its label, not to both. An icon's caption is a
  // skin index and must not be drawn.
  caption = labelled || icon ? u"" : text;
  // With left text the box goes to the right end of the template rectangle, leaving the room on
  // its left for the label. The vertical bits stay zero, which centres it.
  const uint32_t fit = (buttonStyle & kBsLeftText) ? kFitRight : kFitLeft;
  if (!Create(initial | kCaptionCentred | kCaptionVCentred, r, chosen, window, controlId, placement | fit))
    return 0;
  if (labelled) MakeLabel(text, buttonStyle, r, placement, labelSkin);
  if (label) label->state = (label->state & ~kControlVisualMask) | (state & kControlVisualMask);
  return 1;
}

// Starts again from the template rectangle, because Create has shrunk the button to its skin. For
// pixels 100 to 200 and a box 16 wide, the box takes 100 to 116 and the label 117 to 200; with
// left text they take 184 to 200 and 100 to 183. No label is made when no width is left.
void CGuiButton::MakeLabel(const char16_t* text, uint32_t buttonStyle, CGuiRect templateRect,
                           uint32_t placement, CGuiSkin* labelSkin) {
  CGuiRect r = PlaceControlRect(templateRect, parent, placement);
  if (buttonStyle & kBsLeftText)
    r.right = rect.left - 1;
  else
    r.left = rect.right + 1;
  if (r.right - r.left <= 0) return;
  AdoptLabel(text, LabelAlignment(buttonStyle), r, labelSkin);
}

void CGuiButton::AdoptLabel(const char16_t* text, uint32_t alignment, const CGuiRect& r,
                            CGuiSkin* labelSkin) {
  label = new CGuiCaptionControl;
  label->Init(text, alignment | (state & kLabelCopiedBits), r, labelSkin, parent, 0, kPlacePixels);
  const int placedLeft = label->rect.left, placedTop = label->rect.top;
  // Once out of the window's list the label is reached only through the button's GetChild, so it
  // is not handled twice.
  if (auto* window = dynamic_cast<CGuiWindow*>(parent)) window->RemoveChild(label);
  // Leaving the window undid an anchored window's child offset: the label keeps it.
  label->OffsetBy(placedLeft - label->rect.left, placedTop - label->rect.top);
}

void CGuiButton::AddPiece(int index, const CGuiRect& r, CGuiSkin* pieceSkin) {
  // A missing skin gives a width or height of zero, so its piece ends here and the slot stays
  // null.
  if (r.right <= r.left || r.bottom <= r.top) return;
  auto* piece = new CGuiPartElement(this);
  piece->Create(r, pieceSkin);
  pieces[index] = piece;
}

void CGuiButton::MakeGroupBox(const char16_t* text, uint32_t buttonStyle, CGuiRect templateRect,
                              uint32_t placement, CGuiSkin* boxSkin, CGuiSkin* labelSkin) {
  CGuiSkin* edgeSkin = SubSkin(boxSkin, 1);
  CGuiSkin* leftCorner = SubSkin(boxSkin, 2);
  CGuiSkin* rightCorner = SubSkin(boxSkin, 3);
  CTextSize size;
  if (*text && labelSkin)
    size = MeasureGuiTextW(text, 0, GetPartFont(FindSkinPart(labelSkin, 0)), 0, nullptr);
  const int edgeHeight = edgeSkin ? edgeSkin->height : 0;
  CGuiRect t = PlaceControlRect(templateRect, parent, placement);
  CGuiRect box = t;
  // The top edge runs level with the middle of the label. For top 100, text 16 high and an edge 4
  // high, the edge row covers 108 to 112 and the box itself starts at 112.
  box.top = t.top + size.height / 2 + edgeHeight;
  const uint32_t boxState = state;
  caption = u"";
  Create(boxState, box, boxSkin, parent, id, kPlacePixels);
  const int rowTop = t.top + size.height / 2;
  CGuiRect inner;
  GetFrameInnerRect(&inner);
  int labelLeft = inner.right, labelRight = inner.right;
  if (*text && labelSkin) {
    if ((buttonStyle & kBsCentre) == kBsCentre)
      labelLeft = (t.left + t.right - size.width) / 2;
    else if (buttonStyle & kBsRight)
      labelLeft = t.right - 2 * PieceWidth(boxSkin, ePieceRight) - size.width;
    else
      labelLeft = t.left + 2 * PieceWidth(boxSkin, ePieceLeft);
    labelRight = labelLeft + size.width;
    AdoptLabel(text, kCaptionTop, {labelLeft, t.top, labelRight, t.top + size.height}, labelSkin);
  }
  // Without a label one edge spans the whole inner width. With inner 10 to 190 and a label at 80
  // to 120, the two edges cover 10 to 80 and 120 to 190.
  AddPiece(eGroupTopEdgeLeft, {inner.left, rowTop, label ? labelLeft : inner.right, rowTop + edgeHeight},
           edgeSkin);
  if (label) AddPiece(eGroupTopEdgeRight, {labelRight, rowTop, inner.right, rowTop + edgeHeight}, edgeSkin);
  const int leftWidth = leftCorner ? leftCorner->width : 0;
  const int rightWidth = rightCorner ? rightCorner->width : 0;
  AddPiece(eGroupTopLeft, {rect.left, rowTop, rect.left + leftWidth, rowTop + edgeHeight}, leftCorner);
  AddPiece(eGroupTopRight, {rect.right - rightWidth, rowTop, rect.right, rowTop + edgeHeight}, rightCorner);
  if (label) label->state = (label->state & ~kControlVisualMask) | (state & kControlVisualMask);
  // Create laid out the box before the label and pieces existed; this second pass reaches them as
  // children.
  UpdateAppearance();
}

// GetTopElement climbs through GetParent, so the walk passes through the combo box. The parent
// field is separate and still serves focus and capture.
CGuiElement* CGuiComboButton::GetParent() { return combo; }

int32_t CGuiComboButton::Notify(uint32_t code, int32_t value) {
  return comboNotify ? comboNotify(combo, code, value) : 0;
}
