// The list box with the owner's notifications recorded: sorted insertion, the three selection
// modes by clicks and keys, the current item through removals, bars coming and going, rows kept
// in step with the items above, inside and below the visible rows, the wheel, drag scrolling
// with the right button, the stay-focused rule and fitting to the content.
#include "gui/controls/list_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/interface_tables.h"
#include "gui/window_styles.h"
#include "tests/support/gui_bar_skins.h"
#include "tests/support/gui_window_bench.h"
#include "tests/support/test_font.h"

namespace {

using vt_test::GuiLog;
using vt_test::MakeBarSkin;
using vt_test::SetInterfaceSkin;
using vt_test::WindowBench;

constexpr uint32_t kSort = 0x2, kMultiple = 0x8, kExtended = 0x800, kDisableNoScroll = 0x1000;
constexpr uint32_t kNoStay = 0x400;
constexpr int kItemSkin = 21;
constexpr uint32_t kShift = 0x4, kCtrl = 0x8;
constexpr uint32_t kUp = 0x26, kDown = 0x28, kPageUp = 0x21, kPageDown = 0x22;

class ListBoxTest : public WindowBench {
 protected:
  void SetUp() override {
    WindowBench::SetUp();
    vt_test::MakeDefaultBarSkins();
    // Items in a font of 10-pixel lines, 6 pixels a character; the list's frame is 2 wide.
    InterfaceFonts.Add(vt_test::MakeTestFont(new vt_test::TestGlyphSource));
    SetInterfaceSkin(kListBoxSkin, MakeBarSkin({2, 2, 2, 2}, 10, 10, 0, 0, {13, 10, 12, kItemSkin}));
    CGuiSkin* items = MakeBarSkin({}, 10, 10, 0, 0);
    FindSkinPart(items, 0)->data[0] = 0;
    auto* unselected = new CGuiSkinPart;
    unselected->key = 1;
    unselected->data = static_cast<int32_t*>(calloc(2, sizeof(int32_t)));
    unselected->dataCount = 1;
    unselected->data[1] = -1;
    items->AddPart(unselected);
    SetInterfaceSkin(kItemSkin, items);
    window = MakeWindow("w", {0, 0, 300, 200});
    OpenWindow(window);
    log.clear();
  }
  void TearDown() override {
    for (CGuiListBox* list : lists) list->Release();
    WindowBench::TearDown();
    FreeInterfaceResources();
  }
  // A list of 104 x 54 pixels: inner 2..102 x 2..52, five rows of 10.
  CGuiListBox* List(uint32_t style = 0, int items = 0, CGuiRect r = {0, 0, 104, 54}) {
    auto* list = new CGuiListBox;
    EXPECT_EQ(list->Init(kWsShownInPixels | style, r, window, 7, nullptr), 1);
    lists.push_back(list);
    for (int i = 0; i < items; ++i) {
      std::u16string text = u"item" + std::u16string(1, static_cast<char16_t>(u'0' + i));
      list->InsertItem(list->ItemCount(), text.c_str(), 0);
    }
    log.clear();
    return list;
  }
  // Clicks the row of the item shown at position n from the top.
  void Click(CGuiListBox* list, int n, uint32_t keys = 0) {
    const int y = list->rows[n]->rect.top + 2;
    window->OnLeftDown(20, y, 1 | keys);
    window->OnLeftUp(20, y, keys);
  }
  std::vector<int> Selected(CGuiListBox* list) {
    std::vector<int> out;
    for (int i = 0; i < list->ItemCount(); ++i)
      if (list->selected[i]) out.push_back(i);
    return out;
  }
  GuiLog Sent() {
    GuiLog out = Messages();
    log.clear();
    return out;
  }
  // The rows show the items from the top index, stacked from the inner top, and no more.
  void ExpectRowsMatchItems(CGuiListBox* list) {
    CGuiRect inner;
    list->GetFrameInnerRect(&inner);
    EXPECT_EQ(list->rows.GetSize(), list->CountVisibleItems());
    int y = inner.top;
    for (int i = 0; i < list->rows.GetSize(); ++i) {
      CGuiListRow* row = list->rows[i];
      EXPECT_EQ(row->text, list->texts[list->topIndex + i]) << "row " << i;
      EXPECT_EQ(row->rect.top, y) << "row " << i;
      EXPECT_EQ(row->rect.right, inner.right) << "row " << i;
      y += 10;
    }
  }

  CGuiWindow* window = nullptr;
  std::vector<CGuiListBox*> lists;
};

TEST_F(ListBoxTest, SortedInsertionByCodeUnitsAfterEqualItems) {
  CGuiListBox* list = List(kSort);
  for (const char16_t* text : {u"b", u"a", u"c", u"B"}) EXPECT_EQ(list->InsertItem(0, text, 0), 1);
  EXPECT_EQ(list->InsertItem(list->ItemCount(), u"b", 5), 1);
  std::vector<std::u16string> texts;
  for (int i = 0; i < list->ItemCount(); ++i) texts.emplace_back(list->texts[i].c_str());
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"B", u"a", u"b", u"b", u"c"}));
  EXPECT_EQ(list->tags[3], 5);  // the new b after the first
  EXPECT_EQ(list->InsertItem(-1, u"x", 0), 0);
  EXPECT_EQ(list->InsertItem(6, u"x", 0), 0);
  EXPECT_EQ(list->RemoveItem(5), 0);
  EXPECT_EQ(list->ItemCount(), 5);
  ExpectRowsMatchItems(list);
}

TEST_F(ListBoxTest, RowStateWordsAndTextFlags) {
  CGuiListBox* list = List(0x800000);  // WS_BORDER: rich text
  list->InsertItem(0, u"plain", 2);
  list->InsertItem(1, u"hidden", 0x40);
  list->SetCurSel(0);
  EXPECT_EQ(list->rows[0]->rowState, 0x18200u);  // 0x8001 | 2 << 8 | rich, selected
  EXPECT_EQ(list->rows[0]->GetVisualState(), 0x200);
  EXPECT_EQ(list->rows[1]->GetVisualState(), -1);  // tag bit 6 hides the row
  EXPECT_EQ(list->rows[0]->GetTextFlags(), 0xA1 | 0x40 | 0x4);
  list->rows[0]->offset = 0x412;
  list->rows[0]->rowState |= 0x20000;
  EXPECT_EQ(list->rows[0]->GetTextFlags(), 0xA1 | 0x40 | 0x8 | 0x12 << 12);
}

TEST_F(ListBoxTest, SingleModeClicksAndKeys) {
  CGuiListBox* list = List(0, 7);
  Click(list, 1);
  Click(list, 1);  // the selected item again
  EXPECT_EQ(Sent(), (GuiLog{"w:11,7,1", "w:11,7,1"}));
  EXPECT_EQ(list->current, 1);
  EXPECT_EQ(list->rows[1]->GetVisualState(), 0);
  EXPECT_EQ(list->rows[0]->GetVisualState(), 1);

  list->OnKeyDown(kPageDown, 0);
  EXPECT_EQ(list->current, 6);
  EXPECT_EQ(list->topIndex, 2);  // the last item fully shown at the bottom
  EXPECT_EQ(Sent(), (GuiLog{"w:11,7,6", "w:115,7,2"}));
  list->OnKeyDown(kDown, 0);  // no further item
  list->OnKeyDown(kUp, 0);
  EXPECT_EQ(Sent(), (GuiLog{"w:11,7,5"}));
  list->OnKeyDown(kPageUp, 0);
  EXPECT_EQ(Sent(), (GuiLog{"w:11,7,0", "w:115,7,0"}));
  ExpectRowsMatchItems(list);

  // Enter on the current item: 0x203 with its row's centre (the bar takes 10 of the width).
  list->OnKeyDown(13 << 8 | 0x0D, 0);
  EXPECT_EQ(Sent(), (GuiLog{"w:203,7," + std::to_string(PackGuiPoint(47, 7))}));

  EXPECT_EQ(list->SetCurSel(7), -1);
  EXPECT_EQ(list->SelectItem(0, 1), -1);
  EXPECT_EQ(list->SetCurSel(-1), -1);
  EXPECT_EQ(list->current, -1);
  EXPECT_EQ(Sent(), GuiLog{});
}

TEST_F(ListBoxTest, ExtendedModeClicksWithShiftAndCtrl) {
  CGuiListBox* list = List(kExtended, 5);
  Click(list, 2);
  EXPECT_EQ(Sent(), (GuiLog{"w:11,7,2"}));
  Click(list, 4, kShift);
  EXPECT_EQ(Selected(list), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(Sent(), (GuiLog{"w:11,7,3", "w:11,7,4"}));
  EXPECT_EQ(list->current, 2);  // the anchor stays
  Click(list, 3, kCtrl);
  EXPECT_EQ(Selected(list), (std::vector<int>{2, 4}));
  EXPECT_EQ(Sent(), (GuiLog{"w:11,7,3"}));

  Click(list, 0);  // plain: the others go
  EXPECT_EQ(Sent(), (GuiLog{"w:11,7,2", "w:11,7,4", "w:11,7,0"}));
  Click(list, 3, kShift);  // from anchor 0
  EXPECT_EQ(Selected(list), (std::vector<int>{0, 1, 2, 3}));
  Click(list, 1, kShift);  // a smaller range: outside it deselected
  EXPECT_EQ(Selected(list), (std::vector<int>{0, 1}));
  Sent();
  Click(list, 0, kShift);  // the anchor itself: nothing
  EXPECT_EQ(Sent(), GuiLog{});

  list->OnKeyDown(kDown, kShift);  // the caret lands on 1 and inverts it
  EXPECT_EQ(list->current, 1);
  EXPECT_EQ(Selected(list), (std::vector<int>{0}));
  list->OnKeyDown(kDown, kShift);
  EXPECT_EQ(Selected(list), (std::vector<int>{0, 2}));
  list->OnKeyDown(kUp, kShift);
  EXPECT_EQ(list->current, 1);
  EXPECT_EQ(Selected(list), (std::vector<int>{0, 1, 2}));
  list->OnKeyDown(kPageDown, 0);  // without Shift: the caret item out, the new one in
  EXPECT_EQ(list->current, 4);
  EXPECT_EQ(Selected(list), (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(Sent(), GuiLog{});  // keys send no 0x11 here

  EXPECT_EQ(list->SelectItem(-1, 0), 1);
  EXPECT_EQ(Selected(list), std::vector<int>{});
  EXPECT_EQ(list->SelectItem(5, 1), -1);
}

TEST_F(ListBoxTest, MultipleModeInvertsAndNoneModeSelectsNothing) {
  CGuiListBox* list = List(kMultiple, 3);
  Click(list, 1);
  Click(list, 2);
  Click(list, 1);
  EXPECT_EQ(Selected(list), (std::vector<int>{2}));
  EXPECT_EQ(Sent(), (GuiLog{"w:11,7,1", "w:11,7,2", "w:11,7,1"}));

  CGuiListBox* none = List(0x4000, 3, {110, 0, 214, 54});
  window->OnLeftDown(150, 5, 1);
  window->OnLeftUp(150, 5, 0);
  EXPECT_EQ(none->current, -1);
  EXPECT_EQ(Sent(), GuiLog{});
}

TEST_F(ListBoxTest, RemovalsMoveTheCurrentItem) {
  CGuiListBox* list = List(0, 5);
  list->SetCurSel(3);
  EXPECT_EQ(list->RemoveItem(3), 1);
  EXPECT_EQ(list->current, -1);
  list->SetCurSel(3);
  EXPECT_EQ(list->RemoveItem(1), 1);
  EXPECT_EQ(list->current, 2);
  EXPECT_EQ(list->rows[2]->GetVisualState(), 0);
  ExpectRowsMatchItems(list);
  list->InsertItem(0, u"new", 0);
  EXPECT_EQ(list->current, 3);
}

TEST_F(ListBoxTest, VerticalBarGoesWhenAllFitUnlessAlwaysShown) {
  for (uint32_t style : {0u, kDisableNoScroll}) {
    CGuiListBox* list = List(style, 8, {style ? 110 : 0, 0, style ? 214 : 104, 54});
    ASSERT_NE(list->verticalBar, nullptr) << style;
    EXPECT_FALSE(list->verticalBar->state & kControlDisabled);
    CGuiRect inner;
    list->GetFrameInnerRect(&inner);
    EXPECT_EQ(inner.right, list->rect.right - 2 - 10);  // less the bar
    while (list->ItemCount() > 4) list->RemoveItem(list->ItemCount() - 1);
    if (style) {
      ASSERT_NE(list->verticalBar, nullptr);
      EXPECT_TRUE(list->verticalBar->state & kControlDisabled);
    } else {
      EXPECT_EQ(list->verticalBar, nullptr);
    }
    ExpectRowsMatchItems(list);
  }
}

TEST_F(ListBoxTest, RowsFollowInsertionsAndRemovalsAroundTheVisibleRows) {
  CGuiListBox* list = List(0, 10);
  list->SetTopIndex(3);
  ASSERT_EQ(list->topIndex, 3);
  ExpectRowsMatchItems(list);
  std::vector<CGuiListRow*> before;
  for (int i = 0; i < list->rows.GetSize(); ++i) before.push_back(list->rows[i]);

  list->InsertItem(10, u"below", 0);  // below the rows: the same row elements
  for (int i = 0; i < list->rows.GetSize(); ++i) EXPECT_EQ(list->rows[i], before[i]);
  list->InsertItem(0, u"above", 0);  // above: the top follows, the same items shown
  EXPECT_EQ(list->topIndex, 4);
  EXPECT_EQ(list->verticalBar->position, 4);
  EXPECT_EQ(list->rows[0]->text, CWideStr(u"item3"));
  list->InsertItem(6, u"inside", 0);
  ExpectRowsMatchItems(list);
  EXPECT_EQ(list->rows[2]->text, CWideStr(u"inside"));
  EXPECT_EQ(list->rows[3], before[2]);  // moved down in place

  list->RemoveItem(1);  // above
  EXPECT_EQ(list->topIndex, 3);
  ExpectRowsMatchItems(list);
  list->RemoveItem(5);  // inside
  ExpectRowsMatchItems(list);
  while (list->ItemCount() > 3) list->RemoveItem(list->ItemCount() - 1);  // the top comes back
  EXPECT_EQ(list->topIndex, 0);
  ExpectRowsMatchItems(list);
  EXPECT_EQ(list->verticalBar, nullptr);
}

TEST_F(ListBoxTest, WideItemsBringTheHorizontalBar) {
  CGuiListBox* list = List(0, 2);
  EXPECT_EQ(list->horizontalBar, nullptr);
  list->InsertItem(2, u"a rather long item text", 0);  // wider than the 100 inside
  ASSERT_NE(list->horizontalBar, nullptr);
  EXPECT_GT(list->extents[2].width, 100);
  EXPECT_EQ(list->horizontalBar->maximum, list->extents[2].width - 100);
  list->HorizontalScrolled(20, 1);
  EXPECT_EQ(list->rows[0]->offset, 20);
  list->RemoveItem(2);
  EXPECT_EQ(list->horizontalBar, nullptr);
  ExpectRowsMatchItems(list);
}

TEST_F(ListBoxTest, WheelScrollsOneItemAndKeepsTheLastRowsFull) {
  CGuiListBox* list = List(0, 10);
  list->OnMouseWheel(20, 20, -120, 0);  // towards the user
  EXPECT_EQ(list->topIndex, 1);
  EXPECT_EQ(list->verticalBar->position, 1);
  EXPECT_EQ(Sent(), (GuiLog{"w:115,7,1"}));
  list->OnMouseWheel(20, 20, 120, 0);
  EXPECT_EQ(list->topIndex, 0);
  for (int i = 0; i < 20; ++i) list->OnMouseWheel(20, 20, -120, 0);
  EXPECT_EQ(list->topIndex, 5);
  ExpectRowsMatchItems(list);
  list->OnMouseWheel(20, 20, 120, 0);
  EXPECT_EQ(list->topIndex, 4);
}

TEST_F(ListBoxTest, DragScrollingAndTheOtherButtons) {
  CGuiListBox* list = List(0, 10);
  services.buttons = 0x02;
  window->OnRightDown(50, 20, 2);
  ASSERT_TRUE(list->state & kListFocused);
  services.log.clear();
  EXPECT_EQ(window->OnMouseMove(50, 20, 2), -1);  // the start point
  EXPECT_EQ(window->OnMouseMove(52, 22, 2), -1);  // 2 + 1 below 5
  EXPECT_EQ(window->OnMouseMove(50, 24, 2), -1);
  EXPECT_EQ(window->OnMouseMove(46, 18, 2), 2);  // 4 + 1: drag scrolling; a small step scrolls nothing
  EXPECT_EQ(list->topIndex, 0);
  EXPECT_EQ(window->OnMouseMove(50, 10, 2), 2);  // 10 above: one item down
  EXPECT_EQ(list->topIndex, 1);
  EXPECT_EQ(window->OnMouseMove(50, 30, 2), 2);  // 10 below: one item up
  EXPECT_EQ(list->topIndex, 0);
  EXPECT_EQ(services.log, (GuiLog{"SetInputCursor 400,160", "SetInputCursor 400,160", "SetInputCursor 400,160"}));
  EXPECT_EQ(Sent(), (GuiLog{"w:115,7,1", "w:115,7,0"}));
  services.buttons = 0;
  window->OnRightUp(50, 30, 0);  // ends the drag: no message
  EXPECT_EQ(Sent(), GuiLog{});
  EXPECT_EQ(window->GetFocusChild(nullptr), nullptr);

  services.buttons = 0x02;
  window->OnRightDown(50, 20, 2);
  services.buttons = 0;
  window->OnRightUp(50, 20, 0);
  services.buttons = 0x10;
  window->OnMiddleDown(50, 21, 0x10);
  services.buttons = 0;
  window->OnMiddleUp(50, 21, 0);
  window->OnLeftDoubleClick(50, 22, 1);  // on a row
  EXPECT_EQ(Sent(), (GuiLog{"w:205,7," + std::to_string(PackGuiPoint(50, 20)),
                            "w:208,7," + std::to_string(PackGuiPoint(50, 21)),
                            "w:203,7," + std::to_string(PackGuiPoint(50, 22))}));

  InterfaceScaleX = 2.0f;  // the threshold grows with the interface
  services.buttons = 0x02;
  window->OnRightDown(50, 20, 2);
  window->OnMouseMove(50, 20, 2);
  EXPECT_EQ(window->OnMouseMove(50, 29, 2), -1);
  EXPECT_EQ(window->OnMouseMove(50, 30, 2), 2);
}

TEST_F(ListBoxTest, LeftUpKeepsTheListFocusedUnlessTheStyleSaysNot) {
  CGuiListBox* list = List(0, 3);
  Click(list, 0);
  int captured = 1;
  EXPECT_EQ(window->GetFocusChild(&captured), list);
  EXPECT_EQ(captured, 0);
  CGuiListBox* other = List(kNoStay, 3, {110, 0, 214, 54});
  window->OnLeftDown(150, 5, 1);
  window->OnLeftUp(150, 5, 0);
  EXPECT_EQ(other->current, 0);
  EXPECT_EQ(window->GetFocusChild(nullptr), nullptr);

  list->SetFocus(0);
  ASSERT_TRUE(list->state & kListFocused);
  EXPECT_EQ(list->EnableControl(0), 0);  // disabling gives up the focus
  EXPECT_EQ(window->GetFocusChild(nullptr), nullptr);
  EXPECT_FALSE(list->state & kListFocused);
}

TEST_F(ListBoxTest, FitToContentSizesTheListToItsRowsAndFrame) {
  CGuiListBox* list = List(0, 3, {20, 20, 220, 150});
  list->FitToContent(60);
  EXPECT_EQ(list->rect.left, 20);
  EXPECT_EQ(list->rect.top, 20);
  EXPECT_EQ(list->rect.right, 20 + 2 + 60 + 2);
  EXPECT_EQ(list->rect.bottom, 20 + 2 + 30 + 2);
  ExpectRowsMatchItems(list);
  EXPECT_EQ(list->rows[0]->rect.right, 82);
}

TEST_F(ListBoxTest, RemoveAllItemsResets) {
  CGuiListBox* list = List(0, 8);
  list->SetCurSel(7);
  list->RemoveAllItems();
  EXPECT_EQ(list->ItemCount(), 0);
  EXPECT_EQ(list->rows.GetSize(), 0);
  EXPECT_EQ(list->current, -1);
  EXPECT_EQ(list->topIndex, 0);
  EXPECT_EQ(list->verticalBar, nullptr);
  CNarrowStrArray narrow("x,y", ',');
  list->AppendItemsA(narrow);
  EXPECT_EQ(list->ItemCount(), 2);
  EXPECT_EQ(list->texts[1], CWideStr(u"y"));
}

}  // namespace
