// The screen-space helpers of the terrain passes of the back ends and the scene: vertex equality,
// the point-in-triangle test by winding, and the quad pick against the terrain pick record.
#pragma once

// 1 when the four components of a and b are equal.
int IsVertexEqual(const float* a, const float* b);

// 1 when the point q (x, y) lies in the triangle p0, p1, p2 (x, y each) of the winding: with
// winding 1 (y down) the area must be negative and each edge test at most 0, with winding 0
// positive and each at least 0. Points on an edge are inside; a triangle of zero area holds none.
int ClipTriangleSide(const float* p0, const float* p1, const float* p2, const float* q, int winding);

// 1 when (px, py) hits the quad c0..c3 (x, y, depth each; triangles c0 c1 c3 and c0 c3 c2) with
// a depth sum below *nearest, which it then replaces; a negative *nearest accepts any hit. 0 at
// once while the terrain pick is disabled.
int PickQuad(float px, float py, float* nearest, const float* c0, const float* c1, const float* c2,
             const float* c3, int winding);
