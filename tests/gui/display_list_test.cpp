// Drawing element layouts through the recording renderer: the order of the quads and of the
// mipmapping switches, scrolled lines cut at the frame-inner edges, revealed text kept in view,
// and layouts whose line lists and quads disagree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/graphics_clock.h"
#include "gui/gui_element.h"
#include "gui/text/gui_text_layout.h"
#include "tests/support/gui_bench.h"

namespace {

using vt_test::GuiBench;

class CCountingElement : public CGuiElement {
 public:
  int Reserved18() override { return ++scrollNotices; }
  int scrollNotices = 0;
};

class DisplayListTest : public GuiBench {
 protected:
  void SetUp() override {
    GuiBench::SetUp();
    texture = MakeTexture("Quads", 8, 8, {0xFFFFFFFF});
    ASSERT_EQ(element.Create({0, 10, 64, 40}, nullptr), 1);  // no skin: inner = the rectangle
    layout = new CGuiTextLayout;
    element.layouts.Add(layout);
  }
  void TearDown() override {
    element.layouts.SetSize(0);  // the quads' texture references go before the renderer
    GuiBench::TearDown();
  }
  void Quad(CGuiQuadList& list, int top, uint32_t colour, uint32_t startFrame = 0) {
    list.Add({0, top, 8, top + 10}).Set({0.0f, 1.0f, 0.0f, 1.0f}, texture, 0, colour, 0, 1, 0, 0, 0, startFrame);
  }
  CGuiQuad* Caret(int top, uint32_t colour) {
    auto* quad = new CGuiQuad({0, top, 8, top + 10});
    quad->Set({0.0f, 1.0f, 0.0f, 1.0f}, texture, 0, colour, 0, 1, 0, 0, 0, 0);
    return quad;
  }
  // One text quad per line at the tops, each line's list holding it.
  void Lines(std::vector<int> tops, std::vector<uint32_t> starts = {}) {
    for (size_t i = 0; i < tops.size(); ++i) {
      Quad(layout->textQuads, tops[i], 0xFF000003, i < starts.size() ? starts[i] : 0);
      auto* list = new CGuiLineQuads;
      list->Add(static_cast<int32_t>(i));
      layout->lineQuads.Add(list);
    }
    element.textScrolling = 1;
    element.textChanged = 1;
  }
  // The drawn quads' y and v ranges.
  std::vector<std::string> DrawnRows() {
    std::vector<std::string> out;
    for (const std::string& call : Calls({"RenderQuadLit"})) {
      std::vector<std::string> args;
      size_t start = call.find('(') + 1;
      for (size_t comma; (comma = call.find(',', start)) != std::string::npos; start = comma + 1)
        args.push_back(call.substr(start, comma - start));
      out.push_back(args[2] + "-" + args[3] + " v" + args[6] + "-" + args[7]);
    }
    return out;
  }

  CTexture* texture = nullptr;
  CCountingElement element;
  CGuiTextLayout* layout = nullptr;
};

TEST_F(DisplayListTest, FrameAndSelectionMipmappedThenTextAndCaret) {
  Quad(layout->frameQuads, 10, 0xFF000001);
  Quad(layout->selectionQuads, 10, 0xFF000002);
  Quad(layout->textQuads, 10, 0xFF000003);
  Quad(layout->textQuads, 20, 0xFF000003);
  layout->caretQuad = Caret(10, 0xFF000004);
  GuiMipmapping = 0;
  element.DrawDisplayList(0);
  std::vector<std::string> order;
  for (const std::string& call : Calls({"RenderSetTextureFilter", "RenderQuadLit"})) {
    size_t colour = call.find("0xFF00000");
    order.push_back(colour == std::string::npos ? call : "quad " + call.substr(colour + 9, 1));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"RenderSetTextureFilter(1,1)", "quad 1", "RenderSetTextureFilter(1,1)",
                                             "quad 2", "RenderSetTextureFilter(1,0)", "quad 3",
                                             "RenderSetTextureFilter(1,0)", "quad 3", "RenderSetTextureFilter(1,0)",
                                             "quad 4"}));
  EXPECT_EQ(GuiMipmapping, 1);  // back on
}

TEST_F(DisplayListTest, ScrolledLinesAreCutAtTheFrameEdges) {
  Lines({10, 20, 30, 40});
  element.textOffset = -5;  // half a line up
  element.DrawDisplayList(0);
  EXPECT_EQ(element.textChanged, 0);
  EXPECT_EQ(element.firstVisibleLine, 0);
  EXPECT_EQ(element.visibleLinesEnd, 4);
  EXPECT_EQ(DrawnRows(), (std::vector<std::string>{"10-15 v0.5-1", "15-25 v0-1", "25-35 v0-1", "35-40 v0-0.5"}));

  renderer.ClearCalls();
  element.textOffset = -15;  // line 0 is gone, line 1 shows its lower half
  element.textChanged = 1;
  element.DrawDisplayList(0);
  EXPECT_EQ(element.firstVisibleLine, 1);
  EXPECT_EQ(DrawnRows(), (std::vector<std::string>{"10-15 v0.5-1", "15-25 v0-1", "25-35 v0-1"}));
}

TEST_F(DisplayListTest, RevealedTextBelowTheBoxScrollsIntoView) {
  frame.Set(100);
  Lines({10, 20, 30, 40, 50}, {90, 95, 110, 120, 130});
  element.DrawDisplayList(0);
  EXPECT_EQ(CountCalls("RenderQuadLit"), 2);  // the third letter is not due yet
  EXPECT_EQ(element.textOffset, 40 - 50);     // the letter after it, below the box, comes in
  EXPECT_EQ(element.scrollNotices, 1);
  EXPECT_EQ(element.textChanged, 1);
  EXPECT_EQ(element.NextLineItem(4, 0), nullptr);
  EXPECT_EQ(element.NextLineItem(2, 0), &layout->textQuads[3]);
  EXPECT_EQ(element.ScrollItemIntoView(&layout->textQuads[0]), 0);  // already inside
}

TEST_F(DisplayListTest, InconsistentLineListsDrawWhatIsConsistent) {
  Lines({10, 20});
  layout->lineQuads[1]->Add(99);  // past the quads
  layout->lineQuads.Add(nullptr);
  auto* bad = new CGuiLineQuads;
  bad->Add(-1);
  layout->lineQuads.Add(bad);
  layout->caretQuad = Caret(10, 0xFF000004);
  GuiMipmapping = 0;
  element.DrawDisplayList(0);
  EXPECT_EQ(CountCalls("RenderQuadLit"), 3);  // both lines and the caret
  EXPECT_EQ(GuiMipmapping, 1);
  element.firstVisibleLine = -7;
  element.visibleLinesEnd = 1000;
  element.textChanged = 0;
  element.DrawDisplayList(0);  // stale line numbers stay within the lists
  EXPECT_EQ(element.NextLineItem(1, 0), nullptr);
}

uint64_t FiveSeconds() { return 5000; }
uint32_t OneTickPerMillisecond() { return 1; }
int32_t g_elapsed = -1;
int32_t RecordElapsed(CGuiElement*, int32_t elapsed, int32_t offset) {
  g_elapsed = elapsed;
  return offset - 1;
}

TEST_F(DisplayListTest, RunningScrollStepsAtTheRendererTime) {
  Lines({10});
  SetGraphicsClock(FiveSeconds, OneTickPerMillisecond);
  element.scrollState = eTextScrollRunning;
  element.scrollStartTime = 1000;
  element.scrollFunction = RecordElapsed;
  element.DrawDisplayList(0);
  SetGraphicsClock(nullptr, nullptr);
  EXPECT_EQ(g_elapsed, 4000);
  EXPECT_EQ(element.textOffset, -1);
}

}  // namespace
