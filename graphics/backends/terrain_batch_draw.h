// RenderDrawBuffers' walk over the terrain batch store that every back end shares: a chain from
// its newest batch, or every batch of one layer texture, each bound with its frame at the
// terrain's quality; the back end's drawer draws one batch and closes the blocks.
#pragma once

#include "graphics/backends/terrain_batch_store.h"
#include "graphics/renderer_ops.h"
#include "graphics/terrain_frame.h"
#include "graphics/texture.h"

inline void BindBatchTexture(const CTerrainBatchStore& store, int batch) {
  if (CTexture* texture = store.texture[batch])
    BindTexture(texture, static_cast<uint32_t>(store.frame[batch]), 4096 - TerrainQualityReduction);
}

// `drawer.Draw(batch)` draws one batch, `drawer.CloseBlocks()` ends the frame's writing (-1).
template <class Drawer>
void DrawTerrainBatchSet(CTerrainBatchStore& store, int set, Drawer& drawer) {
  if (set >= 0) {
    if (set >= store.batchCount) return;
    BindBatchTexture(store, set);  // only the chain head's texture
    // A chain runs back to earlier batches; the steps are bounded by the count.
    for (int i = set, steps = 0; i >= 0 && i < store.batchCount && steps < store.batchCount;
         i = store.next[i], ++steps)
      drawer.Draw(i);
    return;
  }
  auto drawTexture = [&](const CTexture* texture) {
    if (!texture) return;
    for (int i = 0; i < store.batchCount; ++i) {
      if (store.texture[i] != texture) continue;
      BindBatchTexture(store, i);
      drawer.Draw(i);
    }
  };
  const CTerrainLayerTextures& layers = TerrainLayerTextures;
  switch (set) {
    case -1: drawer.CloseBlocks(); break;
    case -2: drawTexture(layers.ground); break;
    case -3: drawTexture(layers.water); break;
    case -4: drawTexture(layers.symbols); break;
    case -5: drawTexture(layers.arrows); break;
    case -6:
      RendererOps.RenderSetTextureWrap(0);
      drawTexture(layers.resources);
      RendererOps.RenderSetTextureWrap(1);
      break;
    default: break;
  }
}
