// The shared triangle and quad rules of the back ends.
#include "graphics/screen_test.h"

#include "graphics/renderer_ops.h"

namespace {

// Written so that a coordinate that is not a number fails it.
bool InRange(float value, float lowest, float highest) { return value >= lowest && value <= highest; }

// The right bound is a parameter because it differs by back end; the other limits are fixed.
bool CornerInBox(const float* p, float right) {
  return InRange(p[0], -kScreenBoxLimit, right) && InRange(p[1], -kScreenBoxLimit, kScreenBoxLimit) &&
         InRange(p[2], 0.0f, 1.0f);
}

}  // namespace

float ScreenBoxRightOfScreen() { return RendererOps.screenWidthF + 200.0f; }

// Twice the signed area: (0,0), (10,0), (10,10) gives 10 * 10 - 0 * 0 = 100, which is clockwise on
// a screen whose y grows downward.
float TriangleWinding(const float* p0, const float* p1, const float* p2) {
  return (p1[0] - p0[0]) * (p2[1] - p1[1]) - (p1[1] - p0[1]) * (p2[0] - p1[0]);
}

bool IsBackFace(const float* p0, const float* p1, const float* p2, int screenYDown) {
  float winding = TriangleWinding(p0, p1, p2);
  return screenYDown ? winding > 0.0f : winding < 0.0f;
}

bool InScreenBox(const float* p0, const float* p1, const float* p2, float right) {
  return CornerInBox(p0, right) && CornerInBox(p1, right) && CornerInBox(p2, right);
}

// The submitted count rises before either test, so it includes dropped triangles. A winding that
// is not a number passes the back-face test, since both comparisons are false, and the box test
// then rejects the triangle.
bool AcceptTriangle(const float* p0, const float* p1, const float* p2, float right, bool culled,
                    int screenYDown) {
  ++RendererOps.trianglesSubmitted;
  if (culled && IsBackFace(p0, p1, p2, screenYDown)) return false;
  if (!InScreenBox(p0, p1, p2, right)) return false;
  ++RendererOps.trianglesDrawn;
  return true;
}

void CountQuads(int quads) { CountTriangles(2 * quads, 2 * quads); }

void CountTriangles(int submitted, int drawn) {
  RendererOps.trianglesSubmitted += submitted;
  RendererOps.trianglesDrawn += drawn;
}

// Positions are divided by the screen size, so light positions and radii are fractions of the
// screen.
void InterfaceLightFactors(float x, float y, float* factors) {
  const CRendererFields& f = RendererOps;
  float nx = x / static_cast<float>(f.screenWidth), ny = y / static_cast<float>(f.screenHeight);
  float w[3];
  const InterfaceLight* lights[3] = {&f.interfaceLight1, &f.interfaceLight2, &f.interfaceLight3};
  for (int k = 0; k < 3; ++k) {
    float dx = lights[k]->x - nx, dy = lights[k]->y - ny;
    // The 0.0001 keeps the division finite at the light's centre. With radius 0.1 the weight is
    // 0.01 / 0.0001 = 100 there and about 0.99 at distance 0.1, so the clamp below is needed.
    w[k] = lights[k]->radius * lights[k]->radius / (dx * dx + dy * dy + 0.0001f);
  }
  for (int c = 0; c < 3; ++c) {
    float v = f.interfaceAmbient[c];
    for (int k = 0; k < 3; ++k) v += w[k] * lights[k]->colour[c];
    factors[c] = v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
  }
}
