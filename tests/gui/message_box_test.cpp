// Message boxes: the buttons and default of a type, the answer written on a click, the pause
// of a system-modal box, and the width rules of the layout.
#include "gui/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/frame_state.h"
#include "core/str_convert.h"
#include "core/translation_hook.h"
#include "graphics/renderer_ops.h"
#include "gui/controls/static_control.h"
#include "gui/gui_button.h"
#include "gui/interface_tables.h"
#include "gui/text/gui_font.h"
#include "gui/text/text_measure.h"
#include "tests/support/gui_bar_skins.h"
#include "tests/support/gui_window_bench.h"
#include "tests/support/test_font.h"

namespace {

using vt_test::GuiLog;
using vt_test::MakeBarSkin;
using vt_test::SetInterfaceSkin;
using vt_test::WindowBench;

// The low bits pick the set of buttons and 0x100 makes the second one the default, so the two are
// joined with a bitwise or: 3 | 0x100 is Yes, No and Cancel with No as the default.
constexpr uint32_t kYesNoCancel = 3, kDefaultButton2 = 0x100;

// The pause state the GUI reads through FrameStateSources. The bench only logs a SetGamePaused
// call, so a test has to change this value by hand to play the game's part.
int g_paused = 0;
int Paused() { return g_paused; }

// All the captions arrive in one string split at semicolons, so their order matters: swapping two
// entries would put the wrong caption on a button id. Any other key comes back as its own text,
// widened.
int Translate(CWideStr& out, const char* key) {
  if (std::string(key) == "translateInterfaceStandardButtons") {
    out = u"OK;Cancel;Yes;No;Retry;Abort;Ignore";
    return 1;
  }
  return AssignNarrowToWide(out, key);
}

class MessageBoxTest : public WindowBench {
 protected:
  void SetUp() override {
    WindowBench::SetUp();
    SetScreenSize(640, 480);
    // Characters 6 wide, lines 10 high. Box skin 0: frame 2 each side (values -4 as read);
    // push buttons (skin 3): edges 2 + 2, 12 high; the text on skin 2.
    InterfaceFonts.Add(vt_test::MakeTestFont(new vt_test::TestGlyphSource));
    CGuiSkin* box = MakeBarSkin({2, 2, 2, 2}, 10, 10, 0, 0);
    // The layout subtracts these sizes, so -4 adds 4: the box becomes 24 - (-4) = 28 wider than
    // its content.
    box->width = box->height = -4;
    SetInterfaceSkin(0, box);
    CGuiSkin* button = MakeBarSkin({2, 2, 0, 0}, 10, 10, 0, 12);
    FindSkinPart(button, 0)->data[0] = 0;
    button->width = -4;
    SetInterfaceSkin(kPushButtonSkin, button);
    CGuiSkin* text = MakeBarSkin({}, 10, 10, 0, 0);
    FindSkinPart(text, 0)->data[0] = 0;
    SetInterfaceSkin(2, text);
    SetTranslationCallback(Translate);
    g_paused = 0;
    // This global now points at a function of this file, as the translation callback does, so
    // TearDown has to reset both.
    FrameStateSources.isSimulationPaused = Paused;
    log.clear();
  }
  void TearDown() override {
    FrameStateSources.isSimulationPaused = nullptr;
    SetTranslationCallback(nullptr);
    // Closes whatever a test left open. The break is needed when the focus is not a CGuiWindow or
    // Close refuses: the focus would stay where it is and the loop would not end.
    while (GetFocusWindow()) {
      CGuiWindow* top = dynamic_cast<CGuiWindow*>(GetFocusWindow());
      if (!top || !top->Close(-1)) break;
    }
    FreeInterfaceResources();  // while the renderer can still free the textures' device copies
    WindowBench::TearDown();
  }
  // The cast skips the text label, which is child 0. Child order is kept, so index 1 is the second
  // button of the type.
  static std::vector<CGuiButton*> Buttons(CGuiWindow* box) {
    std::vector<CGuiButton*> out;
    for (int i = 0; i < box->children.GetSize(); ++i)
      if (auto* b = dynamic_cast<CGuiButton*>(box->children[i])) out.push_back(b);
    return out;
  }
  // Presses and releases at the button's centre, sent through the box so that its own hit testing
  // finds the button. Without a caller's handler this closes the box, so its pointers should not
  // be used afterwards unless a reference is held.
  static void Click(CGuiWindow* box, CGuiButton* button) {
    const int x = (button->rect.left + button->rect.right) / 2, y = (button->rect.top + button->rect.bottom) / 2;
    box->OnLeftDown(x, y, 1);
    box->OnLeftUp(x, y, 0);
  }
};

TEST_F(MessageBoxTest, YesNoCancelWithTheSecondAsDefault) {
  // Starts at 99 so that the -1 checked below must have been written by opening the box.
  int32_t answer = 99;
  CGuiWindow* box = MessageBoxGui(u"Save?", kYesNoCancel | kDefaultButton2, nullptr, &answer, nullptr, nullptr, 0);
  ASSERT_NE(box, nullptr);
  // The click at the end closes the box; this reference keeps the object valid for the IsOpen
  // check after it.
  CRefPtr<CGuiWindow> hold = HoldRef(box);
  EXPECT_EQ(answer, -1);
  EXPECT_TRUE(box->IsOpen());
  EXPECT_EQ(GetFocusWindow(), box);
  std::vector<CGuiButton*> buttons = Buttons(box);
  ASSERT_EQ(buttons.size(), 3u);
  const char16_t* captions[] = {u"Yes", u"No", u"Cancel"};
  // The standard Windows answers for Yes, No and Cancel, in the order of the buttons.
  const int32_t ids[] = {6, 7, 2};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(std::u16string(buttons[i]->GetText().View()), captions[i]);
    EXPECT_EQ(buttons[i]->id, ids[i]);
    EXPECT_EQ(buttons[i]->Kind(), i == 1 ? eButtonDefaultPush : eButtonPush) << i;
  }
  auto* label = dynamic_cast<CGuiStatic*>(box->children[0]);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->id, -1);
  Click(box, buttons[2]);
  EXPECT_EQ(answer, 2);
  EXPECT_FALSE(box->IsOpen());
}

TEST_F(MessageBoxTest, SystemModalPausesUnlessAlreadyPaused) {
  int32_t answer = 0;
  // 0x1000 is the system-modal bit. The button type is 0, a single OK, which answers 1.
  CGuiWindow* box = MessageBoxGui(u"Pause", 0x1000, nullptr, &answer, nullptr, nullptr, 0);
  ASSERT_NE(box, nullptr);
  // The flag remembers that this box took the pause, which is what entitles it to end the pause on
  // closing.
  EXPECT_TRUE(box->windowFlags & kWindowPausedGame);
  EXPECT_EQ(flow.log, (GuiLog{"SetGamePaused(1)", "CloseHelpWindow"}));  // a modal window opens
  flow.log.clear();
  g_paused = 1;  // the game took the pause
  Click(box, Buttons(box)[0]);
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(flow.log, GuiLog{"SetGamePaused(0)"});

  flow.log.clear();
  g_paused = 1;  // paused before the box: left alone
  box = MessageBoxGui(u"Again", 0x1000, nullptr, &answer, nullptr, nullptr, 0);
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->windowFlags & kWindowPausedGame);
  Click(box, Buttons(box)[0]);
  // The log was not cleared after opening, so this one entry covers both opening and closing:
  // neither touched the pause.
  EXPECT_EQ(flow.log, GuiLog{"CloseHelpWindow"});
}

TEST_F(MessageBoxTest, TheOwnHandlerGetsTheOpenAndTheClick) {
  // Type 1 is OK and Cancel. With a handler and no answer pointer, the click is reported as a
  // message and the box stays open.
  CGuiWindow* box = MessageBoxGui(u"x", 1 | 0x2000, &WindowBench::Handler, nullptr, nullptr, nullptr, 0);
  ASSERT_NE(box, nullptr);
  names[box] = "box";
  Click(box, Buttons(box)[1]);
  GuiLog messages = Messages();
  ASSERT_GE(messages.size(), 1u);
  // The middle value is the id of Cancel. Just the last message is compared, as others may come
  // before it.
  EXPECT_EQ(messages.back(), "box:0,2,0");
  EXPECT_TRUE(box->IsOpen());  // the caller's handler closes it
  box->Close(-1);
}

TEST_F(MessageBoxTest, TheBoxWidthRules) {
  CGuiFont* font = InterfaceFonts[0];
  auto measured = [font](const char16_t* text) { return MeasureGuiTextW(text, 0, font, 0, nullptr); };
  // One "OK" button: M = caption + edges 4; each button M - Bw = M + 4 wide; row R = M + 4 + 24.
  const int m = measured(u"OK").width + 4;
  const char16_t* longText = u"A rather long line of text";
  // Makes sure the second case tests the text rule: 26 characters of 6 are 156, while M = 12 + 4 =
  // 16 and 3 x M = 48.
  ASSERT_GT(measured(longText).width, 3 * m);
  struct Case {
    const char16_t* text;
    int width;  // max(R, text width, 3 x M) + 2 x Bh - Ww
  } cases[] = {
      {u"a", 3 * m + 24 + 4},  // 3 x M wins over the row and the text
      {longText, measured(longText).width + 24 + 4},
  };
  for (const Case& c : cases) {
    // For "a" the row is 16 + 4 + 24 = 44 and the text 6, so 48 wins; the box is 48 + 28 = 76 wide
    // and starts at (640 - 76) / 2 = 282.
    CGuiWindow* box = MessageBoxGui(c.text, 0, nullptr, nullptr, nullptr, nullptr, 0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->rect.right - box->rect.left, c.width);
    EXPECT_EQ(box->rect.bottom - box->rect.top, measured(c.text).height + 30 + 4);  // th + 5 x Bh / 2 - Wh
    EXPECT_EQ(box->rect.left, (640 - c.width) / 2);                                  // centred
    std::vector<CGuiButton*> buttons = Buttons(box);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->rect.right - buttons[0]->rect.left, m + 4);
    EXPECT_EQ(buttons[0]->rect.bottom - buttons[0]->rect.top, 12);
    Click(box, buttons[0]);
  }
}

// One-letter captions keep the button, and with it the box, narrow enough for the small raster.
int ShortCaptions(CWideStr& out, const char* key) {
  if (std::string(key) == "translateInterfaceStandardButtons") {
    out = u"O;C;Y;N;R;A;I";
    return 1;
  }
  return AssignNarrowToWide(out, key);
}

TEST_F(MessageBoxTest, DrawnOnTheScreen) {
  // The box is centred on the screen size, so that size must equal the raster's for the rectangles
  // to be usable as pixel positions.
  RendererOps.screenWidth = raster.width;
  RendererOps.screenHeight = raster.height;
  RendererOps.screenWidthF = static_cast<float>(raster.width);
  RendererOps.screenHeightF = static_cast<float>(raster.height);
  SetTranslationCallback(ShortCaptions);
  // The order fixes the texture numbers: red becomes 0 and green 1, the last arguments of the two
  // skins below. Red is the low byte of the colour.
  for (uint32_t colour : {0xFF0000FFu, 0xFF00FF00u}) {
    CTexture* texture = MakeTexture(colour == 0xFF0000FFu ? "Box" : "Button", 8, 8, {colour});
    AddTextureRef(texture);
    InterfaceTextures.Add(texture);
  }
  // A red box (texture 0 over its inner area) with one green button 4 high (texture 1).
  CGuiSkin* box = MakeBarSkin({2, 2, 2, 2}, 8, 8, 0, 0, {}, 0);
  box->width = box->height = -4;
  SetInterfaceSkin(0, box);
  CGuiSkin* button = MakeBarSkin({2, 2, 0, 0}, 8, 8, 0, 4, {}, 1);
  FindSkinPart(button, 0)->data[0] = 0;
  button->width = -4;
  SetInterfaceSkin(kPushButtonSkin, button);
  CGuiWindow* shown = MessageBoxGui(u"a", 0, nullptr, nullptr, nullptr, nullptr, 0);
  ASSERT_NE(shown, nullptr);
  std::vector<CGuiButton*> buttons = Buttons(shown);
  ASSERT_EQ(buttons.size(), 1u);
  raster.Clear(0);
  DrawWindows();
  const CGuiRect& r = shown->rect;
  const CGuiRect& b = buttons[0]->rect;
  ASSERT_GE(r.left, 0);
  ASSERT_LE(r.right, raster.width);
  EXPECT_EQ(raster.Pixel(r.left + 3, r.bottom - 3) & 0xFFFFFF, 0x0000FFu);  // the box's inner area
  EXPECT_EQ(raster.Pixel(b.left + 3, b.top + 1) & 0xFFFFFF, 0x00FF00u);     // inside the button's edges
  // A box that starts at column 0 has nothing to its left, so the first column past its right edge
  // is read instead.
  EXPECT_EQ(raster.Pixel(r.left - 1 < 0 ? r.right : r.left - 1, r.top + 2), 0u);  // outside
}

}  // namespace
