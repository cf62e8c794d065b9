// The colour packing every back end shares, the Direct3D transformed vertex (FVF 452) and its
// writer: the transforms hand each vertex field to a writer and never touch vertex bytes.
#pragma once

#include <xmmintrin.h>

#include <cstddef>
#include <cstdint>

#include "core/array.h"

// Round to the nearest integer, ties to even: the SSE conversion in the default rounding mode,
// which is never changed (lrintf would be a library call here).
inline int32_t RoundHalfEven(float v) { return _mm_cvtss_si32(_mm_set_ss(v)); }

enum class EByteRounding { eRound, eTruncate };

// A colour component clamped to 0..255 (a NaN gives 0), then rounded or truncated, so that it
// never carries into the next byte of a packed colour.
inline uint32_t PackColourByte(float v, EByteRounding rounding) {
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<uint32_t>(rounding == EByteRounding::eRound ? RoundHalfEven(v) : static_cast<int32_t>(v));
}

inline uint32_t PackArgb(float a, float r, float g, float b, EByteRounding rounding) {
  return PackColourByte(a, rounding) << 24 | PackColourByte(r, rounding) << 16 | PackColourByte(g, rounding) << 8 |
         PackColourByte(b, rounding);
}

// A colour word with red in its low byte (0xAABBGGRR, the quads' form) as 0xAARRGGBB.
inline uint32_t SwapRedBlue(uint32_t colour) {
  return (colour & 0xFF00FF00u) | (colour & 0xFFu) << 16 | (colour >> 16 & 0xFFu);
}

// The transformed vertex of the Direct3D back end: x, y, z, rhw, diffuse, specular, u, v.
constexpr uint32_t kTransformedVertexFormat = 452;
struct D3DVertex {
  float x, y, z, rhw;
  uint32_t diffuse;   // 0xAARRGGBB
  uint32_t specular;  // alpha: the fog value; rgb: the highlight or the bump half vector
  float u, v;
};
static_assert(sizeof(D3DVertex) == 32);
static_assert(offsetof(D3DVertex, diffuse) == 16 && offsetof(D3DVertex, specular) == 20 &&
              offsetof(D3DVertex, u) == 24);

// The Direct3D back end's transformed vertices, index-parallel to the clip records.
extern CGrowableArray<D3DVertex> d3dVertices;

// Writes Direct3D vertices; colours arrive in the colour unit (0..255) and are rounded.
class CD3DVertexWriter {
 public:
  CD3DVertexWriter(D3DVertex* vertices, int capacity, float depthScale, float depthOffset)
      : depthScale(depthScale), depthOffset(depthOffset), m_v(vertices), m_capacity(capacity) {}

  int Capacity() const { return m_capacity; }
  void Position(int i, float x, float y, float z) {
    m_v[i].x = x;
    m_v[i].y = y;
    m_v[i].z = z;
    m_v[i].rhw = 1.0f;
  }
  // The fog value 0..255 (255 clear) in the specular alpha; the highlight is cleared.
  void Fog(int i, float fog) { m_v[i].specular = PackColourByte(fog, EByteRounding::eRound) << 24; }
  void Highlight(int i, float grey) {
    uint32_t g = PackColourByte(grey, EByteRounding::eRound);
    m_v[i].specular = (m_v[i].specular & 0xFF000000u) | g << 16 | g << 8 | g;
  }
  void Colour(int i, float r, float g, float b) { m_v[i].diffuse = PackArgb(255.0f, r, g, b, EByteRounding::eRound); }
  void Bump(int i, const float* light, float alpha, const float* half) {
    m_v[i].diffuse = PackArgb(alpha, light[0], light[1], light[2], EByteRounding::eRound);
    m_v[i].specular = (m_v[i].specular & 0xFF000000u) | (PackArgb(0, half[0], half[1], half[2], EByteRounding::eRound));
  }
  void EffectColour(int i, const float* rgba) {
    m_v[i].diffuse = PackArgb(rgba[3], rgba[0], rgba[1], rgba[2], EByteRounding::eRound);
  }
  void TexCoords(int i, float u, float v) {
    m_v[i].u = u;
    m_v[i].v = v;
  }
  D3DVertex& At(int i) { return m_v[i]; }

  const float depthScale, depthOffset;

 private:
  D3DVertex* m_v;
  int m_capacity;
};

// A writer over d3dVertices with the depth range of the renderer table.
CD3DVertexWriter Direct3DVertexWriter();
