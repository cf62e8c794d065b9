// The full-screen display mode the OpenGL and Direct3D back ends share, and its release together
// with the Direct3D object.
#pragma once

#include <memory>

#include "platform/d3d.h"

namespace pal {
class Window;
}

// What holds the display mode: the main window whose display was switched, made by the first
// switch and kept until ReleaseDirect3D, which must come before the window goes.
struct CDisplayModeHolder {
  ~CDisplayModeHolder();  // gives the desktop mode back
  pal::Window* window;
};

// Null while no switch has been made.
extern std::unique_ptr<CDisplayModeHolder> DisplayModeObject;
// The Direct3D back end's object; null while it has none.
extern std::unique_ptr<pal::d3d::Direct3D> Direct3DObject;

// Switches the main window's display to the mode for full screen; 1 on success, 0 when there is
// no main window or the display lacks the mode.
int SwitchDisplayMode(int width, int height, int bitDepth);
// Releases the Direct3D object and the display-mode holder, which ends the full-screen mode.
void ReleaseDirect3D();
