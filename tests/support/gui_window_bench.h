// Windows under test: a skin, windows made with CreateEmpty, recording owner handlers and
// recording child controls, and a clean window stack around each test.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "gui/gui_control.h"
#include "gui/gui_skin.h"
#include "gui/gui_window.h"
#include "gui/text/gui_text_layout.h"
#include "gui/window_manager.h"
#include "tests/support/gui_bench.h"

namespace vt_test {

// A control that records the calls it gets and answers as told.
class RecordingControl : public CGuiControl {
 public:
  RecordingControl(GuiLog* log, const char* name) : m_log(log), m_name(name) {}
  int GetVisualState() override { return hidden ? -1 : 0; }
  int OnMouseMove(int, int, uint32_t) override { return Note("move", moveAnswer); }
  int OnLeftDown(int, int, uint32_t) override { return Note("down", answer); }
  int OnLeftUp(int, int, uint32_t) override { return Note("up", answer); }
  int OnKeyDown(uint32_t, uint32_t) override { return Note("key", answer); }
  int OnKeyUp(uint32_t, uint32_t) override { return Note("keyup", answer); }
  int OnFocus(int gained) override { return Note(gained ? "focus" : "blur", 0); }
  int OnMnemonic(int c) override { return c == mnemonic ? Note("mnemonic", 1) : 0; }
  const CWideStr& GetText() override { return text; }
  int SetText(const char16_t* t) override {
    text = t;
    return 1;
  }
  int answer = 1;
  int moveAnswer = -1;
  int mnemonic = -1;
  int hidden = 0;
  CWideStr text;

 private:
  int Note(const char* what, int result) {
    m_log->push_back(m_name + "." + what);
    return result;
  }
  GuiLog* m_log;
  std::string m_name;
};

class WindowBench : public GuiBench {
 public:  // the handler hooks reach the bench's fields
  void SetUp() override;
  void TearDown() override;

  // A created window over the screen rectangle (pixels: style with no scaling, no skin frame).
  CGuiWindow* MakeWindow(const char* name, CGuiRect rect, uint32_t extraStyle = 0);
  // Opens the window with the recording handler.
  int OpenWindow(CGuiWindow* window, int modal = 0, int hidesWorld = 0);
  // A child control of the window at the rectangle (screen pixels), with a layout.
  RecordingControl* AddControl(CGuiWindow* window, const char* name, CGuiRect rect, int32_t id = 0);
  // The handler's log lines: "name:message,wParam,lParam" (message in hex).
  static int32_t Handler(CGuiWindow* window, uint32_t message, int32_t wParam, int32_t lParam);
  // Messages other than ticks and moves, for the tests of the life cycle.
  GuiLog Messages() const;

  CGuiSkin skin;
  GuiLog log;
  std::map<uint32_t, int32_t> answers;  // per message; 1 for the others
  std::map<const CGuiElement*, std::string> names;
  std::vector<CGuiWindow*> windows;     // the test's own references
  std::vector<RecordingControl*> controls;
  void (*onMessage)(WindowBench* bench, CGuiWindow* window, uint32_t message) = nullptr;
  RecordingGuiGameFlow flow;
  static WindowBench* current;
};

}  // namespace vt_test
