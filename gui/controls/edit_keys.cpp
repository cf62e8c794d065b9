// The edit's keys: typed characters with their notifications, caret keys with Shift
// selections, Delete, Insert and Backspace, and the change report after each key.
#include <algorithm>

#include "core/str_convert.h"
#include "gui/controls/edit_control.h"
#include "gui/ime_context.h"
#include "gui/text/gui_text_layout.h"

namespace {

// Virtual-key codes.
constexpr uint32_t kVkBackspace = 0x08, kVkPageUp = 0x21, kVkPageDown = 0x22, kVkEnd = 0x23, kVkHome = 0x24;
constexpr uint32_t kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28, kVkInsert = 0x2D;
constexpr uint32_t kVkDelete = 0x2E;
constexpr uint32_t kKeyShift = 0x04, kKeyCtrl = 0x08;
constexpr char16_t kCarriageReturn = 13, kTab = 9;

// The index of the line feed before the index, or -1.
int LineFeedBefore(const std::u16string& text, int index) {
  for (int i = index - 1; i >= 0; --i)
    if (text[i] == u'\n') return i;
  return -1;
}

// The index of the line feed at or after the index, or the text's length.
int LineFeedFrom(const std::u16string& text, int index) {
  for (int i = std::max(index, 0); i < static_cast<int>(text.size()); ++i)
    if (text[i] == u'\n') return i;
  return static_cast<int>(text.size());
}

}  // namespace

// Returns 0 when the edit takes no typing, 1 when the key was dealt with, even if its character
// was dropped, and -1 when OnKeyDown must stop without reporting a change.
int CGuiEdit::CharacterKey(uint32_t key) {
  if (caret < 0 || IsReadOnly()) return 0;
  char narrow[2] = {static_cast<char>((key >> 8) & 0xFF), 0};
  char16_t wide[2] = {};
  AnsiToWide(wide, narrow, 2);
  const char16_t c = wide[0];
  if ((state & kEditDigits) && (c < u'0' || c > u'9')) return 1;  // dropped silently
  // The owner is asked before the text changes; an answer of 0 drops the character.
  if (!Notify(eGuiMsgEditCharacter, c)) return 1;
  if (c == kCarriageReturn) {
    if (!IsMultiLine()) {
      Notify(eGuiMsgEditEnter, 1);
      return -1;  // the key ends here
    }
    caret = InsertText(u"\n");
    return 1;
  }
  const char16_t one[2] = {c, 0};
  caret = InsertText(one);
  return 1;
}

int CGuiEdit::MoveCaret(uint32_t virtualKey) {
  if (caret < 0) return 0;
  const std::u16string value = Text();
  const int length = static_cast<int>(value.size());
  const int lineStart = LineFeedBefore(value, caret) + 1;
  switch (virtualKey) {
    case kVkLeft: return caret > 0 ? (--caret, 1) : 0;
    case kVkRight: return caret < length ? (++caret, 1) : 0;
    case kVkUp: {
      if (lineStart == 0) return 0;
      // Searching from lineStart - 1 skips the line feed that ends the previous line. The column
      // is kept if that line is long enough: in "a\nbcd" a caret at 5 has column 3, the line above
      // has one character, so the caret goes to 1, that line's end.
      const int previousStart = LineFeedBefore(value, lineStart - 1) + 1;
      const int column = caret - lineStart;
      caret = lineStart - previousStart <= column ? lineStart - 1 : previousStart + column;
      return 1;
    }
    case kVkDown: {
      const int feed = LineFeedFrom(value, caret);
      if (feed >= length) return 0;
      const int nextEnd = LineFeedFrom(value, feed + 1);
      const int column = caret - lineStart;
      // In "abc\nd" a caret at 3 has column 3 and the next line ends at 5; that line has one
      // character, so the caret stops at 5.
      caret = column <= nextEnd - (feed + 1) ? feed + 1 + column : nextEnd;
      return 1;
    }
    case kVkHome: caret = lineStart; return 1;
    case kVkEnd: caret = LineFeedFrom(value, caret); return 1;
    case kVkPageUp: return caret > 0 ? (caret = 0, 1) : 0;
    case kVkPageDown: caret = length; return 1;
    default: return 0;
  }
}

// The end that matches the old caret moves and the other stays as the anchor. Shift+Right twice
// from 3 gives 3 to 5; Shift+Home to 0 then moves the end to 0, and the swap makes it 0 to 3.
// Without Shift the selection is dropped.
void CGuiEdit::SelectAlong(int oldCaret, uint32_t keyFlags) {
  if (!(keyFlags & kKeyShift)) {
    ClearSelection();
    return;
  }
  if (!HasSelection()) {
    selectionStart = std::min(oldCaret, caret);
    selectionEnd = std::max(oldCaret, caret);
    return;
  }
  if (selectionStart == oldCaret)
    selectionStart = caret;
  else if (selectionEnd == oldCaret)
    selectionEnd = caret;
  if (selectionStart == selectionEnd)
    ClearSelection();
  else if (selectionStart > selectionEnd)
    std::swap(selectionStart, selectionEnd);
}

void CGuiEdit::DeleteSelectionAndUpdate() {
  DeleteSelection();
  UpdateScrolling(1);
  UpdateAppearance();
}

void CGuiEdit::EditingKey(uint32_t virtualKey, uint32_t keyFlags) {
  if (virtualKey == kVkDelete) {
    // Copying comes before deleting, which makes Shift+Delete a cut. Without a selection nothing
    // is copied and the character at the caret is erased.
    if (keyFlags & kKeyShift) CopyToClipboard();
    if (HasSelection()) {
      DeleteSelectionAndUpdate();
    } else if (caret >= 0 && caret < text.GetLength()) {
      std::u16string value = Text();
      value.erase(static_cast<size_t>(caret), 1);
      SetTextValue(value);
      UpdateScrolling(1);
    }
  } else if (virtualKey == kVkInsert) {
    if (keyFlags & kKeyCtrl) CopyToClipboard();
    if (keyFlags & kKeyShift) {
      if (HasSelection()) DeleteSelectionAndUpdate();
      if (caret >= 0) PasteFromClipboard();
    }
  } else if (virtualKey == kVkBackspace && caret > 0) {
    if (HasSelection()) {
      DeleteSelectionAndUpdate();
    } else {
      std::u16string value = Text();
      --caret;
      value.erase(static_cast<size_t>(caret), 1);
      SetTextValue(value);
      UpdateScrolling(1);
    }
  }
}

int CGuiEdit::OnKeyDown(uint32_t key, uint32_t keyFlags) {
  CRefPtr<CGuiEdit> hold = HoldRef(this);
  const CWideStr oldText = text;
  const int oldCaret = caret, oldStart = selectionStart, oldEnd = selectionEnd;
  if (CGuiImeContext* input = ActiveImeContext(); input && input->TakeKey(key, keyFlags)) return 1;
  // Key 0x4100 carries character 0x41 and is typed; key 0x0025 carries none, and its low byte 0x25
  // moves the caret left. Backspace, code 8, is outside the typed range and so reaches EditingKey.
  const uint32_t character = (key >> 8) & 0xFFFF;
  if ((character >= 32 && character <= 255) || character == kCarriageReturn || character == kTab) {
    const int handled = CharacterKey(key);
    if (handled <= 0) return handled < 0 ? 1 : 0;
  } else {
    const uint32_t virtualKey = key & 0xFF;
    if (!Notify(eGuiMsgEditKey, static_cast<int32_t>(virtualKey))) return 0;
    const int caretBefore = caret;
    if (MoveCaret(virtualKey) && caret != caretBefore) SelectAlong(caretBefore, keyFlags);
    EditingKey(virtualKey, keyFlags);
  }
  // A caret or selection move alone is reported like a text change; a key that altered none of
  // them is not. UpdateScrolling gets 0 because the editing calls have already fitted the bars,
  // and it is needed to follow the caret's new place.
  const bool sameText = text == oldText && caret == oldCaret;
  if (sameText && selectionStart == oldStart && selectionEnd == oldEnd) return 1;
  if (!sameText) UpdateScrolling(0);
  Notify(eGuiMsgEditChanging, 0);
  UpdateAppearance();
  Notify(eGuiMsgEditChanged, 0);
  return 1;
}
