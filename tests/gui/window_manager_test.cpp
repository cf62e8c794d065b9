// The window manager: the stack order and its moves, the choice of the window for mouse and
// keys, cursor ids, ticking under windows that close, drawing from the world-hiding window,
// layers, and the interface spin.
#include "gui/window_manager.h"

#include <gtest/gtest.h>

#include "gui/gui_window.h"
#include "tests/support/gui_window_bench.h"

namespace {

using vt_test::GuiLog;
using vt_test::RecordingControl;
using vt_test::WindowBench;

// A window of a higher layer (a hint) that logs its drawing.
class LayeredWindow : public CGuiWindow {
 public:
  LayeredWindow(GuiLog* log, const char* name, int layer) : m_log(log), m_name(name), m_layer(layer) {}
  int GetLayer() override { return m_layer; }
  void Draw(int flags) override {
    m_log->push_back(m_name + ".draw");
    CGuiWindow::Draw(flags);
  }

 private:
  GuiLog* m_log;
  std::string m_name;
  int m_layer;
};

class WindowManagerTest : public WindowBench {
 protected:
  // An opened, shown window of the layer over the rectangle.
  CGuiWindow* Opened(const char* name, CGuiRect rect, int layer = 0, int hidesWorld = 0) {
    auto* window = new LayeredWindow(&log, name, layer);
    EXPECT_EQ(window->CreateEmpty(0x400001, rect, &skin), 1);
    names[window] = name;
    windows.push_back(window);
    EXPECT_EQ(OpenWindow(window, 0, hidesWorld), 1);
    return window;
  }
  std::vector<std::string> StackNames() {
    std::vector<std::string> out;
    for (int i = 0; i < GuiWindowStack().GetSize(); ++i) out.push_back(names[GuiWindowStack()[i]]);
    return out;
  }
  std::vector<std::string> Drawn() {
    std::vector<std::string> out;
    for (const std::string& line : log)
      if (line.size() > 5 && line.compare(line.size() - 5, 5, ".draw") == 0) out.push_back(line);
    return out;
  }
};

TEST_F(WindowManagerTest, TheUpperOfTwoOverlappingWindowsGetsTheClick) {
  CGuiWindow* lower = Opened("lower", {0, 0, 30, 30});
  CGuiWindow* upper = Opened("upper", {10, 10, 40, 40});
  log.clear();
  EXPECT_EQ(DispatchLButtonDown(15, 15, 1), 1);
  EXPECT_EQ(WindowAtPoint(15, 15), upper);
  InsertWindowBelow(upper, lower);
  EXPECT_EQ(DispatchLButtonDown(15, 15, 1), 1);
  EXPECT_EQ(Messages(), (GuiLog{"upper:201,0,983055", "lower:201,0,983055"}));
  EXPECT_EQ(DispatchLButtonDown(50, 50, 1), 0);  // no window there
  EXPECT_EQ(ElementAtPoint(50, 50), nullptr);
  EXPECT_EQ(ElementAtPoint(5, 5), lower);  // no child there: the window itself
}

TEST_F(WindowManagerTest, MovesWithinTheStack) {
  CGuiWindow* a = Opened("a", {0, 0, 10, 10});
  CGuiWindow* b = Opened("b", {0, 0, 10, 10});
  CGuiWindow* c = Opened("c", {0, 0, 10, 10});
  CGuiWindow* stranger = MakeWindow("x", {0, 0, 10, 10});
  InsertWindowAbove(a, c);
  EXPECT_EQ(StackNames(), (std::vector<std::string>{"b", "c", "a"}));
  InsertWindowBelow(a, b);
  EXPECT_EQ(StackNames(), (std::vector<std::string>{"a", "b", "c"}));
  InsertWindowAbove(c, stranger);  // a reference off the stack: to the bottom
  EXPECT_EQ(StackNames(), (std::vector<std::string>{"c", "a", "b"}));
  InsertWindowBelow(a, stranger);  // nothing happens for these
  InsertWindowBelow(stranger, a);
  InsertWindowAbove(stranger, a);
  InsertWindowAbove(a, nullptr);
  EXPECT_EQ(StackNames(), (std::vector<std::string>{"c", "a", "b"}));
  RemoveWindow(stranger);
  EXPECT_EQ(GuiWindowStack().GetSize(), 3);
  EXPECT_EQ(b->Open(&WindowBench::Handler, 0, 0, 0), 1);  // opened again: moved to the top, not twice
  EXPECT_EQ(StackNames(), (std::vector<std::string>{"c", "a", "b"}));
}

TEST_F(WindowManagerTest, AModalWindowWithTheCaptureGetsClicksAnywhere) {
  Opened("under", {0, 0, 60, 40});
  CGuiWindow* modal = MakeWindow("modal", {10, 10, 20, 20});
  ASSERT_EQ(OpenWindow(modal, 1), 1);
  log.clear();
  DispatchLButtonDown(50, 30, 1);
  DispatchKeyDown(0x1E, 0);
  EXPECT_EQ(Messages(), (GuiLog{"modal:201,0,1966130", "modal:100,0,30"}));
}

TEST_F(WindowManagerTest, ARefusedKeyDropsTheFocusWindow) {
  CGuiWindow* below = Opened("below", {0, 0, 30, 30});
  CGuiWindow* focus = Opened("focus", {0, 0, 30, 30});
  CGuiWindow* hidden = Opened("hidden", {0, 0, 30, 30});
  hidden->Show(0);
  SetFocusWindow(below, 0);
  answers[eGuiMsgKeyDown] = 0;
  log.clear();
  EXPECT_EQ(DispatchKeyDown(0x1E, 0), 0);
  EXPECT_EQ(GetFocusWindow(), nullptr);
  // Now every shown window from the top is asked until one takes the key.
  answers.clear();
  EXPECT_EQ(DispatchKeyDown(0x1F, 0), 1);
  EXPECT_EQ(Messages(), (GuiLog{"below:100,0,30", "focus:100,0,31"}));
  (void)focus;
}

TEST_F(WindowManagerTest, CursorIds) {
  EXPECT_EQ(DispatchMouseMove(5, 5, 0), kCursorNoWindow);
  CGuiWindow* window = Opened("w", {0, 0, 30, 30});
  RecordingControl* child = AddControl(window, "c", {0, 0, 10, 10});
  struct Case {
    int answer, gameMode, cursor;
  } cases[] = {{-1, 0, 0}, {271, 1, 37}, {271, 0, 0}, {12, 1, 12}};
  for (const Case& c : cases) {
    child->moveAnswer = c.answer;
    flow.gameMode = c.gameMode;
    EXPECT_EQ(DispatchMouseMove(5, 5, 0), c.cursor) << c.answer;
  }
  EXPECT_EQ(DispatchMouseMove(20, 20, 0), 0);  // the window's own -1
}

TEST_F(WindowManagerTest, TicksSurviveWindowsClosingInTheirTicks) {
  CGuiWindow* bottom = Opened("bottom", {0, 0, 10, 10});
  CGuiWindow* middle = Opened("middle", {0, 0, 10, 10});
  CGuiWindow* top = Opened("top", {0, 0, 10, 10});
  // The top window closes the middle one in its tick (which then gets none), the bottom one
  // closes itself.
  onMessage = [](WindowBench* bench, CGuiWindow* window, uint32_t message) {
    if (message != eGuiMsgTick) return;
    const std::string& name = bench->names[window];
    if (name == "top") bench->windows[0]->Close(1);
    if (name == "bottom") window->Close(2);
  };
  // Only the stack holds the bottom window: it must live through its own tick.
  windows.erase(windows.begin());
  bottom->Release();
  log.clear();
  frame.Set(77);
  EXPECT_EQ(TickWindows(), 0);
  EXPECT_EQ(log, (GuiLog{"top:113,0,77", "middle:2,0,1", "bottom:113,0,77", "bottom:2,0,2"}));
  EXPECT_EQ(StackNames(), std::vector<std::string>{"top"});
  (void)bottom;
  (void)middle;
  (void)top;
}

TEST_F(WindowManagerTest, DrawingStartsAtTheLastWorldHidingWindowAndLayersGoOnTop) {
  Opened("hint", {0, 0, 10, 10}, 1);
  Opened("a", {0, 0, 10, 10});
  Opened("hider", {0, 0, 10, 10}, 0, 1);
  Opened("b", {0, 0, 10, 10});
  flow.selectors[0] = 0x00020001;
  flow.selectors[1] = 0x00040003;
  const uint8_t spin = InterfaceSpinCounter;
  log.clear();
  services.log.clear();
  renderer.ClearCalls();
  DrawWindows();
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"hider.draw", "b.draw", "hint.draw"}));
  EXPECT_EQ(static_cast<uint8_t>(InterfaceSpinCounter - spin), 22);
  EXPECT_EQ(services.log, GuiLog{"SetPreviewFrameValues(1)"});
  EXPECT_EQ(Calls({"RenderSetTextureFilter"}).back(), "RenderSetTextureFilter(1,0)");
  for (int i = 0; i < 11; ++i) DrawWindows();
  EXPECT_EQ(InterfaceSpinCounter, static_cast<uint8_t>(spin + 12 * 22));  // modulo 256
}

}  // namespace
