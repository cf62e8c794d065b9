// The Glide single-triangle and screen-quad slots of both sets: corners built in fixed records
// and drawn with grDrawTriangle or as a six-vertex array.
#include "graphics/glide/glide_sets.h"
#include "graphics/glide/glide_vertex.h"
#include "graphics/glide_binding.h"
#include "graphics/renderer_ops.h"
#include "graphics/screen_test.h"

using namespace pal::glide;

namespace {

// How a form gives its colours: rgb with alpha 255, rgba, or rgb with one alpha for the triangle.
enum class EColourForm { eRgb, eRgba, eRgbAlpha };

// The form is a compile-time choice. eRgb fixes alpha at 255 and eRgbAlpha takes the triangle's
// alpha, so both read three colour floats. Only eRgba reads c[3], so its colours must hold four.
template <EColourForm form>
uint32_t PackCorner(const float* c, float alpha) {
  float a = form == EColourForm::eRgb ? 255.0f : form == EColourForm::eRgba ? c[3] : alpha;
  return PackArgb(a, c[0], c[1], c[2], EByteRounding::eRound);
}

// Position, colour, texture coordinates and fog are all rewritten, so nothing from the last
// triangle stays in the record. The depth is mapped here from pos[2], but u and t are stored as
// given, so callers pass them already in texCoordScale units; DrawQuad does that scaling itself.
// For a GlideVertex the fog value is dropped.
template <class V, EColourForm form>
void SetCorner(V& v, const float* pos, const float* colour, float alpha, float u, float t, float fog) {
  SetGlidePosition(v, pos[0], pos[1], GlideDepth(pos[2]));
  v.colour = PackCorner<form>(colour, alpha);
  v.s = u;
  v.t = t;
  SetGlideFog(v, fog);
}

// Every single-triangle slot ends here. The slots differ only in the colour form, the culled
// switch and the fog values they hand on.
template <class V, EColourForm form>
void Draw(bool culled, float alpha, const float* pos0, const float* c0, float u0, float v0, float f0,
          const float* pos1, const float* c1, float u1, float v1, float f1, const float* pos2, const float* c2,
          float u2, float v2, float f2) {
  // The test comes before any corner is built, so a refused triangle costs no colour packing or
  // fog lookup and draws nothing.
  if (!AcceptTriangle(pos0, pos1, pos2, ScreenBoxRightOfScreen(), culled, 1)) return;
  // One triple exists per vertex type and colour form and is reused by each call. The corners are
  // therefore valid only until the next call of the same instantiation, and two such calls must
  // not overlap.
  static V corners[3];
  SetCorner<V, form>(corners[0], pos0, c0, alpha, u0, v0, f0);
  SetCorner<V, form>(corners[1], pos1, c1, alpha, u1, v1, f1);
  SetCorner<V, form>(corners[2], pos2, c2, alpha, u2, v2, f2);
  ::grDrawTriangle(&corners[0], &corners[1], &corners[2]);
}

// The fog value of an unfogged corner. GlideFogCoordinate turns it into entry 255 of the fog
// table, so the slots without fog arguments still give a GlideFogVertex a defined coordinate.
constexpr float kClear = 255.0f;

// The 0 passed as alpha has no effect, because the eRgb form packs 255.
template <class V>
void Triangle(const float* p0, const float* c0, float u0, float v0, const float* p1, const float* c1, float u1,
              float v1, const float* p2, const float* c2, float u2, float v2) {
  Draw<V, EColourForm::eRgb>(false, 0, p0, c0, u0, v0, kClear, p1, c1, u1, v1, kClear, p2, c2, u2, v2, kClear);
}

template <class V>
void TriangleFog(const float* p0, const float* c0, float u0, float v0, float f0, const float* p1, const float* c1,
                 float u1, float v1, float f1, const float* p2, const float* c2, float u2, float v2, float f2) {
  Draw<V, EColourForm::eRgb>(false, 0, p0, c0, u0, v0, f0, p1, c1, u1, v1, f1, p2, c2, u2, v2, f2);
}

// Differs from TriangleFog only in the true it passes on to AcceptTriangle as the culled argument.
template <class V>
void TriangleFogCulled(const float* p0, const float* c0, float u0, float v0, float f0, const float* p1,
                       const float* c1, float u1, float v1, float f1, const float* p2, const float* c2, float u2,
                       float v2, float f2) {
  Draw<V, EColourForm::eRgb>(true, 0, p0, c0, u0, v0, f0, p1, c1, u1, v1, f1, p2, c2, u2, v2, f2);
}

// The trailing alpha replaces the fixed 255 on all three corners, so rgb colours can be drawn
// translucent without a fourth float per corner.
template <class V>
void TriangleFogAlt(const float* p0, const float* c0, float u0, float v0, float f0, const float* p1, const float* c1,
                    float u1, float v1, float f1, const float* p2, const float* c2, float u2, float v2, float f2,
                    float alpha) {
  Draw<V, EColourForm::eRgbAlpha>(false, alpha, p0, c0, u0, v0, f0, p1, c1, u1, v1, f1, p2, c2, u2, v2, f2);
}

// Each corner's alpha comes from the fourth float of its colour, so alpha can vary across the
// triangle.
template <class V>
void TriangleRgba(const float* p0, const float* c0, float u0, float v0, const float* p1, const float* c1, float u1,
                  float v1, const float* p2, const float* c2, float u2, float v2) {
  Draw<V, EColourForm::eRgba>(false, 0, p0, c0, u0, v0, kClear, p1, c1, u1, v1, kClear, p2, c2, u2, v2, kClear);
}

template <class V>
void TriangleRgbaFog(const float* p0, const float* c0, float u0, float v0, float f0, const float* p1,
                     const float* c1, float u1, float v1, float f1, const float* p2, const float* c2, float u2,
                     float v2, float f2) {
  Draw<V, EColourForm::eRgba>(false, 0, p0, c0, u0, v0, f0, p1, c1, u1, v1, f1, p2, c2, u2, v2, f2);
}

template <class V>
void TriangleRgbaFogCulled(const float* p0, const float* c0, float u0, float v0, float f0, const float* p1,
                           const float* c1, float u1, float v1, float f1, const float* p2, const float* c2,
                           float u2, float v2, float f2) {
  Draw<V, EColourForm::eRgba>(true, 0, p0, c0, u0, v0, f0, p1, c1, u1, v1, f1, p2, c2, u2, v2, f2);
}

// The specular colours have no place in the Glide vertex.
template <class V>
void TriangleRgbaFogAlt(const float* p0, const float* c0, const float*, float u0, float v0, float f0,
                        const float* p1, const float* c1, const float*, float u1, float v1, float f1,
                        const float* p2, const float* c2, const float*, float u2, float v2, float f2) {
  Draw<V, EColourForm::eRgba>(false, 0, p0, c0, u0, v0, f0, p1, c1, u1, v1, f1, p2, c2, u2, v2, f2);
}

// Corners A (x1, y1), B (x2, y1), C (x1, y2), D (x2, y2), drawn as A, B, C and C, B, D.
template <class V>
void DrawQuad(float x1, float x2, float y1, float y2, float uA, float uB, float vA, float vB, float z,
              const uint32_t* colours) {
  // A quad counts once although it is drawn as two triangles, and it does not pass through
  // AcceptTriangle.
  CountQuads(1);
  static V c[4];
  // Scale and depth are the same for the whole quad, so they are worked out once. With a
  // texCoordScale of 256, a uB of 0.5 is stored as s = 128.
  float scale = RendererOps.texCoordScale, depth = GlideDepth(z);
  // The arrays list the corners as A, B, C, D. The colours and the drawing order below rely on the
  // same sequence.
  const float x[4] = {x1, x2, x1, x2}, y[4] = {y1, y1, y2, y2};
  const float u[4] = {uA, uB, uA, uB}, v[4] = {vA, vA, vB, vB};
  for (int k = 0; k < 4; ++k) {
    SetGlidePosition(c[k], x[k], y[k], depth);
    c[k].colour = colours[k];
    c[k].s = u[k] * scale;
    c[k].t = v[k] * scale;
    SetGlideFog(c[k], kClear);
  }
  // B and C are shared by both triangles, so the diagonal has identical ends in each. A, B, C and
  // C, B, D also run the same way round, so both halves have the same facing.
  const void* const order[6] = {&c[0], &c[1], &c[2], &c[2], &c[1], &c[3]};
  ::grDrawVertexArray(GR_TRIANGLES, 6, order);
}

template <class V>
void Quad(float x1, float x2, float y1, float y2, float uA, float uB, float vA, float vB, uint32_t colour, float z) {
  // The vertex colour is 0xAARRGGBB while the argument carries red in its low byte. One swap
  // serves all four corners.
  uint32_t packed = SwapRedBlue(colour);
  const uint32_t colours[4] = {packed, packed, packed, packed};
  DrawQuad<V>(x1, x2, y1, y2, uA, uB, vA, vB, z, colours);
}

// Each corner lit by the interface lights: the colour's bytes scaled and truncated, alpha kept.
uint32_t LitCorner(uint32_t colour, float x, float y) {
  float factor[3];
  InterfaceLightFactors(x, y, factor);
  // The shift picks one byte of the colour, and the mask on the product keeps it from spilling
  // into the neighbouring channel.
  auto channel = [&](int shift, float f) {
    return static_cast<uint32_t>(static_cast<float>(colour >> shift & 0xFFu) * f) & 0xFFu;
  };
  // Red and blue change places while being lit, so no SwapRedBlue is needed afterwards. For
  // 0xFF204080 with factors 0.5, 1, 1, red 0x80 becomes 0x40 and the result is 0xFF404020.
  return (colour & 0xFF000000u) | channel(0, factor[0]) << 16 | channel(8, factor[1]) << 8 | channel(16, factor[2]);
}

template <class V>
void QuadLit(float x1, float x2, float y1, float y2, float uA, float uB, float vA, float vB, uint32_t colour,
             float z) {
  // Each corner is lit at its own position, in DrawQuad's order A, B, C, D. A different order
  // would put the light of one corner on another.
  const uint32_t colours[4] = {LitCorner(colour, x1, y1), LitCorner(colour, x2, y1), LitCorner(colour, x1, y2),
                               LitCorner(colour, x2, y2)};
  DrawQuad<V>(x1, x2, y1, y2, uA, uB, vA, vB, z, colours);
}

}  // namespace

// The vertex type selects the operation set. All ten slots are stored together, so the slots
// filled here never mix the two vertex layouts.
template <class V>
void StoreGlideTriangleSlots() {
  CRendererSlots& s = RendererOps;
  s.RenderTriangle = Triangle<V>;
  s.RenderTriangleFog = TriangleFog<V>;
  s.RenderTriangleFogCulled = TriangleFogCulled<V>;
  s.RenderTriangleFogAlt = TriangleFogAlt<V>;
  s.RenderTriangleRgba = TriangleRgba<V>;
  s.RenderTriangleRgbaFog = TriangleRgbaFog<V>;
  s.RenderTriangleRgbaFogCulled = TriangleRgbaFogCulled<V>;
  s.RenderTriangleRgbaFogAlt = TriangleRgbaFogAlt<V>;
  s.RenderQuad = Quad<V>;
  s.RenderQuadLit = QuadLit<V>;
}

// The template's body is visible only in this source file, so both sets are instantiated here for
// other files to link against.
template void StoreGlideTriangleSlots<GlideVertex>();
template void StoreGlideTriangleSlots<GlideFogVertex>();
