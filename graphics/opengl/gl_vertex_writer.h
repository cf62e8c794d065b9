// The OpenGL vertex writer: GLVertex floats in the colour unit 1.0, without rounding; the fog
// value becomes the fog coordinate (255 - f) / 255.
#pragma once

#include "graphics/opengl/gl_device.h"

class CGLVertexWriter {
 public:
  CGLVertexWriter(GLVertex* vertices, int capacity, float depthScale, float depthOffset)
      : depthScale(depthScale), depthOffset(depthOffset), m_v(vertices), m_capacity(capacity) {}

  int Capacity() const { return m_capacity; }
  void Position(int i, float x, float y, float z) {
    m_v[i].x = x;
    m_v[i].y = y;
    m_v[i].z = z;
  }
  void Fog(int i, float fog) { m_v[i].fog = (255.0f - fog) / 255.0f; }
  // The vertex has no field for the highlight outside the bump path.
  void Highlight(int, float) {}
  // Opaque: the record's alpha may come from an earlier part.
  void Colour(int i, float r, float g, float b) {
    m_v[i].r = r;
    m_v[i].g = g;
    m_v[i].b = b;
    m_v[i].a = 1.0f;
  }
  void Bump(int i, const float* light, float alpha, const float* half) {
    m_v[i].r = light[0];
    m_v[i].g = light[1];
    m_v[i].b = light[2];
    m_v[i].a = alpha;
    m_v[i].sr = half[0];
    m_v[i].sg = half[1];
    m_v[i].sb = half[2];
  }
  void EffectColour(int i, const float* rgba) {
    m_v[i].r = rgba[0];
    m_v[i].g = rgba[1];
    m_v[i].b = rgba[2];
    m_v[i].a = rgba[3];
  }
  void TexCoords(int i, float u, float v) {
    m_v[i].u = u;
    m_v[i].v = v;
  }

  const float depthScale, depthOffset;

 private:
  GLVertex* m_v;
  int m_capacity;
};

// A writer over glVertices with the back end's depth mapping.
inline CGLVertexWriter OpenGLVertexWriter() {
  return CGLVertexWriter(glVertices.GetData(), glVertices.GetSize(), glDepthScale, glDepthOffset);
}
