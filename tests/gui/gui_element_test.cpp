// The element base: creation against the skin's frame and fixed size, hit tests and the
// frame-inner rectangle.
#include "gui/gui_element.h"

#include <gtest/gtest.h>

#include "gui/gui_skin.h"
#include "gui/text/gui_text_layout.h"

namespace {

class GuiElementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* frame = new CGuiSkinPart;
    frame->pieces[ePieceLeft].rect = {0, 0, 3, 1};
    frame->pieces[ePieceRight].rect = {0, 0, 4, 1};
    frame->pieces[ePieceTop].rect = {0, 0, 1, 5};
    frame->pieces[ePieceBottom].rect = {0, 0, 1, 6};
    skin.AddPart(frame);
  }
  CGuiSkin skin;
  CGuiElement element;
};

TEST_F(GuiElementTest, CreateNeedsRoomForTheFrameAndTheFixedSize) {
  struct Case {
    CGuiRect rect;
    int32_t fixedWidth, fixedHeight;
    int result;
  } cases[] = {
      {{0, 0, 7, 11}, 0, 0, 1},                                  // exactly the frame
      {{0, 0, 6, 11}, 0, 0, 0},                                  // narrower than the side edges
      {{0, 0, 7, 10}, 0, 0, 0},                                  // lower than the top and bottom edges
      {{0, 0, 30, 20}, 30, 0, 1},                                // the fixed width
      {{0, 0, 31, 20}, 30, 0, 0},  {{0, 0, 30, 20}, -7, 20, 1},  // a negative width value fixes nothing
      {{0, 0, 30, 20}, -7, 21, 0},
  };
  for (const Case& c : cases) {
    CGuiElement e;
    skin.width = c.fixedWidth;
    skin.height = c.fixedHeight;
    EXPECT_EQ(e.Create(c.rect, &skin), c.result) << c.rect.right << "x" << c.rect.bottom;
    EXPECT_EQ(e.flags, c.result ? kElementCreated | kElementNeedsLayout : 0u);
    EXPECT_EQ(e.skin, c.result ? &skin : nullptr);
  }
  EXPECT_EQ(element.Create({1, 2, 3, 4}, nullptr), 1);  // no skin: any rectangle
  EXPECT_EQ(element.flags, kElementCreated);
}

TEST_F(GuiElementTest, HitTestNeedsALayoutAndNoHiding) {
  ASSERT_EQ(element.Create({10, 10, 30, 30}, &skin), 1);
  EXPECT_EQ(element.ElementAt(10, 10), nullptr);  // no layout yet
  element.layouts.Add(new CGuiTextLayout);
  EXPECT_EQ(element.ElementAt(10, 10), &element);
  EXPECT_EQ(element.HitTest(29, 29), 1);
  EXPECT_EQ(element.HitTest(30, 29), 0);
  EXPECT_EQ(element.HitTest(29, 30), 0);
  EXPECT_EQ(element.HitTest(9, 15), 0);
  element.flags |= kElementHidden;
  EXPECT_EQ(element.HitTest(15, 15), 0);
}

TEST_F(GuiElementTest, FrameInnerRectangleIsInsetByTheEdges) {
  ASSERT_EQ(element.Create({10, 10, 40, 40}, &skin), 1);
  CGuiRect inner;
  element.GetFrameInnerRect(&inner);
  EXPECT_EQ(inner.left, 13);
  EXPECT_EQ(inner.top, 15);
  EXPECT_EQ(inner.right, 36);
  EXPECT_EQ(inner.bottom, 34);
  CGuiSkin frameless;  // no frame part: empty pieces, no inset
  element.skin = &frameless;
  element.GetClientRect(&inner);
  EXPECT_EQ(inner.left, 10);
  EXPECT_EQ(inner.bottom, 40);
}

}  // namespace
