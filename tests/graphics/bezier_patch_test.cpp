// Patch surfaces: where each record point lands and what weight it has on the surface.
#include "graphics/bezier_patch.h"

#include <gtest/gtest.h>

#include <string>

#include "core/memory_stream.h"
#include "graphics/patch_mesh.h"
#include "tests/core/stream_fixture.h"

namespace {

constexpr float kClose = 1e-6f;

void ExpectPoint(const PatchPoint& actual, const PatchPoint& expected, float tolerance = kClose) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class PatchSurface : public ::testing::Test {
 protected:
  void TearDown() override {
    QuadPatches.SetSize(0);
    TriPatches.SetSize(0);
  }
  CBezierPatch& AddedQuad(const QuadPatchRecord& record) {
    AddQuadPatch(record, 7);
    return *QuadPatches[QuadPatches.GetSize() - 1];
  }
  CBezierTriPatch& AddedTri(const TriPatchRecord& record) {
    AddTriPatch(record, 9);
    CBezierTriPatch& patch = *TriPatches[TriPatches.GetSize() - 1];
    RaiseTriPatchEdges(patch);
    return patch;
  }
};

// Every record point distinct, so a misplaced one shows.
QuadPatchRecord NumberedQuadRecord() {
  QuadPatchRecord r = {};
  for (int k = 0; k < 4; ++k) {
    r.corners[k] = {1.0f + k, 10.0f * k, -1.0f - k};
    r.cornerTexCoords[k] = {0.1f * k, 0.2f * k, 5.0f};
    r.innerPoints[k] = {100.0f + k, 0, 0};
  }
  for (int k = 0; k < 8; ++k) r.edgePoints[k] = {50.0f + k, 1, 1};
  return r;
}

TEST_F(PatchSurface, QuadCornersAreItsCornerPoints) {
  const QuadPatchRecord record = NumberedQuadRecord();
  const CBezierPatch& patch = AddedQuad(record);
  struct Case {
    float s, t;
    int corner;  // in the record: P00, P03, P33, P30
  } cases[] = {{0, 0, 0}, {0, 1, 1}, {1, 1, 2}, {1, 0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.corner);
    ExpectPoint(EvaluateQuadPatch(patch, c.s, c.t), record.corners[c.corner]);
    EXPECT_EQ(patch.cornerTexCoords[c.corner].u, record.cornerTexCoords[c.corner].u);
    EXPECT_EQ(patch.cornerTexCoords[c.corner].v, record.cornerTexCoords[c.corner].v);
  }
  EXPECT_EQ(patch.material, 7);
}

// Lifting one record point lifts the surface at (0.3, 0.6) by Bi(0.3) Bj(0.6) of its Pij.
TEST_F(PatchSurface, EachQuadRecordPointHasTheWeightOfItsRowAndColumn) {
  const float bs[4] = {0.343f, 0.441f, 0.189f, 0.027f};  // B0..B3 at 0.3
  const float bt[4] = {0.064f, 0.288f, 0.432f, 0.216f};  // B0..B3 at 0.6
  enum { eCorner, eEdge, eInner };
  struct Case {
    int list, index, i, j;
  } cases[] = {
      {eCorner, 0, 0, 0}, {eCorner, 1, 0, 3}, {eCorner, 2, 3, 3}, {eCorner, 3, 3, 0},
      {eEdge, 0, 0, 1},   {eEdge, 1, 0, 2},   {eEdge, 2, 1, 3},   {eEdge, 3, 2, 3},
      {eEdge, 4, 3, 2},   {eEdge, 5, 3, 1},   {eEdge, 6, 2, 0},   {eEdge, 7, 1, 0},
      {eInner, 0, 1, 1},  {eInner, 1, 1, 2},  {eInner, 2, 2, 2},  {eInner, 3, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "P" << c.i << c.j);
    QuadPatchRecord record = {};
    PatchPoint* lists[] = {record.corners, record.edgePoints, record.innerPoints};
    lists[c.list][c.index] = {0, 0, 1};
    ExpectPoint(EvaluateQuadPatch(AddedQuad(record), 0.3f, 0.6f), {0, 0, bs[c.i] * bt[c.j]});
  }
}

TEST_F(PatchSurface, TriCornersAreItsCornerPoints) {
  TriPatchRecord record = {};
  for (int k = 0; k < 3; ++k) record.corners[k] = {1.0f + k, 2.0f * k, 3.0f - k};
  for (int k = 0; k < 6; ++k) record.edgeHandles[k] = {-5.0f * k, 4, 4};
  for (int k = 0; k < 3; ++k) record.innerPoints[k] = {9, 9, 9.0f * k};
  const CBezierTriPatch& patch = AddedTri(record);
  struct Case {
    float a, b, c;
    int corner;
  } cases[] = {{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.corner);
    ExpectPoint(EvaluateTriPatch(patch, c.a, c.b, c.c), record.corners[c.corner]);
  }
  EXPECT_EQ(patch.material, 9);
}

// On an edge the raised quartic is the cubic of its corners and handles, so a lone handle
// weighs 3x(1-x)^2 (the first of the pair) or 3x^2(1-x), x running from the edge's first corner.
TEST_F(PatchSurface, EachEdgeHandleKeepsItsCubicWeightAlongItsEdge) {
  struct Case {
    int handle;
    float a, b, c, weight;
  } cases[] = {
      {0, 0.3f, 0, 0.7f, 0.441f}, {1, 0.3f, 0, 0.7f, 0.189f},  // C0-C1, x = a
      {2, 0.7f, 0.3f, 0, 0.441f}, {3, 0.7f, 0.3f, 0, 0.189f},  // C1-C2, x = b
      {4, 0, 0.7f, 0.3f, 0.441f}, {5, 0, 0.7f, 0.3f, 0.189f},  // C2-C0, x = c
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handle);
    TriPatchRecord record = {};
    record.edgeHandles[c.handle] = {0, 0, 1};
    ExpectPoint(EvaluateTriPatch(AddedTri(record), c.a, c.b, c.c), {0, 0, c.weight});
  }
}

// The weights at (a, b, c) = (0.2, 0.3, 0.5) of each of the 15 points of the quartic.
TEST(PatchSurfaceWeights, EachTriControlPointHasItsQuarticWeight) {
  enum { eCorner, eQuartic, eInner };
  struct Case {
    int list, index;
    float weight;
  } cases[] = {
      {eCorner, 0, 0.0625f},  {eCorner, 1, 0.0016f},  {eCorner, 2, 0.0081f},   // c^4, a^4, b^4
      {eQuartic, 0, 0.1f},    {eQuartic, 1, 0.06f},   {eQuartic, 2, 0.016f},   // C0-C1
      {eQuartic, 3, 0.0096f}, {eQuartic, 4, 0.0216f}, {eQuartic, 5, 0.0216f},  // C1-C2
      {eQuartic, 6, 0.054f},  {eQuartic, 7, 0.135f},  {eQuartic, 8, 0.15f},    // C2-C0
      {eInner, 0, 0.18f},     {eInner, 1, 0.072f},    {eInner, 2, 0.108f},     // 12abc^2 ...
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.list << " " << c.index);
    CBezierTriPatch* patch = new CBezierTriPatch;
    PatchPoint* lists[] = {patch->corners, patch->quarticEdges, patch->innerPoints};
    lists[c.list][c.index] = {0, 0, 1};
    ExpectPoint(EvaluateTriPatch(*patch, 0.2f, 0.3f, 0.5f), {0, 0, c.weight});
    ReleasePersistentRef(patch);
  }
}

std::string Saved(CPersistentObject& object) {
  vt_test::MemoryBlock block;
  CMemoryStream stream;
  EXPECT_EQ(stream.Open(&block.data, &block.count, eStreamWrite), 1);
  EXPECT_EQ(object.Save(stream), 1);
  EXPECT_EQ(stream.Close(), 1);
  return block.Bytes();
}

int Loaded(CPersistentObject& object, const std::string& bytes) {
  vt_test::MemoryBlock block(bytes);
  CMemoryStream stream;
  EXPECT_EQ(stream.Open(&block.data, &block.count, eStreamRead), 1);
  return object.Load(stream);
}

// Patches live only while a mesh is read; their stored form is their base's: flags, then count.
TEST(PatchStream, BothKindsKeepTheirFlagsAndCountOnly) {
  const std::string bytes("\x01\0\0\0\x02\0\0\0", 8);
  struct Kind {
    const char* name;
    CPersistentObject *saved, *loaded;
  } kinds[] = {{"quad", new CBezierPatch, new CBezierPatch},
               {"tri", new CBezierTriPatch, new CBezierTriPatch}};
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    EXPECT_EQ(kind.saved->GetClassId(), 0u);
    kind.saved->SetFlags(1);
    kind.saved->AddRef();
    EXPECT_EQ(Saved(*kind.saved), bytes);

    EXPECT_EQ(Loaded(*kind.loaded, bytes.substr(0, 6)), 0);
    EXPECT_EQ(kind.loaded->GetFlags(), 0u);
    EXPECT_EQ(kind.loaded->GetRefCount(), 1);

    EXPECT_EQ(Loaded(*kind.loaded, bytes), 1);
    EXPECT_EQ(kind.loaded->GetFlags(), 1u);
    EXPECT_EQ(kind.loaded->GetRefCount(), 2);
    EXPECT_EQ(Saved(*kind.loaded), bytes);  // saves again the same
    for (CPersistentObject* object : {kind.saved, kind.loaded}) {
      while (ReleasePersistentRef(object) > 0) {
      }
    }
  }
}

}  // namespace
