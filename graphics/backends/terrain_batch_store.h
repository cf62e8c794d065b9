// The terrain batch store: quads of one texture frame collected in batches of at most 16, 256
// batches to a group that shares one vertex and one index block of the open back end, drawn by
// its RenderDrawBuffers one indexed draw per batch.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "graphics/backends/buffer_holder.h"

class CTexture;

constexpr int kBatchesPerGroup = 256;
constexpr int kQuadsPerBatch = 16;
constexpr int kGroupVertexCount = kBatchesPerGroup * kQuadsPerBatch * 4;  // 16384
constexpr int kGroupIndexCount = kBatchesPerGroup * kQuadsPerBatch * 6;   // 24576

// One corner of a quad in its logical fields; each back end writes it in its own form.
struct TerrainBatchVertex {
  float x, y;
  float z;  // the mapped depth
  float w;  // 1.0
  float rgba[4];  // in the colour unit
  float fog;      // 0 fully fogged ... 255 clear
  float u, v;
  float highlight;  // grey of the specular highlight, where the back end has one
};

// The six indices of quad slot k: two triangles, split along V1-V2 when `diagonal` is set.
inline void QuadIndices(int k, int diagonal, uint16_t* six) {
  static const uint16_t kPlain[6] = {0, 2, 3, 1, 0, 3};
  static const uint16_t kDiagonal[6] = {0, 2, 1, 1, 2, 3};
  const uint16_t* pattern = diagonal ? kDiagonal : kPlain;
  for (int j = 0; j < 6; ++j) six[j] = static_cast<uint16_t>(4 * k + pattern[j]);
}

// Where a reserved quad goes: slot k of an open group's blocks; null holders when it was dropped.
struct CTerrainQuadSlot {
  CVertexBufferHolder* vertices;
  CIndexBufferHolder* indices;
  int k;
};

// How the open back end keeps a group's blocks.
class CTerrainBatchStorage {
 public:
  virtual ~CTerrainBatchStorage() = default;
  // Holders of a new group's blocks (16384 vertices, 24576 indices), entered in the back end's
  // lists of holders; null when they cannot be made.
  virtual CVertexBufferHolder* CreateVertexHolder() = 0;
  virtual CIndexBufferHolder* CreateIndexHolder() = 0;
  // Opens both blocks for writing from their start, at the group's first batch of a frame; 0
  // when they cannot be opened.
  virtual int OpenGroup(CVertexBufferHolder* vertices, CIndexBufferHolder* indices) = 0;
  // Quad slot k of an open group: its four corners at vertices 4k.., its six indices at 6k...
  virtual void WriteQuad(CVertexBufferHolder* vertices, CIndexBufferHolder* indices, int k,
                         const TerrainBatchVertex* corners, const uint16_t* six) = 0;
};

// Writes a quad of logical corners through a back end's quad writer, which has
// W(const CTerrainQuadSlot&), Ok(), Indices(six), Corner(j, x, y, z, r, g, b, a, fog, u, v) and
// Highlight(j, grey): the one encoding of a back end for the overlay's quads and the decals'.
template <class W>
[[gnu::always_inline]] inline void WriteLogicalQuad(const CTerrainQuadSlot& slot, const TerrainBatchVertex* corners, const uint16_t* six) {
  W out(slot);
  if (!out.Ok()) return;
  out.Indices(six);
  for (int j = 0; j < 4; ++j) {
    const TerrainBatchVertex& c = corners[j];
    out.Corner(j, c.x, c.y, c.z, c.rgba[0], c.rgba[1], c.rgba[2], c.rgba[3], c.fog, c.u, c.v);
    out.Highlight(j, c.highlight);
  }
}

// Texture references counted through the texture service.
struct CServiceCountedTextures {
  static void Release(CTexture** textures, int n);
};
using CBatchTextureArray = CArrayBase<CTexture*, CServiceCountedTextures>;

class CTerrainBatchStore {
 public:
  CTerrainBatchStore() = default;
  CTerrainBatchStore(const CTerrainBatchStore&) = delete;
  CTerrainBatchStore& operator=(const CTerrainBatchStore&) = delete;

  // Appends a quad of the texture frame to the key's current batch (-1: none yet), starting a
  // new batch when it has none or it is full; the corners are (x, y), (x, y + 1), (x + 1, y),
  // (x + 1, y + 1) of the cell, split along (x, y + 1)-(x + 1, y) when `diagonal` is set. Returns
  // the key's current batch. Without open storage for the batch's group the quad is dropped.
  int AppendQuad(int current, CTexture* texture, int frame, const TerrainBatchVertex* corners, int diagonal);
  // As AppendQuad, but the caller writes the quad into `slot` in the back end's own form (a
  // back end's quad writer, see WriteLogicalQuad), without a logical vertex in between.
  int ReserveQuad(int current, CTexture* texture, int frame, CTerrainQuadSlot* slot);
  // Once per frame before the terrain pass.
  void ResetBatchCount() { batchCount = 0; }
  // The storage of the open back end; a change drops every group made for the previous one.
  void SetStorage(CTerrainBatchStorage* storage);
  CTerrainBatchStorage* GetStorage() const { return m_storage; }
  // Releases every group's holders and every batch's texture.
  void ReleaseAll();
  // Releases every batch's texture, leaving null; the arrays keep their size.
  void ReleaseTextures();

  int GroupCount() const { return vertexHolders.GetSize(); }

  int32_t batchCount = 0;
  int32_t droppedQuads = 0;  // quads appended to a group without open storage
  CBatchTextureArray texture;
  CGrowableArray<int32_t> frame;
  CGrowableArray<int32_t> quadCount;
  CGrowableArray<int32_t> next;
  CRefArray<CVertexBufferHolder> vertexHolders;
  CRefArray<CIndexBufferHolder> indexHolders;
  CGrowableArray<int32_t> groupOpen;  // nonzero while the group's blocks are open this frame

 private:
  int StartBatch(int previous, CTexture* texture, int frame);
  int Reserve(int current, CTexture* texture, int frame, CTerrainQuadSlot* slot);
  void OpenGroupOf(int batch);

  CTerrainBatchStorage* m_storage = nullptr;
};

// The program's store. It is never destroyed, so that no holder outlives its back end's list at
// exit: the back end's close releases its groups.
CTerrainBatchStore& TerrainBatches();
// Points the scene's view of the terrain operation's caches (TerrainOperationCaches) at the
// program's store.
void InstallTerrainBatchCaches();
