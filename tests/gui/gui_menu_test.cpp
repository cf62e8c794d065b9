// Menus: the editor's menu resource as a bar with its popup, tracking by the mouse through the
// window manager, the notifications, bars from the right and the bottom, long popups that flip,
// spread over columns or fail, check items and InsertItem.
#include "gui/gui_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/renderer_ops.h"
#include "gui/gui_skin.h"
#include "gui/interface_tables.h"
#include "gui/text/gui_text_layout.h"
#include "gui/text/text_measure.h"
#include "gui/window_manager.h"
#include "platform/resources.h"
#include "tests/support/gui_bench.h"
#include "tests/support/test_font.h"

namespace {

using vt_test::GuiBench;

// One entry for each notification, in call order, as "message,wParam,lParam". It is a global
// because Note is handed to Open as a plain function and has no fixture to write to. Tests clear
// it after Open to leave that call's note out of what they compare.
std::vector<std::string> g_notes;
// Answers 1 to every message, so no test here covers a handler that refuses.
int32_t Note(CGuiMenu*, uint32_t message, int32_t wParam, int32_t lParam) {
  g_notes.push_back(std::to_string(message) + "," + std::to_string(wParam) + "," + std::to_string(lParam));
  return 1;
}

// Sets up a 640 x 480 screen, one font and one skin, and keeps the root menus that a test makes so
// that TearDown can clear them. Popups inserted into a root are not kept here.
class GuiMenuTest : public GuiBench {
 protected:
  void SetUp() override {
    GuiBench::SetUp();
    RendererOps.screenWidthF = 640.0f;
    RendererOps.screenHeightF = 480.0f;
    // At a scale of 1 the expected rectangles are plain pixel sums, such as rows of 16.
    InterfaceScaleX = InterfaceScaleY = 1.0f;
    InterfaceFonts.Add(vt_test::MakeTestFont(new vt_test::TestGlyphSource));  // 5 pixels a letter
    auto* part = new CGuiSkinPart;
    part->data = static_cast<int32_t*>(calloc(3, sizeof(int32_t)));
    part->data[0] = 0;  // font 0
    part->data[1] = -1;
    part->data[2] = -1;
    part->dataCount = 2;
    auto* skin = new CGuiSkin;
    skin->AddPart(part);
    InterfaceSkins.SetSize(2);
    InterfaceSkins[1] = skin;
    g_notes.clear();
  }
  void TearDown() override {
    // The order matters: menus are cleared while their fonts and skins still exist, then windows
    // left on the stack go from the top down, then the focus is dropped, and only then are the
    // interface resources freed.
    for (CGuiMenu* menu : menus) menu->Clear();
    while (GuiWindowStack().GetSize() > 0) RemoveWindow(GuiWindowStack()[GuiWindowStack().GetSize() - 1]);
    SetFocusWindow(nullptr, 0);
    FreeInterfaceResources();
    GuiBench::TearDown();
  }
  // Loads the menu from the program's own resources, so the counts, ids and texts expected below
  // follow that resource and change with it.
  CGuiMenu* EditorMenu() {
    pal::MenuTree tree;
    EXPECT_TRUE(pal::ProgramResources().LoadMenu(126, &tree));
    menus.push_back(new CGuiMenu(tree));
    return menus.back();
  }
  // A root with n command items "Item" with ids 1..n.
  CGuiMenu* LongMenu(int n) {
    auto* menu = new CGuiMenu;
    menu->Init(nullptr, 0, 0, nullptr);
    // Position -1 appends, so the item at index i has the id i + 1. With n = 0 the result is an
    // initialised root without items.
    for (int i = 0; i < n; ++i) EXPECT_EQ(menu->InsertItem(-1, 0, nullptr, i + 1, u"Item"), 1);
    menus.push_back(menu);
    return menu;
  }
  // Left, top, right, bottom as a vector, so that one comparison covers all four edges and a
  // failure prints them together.
  static std::vector<int> Rect(const CGuiElement* e) { return {e->rect.left, e->rect.top, e->rect.right, e->rect.bottom}; }
  std::vector<CGuiMenu*> menus;
};

TEST_F(GuiMenuTest, TheEditorMenuIsABarItemWithItsPopup) {
  CGuiMenu* menu = EditorMenu();
  ASSERT_EQ(menu->items.GetSize(), 1);
  // A popup is itself an item of its parent: its own rectangle is that of the bar item, and its
  // items have rectangles of their own.
  CGuiMenu* popup = menu->items[0]->AsMenu();
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->items.GetSize(), 7);
  EXPECT_EQ(popup->items[2]->commandId, 40324);
  EXPECT_EQ(popup->items[2]->text.View(), std::u16string_view(u"translateMenuSave"));
  EXPECT_EQ(popup->items[5]->itemFlags & kMenuItemSeparator, kMenuItemSeparator);

  CGuiRect area{0, 0, 640, 20};
  ASSERT_EQ(menu->Open(&area, &Note, 0, 5), 1);
  // The last argument of Open comes back as lParam of the note.
  EXPECT_EQ(g_notes, std::vector<std::string>{"1,0,5"});
  EXPECT_EQ(Rect(popup), (std::vector<int>{0, 0, 100, 16}));
  // Open writes the room the bar took back into the area: the bottom shrinks from 20 to 16 and the
  // right edge from 640 to 100.
  EXPECT_EQ((std::vector<int>{area.bottom, area.right}), (std::vector<int>{16, 100}));
  // The bar item ends at 16 and rows are 16 high, so item 2 starts at 16 + 2 * 16 = 48.
  EXPECT_EQ(Rect(popup->items[2]), (std::vector<int>{0, 48, 100, 64}));  // under the bar item, at its width
  // Five visible rows come before item 6, which puts it at 16 + 5 * 16 = 96.
  EXPECT_EQ(Rect(popup->items[6]), (std::vector<int>{0, 96, 100, 112}));  // the separator takes no room
  EXPECT_EQ(popup->items[5]->itemFlags & kMenuItemOpen, 0u);              // never opened
  // Separators split a popup into groups. Item 6 stands alone after the one at index 5, so it is
  // both first and last of its group, while item 4 closes the group that item 0 begins.
  EXPECT_EQ(popup->items[6]->itemFlags & (kMenuItemGroupFirst | kMenuItemGroupLast),
            kMenuItemGroupFirst | kMenuItemGroupLast);
  EXPECT_EQ(popup->items[4]->itemFlags & (kMenuItemGroupFirst | kMenuItemGroupLast), kMenuItemGroupLast);
  EXPECT_EQ(popup->items[0]->itemFlags & kMenuItemGroupFirst, kMenuItemGroupFirst);
  for (int i : {0, 2, 6}) EXPECT_EQ(popup->items[i]->GetVisualState(), -1);  // hidden until entered
  EXPECT_EQ(GuiWindowStack().GetSize(), 7);  // the bar item and six popup items
}

TEST_F(GuiMenuTest, ChoosingSaveByTheMouse) {
  CGuiMenu* menu = EditorMenu();
  CGuiRect area{0, 0, 640, 20};
  ASSERT_EQ(menu->Open(&area, &Note, 0, 0), 1);
  CGuiMenu* popup = menu->items[0]->AsMenu();
  // Drops the note of Open, so that the list below holds only what the mouse causes.
  g_notes.clear();
  EXPECT_EQ(DispatchLButtonDown(50, 8, 1), 1);  // tracking starts, the popup stays closed
  // The focus goes to the bar item that was pressed, not to the root menu.
  EXPECT_EQ(GetFocusWindow(), popup);
  EXPECT_EQ(popup->items[0]->GetVisualState(), -1);
  DispatchMouseMove(50, 8, 1);  // the first move over it opens the popup
  EXPECT_EQ(popup->items[2]->GetVisualState(), 0);
  EXPECT_EQ(popup->itemFlags & kMenuItemHighlighted, kMenuItemHighlighted);
  EXPECT_EQ(DispatchLButtonUp(50, 8, 0), 0);  // released over the bar item: still open
  EXPECT_EQ(popup->items[2]->GetVisualState(), 0);
  // Item 2 covers the rows 48 to 64, so y = 55 lies on it.
  DispatchMouseMove(50, 55, 0);
  EXPECT_EQ(popup->items[2]->itemFlags & kMenuItemHighlighted, kMenuItemHighlighted);
  EXPECT_EQ(DispatchLButtonUp(50, 55, 0), 1);
  // The handler gets the 16 note before the command, and the command carries the item's id as
  // wParam.
  EXPECT_EQ(g_notes, (std::vector<std::string>{"16,0,0", "273,40324,0"}));
  EXPECT_EQ(popup->items[2]->GetVisualState(), -1);  // everything closed
  EXPECT_EQ(popup->itemFlags & kMenuItemHighlighted, 0u);
  EXPECT_EQ(GetFocusWindow(), nullptr);
  EXPECT_EQ(menu->active, nullptr);
}

TEST_F(GuiMenuTest, AClickOutsideClosesTheMenuWithTwoFocusLosses) {
  CGuiMenu* menu = EditorMenu();
  CGuiRect area{0, 0, 640, 20};
  ASSERT_EQ(menu->Open(&area, &Note, 0, 0), 1);
  g_notes.clear();
  DispatchLButtonDown(50, 8, 1);
  DispatchMouseMove(50, 8, 1);
  // No item lies at this point, so the menu closes without a 273 note.
  DispatchLButtonDown(600, 400, 1);
  EXPECT_EQ(g_notes, (std::vector<std::string>{"16,0,0", "16,0,0"}));
  EXPECT_EQ(menu->items[0]->AsMenu()->items[0]->GetVisualState(), -1);
  EXPECT_EQ(GetFocusWindow(), nullptr);
  // Leaves the menu in the middle of tracking on purpose: TearDown then has to clear a menu that
  // still holds the focus.
  DispatchLButtonDown(50, 8, 1);  // tracking again when the test clears the menu
}

TEST_F(GuiMenuTest, BarsFromTheRightAndTheBottom) {
  CGuiMenu* menu = EditorMenu();
  CGuiRect area{0, 0, 640, 480};
  // The bar is 100 wide and 16 high, so from the right and the bottom it starts at 640 - 100 = 540
  // and 480 - 16 = 464.
  ASSERT_EQ(menu->Open(&area, &Note, kMenuLayoutFromRight | kMenuLayoutBottom, 0), 1);
  CGuiMenu* popup = menu->items[0]->AsMenu();
  EXPECT_EQ(Rect(popup), (std::vector<int>{540, 464, 640, 480}));
  // Here the left and top edges are the ones written back, as the bar grows from the opposite
  // corner.
  EXPECT_EQ((std::vector<int>{area.left, area.top}), (std::vector<int>{540, 464}));
  EXPECT_EQ(Rect(popup->items[6]), (std::vector<int>{540, 448, 640, 464}));  // above, End last
  // Six visible rows above the bar take 96 pixels: 464 - 96 = 368. The items keep their order from
  // top to bottom.
  EXPECT_EQ(Rect(popup->items[0]), (std::vector<int>{540, 368, 640, 384}));
}

TEST_F(GuiMenuTest, LongPopupsFlipSpreadOrFail) {
  // 40 items of 16 pixels from an anchor near the bottom: up, in two columns of 29 and 11.
  CGuiMenu* menu = LongMenu(40);
  // Downwards from 460 only 20 pixels are left, room for one item. Upwards the popup may reach
  // down to the anchor's bottom, and 470 / 16 gives 29 rows.
  CGuiRect anchor{10, 460, 20, 470};
  ASSERT_EQ(menu->Open(&anchor, &Note, kMenuOpenAsPopup, 0), 1);
  const int width = MeasureGuiTextW(u"Item", 5, InterfaceFonts[0], 0, nullptr).width;
  // A full column is 29 * 16 = 464 high and ends at 470, so it starts at 6, right of the anchor.
  EXPECT_EQ(Rect(menu->items[0]), (std::vector<int>{20, 6, 20 + width, 22}));
  EXPECT_EQ(Rect(menu->items[28]), (std::vector<int>{20, 454, 20 + width, 470}));
  // Columns line up at the bottom: the 11 items left over take 176 pixels, and 470 - 176 = 294.
  EXPECT_EQ(Rect(menu->items[29]), (std::vector<int>{20 + width, 294, 20 + 2 * width, 310}));
  menu->Clear();
  // Already cleared, so it is taken off the list to keep TearDown from clearing it again.
  menus.pop_back();

  RendererOps.screenWidthF = static_cast<float>(2 * width);  // two columns fit on neither side
  CGuiMenu* wide = LongMenu(40);
  // The columns need 2 * width pixels, but right of the anchor only 2 * width - 30 remain, and
  // left of it 25.
  CGuiRect middle{25, 460, 30, 470};
  EXPECT_EQ(wide->Open(&middle, &Note, kMenuOpenAsPopup, 0), 0);
  // The full width is back, so only the height can make the next Open fail.
  RendererOps.screenWidthF = 640.0f;
  RendererOps.screenHeightF = 12.0f;  // not one item high either way: no empty columns
  CGuiMenu* low = LongMenu(3);
  CGuiRect top{0, 0, 10, 12};
  EXPECT_EQ(low->Open(&top, &Note, kMenuOpenAsPopup, 0), 0);
}

TEST_F(GuiMenuTest, CheckItemsAndInsertItem) {
  CGuiMenu* menu = LongMenu(0);
  // In an empty menu index 1 lies beyond the end. The insertion is refused and adds nothing, as
  // the count of 2 below confirms.
  EXPECT_EQ(menu->InsertItem(1, 0, nullptr, 9, u"Past"), 0);
  EXPECT_EQ(menu->InsertItem(-1, kMenuFlagCheckable, nullptr, 7, u"Check"), 1);
  // Inserting at 0 moves "Check" to index 1.
  EXPECT_EQ(menu->InsertItem(0, kMenuFlagDisabled, nullptr, 8, u"First"), 1);
  ASSERT_EQ(menu->items.GetSize(), 2);
  EXPECT_EQ(menu->items[0]->itemFlags, kMenuItemDisabled);
  CGuiRect anchor{0, 0, 10, 16};
  ASSERT_EQ(menu->Open(&anchor, &Note, kMenuOpenAsPopup, 0), 1);
  CGuiMenuItem* check = menu->items[1];
  const int width = MeasureGuiTextW(u"First", 5, InterfaceFonts[0], 0, nullptr).width;  // the widest
  // A popup starts at the anchor's right edge and top. Each item gets the width of the widest one,
  // so "Check" is as wide as "First".
  EXPECT_EQ(Rect(check), (std::vector<int>{10, 16, 10 + width, 32}));
  g_notes.clear();
  DispatchLButtonDown(15, 20, 1);
  DispatchMouseMove(15, 20, 1);
  DispatchLButtonUp(15, 20, 0);
  EXPECT_EQ(check->itemFlags & kMenuItemChecked, kMenuItemChecked);
  // Choosing a check item both sets its mark and reports its id like a plain command.
  EXPECT_EQ(g_notes, (std::vector<std::string>{"16,0,0", "273,7,0"}));
}

TEST_F(GuiMenuTest, PopupsInPopupsOpenBesideTheirItem) {
  CGuiMenu* menu = LongMenu(1);
  auto* sub = new CGuiMenu;
  sub->Init(nullptr, 0, 0, nullptr);
  ASSERT_EQ(sub->InsertItem(-1, 0, nullptr, 5, u"Deep"), 1);
  // The popup goes in as an item with the text "More". Its command id of 0 is not used by the
  // checks below.
  ASSERT_EQ(menu->InsertItem(-1, kMenuFlagPopup, sub, 0, u"More"), 1);
  CGuiRect anchor{0, 0, 10, 16};
  ASSERT_EQ(menu->Open(&anchor, &Note, kMenuOpenAsPopup, 0), 1);
  const int width = MeasureGuiTextW(u"More", 5, InterfaceFonts[0], 0, nullptr).width;
  EXPECT_EQ(Rect(sub), (std::vector<int>{10, 16, 10 + width, 32}));
  CGuiMenuItem* deep = sub->items[0];
  // The inner popup starts at the right edge of its parent item and level with its top.
  EXPECT_EQ(Rect(deep), (std::vector<int>{10 + width, 16, 10 + width + MeasureGuiTextW(u"Deep", 5, InterfaceFonts[0], 0, nullptr).width, 32}));
  EXPECT_EQ(deep->GetVisualState(), -1);
  g_notes.clear();
  DispatchLButtonDown(12, 5, 1);
  DispatchMouseMove(12, 20, 1);  // over "More": its popup shows
  EXPECT_NE(deep->GetVisualState(), -1);
  // Two pixels into the inner popup, past the right edge of "More".
  DispatchMouseMove(10 + width + 2, 20, 1);
  EXPECT_EQ(deep->itemFlags & kMenuItemHighlighted, kMenuItemHighlighted);
  EXPECT_EQ(sub->itemFlags & kMenuItemHighlighted, kMenuItemHighlighted);  // the chain
  DispatchMouseMove(12, 5, 1);  // back on the first item: the chain goes dark
  EXPECT_EQ(deep->itemFlags & kMenuItemHighlighted, 0u);
  EXPECT_EQ(sub->itemFlags & kMenuItemHighlighted, 0u);
  DispatchMouseMove(10 + width + 2, 20, 1);
  EXPECT_EQ(DispatchLButtonUp(10 + width + 2, 20, 0), 1);
  // The handler given to the root's Open also receives the command of an item one popup deeper.
  EXPECT_EQ(g_notes, (std::vector<std::string>{"16,0,0", "273,5,0"}));
  EXPECT_EQ(deep->GetVisualState(), -1);
}

}  // namespace
