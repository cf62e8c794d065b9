// The scroll area's bars: made when needed and when they fit, made again around the other bar
// with their range, position and disabled bit, removed or kept disabled, the corner, the inner
// rectangles, and a dragged area bar reaching the scrolled operation instead of the owner.
#include "gui/controls/scroll_area.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/interface_tables.h"
#include "tests/support/gui_bar_skins.h"
#include "tests/support/gui_window_bench.h"

namespace {

using vt_test::GuiLog;
using vt_test::MakeBarSkin;
using vt_test::SetInterfaceSkin;
using vt_test::WindowBench;

constexpr int kAreaSkin = 20;

// An area that records its scrolled calls: "h,position,final" and "v,position,final".
class RecordingArea : public CGuiScrollArea {
 public:
  void HorizontalScrolled(int32_t value, int final) override { Note("h", value, final); }
  void VerticalScrolled(int32_t value, int final) override { Note("v", value, final); }
  GuiLog scrolled;

 private:
  void Note(const char* axis, int32_t value, int final) {
    scrolled.push_back(std::string(axis) + "," + std::to_string(value) + "," + std::to_string(final));
  }
};

std::vector<int> Corners(const CGuiRect& r) { return {r.left, r.top, r.right, r.bottom}; }

class ScrollAreaTest : public WindowBench {
 protected:
  void SetUp() override {
    WindowBench::SetUp();
    vt_test::MakeDefaultBarSkins();
    SetInterfaceSkin(kAreaSkin, MakeBarSkin({2, 2, 2, 2}, 10, 10, 0, 0, {13, 10, 12}));
    window = MakeWindow("w", {0, 0, 300, 200});
    OpenWindow(window);
    log.clear();
  }
  void TearDown() override {
    for (RecordingArea* area : areas) area->Release();
    WindowBench::TearDown();
    FreeInterfaceResources();
  }
  // An area of 102 x 82 pixels (inner 2..100 x 2..80) unless given.
  RecordingArea* Area(uint32_t bits = 0, CGuiRect r = {0, 0, 102, 82}) {
    auto* area = new RecordingArea;
    area->Create(bits, r, InterfaceSkins[kAreaSkin], window, 7, kPlacePixels);
    areas.push_back(area);
    return area;
  }

  CGuiWindow* window = nullptr;
  std::vector<RecordingArea*> areas;
};

TEST_F(ScrollAreaTest, SecondBarShortensTheFirstAndAddsTheCorner) {
  RecordingArea* area = Area();
  ASSERT_EQ(area->UpdateVerticalBar(0, 10), 1);
  ASSERT_NE(area->verticalBar, nullptr);
  EXPECT_EQ(Corners(area->verticalBar->rect), (std::vector<int>{90, 2, 100, 80}));
  EXPECT_EQ(area->GetChild(0), area->verticalBar);
  EXPECT_EQ(area->GetChild(1), nullptr);
  area->verticalBar->SetPosition(4, 1);

  ASSERT_EQ(area->UpdateHorizontalBar(0, 20), 1);
  ASSERT_NE(area->horizontalBar, nullptr);
  EXPECT_EQ(Corners(area->horizontalBar->rect), (std::vector<int>{2, 70, 90, 80}));
  EXPECT_EQ(Corners(area->verticalBar->rect), (std::vector<int>{90, 2, 100, 70}));
  EXPECT_EQ(area->verticalBar->position, 4);  // made again with its range and position
  EXPECT_EQ(area->verticalBar->maximum, 10);
  ASSERT_NE(area->corner, nullptr);
  EXPECT_EQ(Corners(area->corner->rect), (std::vector<int>{90, 70, 100, 80}));
  EXPECT_EQ(area->corner->skin, InterfaceSkins[kScrollCornerSkin]);
  EXPECT_EQ(area->GetChild(0), area->horizontalBar);
  EXPECT_EQ(area->GetChild(1), area->verticalBar);
  EXPECT_EQ(area->GetChild(2), area->corner);
  EXPECT_EQ(area->GetChild(3), nullptr);
  CGuiRect inner, client;
  area->GetFrameInnerRect(&inner);
  area->GetClientRect(&client);
  EXPECT_EQ(Corners(inner), (std::vector<int>{2, 2, 90, 70}));
  EXPECT_EQ(Corners(client), (std::vector<int>{2, 2, 90, 70}));
  // The bars are the area's, not the window's.
  EXPECT_EQ(window->children.GetSize(), 1);
  EXPECT_EQ(area->verticalBar->GetParent(), area);

  // An empty range removes the horizontal bar and the corner; the vertical bar grows back.
  ASSERT_EQ(area->UpdateHorizontalBar(0, 0), 1);
  EXPECT_EQ(area->horizontalBar, nullptr);
  EXPECT_EQ(area->corner, nullptr);
  EXPECT_EQ(Corners(area->verticalBar->rect), (std::vector<int>{90, 2, 100, 80}));
  EXPECT_EQ(area->verticalBar->position, 4);

  // The vertical bar goes too; a horizontal bar made afterwards runs to the inner right.
  ASSERT_EQ(area->UpdateHorizontalBar(0, 5), 1);
  ASSERT_EQ(area->UpdateVerticalBar(3, 3), 1);
  EXPECT_EQ(area->verticalBar, nullptr);
  EXPECT_EQ(area->corner, nullptr);
  EXPECT_EQ(Corners(area->horizontalBar->rect), (std::vector<int>{2, 70, 100, 80}));
}

TEST_F(ScrollAreaTest, AlwaysShownBarsStayDisabledAtZero) {
  RecordingArea* area = Area(kAreaAlwaysHorizontal);
  ASSERT_EQ(area->UpdateHorizontalBar(0, 10), 1);
  area->horizontalBar->SetPosition(6, 1);
  ASSERT_EQ(area->UpdateHorizontalBar(0, 0), 1);
  ASSERT_NE(area->horizontalBar, nullptr);
  EXPECT_EQ(area->horizontalBar->position, 0);
  EXPECT_TRUE(area->horizontalBar->state & kControlDisabled);
  EXPECT_FALSE(area->horizontalBar->IsHidden());

  // Made again beside a new vertical bar: still disabled, still at 0.
  ASSERT_EQ(area->UpdateVerticalBar(0, 10), 1);
  EXPECT_EQ(Corners(area->horizontalBar->rect), (std::vector<int>{2, 70, 90, 80}));
  EXPECT_TRUE(area->horizontalBar->state & kControlDisabled);
  EXPECT_FALSE(area->horizontalBar->IsHidden());
  EXPECT_EQ(area->horizontalBar->position, 0);

  // A range again enables it.
  ASSERT_EQ(area->UpdateHorizontalBar(0, 8), 1);
  EXPECT_FALSE(area->horizontalBar->state & kControlDisabled);
  EXPECT_EQ(area->horizontalBar->maximum, 8);

  // Always shown with an empty range from the start: made, disabled at 0.
  RecordingArea* empty = Area(kAreaAlwaysVertical, {110, 0, 212, 82});
  ASSERT_EQ(empty->UpdateVerticalBar(0, 0), 1);
  ASSERT_NE(empty->verticalBar, nullptr);
  EXPECT_TRUE(empty->verticalBar->state & kControlDisabled);
  EXPECT_EQ(empty->verticalBar->position, 0);
}

TEST_F(ScrollAreaTest, BarsThatDoNotFitOrAreNeverShown) {
  RecordingArea* low = Area(0, {0, 0, 102, 12});  // inner height 8, the bar is 10 high
  EXPECT_EQ(low->UpdateHorizontalBar(0, 10), 0);
  EXPECT_EQ(low->horizontalBar, nullptr);
  EXPECT_EQ(low->UpdateVerticalBar(0, 10), 0);
  EXPECT_EQ(low->verticalBar, nullptr);

  RecordingArea* never = Area(kAreaNeverHorizontal | kAreaNeverVertical, {0, 20, 102, 102});
  EXPECT_EQ(never->UpdateHorizontalBar(0, 10), 1);
  EXPECT_EQ(never->UpdateVerticalBar(0, 10), 1);
  EXPECT_EQ(never->GetChild(0), nullptr);

  // Room for one bar but not two: the vertical bar takes the horizontal one's place.
  SetInterfaceSkin(kVerticalScrollBarSkin, MakeBarSkin({0, 0, 10, 10}, 10, 10, 10, 0, {11}));
  RecordingArea* flat = Area(0, {0, 110, 102, 126});  // inner height 12
  ASSERT_EQ(flat->UpdateHorizontalBar(0, 10), 1);
  ASSERT_NE(flat->horizontalBar, nullptr);
  InterfaceSkins[kVerticalScrollBarSkin]->height = 5;  // 10 + 5 > 12
  EXPECT_EQ(flat->UpdateVerticalBar(0, 10), 1);
  EXPECT_EQ(flat->horizontalBar, nullptr);
  EXPECT_EQ(flat->corner, nullptr);
}

TEST_F(ScrollAreaTest, DraggingAnAreaBarReachesTheScrolledOperationOnly) {
  RecordingArea* area = Area();
  ASSERT_EQ(area->UpdateVerticalBar(0, 10), 1);
  CGuiAreaScrollBar* bar = area->verticalBar;
  EXPECT_EQ(bar->trackStart, 12);
  EXPECT_EQ(bar->trackLength, 48);
  window->OnLeftDown(95, 15, 1);  // on the thumb
  int captured = 0;
  EXPECT_EQ(window->GetFocusChild(&captured), area);
  EXPECT_EQ(captured, 1);
  EXPECT_EQ(area->GetFocusChild(&captured), bar);
  window->OnMouseMove(95, 41, 1);  // 41 - 5 - 12 = 24 of 48
  window->OnLeftUp(95, 41, 0);
  EXPECT_EQ(area->scrolled, (GuiLog{"v,5,0", "v,5,1"}));
  EXPECT_EQ(Messages(), GuiLog{});  // no 0x114 or 0x115 for the owner
  EXPECT_EQ(area->focusedPart, nullptr);
  EXPECT_EQ(window->GetFocusChild(&captured), area);  // the area keeps the input
  EXPECT_EQ(captured, 0);

  // A horizontal bar's track click goes to the horizontal operation.
  ASSERT_EQ(area->UpdateHorizontalBar(0, 10), 1);
  area->scrolled.clear();
  window->OnLeftDown(60, 75, 1);  // track after the thumb (track 12..70)
  ASSERT_EQ(area->scrolled.size(), 1u);
  EXPECT_EQ(area->scrolled[0].substr(0, 2), "h,");
  EXPECT_EQ(area->scrolled[0].substr(area->scrolled[0].size() - 2), ",1");
}

TEST_F(ScrollAreaTest, FocusLossReleasesTheFocusedPart) {
  RecordingArea* area = Area();
  ASSERT_EQ(area->UpdateVerticalBar(0, 10), 1);
  window->OnLeftDown(95, 15, 1);
  ASSERT_EQ(area->focusedPart, area->verticalBar);
  window->SetFocusChild(nullptr, 0);
  EXPECT_EQ(area->focusedPart, nullptr);

  // Without a focused part a left up keeps the area focused, without capture.
  EXPECT_EQ(area->OnLeftUp(50, 50, 0), 0);
  int captured = 1;
  EXPECT_EQ(window->GetFocusChild(&captured), area);
  EXPECT_EQ(captured, 0);

  // A bar replaced while it holds the focus is dropped from it.
  window->OnLeftDown(95, 15, 1);
  ASSERT_EQ(area->UpdateHorizontalBar(0, 10), 1);
  EXPECT_EQ(area->focusedPart, nullptr);
}

TEST_F(ScrollAreaTest, ElementAtPrefersTheBars) {
  RecordingArea* area = Area();
  ASSERT_EQ(area->UpdateVerticalBar(0, 10), 1);
  EXPECT_EQ(area->ElementAt(95, 40), area->verticalBar);
  EXPECT_EQ(area->ElementAt(40, 40), area);
  EXPECT_EQ(area->ElementAt(150, 40), nullptr);
  area->EnableControl(0);
  EXPECT_EQ(area->ElementAt(40, 40), nullptr);
  area->EnableControl(1);
  area->ShowControl(0);
  EXPECT_EQ(area->ElementAt(40, 40), nullptr);
}

}  // namespace
