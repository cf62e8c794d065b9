// The OpenGL back end behind the graphics layer's back-end interface.
#include "graphics/opengl/gl_back_end.h"

#include "graphics/back_end.h"
#include "graphics/opengl/gl_device.h"

namespace {

class COpenGLBackEnd : public CGraphicsBackEnd {
 public:
  void EnumerateDevices(pal::Window* window) override { EnumerateOpenGLDevices(window); }

  // Another back end's entry of type 1 cannot be opened here.
  int OpenDevice(CDeviceEntry* entry, pal::Window* window) override {
    auto* openGLEntry = dynamic_cast<COpenGLDeviceEntry*>(entry);
    return openGLEntry ? ReopenOpenGLDevice(openGLEntry, window) : 0;
  }

  int CloseDevice(int restoreWindow) override {
    CloseOpenGLDevice(restoreWindow);
    return 1;
  }
};

COpenGLBackEnd g_backEnd;

}  // namespace

void InstallOpenGLBackEnd() { SetGraphicsBackEnd(eDeviceOpenGL, &g_backEnd); }
