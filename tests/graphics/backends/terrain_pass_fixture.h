// The fixture of the terrain overlay and decal tests: R2's test terrain, a recording encoder in
// Direct3D-like units and a recording batch storage, with the quads read back per texture.
#pragma once

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "core/frame_state.h"
#include "core/math_tables.h"
#include "core/random.h"
#include "graphics/backends/terrain_batch_store.h"
#include "graphics/backends/terrain_overlay.h"
#include "graphics/camera.h"
#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "graphics/terrain_frame.h"
#include "tests/support/recording_batch_storage.h"
#include "tests/support/test_terrain.h"

namespace terrain_pass_test {

using vt_test::RecordingBatchStorage;
using vt_test::TestTerrain;

// Direct3D-like units so that a unit mix-up shows: y down, S 1, colours in 255, depth halved.
class RecordingEncoder : public CTerrainOverlayEncoder {
 public:
  CDepthMap DepthMap() const override { return {0.5f, 0.25f}; }
  int ScreenYDown() const override { return 1; }
  float TexCoordScale() const override { return 1.0f; }
  float ColourScale() const override { return 255.0f; }
  // The four corners are copied, so the record does not depend on the caller's array after the
  // call. Entry i of drawn and entry i of diagonals belong to the same call.
  void DrawDecalQuad(const TerrainBatchVertex* corners, int diagonal) override {
    drawn.push_back({corners[0], corners[1], corners[2], corners[3]});
    diagonals.push_back(diagonal);
  }
  std::vector<std::array<TerrainBatchVertex, 4>> drawn;
  std::vector<int> diagonals;
};

// RecordWrap and RecordTexture are free functions with no fixture to write to, so their counts
// live at namespace scope and outlast a test. SetUp sets them back.
inline int wrapCalls, lastWrap, textureCalls;
inline std::vector<int> wrapSequence;
inline void RecordWrap(int wrap) {
  ++wrapCalls;
  wrapSequence.push_back(wrap);
  lastWrap = wrap;
}
inline void RecordTexture(int) { ++textureCalls; }
inline uint32_t frameCounterValue;
inline uint32_t TestFrameCounter() { return frameCounterValue; }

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
    wrapSequence.clear();
    // -1 shows that no wrap has been recorded in this test yet.
    lastWrap = -1;
    frameCounterValue = 0;
    FrameStateSources.frameCounter = TestFrameCounter;
    pickX = pickY = -1e6f;
  }
  void TearDown() override {
    FrameStateSources.frameCounter = nullptr;
    TerrainBatches().ReleaseAll();  // the batches hold the test's textures, which go with the test
    // The storage is a member of this fixture and goes with it, so the shared store must let go of
    // the pointer first.
    TerrainBatches().SetStorage(nullptr);
    ResetRendererOps();
  }

  // Decal quads land in encoder.drawn, which a second Run in the same test adds to; batched quads
  // are read with Quads().
  void Run(int drawGround = 1, int arrows = 1, int kinds = 0, int resources = 1) {
    RenderTerrainOverlay(encoder, drawGround, arrows, kinds, resources);
  }
  // Copies out the quads of the batches with this texture, whatever their frame, in batch order
  // and then in their order within the batch.
  std::vector<Quad> Quads(CTexture* texture) const {
    std::vector<Quad> out;
    const CTerrainBatchStore& s = TerrainBatches();
    for (int b = 0; b < s.batchCount; ++b) {
      if (s.texture[b] != texture) continue;
      const auto& v = RecordingBatchStorage::VerticesOf(s, b / kBatchesPerGroup);
      for (int q = 0; q < s.quadCount[b]; ++q) {
        Quad quad{s.texture[b], s.frame[b], {}};
        // A batch takes up kQuadsPerBatch quads of its group's vertex array even when fewer are in
        // use. The third quad of a group's second batch therefore starts at vertex (kQuadsPerBatch
        // + 2) * 4.
        for (int j = 0; j < 4; ++j) quad.c[j] = v.data[((b % kBatchesPerGroup) * kQuadsPerBatch + q) * 4 + j];
        out.push_back(quad);
      }
    }
    return out;
  }
  // The vertex record index of (x, y).
  static int K(int x, int y) { return (y - TestTerrain::kY0) * (TestTerrain::kX1 - TestTerrain::kX0 + 1) + x - TestTerrain::kX0; }

  // Building it makes its world the one GetWorldInputs() returns. Its textures live until after
  // TearDown has released the batches.
  TestTerrain terrain;
  RecordingBatchStorage storage;
  RecordingEncoder encoder;
};

}  // namespace terrain_pass_test
