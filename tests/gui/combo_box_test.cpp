// The combo box with the owner's notifications recorded: parts by kind, the list opened by the
// button and the row, the first item chosen on opening, typing passed on with code 5, a list
// placed above the row when it has no room below, Enter, keyboard and mouse selections.
#include "gui/controls/combo_box.h"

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

// Builds combo boxes of each kind in a bench window, sends keys and mouse events to that window,
// and checks the parts, the row's text and the messages the owner gets. A combo box owns up to
// three parts: an edit row, a button and a list. The window knows the combo box alone, so input
// passes through it to a part, and a part's news comes back under the combo's id 7 with code 5.
// Opening, choosing and closing depend on each other, so the order of the events in a test
// matters.
constexpr uint32_t kSimple = 1, kDropDown = 2, kDropDownList = 3;
constexpr int kItemSkin = 21, kTextSkin = 23;
constexpr uint32_t kDown = 0x28;
// A key word holds the key code in the low byte and the character in the next one; for Enter both
// are 13.
constexpr uint32_t kEnter = 13 << 8 | 13;

std::vector<int> Corners(const CGuiRect& r) { return {r.left, r.top, r.right, r.bottom}; }

// Builds the same kind of word for a character. A small letter has its capital as key code, so 'x'
// gives 0x78 << 8 | 0x58.
uint32_t Typed(char c) { return static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8 | (c >= 'a' && c <= 'z' ? c - 32 : c); }

class ComboBoxTest : public WindowBench {
 protected:
  // The font is added first so that it has index 0, which data[0] of the text-bearing skin parts
  // then names. The skins must be in the table before a combo box is made, and the log is cleared
  // once the window is open.
  void SetUp() override {
    WindowBench::SetUp();
    vt_test::MakeDefaultBarSkins();
    // Lines of 10 pixels; the combo skin's frame of 2 + 2 makes rows of 14.
    InterfaceFonts.Add(vt_test::MakeTestFont(new vt_test::TestGlyphSource));
    CGuiSkin* comboSkin = MakeBarSkin({2, 2, 2, 2}, 10, 10, 0, 0, {13, 10, 12, kTextSkin, kListBoxSkin, kComboButtonSkin});
    FindSkinPart(comboSkin, 0)->data[0] = 0;
    comboSkin->height = -4;
    SetInterfaceSkin(kComboBoxSkin, comboSkin);
    CGuiSkin* textSkin = MakeBarSkin({}, 10, 10, 0, 0);
    FindSkinPart(textSkin, 0)->data[0] = 0;
    SetInterfaceSkin(kTextSkin, textSkin);
    SetInterfaceSkin(kListBoxSkin, MakeBarSkin({2, 2, 2, 2}, 10, 10, 0, 0, {13, 10, 12, kItemSkin}));
    CGuiSkin* items = MakeBarSkin({}, 10, 10, 0, 0);
    FindSkinPart(items, 0)->data[0] = 0;
    SetInterfaceSkin(kItemSkin, items);
    SetInterfaceSkin(kComboButtonSkin, MakeBarSkin({}, 10, 10, 0, 0));
    SetInterfaceSkin(kComboControlSkin, MakeBarSkin({}, 10, 10, 0, 0));
    window = MakeWindow("w", {0, 0, 300, 200});
    OpenWindow(window);
    log.clear();
  }
  // Combo boxes go before the window, and the skins and the font they use go last.
  void TearDown() override {
    for (CGuiComboBox* combo : combos) combo->Release();
    WindowBench::TearDown();
    FreeInterfaceResources();
  }
  // Items are appended through the list, so they may be passed only for a kind and a rectangle
  // that give the box a list. The log is cleared afterwards, so a test starts without the messages
  // of its own setup.
  CGuiComboBox* Combo(uint32_t type, CGuiRect r = {10, 10, 110, 80}, std::vector<const char16_t*> items = {},
                      CGuiWindow* in = nullptr) {
    auto* combo = new CGuiComboBox;
    combo->Init(kWsShownInPixels | type, r, in ? in : window, 7, nullptr);
    combos.push_back(combo);
    for (const char16_t* item : items) combo->list->InsertItem(combo->list->ItemCount(), item, 0);
    log.clear();
    return combo;
  }
  // Down, up and the click the window manager sends after them.
  void Click(int x, int y) {
    window->OnLeftDown(x, y, 1);
    window->OnLeftUp(x, y, 0);
    window->OnLeftClick(x, y, 0);
  }
  // Needs a box with a button. The centre is worked out before the press, and no click event
  // follows the release: down and up are enough for the button.
  void ClickButton(CGuiComboBox* combo) {
    const int x = (combo->button->rect.left + combo->button->rect.right) / 2,
              y = (combo->button->rect.top + combo->button->rect.bottom) / 2;
    window->OnLeftDown(x, y, 1);
    window->OnLeftUp(x, y, 0);
  }
  GuiLog Sent() {
    GuiLog out = Messages();
    log.clear();
    return out;
  }
  static std::u16string Text(CGuiComboBox* combo) { return std::u16string(combo->GetText().View()); }

  CGuiWindow* window = nullptr;
  std::vector<CGuiComboBox*> combos;
};

TEST_F(ComboBoxTest, PartsByKind) {
  CGuiComboBox* simple = Combo(kSimple);
  ASSERT_TRUE(simple->edit && simple->list);
  EXPECT_EQ(simple->button, nullptr);
  // The row is one line plus the frame, 10 + 2 + 2 = 14 high, and the list takes the rest of the
  // rectangle, 24 to 80.
  EXPECT_EQ(Corners(simple->edit->rect), (std::vector<int>{10, 10, 110, 24}));
  EXPECT_EQ(Corners(simple->list->rect), (std::vector<int>{10, 24, 110, 80}));
  EXPECT_FALSE(simple->list->IsHidden());
  EXPECT_EQ(simple->GetChild(1), simple->list);

  CGuiComboBox* drop = Combo(kDropDown);
  ASSERT_TRUE(drop->edit && drop->list && drop->button);
  // The button is a square of the row's height at the right end, 110 - 14 = 96, and the edit row
  // stops where it begins.
  EXPECT_EQ(Corners(drop->button->rect), (std::vector<int>{96, 10, 110, 24}));
  EXPECT_EQ(Corners(drop->edit->rect), (std::vector<int>{10, 10, 96, 24}));
  EXPECT_TRUE(drop->list->IsHidden());
  EXPECT_FALSE(drop->edit->IsReadOnly());
  // The rectangle still includes the list while the list is hidden.
  EXPECT_EQ(Corners(drop->rect), (std::vector<int>{10, 10, 110, 80}));
  EXPECT_EQ(drop->GetChild(1), drop->button);
  EXPECT_EQ(drop->GetChild(2), drop->list);
  EXPECT_TRUE(Combo(kDropDownList)->edit->IsReadOnly());

  CGuiComboBox* none = Combo(0);
  EXPECT_EQ(none->edit, nullptr);
  EXPECT_EQ(none->GetChild(0), nullptr);

  // Only the combo boxes are the window's children; every part has its combo box as parent.
  EXPECT_EQ(window->children.GetSize(), 4);
  EXPECT_EQ(drop->list->GetParent(), drop);
  EXPECT_EQ(drop->edit->GetParent(), drop);
  EXPECT_EQ(drop->button->GetParent(), drop);
  EXPECT_EQ(drop->list->id, 0);
}

TEST_F(ComboBoxTest, NoListWithoutALineUnderTheRow) {
  // The row ends at 24 and leaves 6 pixels, less than one line of 10, so no list is made and the
  // button has nothing to open.
  CGuiComboBox* combo = Combo(kDropDown, {10, 10, 110, 30});
  EXPECT_EQ(combo->list, nullptr);
  ClickButton(combo);  // nothing to open
  EXPECT_EQ(combo->GetChild(2), nullptr);
  EXPECT_EQ(Sent(), GuiLog{});
}

TEST_F(ComboBoxTest, OpeningSelectsTheFirstItemWhenThereIsOne) {
  CGuiComboBox* empty = Combo(kDropDown);
  ClickButton(empty);
  EXPECT_FALSE(empty->list->IsHidden());
  // An empty list opens too, but with nothing to select the current item stays -1 and the row
  // stays blank.
  EXPECT_EQ(empty->list->current, -1);
  EXPECT_EQ(Text(empty), u"");
  EXPECT_EQ(empty->focusedPart, empty->list);
  ClickButton(empty);
  EXPECT_TRUE(empty->list->IsHidden());

  CGuiComboBox* filled = Combo(kDropDown, {10, 100, 110, 170}, {u"alpha", u"beta"});
  ClickButton(filled);
  EXPECT_FALSE(filled->list->IsHidden());
  EXPECT_EQ(filled->list->current, 0);
  EXPECT_EQ(Text(filled), u"alpha");
  EXPECT_TRUE(empty->list->IsHidden());
}

TEST_F(ComboBoxTest, TypedKeysReachTheOwnerFollowedByCode5) {
  CGuiComboBox* combo = Combo(kDropDown);
  combo->edit->SetFocus(0);
  // The window's focus is on the combo box and not on the edit row, which is a part and no child
  // of the window.
  EXPECT_EQ(window->focusChild, combo);
  window->OnKeyDown(Typed('x'), 0);
  EXPECT_EQ(Text(combo), u"x");
  // The single key makes the edit row send three messages, and each is followed by a code 5 with
  // the same id.
  EXPECT_EQ(Sent(), (GuiLog{"w:102,7,0", "w:5,7,0", "w:400,7,0", "w:5,7,0", "w:300,7,0", "w:5,7,0"}));
}

TEST_F(ComboBoxTest, DropDownListIgnoresTypingAndOpensOnTheRow) {
  CGuiComboBox* combo = Combo(kDropDownList, {10, 10, 110, 80}, {u"alpha"});
  combo->edit->SetFocus(0);
  window->OnKeyDown(Typed('x'), 0);
  EXPECT_EQ(Text(combo), u"");
  // 20 lies left of the button at 96, so it is the row itself that opens the list and, on the
  // second click, shuts it.
  Click(20, 15);
  EXPECT_FALSE(combo->list->IsHidden());
  EXPECT_EQ(Text(combo), u"alpha");
  Click(20, 15);
  EXPECT_TRUE(combo->list->IsHidden());
}

TEST_F(ComboBoxTest, ListWithoutRoomBelowOpensAbove) {
  CGuiWindow* low = MakeWindow("low", {0, 0, 300, 100});
  OpenWindow(low);
  // The row takes 60 to 74, and the 46 pixels of list fit into the 60 above it: 60 - 46 = 14. The
  // combo's own rectangle moves along and becomes 14 to 74.
  CGuiComboBox* above = Combo(kDropDown, {10, 60, 110, 120}, {}, low);
  // The list (46 high) would end at 120, below the window: it ends at the row's top instead.
  EXPECT_EQ(Corners(above->list->rect), (std::vector<int>{10, 14, 110, 60}));
  EXPECT_EQ(Corners(above->rect), (std::vector<int>{10, 14, 110, 74}));
  // No room above either: the list stays below.
  CGuiComboBox* below = Combo(kDropDown, {10, 20, 110, 120}, {}, low);
  // This list is 86 high with just 20 pixels above the row, so it stays below even though it runs
  // past the window's end at 100.
  EXPECT_EQ(Corners(below->list->rect), (std::vector<int>{10, 34, 110, 120}));
  EXPECT_EQ(Corners(below->rect), (std::vector<int>{10, 20, 110, 120}));
}

TEST_F(ComboBoxTest, SelectionsFromTheOpenList) {
  CGuiComboBox* combo = Combo(kDropDown, {10, 10, 110, 80}, {u"alpha", u"beta", u"gamma"});
  ClickButton(combo);
  // Opening has already selected the first item; its messages are dropped so that the next check
  // sees the key alone.
  Sent();
  // Keys move the selection, copy it into the row and keep the list open.
  window->OnKeyDown(kDown, 0);
  EXPECT_EQ(combo->list->current, 1);
  EXPECT_EQ(Text(combo), u"beta");
  EXPECT_FALSE(combo->list->IsHidden());
  // The key reports -2 after moving to index 1, while the mouse choice further down reports 2, the
  // index of "gamma". In these two cases the sign tells keyboard from mouse.
  EXPECT_EQ(Sent(), (GuiLog{"w:5,7,-2"}));
  // Enter closes it and leaves the window without a focused child.
  window->OnKeyDown(kEnter, 0);
  EXPECT_TRUE(combo->list->IsHidden());
  EXPECT_EQ(window->focusChild, nullptr);
  EXPECT_EQ(Text(combo), u"beta");
  // A mouse selection chooses the item and closes the list.
  ClickButton(combo);
  Sent();
  // The rectangle is copied while the list is open, so press and release use the same point
  // whatever the selection does to the rows.
  const CGuiRect row = combo->list->rows[2]->rect;
  window->OnLeftDown(row.left + 5, row.top + 2, 1);
  window->OnLeftUp(row.left + 5, row.top + 2, 0);
  EXPECT_EQ(Text(combo), u"gamma");
  EXPECT_TRUE(combo->list->IsHidden());
  EXPECT_EQ(Sent(), (GuiLog{"w:5,7,2"}));
}

TEST_F(ComboBoxTest, DisablingReachesThePartsAndClosesTheList) {
  CGuiComboBox* combo = Combo(kDropDown, {10, 10, 110, 80}, {u"alpha"});
  ClickButton(combo);
  // Disabling is passed on to the parts, and the combo box does not set the flag on itself. Code
  // that needs to know must look at the edit row or the button, not at the combo's state.
  EXPECT_EQ(combo->EnableControl(0), 0);
  EXPECT_TRUE(combo->list->IsHidden());
  EXPECT_TRUE(combo->edit->state & kControlDisabled);
  EXPECT_TRUE(combo->button->state & kControlDisabled);
  EXPECT_FALSE(combo->state & kControlDisabled);
  EXPECT_EQ(combo->ElementAt(20, 15), nullptr);  // the scroll area answers nothing while disabled
  combo->ToggleList(0, 0);                       // the edit row is disabled: the list stays shut
  EXPECT_TRUE(combo->list->IsHidden());
  EXPECT_EQ(combo->EnableControl(1), 1);

  // The style bit given at creation ends in the same state as the call: parts disabled, combo box
  // not.
  CGuiComboBox* born = Combo(kDropDown | 0x08000000);
  EXPECT_TRUE(born->edit->state & kControlDisabled);
  EXPECT_FALSE(born->state & kControlDisabled);
}

TEST_F(ComboBoxTest, SetCurSelCopiesTheItem) {
  CGuiComboBox* combo = Combo(kSimple, {10, 10, 110, 80}, {u"alpha", u"beta"});
  EXPECT_EQ(combo->SetCurSel(1), 1);
  EXPECT_EQ(Text(combo), u"beta");
  // Index 5 does not exist in a list of two, so the call returns -1 and the row keeps its text.
  EXPECT_EQ(combo->SetCurSel(5), -1);
  EXPECT_EQ(Text(combo), u"beta");
}

}  // namespace
