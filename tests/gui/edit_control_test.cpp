// The edit control with the owner's notifications and the clipboard recorded: typing, Enter and
// tabs, caret keys and Shift selections, Delete, Insert and Backspace, copy and paste, digits
// only, passwords, the character limit from ES_OEMCONVERT, the selection word and text flags,
// caret following on a long line, and the input-method context on focus changes.
#include "gui/controls/edit_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/ime_context.h"
#include "gui/interface_tables.h"
#include "gui/text/gui_text_layout.h"
#include "gui/window_styles.h"
#include "platform/clipboard.h"
#include "tests/support/gui_bar_skins.h"
#include "tests/support/gui_window_bench.h"
#include "tests/support/test_font.h"

namespace {

using vt_test::GuiLog;
using vt_test::MakeBarSkin;
using vt_test::SetInterfaceSkin;
using vt_test::WindowBench;

constexpr uint32_t kMultiLine = 0x4, kPassword = 0x20, kAutoV = 0x40, kAutoH = 0x80, kOem = 0x400;
constexpr uint32_t kReadOnly = 0x800, kNumber = 0x2000, kVScroll = 0x200000;
constexpr uint32_t kShift = 0x4, kCtrl = 0x8;
constexpr uint32_t kBack = 0x08, kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28;
constexpr uint32_t kHome = 0x24, kEnd = 0x23, kPageDown = 0x22, kInsert = 0x2D, kDelete = 0x2E;
constexpr int kTextSkin = 23;

// The key word of a typed character: its code-page character in bits 8-15.
uint32_t Typed(char c) { return static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8 | (c >= 'a' && c <= 'z' ? c - 32 : c); }

class EditTest : public WindowBench {
 protected:
  void SetUp() override {
    WindowBench::SetUp();
    vt_test::MakeDefaultBarSkins();
    // Font 0: 6 pixels a character, lines of 10; font 1: every character 10 wide.
    InterfaceFonts.Add(vt_test::MakeTestFont(new vt_test::TestGlyphSource));
    auto* wide = new vt_test::TestGlyphSource;
    wide->defaultAdvance = 9;
    InterfaceFonts.Add(vt_test::MakeTestFont(wide));
    CGuiSkin* editSkin = MakeBarSkin({2, 2, 2, 2}, 10, 10, 0, 0, {13, 10, 12, kTextSkin});
    FindSkinPart(editSkin, 0)->data[0] = 0;
    CGuiSkin* focusedLook = MakeBarSkin({2, 2, 2, 2}, 10, 10, 0, 0);  // the look with the focus bit
    CGuiSkinPart* focused = FindSkinPart(focusedLook, 0);
    focused->AddRef();
    focused->key = kEditFocused;
    focused->data[0] = 0;
    editSkin->AddPart(focused);
    delete focusedLook;
    SetInterfaceSkin(kEditSkin, editSkin);
    CGuiSkin* textSkin = MakeBarSkin({}, 10, 10, 0, 0);
    FindSkinPart(textSkin, 0)->data[0] = 1;
    SetInterfaceSkin(kTextSkin, textSkin);
    pal::SetClipboardRecorder(&clipboard);
    window = MakeWindow("w", {0, 0, 300, 200});
    OpenWindow(window);
    log.clear();
  }
  void TearDown() override {
    pal::SetClipboardRecorder(nullptr);
    for (CGuiEdit* edit : edits) edit->Release();
    WindowBench::TearDown();
    FreeInterfaceResources();
  }
  // A focused edit of 104 x 24 pixels (inner 100 x 20) holding the text, caret at its end.
  CGuiEdit* Edit(uint32_t style = 0, const char16_t* text = u"", CGuiRect r = {0, 0, 104, 24}) {
    auto* edit = new CGuiEdit;
    EXPECT_EQ(edit->Init(kWsShownInPixels | style, r, window, 7, nullptr), 1);
    edits.push_back(edit);
    edit->SetText(text);
    if (!edit->IsReadOnly()) edit->caret = edit->text.GetLength();
    edit->SetFocus(0);
    log.clear();
    return edit;
  }
  GuiLog Sent() {
    GuiLog out = Messages();
    log.clear();
    return out;
  }
  static std::u16string Text(CGuiEdit* edit) { return std::u16string(edit->text.View()); }
  static std::string Note(uint32_t message, int32_t value) {
    char line[48];
    snprintf(line, sizeof line, "w:%X,7,%d", message, value);
    return line;
  }

  CGuiWindow* window = nullptr;
  std::vector<CGuiEdit*> edits;
  pal::ClipboardRecord clipboard;
};

TEST_F(EditTest, TypingInsertsAndReports) {
  CGuiEdit* edit = Edit(0, u"hello");
  edit->caret = 1;
  edit->OnKeyDown(kRight, kShift);
  edit->OnKeyDown(kRight, kShift);
  EXPECT_EQ(edit->selectionStart, 1);
  EXPECT_EQ(edit->selectionEnd, 3);
  Sent();
  edit->OnKeyDown(Typed('x'), 0);  // over the selection
  EXPECT_EQ(Text(edit), u"hxlo");
  EXPECT_EQ(edit->caret, 2);
  EXPECT_FALSE(edit->HasSelection());
  EXPECT_EQ(Sent(), (GuiLog{Note(0x102, 'x'), Note(0x400, 0), Note(0x300, 0)}));

  answers[0x102] = 0;  // the owner refuses the character
  edit->OnKeyDown(Typed('y'), 0);
  EXPECT_EQ(Text(edit), u"hxlo");
  EXPECT_EQ(Sent(), (GuiLog{Note(0x102, 'y')}));
  answers.erase(0x102);

  answers[0x106] = 0;  // the owner keeps a key for itself
  EXPECT_EQ(edit->OnKeyDown(kLeft, 0), 0);
  EXPECT_EQ(edit->caret, 2);
}

TEST_F(EditTest, EnterTabsAndDigits) {
  CGuiEdit* single = Edit(0, u"ab");
  EXPECT_EQ(single->OnKeyDown(13 << 8 | 0x0D, 0), 1);
  EXPECT_EQ(Text(single), u"ab");
  EXPECT_EQ(Sent(), (GuiLog{Note(0x102, 13), Note(0x501, 1)}));

  CGuiEdit* multi = Edit(kMultiLine, u"ab", {0, 30, 104, 80});
  multi->OnKeyDown(13 << 8 | 0x0D, 0);
  EXPECT_EQ(Text(multi), u"ab\n");

  CGuiEdit* digits = Edit(kNumber, u"1", {0, 90, 104, 114});
  for (uint32_t key : {Typed('5'), Typed('a'), 13u << 8 | 0x0D, 9u << 8 | 0x09}) digits->OnKeyDown(key, 0);
  EXPECT_EQ(Text(digits), u"15");
  EXPECT_EQ(Sent(), (GuiLog{Note(0x102, '5'), Note(0x400, 0), Note(0x300, 0)}));

  // A tab is at most 8 spaces and never more than the room: 5 of room give 3.
  CGuiEdit* limited = Edit(0, u"abc", {0, 120, 104, 144});
  limited->limit = 8;
  EXPECT_EQ(limited->InsertText(u"\t"), 6);
  EXPECT_EQ(Text(limited), u"abc   ");
  limited->SetText(u"x\ty\x01z");
  EXPECT_EQ(Text(limited), u"x    y z");  // the tab's spaces leave room for what follows
  limited->limit = 100;
  limited->SetText(u"x\ty\x01z");
  EXPECT_EQ(Text(limited), u"x        y z");
  EXPECT_EQ(limited->caret, 0);  // SetText leaves the caret at the start
}

TEST_F(EditTest, CaretKeysAndShiftSelections) {
  CGuiEdit* edit = Edit(kMultiLine, u"abcd\nef\nghij", {0, 0, 104, 54});
  struct Case {
    int from;
    uint32_t key;
    int to;
  } cases[] = {
      {1, kUp, 1},   {3, kDown, 7},  {6, kDown, 9},   {11, kUp, 7},  {6, kUp, 1},   {10, kDown, 10},
      {6, kHome, 5}, {6, kEnd, 7},   {0, kLeft, 0},   {12, kRight, 12}, {6, kPageDown, 12}, {4, kUp, 4},
  };
  for (const Case& c : cases) {
    edit->caret = c.from;
    Sent();
    edit->OnKeyDown(c.key, 0);
    EXPECT_EQ(edit->caret, c.to) << c.from << " key " << c.key;
    if (c.from == c.to) EXPECT_EQ(Sent(), (GuiLog{Note(0x106, static_cast<int>(c.key))})) << "no change sent";
  }
  edit->caret = 0;
  edit->OnKeyDown(kRight, kShift);
  edit->OnKeyDown(kRight, kShift);
  edit->OnKeyDown(kLeft, kShift);
  EXPECT_EQ(edit->selectionStart, 0);
  EXPECT_EQ(edit->selectionEnd, 1);
  edit->OnKeyDown(kLeft, kShift);  // back to empty: no selection
  EXPECT_FALSE(edit->HasSelection());
  edit->caret = 3;
  edit->OnKeyDown(kLeft, kShift);
  edit->OnKeyDown(kRight, 0);  // without Shift the selection goes
  EXPECT_FALSE(edit->HasSelection());
}

TEST_F(EditTest, ClipboardKeys) {
  CGuiEdit* edit = Edit(kMultiLine, u"ab\ncd", {0, 0, 104, 54});
  edit->caret = 0;
  edit->OnKeyDown(kPageDown, kShift);
  edit->OnKeyDown(kInsert, kCtrl);  // copy
  EXPECT_EQ(clipboard.text, u"ab\r\ncd");
  EXPECT_EQ(Text(edit), u"ab\ncd");
  edit->OnKeyDown(kDelete, kShift);  // cut
  EXPECT_EQ(Text(edit), u"");
  edit->OnKeyDown(kInsert, kShift);  // paste: one line feed again
  EXPECT_EQ(Text(edit), u"ab\ncd");
  EXPECT_EQ(edit->caret, 5);

  clipboard.text = u"one\r\ntwo\nthree";
  CGuiEdit* single = Edit(0, u"", {0, 60, 304, 84});
  single->OnKeyDown(kInsert, kShift);
  EXPECT_EQ(Text(single), u"one two three");

  // Shift+Insert replaces the selection; a clipboard that cannot be read pastes nothing.
  single->selectionStart = 0;
  single->selectionEnd = 3;
  clipboard.text = u"1";
  single->OnKeyDown(kInsert, kShift);
  EXPECT_EQ(Text(single), u"1 two three");
  clipboard.refuseReads = true;
  single->OnKeyDown(kInsert, kShift);
  EXPECT_EQ(Text(single), u"1 two three");
}

TEST_F(EditTest, DeleteAndBackspace) {
  CGuiEdit* edit = Edit(0, u"abcd");
  edit->caret = 0;
  edit->selectionStart = 0;
  edit->selectionEnd = 2;
  Sent();
  edit->OnKeyDown(kBack, 0);  // at 0 nothing happens, selection or not
  EXPECT_EQ(Text(edit), u"abcd");
  EXPECT_EQ(Sent(), (GuiLog{Note(0x106, kBack)}));
  edit->caret = 3;
  edit->OnKeyDown(kBack, 0);  // the selection goes
  EXPECT_EQ(Text(edit), u"cd");
  EXPECT_EQ(edit->caret, 0);
  edit->caret = 1;
  edit->OnKeyDown(kBack, 0);
  EXPECT_EQ(Text(edit), u"d");
  edit->OnKeyDown(kDelete, 0);
  EXPECT_EQ(Text(edit), u"");
  edit->OnKeyDown(kDelete, 0);  // nothing after the caret
  EXPECT_EQ(Text(edit), u"");
}

TEST_F(EditTest, ReadOnlyPasswordAndLimit) {
  CGuiEdit* readOnly = Edit(kReadOnly, u"fixed");
  EXPECT_EQ(readOnly->caret, -1);
  EXPECT_EQ(readOnly->OnKeyDown(Typed('x'), 0), 0);
  EXPECT_EQ(Text(readOnly), u"fixed");
  readOnly->OnKeyDown(kLeft, 0);
  EXPECT_EQ(Sent(), (GuiLog{Note(0x106, kLeft)}));

  CGuiEdit* password = Edit(kPassword | kMultiLine, u"ab\ncde", {0, 30, 104, 80});
  EXPECT_EQ(std::u16string(password->GetTextPtr()->View()), u"**\n***");
  EXPECT_EQ(password->GetText(), CWideStr(u"ab\ncde"));

  struct Case {
    uint32_t style;
    CGuiRect r;
    int32_t limit;
  } cases[] = {
      {kOem, {0, 90, 104, 114}, 10},               // 100 / 10
      {kOem | kMultiLine, {0, 120, 104, 144}, 20},  // two whole lines of 10
      {0, {0, 150, 104, 174}, 0x7FFFFFFF},
  };
  for (const Case& c : cases) EXPECT_EQ(Edit(c.style, u"", c.r)->limit, c.limit) << c.style;
  CGuiSkinPart* frame = FindSkinPart(InterfaceSkins[kEditSkin], 0);
  frame->data[6] = 99;  // a text skin that does not exist: the limit stays
  EXPECT_EQ(Edit(kOem, u"", {150, 0, 254, 24})->limit, 0x7FFFFFFF);
}

TEST_F(EditTest, SelectionWordAndTextFlags) {
  CGuiEdit* edit = Edit(0, u"abcdef");
  edit->caret = 3;
  EXPECT_EQ(edit->GetSelection(), static_cast<int32_t>(3 | 0x3FEu << 10 | 0x3FDu << 20));
  edit->selectionStart = 1;
  edit->selectionEnd = 4;
  EXPECT_EQ(edit->GetSelection(), static_cast<int32_t>(3 | 1u << 10 | 4u << 20));
  edit->caret = 2000;  // past the field
  EXPECT_EQ(edit->GetSelection() & 0x3FF, 0x3FF);
  window->SetFocusChild(nullptr, 0);
  edit->caret = 3;
  EXPECT_EQ(edit->GetSelection() & 0x3FF, 0x3FF);  // no focus, no caret shown

  struct Case {
    uint32_t style;
    int32_t flags;
  } cases[] = {
      {0, 0x1 | 0x20 | 0x100 | 0x4},
      {0x1, 0x1 | 0x20 | 0x100},                        // centred
      {0x2, 0x1 | 0x20 | 0x100 | 0x8},                  // right
      {0x100 | 0x800000, 0x1 | 0x20 | 0x100 | 0x4 | 0x10 | 0x40},  // wrap, tags
      {kReadOnly, 0x1 | 0x20 | 0x4},
  };
  for (const Case& c : cases) EXPECT_EQ(Edit(c.style, u"", {0, 30, 104, 54})->GetTextFlags(), c.flags) << c.style;
  edit->horizontalOffset = 0x123;
  edit->verticalOffset = 20;
  EXPECT_EQ(edit->GetTextFlags() >> 12, 0x123 | 20 << 10);
}

TEST_F(EditTest, LongLineFollowsItsCaretPastTwelveBits) {
  CGuiEdit* edit = Edit(kAutoH, u"");
  edit->SetStyleBit19(1);  // no horizontal bar: the edit follows the caret itself
  edit->SetText(std::u16string(200, u'w').c_str());  // 1,200 pixels
  edit->caret = 0;
  edit->OnKeyDown(kEnd, 0);
  const int x = 200 * 6;
  EXPECT_GE(edit->horizontalOffset, x - 100);
  EXPECT_LE(edit->horizontalOffset, x);
  edit->OnKeyDown(kHome, 0);
  EXPECT_EQ(edit->horizontalOffset, 0);
  int caretX = 0, caretY = 0;
  edit->caret = 170;
  edit->GetCaretPoint(&caretX, &caretY);
  EXPECT_EQ(caretX, 170 * 6);
  EXPECT_EQ(caretY, 0);
}

TEST_F(EditTest, BarsAndVerticalFollowing) {
  CGuiEdit* edit = Edit(kMultiLine | kVScroll | kAutoV, u"", {0, 0, 104, 34});  // 3 lines
  ASSERT_NE(edit->verticalBar, nullptr);
  EXPECT_TRUE(edit->verticalBar->state & kControlDisabled);
  for (int i = 0; i < 5; ++i) edit->OnKeyDown(13 << 8 | 0x0D, 0);  // 6 lines
  EXPECT_FALSE(edit->verticalBar->state & kControlDisabled);
  EXPECT_EQ(edit->verticalBar->maximum, 4);  // (60 - 30) / 10 + 1
  EXPECT_EQ(edit->verticalOffset, 30);       // the caret's line is the last one shown
  edit->OnKeyDown(kPageDown + 0, 0);
  edit->caret = 0;
  edit->OnKeyDown(kRight, 0);
  edit->OnKeyDown(kLeft, 0);
  EXPECT_EQ(edit->verticalOffset, 0);
  edit->OnMouseWheel(10, 10, -120, 0);  // one line down
  EXPECT_EQ(edit->verticalBar->position, 1);
  EXPECT_EQ(edit->verticalOffset, 10);
}

TEST_F(EditTest, FocusActivatesTheWindowsInputContext) {
  ASSERT_NE(window->imeContext, nullptr);
  EXPECT_NE(window->imeContext->candidateList, nullptr);
  EXPECT_EQ(window->children.GetSize(), 0);  // the context's own controls stay out
  CGuiEdit* edit = Edit(0, u"x");
  EXPECT_EQ(ActiveImeContext(), window->imeContext);
  EXPECT_EQ(window->imeContext->activeEdit, edit);
  EXPECT_EQ(window->imeContext->TakeKey(Typed('a'), 0), 0);  // no input method here
  CGuiEdit* readOnly = Edit(kReadOnly, u"r", {0, 30, 104, 54});  // takes the focus from the first
  EXPECT_EQ(ActiveImeContext(), nullptr);
  EXPECT_EQ(window->imeContext->previousEdit, edit);
  EXPECT_TRUE(readOnly->state & kEditFocused);
  edit->SetFocus(0);
  ASSERT_EQ(ActiveImeContext(), window->imeContext);
  readOnly->OnFocus(1);  // a read-only edit leaves the context alone
  readOnly->OnFocus(0);
  EXPECT_EQ(ActiveImeContext(), window->imeContext);
  EXPECT_EQ(window->imeContext->activeEdit, edit);
  window->Close(0);  // closing deactivates
  EXPECT_EQ(ActiveImeContext(), nullptr);
  EXPECT_EQ(window->imeContext->previousEdit, edit);
}

TEST_F(EditTest, ClickPlacesTheCaretAndReports) {
  CGuiEdit* edit = Edit(0, u"abcdef");
  CGuiTextLayout* layout = edit->CurrentLayout();
  ASSERT_NE(layout, nullptr);
  ASSERT_GE(layout->textQuads.GetSize(), 4);
  const int x = layout->textQuads[2].rect.right;  // just past the third character
  window->OnLeftDown(x, 10, 1);
  window->OnLeftUp(x, 10, 0);
  EXPECT_EQ(edit->caret, 3);
  int captured = 1;
  EXPECT_EQ(window->GetFocusChild(&captured), edit);
  EXPECT_EQ(captured, 0);
  EXPECT_EQ(edit->OnLeftClick(5, 6, 0), 1);
  EXPECT_EQ(Sent(), (GuiLog{Note(0x210, PackGuiPoint(5, 6))}));
}

TEST_F(EditTest, ScrollingTextRefusesFocusAndTakesItsRange) {
  auto* credits = new CGuiEdit;
  ASSERT_EQ(credits->Init(kWsShownInPixels | kMultiLine | kReadOnly, {0, 0, 104, 54}, window, 8, nullptr),
            1);
  edits.push_back(credits);
  credits->textScrolling = 1;
  credits->SetText(u"1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
  EXPECT_EQ(credits->OnFocus(1), 0);
  EXPECT_FALSE(credits->state & kEditFocused);
  ASSERT_NE(credits->verticalBar, nullptr);
  EXPECT_EQ(credits->verticalBar->maximum, 100 - 50 * 2 / 3);  // ten lines of 10, less 2/3 of 50
  EXPECT_EQ(credits->horizontalBar, nullptr);
  credits->VerticalScrolled(30, 1);  // pixels of the element's own scroll
  EXPECT_EQ(credits->textOffset, -30);
  EXPECT_EQ(credits->Reserved18(), 1);
  EXPECT_EQ(credits->verticalBar->position, 30);
}

TEST_F(EditTest, DragScrollingAMultiLineEdit) {
  CGuiEdit* edit = Edit(kMultiLine | kVScroll, u"1\n2\n3\n4\n5\n6\n7\n8", {0, 0, 104, 34});
  ASSERT_NE(edit->verticalBar, nullptr);
  services.buttons = 0x02;
  window->OnRightDown(50, 20, 2);
  services.log.clear();
  EXPECT_EQ(window->OnMouseMove(50, 20, 2), -1);  // armed at the start point
  EXPECT_EQ(window->OnMouseMove(53, 22, 2), -1);  // 3 + 1 does not exceed 5
  EXPECT_EQ(window->OnMouseMove(50, 26, 2), 2);   // 6: dragging; below the start: up, already at 0
  EXPECT_EQ(edit->verticalBar->position, 0);
  EXPECT_EQ(window->OnMouseMove(50, 10, 2), 2);  // above: one line down
  EXPECT_EQ(edit->verticalBar->position, 1);
  EXPECT_EQ(edit->verticalOffset, 10);
  EXPECT_EQ(services.log, (GuiLog{"SetInputCursor 400,160", "SetInputCursor 400,160"}));
  services.buttons = 0;
  Sent();
  window->OnRightUp(50, 10, 0);  // ends the drag without a message
  EXPECT_EQ(Sent(), GuiLog{});
  EXPECT_EQ(edit->dragState, 0u);

  CGuiEdit* single = Edit(0, u"x", {0, 40, 104, 64});
  window->OnRightDown(10, 50, 2);  // a single-line edit passes the buttons on
  window->OnRightUp(10, 50, 0);
  EXPECT_EQ(Sent(), (GuiLog{Note(0x204, PackGuiPoint(10, 50)), Note(0x205, PackGuiPoint(10, 50))}));
  EXPECT_EQ(single->OnMouseWheel(10, 50, 120, 0), 0);
}

}  // namespace
