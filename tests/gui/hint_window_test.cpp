// Hints over their controls: shown the frame after the pointer rests in the trigger rectangle
// over the owner, placed below the pointer or above it at the bottom and kept on the screen,
// staying put while the pointer moves inside, hidden when it leaves or the control hides.
#include "gui/hint_window.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/renderer_ops.h"
#include "gui/interface_tables.h"
#include "tests/support/gui_bar_skins.h"
#include "tests/support/gui_window_bench.h"
#include "tests/support/test_font.h"

namespace {

using vt_test::WindowBench;

class HintTest : public WindowBench {
 protected:
  void SetUp() override {
    WindowBench::SetUp();
    RendererOps.screenWidth = 640;
    RendererOps.screenHeight = 480;
    InterfaceFonts.Add(vt_test::MakeTestFont(new vt_test::TestGlyphSource));
    CGuiSkin* hintSkin = vt_test::MakeBarSkin({2, 2, 2, 2}, 10, 10, 0, 0);
    FindSkinPart(hintSkin, 0)->data[0] = 0;
    hintSkin->width = hintSkin->height = -4;  // no fixed size: the frame, negated
    vt_test::SetInterfaceSkin(kHintSkin, hintSkin);
    window = MakeWindow("w", {0, 0, 640, 480});
    OpenWindow(window);
  }
  void TearDown() override {
    for (CGuiHint* hint : hints) hint->Release();
    WindowBench::TearDown();
    FreeInterfaceResources();
  }
  CGuiHint* Hint(vt_test::RecordingControl* control) {
    auto* hint = new CGuiHint;
    EXPECT_EQ(hint->Attach(u"tip", control, 0, nullptr, nullptr), 1);
    hints.push_back(hint);
    return hint;
  }
  void Pointer(int x, int y) {
    services.cursorX = static_cast<float>(x * 8);
    services.cursorY = static_cast<float>(y * 8);
  }
  static bool Shown(CGuiHint* hint) { return hint->GetVisualState() == 0; }

  CGuiWindow* window = nullptr;
  std::vector<CGuiHint*> hints;
};

TEST_F(HintTest, ShownTheFrameAfterThePointerRestsAndKeptInPlace) {
  vt_test::RecordingControl* control = AddControl(window, "c", {100, 100, 200, 130});
  CGuiHint* hint = Hint(control);
  EXPECT_EQ(control->partner, hint);
  EXPECT_EQ(hint->GetLayer(), 1);
  EXPECT_EQ(hint->HitTest(hint->rect.left, hint->rect.top), 0);
  const int width = hint->rect.right - hint->rect.left, height = hint->rect.bottom - hint->rect.top;
  EXPECT_EQ(height, 10 + 4);  // the text and the frame
  Pointer(150, 110);
  hint->OnTimer(10);
  EXPECT_FALSE(Shown(hint));
  hint->OnTimer(10);  // the same frame: still waiting
  EXPECT_FALSE(Shown(hint));
  hint->OnTimer(11);
  ASSERT_TRUE(Shown(hint));
  EXPECT_EQ(hint->rect.left, 150);
  EXPECT_EQ(hint->rect.top, 110 + 24);
  Pointer(170, 120);  // moving inside keeps the place
  hint->OnTimer(12);
  EXPECT_EQ(hint->rect.left, 150);
  EXPECT_EQ(hint->rect.right - hint->rect.left, width);
  Pointer(300, 300);  // leaving hides it
  hint->OnTimer(13);
  EXPECT_FALSE(Shown(hint));
  EXPECT_EQ(hint->hoverStart, kNotHovering);
}

TEST_F(HintTest, NearTheBottomRightCornerAboveThePointerAndInsideTheScreen) {
  vt_test::RecordingControl* control = AddControl(window, "c", {560, 440, 640, 480});
  CGuiHint* hint = Hint(control);
  const int width = hint->rect.right - hint->rect.left, height = hint->rect.bottom - hint->rect.top;
  Pointer(635, 470);
  hint->OnTimer(1);
  hint->OnTimer(2);
  ASSERT_TRUE(Shown(hint));
  EXPECT_EQ(hint->rect.top, 470 - height);
  EXPECT_EQ(hint->rect.right, 640);
  EXPECT_EQ(hint->rect.right - hint->rect.left, width);
}

TEST_F(HintTest, CoveredOwnerHiddenControlAndClosing) {
  vt_test::RecordingControl* control = AddControl(window, "c", {100, 100, 200, 130});
  CGuiHint* hint = Hint(control);
  CGuiWindow* cover = MakeWindow("cover", {140, 90, 260, 160});
  OpenWindow(cover);
  Pointer(150, 110);
  hint->OnTimer(1);
  hint->OnTimer(2);
  EXPECT_FALSE(Shown(hint));  // another window is over the owner there
  RemoveWindow(cover);

  hint->OnTimer(3);
  hint->OnTimer(4);
  ASSERT_TRUE(Shown(hint));
  control->ShowControl(0);  // the control hides: the hint goes and stays off
  EXPECT_FALSE(Shown(hint));
  hint->OnTimer(5);
  hint->OnTimer(6);
  EXPECT_FALSE(Shown(hint));
  control->ShowControl(1);
  hint->OnTimer(7);
  hint->OnTimer(8);
  EXPECT_TRUE(Shown(hint));

  hint->Close();
  EXPECT_FALSE(hint->IsOpen());
  for (int i = 0; i < GuiWindowStack().GetSize(); ++i) EXPECT_NE(GuiWindowStack()[i], hint);
}

}  // namespace
