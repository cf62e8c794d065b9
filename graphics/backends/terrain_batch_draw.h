// The batch selection of every back end's RenderDrawBuffers on the terrain batch store: a chain
// from its head, or every batch of one of the terrain's layer textures.
#pragma once

#include "graphics/backends/terrain_batch_store.h"
#include "graphics/terrain_frame.h"
#include "graphics/texture.h"

// The bind quality of the terrain's batches.
inline uint32_t TerrainBatchQuality() { return static_cast<uint32_t>(4096 - TerrainQualityReduction); }

inline void BindTerrainBatch(const CTerrainBatchStore& store, int batch) {
  if (CTexture* texture = store.texture[batch]) BindTexture(texture, store.frame[batch], TerrainBatchQuality());
}

// `draw(batch)` draws one batch of the store. set >= 0: the chain from that head, only the head's
// texture bound; -2 ... -6: every batch of the ground, water, symbol, arrow or resource texture,
// each bound before it is drawn (resources between setTextureWrap(0) and (1)); others draw nothing.
template <class Draw>
void DrawTerrainBatches(CTerrainBatchStore& store, int set, Draw draw, void (*setTextureWrap)(int)) {
  if (set >= 0) {
    if (set >= store.batchCount) return;
    BindTerrainBatch(store, set);
    // A chain runs back to earlier batches; the steps are bounded by the count.
    for (int i = set, steps = 0; i >= 0 && i < store.batchCount && steps < store.batchCount; i = store.next[i], ++steps)
      draw(i);
    return;
  }
  const CTerrainLayerTextures& layers = TerrainLayerTextures;
  const CTexture* texture = set == -2   ? layers.ground
                            : set == -3 ? layers.water
                            : set == -4 ? layers.symbols
                            : set == -5 ? layers.arrows
                            : set == -6 ? layers.resources
                                        : nullptr;
  if (set == -6) setTextureWrap(0);
  for (int i = 0; texture && i < store.batchCount; ++i) {
    if (store.texture[i] != texture) continue;
    BindTerrainBatch(store, i);
    draw(i);
  }
  if (set == -6) setTextureWrap(1);
}
