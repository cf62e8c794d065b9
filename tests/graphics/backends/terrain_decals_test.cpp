// The shared terrain decals over the overlay's vertices on the in-memory test terrain.
#include "graphics/backends/terrain_decals.h"

#include "tests/graphics/backends/terrain_pass_fixture.h"

namespace {

using namespace terrain_pass_test;
using vt_test::TestTerrain;

class TerrainDecalTest : public TerrainOverlayTest {
 protected:
  void SetUp() override {
    TerrainOverlayTest::SetUp();
    BuildMathTables();
    Run();  // the frame's projected vertices
    TerrainBatches().ResetBatchCount();
    wrapSequence.clear();
  }
  int Decal(CTexture* texture, int x0, int y0, int x1, int y1, ETerrainDecalColour kind = eDecalWhite, int fog = 1,
            int angle = 0) {
    CTerrainDecal d{texture, 3, x0, y0, x1, y1, 40.0f, 40.0f, angle, -0.24f, -0.24f, 0.24f, 0.24f};
    return RenderTerrainDecal(encoder, d, kind, colour, 0.75f * 255.0f, fog);
  }
  float colour[4] = {10.0f, 20.0f, 30.0f, 40.0f};
};

TEST_F(TerrainDecalTest, TexturePlacedByAngleAndSpans) {
  // Cell (40, 40) with the origin at its corner (40, 40): one texture width per 0.48 cells.
  const float w = 1.0f / 0.48f;
  struct Case {
    int angle;
    ETerrainDecalColour kind;
    float u2, v2, u1, v1;  // corner V2 (41, 40) and V1 (40, 41)
  } cases[] = {
      {0, eDecalWhite, -w, 0.0f, 0.0f, -w},
      {64, eDecalWhite, 0.0f, -w, w, 0.0f},  // a quarter turn
      {128, eDecalWhite, w, 0.0f, 0.0f, w},  // both axes mirrored
      {256 + 64, eDecalWhite, 0.0f, -w, w, 0.0f},  // a stray angle stays in the tables
      {0, eDecalColoured, 1.0f + w, 0.0f, 1.0f, -w},  // mirrored along u
  };
  for (const Case& c : cases) {
    TerrainBatches().ResetBatchCount();
    Decal(terrain.ground.get(), 40, 40, 41, 41, c.kind, 1, c.angle);
    std::vector<Quad> q = Quads(terrain.ground.get());
    ASSERT_EQ(q.size(), 1u) << c.angle;
    EXPECT_NEAR(q[0].c[2].u, c.u2, 1e-4f) << c.angle;
    EXPECT_NEAR(q[0].c[2].v, c.v2, 1e-4f) << c.angle;
    EXPECT_NEAR(q[0].c[1].u, c.u1, 1e-4f) << c.angle;
    EXPECT_NEAR(q[0].c[1].v, c.v1, 1e-4f) << c.angle;
    EXPECT_NEAR(q[0].c[0].u, c.kind == eDecalWhite ? 0.0f : 1.0f, 1e-6f);
  }
}

TEST_F(TerrainDecalTest, SeventeenCellsMakeAChainOfTwo) {
  int result = Decal(terrain.arrows.get(), 34, 38, 51, 39);
  const CTerrainBatchStore& s = TerrainBatches();
  ASSERT_EQ(s.batchCount, 2);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(s.next[1], 0);
  EXPECT_EQ(s.next[0], -1);
  EXPECT_EQ(s.quadCount[0] + s.quadCount[1], 17);
  EXPECT_EQ(s.frame[1], 3);
  EXPECT_EQ(wrapSequence, (std::vector<int>{0, 1}));
}

TEST_F(TerrainDecalTest, AGroupThatCannotOpenDropsTheQuadsAndWritesNothing) {
  storage.failOpen = true;
  int written = storage.verticesWritten, dropped = TerrainBatches().droppedQuads;
  EXPECT_EQ(Decal(terrain.arrows.get(), 40, 40, 43, 42), 0);
  EXPECT_EQ(storage.verticesWritten, written);
  EXPECT_EQ(TerrainBatches().droppedQuads, dropped + 6);
  EXPECT_EQ(TerrainBatches().quadCount[0], 0);
}

TEST_F(TerrainDecalTest, ClippedToTheVisibleRectangleSkippingInvisibleCells) {
  // Wider than the visible rectangle, with a negative x0 as at the map edge.
  Decal(terrain.arrows.get(), -5, 40, 300, 41);
  EXPECT_EQ(Quads(terrain.arrows.get()).size(), size_t(TestTerrain::kX1 - TestTerrain::kX0));
  // Corners of the first column invisible: its cell goes, the next keeps a visible corner.
  for (int y = 40; y <= 41; ++y) TerrainVertexFlag(32, y) = TerrainVertexFlag(33, y) = 0;
  TerrainBatches().ResetBatchCount();
  Decal(terrain.arrows.get(), -5, 40, 300, 41);
  EXPECT_EQ(Quads(terrain.arrows.get()).size(), size_t(TestTerrain::kX1 - TestTerrain::kX0 - 1));
  TerrainBatches().ResetBatchCount();
  EXPECT_EQ(Decal(terrain.arrows.get(), 100, 40, 120, 41), -1);
  EXPECT_EQ(TerrainBatches().batchCount, 0);
}

TEST_F(TerrainDecalTest, ColoursAndFogPerVariant) {
  int k = (40 - TestTerrain::kY0) * (TestTerrain::kX1 - TestTerrain::kX0 + 1) + 41 - TestTerrain::kX0;  // V2
  float cornerFog = TerrainVertexState.records[k].fog;
  ASSERT_NE(cornerFog, 255.0f);
  struct Case {
    ETerrainDecalColour kind;
    int fog;
    float fogWanted, red, alpha;
  } cases[] = {
      {eDecalWhite, 0, cornerFog, 255.0f, 255.0f},  // the white decal is always fogged
      {eDecalColoured, 0, 255.0f, 10.0f, 40.0f},
      {eDecalColoured, 1, cornerFog, 10.0f, 40.0f},
      {eDecalLit, 0, 255.0f, TerrainLight[k].r, 0.75f * 255.0f},
      {eDecalLit, 1, cornerFog, TerrainLight[k].r, 0.75f * 255.0f},
  };
  for (const Case& c : cases) {
    TerrainBatches().ResetBatchCount();
    Decal(terrain.ground.get(), 40, 40, 41, 41, c.kind, c.fog);
    std::vector<Quad> q = Quads(terrain.ground.get());
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].c[2].fog, c.fogWanted) << c.kind << c.fog;
    EXPECT_EQ(q[0].c[2].rgba[0], c.red) << c.kind;
    EXPECT_EQ(q[0].c[2].rgba[3], c.alpha) << c.kind;
    EXPECT_EQ(q[0].c[2].z, encoder.MapDepth(TerrainScreenVertices[k].depth));
  }
}

TEST_F(TerrainDecalTest, WithoutTextureDrawsAtOnceAndReturnsNone) {
  RendererOps.trianglesSubmitted = RendererOps.trianglesDrawn = 5;
  EXPECT_EQ(Decal(nullptr, 40, 40, 43, 42), -1);
  EXPECT_EQ(encoder.drawn.size(), 6u);
  EXPECT_EQ(RendererOps.trianglesSubmitted, 5 + 12);
  EXPECT_EQ(RendererOps.trianglesDrawn, 5 + 12);
  EXPECT_EQ(TerrainBatches().batchCount, 0);
  // x is the outer loop; the diagonal comes from the cell's tile (odd rows).
  EXPECT_LT(encoder.drawn[0][0].y, encoder.drawn[1][0].y);
  EXPECT_EQ(encoder.diagonals[0], 0);
  EXPECT_EQ(encoder.diagonals[1], 1);
}

}  // namespace
