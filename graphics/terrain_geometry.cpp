// The screen-space helpers of the terrain passes.
#include "graphics/terrain_geometry.h"

#include "graphics/terrain_frame.h"

// Exact screen-space tests without tolerance. PickQuad splits its quad into two triangles, asks
// ClipTriangleSide about each, and keeps the smallest depth sum across calls through `nearest`.
int IsVertexEqual(const float* a, const float* b) {
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

// For (0,0), (4,0), (0,4) and q (1,1) the area is 16 and the edge values are 4, 8 and 4, so
// winding 0 accepts the point.
int ClipTriangleSide(const float* p0, const float* p1, const float* p2, const float* q, int winding) {
  float x0 = p0[0], y0 = p0[1], x1 = p1[0], y1 = p1[1], x2 = p2[0], y2 = p2[1], qx = q[0], qy = q[1];
  float area = (x1 - x0) * (y2 - y1) - (y1 - y0) * (x2 - x1);
  float e0 = (y1 - y0) * (x0 - qx) - (x1 - x0) * (y0 - qy);
  float e1 = (y2 - y1) * (x1 - qx) - (x2 - x1) * (y1 - qy);
  float e2 = (y0 - y2) * (x2 - qx) - (x0 - x2) * (y2 - qy);
  if (winding) return area < 0 && e0 <= 0 && e1 <= 0 && e2 <= 0;
  return area > 0 && e0 >= 0 && e1 >= 0 && e2 >= 0;
}

int PickQuad(float px, float py, float* nearest, const float* c0, const float* c1, const float* c2,
             const float* c3, int winding) {
  if (!TerrainPick.enabled) return 0;
  const float q[2] = {px, py};
  float d;
  if (ClipTriangleSide(c0, c1, c3, q, winding))
    d = c0[2] + c1[2] + c3[2];
  else if (ClipTriangleSide(c0, c3, c2, q, winding))
    d = c0[2] + c2[2] + c3[2];
  else
    return 0;
  // An equal sum loses, so the earlier quad keeps the pick.
  if (*nearest >= 0 && d >= *nearest) return 0;
  *nearest = d;
  return 1;
}
