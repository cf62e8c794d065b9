// The two curved-surface patch kinds, their records, and the evaluation of their surfaces.
#pragma once

#include <cstdint>

#include "core/object_base.h"

struct PatchPoint {
  float x, y, z;
};

// u, v and a third value that is carried along and never used.
struct PatchTexTriple {
  float u, v, w;
};

// Where each control point Pij (i = row along s, j = column along t) sits in `controlPoints`:
// the corners, then the edge points round the border, then the inner points.
// clang-format off
enum EQuadControlPoint {
  eP00, eP03, eP33, eP30,
  eP01, eP02, eP13, eP23, eP32, eP31, eP20, eP10,
  eP11, eP12, eP22, eP21,
};
// clang-format on
extern const int8_t QuadControlIndex[4][4];  // [i][j] -> slot in controlPoints

// A bicubic quadrilateral patch.
class CBezierPatch : public CPersistentObject {
 public:
  PatchPoint controlPoints[16];
  PatchTexTriple cornerTexCoords[4];  // P00, P03, P33, P30
  int32_t material;
};

// A triangular patch: cubic edges raised to a quartic triangle.
class CBezierTriPatch : public CPersistentObject {
 public:
  PatchPoint corners[3];       // C0, C1, C2
  PatchPoint edgeHandles[6];   // C0-C1, C1-C2, C2-C0, two each from the edge's first corner
  PatchPoint innerPoints[3];   // one belonging to each corner
  PatchPoint quarticEdges[9];  // the three inner points of each raised edge, same edge order
  PatchTexTriple cornerTexCoords[3];
  int32_t material;
};

// The record of a quadrilateral patch as the mesh reader hands it over. Its order is not the
// field order: the texture triples come between the corners and the edge points.
struct QuadPatchRecord {
  PatchPoint corners[4];  // P00, P03, P33, P30
  PatchTexTriple cornerTexCoords[4];
  PatchPoint edgePoints[8];   // P01, P02, P13, P23, P32, P31, P20, P10
  PatchPoint innerPoints[4];  // P11, P12, P22, P21
};

struct TriPatchRecord {
  PatchPoint corners[3];
  PatchTexTriple cornerTexCoords[3];
  PatchPoint edgeHandles[6];
  PatchPoint innerPoints[3];
};

// The surface point at s, t in 0..1: the sum of Bi(s) Bj(t) Pij with the cubic Bernstein
// weights, so the corners (0,0), (0,1), (1,1), (1,0) give P00, P03, P33, P30.
PatchPoint EvaluateQuadPatch(const CBezierPatch& patch, float s, float t);

// Fills `quarticEdges` from the corners and edge handles (degree raising of each cubic edge).
void RaiseTriPatchEdges(CBezierTriPatch& patch);

// The surface point at a + b + c = 1 over the raised edges: C1 at a = 1, C2 at b = 1, C0 at
// c = 1. The edges must have been raised first.
PatchPoint EvaluateTriPatch(const CBezierTriPatch& patch, float a, float b, float c);
