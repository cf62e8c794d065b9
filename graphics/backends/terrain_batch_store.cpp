// The terrain batch store and its append.
#include "graphics/backends/terrain_batch_store.h"

#include "graphics/terrain_frame.h"
#include "graphics/texture_service.h"

// Hands out quad slots in batches that are chained per key, and keeps the texture references and
// block holders behind them. An append goes through Reserve, which continues the key's batch or
// has StartBatch begin one; the first batch of every 256 opens its group's blocks. Slots are
// refilled from batch 0 after a count reset, so a texture reference from an earlier frame lasts
// until its slot is reused or the textures are released.
void CServiceCountedTextures::Release(CTexture** textures, int n) {
  for (int i = 0; i < n; ++i) {
    CTexture* texture = textures[i];
    textures[i] = nullptr;
    if (texture) GetTextureService().ReleaseTexture(texture);
  }
}

// The count must fall to 0 with the groups: OpenGroupOf runs at multiples of 256, so going on from
// batch 5 would read groupOpen[0] from an emptied array. The textures stay until their slots are
// reused.
void CTerrainBatchStore::SetStorage(CTerrainBatchStorage* storage) {
  if (storage == m_storage) return;
  vertexHolders.SetSize(0, -1, 1);
  indexHolders.SetSize(0, -1, 1);
  groupOpen.SetSize(0, -1, 1);
  batchCount = 0;
  m_storage = storage;
}

void CTerrainBatchStore::ReleaseAll() {
  batchCount = 0;
  texture.SetSize(0, -1, 1);
  frame.SetSize(0, -1, 1);
  quadCount.SetSize(0, -1, 1);
  next.SetSize(0, -1, 1);
  vertexHolders.SetSize(0, -1, 1);
  indexHolders.SetSize(0, -1, 1);
  groupOpen.SetSize(0, -1, 1);
}

// Makes the group's holders on first use and opens them at its first batch of the frame.
void CTerrainBatchStore::OpenGroupOf(int batch) {
  int g = batch / kBatchesPerGroup;
  if (g >= vertexHolders.GetSize()) {
    vertexHolders.SetSize(g + 1);
    indexHolders.SetSize(g + 1);
    groupOpen.SetSize(g + 1);
  }
  // Holders are made as a pair; when one is missing, the other's reference is given up before both
  // are replaced. A failed pair is tried again the next time the group is opened.
  if (m_storage && (!vertexHolders[g] || !indexHolders[g])) {
    ReleaseCountedRef(vertexHolders[g]);
    ReleaseCountedRef(indexHolders[g]);
    vertexHolders[g] = m_storage->CreateVertexHolder();
    indexHolders[g] = m_storage->CreateIndexHolder();
  }
  groupOpen[g] = m_storage && vertexHolders[g] && indexHolders[g] &&
                 m_storage->OpenGroup(vertexHolders[g], indexHolders[g]);
}

int CTerrainBatchStore::StartBatch(int previous, CTexture* newTexture, int newFrame) {
  int i = batchCount;
  int capacity = (i / kBatchesPerGroup + 1) * kBatchesPerGroup;
  if (texture.GetSize() < capacity) {
    texture.SetSize(capacity);
    frame.SetSize(capacity);
    quadCount.SetSize(capacity);
    next.SetSize(capacity);
  }
  if (i % kBatchesPerGroup == 0) OpenGroupOf(i);
  next[i] = previous;
  // The new reference is taken before the old one is released, so a slot that gets the same
  // texture again cannot drop its last reference in between.
  if (newTexture) GetTextureService().AddTextureRef(newTexture);
  CTexture* old = texture[i];
  texture[i] = newTexture;
  if (old) GetTextureService().ReleaseTexture(old);
  frame[i] = newFrame;
  quadCount[i] = 0;
  batchCount = i + 1;
  return i;
}

// Inlined into both appends: a call per quad shows in the overlay's time.
[[gnu::always_inline]] inline int CTerrainBatchStore::Reserve(int current, CTexture* quadTexture, int quadFrame,
                                                              CTerrainQuadSlot* slot) {
  // A batch from before the last reset is no longer the key's.
  if (current >= batchCount) current = -1;
  if (current < 0 || quadCount[current] >= kQuadsPerBatch) current = StartBatch(current, quadTexture, quadFrame);
  int g = current / kBatchesPerGroup;
  if (!groupOpen[g]) {
    // quadCount stays as it was, so a dropped quad uses up no room in the batch.
    ++droppedQuads;
    *slot = {nullptr, nullptr, 0};
    return current;
  }
  *slot = {vertexHolders[g], indexHolders[g], (current % kBatchesPerGroup) * kQuadsPerBatch + quadCount[current]};
  // The slot is counted before its contents exist, so the caller has to write it. The third quad
  // of batch 258 gets k = 2 * 16 + 2 = 34, with vertices from 136 and indices from 204.
  quadCount[current] += 1;
  return current;
}

int CTerrainBatchStore::ReserveQuad(int current, CTexture* quadTexture, int quadFrame, CTerrainQuadSlot* slot) {
  return Reserve(current, quadTexture, quadFrame, slot);
}

int CTerrainBatchStore::AppendQuad(int current, CTexture* quadTexture, int quadFrame,
                                   const TerrainBatchVertex* corners, int diagonal) {
  CTerrainQuadSlot slot;
  current = Reserve(current, quadTexture, quadFrame, &slot);
  if (!slot.vertices) return current;
  uint16_t six[6];
  QuadIndices(slot.k, diagonal, six);
  m_storage->WriteQuad(slot.vertices, slot.indices, slot.k, corners, six);
  return current;
}

CTerrainBatchStore& TerrainBatches() {
  static CTerrainBatchStore* store = new CTerrainBatchStore;
  return *store;
}

void CTerrainBatchStore::ReleaseTextures() {
  for (int i = 0; i < texture.GetSize(); ++i) {
    CTexture* old = texture[i];
    texture[i] = nullptr;
    if (old) GetTextureService().ReleaseTexture(old);
  }
}

void InstallTerrainBatchCaches() {
  TerrainOperationCaches.resetCounter = [] { TerrainBatches().ResetBatchCount(); };
  TerrainOperationCaches.releaseTextures = [] { TerrainBatches().ReleaseTextures(); };
  TerrainOperationCaches.releaseAll = [] { TerrainBatches().ReleaseAll(); };
}
