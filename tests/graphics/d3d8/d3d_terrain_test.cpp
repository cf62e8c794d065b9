// The Direct3D terrain on the test terrain: groups locked whole with discard and closed by -1,
// the layer sets drawn only with their texture, decals batched or drawn at once, and the demo
// scene on the layer's back buffer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/math_tables.h"
#include "graphics/backends/terrain_batch_store.h"
#include "graphics/d3d8/d3d_drawing.h"
#include "graphics/terrain_frame.h"
#include "tests/graphics/d3d8/d3d_fixture.h"
#include "tests/support/demo_scene.h"
#include "tests/support/test_terrain.h"

namespace {

using namespace pal::d3d;

class Direct3DTerrain : public vt_test::D3DFixture {
 protected:
  void SetUp() override {
    D3DFixture::SetUp();
    OpenForDrawing();
    BuildMathTables();
    terrain = std::make_unique<vt_test::TestTerrain>();
    const float black[4] = {0, 0, 0, 255};
    ASSERT_EQ(RendererOps.RenderBeginFrame(black, 1), 1);
  }
  void TearDown() override {
    TerrainBatches().ReleaseAll();  // the batches hold references to the textures
    terrain.reset();
    D3DFixture::TearDown();
  }
  int Draws() const { return static_cast<int>(CallsStartingWith("device DrawIndexedPrimitive ").size()); }
  std::vector<std::string> LockLines() const {
    std::vector<std::string> out;
    for (const std::string& line : hooks->Calls())
      if (line.find(" Lock ") != std::string::npos || line.ends_with(" Unlock")) out.push_back(line);
    return out;
  }

  std::unique_ptr<vt_test::TestTerrain> terrain;
};

TEST_F(Direct3DTerrain, GroupsAreLockedWholeAndClosedByMinusOne) {
  Record();
  TerrainBatches().ResetBatchCount();
  RendererOps.RenderTerrainOverlay(1, 1, 0, 1);
  ASSERT_GT(TerrainBatches().batchCount, 0);
  ASSERT_LE(TerrainBatches().batchCount, kBatchesPerGroup);  // one group

  std::vector<std::string> locks = LockLines();
  ASSERT_EQ(locks.size(), 2u) << Joined(locks);
  EXPECT_NE(locks[0].find(" Lock 0 0 Discard"), std::string::npos) << locks[0];
  EXPECT_NE(locks[1].find(" Lock 0 0 Discard"), std::string::npos) << locks[1];
  Record();
  RendererOps.RenderDrawBuffers(-1);
  EXPECT_EQ(LockLines().size(), 2u);
  EXPECT_TRUE(LockLines()[0].ends_with(" Unlock"));
  // Each layer set draws its batches, one call each.
  int drawn = 0;
  for (int set : {-2, -6, -3, -5, -4}) {
    Record();
    RendererOps.RenderDrawBuffers(set);
    EXPECT_GT(Draws(), 0) << set;
    drawn += Draws();
  }
  EXPECT_EQ(drawn, TerrainBatches().batchCount);
  // Without the water texture -3 draws nothing; without the resources it still draws the water.
  CTexture* water = TerrainLayerTextures.water;
  TerrainLayerTextures.resources = nullptr;
  Record();
  RendererOps.RenderDrawBuffers(-3);
  EXPECT_GT(Draws(), 0);
  TerrainLayerTextures.water = nullptr;
  Record();
  RendererOps.RenderDrawBuffers(-3);
  EXPECT_EQ(Draws(), 0);
  TerrainLayerTextures.water = water;
}

// A reset between frames re-creates the groups' buffers (usage 8); the next frame's first batch
// opens them again and the terrain draws.
TEST_F(Direct3DTerrain, AResetKeepsTheGroupsDrawable) {
  TerrainBatches().ResetBatchCount();
  RendererOps.RenderTerrainOverlay(1, 0, 0, 0);
  RendererOps.RenderEndFrame(0);
  hooks->knobs.cooperativeLevel = Result::kDeviceNotReset;
  const float black[4] = {0, 0, 0, 255};
  ASSERT_EQ(RendererOps.RenderBeginFrame(black, 1), 1);
  auto* holder = static_cast<CD3DVertexBufferHolder*>(TerrainBatches().vertexHolders[0]);
  ASSERT_NE(holder->buffer, nullptr);
  EXPECT_EQ(holder->buffer->Usage(), kUsageWriteOnly);
  EXPECT_EQ(holder->lockedData, nullptr);
  Record();
  TerrainBatches().ResetBatchCount();
  RendererOps.RenderTerrainOverlay(1, 0, 0, 0);
  EXPECT_EQ(TerrainBatches().droppedQuads, 0);
  RendererOps.RenderDrawBuffers(-1);
  RendererOps.RenderDrawBuffers(-2);
  EXPECT_GT(Draws(), 0);
  EXPECT_EQ(LockLines().size(), 4u) << Joined(LockLines());  // both blocks locked and unlocked
}

TEST_F(Direct3DTerrain, DecalsAreBatchedWithATextureAndDrawnAtOnceWithout) {
  vt_test::TestTexture decal(1, 32, vt_test::TexturePattern::kFlat);
  TerrainBatches().ResetBatchCount();
  RendererOps.RenderTerrainOverlay(1, 0, 0, 0);
  int chain = RendererOps.RenderTerrainDecal(decal.get(), 0, 40, 40, 44, 44, 42, 42, 0, -2, -2, 2, 2);
  ASSERT_GE(chain, 0);
  RendererOps.RenderDrawBuffers(-1);
  Record();
  RendererOps.RenderDrawBuffers(chain);
  EXPECT_EQ(Draws(), 1);
  Record();
  RendererOps.trianglesSubmitted = 0;
  EXPECT_EQ(RendererOps.RenderTerrainDecalColored(nullptr, 0, 40, 40, 42, 42, 41, 41, 0, -1, -1, 1, 1,
                                                  std::vector<float>{255, 255, 255, 255}.data(), 0),
            -1);
  EXPECT_EQ(CallsStartingWith("device DrawIndexedPrimitiveUP TriangleList 0 4 2").size(), 4u);
  EXPECT_EQ(RendererOps.trianglesSubmitted, 8);
  TerrainBatches().ReleaseTextures();  // before the decal's texture goes
}

// The demo scene on the layer's back buffer: the terrain covers the sky, the white decal is white,
// and the whole frame is the one recorded (the rasterizer is exact, so any change shows).
TEST_F(Direct3DTerrain, TheDemoSceneDrawsItsFrame) {
  ClipRecords.SetSize(64);
  DeferredTriangles.SetSize(64);
  RendererOps.RenderReserveVertices(64, 192);
  {
    vt_test::DemoScene scene(*terrain);
    scene.Draw();
    EXPECT_EQ(RendererOps.deferredTriangleCount, 0);
  }
  RendererOps.RenderEndFrame(0);
  std::vector<uint32_t> screen(640 * 480);
  RendererOps.RenderReadPixels(0, 0, 639, 479, screen.data());
  int sky = 0;
  uint64_t hash = 1469598103934665603ull;
  for (uint32_t p : screen) {
    sky += p == 0x804020u;
    hash = (hash ^ p) * 1099511628211ull;
  }
  EXPECT_EQ(sky, 0);
  // The white decal's middle cell (59, 39): y grows downward on this back end.
  const ProjectedTerrainVertex& v =
      TerrainScreenVertices[(39 - vt_test::TestTerrain::kY0) * terrain->Width() + 59 -
                            vt_test::TestTerrain::kX0];
  EXPECT_EQ(screen[static_cast<int>(v.y + 10) * 640 + static_cast<int>(v.x + 10)], 0xFFFFFFu);
  EXPECT_EQ(hash, 13433142992263545356ull) << "the frame's hash";
}

}  // namespace
