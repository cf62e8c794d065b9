// Windows from dialog templates written with the resource compiler: the window rectangle by
// style, sliding edges from the exStyle, hidden windows, the control of every class code,
// refused class names in both layouts, ordinal titles, skipped items and cut templates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/str_convert.h"
#include "core/translation_hook.h"
#include "graphics/renderer_ops.h"
#include "gui/controls/anim_button.h"
#include "gui/controls/combo_box.h"
#include "gui/controls/picture_control.h"
#include "gui/controls/progress_bar.h"
#include "gui/controls/static_control.h"
#include "gui/controls/tab_control.h"
#include "gui/controls/video_control.h"
#include "gui/interface_tables.h"
#include "tests/support/gui_bar_skins.h"
#include "tests/support/gui_window_bench.h"
#include "tests/support/test_font.h"
#include "tools/rescomp/resource_script.h"

namespace {

using vt_test::MakeBarSkin;
using vt_test::SetInterfaceSkin;
using vt_test::WindowBench;

// The template bytes of the script's only dialog.
std::string TemplateBytes(const std::string& script) {
  std::vector<rescomp::ScriptItem> items;
  std::string error;
  EXPECT_TRUE(rescomp::ParseResourceScript(script, "t.txt", &items, &error)) << error;
  // A script that fails to parse is recorded by the EXPECT above without ending the test, so the
  // list may be empty here. The empty string then stands for a template of no bytes, and items[0]
  // is not read.
  return items.empty() ? std::string() : items[0].item.bytes;
}

// Only one key is changed. Any other text passes through as it is, so the tests can tell a
// translated title from one that was merely copied.
int Translate(CWideStr& out, const char* key) {
  if (std::string(key) == "translateOk") {
    out = u"OK!";
    return 1;
  }
  return AssignNarrowToWide(out, key);
}

std::vector<int> Corners(const CGuiRect& r) { return {r.left, r.top, r.right, r.bottom}; }

class WindowTemplateTest : public WindowBench {
 protected:
  // The base SetUp runs first because the skins, fonts and flow state are laid over what it
  // prepares. The log is cleared last, so a test starts without the entries that the setup itself
  // caused.
  void SetUp() override {
    WindowBench::SetUp();
    vt_test::MakeDefaultBarSkins();
    InterfaceFonts.Add(vt_test::MakeTestFont(new vt_test::TestGlyphSource));
    // Window skin 0 with a frame of 2, 3, 4, 5 (left, right, top, bottom); every control kind's
    // default skin a plain one.
    CGuiSkin* frame = MakeBarSkin({2, 3, 4, 5}, 10, 10, 0, 0);
    FindSkinPart(frame, 0)->data[0] = 0;
    SetInterfaceSkin(0, frame);
    for (int index : {2, 3, 6, 8, 17, 20, 21, 47, 54}) {
      CGuiSkin* plain = MakeBarSkin({}, 10, 10, 0, 0);
      FindSkinPart(plain, 0)->data[0] = 0;
      SetInterfaceSkin(index, plain);
    }
    SetTranslationCallback(Translate);
    flow.state = 4;  // the front end: windows slide from any edge
    log.clear();
  }
  // Windows are released before the bench is torn down and before the interface resources are
  // freed, since they were built with those skins and fonts.
  void TearDown() override {
    SetTranslationCallback(nullptr);
    for (CGuiWindow* window : made) window->Release();
    WindowBench::TearDown();
    FreeInterfaceResources();
  }
  // A window from the script's template; *result gets CreateFromTemplateBytes' answer.
  CGuiWindow* FromScript(const std::string& script, int* result, CGuiSkin* skin = nullptr) {
    // The bytes live only until this helper returns, while the tests go on using the window.
    // Nothing in the window may therefore point into the template.
    const std::string bytes = TemplateBytes(script);
    auto* window = new CGuiWindow;
    // Recorded before the template is read, so that a window whose template is refused is still
    // released in TearDown.
    made.push_back(window);
    *result = window->CreateFromTemplateBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), skin,
                                              "t.txt");
    return window;
  }
  std::vector<CGuiWindow*> made;
};

// All cases start from 5, 5, 25, 15 at scale 2. With WS_BORDER the inset gives 6, 6, 24, 14,
// scaling gives 12, 12, 48, 28, and the frame of 2, 3, 4, 5 gives 10, 8, 51, 33. WS_CAPTION is
// only scaled, although its bits include those of WS_BORDER, so the two must be told apart by the
// whole mask. DS_ABSALIGN leaves the numbers unscaled. DS_CENTER places the scaled 40 x 20 at (64
// - 40) / 2 = 12 and (48 - 20) / 2 = 14.
TEST_F(WindowTemplateTest, TheWindowRectangleByStyle) {
  InterfaceScaleX = 2.0f;
  InterfaceScaleY = 2.0f;
  struct Case {
    const char* style;
    std::vector<int> corners;
  } cases[] = {
      // Inset by the border (1), scaled, grown by the skin frame.
      {"WS_BORDER", {10, 8, 51, 33}},
      {"WS_CAPTION", {10, 10, 50, 30}},
      {"WS_CAPTION | DS_ABSALIGN", {5, 5, 25, 15}},
      {"WS_DLGFRAME | DS_CENTER", {12, 14, 52, 34}},  // any position: centred on 64 x 48
      {"WS_MAXIMIZEBOX", {0, 0, 64, 48}},
  };
  for (const Case& c : cases) {
    int result = 0;
    CGuiWindow* window =
        FromScript(std::string("DIALOGEX A 5, 5, 20, 10\n  STYLE ") + c.style + " | WS_VISIBLE\nEND\n", &result);
    // 0x8000 is the answer for a template that was accepted; a refused one answers 0.
    EXPECT_EQ(result, 0x8000) << c.style;
    EXPECT_EQ(Corners(window->rect), c.corners) << c.style;
    EXPECT_EQ(window->GetVisualState(), 0) << c.style;  // shown
  }
  // The scales are globals. The checks above are EXPECTs, which do not leave the test, so this
  // reset is reached even after a failed case.
  InterfaceScaleX = 1.0f;
  InterfaceScaleY = 1.0f;
}

TEST_F(WindowTemplateTest, HiddenWithoutVisibleUntilShown) {
  int result = 0;
  CGuiWindow* window = FromScript("DIALOG A 1, 1, 20, 10\n  STYLE WS_CAPTION | DS_ABSALIGN | 0x20\n"
                                  "  CAPTION \"Title\"\nEND\n", &result);
  EXPECT_EQ(result, 0x8000);
  EXPECT_TRUE(window->windowFlags & kWindowHidden);
  EXPECT_EQ(window->style & kStyleOpened, 0u);  // set when the window opens
  EXPECT_EQ(std::u16string(window->title.View()), u"Title");
  // The flag comes from the missing WS_VISIBLE alone, so showing the window is enough to clear it.
  window->Show(1);
  EXPECT_FALSE(window->windowFlags & kWindowHidden);
}

TEST_F(WindowTemplateTest, TheExStyleChoosesTheSlideEdge) {
  CGuiSkin* anchored = MakeBarSkin({}, 10, 10, 0, 0);
  CGuiSkinPart* part = FindSkinPart(anchored, 0);
  // The part's old array is released before a longer one replaces it. The new one comes from
  // calloc, which keeps it on the same allocator as the free used here.
  free(part->data);
  const int32_t data[] = {-1, -1, 3 << 16 | 3, 1, 0, 100, -1};
  part->data = static_cast<int32_t*>(calloc(7, sizeof(int32_t)));
  for (int i = 0; i < 7; ++i) part->data[i] = data[i];
  part->dataCount = 6;
  SetInterfaceSkin(40, anchored);
  // 20 x 10 at (20, 2) on 64 x 48: the top is the nearest edge.
  struct Case {
    const char* exStyle;
    // The window starts just outside the screen on the edge it slides from. From the top that is 0
    // - 10 = -10, one window height above; from the bottom it is 48, the screen height. With
    // exStyle 0 the nearest edge is chosen: the distances are 20 left, 2 top, 24 right and 36
    // bottom.
    int startTop;
  } cases[] = {{"0x2010", 48}, {"0", -10}};
  for (const Case& c : cases) {
    int result = 0;
    CGuiWindow* window = FromScript(std::string("DIALOGEX A 20, 2, 20, 10\n  STYLE WS_DLGFRAME | DS_ABSALIGN | "
                                                "WS_VISIBLE | 0x100\n  EXSTYLE ") +
                                        c.exStyle + "\nEND\n",
                                    &result, anchored);
    // A refused template would make the checks below meaningless, so this one ends the test.
    ASSERT_EQ(result, 0x8000);
    EXPECT_TRUE(window->IsAnchored());
    EXPECT_TRUE(window->IsSliding()) << c.exStyle;
    EXPECT_EQ(window->rect.top, c.startTop) << c.exStyle;
  }
}

// The script mixes class names in strings with the predefined classes, which are stored as atoms.
// Two of the names are written in a letter case other than the usual one, so names must match
// whatever their case.
TEST_F(WindowTemplateTest, EveryClassCodeMakesItsControl) {
  int result = 0;
  CGuiWindow* window = FromScript(
      "DIALOGEX A 0, 0, 60, 48\n  STYLE WS_DLGFRAME | DS_ABSALIGN\n"
      "  CONTROL \"\", 10, \"msctls_trackbar32\", WS_VISIBLE, 0, 0, 40, 10\n"
      "  CONTROL \"\", 11, \"MSCTLS_PROGRESS32\", WS_VISIBLE, 0, 0, 40, 10\n"
      "  CONTROL \"\", 12, \"systabcontrol32\", WS_VISIBLE, 0, 10, 40, 30\n"
      "  CONTROL \"\", 13, \"Tex\", WS_VISIBLE, 0, 0, 10, 10\n"
      "  CONTROL \"\", 14, \"Video\", WS_VISIBLE, 0, 0, 10, 10\n"
      "  CONTROL \"\", 15, \"AnimButton\", WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 10, 10\n"
      "  CONTROL \"translateOk\", 16, BUTTON, WS_VISIBLE, 0, 0, 30, 10\n"
      "  CONTROL \"\", 17, EDIT, WS_VISIBLE, 0, 0, 30, 14\n"
      "  CONTROL \"translateOk\", 18, STATIC, WS_VISIBLE | SS_CENTER, 0, 0, 30, 10\n"
      "  CONTROL \"\", 19, LISTBOX, WS_VISIBLE, 0, 0, 30, 30\n"
      "  CONTROL \"\", 20, SCROLLBAR, WS_VISIBLE | SBS_VERT, 0, 0, 10, 40\n"
      "  CONTROL \"\", 21, COMBOBOX, WS_VISIBLE | CBS_DROPDOWNLIST, 0, 0, 40, 40\n"
      "  CONTROL \"\", 22, 0x86, WS_VISIBLE, 0, 0, 10, 10\n"  // an atom outside the table: skipped
      "  CONTROL \"\", 23, STATIC, WS_VISIBLE | SS_ICON, 0, 0, 10, 10\n"  // an unsupported static
      "  CONTROL 5, -1, BUTTON, WS_VISIBLE, 0, 0, 30, 10\n"  // an ordinal title; id 65535
      "END\n",
      &result);
  ASSERT_EQ(result, 0x8000);
  // Fifteen items are written and two are skipped. A skipped item does not refuse the template,
  // and the items after it are still made.
  ASSERT_EQ(window->children.GetSize(), 13);
  // The cast gives null both for a missing child and for a child of another type, so one check
  // covers both for each id.
  EXPECT_NE(dynamic_cast<CGuiTrackBar*>(window->FindChildById(10)), nullptr);
  EXPECT_NE(dynamic_cast<CGuiProgressBar*>(window->FindChildById(11)), nullptr);
  EXPECT_NE(dynamic_cast<CGuiTabControl*>(window->FindChildById(12)), nullptr);
  EXPECT_NE(dynamic_cast<CGuiTexControl*>(window->FindChildById(13)), nullptr);
  EXPECT_NE(dynamic_cast<CGuiVideoControl*>(window->FindChildById(14)), nullptr);
  EXPECT_NE(dynamic_cast<CGuiAnimButton*>(window->FindChildById(15)), nullptr);
  auto* button = dynamic_cast<CGuiButton*>(window->FindChildById(16));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(std::u16string(button->GetText().View()), u"OK!");  // translated
  EXPECT_NE(dynamic_cast<CGuiEdit*>(window->FindChildById(17)), nullptr);
  auto* label = dynamic_cast<CGuiStatic*>(window->FindChildById(18));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(std::u16string(label->GetText().View()), u"OK!");
  EXPECT_NE(dynamic_cast<CGuiListBox*>(window->FindChildById(19)), nullptr);
  EXPECT_NE(dynamic_cast<CGuiScrollBar*>(window->FindChildById(20)), nullptr);
  EXPECT_NE(dynamic_cast<CGuiComboBox*>(window->FindChildById(21)), nullptr);
  EXPECT_EQ(window->FindChildById(22), nullptr);
  EXPECT_EQ(window->FindChildById(23), nullptr);
  // The id -1 cut to 16 bits is 0xFFFF, which is how the control has to be looked up.
  auto* untitled = dynamic_cast<CGuiButton*>(window->FindChildById(65535));
  ASSERT_NE(untitled, nullptr);
  EXPECT_EQ(std::u16string(untitled->GetText().View()), u"");
  // The predefined atoms run from 0x80 (BUTTON) to 0x85 (COMBOBOX), so 0x86 is the first one past
  // them. Asked for directly, it answers 0 and makes nothing.
  EXPECT_EQ(window->CreateControl(0x86, {0, 0, 1, 1}, 0, 0, 1, -1, CWideStr()), 0);
}

// A class name that is not known refuses the whole template, unlike an unknown atom, which only
// drops its item. The bad item stands between two good ones to show how far each layout gets.
TEST_F(WindowTemplateTest, AnUnknownClassNameRefusesTheTemplate) {
  const char* items =
      "  CONTROL \"a\", 1, BUTTON, WS_VISIBLE, 0, 0, 30, 10\n"
      "  CONTROL \"\", 2, \"SysListView32\", WS_VISIBLE, 0, 0, 30, 10\n"
      "  CONTROL \"b\", 3, BUTTON, WS_VISIBLE, 0, 10, 30, 10\n"
      "END\n";
  // Starts at 1 so that the 0 expected below must have come from the call.
  int result = 1;
  CGuiWindow* extended = FromScript(std::string("DIALOGEX A 0, 0, 60, 40\n  STYLE WS_DLGFRAME | DS_ABSALIGN\n") + items,
                                    &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(extended->style, 0u);
  EXPECT_EQ(extended->children.GetSize(), 0);  // controls come after all items are read
  // The plain layout makes each control while reading, so a refusal at the second item leaves the
  // first behind. A caller must not take a refused window to be empty.
  CGuiWindow* plain = FromScript(std::string("DIALOG A 0, 0, 60, 40\n  STYLE WS_DLGFRAME | DS_ABSALIGN\n") + items,
                                 &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(plain->style, 0u);
  ASSERT_EQ(plain->children.GetSize(), 1);  // made as read: the first stays
  EXPECT_NE(plain->FindChildById(1), nullptr);
  // A dialog name that cannot be found gives the same 0 as a refused template.
  EXPECT_EQ(CGuiWindow().CreateFromTemplate("NoSuchDialog", nullptr), 0);
}

TEST_F(WindowTemplateTest, CutTemplatesAreRefused) {
  for (const char* kind : {"DIALOGEX", "DIALOG"}) {
    // The template holds a caption, a font, an atom class and a string class, so the cuts fall
    // inside each of these variable-length fields as well as in the fixed header.
    const std::string bytes = TemplateBytes(std::string(kind) +
                                            " A 0, 0, 60, 40\n  STYLE WS_DLGFRAME | DS_ABSALIGN\n"
                                            "  CAPTION \"Title\"\n  FONT 8, \"Face\"\n"
                                            "  CONTROL \"abc\", 1, BUTTON, WS_VISIBLE, 0, 0, 30, 10\n"
                                            "  CONTROL \"\", 2, \"Tex\", WS_VISIBLE, 0, 10, 30, 10\nEND\n");
    // Runs from no bytes up to one byte short of the whole, so losing even the last byte must be
    // noticed. At size 0 the vector's data pointer may be null, and the size has to be checked
    // before any read.
    for (size_t size = 0; size < bytes.size(); ++size) {
      // Each cut in a buffer of its own, so a read past it is a fault the sanitizer sees.
      std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
      CGuiWindow window;
      EXPECT_EQ(window.CreateFromTemplateBytes(cut.data(), cut.size(), nullptr, "cut"), 0) << kind << " " << size;
      EXPECT_EQ(window.style, 0u);
    }
    // The full bytes are accepted, which shows that the refusals above came from the cut and not
    // from the script.
    CGuiWindow whole;
    EXPECT_EQ(whole.CreateFromTemplateBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), nullptr,
                                            "whole"),
              0x8000)
        << kind;
  }
}

TEST_F(WindowTemplateTest, AMenuOrClassRefusesTheTemplate) {
  std::string bytes = TemplateBytes("DIALOGEX A 0, 0, 60, 40\n  STYLE WS_DLGFRAME | DS_ABSALIGN\nEND\n");
  // The extended header has 16 bytes up to the end of the style, 2 for the item count and 8 for
  // the rectangle, so the menu word is at 26 and the class word follows at 28.
  for (size_t at : {26u, 28u}) {  // the menu word, then the class word
    std::string changed = bytes;
    // The low byte comes first, so this turns the word from 0, meaning none, into 1. The copy is
    // fresh in each round, so only one of the two words is set at a time.
    changed[at] = 1;
    CGuiWindow window;
    EXPECT_EQ(window.CreateFromTemplateBytes(reinterpret_cast<const uint8_t*>(changed.data()), changed.size(),
                                             nullptr, "menu"),
              0);
    EXPECT_EQ(window.style, 0u);
  }
}

}  // namespace
