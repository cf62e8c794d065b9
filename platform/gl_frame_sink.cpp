// Presentation of software-rendered frames with glDrawPixels.
#include "platform/gl_frame_sink.h"

#include <GL/gl.h>

#include "platform/gl_context.h"
#include "platform/window.h"

namespace pal {

// The few OpenGL 1.1 entry points the sink draws with.
struct GlFrameSink::Gl {
  void (*Viewport)(GLint, GLint, GLsizei, GLsizei);
  void (*MatrixMode)(GLenum);
  void (*LoadIdentity)();
  void (*Ortho)(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble);
  void (*Disable)(GLenum);
  void (*ClearColor)(GLclampf, GLclampf, GLclampf, GLclampf);
  void (*Clear)(GLbitfield);
  void (*PixelStorei)(GLenum, GLint);
  void (*PixelZoom)(GLfloat, GLfloat);
  void (*PixelTransferf)(GLenum, GLfloat);
  void (*RasterPos2i)(GLint, GLint);
  void (*DrawPixels)(GLsizei, GLsizei, GLenum, GLenum, const void*);

  // The chain stops at the first name the library lacks. A false answer can therefore leave later
  // pointers null, and Create then drops the whole table.
  bool Load() {
    return Bind(Viewport, "glViewport") && Bind(MatrixMode, "glMatrixMode") &&
           Bind(LoadIdentity, "glLoadIdentity") && Bind(Ortho, "glOrtho") && Bind(Disable, "glDisable") &&
           Bind(ClearColor, "glClearColor") && Bind(Clear, "glClear") && Bind(PixelStorei, "glPixelStorei") &&
           Bind(PixelZoom, "glPixelZoom") && Bind(PixelTransferf, "glPixelTransferf") && Bind(RasterPos2i, "glRasterPos2i") &&
           Bind(DrawPixels, "glDrawPixels");
  }
  // F is deduced from the field, so each pointer is cast to its own signature; the name and the
  // field must be paired by hand.
  template <typename F>
  static bool Bind(F& f, const char* name) {
    f = reinterpret_cast<F>(GlProcAddress(name));
    return f != nullptr;
  }
};

namespace {

// Makes a context current for one scope and puts the previous one back.
class CurrentScope {
 public:
  // The previous pair is read here, so a scope must be declared before the MakeGlCurrent call it
  // is to undo.
  CurrentScope() : window_(CurrentGlWindow()), context_(CurrentGlContext()) {}
  ~CurrentScope() { MakeGlCurrent(window_, context_); }

 private:
  Window* window_;
  GlContext* context_;
};

}  // namespace

std::unique_ptr<GlFrameSink> GlFrameSink::Create(Window* window) {
  std::unique_ptr<GlContext> context = GlContext::Create(window);
  if (!context) return nullptr;
  std::unique_ptr<GlFrameSink> sink(new GlFrameSink);
  sink->window_ = window;
  sink->gl_ = std::make_unique<Gl>();
  {
    // The inner block puts the previous context back before the new one is moved or, on failure,
    // destroyed.
    CurrentScope scope;
    if (!MakeGlCurrent(window, context.get()) || !sink->gl_->Load()) return nullptr;
  }
  sink->context_ = std::move(context);
  return sink;
}

// Defined here because gl_ can only be deleted where Gl is a complete type.
GlFrameSink::~GlFrameSink() = default;

// Rows are read without gaps, so pixels must hold width * height words. The early returns below
// the scope also restore the previous context.
bool GlFrameSink::ShowFrame(const uint32_t* pixels, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  CurrentScope scope;
  if (!MakeGlCurrent(window_, context_.get())) return false;
  int cw = 0, ch = 0;
  window_->ClientSize(&cw, &ch);
  if (cw <= 0 || ch <= 0) return false;
  const Gl& gl = *gl_;
  gl.Viewport(0, 0, cw, ch);
  gl.MatrixMode(GL_PROJECTION);
  gl.LoadIdentity();
  // One unit is one client pixel with y pointing up, which puts the top left corner at (0, ch).
  gl.Ortho(0, cw, 0, ch, -1, 1);
  gl.MatrixMode(GL_MODELVIEW);
  gl.LoadIdentity();
  // Drawn pixels pass through these stages like any other fragment, so each is switched off.
  gl.Disable(GL_DEPTH_TEST);
  gl.Disable(GL_BLEND);
  gl.Disable(GL_TEXTURE_2D);
  gl.Disable(GL_DITHER);
  gl.ClearColor(0, 0, 0, 1);
  gl.Clear(GL_COLOR_BUFFER_BIT);
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
  gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  // Rows come top down: start at the top edge and zoom downwards.
  gl.RasterPos2i(0, ch);
  // A 640x480 frame in a 1280x960 client area gets zooms of 2 and -2.
  gl.PixelZoom(static_cast<float>(cw) / width, -static_cast<float>(ch) / height);
  // 0x00RRGGBB words are B, G, R, X bytes in memory; X becomes an opaque alpha.
  gl.PixelTransferf(GL_ALPHA_SCALE, 0);
  gl.PixelTransferf(GL_ALPHA_BIAS, 1);
  gl.DrawPixels(width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
  // The swap needs this window current; the scope ends only after its answer is taken.
  return SwapGlBuffers(window_);
}

}  // namespace pal
