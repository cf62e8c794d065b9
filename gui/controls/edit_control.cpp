// The edit's state from its style, its text and selection, the text flags and selection word
// it draws with, scrolling with its bars and the caret, the clipboard, the mouse and the focus.
#include "gui/controls/edit_control.h"

#include <algorithm>
#include <cstdlib>

#include "gui/gui_services.h"
#include "gui/gui_skin.h"
#include "gui/gui_window.h"
#include "gui/ime_context.h"
#include "gui/interface_definition.h"
#include "gui/interface_tables.h"
#include "gui/text/char_index.h"
#include "gui/text/gui_font.h"
#include "gui/text/gui_text_layout.h"
#include "gui/text/text_flags.h"
#include "gui/text/text_measure.h"
#include "platform/clipboard.h"

namespace {

// Win32 edit and window style bits.
constexpr uint32_t kEsCenter = 0x1, kEsRight = 0x2, kEsMultiLine = 0x4, kEsPassword = 0x20;
constexpr uint32_t kEsAutoVScroll = 0x40, kEsAutoHScroll = 0x80, kEsNoHideSel = 0x100;
constexpr uint32_t kEsOemConvert = 0x400, kEsReadOnly = 0x800, kEsNumber = 0x2000;
constexpr uint32_t kWsHScroll = 0x100000, kWsVScroll = 0x200000, kWsBorder = 0x800000;

// The text skin is named by the fourth word of chunk 2.
constexpr int kTextSkinWord = 3;
constexpr uint32_t kNoIndex = 0x3FF;
constexpr uint8_t kButtonLeft = 0x01, kButtonRight = 0x02, kButtonMiddle = 0x10;
constexpr int kCursorDragScroll = 2;
constexpr int kDragThresholdPixels = 5;

// Builds on the bits ControlStateOfStyle finds. Two style bits serve another purpose here:
// ES_NOHIDESEL turns on word wrap and WS_BORDER turns on tags in the text. ES_OEMCONVERT sets no
// bit in this function; Init reads it from the style itself.
uint32_t EditStateOfStyle(uint32_t style) {
  uint32_t bits = ControlStateOfStyle(style);
  if (style & kWsVScroll) bits |= kAreaAlwaysVertical;
  if (style & kWsHScroll) bits |= kAreaAlwaysHorizontal;
  if (style & kEsCenter) bits |= kEditCentred;
  if (style & kEsRight) bits |= kEditRight;
  if (style & kEsNoHideSel) bits |= kEditWordWrap;
  if (style & kWsBorder) bits |= kEditTags;
  if (style & kEsNumber) bits |= kEditDigits;
  if (style & kEsReadOnly) bits |= kEditReadOnly;
  if (style & kEsPassword) bits |= kEditPassword;
  if (style & kEsMultiLine) bits |= kEditMultiLine;
  if (style & kEsAutoHScroll) bits |= kEditFollowX;
  if (style & kEsAutoVScroll) bits |= kEditFollowY;
  return bits;
}

// A character index in a 10-bit field of the selection word; past the field it cannot be shown.
uint32_t IndexField(int32_t index) { return index < 0 || index >= static_cast<int32_t>(kNoIndex) ? kNoIndex : index; }

int InnerWidth(const CGuiRect& r) { return r.right - r.left; }
int InnerHeight(const CGuiRect& r) { return r.bottom - r.top; }

}  // namespace

CGuiEdit::~CGuiEdit() = default;

CGuiFont* CGuiEdit::Font() { return GetPartFont(FindSkinPart(skin, 0)); }

// At least 1 even without a font, because UpdateBars and FollowCaret divide by it.
int CGuiEdit::LineHeight() {
  CGuiFont* font = Font();
  return font && font->lineHeight > 0 ? font->lineHeight : 1;
}

int CGuiEdit::Init(uint32_t editStyle, const CGuiRect& r, CGuiElement* parentElement, int32_t controlId,
                   CGuiSkin* editSkin) {
  if (!editSkin) editSkin = GetInterfaceSkin(kEditSkin);
  if (!editSkin) return 0;
  const uint32_t initial = EditStateOfStyle(editStyle);
  // The new bits are tested here, not IsReadOnly, because they have not been handed to Create yet.
  // A caret of -1 is how a read-only edit turns away typing and caret keys.
  caret = (initial & kEditReadOnly) ? -1 : 0;
  ClearSelection();
  horizontalOffset = verticalOffset = 0;
  dragState = 0;
  limit = 0x7FFFFFFF;
  if (!Create(initial, r, editSkin, parentElement, controlId, PlacementOfStyle(editStyle))) return 0;
  if (editStyle & kWsVScroll) UpdateVerticalBar(0, 0);
  if (editStyle & kWsHScroll) UpdateHorizontalBar(0, 0);
  // With this style the limit is the number of widest characters that fit the inner rectangle. A
  // 200 by 48 pixel inside, a widest advance of 10 and a line height of 16 give 20 for a
  // single-line edit and 20 * 3 = 60 for a multi-line one.
  if (editStyle & kEsOemConvert) {
    int length = 0;
    const int32_t* chunk = FindSkinPartChunk(skin, 0, eChunkSubSkins, &length);
    CGuiSkin* textSkin = chunk && kTextSkinWord < length ? GetInterfaceSkin(chunk[kTextSkinWord]) : nullptr;
    CGuiFont* font = GetPartFont(FindSkinPart(textSkin, 0));
    // Without a text font or a widest width the limit stays as it is.
    if (font && font->maxAdvance > 0) {
      CGuiRect inner;
      GetFrameInnerRect(&inner);
      int count = std::max(InnerWidth(inner), 0) / font->maxAdvance;
      const int lines = font->lineHeight > 0 ? InnerHeight(inner) / font->lineHeight : 0;
      if (IsMultiLine() && lines > 1) count *= lines;
      limit = count;
    }
  }
  return 1;
}

void CGuiEdit::SetStyleBit18(int on) { state = on ? state | kAreaNeverVertical : state & ~kAreaNeverVertical; }
void CGuiEdit::SetStyleBit19(int on) {
  state = on ? state | kAreaNeverHorizontal : state & ~kAreaNeverHorizontal;
}

// HasSelection asks for start < end, so 0 and -1 read as no selection.
void CGuiEdit::ClearSelection() {
  selectionStart = 0;
  selectionEnd = -1;
}

void CGuiEdit::SetTextValue(const std::u16string& value) {
  text = CWideStr(value.c_str(), static_cast<int>(value.size()));
}

const CWideStr& CGuiEdit::GetText() { return text; }

const CWideStr* CGuiEdit::GetTextPtr() {
  if (!(state & kEditPassword)) return &text;
  // One string for every password edit, rebuilt at each call.
  static CWideStr stars;
  // The copy keeps the length and the line feeds, so caret and selection indices fit the stars as
  // they fit the real text.
  std::u16string shown(text.View());
  for (char16_t& c : shown)
    if (c != u'\n') c = u'*';
  stars = CWideStr(shown.c_str(), static_cast<int>(shown.size()));
  return &stars;
}

int32_t CGuiEdit::GetTextFlags() {
  uint32_t out = kTextTop | kTextNoMnemonic;
  if (state & kEditWordWrap) out |= kTextWordWrap;
  if (state & kEditTags) out |= kTextTags;
  if (!IsReadOnly()) out |= kTextEditMode;
  if (state & kEditRight)
    out |= kTextRight;
  else if (!(state & kEditCentred))
    out |= kTextLeft;
  out |= (static_cast<uint32_t>(horizontalOffset) & 0x3FF) << 12;
  out |= (static_cast<uint32_t>(verticalOffset) & 0x3FF) << 22;
  return static_cast<int32_t>(out);
}

// Packs three ten-bit fields: the caret lowest, the selection start from bit 10, its end from bit
// 20. A shown caret at 5 with the selection 2 to 5 gives 5 + 2 * 1,024 + 5 * 1,048,576 =
// 5,244,933. Without a selection the start is 1,022 and the end 1,021, an empty range.
int32_t CGuiEdit::GetSelection() {
  const bool showsCaret = caret >= 0 && (state & kEditFocused) && !IsReadOnly();
  uint32_t word = showsCaret ? IndexField(caret) : kNoIndex;
  if (HasSelection())
    word |= IndexField(selectionStart) << 10 | IndexField(selectionEnd) << 20;
  else
    word |= 0x3FEu << 10 | 0x3FDu << 20;
  return static_cast<int32_t>(word);
}

int CGuiEdit::Reserved18() {
  if (!verticalBar) return 0;
  const int wanted = -textOffset;
  if (wanted >= verticalBar->minimum && wanted <= verticalBar->maximum && wanted != verticalBar->position)
    verticalBar->SetPosition(wanted, 1);
  return 1;
}

// Empties the edit before inserting, so the whole limit is free, and drops the index InsertText
// returns, which leaves the caret at the start. Null counts as empty text.
int CGuiEdit::SetText(const char16_t* newText) {
  text = CWideStr();
  selectionStart = selectionEnd = 0;
  caret = IsReadOnly() ? -1 : 0;
  InsertText(newText ? newText : u"");
  UpdateAppearance();
  if (IsReadOnly() && textScrolling && !IsHidden()) {
    // A scrolling text's range: its laid-out height less two thirds of the inner height.
    int32_t top = 0, bottom = 0;
    FindTextLineSpan(CurrentLayout(), &top, &bottom);
    CGuiRect inner;
    GetFrameInnerRect(&inner);
    // With 900 pixels of laid-out text and an inner height of 300 the maximum is 900 - 200 = 700,
    // so at the end of the range the last 200 pixels of text are still in view.
    UpdateVerticalBar(0, bottom - top - InnerHeight(inner) * 2 / 3);
    UpdateHorizontalBar(0, -1);
  }
  return 1;
}

// Inserts at the caret, which DeleteSelection has moved to the start of the removed text. A caret
// of -1 is clamped to 0, so SetText can fill a read-only edit. Typing and pasting store the
// returned index in the caret; SetText does not.
int CGuiEdit::InsertText(const char16_t* inserted) {
  DeleteSelection();
  std::u16string value = Text();
  const int at = std::clamp(caret, 0, static_cast<int>(value.size()));
  // Worked out after the selection is gone, so replaced characters free their room. It is negative
  // when the text is already over the limit, and then the loop adds nothing.
  int64_t room = int64_t{limit} - static_cast<int64_t>(value.size());
  std::u16string added;
  for (const char16_t* p = inserted; p && *p && room > 0; ++p) {
    if (*p == u'\t') {
      for (int spaces = 0; spaces < 8 && spaces < room; ++spaces, --room) added += u' ';
      continue;
    }
    added += (*p == u'\n' && IsMultiLine()) ? u'\n' : *p < 32 ? u' ' : *p;
    --room;
  }
  if (!added.empty()) {
    value.insert(static_cast<size_t>(at), added);
    SetTextValue(value);
  }
  UpdateScrolling(1);
  return at + static_cast<int>(added.size());
}

void CGuiEdit::DeleteSelection() {
  if (!HasSelection()) return;
  std::u16string value = Text();
  const int length = static_cast<int>(value.size());
  // Both ends are clamped because erase throws when its start lies past the end of the string.
  const int start = std::clamp(selectionStart, 0, length), end = std::clamp(selectionEnd, 0, length);
  value.erase(static_cast<size_t>(start), static_cast<size_t>(end - start));
  SetTextValue(value);
  caret = start;
  ClearSelection();
}

void CGuiEdit::CopyToClipboard() {
  if (!HasSelection()) return;
  const std::u16string value = Text();
  const int length = static_cast<int>(value.size());
  std::u16string out;
  for (int i = std::max(selectionStart, 0); i < std::min(selectionEnd, length); ++i) {
    if (value[i] == u'\n') out += u'\r';
    out += value[i];
  }
  pal::SetClipboardText(out);  // a clipboard that refuses keeps what it had
}

void CGuiEdit::PasteFromClipboard() {
  std::u16string pasted;
  if (!pal::GetClipboardText(&pasted)) return;
  pasted.erase(std::remove(pasted.begin(), pasted.end(), u'\r'), pasted.end());
  // InsertText has already updated the scrolling, but with the old caret; the second update
  // follows the caret to the end of the pasted text.
  caret = InsertText(pasted.c_str());
  UpdateScrolling(1);
  UpdateAppearance();
}

void CGuiEdit::GetCaretPoint(int* x, int* y) {
  *x = *y = 0;
  CGuiFont* font = Font();
  if (!font) return;
  const std::u16string value = Text();
  const int end = std::clamp(caret, 0, static_cast<int>(value.size()));
  for (int i = 0; i < end; ++i) {
    if (value[i] == u'\n') {
      *x = 0;
      *y += font->RowHeight();
    } else {
      *x += font->Advance(value[i]);
    }
  }
}

// A bar that comes or goes can change the inner rectangle and with it the wrapped size, so the
// text is measured again after such a change. The fixed number of passes keeps two bars that
// affect each other from looping for ever.
void CGuiEdit::UpdateBars() {
  CGuiFont* font = Font();
  // Each bar comes or goes at most once a pass; the passes end when none does.
  for (int pass = 0; pass < 6; ++pass) {
    int again = 0;
    CGuiRect inner;
    GetFrameInnerRect(&inner);
    const CTextSize size =
        MeasureGuiTextW(GetTextPtr()->c_str(), static_cast<uint32_t>(GetTextFlags()), font, InnerWidth(inner), nullptr);
    if (size.width > InnerWidth(inner)) {
      const bool had = horizontalBar != nullptr;
      if (had || !(state & kAreaNeverHorizontal)) UpdateHorizontalBar(0, size.width - InnerWidth(inner));
      again |= !had && horizontalBar;
    } else if (horizontalBar && !(horizontalBar->state & kControlDisabled)) {
      UpdateHorizontalBar(0, 0);
      again = 1;
    }
    if (again) continue;
    GetFrameInnerRect(&inner);
    if (size.height > InnerHeight(inner)) {
      if (verticalBar) {
        // The range counts lines, not pixels: text 200 high in a 150 high inside with a line
        // height of 16 gives 50 / 16 + 1 = 4, the added one covering the remainder.
        UpdateVerticalBar(0, (size.height - InnerHeight(inner)) / LineHeight() + 1);
      } else if (!(state & kAreaNeverVertical)) {
        UpdateVerticalBar(0, 1);
        again = verticalBar != nullptr;
      }
    } else if (verticalBar && !(verticalBar->state & kControlDisabled)) {
      UpdateVerticalBar(0, 0);
      again = 1;
    }
    if (!again) return;
  }
}

void CGuiEdit::FollowCaret() {
  CGuiFont* font = Font();
  if (!font || caret < 0) return;
  CGuiRect inner;
  GetFrameInnerRect(&inner);
  uint32_t word = static_cast<uint32_t>(caret);
  MeasureGuiTextW(GetTextPtr()->c_str(), static_cast<uint32_t>(GetTextFlags()), font, InnerWidth(inner), &word);
  // The left x has 12 bits; the right field saturates at 1,023, so it is never left of the left.
  const int left = static_cast<int>(word & 0xFFF);
  const int right = std::max(static_cast<int>((word >> 12) & 0x3FF), left);
  const int line = static_cast<int>(word >> 22);
  const bool horizontalFree = (horizontalBar && !(horizontalBar->state & kControlDisabled)) ||
                              (state & kAreaNeverHorizontal);
  if ((state & kEditFollowX) && horizontalFree) {
    int offset = horizontalOffset;
    if (left < offset)
      offset = left;
    else if (right > offset + InnerWidth(inner))
      offset = right - InnerWidth(inner);
    horizontalOffset = static_cast<int16_t>(std::clamp(offset, 0, 0x7FFF));
    if (horizontalBar && offset >= horizontalBar->minimum && offset <= horizontalBar->maximum)
      horizontalBar->SetPosition(offset, 1);
  }
  const bool verticalFree = (verticalBar && !(verticalBar->state & kControlDisabled)) ||
                            (state & kAreaNeverVertical);
  if ((state & kEditFollowY) && verticalFree) {
    const int lineHeight = LineHeight();
    int first = verticalOffset / lineHeight;
    if (line < first)
      first = line;
    else if (line * lineHeight > verticalOffset + InnerHeight(inner) - lineHeight)
      first = line - InnerHeight(inner) / lineHeight + 1;
    first = std::max(first, 0);
    verticalOffset = static_cast<int16_t>(std::min(first * lineHeight, 0x7FFF));
    if (verticalBar && first >= verticalBar->minimum && first <= verticalBar->maximum)
      verticalBar->SetPosition(first, 1);
  }
}

// The order matters: bars are fitted first, the offsets are then taken from their positions, and
// the caret is followed last. Without a bar an offset restarts from 0, so FollowCaret finds it
// anew at each call. Passing 0 skips the fitting of the bars, which is enough when the text has
// not changed since they were fitted.
void CGuiEdit::UpdateScrolling(int withLayout) {
  if (withLayout && Font() &&
      ((state & kAreaAlwaysVertical) || ((state & kAreaAlwaysHorizontal) && !(state & kEditWordWrap))))
    UpdateBars();
  horizontalOffset = static_cast<int16_t>(horizontalBar ? std::clamp(horizontalBar->position, 0, 0x7FFF) : 0);
  verticalOffset =
      static_cast<int16_t>(verticalBar ? std::clamp(verticalBar->position * LineHeight(), 0, 0x7FFF) : 0);
  if (state & (kEditFollowX | kEditFollowY)) FollowCaret();
}

void CGuiEdit::HorizontalScrolled(int32_t value, int) {
  horizontalOffset = static_cast<int16_t>(std::clamp(value, 0, 0x7FFF));
  UpdateAppearance();
}

// The value has two units. For textScrolling it is used as pixels; otherwise it counts lines, so 3
// with a line height of 16 gives an offset of 48. WheelStep picks its step to match.
void CGuiEdit::VerticalScrolled(int32_t value, int) {
  if (textScrolling) {
    // The laid-out text stays; it is drawn further up, its visible lines found again.
    textOffset = -value;
    firstVisibleLine = -1;
    return;
  }
  verticalOffset = static_cast<int16_t>(std::clamp(value * LineHeight(), 0, 0x7FFF));
  UpdateAppearance();
}

int32_t CGuiEdit::Notify(uint32_t code, int32_t value) { return NotifyOwner(code, id, value); }

int CGuiEdit::OnLeftDown(int x, int y, uint32_t keys) {
  CRefPtr<CGuiEdit> hold = HoldRef(this);
  if (focusedPart) {
    CRefPtr<CGuiElement> part = HoldRef(focusedPart);
    return focusedPart->OnLeftDown(x, y, keys);
  }
  if (parent) parent->SetFocusChild(this, 1);
  if (caret < 0 || (state & kControlDisabled) || IsReadOnly()) return 0;
  const int index = CharIndexAtPoint(this, x, y);
  if (index >= 0) caret = index;
  UpdateAppearance();
  return 1;
}

int CGuiEdit::OnLeftClick(int x, int y, uint32_t) {
  if (!parent || parent->GetFocusChild(nullptr) != this) return 0;
  return Notify(eGuiMsgLeftClick, PackGuiPoint(x, y)) != 0;
}

int CGuiEdit::WheelStep(int up) {
  if (!verticalBar) return 0;
  const int step = textScrolling ? LineHeight() : 1;
  const int position = std::clamp(verticalBar->position + (up ? -step : step), verticalBar->minimum,
                                  verticalBar->maximum);
  if (position == verticalBar->position) return 0;
  verticalBar->SetPosition(position, 1);
  VerticalScrolled(position, 1);
  return 1;
}

int CGuiEdit::OnMouseWheel(int, int, int32_t delta, int32_t) {
  if (!IsMultiLine()) return 0;
  CRefPtr<CGuiEdit> hold = HoldRef(this);
  WheelStep(delta > 0);
  return 1;
}

// A multi-line edit takes the focus with capture, so that OnMouseMove can turn the held button
// into drag scrolling; the owner is not told of the press.
int CGuiEdit::OnRightDown(int x, int y, uint32_t) {
  if (!IsMultiLine()) return NotifyOwner(eGuiMsgRightDown, id, PackGuiPoint(x, y));
  if (parent) parent->SetFocusChild(this, 1);
  return 1;
}

int CGuiEdit::OnMiddleDown(int x, int y, uint32_t) {
  if (!IsMultiLine()) return NotifyOwner(eGuiMsgMiddleDown, id, PackGuiPoint(x, y));
  if (parent) parent->SetFocusChild(this, 1);
  return 1;
}

// Whether a drag was scrolling is read before the state is cleared, since the release that ends
// such a drag is kept from the owner. The focus stays while the left button is still down.
int CGuiEdit::ButtonUp(uint32_t message, int x, int y) {
  CRefPtr<CGuiEdit> hold = HoldRef(this);
  if (!IsMultiLine()) return NotifyOwner(message, id, PackGuiPoint(x, y));
  const bool leftHeld = (GetGuiServices().InputButtonFlags() & kButtonLeft) != 0;
  const bool dragging = (dragState & kEditDragScrolling) != 0;
  dragState = 0;
  if (!leftHeld && parent) parent->SetFocusChild(nullptr, 0);
  if (dragging) return 1;
  return NotifyOwner(message, id, PackGuiPoint(x, y));
}

int CGuiEdit::OnRightUp(int x, int y, uint32_t) { return ButtonUp(eGuiMsgRightUp, x, y); }
int CGuiEdit::OnMiddleUp(int x, int y, uint32_t) { return ButtonUp(eGuiMsgMiddleUp, x, y); }

// The first call records the start and takes the focus; later calls wait until the pointer has
// gone far enough. Distance is the longer side plus half the shorter: at scale 1, 4 by 3 gives 4 +
// 1 = 5 and still waits, while 4 by 4 gives 6 and starts scrolling. The result is -1 while waiting
// and the scroll cursor afterwards.
int CGuiEdit::DragMove(int x, int y) {
  if (!(dragState & kEditDragArmed)) {
    dragState |= kEditDragArmed;
    dragStartX = static_cast<uint16_t>(x);
    dragStartY = static_cast<uint16_t>(y);
    if (parent) parent->SetFocusChild(this, 1);
    return -1;
  }
  const int dx = std::abs(x - dragStartX), dy = std::abs(y - dragStartY);
  const float threshold = kDragThresholdPixels * InterfaceScaleX;
  if (!(dragState & kEditDragScrolling)) {
    if (static_cast<float>(std::max(dx, dy) + std::min(dx, dy) / 2) <= threshold) return -1;
    dragState |= kEditDragScrolling;
  }
  // Pushing up shows later lines, pulling down earlier ones.
  if (static_cast<float>(dy) > threshold) WheelStep(y >= dragStartY);
  // The pointer is sent back to the start point, so each later distance is a fresh push and moves
  // the bar by at most one step.
  GetGuiServices().SetInputCursor(dragStartX * 8, dragStartY * 8);
  return kCursorDragScroll;
}

int CGuiEdit::OnMouseMove(int x, int y, uint32_t keys) {
  CRefPtr<CGuiEdit> hold = HoldRef(this);
  if (IsMultiLine()) {
    const uint8_t buttons = GetGuiServices().InputButtonFlags();
    const bool dragAllowed = (state & (kControlDisabled | kEditFocused)) || textScrolling;
    if (verticalBar && (buttons & (kButtonRight | kButtonMiddle)) && dragAllowed) return DragMove(x, y);
    dragState = 0;
    // Without the left button the edit stays the focus child but no longer asks for capture.
    if (!(buttons & kButtonLeft) && parent && parent->GetFocusChild(nullptr) == this)
      parent->SetFocusChild(this, 0);
  }
  return CGuiScrollArea::OnMouseMove(x, y, keys);
}

void CGuiEdit::ActivateInput(int gained) {
  auto* window = dynamic_cast<CGuiWindow*>(GetTopElement());
  if (!window || !window->imeContext) return;
  if (gained)
    window->imeContext->Activate(this);
  else if (window->imeContext->activeEdit == this)  // only its own activation
    window->imeContext->Deactivate();
}

// A lost focus ends the drag even for textScrolling, which then returns 0 with nothing else done.
// The input context is switched last, after the state shows the focus, and only for editable text.
int CGuiEdit::OnFocus(int gained) {
  if (!gained) dragState = 0;
  if (textScrolling) return 0;
  CRefPtr<CGuiEdit> hold = HoldRef(this);
  CGuiScrollArea::OnFocus(gained);
  if (!(state & kControlDisabled)) SetStateBits(kEditFocused, gained);
  UpdateAppearance();
  if (!IsReadOnly()) ActivateInput(gained);
  return 1;
}

// A read-only edit answers a null part with DropFocus in place of the base class's handling.
void CGuiEdit::SetFocusChild(CGuiElement* part, int capture) {
  if (!part && IsReadOnly())
    DropFocus();
  else
    CGuiScrollArea::SetFocusChild(part, capture);
}
