// The full-screen display mode over the main window's mode switch, and the release of it and of
// the Direct3D object.
#include "graphics/backends/display_mode.h"

#include "graphics/main_window_service.h"
#include "platform/window.h"

std::unique_ptr<CDisplayModeHolder> DisplayModeObject;
std::unique_ptr<pal::d3d::Direct3D> Direct3DObject;

CDisplayModeHolder::~CDisplayModeHolder() {
  if (window) window->RestoreDisplayMode();
}

int SwitchDisplayMode(int width, int height, int bitDepth) {
  pal::Window* window = GetMainWindowService().GetWindow();
  if (!window) return 0;
  if (!DisplayModeObject)
    DisplayModeObject = std::make_unique<CDisplayModeHolder>(CDisplayModeHolder{window});
  DisplayModeObject->window = window;
  return window->SwitchDisplayMode(width, height, bitDepth) ? 1 : 0;
}

void ReleaseDirect3D() {
  Direct3DObject.reset();
  DisplayModeObject.reset();
}
