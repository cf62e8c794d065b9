// Windows under test: skin, creation, recording handler and controls, and the stack's clean-up.
#include "tests/support/gui_window_bench.h"

#include <cstdio>

#include "gui/interface_tables.h"

namespace vt_test {

namespace {

constexpr uint32_t kPixelStyle = 0x400000 | 0x1;  // dialog frame, absolute: the rectangle as given

}  // namespace

// Handler is static and gets no bench pointer, so it finds the running test here. Valid from SetUp
// to TearDown, null otherwise.
WindowBench* WindowBench::current = nullptr;

void WindowBench::SetUp() {
  GuiBench::SetUp();
  current = this;
  InterfaceScaleX = InterfaceScaleY = 1.0f;
  auto* part = new CGuiSkinPart;  // part 0 without pictures: layouts with no quads
  skin.AddPart(part);
}

// Windows leave the stack from the top down, before the bench gives up its own references.
// `current` is cleared only after that, because Handler dereferences it without a check.
void WindowBench::TearDown() {
  while (GuiWindowStack().GetSize() > 0) RemoveWindow(GuiWindowStack()[GuiWindowStack().GetSize() - 1]);
  SetFocusWindow(nullptr, 0);
  for (CGuiWindow* window : windows) window->Release();
  for (RecordingControl* control : controls) control->Release();
  current = nullptr;
  GuiBench::TearDown();
}

CGuiWindow* WindowBench::MakeWindow(const char* name, CGuiRect rect, uint32_t extraStyle) {
  auto* window = new CGuiWindow;
  // A failed creation is reported under the window's name, yet the window is still registered and
  // returned, so TearDown releases it either way.
  EXPECT_EQ(window->CreateEmpty(kPixelStyle | extraStyle, rect, &skin), 1) << name;
  names[window] = name;
  windows.push_back(window);
  return window;
}

int WindowBench::OpenWindow(CGuiWindow* window, int modal, int hidesWorld) {
  int result = window->Open(&WindowBench::Handler, 0, modal, hidesWorld);
  window->Show(1);
  return result;
}

RecordingControl* WindowBench::AddControl(CGuiWindow* window, const char* name, CGuiRect rect, int32_t id) {
  // The control writes to the bench's own log, so its calls and the window messages form one
  // ordered sequence.
  auto* control = new RecordingControl(&log, name);
  control->parent = window;
  control->id = id;
  EXPECT_EQ(control->Create(rect, &skin), 1);
  window->AddChild(control);
  control->UpdateAppearance();
  controls.push_back(control);
  return control;
}

int32_t WindowBench::Handler(CGuiWindow* window, uint32_t message, int32_t wParam, int32_t lParam) {
  WindowBench* bench = current;
  char line[96];
  snprintf(line, sizeof line, "%s:%X,%d,%d", bench->names[window].c_str(), message, wParam, lParam);
  bench->log.push_back(line);
  if (bench->onMessage) bench->onMessage(bench, window, message);
  // Looked up after the hook has run, so onMessage can still set the answer for the message being
  // handled.
  auto answer = bench->answers.find(message);
  // Ticks also get the default handling, but its result is dropped in favour of the test's answer.
  if (message == eGuiMsgTick) CGuiWindow::DefaultHandler(window, message, wParam, lParam);
  return answer == bench->answers.end() ? 1 : answer->second;
}

GuiLog WindowBench::Messages() const {
  GuiLog out;
  for (const std::string& line : log) {
    auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    // Takes the hex text between colon and comma: "main:200,0,0" gives "200" and is left out.
    // Control lines such as "ok.down" have no colon and were skipped above. Window names must
    // therefore contain neither character.
    std::string message = line.substr(colon + 1, line.find(',') - colon - 1);
    if (message != "113" && message != "200") out.push_back(line);
  }
  return out;
}

}  // namespace vt_test
