// A main window service over a small window of the test's own that accepts every placement.
#pragma once

#include <memory>

#include "graphics/main_window_service.h"
#include "platform/window.h"

namespace vt_test {

class TestMainWindow : public CMainWindowService {
 public:
  pal::Window* GetWindow() override { return window.get(); }
  int MoveMainWindow(int, int) override { return 1; }
  int ResizeClientArea(int, int) override { return 1; }
  int SetFullScreenMode() override { return 1; }
  int SetWindowedMode() override { return 1; }
  std::unique_ptr<pal::Window> window = pal::Window::Create("main", 5, 5, 64, 48);
};

}  // namespace vt_test
