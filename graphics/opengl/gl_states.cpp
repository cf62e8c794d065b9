// The OpenGL blend, depth, texture-state, fog and gamma slots and the frame read-back.
#include <cmath>
#include <cstdint>
#include <utility>

#include "graphics/gl_binding.h"
#include "graphics/main_window_service.h"
#include "graphics/opengl/gl_device.h"
#include "graphics/opengl/gl_drawing.h"
#include "platform/window.h"

void OpenGLBlendOff() { glDisable(GL_BLEND); }

void OpenGLBlendAdditive() {
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
}

void OpenGLBlendAlpha() {
  glEnable(GL_BLEND);
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_MODULATE));
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void OpenGLSetDepthWrite(int on) { glDepthMask(static_cast<GLboolean>(on ? GL_TRUE : GL_FALSE)); }

void OpenGLSetDepthTest(int on) { glDepthFunc(on ? GL_LEQUAL : GL_ALWAYS); }

// The bound texture only; the next bind applies glWrapTextures again.
void OpenGLSetTextureWrap(int wrap) {
  glWrapTextures = wrap;
  GLint mode = static_cast<GLint>(wrap ? GL_REPEAT : glClampMode);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
}

void OpenGLSetTextureFilter(int linear, int mipmapped) {
  if (linear) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    static_cast<GLint>(mipmapped ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(GL_LINEAR));
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(GL_NEAREST));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(GL_NEAREST));
  }
}

void OpenGLSetDithering(int on) { on ? glEnable(GL_DITHER) : glDisable(GL_DITHER); }

void OpenGLEnableFog(int on) { on ? glEnable(GL_FOG) : glDisable(GL_FOG); }

void OpenGLSetFogColor(const float* rgb) {
  for (int c = 0; c < 3; ++c) glFogColour[c] = rgb[c];
  const GLfloat colour[4] = {rgb[0], rgb[1], rgb[2], 0.0f};
  glFogfv(GL_FOG_COLOR, colour);
}

// Entry i of a channel: (i / 255)^(1 / gamma) x 65535, clamped, truncated, low byte cleared.
void BuildGammaRamp(float gamma, uint16_t* ramp) {
  for (int i = 0; i < 256; ++i) {
    double v = pow(i / 255.0, 1.0 / gamma) * 65535.0;
    v = v < 0.0 ? 0.0 : v > 65535.0 ? 65535.0 : v;
    ramp[i] = static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFF00);
  }
}

// The game never calls it while OpenGL is open (gammaAvailable stays 0); the result is ignored.
void OpenGLSetGamma(float red, float green, float blue) {
  uint16_t ramps[3][256];
  BuildGammaRamp(red, ramps[0]);
  BuildGammaRamp(green, ramps[1]);
  BuildGammaRamp(blue, ramps[2]);
  if (pal::Window* window = GetMainWindowService().GetWindow()) window->SetGammaRamp(ramps[0], ramps[1], ramps[2]);
}

// Rows from the top: OpenGL reads them from the bottom, so they are reversed in place. Screen
// row y lies on OpenGL row screenHeight - 1 - y.
void OpenGLReadPixels(int x0, int y0, int x1, int y1, uint32_t* out) {
  glFinish();
  int w = x1 - x0 + 1, h = y1 - y0 + 1;
  if (!out || w <= 0 || h <= 0) return;
  glReadPixels(x0, RendererOps.screenHeight - y1 - 1, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out);
  for (int k = 0; k < h / 2; ++k) {
    uint32_t* a = out + static_cast<size_t>(k) * w;
    uint32_t* b = out + static_cast<size_t>(h - 1 - k) * w;
    for (int x = 0; x < w; ++x) std::swap(a[x], b[x]);
  }
}
