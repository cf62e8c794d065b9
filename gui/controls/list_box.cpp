// The list box's items, rows and bars: insertion and removal with their bar passes, the top
// index, selection by clicks and keys, the wheel and drag scrolling, and its notifications.
#include "gui/controls/list_box.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/str_convert.h"
#include "gui/gui_services.h"
#include "gui/gui_skin.h"
#include "gui/gui_window.h"
#include "gui/ime_context.h"
#include "gui/interface_definition.h"
#include "gui/interface_tables.h"
#include "gui/text/gui_text_layout.h"
#include "gui/text/text_flags.h"
#include "gui/text/text_measure.h"

namespace {

// Win32 list-box and window style bits.
constexpr uint32_t kLbsSort = 0x2;
constexpr uint32_t kLbsMultipleSel = 0x8;
constexpr uint32_t kLbsNoVerticalBar = 0x10;
constexpr uint32_t kLbsNoHorizontalBar = 0x20;
constexpr uint32_t kLbsNoStayFocused = 0x400;
constexpr uint32_t kLbsExtendedSel = 0x800;
constexpr uint32_t kLbsDisableNoScroll = 0x1000;
constexpr uint32_t kLbsNoSel = 0x4000;
constexpr uint32_t kWsHScroll = 0x100000;
constexpr uint32_t kWsVScroll = 0x200000;
constexpr uint32_t kWsBorder = 0x800000;

// Row state word.
constexpr uint32_t kRowBase = 0x8001;
// Inverted sense: the bit is set in kRowBase and RowStateOf clears it for a selected item.
constexpr uint32_t kRowUnselected = 0x1;
constexpr uint32_t kRowHidden = 0x4000;
constexpr uint32_t kRowRich = 0x10000;
constexpr uint32_t kRowRight = 0x20000;
constexpr uint32_t kRowTextFlags = kTextTop | kTextNoMnemonic | kTextLineFeedOrdinary;

// The item skin is named by the fourth word of chunk 2.
constexpr int kItemSkinWord = 3;

// Keys: virtual-key codes in bits 0-7, the character in bits 8-15; key flags.
constexpr uint32_t kVkPageUp = 0x21, kVkPageDown = 0x22, kVkUp = 0x26, kVkDown = 0x28;
constexpr uint32_t kCharEnter = 13;
constexpr uint32_t kKeyShift = 0x04, kKeyCtrl = 0x08;
constexpr uint8_t kButtonLeft = 0x01, kButtonRight = 0x02, kButtonMiddle = 0x10;
constexpr int kCursorDragScroll = 2;
constexpr int kDragThresholdPixels = 5;

// The selection styles are tried in a fixed order, so a style with both kLbsMultipleSel and
// kLbsExtendedSel gives multiple mode. With none of them no mode bit is set, which is
// kListModeSingle. The border bit switches on text tags here.
uint32_t ListStateOfStyle(uint32_t style) {
  uint32_t bits = ControlStateOfStyle(style);
  if (style & kLbsNoSel)
    bits |= kListModeNone;
  else if (style & kLbsMultipleSel)
    bits |= kListModeMultiple;
  else if (style & kLbsExtendedSel)
    bits |= kListModeExtended;
  if (style & kLbsSort) bits |= kListSorted;
  if (style & (kLbsDisableNoScroll | kWsVScroll)) bits |= kAreaAlwaysVertical;
  if (style & kWsHScroll) bits |= kAreaAlwaysHorizontal;
  if (style & kLbsNoVerticalBar) bits |= kAreaNeverVertical;
  if (style & kLbsNoHorizontalBar) bits |= kAreaNeverHorizontal;
  if (!(style & kLbsNoStayFocused)) bits |= kListStayFocused;
  if (style & kWsBorder) bits |= kListRichText;
  return bits;
}

// Binary order of UTF-16 code units.
int CompareCodeUnits(const char16_t* a, const char16_t* b) {
  // The terminator takes part in the comparison, so a text that is the beginning of a longer one
  // sorts before it.
  for (;; ++a, ++b) {
    if (*a != *b) return *a < *b ? -1 : 1;
    if (!*a) return 0;
  }
}

int InnerHeight(const CGuiRect& r) { return r.bottom - r.top; }

}  // namespace

// A hidden row reports -1 in place of a visual state.
int CGuiListRow::GetVisualState() {
  return (rowState & kRowHidden) ? -1 : static_cast<int>(rowState & kControlVisualMask);
}

const CWideStr* CGuiListRow::GetTextPtr() { return &text; }

// The low ten bits of the horizontal offset travel in bits 12 to 21 of the flags, so an offset of
// 5 adds 0x5000.
int32_t CGuiListRow::GetTextFlags() {
  uint32_t out = kRowTextFlags | ((rowState & kRowRight) ? kTextRight : kTextLeft);
  if (rowState & kRowRich) out |= kTextTags;
  return static_cast<int32_t>(out | (static_cast<uint32_t>(offset) & 0x3FF) << 12);
}

CGuiListBox::~CGuiListBox() = default;

// The rows take the first indices and the scroll area's own children follow. With 4 rows, index 4
// is child 0 of the base.
CGuiElement* CGuiListBox::GetChild(int index) {
  if (index < rows.GetSize()) return rows[index];
  return CGuiScrollArea::GetChild(index - rows.GetSize());
}

// In the multiple modes the current item counts as selected even when its own flag is 0. The flags
// are read only in those modes, because the array is not filled in the others.
int CGuiListBox::IsSelected(int index) const {
  if (index < 0 || index >= texts.GetSize()) return 0;
  return index == current || (IsMultiMode() && selected[index] != 0);
}

CGuiSkin* CGuiListBox::ItemSkin() {
  int length = 0;
  const int32_t* chunk = FindSkinPartChunk(skin, 0, eChunkSubSkins, &length);
  return chunk && kItemSkinWord < length ? GetInterfaceSkin(chunk[kItemSkinWord]) : nullptr;
}

// Uses the same base flags and tag setting as CGuiListRow::GetTextFlags, so that the stored
// extents agree with what the rows draw.
CTextSize CGuiListBox::MeasureItem(const char16_t* text) {
  uint32_t flags = kRowTextFlags | ((state & kListRichText) ? kTextTags : 0);
  return MeasureGuiTextW(text, flags, GetPartFont(FindSkinPart(ItemSkin(), 0)), 0, nullptr);
}

// The tag fills bits 8 to 15. Tag 2 gives 0x8201 for an unselected item and 0x8200 for a selected
// one. Tag bit 0x40 lands on kRowHidden, so such an item keeps its height but its row reports no
// visual state.
uint32_t CGuiListBox::RowStateOf(int item) {
  uint32_t word = kRowBase | static_cast<uint32_t>(tags[item]) << 8;
  if (state & kListRichText) word |= kRowRich;
  if (state & kListRightAligned) word |= kRowRight;
  if (IsSelected(item)) word &= ~kRowUnselected;
  return word;
}

int CGuiListBox::Init(uint32_t listStyle, const CGuiRect& r, CGuiElement* parentElement, int32_t controlId,
                      CGuiSkin* listSkin) {
  if (!listSkin) listSkin = GetInterfaceSkin(kListBoxSkin);
  if (!Create(ListStateOfStyle(listStyle), r, listSkin, parentElement, controlId, PlacementOfStyle(listStyle)))
    return 0;
  UpdateVerticalBar(0, 0);
  UpdateHorizontalBar(0, 0);
  return 1;
}

// Counts from topIndex without changing it. A total above the inner height tells the caller that
// the last counted item is cut off.
int CGuiListBox::CountVisibleItems(int* totalHeight) {
  CGuiRect inner;
  GetFrameInnerRect(&inner);
  const int room = InnerHeight(inner);
  int count = 0, sum = 0;
  for (int i = std::max(topIndex, 0); i < texts.GetSize(); ++i) {
    sum += extents[i].height;
    ++count;
    // The item that passes the edge is already counted. With a room of 50 and items 20 high the
    // sums are 20, 40 and 60, giving a count of 3 and a total of 60.
    if (sum > room) break;
  }
  if (totalHeight) *totalHeight = sum;
  return count;
}

CGuiListRow* CGuiListBox::RowOf(int item) {
  for (int i = 0; i < rows.GetSize(); ++i)
    if (rows[i]->item == item) return rows[i];
  return nullptr;
}

// Does nothing for an item without a row, so callers may pass -1 or an item scrolled out of view.
// LayoutRows works out the state anew when such an item is shown.
void CGuiListBox::RefreshRow(int item) {
  CGuiListRow* row = RowOf(item);
  if (!row) return;
  const uint32_t word = RowStateOf(item);
  if (row->rowState == word) return;
  row->rowState = word;
  row->UpdateAppearance();
}

// Relies on topIndex, the extents and the bars being up to date. Callers change those first and
// lay out last.
void CGuiListBox::LayoutRows() {
  CGuiRect inner;
  GetFrameInnerRect(&inner);
  const int visible = CountVisibleItems();
  const int offset = horizontalBar ? horizontalBar->position : 0;
  CGuiSkin* itemSkin = ItemSkin();
  // Holds the present rows while the list is emptied. Each gets an extra reference first, since
  // clearing the list gives up its own and would destroy them before they could be reused.
  CRefArray<CGuiListRow> old;
  for (int i = 0; i < rows.GetSize(); ++i) {
    rows[i]->AddRef();
    old.Add(rows[i]);
  }
  rows.SetSize(0);
  int y = inner.top;
  for (int item = topIndex; item < topIndex + visible; ++item) {
    // The last row is cut at the inner bottom. With 50 pixels and items 20 high, the rows span 0
    // to 20, 20 to 40 and 40 to 50.
    const CGuiRect r{inner.left, y, inner.right, std::min(y + extents[item].height, inner.bottom)};
    y += extents[item].height;
    CGuiListRow* row = nullptr;
    for (int k = 0; k < old.GetSize() && !row; ++k) {
      CGuiListRow* candidate = old[k];
      // Only the vertical place may differ, since a reused row is just moved up or down. A row
      // that was cut at the bottom and now has its full height is built again. The text need not
      // be compared, because InsertItem and RemoveItem renumber the rows along with the items.
      if (candidate && candidate->item == item && candidate->skin == itemSkin &&
          candidate->rect.right - candidate->rect.left == r.right - r.left &&
          candidate->rect.bottom - candidate->rect.top == r.bottom - r.top && candidate->rect.left == r.left) {
        row = candidate;
        old[k] = nullptr;  // the list takes over the reference
      }
    }
    if (row) {
      // A row that still fits moves in place.
      row->OffsetBy(0, r.top - row->rect.top);
      const uint32_t word = RowStateOf(item);
      // Redraws only when the state or the horizontal offset differs; otherwise moving the row was
      // enough.
      if (row->rowState != word || row->offset != offset) {
        row->rowState = word;
        row->offset = offset;
        row->UpdateAppearance();
      }
    } else {
      row = new CGuiListRow;
      row->text = texts[item];
      row->item = item;
      row->offset = offset;
      row->rowState = RowStateOf(item);
      row->Create(r, itemSkin);
      if (!IsHidden()) row->UpdateAppearance();
    }
    rows.Add(row);
  }
}

// RemoveItem needs the width without an item that is still in the array, so that item's index can
// be left out. The default -1 leaves out none.
int CGuiListBox::WidestItem(int except) {
  int widest = 0;
  for (int i = 0; i < extents.GetSize(); ++i)
    if (i != except) widest = std::max(widest, extents[i].width);
  return widest;
}

// Adds up all items from the first, whatever the top index is, in 64 bits so that a long list
// cannot overflow the sum.
int CGuiListBox::AllItemsFit() {
  CGuiRect inner;
  GetFrameInnerRect(&inner);
  int64_t sum = 0;
  for (int i = 0; i < extents.GetSize(); ++i) sum += extents[i].height;
  return sum <= InnerHeight(inner);
}

// The range runs to count - visible - 1, so 10 items with 4 visible give 0 to 5. A bar that exists
// and is still needed keeps its range here.
int CGuiListBox::FitVerticalBar() {
  const int count = texts.GetSize();
  const int visible = CountVisibleItems();
  CGuiAreaScrollBar* before = verticalBar;
  const bool always = (state & kAreaAlwaysVertical) != 0;
  if (!verticalBar && !always && visible < count)
    UpdateVerticalBar(0, count - visible - 1);
  else if (verticalBar && !always && visible >= count)
    UpdateVerticalBar(0, 0);
  else
    return 0;
  // Comparing the pointers reports what really happened to the bar, not what was asked for.
  return verticalBar != before;
}

// Runs before the item is in the arrays, so count is the old count and the new item is known only
// by its size. A bar takes room from the other direction, so making one can call for the other,
// and the checks are repeated.
void CGuiListBox::InsertBarPasses(const CTextSize& size, int count, int* barsChanged) {
  int widest = size.width;
  // Each bar can be made once, so the passes end.
  for (int pass = 0; pass < 4; ++pass) {
    int again = 0;
    int total = 0;
    const int visible = CountVisibleItems(&total);
    CGuiRect inner;
    GetFrameInnerRect(&inner);
    if (visible < count + 1) {
      if (verticalBar) {
        UpdateVerticalBar(0, count - visible + 2);
      } else if (!(state & kAreaNeverVertical) &&
                 ((state & kAreaAlwaysVertical) || visible < count || size.height + total >= InnerHeight(inner))) {
        UpdateVerticalBar(0, 1);
        *barsChanged |= verticalBar != nullptr;
        // At first only the new item's width matters. The vertical bar may narrow the inner
        // rectangle, so the older items have to be checked against the new width too.
        widest = std::max(WidestItem(), size.width);
        again = 1;
      }
    }
    // Read again because a vertical bar made above changes the width left.
    GetFrameInnerRect(&inner);
    const int excess = widest - (inner.right - inner.left);
    if (excess > 0) {
      if (horizontalBar) {
        // On insertion the range only grows, unless the bar was disabled. An inner width of 100
        // and an item 130 wide give an excess of 30, which leaves a maximum of 50 as it is.
        if (excess > horizontalBar->maximum || (horizontalBar->state & kControlDisabled))
          UpdateHorizontalBar(horizontalBar->minimum, excess);
      } else if (!(state & kAreaNeverHorizontal)) {
        UpdateHorizontalBar(0, excess);
        if (horizontalBar) {
          *barsChanged = 1;
          continue;  // a new pass at once
        }
      }
    }
    if (!again) return;
  }
}

// Stores the index before moving the bar, so a report back through VerticalScrolled finds the same
// value and returns. The rows are not laid out here.
void CGuiListBox::MoveTop(int top) {
  topIndex = top;
  if (verticalBar && top >= verticalBar->minimum && top <= verticalBar->maximum && verticalBar->position != top)
    verticalBar->SetPosition(top, 1);
}

// The index must lie in 0 to count even in a sorted list, where it is then replaced. The bars are
// settled first, then the arrays, the current item, the row numbers and the top index follow, and
// the rows come last.
int CGuiListBox::InsertItem(int index, const char16_t* text, int tag) {
  const int count = texts.GetSize();
  if (index < 0 || index > count) return 0;
  if (!text) text = u"";
  const CTextSize size = MeasureItem(text);
  // Taken before the bar passes: it describes the rows as they stand now and is used below to tell
  // whether the new item falls outside them.
  const int visible = CountVisibleItems();
  int barsChanged = 0;
  InsertBarPasses(size, count, &barsChanged);
  if (state & kListSorted) {
    // The items are in order: the first one greater than the text, found by halving.
    int low = 0, high = count;
    // Equal texts keep their order of insertion, since an equal item moves low past it. Adding "b"
    // to "a", "b", "b", "c" tries 2, then 3, and ends at index 3.
    while (low < high) {
      const int middle = low + (high - low) / 2;
      if (CompareCodeUnits(texts[middle].c_str(), text) > 0)
        high = middle;
      else
        low = middle + 1;
    }
    index = low;
  }
  // The texts, extents and tags run in parallel, as do the flags in the multiple modes. Each
  // insertion has to touch them all at the same index.
  texts.InsertAt(index, CWideStr(text));
  extents.InsertAt(index, CListItemExtent{size.width, size.height});
  tags.InsertAt(index, static_cast<uint8_t>(tag));
  if (IsMultiMode()) selected.InsertAt(index, 0);
  // Keeps the same item current. With none current, -1 stays below every valid index.
  if (current >= index) ++current;
  // Renumbers the rows with their items, so that LayoutRows can recognise and keep them.
  for (int i = 0; i < rows.GetSize(); ++i)
    if (rows[i]->item >= index) ++rows[i]->item;
  const bool above = index < topIndex;
  const bool verticalAllowed = !(state & kAreaNeverVertical);
  // An item put in above the view pushes the top on by one, so the same items stay in sight.
  if (above && verticalAllowed) MoveTop(topIndex + 1);
  // An index equal to topIndex + visible is not skipped: the list may not be full yet, and the new
  // item may be the next one to show.
  if (((above && !barsChanged) || index > topIndex + visible) && verticalAllowed) {
    barsChanged |= FitVerticalBar();
    if (!barsChanged) return 1;  // the rows still show the same items
  }
  LayoutRows();
  return 1;
}

// Runs while the item is still in the arrays, so its width is left out and the count is lowered by
// one in the tests. When a bar gives up its room the other may no longer be needed, hence the
// passes.
void CGuiListBox::RemoveBarPasses(int index, int count, int* barsChanged) {
  const int widest = WidestItem(index);
  for (int pass = 0; pass < 4; ++pass) {
    int again = 0;
    if (verticalBar) {
      const int visible = CountVisibleItems();
      if (visible < count - 1) {
        UpdateVerticalBar(0, count - visible - 1);
      } else if (!(verticalBar->state & kControlDisabled)) {
        // A bar that is already disabled is left alone by the test above, so a bar that stays in
        // place cannot keep the passes going.
        UpdateVerticalBar(0, 0);
        *barsChanged = 1;
        again = 1;
      }
    }
    if (horizontalBar) {
      CGuiRect inner;
      GetFrameInnerRect(&inner);
      const int excess = widest - (inner.right - inner.left);
      if (excess > 0) {
        // The position is brought back inside the new maximum before the range shrinks.
        if (horizontalBar->position > excess) horizontalBar->SetPosition(excess, 1);
        UpdateHorizontalBar(0, excess);
      } else if (!(horizontalBar->state & kControlDisabled)) {
        UpdateHorizontalBar(0, 0);
        *barsChanged = 1;
        // The room won at the bottom may show more items, so the vertical bar is looked at again.
        continue;
      }
    }
    if (!again) return;
  }
}

// The bars are settled while the item is still present, then the arrays, the current item and the
// rows are adjusted, and the layout follows if the view is affected.
int CGuiListBox::RemoveItem(int index) {
  const int count = texts.GetSize();
  if (index < 0 || index >= count) return 0;
  int barsChanged = 0;
  RemoveBarPasses(index, count, &barsChanged);
  const int visible = CountVisibleItems();
  texts.RemoveAt(index);
  extents.RemoveAt(index);
  tags.RemoveAt(index);
  if (IsMultiMode()) selected.RemoveAt(index);
  // Removing the current item leaves none current; no neighbour takes its place. A later current
  // item moves down with its index.
  if (current == index)
    current = -1;
  else if (current > index)
    --current;
  for (int i = 0; i < rows.GetSize(); ++i) {
    if (rows[i]->item == index)
      rows[i]->item = -1;  // never reused
    else if (rows[i]->item > index)
      --rows[i]->item;
  }
  if (index < topIndex) {
    // The top follows the items, so the view keeps showing the same ones and the layout can be
    // skipped when no bar changed.
    MoveTop(topIndex - 1);
    if (!barsChanged && !FitVerticalBar()) return 1;
  } else if (index >= topIndex + visible) {
    // FitVerticalBar comes first in the test, so it runs even when the passes above already
    // changed a bar.
    if (!FitVerticalBar() && !barsChanged) return 1;
  }
  int total = 0;
  CGuiRect inner;
  GetFrameInnerRect(&inner);
  CountVisibleItems(&total);
  // One item less can leave a gap at the bottom, and an earlier item is then brought in at the
  // top. With a room of 100 and 80 left in use, a top of 6 becomes 5.
  if (topIndex > 0 && total < InnerHeight(inner)) MoveTop(topIndex - 1);
  LayoutRows();
  return 1;
}

// The index passed is the end of the list; in a sorted list InsertItem places each text itself.
// Every item goes through its own bar passes.
void CGuiListBox::AppendItems(const CWideStrArray& items) {
  for (int i = 0; i < items.GetSize(); ++i) InsertItem(texts.GetSize(), items[i].c_str(), 0);
}

void CGuiListBox::AppendItemsA(const CNarrowStrArray& items) {
  for (int i = 0; i < items.GetSize(); ++i) InsertItem(texts.GetSize(), NarrowToWide(items[i]).c_str(), 0);
}

// Everything is emptied and the indices reset before the bars get their empty range, so nothing
// still refers to a removed item. The owner is not notified.
void CGuiListBox::RemoveAllItems() {
  texts.SetSize(0);
  extents.SetSize(0);
  selected.SetSize(0);
  tags.SetSize(0);
  rows.SetSize(0);
  topIndex = 0;
  current = -1;
  UpdateVerticalBar(0, 0);
  UpdateHorizontalBar(0, 0);
}

// With 10 items an index of 25 becomes 9, and an empty list gives 0. Unlike VerticalScrolled it
// may leave the last item alone at the top, and it sends no notification.
void CGuiListBox::SetTopIndex(int index) {
  // An index past the items would show none.
  topIndex = std::clamp(index, 0, std::max(texts.GetSize() - 1, 0));
  LayoutRows();
  MoveTop(topIndex);
}

// A result of -1 means either a refused call or a cleared selection. The owner is not told here;
// ClickSingle and KeySingle do that.
int CGuiListBox::SetCurSel(int index) {
  if (Mode() != kListModeSingle || index < -1 || index >= texts.GetSize()) return -1;
  const int old = current;
  // Set before both refreshes, because RowStateOf looks at current to decide which row is
  // selected.
  current = index;
  RefreshRow(old);
  RefreshRow(index);
  if (index >= 0) ScrollToItem(index);
  return index;
}

int CGuiListBox::SelectItem(int index, int on) {
  if (!IsMultiMode() || index < -1 || index >= texts.GetSize()) return -1;
  // Index -1 runs over every item, any other index over that one alone. The current item is not
  // changed.
  for (int i = index < 0 ? 0 : index; i < (index < 0 ? texts.GetSize() : index + 1); ++i) SetSelected(i, on);
  return 1;
}

// The item must be a valid index and the mode one of the multiple ones, since the flag array is
// not checked.
void CGuiListBox::SetSelected(int item, int on) {
  selected[item] = on ? 1 : 0;
  RefreshRow(item);
}

// Moves the view as little as needed to show the whole item: up until it is the top one, or down
// one item at a time.
void CGuiListBox::ScrollToItem(int index) {
  const int count = texts.GetSize();
  if (count == 0) return;
  index = std::clamp(index, 0, count - 1);
  CGuiRect inner;
  GetFrameInnerRect(&inner);
  int top = topIndex;
  if (index < top) {
    top = index;
  } else {
    int total = 0;
    int last = top + CountVisibleItems(&total) - 1;
    // An item before the last counted one is fully shown, so the view can stay.
    if (index < last) return;
    while (top < index) {
      // CountVisibleItems counts from topIndex, so each trial top has to be stored first. With a
      // room of 50, items 20 high and the top at 0, asking for item 3 stops at top 2. An item
      // taller than the room ends the loop as the top one itself.
      topIndex = top;
      last = top + CountVisibleItems(&total) - 1;
      if (index < last || (index == last && total <= InnerHeight(inner))) break;
      ++top;
    }
  }
  topIndex = top;
  MoveTop(top);
  LayoutRows();
}

// Called with a top index asked for by the bar, the wheel or a drag. The index finally taken may
// be smaller, and only a real change is reported.
void CGuiListBox::VerticalScrolled(int32_t value, int) {
  const int count = texts.GetSize();
  if (value == topIndex || value < 0 || value >= count || AllItemsFit()) return;
  const int old = topIndex;
  topIndex = value;
  const int visible = CountVisibleItems();
  // While items remain below, or when moving up, the value is taken as it is. Otherwise the end is
  // in sight and the top is worked out from the last item back.
  if (value + visible < count || value < old) {
    LayoutRows();
  } else {
    // The last item fully shown at the bottom.
    CGuiRect inner;
    GetFrameInnerRect(&inner);
    // With 10 items 20 high and a room of 50, items 9 and 8 fit and the top becomes 8, even if 9
    // was asked for.
    int top = count, sum = 0;
    while (top > 0 && sum + extents[top - 1].height <= InnerHeight(inner)) sum += extents[--top].height;
    // A last item taller than the room leaves top equal to count, which is not an item, so the
    // last one is used.
    topIndex = std::min(top, count - 1);
    LayoutRows();
  }
  // Puts the bar back on the index really taken, which may differ from the one it asked for.
  if (verticalBar && topIndex >= verticalBar->minimum && topIndex <= verticalBar->maximum)
    verticalBar->SetPosition(topIndex, 1);
  if (topIndex != old) Notify(eGuiMsgPositionFinal, topIndex);
}

// The rows on show get the offset directly; rows built later read it from the bar's position in
// LayoutRows.
void CGuiListBox::HorizontalScrolled(int32_t value, int) {
  for (int i = 0; i < rows.GetSize(); ++i) rows[i]->offset = value;
  UpdateAppearance();
}

int32_t CGuiListBox::Notify(uint32_t code, int32_t value) {
  // Keeps the list alive through the calls below, whose handlers may give up the last other
  // reference.
  CRefPtr<CGuiListBox> hold = HoldRef(this);
  if (code == eGuiMsgListSelection || code == eGuiMsgPositionFinal) {
    auto* window = dynamic_cast<CGuiWindow*>(GetTopElement());
    // The input-method context can have the list hidden, yet the owner is still told afterwards.
    if (window && window->imeContext && window->imeContext->OnListNotify(this, code)) ShowControl(0);
  }
  return NotifyOwner(code, id, value);
}

// Gives the item index, not the row's place in the array, or -1 when no row is hit.
int CGuiListBox::RowAt(int x, int y) {
  for (int i = rows.GetSize() - 1; i >= 0; --i)
    if (rows[i]->HitTest(x, y)) return rows[i]->item;
  return -1;
}

// A click on the item already selected is still reported, though nothing changes.
void CGuiListBox::ClickSingle(int item) {
  if (item != current) SetCurSel(item);
  Notify(eGuiMsgListSelection, item);
}

// Toggles this item's flag alone and leaves current as it was.
void CGuiListBox::ClickMultiple(int item) {
  SetSelected(item, !selected[item]);
  Notify(eGuiMsgListSelection, item);
}

// The current item is the anchor. Shift selects from it to the clicked item, Ctrl toggles one item
// and moves the anchor there, and a plain click leaves only the clicked item selected. Each item
// whose flag changes is reported by itself.
void CGuiListBox::ClickExtended(int item, uint32_t keys) {
  const int anchor = current;
  if ((keys & kKeyShift) && anchor != -1) {
    if (anchor == item) return;
    // The anchor stays put, so the next Shift click measures from the same item. With the anchor
    // at 3, a click on 6 selects 4, 5 and 6, and without Ctrl clears whatever is selected outside
    // 3 to 6.
    const int low = std::min(anchor, item), high = std::max(anchor, item);
    for (int i = low; i <= high; ++i)
      if (i != anchor && !selected[i]) {
        SetSelected(i, 1);
        Notify(eGuiMsgListSelection, i);
      }
    if (!(keys & kKeyCtrl))
      for (int i = 0; i < texts.GetSize(); ++i)
        if ((i < low || i > high) && selected[i]) {
          SetSelected(i, 0);
          Notify(eGuiMsgListSelection, i);
        }
    return;
  }
  if (keys & kKeyCtrl) {
    current = item;
    // The old anchor may have looked selected only because it was current, so its row is refreshed
    // after current has moved.
    RefreshRow(anchor);
    SetSelected(item, !selected[item]);
    Notify(eGuiMsgListSelection, item);
    return;
  }
  for (int i = 0; i < texts.GetSize(); ++i)
    if (selected[i]) {
      SetSelected(i, 0);
      Notify(eGuiMsgListSelection, i);
    }
  current = item;
  RefreshRow(anchor);
  SetSelected(item, 1);
  Notify(eGuiMsgListSelection, item);
}

int CGuiListBox::OnLeftDown(int x, int y, uint32_t keys) {
  CRefPtr<CGuiListBox> hold = HoldRef(this);
  if (focusedPart) {
    // The part may be released while it handles the click, so a reference is held until it
    // returns.
    CRefPtr<CGuiElement> part = HoldRef(focusedPart);
    return focusedPart->OnLeftDown(x, y, keys);
  }
  if (parent) parent->SetFocusChild(this, 1);
  // Without selection the list still takes the focus, but the click counts as not handled.
  if (Mode() == kListModeNone) return 0;
  const int item = RowAt(x, y);
  // A click beside the rows counts as handled as long as the list shows any.
  if (item < 0) return rows.GetSize() > 0;
  if (Mode() == kListModeSingle)
    ClickSingle(item);
  else if (Mode() == kListModeMultiple)
    ClickMultiple(item);
  else
    ClickExtended(item, keys);
  return rows.GetSize() > 0;
}

int CGuiListBox::OnLeftUp(int x, int y, uint32_t keys) {
  if (focusedPart) {
    CRefPtr<CGuiElement> part = HoldRef(focusedPart);
    return focusedPart->OnLeftUp(x, y, keys);
  }
  // The selection was made on the press, so the release only settles the focus: the list keeps it
  // or gives it up.
  if (parent) {
    if (state & kListStayFocused)
      parent->SetFocusChild(this, 0);
    else
      parent->SetFocusChild(nullptr, 0);
  }
  return 0;
}

int CGuiListBox::OnLeftDoubleClick(int x, int y, uint32_t) {
  if (RowAt(x, y) < 0) return 0;
  return NotifyOwner(eGuiMsgLeftDoubleClick, id, PackGuiPoint(x, y));
}

// Takes the focus at once, since OnMouseMove starts a drag only while the list has it.
int CGuiListBox::OnRightDown(int, int, uint32_t) {
  if (parent) parent->SetFocusChild(this, 1);
  return 1;
}

int CGuiListBox::OnMiddleDown(int x, int y, uint32_t keys) { return OnRightDown(x, y, keys); }

int CGuiListBox::ButtonUp(uint32_t message, int x, int y, uint32_t) {
  CRefPtr<CGuiListBox> hold = HoldRef(this);
  const bool leftHeld = (GetGuiServices().InputButtonFlags() & kButtonLeft) != 0;
  // Read before the drag bits are cleared. A release that ends a scrolling drag is swallowed, so
  // the owner hears only of plain clicks.
  const bool wasScrolling = (state & kListDragScrolling) != 0;
  state &= ~(kListDragTracking | kListDragScrolling);
  // A left button still held keeps the focus here.
  if (!leftHeld && parent) parent->SetFocusChild(nullptr, 0);
  if (wasScrolling) return 1;
  return NotifyOwner(message, id, PackGuiPoint(x, y));
}

int CGuiListBox::OnRightUp(int x, int y, uint32_t keys) { return ButtonUp(eGuiMsgRightUp, x, y, keys); }
int CGuiListBox::OnMiddleUp(int x, int y, uint32_t keys) { return ButtonUp(eGuiMsgMiddleUp, x, y, keys); }

// Works from the rows shown now. With 10 items 20 high, a room of 50 and the top at 8, a step down
// gives 9 and is set back to 8, because items 8 and 9 already fit.
int CGuiListBox::StepTop(int direction) {
  const int count = texts.GetSize();
  int top = topIndex + direction;
  CGuiRect inner;
  GetFrameInnerRect(&inner);
  int total = 0;
  const int shown = CountVisibleItems(&total);
  // The last rows stay full.
  if (count < shown + top && total <= InnerHeight(inner)) top = count - shown;
  return std::max(top, 0);
}

int CGuiListBox::OnMouseWheel(int, int, int32_t delta, int32_t) {
  CRefPtr<CGuiListBox> hold = HoldRef(this);
  // Moves one item whatever the size of the delta; zero counts as down.
  const int top = StepTop(delta < 1 ? 1 : -1);
  if (top != topIndex) VerticalScrolled(top, 1);
  return 1;
}

// The first move only records the start and returns -1. Later ones must pass the threshold before
// the list scrolls and its own cursor is returned.
int CGuiListBox::DragMove(int x, int y) {
  if (!(state & kListDragTracking)) {
    dragStartX = static_cast<int16_t>(x);
    dragStartY = static_cast<int16_t>(y);
    state |= kListDragTracking;
    if (parent) parent->SetFocusChild(this, 1);
    return -1;
  }
  const int dx = std::abs(x - dragStartX), dy = std::abs(y - dragStartY);
  const float threshold = kDragThresholdPixels * InterfaceScaleX;
  if (!(state & kListDragScrolling)) {
    // The distance is estimated as the longer side plus half the shorter one. At a scale of 1, a
    // move of 3 by 4 gives 4 + 1 = 5 and starts the drag.
    if (static_cast<float>(std::max(dx, dy) + std::min(dx, dy) / 2) < threshold) return -1;
    state |= kListDragScrolling;
  }
  if (static_cast<float>(dy) >= threshold) {
    // Pulling down shows earlier items, pushing up later ones.
    const int top = StepTop(y >= dragStartY ? -1 : 1);
    if (top != topIndex) VerticalScrolled(top, 1);
  }
  // The pointer goes back to the start, so each move is measured afresh and scrolls by at most one
  // item.
  GetGuiServices().SetInputCursor(dragStartX * 8, dragStartY * 8);
  return kCursorDragScroll;
}

int CGuiListBox::OnMouseMove(int x, int y, uint32_t keys) {
  CRefPtr<CGuiListBox> hold = HoldRef(this);
  const uint8_t buttons = GetGuiServices().InputButtonFlags();
  if ((buttons & (kButtonRight | kButtonMiddle)) && (state & kListFocused)) return DragMove(x, y);
  // Any other move ends the drag, and the next one records a new start.
  state &= ~(kListDragTracking | kListDragScrolling);
  // With the left button up, the list stays the parent's focus child but no longer captures.
  if (!(buttons & kButtonLeft) && parent && parent->GetFocusChild(nullptr) == this)
    parent->SetFocusChild(this, 0);
  return CGuiScrollArea::OnMouseMove(x, y, keys);
}

// Page Up and Page Down go to the first and last item, not by a page. OnKeyDown has made sure that
// there is a current item.
void CGuiListBox::KeySingle(uint32_t virtualKey) {
  const int last = texts.GetSize() - 1;
  int target = current;
  if (virtualKey == kVkUp && current > 0) target = current - 1;
  if (virtualKey == kVkDown && current < last) target = current + 1;
  if (virtualKey == kVkPageUp) target = 0;
  if (virtualKey == kVkPageDown) target = last;
  if (target == current) return;
  SetCurSel(target);
  Notify(eGuiMsgListSelection, current);
}

// Shift with Up or Down moves the current item and toggles the one reached. Without Shift only the
// old and new current items change, so other selected items stay so. No selection notification is
// sent.
void CGuiListBox::KeyExtended(uint32_t virtualKey, uint32_t keyFlags) {
  const int last = texts.GetSize() - 1;
  const int caret = current;
  int target = caret;
  if (virtualKey == kVkUp && caret > 0) target = caret - 1;
  if (virtualKey == kVkDown && caret < last) target = caret + 1;
  if (keyFlags & kKeyShift) {
    if (target == caret || (virtualKey != kVkUp && virtualKey != kVkDown)) return;
    current = target;
    RefreshRow(caret);
    SetSelected(target, !selected[target]);
  } else {
    if (virtualKey == kVkPageUp) target = 0;
    if (virtualKey == kVkPageDown) target = last;
    if (target == caret) return;
    current = target;
    // current has already moved, so the refresh draws the old item as unselected.
    SetSelected(caret, 0);
    SetSelected(target, 1);
  }
  ScrollToItem(current);
}

// Without a current item the keys are left unhandled. In the multiple and no-selection modes only
// Enter has an effect.
int CGuiListBox::OnKeyDown(uint32_t key, uint32_t keyFlags) {
  if (current < 0) return 0;
  CRefPtr<CGuiListBox> hold = HoldRef(this);
  if (((key >> 8) & 0xFF) == kCharEnter) {
    // Enter stands for a double click at the middle of the current row, so it needs that row to be
    // in view.
    CGuiListRow* row = RowOf(current);
    if (!row) return 0;
    return NotifyOwner(eGuiMsgLeftDoubleClick, id,
                       PackGuiPoint((row->rect.left + row->rect.right) / 2, (row->rect.top + row->rect.bottom) / 2));
  }
  const int oldTop = topIndex;
  const uint32_t virtualKey = key & 0xFF;
  if (Mode() == kListModeSingle)
    KeySingle(virtualKey);
  else if (Mode() == kListModeExtended)
    KeyExtended(virtualKey, keyFlags);
  // ScrollToItem does not notify, so a view moved by the keys is reported here.
  if (topIndex != oldTop) Notify(eGuiMsgPositionFinal, topIndex);
  return 1;
}

int CGuiListBox::OnFocus(int gained) {
  CGuiScrollArea::OnFocus(gained);
  if (gained)
    SetStateBits(kListFocused, 1);
  else
    SetStateBits(kListFocused | kListDragTracking | kListDragScrolling, 0);
  return 1;
}

// A list that does not stay focused drops its focus when its part is released.
void CGuiListBox::SetFocusChild(CGuiElement* part, int capture) {
  if (part || (state & kListStayFocused))
    CGuiScrollArea::SetFocusChild(part, capture);
  else
    DropFocus();
}

// Gives up the focus before the disabled bit is set. The result is the former disabled state, not
// success.
int CGuiListBox::EnableControl(int enable) {
  CRefPtr<CGuiListBox> hold = HoldRef(this);
  if (!enable && (state & kListFocused) && parent) parent->SetFocusChild(nullptr, 0);
  const int wasDisabled = (state & kControlDisabled) != 0;
  SetStateBits(kControlDisabled, !enable);
  return wasDisabled;
}

// Only the rows now laid out are measured and counted in the height; items out of view add
// nothing.
void CGuiListBox::FitToContent(int contentWidth) {
  CGuiRect inner;
  GetFrameInnerRect(&inner);
  CGuiSkin* itemSkin = ItemSkin();
  int height = 0;
  for (int i = 0; i < rows.GetSize(); ++i) {
    CGuiListRow* row = rows[i];
    // A row whose item was removed has -1, which must not index the extents.
    if (row->item < 0) continue;
    const CTextSize size =
        MeasureGuiTextW(row->text.c_str(), 0, GetPartFont(FindSkinPart(itemSkin, row->GetVisualState())), 0, nullptr);
    extents[row->item] = {size.width, size.height};
    height += size.height;
  }
  const CGuiSkinPart* frame = FindSkinPart(skin, 0);
  // The inner left and top stay in place and the frame pieces are added around the content. With
  // an inner left of 10, a width of 100 and side pieces of 3, the list runs from 7 to 113.
  const CGuiRect fitted{inner.left - PieceWidth(GetSkinPiece(frame, ePieceLeft)),
                        inner.top - PieceHeight(GetSkinPiece(frame, ePieceTop)),
                        inner.left + contentWidth + PieceWidth(GetSkinPiece(frame, ePieceRight)),
                        inner.top + height + PieceHeight(GetSkinPiece(frame, ePieceBottom))};
  SetRect(fitted);
  // Dropping the rows makes LayoutRows build every one anew from the new extents.
  rows.SetSize(0);
  LayoutRows();
  if (!IsHidden()) UpdateAppearance();
}
