// The combo box and its edit row and list parts: building by kind, the list opened and closed,
// the chosen item copied into the row, and the owner told with notification 5.
#include "gui/controls/combo_box.h"

#include <cmath>

#include "gui/controls/range_control.h"
#include "gui/interface_definition.h"
#include "gui/interface_tables.h"
#include "gui/text/gui_font.h"
#include "gui/text/gui_text_layout.h"
#include "gui/window_styles.h"
#include "gui/gui_window.h"

namespace {

// Assembles a combo box from an edit row, a list and, for the drop-down kinds, a button, and
// passes input to whichever part has the focus. The parts report back through their combo pointer:
// the button and a click on the row toggle the list, while a selection in the list is copied into
// the row and told to the owner. Handlers that call out hold a reference to the combo or the part
// first, since the call may release it. The disabled state lives in the parts, and the edit row's
// bit speaks for the whole.
constexpr uint32_t kCbsTypeMask = 0x3;
constexpr uint32_t kCbsOwnerDraw = 0x10 | 0x20;
constexpr uint32_t kCbsNoIntegralHeight = 0x400;
constexpr uint32_t kEsReadOnly = 0x800;
constexpr int kListSkinWord = 4;
constexpr int kButtonSkinWord = 5;
constexpr int kCharEnter = 13;

// Scales each edge on its own, then moves it by the window's inner origin, so rectangles that
// share an edge still meet. With scale 1.5 and an inner left of 4, a left of 10 becomes 15 + 4 =
// 19.
CGuiRect ScaledRect(const CGuiRect& r, CGuiWindow* window) {
  CGuiRect inner{};
  if (window) window->GetFrameInnerRect(&inner);
  auto sx = [](int v) { return static_cast<int>(std::lround(v * InterfaceScaleX)); };
  auto sy = [](int v) { return static_cast<int>(std::lround(v * InterfaceScaleY)); };
  return {sx(r.left) + inner.left, sy(r.top) + inner.top, sx(r.right) + inner.left, sy(r.bottom) + inner.top};
}

// One line of the skin's state-0 font, with the skin's frame when it has no fixed height.
int RowHeight(const CGuiSkin* skin) {
  CGuiFont* font = GetPartFont(FindSkinPart(skin, 0));
  const int line = font ? font->lineHeight : 0;
  // A negative skin height adds the frame: a line of 16 and a height of -6 give a row of 22.
  return line - (skin ? skin->height : 0);
}

}  // namespace

int32_t CGuiComboEdit::Notify(uint32_t code, int32_t value) { return combo ? combo->EditHandler(code, value) : 0; }

int CGuiComboList::OnLeftDown(int x, int y, uint32_t keys) {
  // Set before the list box handles the click, because Notify reads the bit if the selection is
  // reported from inside that call.
  state |= kComboListMouseSelected;
  return CGuiListBox::OnLeftDown(x, y, keys);
}

int CGuiComboList::OnKeyDown(uint32_t key, uint32_t keyFlags) {
  state &= ~kComboListMouseSelected;
  // The character is in bits 8 to 15 of the key. Enter is passed on as a press at (-1, -1), a
  // point meant to hit no part, which drops the focus and closes a drop-down list.
  if (((key >> 8) & 0xFF) == kCharEnter) return combo ? combo->OnLeftDown(-1, -1, 0) : 0;
  return CGuiListBox::OnKeyDown(key, keyFlags);
}

int32_t CGuiComboList::Notify(uint32_t code, int32_t value) {
  if (!combo) return 0;
  // Marks a selection not made by the mouse by making it negative: item 0 is sent as -1 and item 3
  // as -4. The extra 1 keeps item 0 distinguishable.
  if (code == eGuiMsgListSelection && !(state & kComboListMouseSelected)) value = -1 - value;
  return combo->ListHandler(code, value);
}

CGuiComboBox::~CGuiComboBox() {
  // The focused part has a count of its own besides the one held through button, list or edit.
  ReleaseCountedRef(focusedPart);
  ReleaseCountedRef(button);
  ReleaseCountedRef(list);
  ReleaseCountedRef(edit);
}

// Init has made the part a child of the window; it is taken out there so that it is reached
// through the combo alone.
void CGuiComboBox::AdoptPart(CGuiControl* part, CGuiWindow* window) {
  if (window) window->RemoveChild(part);
  part->parent = this;
}

void CGuiComboBox::Init(uint32_t comboStyle, const CGuiRect& r, CGuiWindow* window, int32_t controlId,
                        CGuiSkin* comboSkin) {
  if (!comboSkin) comboSkin = GetInterfaceSkin(kComboBoxSkin);
  uint32_t bits = ControlStateOfStyle(comboStyle);
  if (comboStyle & kCbsNoIntegralHeight) bits |= kComboTags;
  // A popup's rectangle is already in pixels and is not scaled.
  CGuiRect whole = (comboStyle & kWsPopup) ? r : ScaledRect(r, window);
  const int rowHeight = RowHeight(comboSkin);
  const CGuiRect row{whole.left, whole.top, whole.right, whole.top + rowHeight};
  // The list needs at least one row's height below the edit row. With rows of 20, a box 100 high
  // leaves 80 and gets a list; one 30 high leaves 10 and gets none, so list may stay null.
  const bool roomForList = rowHeight <= whole.bottom - row.bottom;
  // Bits every part is made with.
  uint32_t partBits = kWsPopup;
  if (bits & kControlDisabled) partBits |= kWsDisabled;
  if (bits & kComboTags) partBits |= kWsBorder;
  const CGuiSkinPart* frame = FindSkinPart(comboSkin, 0);
  CGuiSkin* listSkin = GetChunkSkin(frame, eChunkSubSkins, kListSkinWord, kComboListSkin);
  const uint32_t type = comboStyle & kCbsTypeMask;
  CGuiRect final = whole;
  // Type 1 shows its list permanently and has no button; types 2 and 3 drop it down. Type 0
  // matches neither branch and makes no parts.
  if (type == 1) {
    bits |= kComboSimple;
    edit = new CGuiComboEdit;
    edit->combo = this;
    edit->Init(partBits | kWsVisible, row, window, 0, comboSkin);
    AdoptPart(edit, window);
    if (roomForList) {
      list = new CGuiComboList;
      list->combo = this;
      list->Init(partBits | kWsVisible | (comboStyle & kCbsOwnerDraw),
                 {whole.left, row.bottom, whole.right, whole.bottom}, window, 0, listSkin);
      AdoptPart(list, window);
    }
  } else if (type == 2 || type == 3) {
    bits |= type == 2 ? kComboDropDown : kComboDropDownList;
    CGuiSkin* buttonSkin = GetChunkSkin(frame, eChunkSubSkins, kButtonSkinWord, kComboButtonSkin);
    button = new CGuiComboButton;
    button->combo = this;
    button->comboNotify = [](CGuiElement* combo, uint32_t code, int32_t value) {
      return static_cast<CGuiComboBox*>(combo)->ToggleList(code, value);
    };
    // The button is a square of the row's height at the right end; the edit row below takes the
    // remaining width.
    button->Init(u"", partBits | kWsVisible, 0, {row.right - rowHeight, row.top, row.right, row.bottom}, window,
                 0, buttonSkin);
    AdoptPart(button, window);
    edit = new CGuiComboEdit;
    edit->combo = this;
    edit->Init(partBits | kWsVisible | (type == 3 ? kEsReadOnly : 0),
               {row.left, row.top, row.right - rowHeight, row.bottom}, window, 0, comboSkin);
    AdoptPart(edit, window);
    if (roomForList) {
      CGuiRect listRect{whole.left, row.bottom, whole.right, whole.bottom};
      const int listHeight = listRect.bottom - listRect.top;
      CGuiRect windowRect{};
      if (window) {
        windowRect = window->rect;
        if (type == 3) window->GetAnchoredRect(&windowRect);
      }
      const int topEdge = PieceHeight(GetSkinPiece(frame, ePieceTop));
      // Opens upward when the list would pass the window's bottom and fits above. With a row at
      // 500 to 520, a list at 520 to 620, a window from 0 to 600 and a top edge of 2, 620 > 600
      // and 0 <= 402 hold, so the list moves up by 120 to 400 to 500.
      if (window && listRect.bottom > windowRect.bottom && windowRect.top <= row.top + topEdge - listHeight) {
        listRect.top -= listHeight + rowHeight;
        listRect.bottom -= listHeight + rowHeight;
        final = {whole.left, listRect.top, whole.right, row.bottom};
      }
      list = new CGuiComboList;
      list->combo = this;
      // Made without the visible bit, so the list starts closed until ToggleList shows it.
      list->Init(partBits, listRect, window, 0, listSkin);
      AdoptPart(list, window);
    }
  }
  // Everything is in pixels by now, so it must not be scaled again. The disabled bit is left out
  // because only the parts carry it.
  Create(bits & ~kControlDisabled, final, GetInterfaceSkin(kComboControlSkin), window, controlId, kPlacePixels);
}

// Without a button the list moves up to index 1, so that a loop ending at the first null still
// reaches it.
CGuiElement* CGuiComboBox::GetChild(int index) {
  switch (index) {
    case 0: return edit;
    case 1: return button ? static_cast<CGuiElement*>(button) : list;
    case 2: return button ? list : nullptr;
    default: return nullptr;
  }
}

int CGuiComboBox::HitTest(int x, int y) {
  if (edit && (edit->state & kControlDisabled)) return 0;
  return CGuiControl::HitTest(x, y);
}

// Returns a part or null, never the combo itself; OnLeftDown relies on null to recognise a press
// outside the parts.
CGuiElement* CGuiComboBox::ElementAt(int x, int y) {
  if (IsHidden()) return nullptr;
  if (button)
    if (CGuiElement* hit = button->ElementAt(x, y)) return hit;
  if (edit)
    if (CGuiElement* hit = edit->ElementAt(x, y)) return hit;
  if (list)
    if (CGuiElement* hit = list->ElementAt(x, y)) return hit;
  return nullptr;
}

int CGuiComboBox::OnMouseMove(int x, int y, uint32_t keys) {
  // Held for the length of the call, as the handler may change the focused part and drop its last
  // reference. The forwarding methods below do the same, but return 0 and not -1 when no part has
  // the focus.
  CRefPtr<CGuiElement> part = HoldRef(focusedPart);
  return part ? part->OnMouseMove(x, y, keys) : -1;
}
int CGuiComboBox::OnMouseWheel(int x, int y, int32_t a, int32_t b) {
  CRefPtr<CGuiElement> part = HoldRef(focusedPart);
  return part ? part->OnMouseWheel(x, y, a, b) : 0;
}
int CGuiComboBox::OnLeftUp(int x, int y, uint32_t keys) {
  CRefPtr<CGuiElement> part = HoldRef(focusedPart);
  return part ? part->OnLeftUp(x, y, keys) : 0;
}
int CGuiComboBox::OnLeftClick(int x, int y, uint32_t keys) {
  CRefPtr<CGuiElement> part = HoldRef(focusedPart);
  return part ? part->OnLeftClick(x, y, keys) : 0;
}
int CGuiComboBox::OnKeyDown(uint32_t key, uint32_t keyFlags) {
  CRefPtr<CGuiElement> part = HoldRef(focusedPart);
  return part ? part->OnKeyDown(key, keyFlags) : 0;
}
int CGuiComboBox::OnKeyUp(uint32_t key, uint32_t keyFlags) {
  CRefPtr<CGuiElement> part = HoldRef(focusedPart);
  return part ? part->OnKeyUp(key, keyFlags) : 0;
}

void CGuiComboBox::ReplaceFocusedPart(CGuiElement* part) { ReplaceCountedRef(focusedPart, part); }

int CGuiComboBox::OnLeftDown(int x, int y, uint32_t keys) {
  CRefPtr<CGuiComboBox> hold = HoldRef(this);
  CRefPtr<CGuiElement> hit = HoldRef(ElementAt(x, y));
  ReplaceFocusedPart(hit.GetHeldObject());
  // Only the button and the list get the press. On the edit row or outside the parts, the focus is
  // given up, which also closes the list; the row acts later, through its click notification.
  if (hit && hit.GetHeldObject() != edit) return hit->OnLeftDown(x, y, keys);
  OnFocus(0);
  if (parent) parent->SetFocusChild(nullptr, 0);
  return 0;
}

void CGuiComboBox::HideList() {
  if (list && IsDropDown()) list->SetStateBits(kControlHidden, 1);
}

int CGuiComboBox::OnFocus(int gained) {
  if (edit && (edit->state & kControlDisabled)) return 0;
  CRefPtr<CGuiComboBox> hold = HoldRef(this);
  if (CRefPtr<CGuiElement> part = HoldRef(focusedPart)) part->OnFocus(gained);
  // The part is told first, then the list closes; the simple kind keeps its list open.
  if (!gained) HideList();
  return 1;
}

CGuiElement* CGuiComboBox::GetFocusChild(int* captured) {
  if (captured) *captured = (state & kComboPartCaptured) != 0;
  return focusedPart;
}

void CGuiComboBox::SetFocusChild(CGuiElement* part, int capture) {
  CRefPtr<CGuiComboBox> hold = HoldRef(this);
  // The part already has the focus, so only the capture changes and no focus call is sent.
  if (part && part == focusedPart) {
    state = capture ? state | kComboPartCaptured : state & ~kComboPartCaptured;
    if (parent) parent->SetFocusChild(this, capture);
    return;
  }
  // Calls the old part directly and not the combo's OnFocus, which would hide the list that
  // ToggleList has just opened.
  if (CRefPtr<CGuiElement> old = HoldRef(focusedPart)) old->OnFocus(0);
  if (!part) {
    if (parent) parent->SetFocusChild(this, capture);
    ReplaceFocusedPart(nullptr);
    return;
  }
  CRefPtr<CGuiElement> held = HoldRef(part);
  state = capture ? state | kComboPartCaptured : state & ~kComboPartCaptured;
  ReplaceFocusedPart(part);
  if (parent) parent->SetFocusChild(this, capture);
  // Last, so that a part reacting to the focus finds the combo and its parent already updated.
  part->OnFocus(1);
}

int CGuiComboBox::EnableControl(int enable) {
  CRefPtr<CGuiComboBox> hold = HoldRef(this);
  if (!enable) HideList();
  // Read before the row changes, since the method returns the earlier state: 1 if it was disabled.
  const int wasDisabled = edit ? (edit->state & kControlDisabled) != 0 : 0;
  if (edit) edit->EnableControl(enable);
  if (button) button->EnableControl(enable);
  if (list) list->EnableControl(enable);
  return wasDisabled;
}

const CWideStr& CGuiComboBox::GetText() {
  // Static because a reference is returned and must stay valid when there is no row.
  static const CWideStr empty;
  return edit ? edit->GetText() : empty;
}

int CGuiComboBox::SetText(const char16_t* text) { return edit ? edit->SetText(text) : 0; }

int32_t CGuiComboBox::ToggleList(uint32_t code, int32_t) {
  if (code != 0 || !list || !IsDropDown() || !edit || (edit->state & kControlDisabled)) return 1;
  CRefPtr<CGuiComboBox> hold = HoldRef(this);
  list->SetStateBits(kControlHidden, !list->IsHidden());
  if (list->IsHidden()) return 1;
  SetFocusChild(list, 0);
  // On opening, item 0 is chosen if nothing is current; a list in multi mode goes to item 0 each
  // time.
  if (list->ItemCount() > 0 && (list->current < 0 || list->IsMultiMode())) SetCurSel(0);
  return 1;
}

int32_t CGuiComboBox::ListHandler(uint32_t code, int32_t value) {
  if (code != eGuiMsgListSelection) return 1;
  CRefPtr<CGuiComboBox> hold = HoldRef(this);
  // Undoes the marking of CGuiComboList::Notify: -4 gives item 3. Both forms copy the text, but
  // only a value of 0 or more closes the list, so moving by keys leaves it open. The owner gets
  // the value still marked.
  const int item = value < 0 ? -1 - value : value;
  if (edit && list && item < list->ItemCount()) edit->SetText(list->texts[item].c_str());
  if (value >= 0) OnFocus(0);
  NotifyOwner(eGuiMsgComboChanged, id, value);
  return 1;
}

int32_t CGuiComboBox::EditHandler(uint32_t code, int32_t) {
  if (code == eGuiMsgLeftClick) return ToggleList(0, 0);
  CRefPtr<CGuiComboBox> hold = HoldRef(this);
  // The owner hears twice under the combo's id: first the row's own code, then the combo change,
  // both with value 0 whatever the row sent.
  NotifyOwner(code, id, 0);
  NotifyOwner(eGuiMsgComboChanged, id, 0);
  return 1;
}

int CGuiComboBox::SetCurSel(int index) {
  // The list is asked first, so an index of -1 still reaches it; the row then keeps its text and
  // the result is -1.
  if (!list || list->SetCurSel(index) < 0 || index < 0 || index >= list->ItemCount()) return -1;
  if (edit) edit->SetText(list->texts[index].c_str());
  return index;
}
