// The back ends' shared triangle rules: the screen box, the back-face test and the counters.
#include "graphics/screen_test.h"

#include <gtest/gtest.h>

#include <cmath>

#include "graphics/renderer_ops.h"

namespace {

// The functions under test take a pointer to x and read the corner's coordinates from there, so
// the three floats must stay adjacent and in this order.
struct Point {
  float x, y, z;
};

// The renderer table is global, so it is reset on both sides of a test: sizes, direction and
// triangle counters from one test must not reach the next.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRendererOps();
    RendererOps.screenWidthF = 640.0f;
    RendererOps.screenHeightF = 480.0f;
  }
  void TearDown() override { ResetRendererOps(); }
};

TEST_F(ScreenTest, BoxAcceptsItsBoundsAndNothingBeyond) {
  // The right bound follows the screen, 640 + 200 = 840, while the cases show the other bounds at
  // fixed values: -2000 on the left, -2000 and 2000 for y, 0 and 1 for depth.
  const float right = ScreenBoxRightOfScreen();
  EXPECT_EQ(right, 840.0f);
  // Every ordered comparison with NaN is false, so the box has to be written as conditions to
  // accept; a test for being outside would let NaN through.
  const float nan = std::nanf("");
  struct Case {
    Point corner;  // the other two corners lie well inside
    float right;
    bool inside;
  } cases[] = {
      {{-2000.0f, 0, 0.5f}, right, true},   {{-2000.5f, 0, 0.5f}, right, false},
      {{840.0f, 0, 0.5f}, right, true},     {{840.01f, 0, 0.5f}, right, false},
      {{1999.0f, 0, 0.5f}, 2000.0f, true},  {{2000.0f, 0, 0.5f}, 2000.0f, true},
      {{2000.5f, 0, 0.5f}, 2000.0f, false}, {{0, -2000.0f, 0.5f}, right, true},
      {{0, 2000.0f, 0.5f}, right, true},    {{0, 2000.5f, 0.5f}, right, false},
      {{0, -2001.0f, 0.5f}, right, false},  {{0, 0, 0.0f}, right, true},
      {{0, 0, 1.0f}, right, true},          {{0, 0, -0.0001f}, right, false},
      {{0, 0, 1.0001f}, right, false},      {{nan, 0, 0.5f}, right, false},
      {{0, nan, 0.5f}, right, false},       {{0, 0, nan}, right, false},
  };
  const Point inside{10, 10, 0.5f};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.corner.x << "," << c.corner.y << "," << c.corner.z << " right "
                                    << c.right);
    // The corner counts wherever it comes in the triangle.
    EXPECT_EQ(InScreenBox(&c.corner.x, &inside.x, &inside.x, c.right), c.inside);
    // The same corner in second and third place, so that a check which skips one of the three
    // corners fails.
    EXPECT_EQ(InScreenBox(&inside.x, &c.corner.x, &inside.x, c.right), c.inside);
    EXPECT_EQ(InScreenBox(&inside.x, &inside.x, &c.corner.x, c.right), c.inside);
  }
}

// Corners (0, 0), (10, 0), (0, 10) run clockwise on a screen whose y grows downward.
TEST_F(ScreenTest, BackFacesFollowTheScreensVerticalDirection) {
  // For a, b, c the winding is 10 * 10 - 0 * 0 = 100, and swapping two corners makes it -100.
  // Positive is a back face when y grows downward and a front face when it grows upward. Rotating
  // the corners, as in b, c, a, keeps the sign. Collinear or coinciding corners give 0, which is a
  // back face in neither direction.
  const Point a{0, 0, 0.5f}, b{10, 0, 0.5f}, c{0, 10, 0.5f}, d{20, 0, 0.5f};
  struct Case {
    const Point *p0, *p1, *p2;
    int screenYDown;
    bool backFace;
  } cases[] = {
      {&a, &b, &c, 1, true},  {&a, &c, &b, 1, false}, {&b, &c, &a, 1, true},
      {&a, &b, &c, 0, false}, {&a, &c, &b, 0, true},  {&c, &b, &a, 0, true},
      {&a, &b, &d, 1, false}, {&a, &b, &d, 0, false},  // collinear: drawn
      {&a, &a, &a, 1, false},
  };
  for (const Case& t : cases) {
    EXPECT_EQ(IsBackFace(&t.p0->x, &t.p1->x, &t.p2->x, t.screenYDown), t.backFace)
        << t.p0->x << "," << t.p0->y << " " << t.p1->x << "," << t.p1->y << " " << t.p2->x << "," << t.p2->y
        << " down " << t.screenYDown;
  }
  // The winding is the cross product of two edges, twice the triangle's area of 50, and does not
  // depend on screenYDown.
  EXPECT_EQ(TriangleWinding(&a.x, &b.x, &c.x), 100.0f);
}

TEST_F(ScreenTest, EverySubmittedTriangleCountsAndOnlyAcceptedOnesAreDrawn) {
  // outside is half a unit past the left bound of -2000. With c and b after it the winding is
  // negative, a front face here, so only the box can reject that triangle.
  const Point a{0, 0, 0.5f}, b{10, 0, 0.5f}, c{0, 10, 0.5f}, outside{-2000.5f, 0, 0.5f};
  struct Case {
    const Point *p0, *p1, *p2;
    bool culled;
    bool drawn;
  } cases[] = {
      {&a, &c, &b, true, true},         // front face
      {&a, &b, &c, true, false},        // back face of a culled slot
      {&a, &b, &c, false, true},        // the same corners on a slot that does not cull
      {&outside, &c, &b, true, false},  // front face but outside the box
      {&outside, &b, &c, false, false},
  };
  // The front and back faces named in the cases hold for y growing downward.
  RendererOps.screenYDown = 1;
  int submitted = 0, drawn = 0;
  for (const Case& t : cases) {
    EXPECT_EQ(AcceptTriangle(&t.p0->x, &t.p1->x, &t.p2->x, ScreenBoxRightOfScreen(), t.culled, 1), t.drawn);
    // A rejected triangle still counts as submitted. After the five cases the totals are 5
    // submitted and 2 drawn.
    ++submitted;
    drawn += t.drawn;
    EXPECT_EQ(RendererOps.trianglesSubmitted, submitted);
    EXPECT_EQ(RendererOps.trianglesDrawn, drawn);
  }
  // A quad counts as two triangles in both counters, so 3 quads add 6 to each.
  CountQuads(3);
  EXPECT_EQ(RendererOps.trianglesSubmitted, submitted + 6);
  EXPECT_EQ(RendererOps.trianglesDrawn, drawn + 6);
  // The first number goes to the submitted count and the second to the drawn one: 6 + 10 = 16 and
  // 6 + 4 = 10 above the totals of the loop.
  CountTriangles(10, 4);
  EXPECT_EQ(RendererOps.trianglesSubmitted, submitted + 16);
  EXPECT_EQ(RendererOps.trianglesDrawn, drawn + 10);
}

}  // namespace
