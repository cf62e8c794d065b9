// Evaluation of the quadrilateral and triangular patch surfaces, and the raising of cubic edges.
#include "graphics/bezier_patch.h"

// Computes points on two kinds of curved patch as sums of control points weighted by Bernstein
// polynomials. A quadrilateral needs no preparation: this table turns grid position i, j into a
// storage slot. A triangle reads its quarticEdges, so RaiseTriPatchEdges must run before
// EvaluateTriPatch, and again after a corner or edge handle changes; the evaluation does not check
// this.
const int8_t QuadControlIndex[4][4] = {
    {eP00, eP01, eP02, eP03},
    {eP10, eP11, eP12, eP13},
    {eP20, eP21, eP22, eP23},
    {eP30, eP31, eP32, eP33},
};

namespace {

void AddWeighted(PatchPoint& sum, float weight, const PatchPoint& p) {
  sum.x += weight * p.x;
  sum.y += weight * p.y;
  sum.z += weight * p.z;
}

// The four weights sum to 1, so the surface moves along with its control points; x = 0.5 gives
// 0.125, 0.375, 0.375, 0.125.
void CubicWeights(float x, float weights[4]) {
  float y = 1.0f - x;
  weights[0] = y * y * y;
  weights[1] = 3.0f * x * y * y;
  weights[2] = 3.0f * x * x * y;
  weights[3] = x * x * x;
}

PatchPoint Lerp(const PatchPoint& from, const PatchPoint& to, float f) {
  return {from.x + f * (to.x - from.x), from.y + f * (to.y - from.y), from.z + f * (to.z - from.z)};
}

// The three inner points of the quartic with the same curve as the cubic e0..e3.
void RaiseCubicEdge(const PatchPoint& e0, const PatchPoint& e1, const PatchPoint& e2, const PatchPoint& e3,
                    PatchPoint quartic[3]) {
  // Inner point k of the quartic is k/4 of cubic point k-1 plus 1-k/4 of point k, hence 0.75, 0.5
  // and 0.25.
  quartic[0] = Lerp(e0, e1, 0.75f);
  quartic[1] = Lerp(e1, e2, 0.5f);
  quartic[2] = Lerp(e2, e3, 0.25f);
}

}  // namespace

PatchPoint EvaluateQuadPatch(const CBezierPatch& patch, float s, float t) {
  float bs[4], bt[4];
  CubicWeights(s, bs);
  CubicWeights(t, bt);
  PatchPoint sum = {0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) AddWeighted(sum, bs[i] * bt[j], patch.controlPoints[QuadControlIndex[i][j]]);
  }
  return sum;
}

void RaiseTriPatchEdges(CBezierTriPatch& patch) {
  for (int edge = 0; edge < 3; ++edge) {
    const PatchPoint* handles = &patch.edgeHandles[2 * edge];
    // The remainder closes the ring: edge 2 runs from corner 2 back to corner 0.
    RaiseCubicEdge(patch.corners[edge], handles[0], handles[1], patch.corners[(edge + 1) % 3],
                   &patch.quarticEdges[3 * edge]);
  }
}

PatchPoint EvaluateTriPatch(const CBezierTriPatch& patch, float a, float b, float c) {
  const PatchPoint* q = patch.quarticEdges;
  const PatchPoint* inner = patch.innerPoints;
  PatchPoint sum = {0, 0, 0};
  AddWeighted(sum, a * a * a * a, patch.corners[1]);
  AddWeighted(sum, b * b * b * b, patch.corners[2]);
  AddWeighted(sum, c * c * c * c, patch.corners[0]);
  // C0-C1
  AddWeighted(sum, 4.0f * a * c * c * c, q[0]);
  AddWeighted(sum, 6.0f * a * a * c * c, q[1]);
  AddWeighted(sum, 4.0f * a * a * a * c, q[2]);
  // C1-C2
  AddWeighted(sum, 4.0f * a * a * a * b, q[3]);
  AddWeighted(sum, 6.0f * a * a * b * b, q[4]);
  AddWeighted(sum, 4.0f * a * b * b * b, q[5]);
  // C2-C0
  AddWeighted(sum, 4.0f * b * b * b * c, q[6]);
  AddWeighted(sum, 6.0f * b * b * c * c, q[7]);
  AddWeighted(sum, 4.0f * b * c * c * c, q[8]);
  // The squared parameter names the corner an inner point belongs to: c for C0, a for C1, b for
  // C2.
  AddWeighted(sum, 12.0f * a * b * c * c, inner[0]);
  AddWeighted(sum, 12.0f * a * a * b * c, inner[1]);
  AddWeighted(sum, 12.0f * a * b * b * c, inner[2]);
  return sum;
}
