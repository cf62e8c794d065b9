// The text entry: one line or several of UTF-16 text with a caret, a keyboard selection, copy
// and paste, optional bars, password display, read-only and digits-only modes, a character
// limit, and the owner told before and after every change.
#pragma once

#include <cstdint>
#include <string>

#include "gui/controls/scroll_area.h"

class CGuiFont;

// Edit state bits.
constexpr uint32_t kEditFocused = 0x2;
constexpr uint32_t kEditCentred = 0x100000;
constexpr uint32_t kEditRight = 0x200000;
constexpr uint32_t kEditWordWrap = 0x400000;
constexpr uint32_t kEditTags = 0x800000;
constexpr uint32_t kEditDigits = 0x1000000;
constexpr uint32_t kEditReadOnly = 0x2000000;
constexpr uint32_t kEditPassword = 0x4000000;
constexpr uint32_t kEditMultiLine = 0x8000000;
constexpr uint32_t kEditFollowX = 0x10000000;
constexpr uint32_t kEditFollowY = 0x20000000;
// Drag state bits.
constexpr uint32_t kEditDragArmed = 0x40000;
constexpr uint32_t kEditDragScrolling = 0x80000;

constexpr int kEditSkin = 6;

// Notifications to the owner.
enum : uint32_t {
  eGuiMsgEditCharacter = 0x102,
  eGuiMsgEditKey = 0x106,
  eGuiMsgEditChanged = 0x300,
  eGuiMsgEditChanging = 0x400,
  eGuiMsgEditEnter = 0x501,
};

class CGuiEdit : public CGuiScrollArea {
 public:
  ~CGuiEdit() override;
  const CWideStr* GetTextPtr() override;
  int32_t GetTextFlags() override;
  int32_t GetSelection() override;
  int Reserved18() override;
  int OnMouseMove(int x, int y, uint32_t keys) override;
  int OnMouseWheel(int x, int y, int32_t delta, int32_t unused) override;
  int OnLeftDown(int x, int y, uint32_t keys) override;
  int OnRightDown(int x, int y, uint32_t keys) override;
  int OnRightUp(int x, int y, uint32_t keys) override;
  int OnMiddleDown(int x, int y, uint32_t keys) override;
  int OnMiddleUp(int x, int y, uint32_t keys) override;
  int OnLeftClick(int x, int y, uint32_t keys) override;
  int OnKeyDown(uint32_t key, uint32_t keyFlags) override;
  int OnFocus(int gained) override;
  void SetFocusChild(CGuiElement* part, int capture) override;
  const CWideStr& GetText() override;
  int SetText(const char16_t* newText) override;
  void HorizontalScrolled(int32_t value, int final) override;
  void VerticalScrolled(int32_t value, int final) override;
  virtual int32_t Notify(uint32_t code, int32_t value);

  // Win32 edit style (ES_ and WS_ bits; pixels with bit 0x80000000), rectangle, window, id,
  // skin or null for skin 6. 0 when there is no skin.
  int Init(uint32_t editStyle, const CGuiRect& r, CGuiElement* parentElement, int32_t controlId,
           CGuiSkin* editSkin);
  void SetStyleBit18(int on);  // never a vertical bar
  void SetStyleBit19(int on);  // never a horizontal bar
  // Replaces the selection by the text (tabs, control characters and the limit applied); the
  // index after the inserted characters. The caret is left where it was.
  int InsertText(const char16_t* inserted);
  void DeleteSelection();
  void CopyToClipboard();
  void PasteFromClipboard();
  // The caret's place from the text origin, without the scroll offsets.
  void GetCaretPoint(int* x, int* y);
  // Bars for the text (with layout), the offsets from the bars and the caret followed.
  void UpdateScrolling(int withLayout);

  int HasSelection() const { return selectionStart < selectionEnd; }
  int IsMultiLine() const { return (state & kEditMultiLine) != 0; }
  int IsReadOnly() const { return (state & kEditReadOnly) != 0; }
  CGuiFont* Font();

  int32_t caret = 0;
  int32_t selectionStart = 0;
  int32_t selectionEnd = -1;
  int16_t horizontalOffset = 0;
  int16_t verticalOffset = 0;
  int32_t limit = 0x7FFFFFFF;
  CWideStr text;
  uint32_t dragState = 0;
  uint16_t dragStartX = 0, dragStartY = 0;

 private:
  std::u16string Text() const { return std::u16string(text.View()); }
  void SetTextValue(const std::u16string& value);
  void ClearSelection();
  int CharacterKey(uint32_t key);
  int MoveCaret(uint32_t virtualKey);
  void SelectAlong(int oldCaret, uint32_t keyFlags);
  void EditingKey(uint32_t virtualKey, uint32_t keyFlags);
  void DeleteSelectionAndUpdate();
  int LineHeight();
  void FollowCaret();
  void UpdateBars();
  int WheelStep(int up);
  int DragMove(int x, int y);
  int ButtonUp(uint32_t message, int x, int y);
  void ActivateInput(int gained);
};
