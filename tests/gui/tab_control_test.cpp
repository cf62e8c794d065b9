// The tab control with the owner's questions and the interface sounds recorded: three tabs,
// clicks asked with -552 and refused, the state-1 sound only for a change, removals, mnemonics,
// out-of-range selections, tabs inserted between others, and a page's button reporting to the
// window that holds the control.
#include "gui/controls/tab_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/gui_button.h"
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

constexpr int kTabSkin = 30, kFixedTabSkin = 31;
constexpr int kPageSkin = 21;

class TabControlTest : public WindowBench {
 protected:
  void SetUp() override {
    WindowBench::SetUp();
    InterfaceFonts.Add(vt_test::MakeTestFont(new vt_test::TestGlyphSource));
    services.samples = {"Tab"};
    InterfaceSounds.Add(services.GetSoundSample("Tab"));
    // The control's frame has a top border of 4; tabs are 16 high with borders of 3 + 3, and
    // their selected look (key 1) plays sound 0. Skin 31 makes tabs of a fixed 40 x 16.
    SetInterfaceSkin(kTabControlSkin, MakeBarSkin({2, 2, 4, 2}, 10, 10, 0, 0, {kTabSkin}));
    CGuiSkin* tabSkin = MakeBarSkin({3, 3, 2, 2}, 10, 10, 0, 16);
    FindSkinPart(tabSkin, 0)->data[0] = 0;
    CGuiSkin* selectedLook = MakeBarSkin({3, 3, 2, 2}, 10, 10, 0, 0);
    CGuiSkinPart* selectedPart = FindSkinPart(selectedLook, 0);
    selectedPart->AddRef();
    selectedPart->key = 1;
    selectedPart->data[0] = 0;
    selectedPart->data[1] = 0;
    tabSkin->AddPart(selectedPart);
    delete selectedLook;
    SetInterfaceSkin(kTabSkin, tabSkin);
    SetInterfaceSkin(kFixedTabSkin, MakeBarSkin({3, 3, 2, 2}, 10, 10, 40, 16));
    SetInterfaceSkin(kPageSkin, MakeBarSkin({}, 10, 10, 0, 0));
    SetInterfaceSkin(kPushButtonSkin, MakeBarSkin({}, 10, 10, 0, 0));
    window = MakeWindow("w", {0, 0, 300, 200});
    OpenWindow(window);
    tabs = new CGuiTabControl;
    tabs->Init(kWsShownInPixels, {10, 40, 210, 190}, window, 9, nullptr);
    log.clear();
    services.log.clear();
  }
  void TearDown() override {
    tabs->Release();
    for (CGuiWindow* page : pages) page->Release();
    WindowBench::TearDown();
    FreeInterfaceResources();
  }
  CGuiToolWindow* Page(const char16_t* title = u"") {
    auto* page = new CGuiToolWindow;
    EXPECT_EQ(page->DefaultSkinCreate(0x400001, {0, 0, 100, 60}, nullptr), 1);
    page->title = title;
    pages.push_back(page);
    return page;
  }
  // Three pages with tabs "&First", "&Second", "&Third".
  void ThreeTabs() {
    const char16_t* captions[] = {u"&First", u"&Second", u"&Third"};
    for (const char16_t* caption : captions) ASSERT_EQ(tabs->InsertTab(tabs->TabCount(), Page(), caption, nullptr), 1);
    log.clear();
  }
  // The press on the tab (the release goes to the selected page like any other input).
  void ClickTab(int i) {
    const CGuiRect& r = tabs->tabs[i]->rect;
    window->OnLeftDown((r.left + r.right) / 2, (r.top + r.bottom) / 2, 1);
  }
  static bool Shown(CGuiWindow* page) { return page->GetVisualState() != -1; }
  GuiLog Sent() {
    GuiLog out = Messages();
    log.clear();
    return out;
  }
  GuiLog Sounds() {
    GuiLog out = services.log;
    services.log.clear();
    return out;
  }

  CGuiWindow* window = nullptr;
  CGuiTabControl* tabs = nullptr;
  std::vector<CGuiWindow*> pages;
};

TEST_F(TabControlTest, TabsStandOnTheControlsTopEdge) {
  // The control's top moved down by the tab height less its top border.
  EXPECT_EQ(tabs->rect.top, 52);
  ThreeTabs();
  const CGuiRect& first = tabs->tabs[0]->rect;
  EXPECT_EQ(first.top, 40);
  EXPECT_EQ(first.bottom, 56);
  EXPECT_EQ(first.left, 12);  // the frame-inner left
  EXPECT_EQ(tabs->tabs[1]->rect.left, first.right);
  EXPECT_GT(tabs->tabs[1]->rect.right - tabs->tabs[1]->rect.left, first.right - first.left);  // longer caption
  // Each page's corner is the control's frame-inner corner.
  EXPECT_EQ(pages[2]->rect.left, 12);
  EXPECT_EQ(pages[2]->rect.top, 56);
  // Without a caption: the fixed width.
  ASSERT_EQ(tabs->InsertTab(3, Page(u"Title"), nullptr, InterfaceSkins[kFixedTabSkin]), 1);
  EXPECT_EQ(tabs->tabs[3]->rect.right - tabs->tabs[3]->rect.left, 40);
  EXPECT_EQ(std::u16string(tabs->tabs[3]->caption.View()), u"Title");
  // Inserted between others (an empty caption: the borders' width): later tabs move right.
  const int oldLeft = tabs->tabs[1]->rect.left;
  ASSERT_EQ(tabs->InsertTab(1, Page(), u"", nullptr), 1);
  EXPECT_EQ(tabs->tabs[1]->rect.left, oldLeft);
  EXPECT_EQ(tabs->tabs[2]->rect.left, tabs->tabs[1]->rect.right);
  EXPECT_EQ(tabs->selected, 1);
  EXPECT_EQ(tabs->InsertTab(7, Page(), u"x", nullptr), 0);
  EXPECT_EQ(tabs->InsertTab(0, Page(), nullptr, nullptr), 0);  // no caption, no fixed width: refused
  EXPECT_EQ(tabs->InsertTab(-1, Page(), u"x", nullptr), 0);
}

TEST_F(TabControlTest, ClicksAskTheOwnerAndPlayTheSoundOnlyForAChange) {
  ThreeTabs();
  EXPECT_EQ(tabs->selected, 2);
  EXPECT_TRUE(Shown(pages[2]));
  EXPECT_FALSE(Shown(pages[0]));
  EXPECT_EQ(tabs->tabs[2]->GetVisualState(), 1);

  ClickTab(0);
  EXPECT_EQ(Sent(), (GuiLog{"w:FFFFFDD8,9,0"}));
  EXPECT_EQ(Sounds(), (GuiLog{"PlayInterfaceSound(Tab)"}));
  EXPECT_EQ(tabs->selected, 0);
  EXPECT_TRUE(Shown(pages[0]));
  EXPECT_FALSE(Shown(pages[2]));
  EXPECT_EQ(tabs->tabs[2]->GetVisualState(), 0);

  ClickTab(0);  // already selected: asked, no sound
  EXPECT_EQ(Sent(), (GuiLog{"w:FFFFFDD8,9,0"}));
  EXPECT_EQ(Sounds(), GuiLog{});

  answers[kGuiMsgTabChanging] = 0;  // refused: nothing changes, the press goes to the page
  ClickTab(1);
  const GuiLog sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], "w:FFFFFDD8,9,1");
  EXPECT_EQ(sent[1].substr(0, 8), "w:201,0,");
  EXPECT_EQ(Sounds(), GuiLog{});
  EXPECT_EQ(tabs->selected, 0);
  EXPECT_TRUE(Shown(pages[0]));
  EXPECT_FALSE(Shown(pages[1]));
}

TEST_F(TabControlTest, RemovingTabs) {
  ThreeTabs();
  tabs->SelectTab(0);
  CGuiWindow* second = pages[1];
  const int secondWidth = tabs->tabs[1]->rect.right - tabs->tabs[1]->rect.left;
  EXPECT_EQ(tabs->RemoveTab(0), 1);
  EXPECT_EQ(tabs->TabCount(), 2);
  EXPECT_EQ(tabs->selected, 0);
  EXPECT_EQ(tabs->pages[0], second);
  EXPECT_TRUE(Shown(second));
  EXPECT_EQ(tabs->tabs[0]->rect.left, 12);
  EXPECT_EQ(tabs->tabs[1]->rect.left, 12 + secondWidth);
  EXPECT_EQ(tabs->RemoveTab(2), 0);
  // A later selected tab keeps its page; the index follows it.
  tabs->SelectTab(1);
  EXPECT_EQ(tabs->RemoveTab(0), 1);
  EXPECT_EQ(tabs->selected, 0);
  EXPECT_EQ(tabs->RemoveTab(0), 1);
  EXPECT_EQ(tabs->selected, -1);
  EXPECT_EQ(tabs->TabCount(), 0);
  EXPECT_EQ(tabs->OnKeyDown(0x41, 0), 0);  // no page: dropped
  EXPECT_EQ(tabs->OnMouseMove(20, 100, 0), -1);
}

TEST_F(TabControlTest, SelectTabOutsideTheTabsChangesNothing) {
  ThreeTabs();
  for (int index : {-1, 3, 100}) {
    EXPECT_EQ(tabs->SelectTab(index), 2) << index;
    EXPECT_EQ(tabs->selected, 2);
    EXPECT_TRUE(Shown(pages[2]));
  }
  EXPECT_EQ(tabs->SelectTab(1), 2);
  EXPECT_FALSE(Shown(pages[2]));
  EXPECT_TRUE(Shown(pages[1]));
}

TEST_F(TabControlTest, MnemonicsSelectLikeClicks) {
  ThreeTabs();
  EXPECT_EQ(tabs->OnMnemonic('s'), 1);
  EXPECT_EQ(tabs->selected, 1);
  EXPECT_EQ(Sent(), (GuiLog{"w:FFFFFDD8,9,1"}));
  EXPECT_EQ(Sounds(), (GuiLog{"PlayInterfaceSound(Tab)"}));
  EXPECT_EQ(window->ProcessMnemonic('f'), 1);
  EXPECT_EQ(tabs->selected, 0);
  EXPECT_EQ(tabs->OnMnemonic('q'), 0);
}

TEST_F(TabControlTest, APagesButtonReportsToTheWindowHoldingTheControl) {
  ThreeTabs();
  tabs->SelectTab(1);
  CGuiWindow* page = pages[1];
  auto* button = new CGuiButton;
  const CGuiRect place = {page->rect.left + 10, page->rect.top + 10, page->rect.left + 60, page->rect.top + 30};
  ASSERT_EQ(button->InitW(u"Go", kWsShownInPixels, place, page, 33, nullptr), 1);
  // The tab control's children interleave tabs and pages; ids are found through the pages.
  EXPECT_EQ(tabs->GetChild(2), tabs->tabs[1]);
  EXPECT_EQ(tabs->GetChild(3), page);
  EXPECT_EQ(tabs->GetChild(6), nullptr);
  EXPECT_EQ(tabs->MatchId(33), button);
  EXPECT_EQ(tabs->MatchId(9), tabs);
  EXPECT_EQ(window->FindChildById(33), button);

  const int x = button->rect.left + 5, y = button->rect.top + 5;
  window->OnLeftDown(x, y, 1);
  EXPECT_EQ(window->focusChild, tabs);
  EXPECT_EQ(page->focusChild, button);
  window->OnLeftUp(x, y, 0);
  EXPECT_EQ(Sent(), (GuiLog{"w:0,33,0"}));
  // A page's own messages go to the same owner.
  EXPECT_EQ(page->SendToOwner(0x1234, 1, 2), 1);
  EXPECT_EQ(Sent(), (GuiLog{"w:1234,1,2"}));
  button->Release();
}

}  // namespace
