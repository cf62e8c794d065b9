// The Direct3D single-triangle and screen-quad slots, drawn at once from local vertex records.
#include "graphics/backends/vertex_writers.h"
#include "graphics/d3d8/d3d_device.h"
#include "graphics/d3d8/d3d_drawing.h"
#include "graphics/renderer_ops.h"
#include "graphics/screen_test.h"

using namespace pal::d3d;

namespace {

// Clamped, then truncated: a component above 255 would carry into the next byte.
uint32_t Byte(float v) { return PackColourByte(v, EByteRounding::eTruncate); }
// Takes components on a 0 to 255 scale and leaves the top byte clear for the caller's alpha or
// fog: 255, 128, 0 gives 0xFF8000.
uint32_t Rgb(const float* c) { return Byte(c[0]) << 16 | Byte(c[1]) << 8 | Byte(c[2]); }

// Specular value for a vertex without fog: the fog value 255 in the top byte and a black specular
// colour below it.
constexpr uint32_t kNoFog = 0xFF000000u;

// One corner at a whole-pixel position with the mapped depth.
D3DVertex Corner(const float* pos, uint32_t diffuse, uint32_t specular, float u, float v) {
  // Maps a depth of 0 to 1 onto the current near to far range: with near 0.5 and far 1, a depth of
  // 0.5 becomes 0.75 and its reciprocal about 1.33. The mapped depth must not be zero, because the
  // vertex also carries 1 / z.
  float z = pos[2] * (RendererOps.depthFar - RendererOps.depthNear) + RendererOps.depthNear;
  // The cast drops the fraction toward zero: 10.9 becomes 10 and -0.5 becomes 0.
  return {static_cast<float>(static_cast<int32_t>(pos[0])),
          static_cast<float>(static_cast<int32_t>(pos[1])),
          z,
          1.0f / z,
          diffuse,
          specular,
          u,
          v};
}

// Gives all the triangle forms the same screen box, so that they differ in this test by `culled`
// alone.
bool Accept(const float* p0, const float* p1, const float* p2, bool culled) {
  return AcceptTriangle(p0, p1, p2, ScreenBoxRightOfScreen(), culled, 1);
}

// Draws one triangle from the caller's three vertices; without a device it does nothing.
void Draw(const D3DVertex* three) {
  if (d3dDevice)
    D3DCall(d3dDevice->DrawPrimitiveUP(PrimitiveType::kTriangleList, 1, three, sizeof(D3DVertex)));
}

// One corner's colours: rgb or rgba, the fog value (255 clear) and, in one form, a specular colour.
struct CCornerColour {
  // Must point to four floats when the alpha comes from the corner, as DrawForm then reads
  // colour[3]; three are enough otherwise.
  const float* colour;
  float fog;
  // May be null, which leaves the specular colour black.
  const float* specular;
};

// Where the diffuse alpha comes from: opaque, the corner's rgba, or one alpha for the triangle.
enum class EAlpha { eOpaque, eCorner, eTriangle };

// Shared body of the triangle slots: tests the triangle, builds three vertices, draws at once.
// `alpha` counts only with eTriangle, so the other forms pass 0. `uv` holds a u, v pair per
// corner, so the last corner reads uv[4] and uv[5].
void DrawForm(bool culled, EAlpha alphaFrom, float alpha, const float* pos0, const float* pos1,
              const float* pos2, const CCornerColour (&c)[3], const float (&uv)[6]) {
  // Tested on the positions as given, before Corner truncates them to whole pixels.
  if (!Accept(pos0, pos1, pos2, culled)) return;
  const float* pos[3] = {pos0, pos1, pos2};
  D3DVertex three[3];
  for (int i = 0; i < 3; ++i) {
    // The opaque case must not touch colour[3], since its callers pass rgb arrays.
    uint32_t a =
        alphaFrom == EAlpha::eOpaque ? 255 : Byte(alphaFrom == EAlpha::eCorner ? c[i].colour[3] : alpha);
    // Fog travels in the top byte of the specular colour: fog 255 without a specular colour gives
    // the same value as kNoFog, and fog 128 gives 0x80000000.
    uint32_t specular = Byte(c[i].fog) << 24 | (c[i].specular ? Rgb(c[i].specular) : 0);
    three[i] = Corner(pos[i], a << 24 | Rgb(c[i].colour), specular, uv[2 * i], uv[2 * i + 1]);
  }
  Draw(three);
}

// `diffuse` holds four colours in the order of the vertices: (x1, y1), (x2, y1), (x1, y2), (x2,
// y2). The depth is used as given, without the near to far mapping that Corner applies.
void DrawQuad(float x1, float x2, float y1, float y2, float uA, float uB, float vA, float vB,
              const uint32_t* diffuse, float z, float rhw) {
  // Counted ahead of the device test, so a quad is counted even when there is no device to draw
  // it.
  CountQuads(1);
  if (!d3dDevice) return;
  const D3DVertex four[4] = {{x1, y1, z, rhw, diffuse[0], kNoFog, uA, vA},
                             {x2, y1, z, rhw, diffuse[1], kNoFog, uB, vA},
                             {x1, y2, z, rhw, diffuse[2], kNoFog, uA, vB},
                             {x2, y2, z, rhw, diffuse[3], kNoFog, uB, vB}};
  // Two triangles sharing the edge between vertices 1 and 2. Starting the second at 2 gives both
  // the same winding; 1, 2, 3 would turn it the other way.
  static const uint16_t kSix[6] = {0, 1, 2, 2, 1, 3};
  // The numbers are the lowest vertex index, the four vertices and the two triangles, and must
  // change together with the arrays above.
  D3DCall(d3dDevice->DrawIndexedPrimitiveUP(PrimitiveType::kTriangleList, 0, 4, 2, kSix, kFormatIndex16, four,
                                            sizeof(D3DVertex)));
}

}  // namespace

// Fog 255 for all corners stands for no fog; the diffuse alpha is 255.
void Direct3DTriangle(const float* pos0, const float* rgb0, float u0, float v0, const float* pos1,
                      const float* rgb1, float u1, float v1, const float* pos2, const float* rgb2, float u2,
                      float v2) {
  DrawForm(false, EAlpha::eOpaque, 0, pos0, pos1, pos2,
           {{rgb0, 255, nullptr}, {rgb1, 255, nullptr}, {rgb2, 255, nullptr}}, {u0, v0, u1, v1, u2, v2});
}

// As Direct3DTriangle, with a fog value for each corner.
void Direct3DTriangleFog(const float* pos0, const float* rgb0, float u0, float v0, float fog0,
                         const float* pos1, const float* rgb1, float u1, float v1, float fog1,
                         const float* pos2, const float* rgb2, float u2, float v2, float fog2) {
  DrawForm(false, EAlpha::eOpaque, 0, pos0, pos1, pos2,
           {{rgb0, fog0, nullptr}, {rgb1, fog1, nullptr}, {rgb2, fog2, nullptr}}, {u0, v0, u1, v1, u2, v2});
}

// Differs from Direct3DTriangleFog only in asking the acceptance test to cull.
void Direct3DTriangleFogCulled(const float* pos0, const float* rgb0, float u0, float v0, float fog0,
                               const float* pos1, const float* rgb1, float u1, float v1, float fog1,
                               const float* pos2, const float* rgb2, float u2, float v2, float fog2) {
  DrawForm(true, EAlpha::eOpaque, 0, pos0, pos1, pos2,
           {{rgb0, fog0, nullptr}, {rgb1, fog1, nullptr}, {rgb2, fog2, nullptr}}, {u0, v0, u1, v1, u2, v2});
}

// One alpha, on the 0 to 255 scale, serves all three corners; the colours are still read as rgb.
void Direct3DTriangleFogAlt(const float* pos0, const float* rgb0, float u0, float v0, float fog0,
                            const float* pos1, const float* rgb1, float u1, float v1, float fog1,
                            const float* pos2, const float* rgb2, float u2, float v2, float fog2,
                            float alpha) {
  DrawForm(false, EAlpha::eTriangle, alpha, pos0, pos1, pos2,
           {{rgb0, fog0, nullptr}, {rgb1, fog1, nullptr}, {rgb2, fog2, nullptr}}, {u0, v0, u1, v1, u2, v2});
}

// Each corner's fourth component becomes its diffuse alpha, so the arrays need four floats.
void Direct3DTriangleRgba(const float* pos0, const float* rgba0, float u0, float v0, const float* pos1,
                          const float* rgba1, float u1, float v1, const float* pos2, const float* rgba2,
                          float u2, float v2) {
  DrawForm(false, EAlpha::eCorner, 0, pos0, pos1, pos2,
           {{rgba0, 255, nullptr}, {rgba1, 255, nullptr}, {rgba2, 255, nullptr}}, {u0, v0, u1, v1, u2, v2});
}

void Direct3DTriangleRgbaFog(const float* pos0, const float* rgba0, float u0, float v0, float fog0,
                             const float* pos1, const float* rgba1, float u1, float v1, float fog1,
                             const float* pos2, const float* rgba2, float u2, float v2, float fog2) {
  DrawForm(false, EAlpha::eCorner, 0, pos0, pos1, pos2,
           {{rgba0, fog0, nullptr}, {rgba1, fog1, nullptr}, {rgba2, fog2, nullptr}},
           {u0, v0, u1, v1, u2, v2});
}

// Corner alpha and corner fog together, with culling asked of the acceptance test.
void Direct3DTriangleRgbaFogCulled(const float* pos0, const float* rgba0, float u0, float v0, float fog0,
                                   const float* pos1, const float* rgba1, float u1, float v1, float fog1,
                                   const float* pos2, const float* rgba2, float u2, float v2, float fog2) {
  DrawForm(true, EAlpha::eCorner, 0, pos0, pos1, pos2,
           {{rgba0, fog0, nullptr}, {rgba1, fog1, nullptr}, {rgba2, fog2, nullptr}},
           {u0, v0, u1, v1, u2, v2});
}

// The one form that passes specular colours; they share the specular word with the fog and fill
// its lower three bytes.
void Direct3DTriangleRgbaFogAlt(const float* pos0, const float* rgba0, const float* specular0, float u0,
                                float v0, float fog0, const float* pos1, const float* rgba1,
                                const float* specular1, float u1, float v1, float fog1, const float* pos2,
                                const float* rgba2, const float* specular2, float u2, float v2, float fog2) {
  DrawForm(false, EAlpha::eCorner, 0, pos0, pos1, pos2,
           {{rgba0, fog0, specular0}, {rgba1, fog1, specular1}, {rgba2, fog2, specular2}},
           {u0, v0, u1, v1, u2, v2});
}

// The colour comes with red in the low byte, while the vertex wants blue there. A reciprocal of 1
// at all corners keeps the texture mapping free of perspective, whatever the depth.
void Direct3DQuad(float x1, float x2, float y1, float y2, float uA, float uB, float vA, float vB,
                  uint32_t colour, float z) {
  uint32_t d = SwapRedBlue(colour);
  const uint32_t four[4] = {d, d, d, d};
  DrawQuad(x1, x2, y1, y2, uA, uB, vA, vB, four, z, 1.0f);
}

// Lights each corner by the factors at its own position and lets the device blend between them.
// `z` must not be zero, because its reciprocal goes into the vertices.
void Direct3DQuadLit(float x1, float x2, float y1, float y2, float uA, float uB, float vA, float vB,
                     uint32_t colour, float z) {
  // Corner positions in the vertex order of DrawQuad; a different order would put the light on the
  // wrong corners.
  const float xs[4] = {x1, x2, x1, x2}, ys[4] = {y1, y1, y2, y2};
  uint32_t four[4];
  for (int k = 0; k < 4; ++k) {
    float f[3];
    InterfaceLightFactors(xs[k], ys[k], f);
    float r = static_cast<float>(colour & 0xFF), g = static_cast<float>((colour >> 8) & 0xFF),
          b = static_cast<float>((colour >> 16) & 0xFF);
    // The alpha is kept unlit. The products are clamped: red 200 with a factor of 1.5 is 300 and
    // is stored as 255.
    four[k] = (colour & 0xFF000000u) | Byte(r * f[0]) << 16 | Byte(g * f[1]) << 8 | Byte(b * f[2]);
  }
  DrawQuad(x1, x2, y1, y2, uA, uB, vA, vB, four, z, 1.0f / z);
}
