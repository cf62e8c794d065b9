// The element's layouts: the four-layout cache and its frame and caption models, hidden
// states, drawing with children, moving in place, and fitting rectangles to fixed-size skins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/gui_element.h"
#include "gui/gui_skin.h"
#include "gui/interface_tables.h"
#include "gui/text/gui_text_layout.h"
#include "gui/text/text_flags.h"
#include "tests/support/gui_bench.h"

namespace {

using vt_test::GuiBench;
using vt_test::GuiLog;

// An element with settable state, text, flags and selection that logs what it builds.
class LoggingElement : public CGuiElement {
 public:
  LoggingElement(GuiLog* log, const char* name) : m_log(log), m_name(name) {}
  int GetVisualState() override { return state; }
  const CWideStr* GetTextPtr() override { return &text; }
  int32_t GetTextFlags() override { return textFlags; }
  int32_t GetSelection() override { return selection; }
  CGuiElement* GetChild(int index) override {
    return index < static_cast<int>(children.size()) ? children[index] : nullptr;
  }
  void BuildFrame(CGuiTextLayout* layout, CGuiTextLayout* model) override {
    Note("frame", model);
    CGuiElement::BuildFrame(layout, model);
  }
  void BuildCaption(CGuiTextLayout* layout, CGuiTextLayout* model) override {
    Note("caption", model);
    CGuiElement::BuildCaption(layout, model);
  }
  void Draw(int flags) override {
    m_log->push_back(m_name + ".draw " + std::to_string(flags));
    CGuiElement::Draw(flags);
  }
  void OnMoved(int dx, int dy) override {
    m_log->push_back(m_name + ".moved " + std::to_string(dx) + "," + std::to_string(dy));
  }

  int state = 0;
  CWideStr text;
  int32_t textFlags = 0;
  int32_t selection = 0;
  std::vector<CGuiElement*> children;

 private:
  // "frame" or "caption", with the state of the model layout or "-" for none.
  void Note(const char* what, CGuiTextLayout* model) {
    m_log->push_back(m_name + "." + what + " " + (model ? std::to_string(model->visualState) : "-"));
  }
  GuiLog* m_log;
  std::string m_name;
};

class ElementLayoutsTest : public GuiBench {
 protected:
  void SetUp() override {
    GuiBench::SetUp();
    texture = MakeTexture("Frame", 32, 32, {0xFFFFFFFF});
    AddTextureRef(texture);
    InterfaceTextures.Add(texture);
    // Parts 0-5: a 10 x 10 centre picture; part 2's centre is 12 wide (other text metrics).
    for (int key = 0; key < 6; ++key) {
      auto* part = new CGuiSkinPart;
      part->key = static_cast<uint16_t>(key);
      part->pieces[ePieceCentre] = {{0, 0, key == 2 ? 12 : 10, 10}, 0};
      skin.AddPart(part);
    }
    ASSERT_EQ(element.Create({0, 0, 40, 20}, &skin), 1);
    element.text = u"Hi";
  }
  void TearDown() override {
    element.layouts.SetSize(0);
    child.layouts.SetSize(0);
    FreeInterfaceResources();
    GuiBench::TearDown();
  }
  void Show(int state) {
    element.state = state;
    element.UpdateAppearance();
  }
  std::vector<int> States() {
    std::vector<int> out;
    for (int i = 0; i < element.layouts.GetSize(); ++i) out.push_back(element.layouts[i]->visualState);
    return out;
  }

  CTexture* texture = nullptr;
  CGuiSkin skin;
  GuiLog log;
  LoggingElement element{&log, "e"};
  LoggingElement child{&log, "c"};
};

TEST_F(ElementLayoutsTest, AFifthLayoutDropsTheOldestAndTogglingBuildsNothing) {
  for (int state : {0, 1, 3, 4, 5}) Show(state);
  EXPECT_EQ(States(), (std::vector<int>{5, 4, 3, 1}));
  log.clear();
  Show(0);  // dropped: built again, its caption from the newest layout of the same text
  EXPECT_EQ(log, (GuiLog{"e.frame -", "e.caption 5"}));
  log.clear();
  for (int state : {4, 5, 4, 5}) Show(state);
  EXPECT_EQ(log, GuiLog{});
  EXPECT_EQ(States(), (std::vector<int>{5, 4, 0, 3}));  // a match moves to the front
  EXPECT_EQ(element.flags & (kElementNeedsLayout | kElementHidden), 0u);
}

TEST_F(ElementLayoutsTest, NewLayoutsCopyFromModels) {
  Show(0);
  Show(1);  // same text, same font and centre size: the caption is copied from state 0
  Show(2);  // another centre size: laid out anew
  element.text = u"Other";
  Show(2);  // another text in the same state: the frame is copied
  element.textFlags = kTextEditMode;
  element.selection = 0x1234;
  Show(2);
  EXPECT_EQ(log, (GuiLog{"e.frame -", "e.caption -", "e.frame -", "e.caption 0", "e.frame -", "e.caption -",
                         "e.frame 2", "e.caption -", "e.frame 2", "e.caption -"}));
  EXPECT_EQ(element.CurrentLayout()->selection, 0x1234);  // the caret was built too
  EXPECT_GT(element.CurrentLayout()->frameQuads.GetSize(), 0);
}

TEST_F(ElementLayoutsTest, ALayoutWithoutTextIsStillReused) {
  element.text = CWideStr();
  element.textFlags = kTextTop | kTextLeft;
  Show(0);
  Show(1);
  log.clear();
  for (int i = 0; i < 3; ++i) {
    Show(0);
    Show(1);
  }
  EXPECT_EQ(log, GuiLog{});
  EXPECT_EQ(element.layouts.GetSize(), 2);
}

TEST_F(ElementLayoutsTest, HiddenElementsAreNotDrawnHitOrRefreshed) {
  ASSERT_EQ(child.Create({5, 5, 30, 15}, &skin), 1);
  element.children = {&child};
  Show(-1);
  EXPECT_EQ(element.flags & kElementHidden, kElementHidden);
  EXPECT_EQ(element.layouts.GetSize(), 0);
  EXPECT_EQ(child.layouts.GetSize(), 0);  // not visited
  Show(0);
  EXPECT_EQ(child.layouts.GetSize(), 1);
  Show(-1);
  log.clear();
  renderer.ClearCalls();
  element.Draw(3);
  EXPECT_EQ(element.HitTest(10, 10), 0);
  EXPECT_EQ(log, GuiLog{"e.draw 3"});  // the children are not drawn either
  EXPECT_EQ(CountCalls("RenderQuadLit"), 0);
  Show(0);
  log.clear();
  element.Draw(3);
  EXPECT_EQ(log, (GuiLog{"e.draw 3", "c.draw 1"}));  // children without bit 0x2
  EXPECT_EQ(CountCalls("RenderQuadLit"),
            element.CurrentLayout()->frameQuads.GetSize() + child.CurrentLayout()->frameQuads.GetSize());
  EXPECT_EQ(element.HitTest(10, 10), 1);
}

TEST_F(ElementLayoutsTest, OffsetByMovesEveryLayoutInPlaceThenTheChildren) {
  ASSERT_EQ(child.Create({5, 5, 30, 15}, &skin), 1);
  element.children = {&child};
  Show(1);
  Show(0);
  CGuiTextLayout* older = element.layouts[1];
  older->textTop = 7;
  const CGuiQuad* quad = &older->frameQuads[0];
  const CGuiRect before = quad->rect;
  log.clear();
  EXPECT_EQ(element.OffsetBy(5, -3), 1);
  EXPECT_EQ(log, (GuiLog{"e.moved 5,-3", "c.moved 5,-3"}));
  EXPECT_EQ(&older->frameQuads[0], quad);  // moved, not rebuilt
  EXPECT_EQ(quad->rect.left, before.left + 5);
  EXPECT_EQ(quad->rect.bottom, before.bottom - 3);
  EXPECT_EQ(quad->visibleTop, before.top - 3);
  EXPECT_EQ(older->textTop, 4);
  EXPECT_EQ(element.rect.left, 5);
  EXPECT_EQ(child.rect.top, 2);
  CGuiRect size;
  element.GetInnerSizeRect(&size);
  EXPECT_EQ((std::vector<int>{size.left, size.top, size.right, size.bottom}), (std::vector<int>{0, 0, 40, 20}));
}

TEST_F(ElementLayoutsTest, FitRectToSkinPlacesTheFixedSizeByTheAlignment) {
  CGuiSkin fixed;
  fixed.width = 10;
  fixed.height = 4;
  struct Case {
    uint32_t align;
    CGuiRect out;
  } cases[] = {
      {0x0, {15, 18, 25, 22}},  // centred both ways: (right - width + left) / 2
      {0x5, {10, 10, 20, 14}},  // left and top kept
      {0xA, {21, 26, 31, 30}},  // right and bottom kept
      {0xF, {21, 26, 31, 30}},
  };
  for (const Case& c : cases) {
    CGuiRect r{10, 10, 31, 30};
    EXPECT_EQ(FitRectToSkin(&r, &fixed, c.align), 0);
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}),
              (std::vector<int>{c.out.left, c.out.top, c.out.right, c.out.bottom}))
        << c.align;
  }
  CGuiRect free{10, 10, 31, 30};
  EXPECT_EQ(FitRectToSkin(&free, &skin, 0), 1);  // no fixed size: unchanged
  EXPECT_EQ(FitRectToSkin(&free, nullptr, 0), 1);
}

TEST(GuiTempWideBuffer, KeptWhileLargeEnoughElseMadeAnewZeroFilled) {
  FreeTempWideBuffer();
  EXPECT_EQ(GetTempWideBuffer(0), nullptr);
  char16_t* first = GetTempWideBuffer(16);
  ASSERT_NE(first, nullptr);
  first[15] = u'x';
  EXPECT_EQ(GetTempWideBuffer(8), first);
  EXPECT_EQ(GetTempWideBuffer(0), first);
  char16_t* second = GetTempWideBuffer(4096);
  EXPECT_EQ(second[15], 0);
  EXPECT_EQ(GetTempWideBuffer(0), second);
  FreeTempWideBuffer();
  EXPECT_EQ(GetTempWideBuffer(0), nullptr);
}

}  // namespace
