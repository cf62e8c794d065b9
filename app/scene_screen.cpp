// The scene's screen neighbour over the main window, the input layer's cursor, the sound
// start-up's menu movie and the GUI's modal windows.
#include "app/scene_screen.h"

#include "app/main_window.h"
#include "app/startup_services.h"
#include "gui/gui_window.h"
#include "media/keyboard_mouse.h"
#include "platform/window.h"
#include "scene/scene_neighbours.h"

namespace {

class CProgramSceneScreen : public CSceneScreen {
 public:
  // Without a main window (tests of the frame alone) nothing hides the frame.
  int IsWindowForeground() override {
    pal::Window* window = GetMainWindow();
    return !window || window->IsForeground() ? 1 : 0;
  }
  void GetMouseCursor(int32_t* x, int32_t* y) override {
    *x = InputCursor.x;
    *y = InputCursor.y;
  }
  void DrawBackgroundVideo(int flag) override {
    if (CSoundStartup* sound = GetStartupServices().sound) sound->DrawBackgroundVideo(flag);
  }
  void OpenModalWindow(CGuiWindow* window) override { window->Open(nullptr, 0, 1, 0); }
};

CProgramSceneScreen g_screen;
CSceneScreen* g_before = nullptr;

}  // namespace

void InstallSceneScreen() {
  g_before = GetSceneNeighbours().screen;
  GetSceneNeighbours().screen = &g_screen;
}

void RemoveSceneScreen() {
  if (GetSceneNeighbours().screen == &g_screen) GetSceneNeighbours().screen = g_before;
}
