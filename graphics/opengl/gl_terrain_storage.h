// The OpenGL storage of the terrain batch store: memory blocks in the back end's holders, and
// the writer of a quad straight into them.
#pragma once

#include "graphics/backends/terrain_batch_store.h"
#include "graphics/opengl/gl_device.h"

CTerrainBatchStorage& OpenGLTerrainBatchStorage();

// A quad of an open group in GLVertex form: floats in the colour unit 1.0, the fog value as the
// fog coordinate (255 - f) / 255; the vertex has no field for the highlight.
class CGLTerrainQuadWriter {
 public:
  explicit CGLTerrainQuadWriter(const CTerrainQuadSlot& slot)
      : m_v(static_cast<CGLVertexBufferHolder*>(slot.vertices)->data + 4 * slot.k),
        m_i(static_cast<CGLIndexBufferHolder*>(slot.indices)->data + 6 * slot.k) {}

  bool Ok() const { return true; }
  void Indices(const uint16_t* six) {
    for (int j = 0; j < 6; ++j) m_i[j] = six[j];
  }
  void Corner(int j, float x, float y, float z, float r, float g, float b, float a, float fog, float u, float v) {
    GLVertex& out = m_v[j];
    out.x = x;
    out.y = y;
    out.z = z;
    out.r = r;
    out.g = g;
    out.b = b;
    out.a = a;
    out.fog = (255.0f - fog) * kInverse255;  // a division here would cost a third of a decal quad
    out.u = u;
    out.v = v;
  }
  void Highlight(int, float) {}

 private:
  static constexpr float kInverse255 = 1.0f / 255.0f;
  GLVertex* m_v;
  uint16_t* m_i;
};
