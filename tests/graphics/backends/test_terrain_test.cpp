// The shared test terrain holds what its users rely on: the grids in their layouts, the vertex
// flags of dry, wet and deep vertices, the published rectangle and the layer textures.
#include "tests/support/test_terrain.h"

#include <gtest/gtest.h>

#include "graphics/backends/vertex_transform.h"
#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "graphics/terrain_frame.h"

namespace {

using vt_test::FakeWorldInputs;
using vt_test::TestTerrain;

TEST(TestTerrainFixture, GridsFlagsRecordsAndTextures) {
  TestTerrain terrain;
  EXPECT_EQ(&GetWorldInputs(), &terrain.world);
  // Column-major vertex flags: a dry hill, the deep lake, its shallow shore.
  EXPECT_EQ(TerrainVertexFlags[TestTerrain::kHillX * 256 + TestTerrain::kHillY], kVertexVisibleDry);
  EXPECT_EQ(TerrainVertexFlag(TestTerrain::kLakeX0, TestTerrain::kLakeY0), kVertexVisibleDeep);
  EXPECT_EQ(TerrainVertexFlag(TestTerrain::kLakeX0 - 1, TestTerrain::kLakeY0), kVertexVisibleWet);
  EXPECT_EQ(TerrainVertexFlag(TestTerrain::kX1 + 1, TestTerrain::kY0), 0);
  const uint16_t* altitude = GetWorldInputs().GroundAltitudes();
  EXPECT_GT(altitude[FakeWorldInputs::Index(TestTerrain::kHillX, TestTerrain::kHillY)], 2048 + 512);
  // Both diagonals and all eight orientations occur in the rectangle.
  const uint32_t* tiles = GetWorldInputs().CellTiles();
  EXPECT_NE(tiles[FakeWorldInputs::Index(33, 33)] & 0x8000, 0u);
  EXPECT_EQ(tiles[FakeWorldInputs::Index(33, 32)] & 0x8000, 0u);
  EXPECT_EQ((tiles[FakeWorldInputs::Index(39, 32)] >> 9) & 7, 7u);
  EXPECT_NE(GetWorldInputs().UnexploredMasks()[(40 / 4) * 64 + (60 / 4)] & TestTerrain::kViewingSide, 0);
  EXPECT_EQ(GetWorldInputs().ViewingSideBit(), TestTerrain::kViewingSide);
  // The published rectangle is the visible one.
  EXPECT_EQ(PublishedTerrainRect.width, terrain.Width());
  EXPECT_EQ(PublishedTerrainRect.rowCount, terrain.Rows());
  EXPECT_EQ(PublishedTerrainRect.x0, VisibleRect.x0);
  EXPECT_EQ(PublishedTerrainRect.y1, VisibleRect.y1);
  RendererOps.colourScale = 1.0f;
  CTerrainLightSample s = SampleTerrainLight(40.0f, 40.0f, ETerrainIndexing::eMesh);
  EXPECT_EQ(s.shade, 1.0f);
  EXPECT_EQ(TerrainLayerTextures.water, terrain.water.get());
  EXPECT_EQ(terrain.water.get()->refCount, 2);
  EXPECT_EQ(terrain.resources.Image(0)->mipLevels, 9u);
  RendererOps.colourScale = 0.0f;
}

}  // namespace
