// Tessellation of collected patches: emission orders, the level budget, welding and normals.
#include "graphics/patch_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/patch_records.h"

namespace {

using vt_test::FlatTri;
using vt_test::QuadFrom;

// Corner order counts: an expected {1, 2, 0} does not match an emitted (0, 1, 2), though both wind
// the same way.
struct Tri {
  int a, b, c;
};

// A tolerance of 0 turns this into an exact comparison, used where a stored value must come
// through unchanged.
void ExpectPoint(const PatchPoint& actual, const PatchPoint& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void ExpectPositions(const std::vector<PatchPoint>& expected) {
  // A size mismatch returns from this helper before the loop can read expected past its end. The
  // calling test still carries on after the failure.
  ASSERT_EQ(PatchPositions.GetSize(), static_cast<int>(expected.size()));
  for (int i = 0; i < PatchPositions.GetSize(); ++i) {
    SCOPED_TRACE(testing::Message() << "position " << i);
    ExpectPoint(PatchPositions[i], expected[i]);
  }
}

void ExpectTexCoords(const std::vector<PatchTexCoord>& expected) {
  ASSERT_EQ(PatchTexCoords.GetSize(), static_cast<int>(expected.size()));
  for (int i = 0; i < PatchTexCoords.GetSize(); ++i) {
    SCOPED_TRACE(testing::Message() << "texture coordinate " << i);
    EXPECT_NEAR(PatchTexCoords[i].u, expected[i].u, 1e-6f);
    EXPECT_NEAR(PatchTexCoords[i].v, expected[i].v, 1e-6f);
  }
}

// Position and texture-coordinate indices run in step in these cases.
void ExpectTriangles(const std::vector<Tri>& expected, int material) {
  ASSERT_EQ(PatchTriangles.GetSize(), static_cast<int>(expected.size()));
  for (int i = 0; i < PatchTriangles.GetSize(); ++i) {
    SCOPED_TRACE(testing::Message() << "triangle " << i);
    const PatchTriangle& t = PatchTriangles[i];
    const int want[3] = {expected[i].a, expected[i].b, expected[i].c};
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(t.positions[k], want[k]);
      EXPECT_EQ(t.texCoords[k], want[k]);
    }
    EXPECT_EQ(t.material, material);
  }
}

void ExpectOutputEmpty() {
  EXPECT_EQ(PatchPositions.GetSize(), 0);
  EXPECT_EQ(PatchTexCoords.GetSize(), 0);
  EXPECT_EQ(PatchNormals.GetSize(), 0);
  EXPECT_EQ(PatchTriangles.GetSize(), 0);
  EXPECT_EQ(PatchVertexUses.GetSize(), 0);
}

bool IsFinite(const PatchPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The collected patches and the mesh output live outside the fixture, so whatever one test left
// behind would be welded into or counted by the next one in the same process.
class PatchMesh : public ::testing::Test {
 protected:
  void TearDown() override {
    QuadPatches.SetSize(0);
    TriPatches.SetSize(0);
    ClearPatchOutput();
  }
};

// The unit square in the x-y plane. The first index of a control point goes with s and the second
// with t, so P03 is (0, 1, 0) and P30 is (1, 0, 0).
PatchPoint Plane(float s, float t) { return {s, t, 0}; }

TEST_F(PatchMesh, QuadAtLevelZeroIsTwoTrianglesSplitAlongP00P33InWeldOrder) {
  QuadPatchRecord record = QuadFrom(Plane);
  const PatchTexTriple tex[4] = {{0.1f, 0.2f, 0}, {0.3f, 0.4f, 0}, {0.5f, 0.6f, 0}, {0.7f, 0.8f, 0}};
  for (int k = 0; k < 4; ++k) record.cornerTexCoords[k] = tex[k];  // T00, T03, T33, T30
  AddQuadPatch(record, 4);
  BuildPatchMeshes(0);
  // P33 gets index 1 although P03 comes before it in the first triangle: points are welded as P00,
  // P33, P03, P30, and the triangles then refer to those indices. Texture coordinates follow the
  // same order.
  ExpectPositions({{0, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 0}});  // P00, P33, P03, P30
  ExpectTexCoords({{0.1f, 0.2f}, {0.5f, 0.6f}, {0.3f, 0.4f}, {0.7f, 0.8f}});
  ExpectTriangles({{0, 2, 1}, {0, 1, 3}}, 4);  // (P00, P03, P33), (P00, P33, P30)

  // The size counts triangle corners before welding, 2 x 3 = 6, while there are four positions.
  // The loop below therefore stops at 4 and not at GetSize().
  ASSERT_EQ(PatchVertexUses.GetSize(), 6);  // 3 x q with q = 2
  // Entry p lists (triangle, corner) pairs for position p. With triangles (0, 2, 1) and (0, 1, 3),
  // position 1 is corner 2 of triangle 0 and corner 1 of triangle 1, hence {0, 2}, {1, 1}.
  const std::vector<std::vector<CValuePair>> uses = {{{0, 0}, {1, 0}}, {{0, 2}, {1, 1}}, {{0, 1}}, {{1, 2}}};
  for (int p = 0; p < 4; ++p) {
    SCOPED_TRACE(p);
    ASSERT_NE(PatchVertexUses[p], nullptr);
    const CPairVector& list = PatchVertexUses[p]->uses;
    ASSERT_EQ(list.GetSize(), static_cast<int>(uses[p].size()));
    for (int i = 0; i < list.GetSize(); ++i) {
      EXPECT_EQ(list[i].first, uses[p][i].first);
      EXPECT_EQ(list[i].second, uses[p][i].second);
    }
  }
  ASSERT_EQ(PatchNormals.GetSize(), 1);
  // The corners (0,0), (0,1), (1,1) run clockwise seen from +z, yet the normal is +z. A face
  // normal thus points to the side from which its corners appear clockwise, the reverse of the
  // right-hand rule. The four equal vertex normals are stored once.
  ExpectPoint(PatchNormals[0], {0, 0, 1});
  for (int i = 0; i < 2; ++i) {
    ExpectPoint(PatchTriangles[i].faceNormal, {0, 0, 1});
    for (int k = 0; k < 3; ++k) EXPECT_EQ(PatchTriangles[i].normals[k], 0);
  }
}

TEST_F(PatchMesh, TriAtLevelZeroIsOneTriangleOfItsCorners) {
  TriPatchRecord record = FlatTri({0, 1, 0}, {0, 0, 0}, {1, 0, 0});
  // The u values lie 0.25 apart, far beyond the welding tolerance, so the three corners keep
  // separate entries.
  for (int k = 0; k < 3; ++k) record.cornerTexCoords[k] = {0.25f * k, 0.5f, 0};
  AddTriPatch(record, 2);
  BuildPatchMeshes(0);
  ExpectPositions({{0, 1, 0}, {0, 0, 0}, {1, 0, 0}});
  ExpectTexCoords({{0, 0.5f}, {0.25f, 0.5f}, {0.5f, 0.5f}});
  ExpectTriangles({{0, 1, 2}}, 2);
}

// Level 1 is two segments: a 3 x 3 grid, each cell split along its (r,c+1)-(r+1,c) diagonal.
TEST_F(PatchMesh, QuadAtLevelOneIsAGridOfNinePositionsAndEightTriangles) {
  QuadPatchRecord record = QuadFrom(Plane);
  const PatchTexTriple tex[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};  // u along t, v along s
  for (int k = 0; k < 4; ++k) record.cornerTexCoords[k] = tex[k];
  AddQuadPatch(record, 3);
  BuildPatchMeshes(1);
  // clang-format off
  ExpectPositions({{0, 0, 0}, {0, 0.5f, 0}, {0, 1, 0},
                   {0.5f, 0, 0}, {0.5f, 0.5f, 0}, {0.5f, 1, 0},
                   {1, 0, 0}, {1, 0.5f, 0}, {1, 1, 0}});
  // clang-format on
  ExpectTexCoords({{0, 0}, {0.5f, 0}, {1, 0}, {0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, {0, 1}, {0.5f, 1}, {1, 1}});
  // With index = 3r + c, cell (r, c) gives (r,c), (r,c+1), (r+1,c) and then (r,c+1), (r+1,c+1),
  // (r+1,c): cell (0, 0) becomes {0, 1, 3}, {1, 4, 3}. This diagonal runs the other way from the
  // level 0 split, so level 0 is not simply this grid with one segment.
  ExpectTriangles({{0, 1, 3}, {1, 4, 3}, {1, 2, 4}, {2, 5, 4}, {3, 4, 6}, {4, 7, 6}, {4, 5, 7}, {5, 8, 7}},
                  3);
  EXPECT_EQ(PatchVertexUses.GetSize(), 3 * 4 * 2);
}

// Rows run from the edge C1-C2 to C0; each row's upward triangles come before its downward ones.
TEST_F(PatchMesh, TriAtLevelOneIsSixPositionsAndFourTriangles) {
  TriPatchRecord record = FlatTri({0, 1, 0}, {0, 0, 0}, {1, 0, 0});
  const PatchTexTriple tex[3] = {{0, 1, 0}, {0, 0, 0}, {1, 0, 0}};  // T0, T1, T2 like the positions
  for (int k = 0; k < 3; ++k) record.cornerTexCoords[k] = tex[k];
  AddTriPatch(record, 5);
  BuildPatchMeshes(1);
  ExpectPositions({{0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}, {0, 0.5f, 0}, {0.5f, 0.5f, 0}, {0, 1, 0}});
  ExpectTexCoords({{0, 0}, {0.5f, 0}, {1, 0}, {0, 0.5f}, {0.5f, 0.5f}, {0, 1}});
  // The row on the edge has upward triangles {0, 1, 3} and {1, 2, 4}, then the downward {1, 4, 3}.
  // The row at the tip has just {3, 4, 5}.
  ExpectTriangles({{0, 1, 3}, {1, 2, 4}, {1, 4, 3}, {3, 4, 5}}, 5);
  EXPECT_EQ(PatchVertexUses.GetSize(), 3 * 4);
  ASSERT_EQ(PatchNormals.GetSize(), 1);
  // These corners run counter-clockwise seen from +z, so the normal points to -z.
  ExpectPoint(PatchNormals[0], {0, 0, -1});
}

// q counts quads twice; the level's segments are cut to trunc(sqrt(2000 / q)).
TEST_F(PatchMesh, LevelIsLimitedByTheTriangleBudget) {
  // Level L asks for n = L + 1 segments, and q = 2 * quads + tris. A build gives q * n * n
  // triangles and three uses for each. For 2 quads and 1 triangle q is 5, 2000 / 5 = 400 and d =
  // 20, so the 16 segments of level 15 stand and give 5 * 256 = 1280 triangles.
  struct Case {
    int quads, tris, level, triangles, uses;
  } cases[] = {
      {1, 0, 15, 2 * 16 * 16, 3 * 256 * 2},    // d = 31: n = 16
      {100, 0, 15, 100 * 2 * 9, 3 * 9 * 200},  // d = trunc(sqrt(10)) = 3
      {2, 1, 15, 2 * 512 + 256, 3 * 256 * 5},  // d = 20
      {0, 1000, 1, 1000, 3 * 1000},            // d = 1
      {1001, 0, 3, 2002, 3 * 2002},            // 2000 / 2002 = 0: as level 0
      {0, 1, 16, 1, 3},                        // above 15: level 0
      {0, 1, -1, 1, 3},
      {0, 1, 1, 4, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.quads << " quads, " << c.tris << " tris, level " << c.level);
    for (int i = 0; i < c.quads; ++i) {
      // Unit squares placed 2 apart do not touch. In the mixed case the triangle does lie on the
      // first quad, which is harmless here: welding reduces positions, not the triangle and use
      // counts checked below.
      AddQuadPatch(QuadFrom([i](float s, float t) { return PatchPoint{s + 2 * i, t, 0}; }), 0);
    }
    for (int i = 0; i < c.tris; ++i)
      AddTriPatch(FlatTri({0, 1, 5.0f * i}, {0, 0, 5.0f * i}, {1, 0, 5.0f * i}), 0);
    BuildPatchMeshes(c.level);
    EXPECT_EQ(PatchTriangles.GetSize(), c.triangles);
    EXPECT_EQ(PatchVertexUses.GetSize(), c.uses);
    EXPECT_EQ(QuadPatches.GetSize(), 0);
    EXPECT_EQ(TriPatches.GetSize(), 0);
    ClearPatchOutput();
  }
}

// Two roof planes meeting at x = 1: z = x, then z = 2 - x.
TEST_F(PatchMesh, PatchesSharingAnEdgeShareItsPositionsAndAverageItsNormals) {
  AddQuadPatch(QuadFrom([](float s, float t) { return PatchPoint{s, t, s}; }), 0);
  AddQuadPatch(QuadFrom([](float s, float t) { return PatchPoint{1 + s, t, 1 - s}; }), 0);
  BuildPatchMeshes(1);
  // The second patch's row at s = 0 is (1, t, 1), equal to the first patch's row at s = 1, so
  // three of its nine points weld and six are new.
  ASSERT_EQ(PatchPositions.GetSize(), 9 + 6);
  // The second patch's first row is the first patch's last (6, 7, 8); its own rows follow.
  const int firstCell[3] = {6, 7, 9}, secondCell[3] = {7, 8, 10};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(PatchTriangles[8].positions[k], firstCell[k]);
    EXPECT_EQ(PatchTriangles[10].positions[k], secondCell[k]);
  }
  const float r2 = std::sqrt(0.5f), r10 = 1 / std::sqrt(10.0f);
  // Along the edge the end points have two triangles on one side and one on the other.
  const PatchPoint normals[5] = {{-r2, 0, r2}, {-r10, 0, 3 * r10}, {0, 0, 1}, {r10, 0, 3 * r10}, {r2, 0, r2}};
  ASSERT_EQ(PatchNormals.GetSize(), 5);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    ExpectPoint(PatchNormals[i], normals[i]);
  }
  for (int i = 0; i < PatchTriangles.GetSize(); ++i) {
    for (int k = 0; k < 3; ++k) {
      const int p = PatchTriangles[i].positions[k];
      // Normals are numbered as positions first need them: 0 for the first slope's own points, 1
      // to 3 for edge positions 6 to 8, and 4 for the second slope's own points.
      const int expected = p < 6 ? 0 : p < 9 ? p - 5 : 4;
      EXPECT_EQ(PatchTriangles[i].normals[k], expected) << "triangle " << i << " corner " << k;
    }
  }
}

TEST_F(PatchMesh, WeldingIsWithinATolerancePerComponentFirstMatchWins) {
  // An index of 0 means the point welded to base, 1 that it was appended. The second case differs
  // by 0.0009 in every component, a distance of about 0.0016, and still welds, which a test on
  // distance would refuse. The cases at the origin make the difference exactly 0.001f, with no
  // rounding from the subtraction.
  struct Case {
    PatchPoint base, point;
    int index;
  } cases[] = {
      {{1, 2, 3}, {1.0005f, 2.0005f, 3.0005f}, 0},
      {{1, 2, 3}, {0.9991f, 2.0009f, 2.9991f}, 0},
      {{1, 2, 3}, {1.002f, 2, 3}, 1},
      {{1, 2, 3}, {1, 2, 2.998f}, 1},
      {{0, 0, 0}, {0, 0.001f, 0}, 1},  // strictly less than the tolerance
      {{0, 0, 0}, {-0.001f, 0, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << " " << c.point.y << " " << c.point.z);
    CGrowableArray<PatchPoint> list;
    EXPECT_EQ(WeldPatchPoint(list, c.base), 0);
    EXPECT_EQ(WeldPatchPoint(list, c.point), c.index);
    EXPECT_EQ(list.GetSize(), c.index + 1);
    // The stored point must stay as it was; welding does not move it towards the newcomer.
    ExpectPoint(list[0], c.base, 0);
  }
  CGrowableArray<PatchPoint> both;
  // Add is used directly because these two points are within tolerance of each other and
  // WeldPatchPoint would merge them. The probe at 0.0006 is nearer to the second, yet index 0 is
  // returned: the search takes the first match, not the closest.
  both.Add({0, 0, 0});
  both.Add({0.0008f, 0, 0});
  EXPECT_EQ(WeldPatchPoint(both, {0.0006f, 0, 0}), 0);

  CGrowableArray<PatchTexCoord> texCoords;
  EXPECT_EQ(WeldPatchTexCoord(texCoords, {0.5f, 0.5f}), 0);
  EXPECT_EQ(WeldPatchTexCoord(texCoords, {0.5005f, 0.4995f}), 0);
  EXPECT_EQ(WeldPatchTexCoord(texCoords, {0.5f, 0.502f}), 1);
  EXPECT_EQ(texCoords.GetSize(), 2);
}

TEST_F(PatchMesh, CornersOfTwoPatchesWeldOnlyWhenClose) {
  struct Case {
    PatchPoint shift;
    // Three positions mean that every corner welded, six that none did. A shift beyond the
    // tolerance in one component is enough to keep the corners apart.
    int positions;
  } cases[] = {{{0.0005f, 0.0005f, 0.0005f}, 3}, {{0.002f, 0, 0}, 6}, {{0, 0, -0.002f}, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.positions);
    const PatchPoint s = c.shift;
    AddTriPatch(FlatTri({0, 1, 0}, {0, 0, 0}, {1, 0, 0}), 0);
    AddTriPatch(FlatTri({s.x, 1 + s.y, s.z}, {s.x, s.y, s.z}, {1 + s.x, s.y, s.z}), 0);
    BuildPatchMeshes(0);
    ASSERT_EQ(PatchPositions.GetSize(), c.positions);
    ExpectPoint(PatchPositions[1], {0, 0, 0}, 0);  // the first patch's value is kept
    EXPECT_EQ(PatchTriangles[1].positions[0], c.positions == 3 ? 0 : 3);
    ClearPatchOutput();
  }
}

TEST_F(PatchMesh, BuildWithoutPatchesGivesEmptyOutput) {
  // The first build fills the output and uses up the patch, so the empty builds below must discard
  // real results. Both levels are tried because level 0 emits its triangles differently from the
  // grid.
  AddQuadPatch(QuadFrom(Plane), 0);
  BuildPatchMeshes(1);
  ASSERT_GT(PatchTriangles.GetSize(), 0);
  for (int level : {1, 0}) {
    BuildPatchMeshes(level);
    ExpectOutputEmpty();
  }
}

TEST_F(PatchMesh, BuildReleasesThePatchesAndReplacesEarlierOutput) {
  AddQuadPatch(QuadFrom(Plane), 0);
  AddTriPatch(FlatTri({0, 1, 0}, {0, 0, 0}, {1, 0, 0}), 0);
  CBezierPatch* quad = QuadPatches[0];
  CBezierTriPatch* tri = TriPatches[0];
  // The extra references keep both objects alive through the build so that their counts can be
  // read afterwards. A count of 1 then means that only the test's own reference is left, and the
  // pointers must not be used once it is released.
  quad->AddRef();
  tri->AddRef();
  BuildPatchMeshes(1);
  EXPECT_EQ(QuadPatches.GetSize(), 0);
  EXPECT_EQ(TriPatches.GetSize(), 0);
  EXPECT_EQ(quad->GetRefCount(), 1);
  EXPECT_EQ(tri->GetRefCount(), 1);
  ReleasePersistentRef(quad);
  ReleasePersistentRef(tri);
  const int triangles = PatchTriangles.GetSize(), positions = PatchPositions.GetSize();
  EXPECT_EQ(triangles, 4 + 8);

  AddQuadPatch(QuadFrom(Plane), 0);
  AddTriPatch(FlatTri({0, 1, 0}, {0, 0, 0}, {1, 0, 0}), 0);
  BuildPatchMeshes(1);
  // Appending to the earlier output would give 24 triangles here in place of 12.
  EXPECT_EQ(PatchTriangles.GetSize(), triangles);
  EXPECT_EQ(PatchPositions.GetSize(), positions);

  ClearPatchOutput();
  ExpectOutputEmpty();
}

// A cap: the whole first row of control points is one point, on the plane z = x.
TEST_F(PatchMesh, CollapsedControlPointsGiveZeroAreaTrianglesAndNoNaN) {
  AddQuadPatch(QuadFrom([](float s, float t) { return PatchPoint{s, s * t, s}; }), 0);
  BuildPatchMeshes(1);
  // The row at s = 0 welds into one point and the other two rows keep three each: 1 + 3 + 3 = 7.
  ASSERT_EQ(PatchPositions.GetSize(), 7);
  int zeroArea = 0;
  for (int i = 0; i < PatchTriangles.GetSize(); ++i) {
    const PatchPoint& face = PatchTriangles[i].faceNormal;
    EXPECT_TRUE(IsFinite(face)) << i;
    if (face.x == 0 && face.y == 0 && face.z == 0) ++zeroArea;
  }
  // In a cell of that row the first triangle has two corners on the collapsed point and no area.
  // The second has just one there and keeps a real face. Two cells make two empty triangles, which
  // are still emitted.
  EXPECT_EQ(zeroArea, 2);  // the first triangle of each cell on the collapsed row
  // The cap point too is smoothed from its real faces, so the plane keeps one normal.
  ASSERT_EQ(PatchNormals.GetSize(), 1);
  const float r2 = std::sqrt(0.5f);
  ExpectPoint(PatchNormals[0], {-r2, 0, r2});
}

// Two quads over the same corners facing opposite ways, upright in the x-z plane: every
// position's face normals cancel, so each takes its first triangle's (the first patch's -y).
TEST_F(PatchMesh, NormalsThatCancelFallBackToTheFirstFaceNormal) {
  AddQuadPatch(QuadFrom([](float s, float t) { return PatchPoint{s, 0, t}; }), 0);
  // Swapping s and t reverses the winding but keeps P00 and P33, so both quads split along the
  // same diagonal. Each diagonal end then has two faces either way and each other corner one
  // either way, which makes the sums vanish.
  AddQuadPatch(QuadFrom([](float s, float t) { return PatchPoint{t, 0, s}; }), 0);
  BuildPatchMeshes(0);
  ASSERT_EQ(PatchPositions.GetSize(), 4);
  ExpectPoint(PatchTriangles[0].faceNormal, {0, -1, 0});
  ExpectPoint(PatchTriangles[2].faceNormal, {0, 1, 0});
  ASSERT_EQ(PatchNormals.GetSize(), 1);
  ExpectPoint(PatchNormals[0], {0, -1, 0});
}

TEST_F(PatchMesh, AFullyCollapsedPatchGetsTheUpNormal) {
  AddQuadPatch(QuadFrom([](float, float) { return PatchPoint{3, 4, 5}; }), 0);
  // Level 2 gives 3 x 3 cells and 18 triangles, none with any area. There is no face normal to
  // average or to fall back on, so the fixed (0, 0, 1) is used for the vertices while the face
  // normals stay zero.
  BuildPatchMeshes(2);
  ASSERT_EQ(PatchPositions.GetSize(), 1);
  ASSERT_EQ(PatchNormals.GetSize(), 1);
  ExpectPoint(PatchNormals[0], {0, 0, 1}, 0);
  for (int i = 0; i < PatchTriangles.GetSize(); ++i) ExpectPoint(PatchTriangles[i].faceNormal, {0, 0, 0}, 0);
}

}  // namespace
