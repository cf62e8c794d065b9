// The screen-space helpers of the terrain passes: the point-in-triangle test by winding and the
// quad pick with the nearest depth.
#include "graphics/terrain_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "graphics/terrain_frame.h"

namespace {

TEST(TerrainGeometry, PointInTriangleByWinding) {
  // Clockwise on a y-down screen is a negative area; the same corners reversed are positive.
  const float a[2] = {0, 0}, b[2] = {10, 0}, c[2] = {0, 10};
  struct Case {
    float qx, qy;
    int yDown, yUp;  // with corners (a, c, b) for y down and (a, b, c) for y up
  } cases[] = {
      {2, 2, 1, 1},    // inside
      {5, 0, 1, 1},    // on an edge
      {0, 0, 1, 1},    // on a corner
      {5, 5, 1, 1},    // on the long edge
      {6, 6, 0, 0},    // outside
      {-1, 2, 0, 0},   // outside
  };
  for (const Case& k : cases) {
    const float q[2] = {k.qx, k.qy};
    EXPECT_EQ(ClipTriangleSide(a, c, b, q, 1), k.yDown) << k.qx << "," << k.qy;
    EXPECT_EQ(ClipTriangleSide(a, b, c, q, 0), k.yUp) << k.qx << "," << k.qy;
    // The other winding's order holds nothing.
    EXPECT_EQ(ClipTriangleSide(a, b, c, q, 1), 0);
    EXPECT_EQ(ClipTriangleSide(a, c, b, q, 0), 0);
  }
  const float d[2] = {20, 0}, q[2] = {5, 0};
  EXPECT_EQ(ClipTriangleSide(a, b, d, q, 1), 0);  // zero area
  EXPECT_EQ(ClipTriangleSide(a, b, d, q, 0), 0);
}

TEST(TerrainGeometry, PickQuadKeepsTheNearestAndWaitsForThePick) {
  // A y-down quad: c0 (0, 0), c1 (0, 10), c2 (10, 0), c3 (10, 10); triangles c0 c1 c3 and c0 c3 c2.
  const float c0[3] = {0, 0, 0.1f}, c1[3] = {0, 10, 0.2f}, c2[3] = {10, 0, 0.3f}, c3[3] = {10, 10, 0.4f};
  TerrainPick = {};
  float nearest = -1.0f;
  EXPECT_EQ(PickQuad(2, 5, &nearest, c0, c1, c2, c3, 1), 0);  // disabled
  EXPECT_EQ(nearest, -1.0f);
  TerrainPick.enabled = 1;
  struct Case {
    float px, py, nearestBefore;
    int hit;
    float nearestAfter;
  } cases[] = {
      {8, 2, -1.0f, 1, 0.1f + 0.3f + 0.4f},  // triangle c0 c3 c2
      {8, 2, 0.8f, 0, 0.8f},                 // equal is not nearer
      {8, 2, 0.9f, 1, 0.8f},
      {20, 2, -1.0f, 0, -1.0f},              // off the quad
  };
  for (const Case& k : cases) {
    nearest = k.nearestBefore;
    EXPECT_EQ(PickQuad(k.px, k.py, &nearest, c0, c1, c2, c3, 1), k.hit) << k.px << "," << k.nearestBefore;
    EXPECT_FLOAT_EQ(nearest, k.nearestAfter);
  }
  nearest = -1.0f;
  EXPECT_EQ(PickQuad(2, 8, &nearest, c0, c1, c2, c3, 1), 1);  // triangle c0 c1 c3
  EXPECT_FLOAT_EQ(nearest, 0.1f + 0.2f + 0.4f);
  TerrainPick = {};
}

TEST(TerrainGeometry, VertexEqualityComparesAllFourComponents) {
  const float a[4] = {1, 2, 3, 4}, b[4] = {1, 2, 3, 4}, c[4] = {1, 2, 3, 5}, n[4] = {NAN, 2, 3, 4};
  EXPECT_EQ(IsVertexEqual(a, b), 1);
  EXPECT_EQ(IsVertexEqual(a, c), 0);
  EXPECT_EQ(IsVertexEqual(n, n), 0);
}

}  // namespace
