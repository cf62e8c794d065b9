// The terrain batch store: batches per key and their chains, groups made on first use and kept,
// texture references of reused slots, the index patterns and corners in the OpenGL blocks, and
// storage that cannot be made or opened.
#include "graphics/backends/terrain_batch_store.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphics/opengl/gl_device.h"
#include "graphics/opengl/gl_terrain_storage.h"
#include "tests/support/recording_batch_storage.h"
#include "tests/support/test_textures.h"

namespace {

using vt_test::RecordingBatchStorage;
using vt_test::TestTexture;
using vt_test::TexturePattern;

// The corners of cell (x, y), each telling its corner by its u, v.
std::vector<TerrainBatchVertex> Corners(float x, float y) {
  // The order runs along y first: Corners(1, 2) yields (1, 2), (1, 3), (2, 2), (2, 3), with u, v
  // equal to the offset from the first.
  std::vector<TerrainBatchVertex> c(4);
  const float dx[4] = {0, 0, 1, 1}, dy[4] = {0, 1, 0, 1};
  for (int j = 0; j < 4; ++j) {
    c[j] = {x + dx[j], y + dy[j], 0.5f, 1.0f, {0.25f, 0.5f, 0.75f, 1.0f}, 51.0f, dx[j], dy[j], 0.0f};
  }
  return c;
}

// Members are destroyed in reverse order, so the store, declared last, goes before the storage and
// textures it refers to. It sits in a unique_ptr so that a test can destroy it early and look at
// the storage afterwards.
class TerrainBatchStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { store->SetStorage(&storage); }
  int Append(int current, CTexture* texture, int frame, int diagonal = 0) {
    return store->AppendQuad(current, texture, frame, Corners(1, 2).data(), diagonal);
  }

  vt_test::CountingTextureService service;
  TestTexture grass{4, 32, TexturePattern::kFlat};
  TestTexture rock{4, 32, TexturePattern::kFlat};
  RecordingBatchStorage storage;
  std::unique_ptr<CTerrainBatchStore> store = std::make_unique<CTerrainBatchStore>();
};

TEST_F(TerrainBatchStoreTest, SeventeenthQuadOfAKeyChainsANewBatchToItsPrevious) {
  int keyA = -1, keyB = -1;
  // A batch takes 16 quads. Key A fills batch 0 and key B takes batch 1 in between, so A's 17th
  // quad opens batch 2, whose next points back to batch 0.
  for (int q = 0; q < 17; ++q) {
    keyA = Append(keyA, grass.get(), 1);
    if (q == 0) keyB = Append(keyB, rock.get(), 2);  // another key between
  }
  ASSERT_EQ(store->batchCount, 3);
  EXPECT_EQ(keyA, 2);
  EXPECT_EQ(keyB, 1);
  EXPECT_EQ(store->next[2], 0);
  EXPECT_EQ(store->next[0], -1);
  EXPECT_EQ(store->next[1], -1);
  EXPECT_EQ(store->quadCount[0], 16);
  EXPECT_EQ(store->quadCount[1], 1);
  EXPECT_EQ(store->quadCount[2], 1);
  EXPECT_EQ(store->texture[2], grass.get());
  EXPECT_EQ(store->frame[2], 1);
  EXPECT_EQ(store->frame[1], 2);
  // Batch 2's first quad sits at quad slot 32 of group 0.
  EXPECT_EQ(RecordingBatchStorage::IndicesOf(*store, 0).data[6 * 32], 4 * 32);
  // The per-batch arrays grow by whole groups of 256 batches.
  EXPECT_EQ(store->texture.GetCapacity() % 256, 0);
}

TEST_F(TerrainBatchStoreTest, GroupsAreMadeOnFirstUseOpenedEachFrameAndKept) {
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame);
    store->ResetBatchCount();
    // Passing -1 starts a new batch each time; with 256 batches to a group, the 257th needs a
    // second group.
    for (int b = 0; b < 257; ++b) Append(-1, grass.get(), b % 4);
    EXPECT_EQ(store->batchCount, 257);
    EXPECT_EQ(store->GroupCount(), 2);
    EXPECT_EQ(storage.vertexHoldersMade, 2);
    EXPECT_EQ(storage.indexHoldersMade, 2);
    // Each group is opened once per frame, 2 then 4 in total, while the number of holders made
    // stays at 2.
    EXPECT_EQ(storage.opens, 2 * (frame + 1));
    EXPECT_EQ(store->texture.GetSize(), 512);
  }
  // A frame without a terrain pass leaves nothing to draw.
  store->ResetBatchCount();
  EXPECT_EQ(store->batchCount, 0);
  store.reset();
  EXPECT_EQ(storage.alive, 0);
}

TEST_F(TerrainBatchStoreTest, AReusedSlotReleasesTheTextureItHeld) {
  Append(-1, grass.get(), 0);
  // One reference belongs to the test texture, the second to slot 0; the second is gone once rock
  // takes that slot after the reset.
  EXPECT_EQ(grass.get()->refCount, 2);
  store->ResetBatchCount();
  Append(-1, rock.get(), 0);
  EXPECT_EQ(grass.get()->refCount, 1);
  EXPECT_EQ(rock.get()->refCount, 2);
  // A key's batch from before the reset is not continued.
  int stale = 5;
  // Only batch 0 exists since the reset, so index 5 lies past the count and a new batch 1 starts
  // with no link.
  EXPECT_EQ(Append(stale, rock.get(), 3), 1);
  EXPECT_EQ(store->next[1], -1);
  store->ReleaseAll();
  EXPECT_EQ(rock.get()->refCount, 1);
}

TEST_F(TerrainBatchStoreTest, StorageThatCannotBeMadeOrOpenedDropsQuads) {
  struct Case {
    bool failCreate, failOpen;
  } cases[] = {{true, false}, {false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failCreate);
    RecordingBatchStorage failing;
    failing.failCreate = c.failCreate;
    failing.failOpen = c.failOpen;
    CTerrainBatchStore local;
    local.SetStorage(&failing);
    int key = -1;
    // A dropped quad does not raise quadCount, so the batch never fills: all 20 quads, more than
    // the 16 a batch holds, stay on batch 0.
    for (int q = 0; q < 20; ++q) key = local.AppendQuad(key, grass.get(), 0, Corners(0, 0).data(), 0);
    EXPECT_EQ(local.droppedQuads, 20);
    EXPECT_EQ(failing.verticesWritten, 0);
    EXPECT_EQ(local.batchCount, 1);
    EXPECT_EQ(local.quadCount[0], 0);  // nothing to draw
    local.ReleaseAll();
    EXPECT_EQ(failing.alive, 0);
  }
}

TEST_F(TerrainBatchStoreTest, ChangingTheStorageDropsTheGroupsOfThePrevious) {
  Append(-1, grass.get(), 0);
  // One group holds two objects, a vertex holder and an index holder.
  EXPECT_EQ(storage.alive, 2);
  RecordingBatchStorage other;
  store->SetStorage(&other);
  EXPECT_EQ(storage.alive, 0);
  EXPECT_EQ(store->GroupCount(), 0);
  Append(-1, grass.get(), 0);
  EXPECT_EQ(other.alive, 2);
  // The fixture's store outlives this local storage, so its groups must be released before the
  // storage goes out of scope.
  store->ReleaseAll();
}

TEST(TerrainBatchStoreOpenGL, CornersAndIndexPatternsInTheBackEndsBlocks) {
  CTerrainBatchStore store;
  store.SetStorage(&OpenGLTerrainBatchStorage());
  int key = store.AppendQuad(-1, nullptr, 0, Corners(3, 4).data(), 0);
  store.AppendQuad(key, nullptr, 0, Corners(3, 5).data(), 1);
  ASSERT_EQ(glVertexBuffers.GetSize(), 1);
  ASSERT_EQ(glIndexBuffers.GetSize(), 1);
  EXPECT_EQ(glVertexBuffers[0], store.vertexHolders[0]);
  const GLVertex* v = glVertexBuffers[0]->data;
  const uint16_t* i = glIndexBuffers[0]->data;
  // Each quad has six indices. The plain split shares the edge V0-V3 between its triangles, the
  // diagonal one V1-V2; the second quad's indices are offset by 4 because its vertices start
  // there.
  const std::vector<uint16_t> plain(i, i + 6), diagonal(i + 6, i + 12);
  EXPECT_EQ(plain, (std::vector<uint16_t>{0, 2, 3, 1, 0, 3}));
  EXPECT_EQ(diagonal, (std::vector<uint16_t>{4 + 0, 4 + 2, 4 + 1, 4 + 1, 4 + 2, 4 + 3}));
  // V0 (x, y), V1 (x, y + 1), V2 (x + 1, y), V3 (x + 1, y + 1).
  const float x[4] = {3, 3, 4, 4}, y[4] = {4, 5, 4, 5};
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(v[j].x, x[j]);
    EXPECT_EQ(v[j].y, y[j]);
  }
  // Vertex 5 is V1 of the second quad, whose cell starts at y = 5.
  EXPECT_EQ(v[5].y, 6.0f);
  EXPECT_EQ(v[0].z, 0.5f);
  EXPECT_EQ(v[0].g, 0.5f);
  EXPECT_EQ(v[0].a, 1.0f);
  // The OpenGL block holds fog inverted and scaled to 0..1: 51 becomes 204 / 255 = 0.8.
  EXPECT_FLOAT_EQ(v[0].fog, (255.0f - 51.0f) / 255.0f);
  EXPECT_EQ(v[2].u, 1.0f);
  EXPECT_EQ(v[1].v, 1.0f);
  store.ReleaseAll();
  EXPECT_EQ(glVertexBuffers.GetSize(), 0);
  EXPECT_EQ(glIndexBuffers.GetSize(), 0);
  {
    // No ReleaseAll here: the destructor alone has to take the holders off the global lists.
    CTerrainBatchStore destroyed;
    destroyed.SetStorage(&OpenGLTerrainBatchStorage());
    destroyed.AppendQuad(-1, nullptr, 0, Corners(0, 0).data(), 0);
    EXPECT_EQ(glVertexBuffers.GetSize(), 1);
  }
  EXPECT_EQ(glVertexBuffers.GetSize(), 0);
  EXPECT_EQ(glIndexBuffers.GetSize(), 0);
}

}  // namespace
