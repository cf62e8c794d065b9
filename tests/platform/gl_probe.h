// OpenGL calls the window tests draw and read back with, through the context layer's lookup.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gl_context.h"
#include "platform/window.h"

namespace vt_test {

struct GlCalls {
  void (*ClearColor)(GLclampf, GLclampf, GLclampf, GLclampf);
  void (*Clear)(GLbitfield);
  void (*Color3f)(GLfloat, GLfloat, GLfloat);
  void (*Begin)(GLenum);
  void (*Vertex2f)(GLfloat, GLfloat);
  void (*End)();
  void (*Finish)();
  void (*Viewport)(GLint, GLint, GLsizei, GLsizei);
  void (*ReadPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
  const GLubyte* (*GetString)(GLenum);

  // Null entries when a lookup fails; needs a current context.
  static GlCalls Load() {
    GlCalls gl;
    Bind(gl.ClearColor, "glClearColor");
    Bind(gl.Clear, "glClear");
    Bind(gl.Color3f, "glColor3f");
    Bind(gl.Begin, "glBegin");
    Bind(gl.Vertex2f, "glVertex2f");
    Bind(gl.End, "glEnd");
    Bind(gl.Finish, "glFinish");
    Bind(gl.Viewport, "glViewport");
    Bind(gl.ReadPixels, "glReadPixels");
    Bind(gl.GetString, "glGetString");
    return gl;
  }
  bool Complete() const {
    return ClearColor && Clear && Color3f && Begin && Vertex2f && End && Finish && Viewport && ReadPixels &&
           GetString;
  }
  template <typename F>
  static void Bind(F& f, const char* name) {
    f = reinterpret_cast<F>(pal::GlProcAddress(name));
  }
};

// The window's client area as 0x00RRGGBB words, rows top down, read through a context of its
// own; the context current before stays current.
inline std::vector<uint32_t> ReadClient(pal::Window* window) {
  int w = 0, h = 0;
  window->ClientSize(&w, &h);
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h), rows(pixels.size());
  pal::Window* oldWindow = pal::CurrentGlWindow();
  pal::GlContext* oldContext = pal::CurrentGlContext();
  {
    std::unique_ptr<pal::GlContext> context = pal::GlContext::Create(window);
    if (!context || !pal::MakeGlCurrent(window, context.get())) return {};
    GlCalls gl = GlCalls::Load();
    gl.ReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
  }
  pal::MakeGlCurrent(oldWindow, oldContext);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      pixels[static_cast<size_t>(y) * w + x] = rows[static_cast<size_t>(h - 1 - y) * w + x] & 0x00FFFFFFu;
    }
  }
  return pixels;
}

}  // namespace vt_test
