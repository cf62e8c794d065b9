// Controls: creation inside a window, showing, enabling, the partner, input forwarded to the
// owner, mnemonics, radio group starts, caption text flags and the text helpers.
#include "gui/gui_control.h"

#include <gtest/gtest.h>

#include "gui/interface_tables.h"
#include "gui/text/text_flags.h"
#include "tests/support/gui_window_bench.h"

namespace {

using vt_test::GuiLog;
using vt_test::WindowBench;

// Fixture that makes caption controls in windows of the bench, with the bench's skin unless a test
// passes its own.
class GuiControlTest : public WindowBench {
 protected:
  // A caption control of the window made by Init; the test's reference is released at the end.
  CGuiCaptionControl* MakeControl(CGuiWindow* window, CGuiRect r, int32_t controlId, uint32_t state = 0,
                                  uint32_t placement = kPlacePixels, CGuiSkin* controlSkin = nullptr) {
    auto* control = new CGuiCaptionControl;
    // Init is expected to answer 1 for all callers, including the one whose rectangle is too small
    // for the skin. A refused layout is therefore not a failed creation.
    EXPECT_EQ(
        control->Init(u"text", state, r, controlSkin ? controlSkin : &skin, window, controlId, placement), 1);
    made.push_back(control);
    return control;
  }
  void TearDown() override {
    // The controls are released before the bench goes down, since it owns the default skin they
    // point at.
    for (CGuiControl* control : made) control->Release();
    WindowBench::TearDown();
  }
  std::vector<CGuiControl*> made;
};

std::vector<int> Corners(const CGuiRect& r) { return {r.left, r.top, r.right, r.bottom}; }

TEST_F(GuiControlTest, HiddenControlHasNoLayoutUntilShown) {
  CGuiWindow* window = MakeWindow("w", {0, 0, 200, 100});
  CGuiCaptionControl* control = MakeControl(window, {10, 10, 50, 30}, 7, kControlHidden);
  // Being hidden does not keep a control out of the window: it is a child and open, but has no
  // layout and so cannot be hit.
  ASSERT_EQ(window->children.GetSize(), 1);
  EXPECT_EQ(window->children[0], control);
  EXPECT_EQ(control->IsOpen(), 1);
  EXPECT_EQ(control->GetVisualState(), -1);
  EXPECT_EQ(control->layouts.GetSize(), 0);
  EXPECT_EQ(control->ElementAt(20, 20), nullptr);

  // ShowControl answers the former visibility: 0 here because the control was hidden, nonzero for
  // the first hiding below and 0 again for the second.
  EXPECT_EQ(control->ShowControl(1), 0);
  EXPECT_EQ(control->layouts.GetSize(), 1);
  EXPECT_EQ(control->ElementAt(20, 20), control);

  EXPECT_NE(control->ShowControl(0), 0);
  EXPECT_EQ(control->ShowControl(0), 0);
  EXPECT_EQ(control->ElementAt(20, 20), nullptr);
}

TEST_F(GuiControlTest, EnableControlAnswersThePreviousDisabledBit) {
  CGuiWindow* window = MakeWindow("w", {0, 0, 200, 100});
  CGuiCaptionControl* control = MakeControl(window, {10, 10, 50, 30}, 7);
  EXPECT_EQ(control->EnableControl(0), 0);
  // The disabled bit is the lowest bit of the visual state, so the comparison with 1 holds. The
  // layout must be switched along with it.
  EXPECT_EQ(control->GetVisualState() & kControlDisabled, 1);
  EXPECT_EQ(control->CurrentLayout()->visualState, 1);
  // Disabling twice changes nothing, but the answer is now 1 because the control was already
  // disabled.
  EXPECT_EQ(control->EnableControl(0), 1);
  EXPECT_EQ(control->EnableControl(1), 1);
  EXPECT_EQ(control->GetVisualState(), 0);
}

TEST_F(GuiControlTest, PlacementInTemplateUnitsOrPixels) {
  CGuiWindow* window = MakeWindow("w", {100, 50, 400, 300});
  // The scales are unequal and the window is away from the origin, so a swapped axis or a
  // forgotten offset would change the result.
  InterfaceScaleX = 2.0f;
  InterfaceScaleY = 1.5f;
  CGuiCaptionControl* scaled = MakeControl(window, {10, 10, 31, 21}, 1, 0, 0);
  CGuiCaptionControl* pixels = MakeControl(window, {10, 10, 31, 21}, 2, 0, kPlacePixels);
  // Template units are scaled and moved by the window's corner: left is 100 + 10 * 2 = 120 and
  // right 100 + 31 * 2 = 162. The bottom, 50 + 21 * 1.5 = 81.5, is cut to 81.
  EXPECT_EQ(Corners(scaled->rect), (std::vector<int>{120, 65, 162, 81}));
  // Pixel rectangles are taken as they are, with neither scale nor window offset.
  EXPECT_EQ(Corners(pixels->rect), (std::vector<int>{10, 10, 31, 21}));

  CGuiSkin fixed;  // a fixed 20 x 8 skin placed at the left and bottom of the rectangle
  fixed.AddPart(new CGuiSkinPart);
  fixed.width = 20;
  fixed.height = 8;
  CGuiCaptionControl* fitted = MakeControl(window, {10, 10, 40, 30}, 3, 0, kPlacePixels | 0x4 | 0x2, &fixed);
  // The skin's size replaces the rectangle's. From the left, 10 + 20 = 30 is the new right side;
  // from the bottom, 30 - 8 = 22 is the new top.
  EXPECT_EQ(Corners(fitted->rect), (std::vector<int>{10, 22, 30, 30}));
}

TEST_F(GuiControlTest, RefusedRectangleLeavesAChildWithoutLayout) {
  auto* frame = new CGuiSkinPart;  // needs at least 10 pixels of width
  frame->pieces[ePieceLeft].rect = {0, 0, 5, 1};
  frame->pieces[ePieceRight].rect = {0, 0, 5, 1};
  CGuiSkin wide;
  wide.AddPart(frame);
  CGuiWindow* window = MakeWindow("w", {0, 0, 200, 100});
  // The rectangle is 4 pixels wide while the side pieces need 5 + 5 = 10, so no layout can be
  // built.
  CGuiCaptionControl* control = MakeControl(window, {10, 10, 14, 30}, 4, 0, kPlacePixels, &wide);
  EXPECT_EQ(window->children.GetSize(), 1);
  EXPECT_EQ(control->IsOpen(), 1);
  EXPECT_EQ(control->layouts.GetSize(), 0);
  // The point is inside the rectangle asked for, but without a layout there is nothing to hit.
  EXPECT_EQ(control->ElementAt(12, 20), nullptr);
}

TEST_F(GuiControlTest, UnhandledInputReachesTheOwnerWithTheId) {
  CGuiWindow* window = MakeWindow("w", {0, 0, 200, 100});
  OpenWindow(window);
  MakeControl(window, {10, 10, 50, 30}, 42);
  // Drops what opening the window and creating the control have logged.
  log.clear();
  window->OnLeftDown(20, 15, 0);
  window->OnRightUp(21, 16, 0);
  window->OnMouseMove(22, 17, 0);  // moves are not forwarded by the control
  // The entries show the Windows message number in hexadecimal, the control id and the position
  // with y in the high 16 bits. 15 * 65536 + 20 is 983060, and 16 * 65536 + 21 is 1048597.
  EXPECT_EQ(Messages(), (GuiLog{"w:201,42,983060", "w:205,42,1048597"}));
}

TEST_F(GuiControlTest, HidingHidesThePartnerAndDestroyTakesItAlong) {
  CGuiWindow* window = MakeWindow("w", {0, 0, 200, 100});
  CGuiCaptionControl* control = MakeControl(window, {10, 10, 50, 30}, 1);
  CGuiCaptionControl* hint = MakeControl(window, {60, 10, 90, 30}, 2);
  // Makes hint the partner of control. From here on hiding or destroying control acts on hint as
  // well.
  control->AttachElement(hint);
  control->ShowControl(0);
  // Two separate bits are set: one records that the partner is hidden, the other hides the hint
  // itself.
  EXPECT_EQ(hint->state & (kControlPartnerHidden | kControlHidden), kControlPartnerHidden | kControlHidden);
  EXPECT_EQ(hint->GetVisualState(), -1);
  control->ShowControl(1);
  // Showing the control lifts the partner bit but not the hint's own hidden bit, so the hint does
  // not come back by itself.
  EXPECT_EQ(hint->state & (kControlPartnerHidden | kControlHidden), kControlHidden);

  control->SetStateBits(kControlHidden, 1);  // hiding through the state word hides it as well
  EXPECT_NE(hint->state & kControlPartnerHidden, 0u);

  // Gives the control the focus first, so that the check below proves Destroy takes it away.
  window->SetFocusChild(control, 1);
  control->Destroy();
  EXPECT_EQ(control->IsOpen(), 0);
  EXPECT_EQ(control->partner, nullptr);
  // The hint was never destroyed directly. It closes through the partner link and leaves the
  // window's child list too.
  EXPECT_EQ(hint->IsOpen(), 0);
  EXPECT_EQ(window->focusChild, nullptr);
  EXPECT_EQ(window->children.GetSize(), 0);
}

TEST_F(GuiControlTest, FindMnemonicTakesTheCharacterAfterTheFirstAmpersand) {
  struct Case {
    const char16_t* text;
    int expected;
  } cases[] = {
      {u"&File", 'f'}, {u"S&ave", 'a'}, {u"Save&", -1},      {u"&", -1},
      {u"", -1},       {u"a&&b", '&'},  {u"x&\u00C9", 0xE9}, {u"plain", -1},
  };
  // The first ampersand decides, so "a&&b" gives the second ampersand and not 'b'. Lower case also
  // applies beyond ASCII: 0xC9 becomes 0xE9. A trailing ampersand has no character after it and
  // gives -1.
  for (const Case& c : cases) EXPECT_EQ(FindMnemonic(c.text), c.expected);
}

TEST_F(GuiControlTest, FindGroupStartWalksBackToTheGroupBit) {
  CGuiWindow* window = MakeWindow("w", {0, 0, 200, 100});
  // The order of creation is the order in the child list, so a, b and c have the indexes 0, 1 and
  // 2. The walk goes back through that list.
  CGuiCaptionControl* a = MakeControl(window, {0, 0, 10, 10}, 1);
  CGuiCaptionControl* b = MakeControl(window, {0, 0, 10, 10}, 2, kControlGroupStart);
  CGuiCaptionControl* c = MakeControl(window, {0, 0, 10, 10}, 3);
  // Never initialised, so it is not a child of the window.
  CGuiCaptionControl stranger;
  int index = -1;
  EXPECT_EQ(window->FindGroupStart(c, &index), b);
  EXPECT_EQ(index, 1);
  // A control that carries the group bit is its own start; the walk does not go on to an earlier
  // one.
  EXPECT_EQ(window->FindGroupStart(b, &index), b);
  // With no group bit before it, the first child counts as the start.
  EXPECT_EQ(window->FindGroupStart(a, &index), a);
  EXPECT_EQ(index, 0);
  // For a control that is not in the list the answer is also the first child, not null.
  EXPECT_EQ(window->FindGroupStart(&stranger, &index), a);
  EXPECT_EQ(index, 0);
}

TEST_F(GuiControlTest, CaptionStateBitsToTextFlags) {
  struct Case {
    uint32_t state;
    int32_t flags;
  } cases[] = {
      {0, kTextLeft | kTextTop},
      {kCaptionCentred | kCaptionRight, kTextTop},
      {kCaptionRight, kTextRight | kTextTop},
      {kCaptionBottom | kCaptionVCentred, kTextLeft | kTextBottom},
      {kCaptionVCentred, kTextLeft},
      {kCaptionWordWrap | kCaptionTags, kTextLeft | kTextTop | kTextWordWrap | kTextTags},
  };
  // The flags come from the state word alone, so the control needs no window or skin.
  CGuiCaptionControl control;
  // Centred wins over right and bottom wins over vertically centred. Centring has no flag of its
  // own here: it is the absence of left and right, or of top and bottom.
  for (const Case& c : cases) {
    control.state = c.state;
    EXPECT_EQ(control.GetTextFlags(), c.flags) << std::hex << c.state;
  }
}

TEST_F(GuiControlTest, NarrowTextIsCutTo259Characters) {
  CGuiWindow* window = MakeWindow("w", {0, 0, 200, 100});
  CGuiCaptionControl* control = MakeControl(window, {10, 10, 50, 30}, 1);
  control->SetTextA(CNarrowStr(std::string(300, 'x').c_str()));
  // Setting the text keeps all 300 characters; the cut happens when it is read back as narrow
  // text.
  EXPECT_EQ(control->caption.GetLength(), 300);
  CNarrowStr narrow;
  control->GetTextA(&narrow);
  EXPECT_EQ(narrow.GetLength(), 259);
  CWideStr wide;
  control->GetTextW(&wide);
  // The wide getter has no such limit, so the caption itself was not shortened.
  EXPECT_EQ(wide.GetLength(), 300);
}

}  // namespace
