// Windows: creation and its screen rectangle, the owner-handler protocol of open, show and
// close, the children and their texts, and input inside a window.
#include "gui/gui_window.h"

#include <gtest/gtest.h>

#include "gui/interface_tables.h"
#include "gui/window_manager.h"
#include "tests/support/gui_window_bench.h"

namespace {

using vt_test::GuiLog;
using vt_test::RecordingControl;
using vt_test::WindowBench;

class GuiWindowTest : public WindowBench {};

TEST_F(GuiWindowTest, TemplateRectanglesToScreenRectangles) {
  auto* frame = new CGuiSkinPart;  // frame pieces: left 3, right 4, top 5, bottom 6
  frame->pieces[ePieceLeft].rect = {0, 0, 3, 1};
  frame->pieces[ePieceRight].rect = {0, 0, 4, 1};
  frame->pieces[ePieceTop].rect = {0, 0, 1, 5};
  frame->pieces[ePieceBottom].rect = {0, 0, 1, 6};
  CGuiSkin framed;
  framed.AddPart(frame);
  InterfaceScaleX = 1.5f;
  InterfaceScaleY = 0.5f;
  struct Case {
    uint32_t style;
    CGuiRect rect;
  } cases[] = {
      {0x10000, {0, 0, 64, 48}},             // maximize box: the screen
      {0x40000, {9, 3, 24, 8}},              // thick frame: inset by 4, scaled, no skin frame
      {0x40001, {6, 6, 16, 16}},             // ... absolute: not scaled
      {0xC00000, {3, 1, 30, 10}},            // caption (dialog frame): scaled only
      {0, {0, -4, 34, 16}},                  // plain: scaled, then the skin frame around it
      {0x800000, {1, -4, 32, 15}},           // border: inset by 1 first
      {0x800, {15, 14, 49, 34}},             // centred on the 64 x 48 screen
  };
  const CGuiRect in{2, 2, 20, 20};
  for (const Case& c : cases) {
    CGuiRect out;
    CGuiWindow::TemplateToScreenRect(&out, in, &framed, c.style);
    EXPECT_EQ((std::vector<int>{out.left, out.top, out.right, out.bottom}),
              (std::vector<int>{c.rect.left, c.rect.top, c.rect.right, c.rect.bottom}))
        << std::hex << c.style;
  }
}

TEST_F(GuiWindowTest, CreateEmptyRefusesTwiceAndAWrongSize) {
  CGuiWindow* window = MakeWindow("w", {0, 0, 20, 10});
  EXPECT_EQ(window->windowFlags & (kWindowOpen | kWindowHidden), kWindowOpen | kWindowHidden);
  EXPECT_EQ(window->GetVisualState(), -1);
  EXPECT_NE(window->imeContext, nullptr);
  EXPECT_EQ(window->CreateEmpty(0x400001, {0, 0, 20, 10}, &skin), 0);  // already created

  CGuiSkin fixed;
  fixed.AddPart(new CGuiSkinPart);
  fixed.width = 30;
  CGuiWindow refused;
  EXPECT_EQ(refused.CreateEmpty(0x400001, {0, 0, 20, 10}, &fixed), 0);
  EXPECT_EQ(refused.style, 0u);
  EXPECT_EQ(refused.Open(&WindowBench::Handler, 0, 0, 0), 2);
  EXPECT_EQ(refused.CreateEmpty(0x400001, {0, 0, 30, 10}, &fixed), 1);

  CGuiWindow shown(0x400001 | kStyleVisible, {0, 0, 20, 10}, &skin);
  EXPECT_EQ(shown.GetVisualState(), 0);
  EXPECT_TRUE(shown.style & kStyleVisible);
  EXPECT_EQ(shown.layouts.GetSize(), 1);
}

TEST_F(GuiWindowTest, OpenAndCloseMessages) {
  CGuiWindow* refused = MakeWindow("refused", {0, 0, 20, 10});
  answers[eGuiMsgOpen] = 0;
  EXPECT_EQ(refused->Open(&WindowBench::Handler, 7, 0, 0), 2);
  EXPECT_EQ(GuiWindowStack().GetSize(), 0);
  // Still open-flagged and its handler kept: Close finishes it and says so.
  EXPECT_EQ(refused->Close(3), 1);
  answers.clear();

  CGuiWindow* window = MakeWindow("w", {0, 0, 20, 10});
  window->userWord = 42;
  EXPECT_EQ(window->Open(&WindowBench::Handler, 9, 0, 0), 1);
  EXPECT_EQ(GuiWindowStack().GetSize(), 1);
  EXPECT_TRUE(window->style & kStyleOpened);
  EXPECT_EQ(window->Close(5), 1);
  EXPECT_EQ(window->Close(6), 0);  // not open any more
  EXPECT_EQ(GuiWindowStack().GetSize(), 0);
  EXPECT_EQ(Messages(), (GuiLog{"refused:1,0,7", "refused:2,0,3", "w:1,0,9", "w:14,42,0", "w:2,0,5"}));
  EXPECT_EQ(flow.log, GuiLog{});  // not modal, hides nothing
}

TEST_F(GuiWindowTest, ModalAndWorldHidingWindowsTellTheGameFlow) {
  flow.state = 0;  // a mission runs
  CGuiWindow* window = MakeWindow("w", {0, 0, 20, 10});
  EXPECT_EQ(window->Open(&WindowBench::Handler, 0, 1, 1), 1);
  EXPECT_EQ(GetFocusWindow(), window);
  EXPECT_EQ(GetFocusCapture(), 1);
  EXPECT_EQ(window->windowFlags & (kWindowModal | kWindowHoldsFocus | kWindowHidesWorld),
            kWindowModal | kWindowHoldsFocus | kWindowHidesWorld);
  EXPECT_EQ(window->Show(1), 0);  // was hidden
  EXPECT_EQ(window->Show(1), 1);  // shown already: nothing changes
  EXPECT_EQ(window->Show(0), 1);
  EXPECT_EQ(window->Show(0), 0);
  EXPECT_EQ(window->Close(0), 1);
  EXPECT_EQ(GetFocusWindow(), nullptr);
  EXPECT_EQ(flow.log, (GuiLog{"CloseHelpWindow", "HideWorldViews(0)", "HideWorldViews(1)", "HideWorldViews(0)",
                              "HideWorldViews(0)"}));
}

TEST_F(GuiWindowTest, ChildrenAndTheirTexts) {
  CGuiWindow* window = MakeWindow("w", {0, 0, 40, 40});
  RecordingControl* a = AddControl(window, "a", {0, 0, 10, 10}, 5);
  RecordingControl* b = AddControl(window, "b", {5, 5, 20, 20}, 6);
  EXPECT_EQ(window->AddChild(a), 0);  // already a child
  EXPECT_EQ(window->ElementAt(7, 7), b);  // the later child is on top
  EXPECT_EQ(window->ElementAt(2, 2), a);
  EXPECT_EQ(window->ElementAt(30, 30), nullptr);  // never the window itself
  EXPECT_EQ(window->FindChildById(6), b);
  EXPECT_EQ(window->FindChildById(7), nullptr);

  window->SetChildTextA(5, "caf\xE9");
  EXPECT_EQ(a->text.View(), std::u16string_view(u"caf\u00E9"));
  std::u16string longText(300, u'x');
  window->SetChildTextW(6, longText.c_str());
  CNarrowStr narrow("stale");
  EXPECT_EQ(window->GetChildText(6, &narrow), 259);
  EXPECT_EQ(narrow.GetLength(), 259);
  EXPECT_EQ(window->GetChildText(9, &narrow), 0);
  EXPECT_EQ(narrow.GetLength(), 0);
  window->SetChildTextA(9, "nobody");  // no such child: nothing happens

  CGuiElement stranger;
  const int refs = a->GetRefCount();
  EXPECT_EQ(window->RemoveChild(&stranger), 0);
  window->SetFocusChild(a, 0);
  EXPECT_EQ(window->RemoveChild(a), 1);
  EXPECT_EQ(window->focusChild, nullptr);
  EXPECT_EQ(a->GetRefCount(), refs - 1);

  CGuiWindow* other = MakeWindow("other", {0, 0, 40, 40});
  EXPECT_EQ(other->CopyChildren(window), 1);
  EXPECT_EQ(window->children.GetSize(), 0);
  ASSERT_EQ(other->children.GetSize(), 1);
  EXPECT_EQ(b->parent, other);
}

TEST_F(GuiWindowTest, MouseGoesToTheChildOrTheOwner) {
  CGuiWindow* window = MakeWindow("w", {0, 0, 40, 40});
  OpenWindow(window);
  RecordingControl* child = AddControl(window, "c", {0, 0, 10, 10});
  log.clear();
  EXPECT_EQ(window->OnLeftDown(5, 5, 1), 1);   // the child's answer
  EXPECT_EQ(window->OnMouseMove(20, 30, 0), -1);  // no child: to the owner, -1 whatever it says
  answers[eGuiMsgLeftClick] = 0;
  EXPECT_EQ(window->OnLeftClick(20, 30, 0), 0);
  EXPECT_EQ(log, (GuiLog{"c.down", "w:200,0,1966100", "w:210,0,1966100"}));

  // The capturing focused child gets the mouse outside its rectangle too.
  window->SetFocusChild(child, 1);
  EXPECT_EQ(window->windowFlags & kWindowChildCapture, kWindowChildCapture);
  log.clear();
  window->OnLeftUp(30, 30, 0);
  EXPECT_EQ(log, GuiLog{"c.up"});
}

TEST_F(GuiWindowTest, APressOutsideEveryChildDropsTheFocusedChild) {
  for (int modal : {0, 1}) {
    CGuiWindow* window = MakeWindow(modal ? "modal" : "plain", {0, 0, 40, 40});
    OpenWindow(window, modal);
    RecordingControl* child = AddControl(window, "c", {0, 0, 10, 10});
    window->SetFocusChild(child, 0);
    EXPECT_EQ(GetFocusWindow(), window);
    answers[eGuiMsgLeftDown] = 0;
    log.clear();
    EXPECT_EQ(window->OnLeftDown(30, 30, 1), 0);
    EXPECT_EQ(window->focusChild, nullptr);
    EXPECT_EQ(log, (GuiLog{(modal ? "modal" : "plain") + std::string(":201,0,1966110"), "c.blur"}));
    EXPECT_EQ(window->windowFlags & kWindowHoldsFocus, modal ? kWindowHoldsFocus : 0u);
    EXPECT_EQ(GetFocusWindow(), modal ? window : nullptr);
    EXPECT_EQ(GetFocusCapture(), modal);
    window->Close(0);
  }
}

TEST_F(GuiWindowTest, KeysGoToTheFocusedChildUnlessTheyBypassIt) {
  CGuiWindow* window = MakeWindow("w", {0, 0, 40, 40});
  OpenWindow(window);
  RecordingControl* focused = AddControl(window, "f", {0, 0, 10, 10});
  RecordingControl* labelled = AddControl(window, "m", {10, 0, 20, 10});
  labelled->mnemonic = 'q';
  window->SetFocusChild(focused, 0);
  log.clear();
  const uint32_t keyQ = 'Q' << 8 | 0x10;
  EXPECT_EQ(window->OnKeyDown(keyQ, 0), 1);
  EXPECT_EQ(window->OnKeyDown(keyQ | 0x1000000, 0), 1);  // past the child: the mnemonic takes it
  answers[eGuiMsgKeyDown] = 0;
  EXPECT_EQ(window->OnKeyDown('z' << 8 | 0x2000000, 0), 0);  // no taker: the window drops the focus
  EXPECT_EQ(log, (GuiLog{"f.key", "m.mnemonic", "w:100,0," + std::to_string('z' << 8 | 0x2000000), "f.blur"}));
  EXPECT_EQ(window->windowFlags & kWindowHoldsFocus, kWindowHoldsFocus);
  EXPECT_EQ(GetFocusWindow(), nullptr);
}

}  // namespace
