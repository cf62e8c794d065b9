// The rotated footprints of a few box layouts against hand-computed words and side maps, and the
// steps after a mesh text read: the move onto the cell's centre, the single-cell height and the
// base extents.
#include <gtest/gtest.h>

#include <memory>

#include "graphics/mesh_object.h"
#include "graphics/model_footprint.h"
#include "tests/support/mesh_builder.h"

namespace {

std::unique_ptr<CMeshObject> NewMesh() { return std::unique_ptr<CMeshObject>(new CMeshObject); }

TEST(ModelFootprint, RotatedWordsAndSidesOfBoxLayouts) {
  struct Case {
    const char* what;
    uint32_t mask;
    int cell;  // the one cell with side flags
    uint8_t flags;
    uint32_t words[4];
    uint64_t sides[4];
  };
  const uint64_t all = ~0ull;
  const Case cases[] = {
      // Cell 0 (row 0, column 0) with side bit 0: to cells 12, 0, 3 and 15.
      {"one corner cell", 0x8000, 0, 0x1,
       {0x3A000008u, 0x00008000u, 0xCA001000u, 0xFF000001u},
       {0xFFFFFFFFFFFF2FFFull, 0x1FFFFFFFFFFFFFFFull, 0xFFF8FFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFF4ull}},
      // No boxes: only the rotation's anchor bits.
      {"empty", 0, 0, 0, {0x30000000u, 0, 0xC0000000u, 0xF0000000u}, {all, all, all, all}},
  };
  for (const Case& c : cases) {
    auto model = NewMesh();
    model->collisionMask = c.mask;
    model->collisionFlags[c.cell] = c.flags;
    BuildModelFootprints(model.get());
    for (int r = 0; r < 4; ++r) {
      EXPECT_EQ(static_cast<uint32_t>(model->footprintWords[r]), c.words[r]) << c.what << " rotation " << r;
      EXPECT_EQ(model->footprintSides[r], c.sides[r]) << c.what << " rotation " << r;
    }
  }
  // A 2 x 2 block in the corner, unturned: extent 2 both ways, anchor (1, 1).
  auto block = NewMesh();
  block->collisionMask = 0xCC00;
  BuildModelFootprints(block.get());
  EXPECT_EQ(static_cast<uint32_t>(block->footprintWords[1]), 0x0500CC00u);
  EXPECT_EQ(block->footprintSides[1], 0x00FF00FFFFFFFFFFull);
}

TEST(MeshPostLoad, BoxesMoveTheModelOntoTheCellCentre) {
  auto model = NewMesh();
  CMeshObject& m = *model;
  m.collisionMask = 0x8000;
  m.root.flags = kPartMissileFlag1;
  vt_test::SetPartGeometry(&m.root, {{1, 1, 0}}, {});
  CMeshPart* turret = vt_test::AppendMeshPart(m, kPartOpensLevel, {2, 2, 1});
  vt_test::SetTripleKeys(turret->translationKeys, {{3, 3, 0}});
  vt_test::SetPartGeometry(turret, {{1, 1, 0}}, {});
  m.closeCount = 2;
  vt_test::SetAttachPoint(m, 4, 256, 256, 0);   // the root's missile slot
  vt_test::SetAttachPoint(m, 20, 512, 0, 0);    // another point
  m.pointTable1[3][0] = 1.0f;
  m.spotLights[0].position[1] = 1.0f;
  m.FinishTextRead();
  EXPECT_FLOAT_EQ(m.root[0].position[0], 0.5f);
  EXPECT_FLOAT_EQ((*turret)[0].position[0], 1.0f) << "a nested part's vertices stay";
  EXPECT_FLOAT_EQ(turret->pivot[1], 1.5f);
  EXPECT_FLOAT_EQ(turret->translationKeys[0].value[0], 2.5f);
  EXPECT_EQ(m.attachPoints[4].x, 128);
  EXPECT_EQ(m.attachPoints[20].x, 384);
  EXPECT_EQ(m.attachPoints[20].y, -128);
  EXPECT_EQ(m.attachPoints[5].x, kUnusedPoint);
  EXPECT_FLOAT_EQ(m.pointTable1[3][0], 0.5f);
  EXPECT_FLOAT_EQ(m.spotLights[0].position[1], 0.5f);
  EXPECT_EQ(m.collisionMask, 0x8000u);
}

TEST(MeshPostLoad, WithoutBoxesOneCellAsHighAsTheHighestVertex) {
  auto model = NewMesh();
  CMeshObject& m = *model;
  m.root.pivot[2] = 2.0f;  // nested parts stand on the pivot of the part before them
  vt_test::SetPartGeometry(&m.root, {{-1, -0.5f, 1.5f}, {2, 3, 0}}, {});
  vt_test::SetPartGeometry(vt_test::AppendMeshPart(m, kPartOpensLevel), {{9, 9, 0.5f}}, {});
  m.closeCount = 2;
  m.FinishTextRead();
  EXPECT_EQ(m.collisionMask, kNoBoxesMask);
  EXPECT_EQ(m.collisionHeights[0], 640);
  EXPECT_EQ(static_cast<uint32_t>(m.footprintWords[1]), 0x00008000u);
  // Extents of the depth-0 vertices: |min y|, |max y|, |max x|, |min x| x 256.
  EXPECT_EQ(m.extents[0], 128);
  EXPECT_EQ(m.extents[1], 768);
  EXPECT_EQ(m.extents[2], 512);
  EXPECT_EQ(m.extents[3], 256);

  auto sunken = NewMesh();
  vt_test::SetPartGeometry(&sunken->root, {{0, 0, -2}}, {});
  sunken->closeCount = 1;
  sunken->FinishTextRead();
  EXPECT_EQ(sunken->collisionHeights[0], 0) << "never below the ground";
}

}  // namespace
