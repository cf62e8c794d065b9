// Sliding windows: slide tables step by step, the ease without a table, the two-step close,
// the choice of the slide edge, a slide turned back, the slide sounds and children of a window
// away from its shown position.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphics/renderer_ops.h"
#include "gui/gui_window.h"
#include "gui/interface_tables.h"
#include "gui/window_manager.h"
#include "tests/support/gui_window_bench.h"

namespace {

using vt_test::GuiLog;
using vt_test::RecordingControl;
using vt_test::WindowBench;

constexpr uint32_t kPixels = 0x400001;  // the rectangle as given

class WindowSlideTest : public WindowBench {
 protected:
  void SetUp() override {
    WindowBench::SetUp();
    services.samples = {"In", "Out"};
    InterfaceSounds.Add(services.GetSoundSample("In"));
    InterfaceSounds.Add(services.GetSoundSample("Out"));
    InterfaceSounds.Add(nullptr);  // an empty slot
    services.log.clear();
  }
  void TearDown() override {
    WindowBench::TearDown();
    FreeInterfaceResources();
  }
  // Part `key` of the anchored skin: its sound word and, for part 0, the slide table N, p0..pN.
  static CGuiSkinPart* Part(int key, int sound, std::vector<int32_t> table = {}) {
    auto* part = new CGuiSkinPart;
    part->key = static_cast<uint16_t>(key);
    std::vector<int32_t> data{-1, sound};
    if (!table.empty()) {
      data.push_back(3 << 16 | static_cast<int32_t>(table.size()));
      data.insert(data.end(), table.begin(), table.end());
    }
    part->dataCount = static_cast<int32_t>(data.size());
    data.push_back(-1);
    part->data = static_cast<int32_t*>(calloc(data.size(), sizeof(int32_t)));
    for (size_t i = 0; i < data.size(); ++i) part->data[i] = data[i];
    return part;
  }
  // An opened, hidden anchored window 20 x 30 placed at (10, 5) to slide from the top.
  // Part 1 of its skin has the sound word `outSound`; -2 leaves part 1 out.
  CGuiWindow* Anchored(std::vector<int32_t> table, int outSound = 1) {
    skins.push_back(std::make_unique<CGuiSkin>());
    CGuiSkin* anchored = skins.back().get();
    anchored->AddPart(Part(0, 0, table));
    if (outSound != -2) anchored->AddPart(Part(1, outSound));
    auto* window = new CGuiWindow;
    EXPECT_EQ(window->CreateEmpty(kPixels | kStyleAnchorable, {0, 0, 20, 30}, anchored), 1);
    names[window] = "w";
    windows.push_back(window);
    EXPECT_TRUE(window->IsAnchored());
    window->MoveTo(10, 5, 0);
    EXPECT_EQ(window->Open(&WindowBench::Handler, 0, 0, 0), 1);
    return window;
  }
  // The top edge after each Animate until the slide ends, and the calls it took.
  std::vector<int> Slide(CGuiWindow* window, int limit = 64) {
    std::vector<int> tops;
    for (int i = 0; i < limit && window->IsSliding(); ++i) {
      window->Animate(nullptr, 0, 0, 0);
      if (window->IsSliding()) tops.push_back(window->rect.top);
    }
    return tops;
  }
  std::vector<std::unique_ptr<CGuiSkin>> skins;  // outlive the windows
};

TEST_F(WindowSlideTest, SlideTablesStepThroughTheirPercentages) {
  struct Case {
    std::vector<int32_t> table;
    std::vector<int> in, out;
  } cases[] = {
      // Hidden at 5 - 35 = -30, shown at 5: -30 + 35 x p / 100.
      {{3, 0, 40, 70, 100}, {-16, -6, 5}, {-6, -16, -30}},
      {{1, 0, 100}, {5}, {-30}},
      {{4, 0, 10, 50, 90, 100}, {-27, -13, 1, 5}, {1, -13, -27, -30}},
  };
  for (const Case& c : cases) {
    CGuiWindow* window = Anchored(c.table);
    EXPECT_EQ(window->rect.top, -30);  // placed hidden: at step 0
    log.clear();
    window->userWord = 9;
    EXPECT_EQ(window->Show(1), 0);
    EXPECT_EQ(window->GetVisualState(), 0);  // drawn while it slides
    EXPECT_EQ(Slide(window), c.in);
    EXPECT_EQ(Messages(), GuiLog{"w:14,9,0"});
    window->Show(0);
    EXPECT_EQ(window->GetVisualState(), 0);
    EXPECT_EQ(Slide(window), c.out);
    EXPECT_EQ(window->windowFlags & kWindowHidden, kWindowHidden);
    EXPECT_EQ(window->rect.top, -30);
    window->Close(0);
  }
}

TEST_F(WindowSlideTest, WithoutATableTheWindowEasesATenthOfTheWayPlusOne) {
  CGuiWindow* window = MakeWindow("w", {0, 0, 20, 10});
  EXPECT_FALSE(window->IsAnchored());  // no slide table in its skin
  window->SetAnchor(0, 95, 0);
  ASSERT_TRUE(window->IsAnchored());
  OpenWindow(window);  // Show (1) starts the slide
  std::vector<int> moves;
  int last = window->rect.left;
  for (int i = 0; i < 27; ++i) {
    window->Animate(nullptr, 0, 0, 0);
    moves.push_back(window->rect.left - last);
    last = window->rect.left;
  }
  std::vector<int> expected{10, 9, 8, 7, 7, 6, 5, 5, 4, 4, 4, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(moves, expected);
  EXPECT_EQ(window->rect.left, 95);
  EXPECT_TRUE(window->IsSliding());
  log.clear();
  window->Animate(nullptr, 0, 0, 0);
  EXPECT_FALSE(window->IsSliding());
  EXPECT_EQ(Messages(), GuiLog{"w:14,0,0"});
  window->SetAnchor(0, 5, 5);  // equal positions: not anchored any more
  EXPECT_FALSE(window->IsAnchored());
}

TEST_F(WindowSlideTest, ClosingAShownWindowSlidesItOutFirst) {
  CGuiWindow* window = Anchored({3, 0, 40, 70, 100});
  window->Show(1);
  Slide(window);
  windows.erase(windows.begin());  // only the stack holds it now
  window->Release();
  log.clear();
  EXPECT_EQ(window->Close(7), 0);
  EXPECT_EQ(GuiWindowStack().GetSize(), 1);
  for (int i = 0; i < 3; ++i) TickWindows();  // steps 2, 1, 0 through the default handler
  EXPECT_EQ(Messages(), GuiLog{});
  EXPECT_EQ(GuiWindowStack().GetSize(), 1);
  TickWindows();
  EXPECT_EQ(Messages(), GuiLog{"w:2,0,7"});  // closed at the end, no 0x14 after it
  EXPECT_EQ(GuiWindowStack().GetSize(), 0);
}

TEST_F(WindowSlideTest, AWindowCreatedVisibleSlidesInFromTheNearestEdge) {
  skins.push_back(std::make_unique<CGuiSkin>());
  skins.back()->AddPart(Part(0, 0, {1, 0, 100}));
  // 64 x 48 screen; 20 x 10 at (40, 30): distances top 40, bottom 18, left 60, right 24.
  CGuiWindow window(kPixels | kStyleAnchorable | kStyleVisible, {40, 30, 60, 40}, skins.back().get());
  ASSERT_TRUE(window.IsAnchored());
  EXPECT_TRUE(window.IsSliding());
  EXPECT_EQ(window.rect.top, 48);  // at step 0, below the bottom edge
  EXPECT_EQ(services.log, GuiLog{"PlayInterfaceSound(In)"});
  EXPECT_EQ(Slide(&window), std::vector<int>{30});
}

TEST_F(WindowSlideTest, TheNearestEdgeThatIsNotExcluded) {
  RendererOps.screenWidthF = 640.0f;
  RendererOps.screenHeightF = 480.0f;
  const CGuiRect r{120, 0, 520, 100};  // distances: top 100, bottom 480, left 520, right 520
  struct Case {
    int state, flags, edge, hidden, vertical;
  } cases[] = {
      {4, 0, -1, -100, 1},  // the front end: any edge, the top is nearest
      {0, 0, -1, 480, 1},   // a mission with the top edge excluded: the bottom
      {0, 0, 0, 480, 1},    // the requested edge is the excluded one: the nearest other
      {0, 1, 2, -400, 0},   // a requested edge
      {0, 2, 3, 640, 0},
  };
  CGuiWindow probe;
  for (const Case& c : cases) {
    flow.state = c.state;
    flow.flags = static_cast<uint32_t>(c.flags);
    int edge = c.edge;
    EXPECT_EQ(probe.ComputeHiddenPosition(r, &edge), c.hidden) << c.state << " " << c.edge;
    EXPECT_EQ(edge, c.vertical);
  }
}

TEST_F(WindowSlideTest, ShowingDuringASlideOutTurnsItBack) {
  CGuiWindow* window = Anchored({3, 0, 40, 70, 100});
  window->Show(1);
  Slide(window);
  window->Show(0);
  window->Animate(nullptr, 0, 0, 0);
  EXPECT_EQ(window->rect.top, -6);  // step 2
  EXPECT_EQ(window->Show(1), 0);
  EXPECT_EQ(Slide(window), (std::vector<int>{-16, -6, 5}));  // from its present step back in
}

TEST_F(WindowSlideTest, SlideSoundsOfPartsZeroAndOne) {
  CGuiWindow* window = Anchored({1, 0, 100});
  window->Show(1);
  Slide(window);
  window->Show(0);
  Slide(window);
  EXPECT_EQ(services.log, (GuiLog{"PlayInterfaceSound(In)", "PlayInterfaceSound(Out)"}));
  window->Close(0);
  for (int outSound : {2, -1, -2}) {  // an empty slot, a negative index, no part 1
    services.log.clear();
    window = Anchored({1, 0, 100}, outSound);
    window->Show(1);
    Slide(window);
    window->Show(0);
    EXPECT_EQ(services.log, GuiLog{"PlayInterfaceSound(In)"}) << outSound;
    window->Close(0);
  }
}

TEST_F(WindowSlideTest, ChildrenAreLaidOutAsForTheShownWindow) {
  CGuiWindow* window = Anchored({1, 0, 100});
  ASSERT_EQ(window->rect.top, -30);  // 35 above its shown place
  RecordingControl* child = AddControl(window, "c", {12, 10, 18, 20});
  EXPECT_EQ(child->rect.top, -25);
  CGuiRect shownRect;
  window->GetAnchoredRect(&shownRect);
  EXPECT_EQ(shownRect.top, 5);
  window->Show(1);
  Slide(window);
  EXPECT_EQ(child->rect.top, 10);  // moved with the window
  EXPECT_EQ(window->RemoveChild(child), 1);
  EXPECT_EQ(child->rect.top, 10);  // shown: nothing to undo
  window->Show(0);
  Slide(window);
  window->AddChild(child);
  EXPECT_EQ(child->rect.top, -25);
  EXPECT_EQ(window->RemoveChild(child), 1);
  EXPECT_EQ(child->rect.top, 10);
}

}  // namespace
