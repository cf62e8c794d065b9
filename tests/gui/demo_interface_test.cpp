// The demo interface as the program ships it: the built Interface.wd and Language.wd mounted,
// Default.dat loaded, and the front end's dialog templates of the program's resources built
// into windows; clicks dispatched through the window manager.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "core/language_file.h"
#include "core/translation_hook.h"
#include "gui/controls/combo_box.h"
#include "gui/controls/edit_control.h"
#include "gui/controls/list_box.h"
#include "gui/controls/range_control.h"
#include "gui/controls/static_control.h"
#include "gui/gui_button.h"
#include "gui/interface_definition.h"
#include "gui/interface_tables.h"
#include "gui/message_box.h"
#include "gui/text/gui_text_layout.h"
#include "gui/window_manager.h"
#include "platform/path.h"
#include "tests/support/gui_window_bench.h"
#include "tests/support/script_archive_fixture.h"

namespace {

using vt_test::GuiLog;

constexpr uint32_t kGuiMsgSlideDone = 0x14;
constexpr uint32_t kMbYesNo = 4;
constexpr int32_t kIdNo = 7;

// The file system with the demo archives the front end reads.
class DemoFiles : public vt_test::ScriptArchiveTest {
 public:
  // The empty body fills in the pure virtual TestBody, without which the class could not be
  // instantiated as a member.
  void TestBody() override {}
  void Open() {
    SetUp();
    for (const char* archive : {"Interface.wd", "Language.wd"})
      GetFileSystem()->MountFile(pal::ToEnginePath(DEMO_DATA "/WDFiles").c_str(), archive);
  }
  void Close() { TearDown(); }
};

class DemoInterfaceTest : public vt_test::WindowBench {
 protected:
  void SetUp() override {
    WindowBench::SetUp();
    SetScreenSize(640, 480);
    // The archives must be mounted before the two loads below. A failed ASSERT here skips the test
    // body but still runs TearDown, which then finds no built windows.
    files.Open();
    ASSERT_EQ(LoadLanguage(), 1);
    ASSERT_EQ(LoadInterface("Interface\\Default.dat"), 1);
  }
  void TearDown() override {
    // The windows go first, while the bench and the interface tables still exist; the files,
    // opened before the loads, are closed last.
    for (CGuiWindow* window : built) window->Release();
    WindowBench::TearDown();
    FreeInterfaceResources();
    // The callback is global, so it is cleared to keep it from reaching the next test in the
    // process.
    SetTranslationCallback(nullptr);
    files.Close();
  }

  // The template's window, opened with the recording handler.
  CGuiWindow* Build(const char* name) {
    auto* window = new CGuiWindow;
    // The window is recorded and named before it is created, so TearDown releases it even if
    // creation fails, and messages logged meanwhile can carry the template's name. The checks are
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    built.push_back(window);
    names[window] = name;
    EXPECT_NE(window->CreateFromTemplate(name, nullptr), 0) << name;
    EXPECT_NE(window->Open(&WindowBench::Handler, 0, 0, 0), 0) << name;
    return window;
  }

  // Every shown element under `element` has a skin part for its visual state and a layout.
  static void ExpectDrawable(CGuiElement* element, const std::string& where) {
    const int state = element->GetVisualState();
    // A negative state ends the walk here, so the element's children are not checked either. An
    // element without a skin is passed over, but its children are still visited.
    if (state < 0) return;
    if (element->skin) {
      EXPECT_NE(FindSkinPart(element->skin, state), nullptr) << where << " state " << state;
      EXPECT_GT(element->layouts.GetSize(), 0) << where;
    }
    // GetChild returning null ends the loop. The path grows with each level, so "DIALOG0001/3/0"
    // names the first child of the panel's fourth child.
    for (int i = 0; CGuiElement* child = element->GetChild(i); ++i)
      ExpectDrawable(child, where + "/" + std::to_string(i));
  }

  static void Click(CGuiElement* element) {
    // Element rectangles are used directly as screen coordinates; left 10 and right 31 give x =
    // 20.
    const int x = (element->rect.left + element->rect.right) / 2;
    const int y = (element->rect.top + element->rect.bottom) / 2;
    DispatchMouseMove(x, y, 0);
    DispatchLButtonDown(x, y, 1);
    DispatchLButtonUp(x, y, 0);
  }

  static std::u16string Text(CGuiControl* control) { return std::u16string(control->GetText().View()); }

  int Sounds() const {
    int count = 0;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that adds 0 or 1.
    for (const std::string& call : services.log) count += call.rfind("PlayInterfaceSound", 0) == 0;
    return count;
  }

  DemoFiles files;
  std::vector<CGuiWindow*> built;
};

TEST_F(DemoInterfaceTest, OptionsPanelBuildsEveryControlAndAMessageBoxClosesOnAClick) {
  CGuiWindow* panel = Build("DIALOG0001");
  struct Item {
    int32_t id;
    const std::type_info& kind;
    const char16_t* text;  // translated, or null for controls without a caption
  } items[] = {
      {2000, typeid(CGuiStatic), u"<f1>Options"},  {2001, typeid(CGuiStatic), u"Volume"},
      {2002, typeid(CGuiTrackBar), nullptr},       {2003, typeid(CGuiButton), u"Subtitles"},
      {2004, typeid(CGuiButton), u"Invert the mouse"}, {2005, typeid(CGuiStatic), u"Detail"},
      {2006, typeid(CGuiButton), u"Low"},          {2007, typeid(CGuiButton), u"Medium"},
      {2008, typeid(CGuiButton), u"High"},         {2009, typeid(CGuiStatic), u"Name"},
      {2010, typeid(CGuiEdit), nullptr},           {2011, typeid(CGuiStatic), u"Language"},
      {2012, typeid(CGuiComboBox), nullptr},       {2013, typeid(CGuiStatic), u"Maps"},
      {2014, typeid(CGuiListBox), nullptr},        {1, typeid(CGuiButton), u"OK"},
      {2, typeid(CGuiButton), u"Cancel"},
  };
  for (const Item& item : items) {
    CGuiControl* control = panel->FindChildById(item.id);
    ASSERT_NE(control, nullptr) << item.id;
    // typeid compares the exact dynamic type, so a class derived from the expected one fails too.
    // The ASSERT above matters because typeid of a dereferenced null pointer throws.
    EXPECT_EQ(typeid(*control), item.kind) << item.id;
    if (item.text) {
      EXPECT_EQ(Text(control), item.text) << item.id;
    }
  }
  // Every control is inside the window, and the panel is centred on the screen.
  for (int i = 0; i < panel->children.GetSize(); ++i) {
    const CGuiRect& r = panel->children[i]->rect;
    EXPECT_TRUE(r.left >= panel->rect.left && r.right <= panel->rect.right && r.top >= panel->rect.top &&
                r.bottom <= panel->rect.bottom)
        << i;
  }
  // Edges that add up to the screen size mean equal margins: 120 and 520 add up to 640.
  EXPECT_EQ(panel->rect.left + panel->rect.right, 640);
  EXPECT_EQ(panel->rect.top + panel->rect.bottom, 480);

  // The list, combo box, check box and edit are given content before ExpectDrawable, so the walk
  // covers them in use and not just as built.
  auto* list = static_cast<CGuiListBox*>(panel->FindChildById(2014));
  int count = 0;
  for (const char16_t* map : {u"Demo", u"Ridge", u"Delta", u"Harbour", u"Crater", u"Pass", u"Dunes"})
    list->InsertItem(count++, map, 0);
  list->SetCurSel(1);
  EXPECT_NE(dynamic_cast<CGuiListRow*>(list->GetChild(0)), nullptr);
  auto* combo = static_cast<CGuiComboBox*>(panel->FindChildById(2012));
  combo->list->InsertItem(0, u"English", 0);
  combo->SetCurSel(0);
  auto* check = static_cast<CGuiButton*>(panel->FindChildById(2003));
  Click(check);
  EXPECT_TRUE(check->IsChecked());
  panel->FindChildById(2010)->SetText(u"Pilot");
  ExpectDrawable(panel, "DIALOG0001");

  // Starting at 0 lets the later check for -1 prove that opening the box wrote the answer.
  int32_t answer = 0;
  CGuiWindow* box = MessageBoxGui(u"Keep these settings?", kMbYesNo, nullptr, &answer, nullptr, nullptr, 0);
  ASSERT_NE(box, nullptr);
  // This reference keeps the box alive after the click closes it, since IsOpen is still called on
  // it.
  CRefPtr<CGuiWindow> hold = HoldRef(box);
  EXPECT_EQ(GetFocusWindow(), box);
  EXPECT_EQ(GuiWindowStack()[GuiWindowStack().GetSize() - 1], box);
  EXPECT_EQ(answer, -1);
  ExpectDrawable(box, "message box");
  CGuiControl* no = box->FindChildById(kIdNo);
  ASSERT_NE(no, nullptr);
  EXPECT_EQ(Text(no), u"No");
  Click(no);
  EXPECT_EQ(answer, kIdNo);
  EXPECT_FALSE(box->IsOpen());
  EXPECT_EQ(GuiWindowStack()[GuiWindowStack().GetSize() - 1], panel);
  EXPECT_EQ(Sounds(), 0);
}

TEST_F(DemoInterfaceTest, MainMenuSlidesInAndAClickOnAButtonReachesTheHandlerWithoutSound) {
  // With no interface sounds loaded, the zero count at the end is the expected result.
  ASSERT_EQ(InterfaceSounds.GetSize(), 0);
  CGuiWindow* menu = Build("DIALOG0000");
  EXPECT_TRUE(menu->windowFlags & kWindowAnchored);
  CGuiRect shown;
  menu->GetAnchoredRect(&shown);
  EXPECT_LT(menu->rect.bottom, shown.bottom);  // it starts above its place
  int ticks = 0;
  auto slid = [&] {
    // Message numbers are logged in hexadecimal, so 14 here is kGuiMsgSlideDone, 0x14.
    for (const std::string& line : log)
      if (line.rfind("DIALOG0000:14,", 0) == 0) return true;
    return false;
  };
  // The limit of 100 ticks turns a slide that never finishes into a failed ASSERT instead of an
  // endless loop.
  while (!slid() && ticks < 100) {
    TickWindows();
    ++ticks;
  }
  ASSERT_TRUE(slid());
  EXPECT_EQ(menu->rect.top, shown.top);
  EXPECT_EQ(Text(menu->FindChildById(1000)), u"<f1>Vantorra");
  ExpectDrawable(menu, "DIALOG0000");

  // Dropping the slide's messages lets the comparison below demand exactly one message from the
  // click: number 0 from control 1003.
  log.clear();
  Click(menu->FindChildById(1003));
  EXPECT_EQ(Messages(), GuiLog{"DIALOG0000:0,1003,0"});
  EXPECT_EQ(Sounds(), 0);
}

}  // namespace
