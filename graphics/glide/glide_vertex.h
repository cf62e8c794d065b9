// The Glide vertices of both operation sets (plain and with a fog coordinate), the back end's
// vertex stores of each set, and the writer the shared transforms fill them through.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/array.h"
#include "graphics/backends/vertex_writers.h"
#include "graphics/glide/glide_device.h"

// The layout the open declares: colour 0xAARRGGBB, depth offset + scale x z, q always 1, s and t
// in texCoordScale units; the two words at 28 and 32 are outside the layout and kept 0.
struct GlideVertex {
  float x, y;
  uint32_t colour;
  float depth, q, s, t;
  uint32_t unused[2];
};
static_assert(sizeof(GlideVertex) == 36);
static_assert(offsetof(GlideVertex, colour) == 8 && offsetof(GlideVertex, depth) == 12 &&
              offsetof(GlideVertex, q) == 16 && offsetof(GlideVertex, s) == 20 && offsetof(GlideVertex, t) == 24);

// The same with the fog coordinate the fog-coordinate set writes.
struct GlideFogVertex {
  float x, y;
  uint32_t colour;
  float depth, q, s, t;
  uint32_t unused[2];
  float fog;
};
static_assert(sizeof(GlideFogVertex) == 40);
static_assert(offsetof(GlideFogVertex, colour) == 8 && offsetof(GlideFogVertex, depth) == 12 &&
              offsetof(GlideFogVertex, q) == 16 && offsetof(GlideFogVertex, s) == 20 &&
              offsetof(GlideFogVertex, t) == 24 && offsetof(GlideFogVertex, fog) == 36);

// The fog coordinate of a fog value (0 fogged .. 255 clear): the table entry of its whole part,
// the value clamped to the table first (a value that is not a number counts as clear).
inline float GlideFogCoordinate(float fog) {
  int index = fog >= 0.0f ? (fog < 255.0f ? static_cast<int>(fog) : 255) : (fog < 0.0f ? 0 : 255);
  return glideFogCoordTable[index];
}

// Only the fog-coordinate set keeps a fog value.
inline void SetGlideFog(GlideVertex&, float) {}
inline void SetGlideFog(GlideFogVertex& v, float fog) { v.fog = GlideFogCoordinate(fog); }

// Position, depth value (already mapped), q = 1 and the words outside the layout.
template <class V>
void SetGlidePosition(V& v, float x, float y, float depth) {
  v.x = x;
  v.y = y;
  v.depth = depth;
  v.q = 1.0f;
  v.unused[0] = v.unused[1] = 0;
}

// The Glide depth value of a depth z.
inline float GlideDepth(float z) { return glideDepthOffset + glideDepthScale * z; }

// Each set's transformed vertices (index-parallel to the clip records) and deferred corners.
template <class V>
struct CGlideStores {
  static CGrowableArray<V> vertices;
  static CGrowableArray<V> deferred;
};
template <class V>
CGrowableArray<V> CGlideStores<V>::vertices;
template <class V>
CGrowableArray<V> CGlideStores<V>::deferred;

// Writes a set's vertices for the shared transforms; colours arrive in the colour unit (0..255)
// and are clamped and rounded. The vertex has no specular colour: highlights and the bump half
// vector are dropped.
template <class V>
class CGlideVertexWriter {
 public:
  CGlideVertexWriter(V* vertices, int capacity, float depthScale, float depthOffset)
      : depthScale(depthScale), depthOffset(depthOffset), m_v(vertices), m_capacity(capacity) {}

  int Capacity() const { return m_capacity; }
  void Position(int i, float x, float y, float depth) { SetGlidePosition(m_v[i], x, y, depth); }
  void Fog(int i, float fog) { SetGlideFog(m_v[i], fog); }
  void Highlight(int, float) {}
  void Colour(int i, float r, float g, float b) { m_v[i].colour = PackArgb(255.0f, r, g, b, EByteRounding::eRound); }
  void Bump(int i, const float* light, float alpha, const float*) {
    m_v[i].colour = PackArgb(alpha, light[0], light[1], light[2], EByteRounding::eRound);
  }
  void EffectColour(int i, const float* rgba) {
    m_v[i].colour = PackArgb(rgba[3], rgba[0], rgba[1], rgba[2], EByteRounding::eRound);
  }
  // q is 1, so s and t are the coordinates themselves.
  void TexCoords(int i, float u, float v) {
    m_v[i].s = u;
    m_v[i].t = v;
  }

  const float depthScale, depthOffset;

 private:
  V* m_v;
  int m_capacity;
};

// A writer over the set's transformed vertices with the back end's depth mapping.
template <class V>
CGlideVertexWriter<V> GlideVertexWriter() {
  CGrowableArray<V>& store = CGlideStores<V>::vertices;
  return CGlideVertexWriter<V>(store.GetData(), store.GetSize(), glideDepthScale, glideDepthOffset);
}
