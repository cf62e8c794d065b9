// Patch records made from a surface map, for the patch tests and the patch benchmark.
#pragma once

#include "graphics/bezier_patch.h"

namespace vt_test {

// A quad patch whose control point Pij is f(i / 3, j / 3), with texture (s, t) at the corners:
// f linear in s and t makes a flat patch with the same map.
template <class Map>
QuadPatchRecord QuadFrom(const Map& f) {
  QuadPatchRecord r = {};
  auto at = [&](int i, int j) { return f(i / 3.0f, j / 3.0f); };
  const int corner[4][2] = {{0, 0}, {0, 3}, {3, 3}, {3, 0}};
  const int edge[8][2] = {{0, 1}, {0, 2}, {1, 3}, {2, 3}, {3, 2}, {3, 1}, {2, 0}, {1, 0}};
  const int inner[4][2] = {{1, 1}, {1, 2}, {2, 2}, {2, 1}};
  for (int k = 0; k < 4; ++k) {
    r.corners[k] = at(corner[k][0], corner[k][1]);
    r.cornerTexCoords[k] = {corner[k][0] / 3.0f, corner[k][1] / 3.0f, 0};
    r.innerPoints[k] = at(inner[k][0], inner[k][1]);
  }
  for (int k = 0; k < 8; ++k) r.edgePoints[k] = at(edge[k][0], edge[k][1]);
  return r;
}

inline PatchPoint Mix(const PatchPoint& p, float fp, const PatchPoint& q, float fq, const PatchPoint& r,
                      float fr) {
  return {fp * p.x + fq * q.x + fr * r.x, fp * p.y + fq * q.y + fr * r.y, fp * p.z + fq * q.z + fr * r.z};
}

// A flat triangular patch: handles at the thirds of each edge and inner points where the plane
// puts them, so the surface at (a, b, c) is a C1 + b C2 + c C0. The texture triples are left 0.
inline TriPatchRecord FlatTri(const PatchPoint& c0, const PatchPoint& c1, const PatchPoint& c2) {
  TriPatchRecord r = {};
  const PatchPoint corner[3] = {c0, c1, c2};
  for (int k = 0; k < 3; ++k) {
    const PatchPoint& from = corner[k];
    const PatchPoint& to = corner[(k + 1) % 3];
    const PatchPoint& other = corner[(k + 2) % 3];
    r.corners[k] = from;
    r.edgeHandles[2 * k] = Mix(from, 2 / 3.0f, to, 1 / 3.0f, other, 0);
    r.edgeHandles[2 * k + 1] = Mix(from, 1 / 3.0f, to, 2 / 3.0f, other, 0);
    r.innerPoints[k] = Mix(from, 0.5f, to, 0.25f, other, 0.25f);
  }
  return r;
}

}  // namespace vt_test
