// Effect beams on the recording renderer: the straight band of the lasers, the zigzag strips of
// the electrical cannon and the lightning bolt, their seeds, and the bolt's model transform.
#include <gtest/gtest.h>

#include <cmath>

#include "core/random.h"
#include "tests/graphics/effect_fixture.h"

namespace vt_test {
namespace {

struct Point {
  float x, y, z;
};

// The beam tests' view: screen x = world x, screen y = world z, depth = world y + 100, focal 100;
// a corner's world point is read back from its projection.
Point WorldOf(const EffectCorner& c) {
  float depth = c.pos[2];
  return {c.pos[0] * depth / 100.0f, depth - 100.0f, c.pos[1] * depth / 100.0f};
}

void ExpectPoint(const Point& p, float x, float y, float z, const std::string& what) {
  EXPECT_NEAR(p.x, x, 1e-3f) << what;
  EXPECT_NEAR(p.y, y, 1e-3f) << what;
  EXPECT_NEAR(p.z, z, 1e-3f) << what;
}

// The centre of strip vertex k (between its two band corners), from the triangles of the segments.
Point StripCentre(const std::vector<EffectTriangle>& t, int k) {
  const EffectCorner& a = k == 0 ? t[0][0] : t[2 * (k - 1)][1];
  const EffectCorner& b = k == 0 ? t[0][2] : t[2 * (k - 1) + 1][2];
  Point pa = WorldOf(a), pb = WorldOf(b);
  return {(pa.x + pb.x) / 2, (pa.y + pb.y) / 2, (pa.z + pb.z) / 2};
}

class EffectBeamTest : public EffectFixture {
 protected:
  void SetUp() override {
    EffectFixture::SetUp();
    memset(viewMatrix, 0, sizeof viewMatrix);
    viewMatrix[0] = 1.0f;  // X = x
    viewMatrix[9] = 1.0f;  // Y = z
    viewMatrix[6] = 1.0f;  // depth = y + 100
    viewMatrix[14] = 100.0f;
    viewFocal = 100.0f;
  }
  // The carrier at (x, y, z) and its target, in map units.
  static void Place(FakeCarrier* c, float x, float y, float z) {
    c->x = static_cast<int>(x * 256), c->y = static_cast<int>(y * 256), c->z = static_cast<uint16_t>(z * 256);
  }
  static void Aim(FakeCarrier* c, float x, float y, float z) {
    c->hasTarget = true;
    c->target[0] = static_cast<uint16_t>(x * 256), c->target[1] = static_cast<uint16_t>(y * 256);
    c->target[2] = static_cast<uint16_t>(z * 256);
  }
};

TEST_F(EffectBeamTest, LasersSpanFromTheCarrierToItsTarget) {
  for (int type : {eEffectLaser, eEffectLaserWall}) {
    triangles().clear();
    auto e = NewEffect(type);
    e->halfWidth = 0.5f;
    e->framesAcross = 2, e->frameFirst = 1, e->cellU = 0.5f;  // cell u 0.5..1, v 0..1
    FakeCarrier carrier;
    Place(&carrier, 2, 3, 1);
    Aim(&carrier, 6, 3, 0);
    e->Draw(&carrier, 0, 0);
    ASSERT_EQ(triangles().size(), 2u) << type;
    const EffectTriangle& t0 = triangles()[0];
    const EffectTriangle& t1 = triangles()[1];
    ExpectPoint(WorldOf(t0[0]), 2.5f, 3, 1, "A1");
    ExpectPoint(WorldOf(t0[1]), 6.5f, 3, 0, "B1");
    ExpectPoint(WorldOf(t0[2]), 1.5f, 3, 1, "A2");
    ExpectPoint(WorldOf(t1[0]), 1.5f, 3, 1, "A2");
    ExpectPoint(WorldOf(t1[1]), 6.5f, 3, 0, "B1");
    ExpectPoint(WorldOf(t1[2]), 5.5f, 3, 0, "B2");
    const float uv[2][3][2] = {{{0.5f, 1}, {0.5f, 0}, {1, 1}}, {{1, 1}, {0.5f, 0}, {1, 0}}};
    for (int t = 0; t < 2; ++t)
      for (int c = 0; c < 3; ++c) {
        EXPECT_FLOAT_EQ(triangles()[t][c].u, uv[t][c][0]) << t << c;
        EXPECT_FLOAT_EQ(triangles()[t][c].v, uv[t][c][1]) << t << c;
      }
  }
}

TEST_F(EffectBeamTest, LaserWithoutATargetAimsAtTheMapOrigin) {
  auto e = NewEffect(eEffectLaser);
  e->halfWidth = 0.5f;
  FakeCarrier carrier;
  Place(&carrier, 2, 3, 1);
  carrier.heading = 64;  // width along y
  e->Draw(&carrier, 0, 0);
  ASSERT_EQ(triangles().size(), 2u);
  ExpectPoint(WorldOf(triangles()[0][1]), 0, 0.5f, 0, "B1");
  ExpectPoint(WorldOf(triangles()[1][2]), 0, -0.5f, 0, "B2");
}

TEST_F(EffectBeamTest, CommonStepsInOrder) {
  SetFogGrid(0, 3, 0, 3);
  SetTranslation(1, 2, 0);  // vertex 9: fog 109
  struct Case {
    int additive;
    float fog;
    std::vector<std::string> calls;
  };
  const std::vector<std::string> plain = {"RenderSetDepthWrite(0)", "Triangle", "Triangle",
                                          "RenderSetDepthWrite(1)"};
  const std::vector<std::string> additive = {
      "RenderBlendAdditive()", "RenderSetDepthWrite(0)", "Triangle", "Triangle",
      "RenderBlendOff()",      "RenderSetDepthWrite(1)"};
  for (const Case& c : {Case{0, 109, plain}, Case{1, 255, additive}}) {
    renderer.ClearCalls();
    triangles().clear();
    auto e = NewEffect(eEffectLaser);
    e->additive = c.additive;
    e->alphaStart = e->alphaEnd = 0.5f;
    FakeCarrier carrier;
    Place(&carrier, 2, 3, 1);
    e->Draw(&carrier, 0, 0);
    EXPECT_EQ(CallsNamed({"RenderBlend", "RenderSetDepthWrite", "Triangle"}), c.calls);
    ASSERT_EQ(triangles().size(), 2u);
    EXPECT_FLOAT_EQ(triangles()[0][0].fog, c.fog);
    EXPECT_FLOAT_EQ(triangles()[0][0].rgba[3], 0.5f * 255);
  }
  // The fogOff flag clears the fog too.
  triangles().clear();
  auto e = NewEffect(eEffectLaser);
  FakeCarrier carrier;
  Place(&carrier, 2, 3, 1);
  e->Draw(&carrier, 0, 1);
  ASSERT_EQ(triangles().size(), 2u);
  EXPECT_FLOAT_EQ(triangles()[0][0].fog, 255.0f);
}

TEST_F(EffectBeamTest, NoCarrierDrawsNoBeam) {
  for (int type : {eEffectLaser, eEffectLaserWall, eEffectElectricalCannon, eEffectLighting}) {
    renderer.ClearCalls();
    auto e = NewEffect(type);
    e->Draw(nullptr, 0, 0);
    EXPECT_TRUE(renderer.Calls().empty()) << type;
  }
}

TEST_F(EffectBeamTest, CannonVertexCountFollowsTheDistanceInWords) {
  struct Case {
    int x0, y0, x1, y1, vertices;
  };
  for (Case c :
       {Case{1000, 500, 1100, 500, 11}, Case{0, 0, 4000, 4000, 31}, Case{0, 0, 64 * 4, 64 * 3, 15}}) {
    triangles().clear();
    auto e = NewEffect(eEffectElectricalCannon);
    FakeCarrier carrier;
    carrier.x = c.x0, carrier.y = c.y0;
    carrier.hasTarget = true;
    carrier.target[0] = static_cast<uint16_t>(c.x1), carrier.target[1] = static_cast<uint16_t>(c.y1);
    e->Draw(&carrier, 0, 0);
    EXPECT_EQ(triangles().size(), 2u * (c.vertices - 1)) << c.x1;
  }
}

// The walk of a strip from the generator's sequence: o[k] = o[k - 1] + ((rand & 63) - 16) / 16 x d.
std::vector<Point> ExpectedWalk(uint32_t seed, int vertices, Point d) {
  CRandom random(seed);
  std::vector<Point> walk(vertices, Point{0, 0, 0});
  int half = (vertices - 1) / 2;
  for (int k = 1; k <= half; ++k) {
    float f = static_cast<float>((random.Next() & 63) - 16) * 0.0625f;
    walk[k] = {walk[k - 1].x + f * d.x, walk[k - 1].y + f * d.y, 0};
  }
  for (int k = half + 1; k < vertices - 1; ++k) walk[k] = walk[vertices - 1 - k];
  walk[vertices - 1] = {0, 0, 0};
  return walk;
}

TEST_F(EffectBeamTest, CannonZigzagFollowsTheSeededWalk) {
  step = 3;
  auto e = NewEffect(eEffectElectricalCannon);
  e->halfWidth = 0.25f;
  FakeCarrier carrier;
  Place(&carrier, 4, 2, 1);  // words 1024, 512, 256
  Aim(&carrier, 16, 2, 1);   // n = 3072 / 64 = 48, clamped to 15: 31 vertices
  e->Draw(&carrier, 0, 0);
  ASSERT_EQ(triangles().size(), 60u);
  const int v = 31;
  // d perpendicular to the beam: (0, -(16 - 4) x 0.5 / 31).
  Point d = {0, -12.0f * 0.5f / v, 0};
  std::vector<Point> walk = ExpectedWalk(1024u * 512u * 3u, v, d);
  for (int k = 0; k < v; ++k) {
    float along = k == v - 1 ? 16.0f : 4.0f + 12.0f * k / v;
    ExpectPoint(StripCentre(triangles(), k), along + walk[k].x, 2 + walk[k].y, 1,
                "vertex " + std::to_string(k));
  }
  // First and last on the centre line; k and V - 1 - k share their offset.
  EXPECT_NEAR(StripCentre(triangles(), 0).y, 2, 1e-4f);
  EXPECT_NEAR(StripCentre(triangles(), v - 1).y, 2, 1e-4f);
  for (int k = 1; k < (v - 1) / 2; ++k)
    EXPECT_NEAR(StripCentre(triangles(), k).y, StripCentre(triangles(), v - 1 - k).y, 1e-4f) << k;
  // Each segment shows the whole cell; the band is the width vector about the centre.
  const EffectTriangle& last = triangles()[58];
  EXPECT_FLOAT_EQ(last[0].v, 1.0f);
  EXPECT_FLOAT_EQ(last[1].v, 0.0f);
  EXPECT_NEAR(WorldOf(last[0]).x - WorldOf(last[2]).x, 0.5f, 1e-4f);
}

TEST_F(EffectBeamTest, SameStepSameZigzagAnotherStepAnother) {
  auto draw = [&](uint32_t at) {
    step = at;
    triangles().clear();
    auto e = NewEffect(eEffectElectricalCannon);
    FakeCarrier carrier;
    Place(&carrier, 4, 2, 1);
    Aim(&carrier, 16, 9, 1);
    e->Draw(&carrier, 0, 0);
    std::vector<float> ys;
    for (const EffectTriangle& t : triangles()) ys.push_back(t[0].pos[2]);
    return ys;
  };
  RuntimeSrand(77);
  std::vector<float> first = draw(5);
  EXPECT_EQ(draw(5), first) << "reseeded every draw";
  EXPECT_NE(draw(6), first);
}

TEST_F(EffectBeamTest, BoltComesDownOntoTheTargetInTheCamerasFrame) {
  step = 2;
  currentCamera.headingStep = 256;  // taken modulo 256: heading 0, width along x
  auto e = NewEffect(eEffectLighting);
  e->halfWidth = 0.5f;
  FakeCarrier carrier;
  Place(&carrier, 5, 6, 7);
  carrier.pitch = 192;  // 256 - 192 = 64: sine 1
  Aim(&carrier, 10, 20, 2);
  e->Draw(&carrier, 0, 0);
  ASSERT_EQ(triangles().size(), 60u);
  std::vector<Point> walk = ExpectedWalk(2560u * 5120u * 2u, 31, Point{0.5f, 0, 0});
  ExpectPoint(StripCentre(triangles(), 0), 10, 20, 14, "12 above the target");
  ExpectPoint(StripCentre(triangles(), 30), 10, 20, 2, "on the target");
  ExpectPoint(StripCentre(triangles(), 7), 10 + walk[7].x, 20, 14 - 12 * 7 * 0.032258064f, "vertex 7");
  // The transform it leaves: heading 0, pitch 64, roll 0, at the carrier.
  const float rows[4][4] = {{0, 0, -1, 0}, {1, 0, 0, 0}, {0, -1, 0, 0}, {5, 6, 7, 1}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(modelMatrix[r][c], rows[r][c], 1e-6f) << r << c;
}

}  // namespace
}  // namespace vt_test
