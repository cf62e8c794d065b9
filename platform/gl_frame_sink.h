// A frame sink that shows the software rasterizer's frames in a window through OpenGL.
#pragma once

#include <memory>

#include "platform/soft_present.h"

namespace pal {

class GlContext;
class Window;

// Owns a context of its own on the window (made at device open, gone at close), so an OpenGL
// device opened and closed on the same window in between does not disturb it. Each frame is
// drawn over the whole client area, scaled to it, and the buffers are swapped; the context
// that was current before is current again afterwards.
class GlFrameSink : public FrameSink {
 public:
  // Null when the window cannot carry an OpenGL context.
  static std::unique_ptr<GlFrameSink> Create(Window* window);
  ~GlFrameSink() override;

  bool ShowFrame(const uint32_t* pixels, int width, int height) override;

 private:
  struct Gl;
  GlFrameSink() = default;
  Window* window_ = nullptr;
  std::unique_ptr<GlContext> context_;
  std::unique_ptr<Gl> gl_;
};

}  // namespace pal
