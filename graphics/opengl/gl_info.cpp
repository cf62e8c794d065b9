// "OpenGL.ShowInfo": the strings of the open OpenGL context on the debug text screen.
#include "core/console.h"
#include "core/debug_screen.h"
#include "graphics/gl_binding.h"
#include "graphics/opengl/gl_device.h"

namespace {

const char* StringOf(GLenum name) {
  const GLubyte* text = glGetString(name);
  return text ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

void ShowOpenGLInfo() {
  // Between opens the entry points are unbound: there is nothing to ask.
  if (!glGetString || !glRenderContext || pal::CurrentGlContext() != glRenderContext) return;
  DebugPrintAt(0, 15, "Vendor    ='%s'\n", StringOf(GL_VENDOR));
  DebugPrintAt(0, 16, "Renderer  ='%s'\n", StringOf(GL_RENDERER));
  DebugPrintAt(0, 17, "Version   ='%s'\n", StringOf(GL_VERSION));
  DebugPrintAt(0, 18, "Extensions='%s'\n", StringOf(GL_EXTENSIONS));
}

int RegisterOpenGLConsoleEntries() {
  CConsoleEntry entry;
  return RegisterConsoleEntry(entry.InitCommand("OpenGL.ShowInfo", &ShowOpenGLInfo));
}
