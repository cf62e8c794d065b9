// Scroll, track and progress bars: the track and thumb from the skins, hit parts, dragging,
// arrow steps and track clicks through the window's input with the owner's messages recorded,
// positions and ranges, empty ranges and tracks, and the progress fill's revealed picture.
#include <gtest/gtest.h>

#include <vector>

#include "gui/controls/progress_bar.h"
#include "gui/controls/range_control.h"
#include "gui/interface_tables.h"
#include "gui/text/gui_text_layout.h"
#include "gui/window_styles.h"
#include "tests/support/gui_bar_skins.h"
#include "tests/support/gui_window_bench.h"

namespace {

using vt_test::GuiLog;
using vt_test::MakeBarSkin;
using vt_test::SetInterfaceSkin;
using vt_test::WindowBench;

// Drives real bar controls inside a bench window and compares their geometry, their stored
// position and the messages that reach the window. The fixture installs the default skins, opens
// one 300 x 200 window and releases the bars at the end. Mouse input goes to the window and not to
// the bar, so focus and capture take part in the result. A recorded line reads
// window:code,id,position, where 114 is sent while a part is held and 115 closes the action. Sent
// empties the log, so the checks depend on the order of the input.
constexpr uint32_t kVert = 0x1;
constexpr uint32_t kDisabled = 0x08000000;
constexpr int kId = 7;

class BarsTest : public WindowBench {
 protected:
  // The skins go in before any bar is made, because Init takes edges and thumb size from them. The
  // log is cleared last, so messages from opening the window do not show up in a test's first
  // check.
  void SetUp() override {
    WindowBench::SetUp();
    vt_test::MakeDefaultBarSkins();
    window = MakeWindow("w", {0, 0, 300, 200});
    OpenWindow(window);
    log.clear();
  }
  // Bars are released while the window and the skins still exist; the skin tables are freed last
  // because the bars point into them.
  void TearDown() override {
    for (CGuiControl* control : made) control->Release();
    WindowBench::TearDown();
    FreeInterfaceResources();
  }
  // Registers the control as soon as it is made, so an ASSERT that leaves the test early still has
  // it released in TearDown.
  template <class T>
  T* Keep(T* control) {
    made.push_back(control);
    return control;
  }
  // A horizontal bar 120 x 10 at the origin: track from 10, 90 long, thumb 10 wide.
  CGuiScrollBar* ScrollBar(int32_t low, int32_t high, int32_t barId = kId, CGuiRect r = {0, 0, 120, 10}) {
    auto* bar = Keep(new CGuiScrollBar);
    // ASSERT needs a function returning void, so a failed Init is reported here and the bar is
    // returned all the same.
    EXPECT_EQ(bar->Init(kWsShownInPixels, r, window, barId, nullptr), 1);
    bar->SetRange(low, high, 1);
    return bar;
  }
  // Coordinates are the window's. The default y of 5 suits a bar at 0 to 10; a bar placed lower
  // needs its own y.
  void Press(int x, int y = 5) { window->OnLeftDown(x, y, 1); }
  void Move(int x, int y = 5) { window->OnMouseMove(x, y, 1); }
  void Release(int x, int y = 5) { window->OnLeftUp(x, y, 0); }
  // The messages are copied before the log is emptied, so a check sees what was sent since the
  // previous call.
  GuiLog Sent() {
    GuiLog out = Messages();
    log.clear();
    return out;
  }

  CGuiWindow* window = nullptr;
  // These references keep a bar readable even after a test has called Destroy on it.
  std::vector<CGuiControl*> made;
};

TEST_F(BarsTest, TrackAndThumbComeFromTheSkins) {
  CGuiScrollBar* bar = ScrollBar(0, 10);
  EXPECT_EQ(bar->trackStart, 10);
  EXPECT_EQ(bar->trackLength, 90);
  // The bar has a single child. Arrows and track are not children but stretches of the bar that
  // HitPart tells apart.
  ASSERT_NE(bar->GetChild(0), nullptr);
  EXPECT_EQ(bar->GetChild(1), nullptr);
  const CGuiRect& t = bar->thumb->rect;
  EXPECT_EQ((std::vector<int>{t.left, t.top, t.right, t.bottom}), (std::vector<int>{10, 0, 20, 10}));
  EXPECT_EQ(bar->skin, InterfaceSkins[kHorizontalScrollBarSkin]);

  auto* vertical = Keep(new CGuiScrollBar);
  // Measured along the height, 100 - 10 - 10 - 10 leaves 70. The null skin argument lets the style
  // bit pick the skin.
  ASSERT_EQ(vertical->Init(kWsShownInPixels | kVert, {200, 0, 210, 100}, window, kId, nullptr), 1);
  EXPECT_TRUE(vertical->IsVertical());
  EXPECT_EQ(vertical->skin, InterfaceSkins[kVerticalScrollBarSkin]);
  EXPECT_EQ(vertical->trackStart, 10);
  EXPECT_EQ(vertical->trackLength, 70);

  CGuiSkin* own = MakeBarSkin({4, 4, 0, 0}, 10, 10, 0, 10, {14});
  SetInterfaceSkin(30, own);
  auto* skinned = Keep(new CGuiScrollBar);
  // A skin handed to Init wins over the one the style would pick, and its first edge of 4 becomes
  // the track start.
  ASSERT_EQ(skinned->Init(kWsShownInPixels, {0, 20, 120, 30}, window, kId, own), 1);
  EXPECT_EQ(skinned->skin, own);
  EXPECT_EQ(skinned->trackStart, 4);
}

TEST_F(BarsTest, FitPlacementByStyleBits) {
  // Both skins now have a fixed length of 40 and thickness of 10, so a bar is smaller than the
  // rectangle it gets and has to be placed inside it.
  SetInterfaceSkin(kVerticalScrollBarSkin, MakeBarSkin({0, 0, 10, 10}, 10, 10, 10, 40, {11}));
  SetInterfaceSkin(kHorizontalScrollBarSkin, MakeBarSkin({10, 10, 0, 0}, 10, 10, 40, 10, {14}));
  struct Case {
    uint32_t style;
    std::vector<int> expected;
  } cases[] = {
      {kVert, {10, 30, 20, 70}}, {kVert | 2, {10, 0, 20, 40}}, {kVert | 4, {10, 60, 20, 100}},
      {0, {30, 45, 70, 55}},     {2, {0, 45, 40, 55}},         {4, {60, 45, 100, 55}},
  };
  for (const Case& c : cases) {
    auto* bar = Keep(new CGuiScrollBar);
    // Bit 2 puts the 40 pixels at the start, bit 4 at the end, and neither centres them: (100 -
    // 40) / 2 = 30. The thickness is centred in each case, giving 10 to 20 in a width of 30 and 45
    // to 55 in a height of 100.
    CGuiRect r = (c.style & kVert) ? CGuiRect{0, 0, 30, 100} : CGuiRect{0, 0, 100, 100};
    ASSERT_EQ(bar->Init(kWsShownInPixels | c.style, r, window, kId, nullptr), 1);
    EXPECT_EQ((std::vector<int>{bar->rect.left, bar->rect.top, bar->rect.right, bar->rect.bottom}), c.expected)
        << "style " << c.style;
  }
}

// Parts before the thumb are positive and those after it negative: 1 and -1 are the arrows, 2 and
// -2 the track, 0 the thumb. A part includes its first pixel but not its end, so 55 is thumb and
// 65 is track.
TEST_F(BarsTest, HitPartsAlongTheBar) {
  CGuiScrollBar* bar = ScrollBar(0, 10);
  bar->SetPosition(5, 1);  // thumb at 55..65
  struct Case {
    int x, part, stepping;
  } cases[] = {{0, 1, 1},   {9, 1, 1},   {10, 2, 1}, {54, 2, 1},   {55, 0, 0},
               {64, 0, 0},  {65, -2, -1}, {109, -2, -1}, {110, -1, -1}, {119, -1, -1}};
  for (const Case& c : cases) EXPECT_EQ(bar->HitPart(c.x), c.part) << c.x;
  // With this flag the track answers like the arrow on its side: 2 becomes 1 and -2 becomes -1.
  bar->state |= kRangeTrackSteps;
  for (const Case& c : cases) EXPECT_EQ(bar->HitPart(c.x), c.stepping) << c.x;
}

TEST_F(BarsTest, DraggingTheThumbReportsWhileMovingAndOnceAtTheEnd) {
  CGuiScrollBar* bar = ScrollBar(0, 10);
  // 15 is the middle of the thumb at 10 to 20, so the press captures the mouse without moving the
  // thumb or sending a message.
  Press(15);
  int captured = 0;
  EXPECT_EQ(window->GetFocusChild(&captured), bar);
  EXPECT_EQ(captured, 1);
  Move(60);  // offset 60 - 5 - 10 = 45: the middle of the track
  EXPECT_EQ(bar->thumb->rect.left, 55);
  EXPECT_EQ(bar->fraction, 0.0f);  // unchanged while dragging
  Move(500);                        // past the end
  EXPECT_EQ(bar->thumb->rect.left, 100);
  Move(-20);                        // before the start
  EXPECT_EQ(bar->thumb->rect.left, 10);
  Move(60);
  EXPECT_EQ(Sent(), (GuiLog{"w:114,7,5", "w:114,7,10", "w:114,7,0", "w:114,7,5"}));
  Release(60);
  EXPECT_EQ(Sent(), (GuiLog{"w:115,7,5"}));
  EXPECT_EQ(bar->position, 5);
  EXPECT_FLOAT_EQ(bar->fraction, 0.5f);
  EXPECT_EQ(window->GetFocusChild(nullptr), nullptr);
  Release(60);  // no capture any more: nothing
  EXPECT_EQ(Sent(), GuiLog{});
}

TEST_F(BarsTest, ArrowsStepOncePerMoveWhileThePointerStaysOnThem) {
  CGuiScrollBar* bar = ScrollBar(0, 10);
  // The press alone does not step; the moves do, and at the low end they still report 0.
  Press(5);  // start arrow at position 0
  Move(5);
  Move(5);
  Release(5);
  EXPECT_EQ(Sent(), (GuiLog{"w:114,7,0", "w:114,7,0", "w:115,7,0"}));

  Press(115);  // end arrow
  Move(115);
  Move(116);
  Move(60);  // off the arrow: no step
  Move(118);
  Release(118);
  // The capture survives the move to 60, because the move to 118 steps again without a new press.
  EXPECT_EQ(Sent(), (GuiLog{"w:114,7,1", "w:114,7,2", "w:114,7,3", "w:115,7,3"}));
  EXPECT_EQ(bar->position, 3);
  EXPECT_EQ(bar->thumb->rect.left, 10 + 27);
}

TEST_F(BarsTest, TrackClickCentresTheThumbAndReportsOnce) {
  CGuiScrollBar* bar = ScrollBar(0, 10);
  Press(80);  // offset 80 - 5 - 10 = 65 of 90: position 7
  int captured = 0;
  // A track click takes no capture; press and release together give a single message.
  EXPECT_NE(window->GetFocusChild(&captured), bar);
  Release(80);
  EXPECT_EQ(Sent(), (GuiLog{"w:115,7,7"}));
  EXPECT_EQ(bar->position, 7);
  const int centre = (bar->thumb->rect.left + bar->thumb->rect.right) / 2;
  // 65 / 90 of the range is about 7.2. Whole position 7 stands for a thumb at 73 to 83 with its
  // centre at 78, which the tolerance admits.
  EXPECT_NEAR(centre, 80, 3);

  bar->state |= kRangeTrackSteps;  // the track steps like the arrows: captured, one step a move
  Press(30);
  Move(30);
  Release(30);
  EXPECT_EQ(Sent(), (GuiLog{"w:114,7,6", "w:115,7,6"}));
}

TEST_F(BarsTest, DisabledAndSilentBars) {
  CGuiScrollBar* disabled = Keep(new CGuiScrollBar);
  ASSERT_EQ(disabled->Init(kWsShownInPixels | kDisabled, {0, 0, 120, 10}, window, kId, nullptr), 1);
  Press(80);
  Release(80);
  EXPECT_EQ(disabled->position, 0);
  disabled->Destroy();

  // With id -1 the bar follows the drag to position 5 but tells the owner nothing.
  CGuiScrollBar* silent = ScrollBar(0, 10, -1, {0, 20, 120, 30});
  Press(15, 25);
  Move(60, 25);
  Release(60, 25);
  EXPECT_EQ(silent->position, 5);
  EXPECT_EQ(Sent(), GuiLog{});
}

TEST_F(BarsTest, ScrollBarPositionsAndRanges) {
  CGuiScrollBar* bar = ScrollBar(0, 10);
  // SetPosition refuses a value outside the range and returns 0, whereas SetRange pulls the
  // position in.
  EXPECT_EQ(bar->SetPosition(11, 1), 0);
  EXPECT_EQ(bar->SetPosition(-1, 1), 0);
  EXPECT_EQ(bar->position, 0);
  EXPECT_EQ(bar->SetPosition(10, 1), 1);
  EXPECT_EQ(bar->thumb->rect.left, 100);
  bar->SetRange(0, 4, 1);  // clamped into the new range
  EXPECT_EQ(bar->position, 4);
  EXPECT_EQ(Sent(), GuiLog{});  // no notification from either

  bar->SetRange(3, 3, 1);  // empty: hidden, and not shown again by a valid range
  EXPECT_TRUE(bar->IsHidden());
  bar->SetRange(0, 10, 1);
  EXPECT_TRUE(bar->IsHidden());

  CGuiScrollBar* disabled = Keep(new CGuiScrollBar);
  ASSERT_EQ(disabled->Init(kWsShownInPixels | kDisabled, {0, 20, 120, 30}, window, kId, nullptr), 1);
  // Being disabled already, this bar is not hidden by the empty range.
  disabled->SetRange(5, 5, 1);
  EXPECT_FALSE(disabled->IsHidden());
}

TEST_F(BarsTest, TrackBarLimitsAndPositions) {
  auto* bar = Keep(new CGuiTrackBar);
  ASSERT_EQ(bar->Init(kWsShownInPixels | kVert, {0, 0, 120, 10}, window, kId, nullptr), 1);
  EXPECT_FALSE(bar->IsVertical());  // always horizontal
  EXPECT_EQ(bar->skin, InterfaceSkins[kTrackBarSkin]);
  EXPECT_EQ(bar->maximum, 100);
  bar->SetPosition(50);
  EXPECT_EQ(bar->thumb->rect.left, 55);
  // The last argument decides whether the thumb follows. With 1, position 60 in 60 to 80 is
  // fraction 0, so the thumb returns to 10.
  bar->SetRangeLimits(60, 80, 0);  // clamped up to the minimum, the thumb left where it was
  EXPECT_EQ(bar->position, 60);
  EXPECT_EQ(bar->thumb->rect.left, 55);
  bar->SetRangeLimits(60, 80, 1);
  EXPECT_EQ(bar->thumb->rect.left, 10);
  bar->SetRangeLimits(90, 70, 0);  // up to 90, then down to 70
  EXPECT_EQ(bar->position, 70);
  bar->SetRangeLimits(0, 100, 1);
  bar->SetPosition(150);  // stored as it is; the thumb stays on its track
  EXPECT_EQ(bar->position, 150);
  EXPECT_EQ(bar->thumb->rect.left, 100);
  EXPECT_EQ(Sent(), GuiLog{});
  Press(60);  // track: 60 - 5 - 10 = 45 of 90
  EXPECT_EQ(Sent(), (GuiLog{"w:115,7,50"}));
}

TEST_F(BarsTest, EmptyRangesAndTracksGiveFractionZero) {
  auto* bar = Keep(new CGuiTrackBar);
  ASSERT_EQ(bar->Init(kWsShownInPixels, {0, 0, 120, 10}, window, kId, nullptr), 1);
  // A range of no width would mean a division by zero; the fraction is 0 instead and input keeps
  // reporting the one position, 5.
  bar->SetRangeLimits(5, 5, 1);
  EXPECT_EQ(bar->fraction, 0.0f);
  Press(15);
  Move(60);
  Release(60);
  Press(80);
  EXPECT_EQ(Sent(), (GuiLog{"w:114,7,5", "w:115,7,5", "w:115,7,5"}));
  EXPECT_EQ(PositionFraction(5, 5, 5), 0.0f);
  EXPECT_EQ(SnapToPosition(0.5f, -1, 5, 5), 0.0f);

  // 30 wide: the edges and the thumb fill it, the track has no length.
  CGuiScrollBar* tight = ScrollBar(0, 10, kId, {0, 20, 30, 30});
  EXPECT_EQ(tight->trackLength, 0);
  Press(15, 25);
  Move(25, 25);
  Release(25, 25);
  Press(25, 25);
  EXPECT_EQ(tight->fraction, 0.0f);
  EXPECT_EQ(tight->position, 0);
  // The number of messages is left open; whatever is sent must end in position 0.
  for (const std::string& line : Sent()) EXPECT_EQ(line.substr(line.rfind(',')), ",0") << line;
}

TEST_F(BarsTest, ProgressFillRevealsItsPicture) {
  CTexture* texture = MakeTexture("Fill", 100, 100, {0xFF00FF00});
  AddTextureRef(texture);
  InterfaceTextures.Add(texture);
  SetInterfaceSkin(kProgressBarSkin, MakeBarSkin({2, 2, 2, 2}, 10, 10, 0, 0, {18}));
  SetInterfaceSkin(18, MakeBarSkin({}, 100, 6, 100, 6, {}, 0));
  SetInterfaceSkin(19, MakeBarSkin({}, 6, 100, 6, 100, {}, 0));

  auto* wide = Keep(new CGuiProgressBar);
  ASSERT_EQ(wide->Init(kWsShownInPixels, {0, 0, 104, 10}, window, kId, nullptr), 1);
  EXPECT_EQ(wide->fillLength, 100);
  wide->SetPosition(25);
  ASSERT_NE(wide->fill, nullptr);
  EXPECT_EQ(wide->GetChild(0), wide->fill);
  const CGuiRect& f = wide->fill->rect;
  EXPECT_EQ((std::vector<int>{f.left, f.top, f.right, f.bottom}), (std::vector<int>{2, 2, 27, 8}));
  CGuiTextLayout* layout = wide->fill->CurrentLayout();
  ASSERT_NE(layout, nullptr);
  ASSERT_EQ(layout->frameQuads.GetSize(), 1);
  // The picture is uncovered and not squeezed: 25 of the texture's 100 columns and 6 of its 100
  // rows are mapped.
  EXPECT_FLOAT_EQ(layout->frameQuads[0].uv.uRight, 0.25f);
  EXPECT_FLOAT_EQ(layout->frameQuads[0].uv.vBottom, 0.06f);

  SetInterfaceSkin(kProgressBarSkin, MakeBarSkin({2, 2, 2, 2}, 10, 10, 0, 0, {19}));
  auto* tall = Keep(new CGuiProgressBar);
  ASSERT_EQ(tall->Init(kWsShownInPixels, {200, 0, 210, 104}, window, kId, nullptr), 1);
  tall->SetRangeLimits(0, 200);
  // 50 of 200 is a quarter of the 100 pixels. The upright fill grows from the bottom edge at 102,
  // so its top is 102 - 25 = 77.
  tall->SetPosition(50);
  const CGuiRect& g = tall->fill->rect;
  EXPECT_EQ((std::vector<int>{g.left, g.top, g.right, g.bottom}), (std::vector<int>{202, 77, 208, 102}));
  EXPECT_FLOAT_EQ(tall->fill->CurrentLayout()->frameQuads[0].uv.vBottom, 0.25f);

  tall->SetPosition(400);  // beyond the range: no more than the bar
  EXPECT_EQ(tall->fill->rect.top, 2);
  tall->SetRangeLimits(0, 0);  // empty range: no fill
  EXPECT_EQ(tall->fill->rect.top, 102);
  EXPECT_EQ(Sent(), GuiLog{});
}

}  // namespace
