// The list box: text items in rows of their own heights with single, multiple or extended
// selection, sorting, keys, the wheel, drag scrolling with the right or middle button, and the
// scroll area's bars coming and going as the items need them.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/str_array.h"
#include "gui/controls/scroll_area.h"
#include "gui/text/text_measure.h"

// List state bits.
constexpr uint32_t kListFocused = 0x2;
constexpr uint32_t kListModeMask = 0x300000;
constexpr uint32_t kListModeSingle = 0;
constexpr uint32_t kListModeNone = 0x100000;
constexpr uint32_t kListModeMultiple = 0x200000;
constexpr uint32_t kListModeExtended = 0x300000;
constexpr uint32_t kListSorted = 0x400000;
constexpr uint32_t kListDragTracking = 0x800000;
constexpr uint32_t kListDragScrolling = 0x1000000;
constexpr uint32_t kListStayFocused = 0x2000000;
constexpr uint32_t kListRichText = 0x4000000;
constexpr uint32_t kListRightAligned = 0x8000000;

constexpr int kListBoxSkin = 6;

// Notifications to the owner.
enum : uint32_t { eGuiMsgListSelection = 0x11 };

// One visible item: its text, horizontal offset and row state word.
class CGuiListRow : public CGuiElement {
 public:
  int GetVisualState() override;
  const CWideStr* GetTextPtr() override;
  int32_t GetTextFlags() override;

  CWideStr text;
  int32_t offset = 0;
  uint32_t rowState = 0;
  int32_t item = 0;  // the item index the row shows
};

struct CListItemExtent {
  int32_t width = 0, height = 0;
};

class CGuiListBox : public CGuiScrollArea {
 public:
  ~CGuiListBox() override;
  CGuiElement* GetChild(int index) override;
  int OnMouseMove(int x, int y, uint32_t keys) override;
  int OnMouseWheel(int x, int y, int32_t delta, int32_t unused) override;
  int OnLeftDown(int x, int y, uint32_t keys) override;
  int OnLeftUp(int x, int y, uint32_t keys) override;
  int OnRightDown(int x, int y, uint32_t keys) override;
  int OnRightUp(int x, int y, uint32_t keys) override;
  int OnMiddleDown(int x, int y, uint32_t keys) override;
  int OnMiddleUp(int x, int y, uint32_t keys) override;
  int OnLeftDoubleClick(int x, int y, uint32_t keys) override;
  int OnKeyDown(uint32_t key, uint32_t keyFlags) override;
  int OnFocus(int gained) override;
  void SetFocusChild(CGuiElement* part, int capture) override;
  int EnableControl(int enable) override;
  void HorizontalScrolled(int32_t value, int final) override;
  void VerticalScrolled(int32_t value, int final) override;

  // Offers 0x11 and 0x115 to the window's input-method context first, then tells the owner.
  virtual int32_t Notify(uint32_t code, int32_t value);
  // Single mode: selects the item (-1 none) and scrolls to it; the index, or -1.
  virtual int SetCurSel(int index);

  // Win32 list-box style (pixels with bit 0x80000000), rectangle, window, id, skin or null.
  int Init(uint32_t listStyle, const CGuiRect& r, CGuiElement* parentElement, int32_t controlId,
           CGuiSkin* listSkin);
  // 0 for an index outside 0..count; a sorted list places the item by its text.
  int InsertItem(int index, const char16_t* text, int tag);
  int RemoveItem(int index);
  void AppendItems(const CWideStrArray& items);
  void AppendItemsA(const CNarrowStrArray& items);
  void RemoveAllItems();
  void SetTopIndex(int index);
  // Multiple and extended modes: sets the item's (-1: every item's) selection; 1, or -1.
  int SelectItem(int index, int on);
  void ScrollToItem(int index);
  // The items shown from the top index, the partly shown last one included, and their height.
  int CountVisibleItems(int* totalHeight = nullptr);
  // Lays the rows out at the content width and sizes the list to them and its frame.
  void FitToContent(int contentWidth);

  int ItemCount() const { return texts.GetSize(); }
  uint32_t Mode() const { return state & kListModeMask; }
  int IsMultiMode() const { return Mode() == kListModeMultiple || Mode() == kListModeExtended; }
  int IsSelected(int index) const;

  CWideStrArray texts;
  CGrowableArray<CListItemExtent> extents;
  CGrowableArray<uint8_t> selected;  // multiple and extended modes only
  CGrowableArray<uint8_t> tags;
  int32_t current = -1;
  CRefArray<CGuiListRow> rows;
  int32_t topIndex = 0;
  int16_t dragStartX = 0, dragStartY = 0;

 private:
  CGuiSkin* ItemSkin();
  CTextSize MeasureItem(const char16_t* text);
  uint32_t RowStateOf(int item);
  // Rebuilds the rows from the top index, keeping the row elements that still fit.
  void LayoutRows();
  // The row element of the item, or null when it is not shown.
  CGuiListRow* RowOf(int item);
  void RefreshRow(int item);
  int RowAt(int x, int y);
  int WidestItem(int except = -1);
  int AllItemsFit();
  // Makes the vertical bar when items are hidden or removes it when all are shown (not for an
  // always shown bar); 1 when the bar came or went.
  int FitVerticalBar();
  void InsertBarPasses(const CTextSize& size, int count, int* barsChanged);
  void RemoveBarPasses(int index, int count, int* barsChanged);
  void MoveTop(int top);
  void ClickSingle(int item);
  void ClickMultiple(int item);
  void ClickExtended(int item, uint32_t keys);
  void SetSelected(int item, int on);
  void KeySingle(uint32_t virtualKey);
  void KeyExtended(uint32_t virtualKey, uint32_t keyFlags);
  // The top after one item of scrolling (+1 down, -1 up), clamped as the wheel clamps it.
  int StepTop(int direction);
  int ButtonUp(uint32_t message, int x, int y, uint32_t keys);
  int DragMove(int x, int y);
};
