// What the back ends use of the program's main window: its placement and its windowed and
// full-screen styles. The application frame installs the service with its main window; until
// then a stand-in acts on no window.
#pragma once

namespace pal {
class Window;
}

class CMainWindowService {
 public:
  virtual ~CMainWindowService() = default;
  virtual pal::Window* GetWindow() = 0;
  // Remembers x, y as the window's position and moves it there at an outer size of 640 x 480.
  virtual int MoveMainWindow(int x, int y) = 0;
  // Sizes the window at the remembered position so that its client area is width x height. 1.
  virtual int ResizeClientArea(int width, int height) = 0;
  // Without caption, maximised over its display. 1.
  virtual int SetFullScreenMode() = 0;
  // Captioned at 5, 5, 640 wide and 480 plus the caption high, shown normally. 1.
  virtual int SetWindowedMode() = 0;
  // Hands on every waiting message without drawing.
  virtual void DispatchPendingMessages() {}
};

// The installed service, never null; null puts the stand-in back.
CMainWindowService& GetMainWindowService();
void SetMainWindowService(CMainWindowService* service);
