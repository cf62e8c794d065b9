// The shared terrain overlay on the in-memory test terrain with a recording encoder and storage.
#include "graphics/backends/terrain_overlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "core/frame_state.h"
#include "core/math_tables.h"
#include "core/random.h"
#include "graphics/backends/terrain_batch_store.h"
#include "graphics/camera.h"
#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "graphics/terrain_frame.h"
#include "tests/support/recording_batch_storage.h"
#include "tests/support/test_terrain.h"

namespace {

using vt_test::RecordingBatchStorage;
using vt_test::TestTerrain;

// Direct3D-like units so that a unit mix-up shows: y down, S 1, colours in 255, depth halved.
class RecordingEncoder : public CTerrainOverlayEncoder {
 public:
  float MapDepth(float raw) const override { return raw * 0.5f + 0.25f; }
  int ScreenYDown() const override { return 1; }
  float TexCoordScale() const override { return 1.0f; }
  float ColourScale() const override { return 255.0f; }
};

int wrapCalls, lastWrap, textureCalls;
void RecordWrap(int wrap) {
  ++wrapCalls;
  lastWrap = wrap;
}
void RecordTexture(int) { ++textureCalls; }
uint32_t frameCounterValue;
uint32_t TestFrameCounter() { return frameCounterValue; }

struct Quad {
  CTexture* texture;
  int frame;
  TerrainBatchVertex c[4];
};

class TerrainOverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TerrainBatches().SetStorage(&storage);
    TerrainBatches().ResetBatchCount();
    RendererOps.RenderSetTextureWrap = RecordWrap;
    RendererOps.RenderSetTexture = RecordTexture;
    RendererOps.sunDirection[2] = 1.0f;
    RendererOps.sunColour[0] = RendererOps.sunColour[1] = RendererOps.sunColour[2] = 0.5f;
    wrapCalls = textureCalls = 0;
    lastWrap = -1;
    frameCounterValue = 0;
    FrameStateSources.frameCounter = TestFrameCounter;
    pickX = pickY = -1e6f;
  }
  void TearDown() override {
    FrameStateSources.frameCounter = nullptr;
    TerrainBatches().SetStorage(nullptr);
    ResetRendererOps();
  }

  void Run(int drawGround = 1, int arrows = 1, int kinds = 0, int resources = 1) {
    RenderTerrainOverlay(encoder, drawGround, arrows, kinds, resources);
  }
  std::vector<Quad> Quads(CTexture* texture) const {
    std::vector<Quad> out;
    const CTerrainBatchStore& s = TerrainBatches();
    for (int b = 0; b < s.batchCount; ++b) {
      if (s.texture[b] != texture) continue;
      const auto& v = RecordingBatchStorage::VerticesOf(s, b / kBatchesPerGroup);
      for (int q = 0; q < s.quadCount[b]; ++q) {
        Quad quad{s.texture[b], s.frame[b], {}};
        for (int j = 0; j < 4; ++j) quad.c[j] = v.data[((b % kBatchesPerGroup) * kQuadsPerBatch + q) * 4 + j];
        out.push_back(quad);
      }
    }
    return out;
  }
  // The vertex record index of (x, y).
  static int K(int x, int y) { return (y - TestTerrain::kY0) * (TestTerrain::kX1 - TestTerrain::kX0 + 1) + x - TestTerrain::kX0; }

  TestTerrain terrain;
  RecordingBatchStorage storage;
  RecordingEncoder encoder;
};

TEST_F(TerrainOverlayTest, WithoutViewingPlayerOrWorldNothingIsTouched) {
  for (int noWorld = 0; noWorld < 2; ++noWorld) {
    terrain.world.viewingSide = noWorld ? TestTerrain::kViewingSide : 0;
    terrain.world.worldCurrent = !noWorld;
    ProjectedTerrainVertex before = TerrainScreenVertices[0];
    Run();
    EXPECT_EQ(wrapCalls, 0);
    EXPECT_EQ(TerrainBatches().batchCount, 0);
    EXPECT_EQ(TerrainVertexFlag(TestTerrain::kX0, TestTerrain::kY0) & kVertexOverlaid, 0);
    EXPECT_EQ(TerrainScreenVertices[0].x, before.x);
  }
}

TEST_F(TerrainOverlayTest, MarksEveryVisibleVertexColumnMajorAndLeavesWrapOff) {
  Run();
  EXPECT_EQ(wrapCalls, 1);
  EXPECT_EQ(lastWrap, 0);
  EXPECT_EQ(textureCalls, 1);
  // The rectangle is 32 x 24: a row-major index would mark other bytes.
  for (int y = TestTerrain::kY0; y <= TestTerrain::kY1; ++y)
    for (int x = TestTerrain::kX0; x <= TestTerrain::kX1; ++x)
      ASSERT_NE(TerrainVertexFlags[x * 256 + y] & kVertexOverlaid, 0) << x << "," << y;
  EXPECT_EQ(TerrainVertexFlag(TestTerrain::kX1 + 1, TestTerrain::kY0) & kVertexOverlaid, 0);
  EXPECT_EQ(TerrainVertexFlag(TestTerrain::kX0, TestTerrain::kY1 + 1) & kVertexOverlaid, 0);
}

CProjectedPoint Projected(int x, int y, float h) {
  float w[3] = {float(x), float(y), h};
  return ProjectWorldPoint(w);
}

TEST_F(TerrainOverlayTest, ProjectsDryAtGroundDeepWaterLiftedAndWetCornersOnTheSurface) {
  Run();
  struct Case {
    int x, y;
    float h;  // the screen vertex's height in cells after the call
  } cases[] = {
      {34, 34, 2048 / 256.0f},                                             // plain
      {TestTerrain::kHillX, TestTerrain::kHillY, (2048 + 1024) / 256.0f},  // hill top
      {TestTerrain::kLakeX0 + 2, TestTerrain::kLakeY0 + 2, 2048 / 256.0f},  // wet: on the water
  };
  for (const Case& c : cases) {
    CProjectedPoint want = Projected(c.x, c.y, c.h);
    const ProjectedTerrainVertex& got = TerrainScreenVertices[K(c.x, c.y)];
    EXPECT_FLOAT_EQ(got.x, want.sx) << c.x;
    EXPECT_FLOAT_EQ(got.y, want.sy) << c.x;
  }
  // The lake bottom, 1024 below the surface, is drawn 512 below it.
  CProjectedPoint bottom = Projected(TestTerrain::kLakeX0 + 2, TestTerrain::kLakeY0 + 2, (2048 - 512) / 256.0f);
  int found = 0;
  for (const Quad& q : Quads(terrain.ground.get()))
    found += q.c[0].x == bottom.sx && q.c[0].y == bottom.sy &&
             q.c[0].z == encoder.MapDepth(std::fmin(std::fmax(bottom.Z, 0.0001f), 0.9999f));
  EXPECT_EQ(found, 1);
}

TEST_F(TerrainOverlayTest, GroundOncePerCellWaterForWetCellsSymbolsNeverTwice) {
  Run();
  int cells = 0, wetCells = 0;
  std::map<std::pair<float, float>, int> symbolCorners;
  for (int y = TestTerrain::kY0; y < TestTerrain::kY1; ++y)
    for (int x = TestTerrain::kX0; x < TestTerrain::kX1; ++x) {
      ++cells;
      uint8_t f = TerrainVertexFlag(x, y) | TerrainVertexFlag(x + 1, y) | TerrainVertexFlag(x, y + 1) |
                  TerrainVertexFlag(x + 1, y + 1);
      wetCells += (f & 0x04) != 0;
    }
  EXPECT_EQ(Quads(terrain.ground.get()).size(), size_t(cells));
  EXPECT_EQ(Quads(terrain.water.get()).size(), size_t(wetCells));
  EXPECT_GT(wetCells, 0);
  // Row 36 carries a symbol on every cell: one quad each, whichever pass draws it.
  EXPECT_EQ(Quads(terrain.symbols.get()).size(), size_t(TestTerrain::kX1 - TestTerrain::kX0));
  for (const Quad& q : Quads(terrain.symbols.get())) EXPECT_EQ(++symbolCorners[std::make_pair(q.c[0].x, q.c[0].y)], 1);
}

TEST_F(TerrainOverlayTest, DrawGroundOffStillPicksAndDrawsTheRestWithOwnFog) {
  Run();  // projects once so that the pick point can be placed inside cell (36, 36)
  const ProjectedTerrainVertex& a = TerrainScreenVertices[K(36, 36)];
  const ProjectedTerrainVertex& b = TerrainScreenVertices[K(37, 37)];
  pickX = (a.x + b.x) / 2 + 0.01f;
  pickY = (a.y + b.y) / 2 + 0.02f;
  TerrainBatches().ResetBatchCount();
  TerrainPick = {1, 1000.0f, -1, -1, 7};
  Run(0);
  EXPECT_TRUE(Quads(terrain.ground.get()).empty());
  EXPECT_FALSE(Quads(terrain.water.get()).empty());
  EXPECT_FALSE(Quads(terrain.arrows.get()).empty());
  EXPECT_FALSE(Quads(terrain.resources.get()).empty());
  EXPECT_EQ(TerrainPick.x, 36);
  EXPECT_EQ(TerrainPick.y, 36);
  EXPECT_EQ(TerrainPick.kind, 0);
  EXPECT_FLOAT_EQ(TerrainPick.bestDepth, 3.0f * TerrainScreenVertices[K(36, 36)].depth);
  for (const Quad& q : Quads(terrain.symbols.get()))
    for (int j = 0; j < 4; ++j) {
      // Each corner carries its own vertex's fog, which changes along x in the test terrain.
      EXPECT_EQ(q.c[j].fog == q.c[0].fog, j <= 1) << j;
    }
}

TEST_F(TerrainOverlayTest, SymbolCodeReadsTheEntryBeforeIt) {
  for (int x = TestTerrain::kX0; x < TestTerrain::kX1; ++x) terrain.world.cellWords[vt_test::FakeWorldInputs::Index(x, 36)] = 0;
  terrain.world.cellWords[vt_test::FakeWorldInputs::Index(40, 36)] = 1u << 22;
  SymbolFrameTable[0] = 9;
  SymbolFrameTable[1] = 33;
  Run();
  std::vector<Quad> q = Quads(terrain.symbols.get());
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].frame, 9);
}

TEST_F(TerrainOverlayTest, ResourceWindowsShrinkAndMagnify) {
  struct Case {
    uint8_t amount;
    float low, high;
  } cases[] = {{16, -0.5f, 1.5f}, {48, 0.0f, 1.0f}, {255, 0.5f - 32.0f / 271, 0.5f + 32.0f / 271}};
  for (const Case& c : cases) {
    terrain.world.resources.assign(terrain.world.resources.size(), 0);
    terrain.world.resources[vt_test::FakeWorldInputs::Index(36, 48)] = c.amount;
    TerrainBatches().ResetBatchCount();
    Run();
    std::vector<Quad> q = Quads(terrain.resources.get());
    ASSERT_EQ(q.size(), 1u) << int(c.amount);
    EXPECT_FLOAT_EQ(q[0].c[0].u, c.low);
    EXPECT_FLOAT_EQ(q[0].c[3].u, c.high);
    EXPECT_FLOAT_EQ(q[0].c[3].v, c.high);
    EXPECT_FLOAT_EQ(q[0].c[0].rgba[0], 255.0f);
  }
  // An unexplored square shows nothing.
  terrain.world.resources[vt_test::FakeWorldInputs::Index(36, 48)] = 0;
  terrain.world.resources[vt_test::FakeWorldInputs::Index(60, 48)] = 30;
  TerrainBatches().ResetBatchCount();
  Run();
  EXPECT_TRUE(Quads(terrain.resources.get()).empty());
}

TEST_F(TerrainOverlayTest, SeedsTheRuntimeGeneratorWithTheRectangleProduct) {
  Run();
  int next = RuntimeRand();
  RuntimeSrand(uint32_t(TestTerrain::kY1) * TestTerrain::kY0 * TestTerrain::kX0 * TestTerrain::kX1);
  EXPECT_EQ(next, RuntimeRand());
}

TEST_F(TerrainOverlayTest, FullyWetCellsChangeFrameEveryFourFramesOutOfStep) {
  uint8_t saved[256];
  memcpy(saved, RandomByteTable, sizeof saved);
  for (int i = 0; i < 256; ++i) RandomByteTable[i] = static_cast<uint8_t>(i * 37 + 11);
  auto frameOf = [&](uint32_t counter) {
    frameCounterValue = counter;
    TerrainBatches().ResetBatchCount();
    Run();
    std::map<std::pair<float, float>, int> frames;
    for (const Quad& q : Quads(terrain.water.get()))
      if (q.frame < 4) frames[{q.c[0].x, q.c[0].y}] = q.frame;
    return frames;
  };
  auto f0 = frameOf(0), f3 = frameOf(3), f4 = frameOf(4);
  ASSERT_FALSE(f0.empty());
  EXPECT_EQ(f0, f3);
  std::set<int> seen;
  for (auto& [corner, frame] : f0) {
    EXPECT_EQ(f4[corner], (frame + 1) % 4);
    seen.insert(frame);
  }
  EXPECT_GT(seen.size(), 1u);  // neighbours not in step
  memcpy(RandomByteTable, saved, sizeof saved);
}

}  // namespace
