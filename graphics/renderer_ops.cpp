// The renderer operations table, the clip records and the deferred-triangle list.
#include "graphics/renderer_ops.h"

#include "graphics/texture_service.h"

// Holds the shared drawing state and keeps the deferred triangles' texture references balanced:
// SetDeferredTriangle takes one, and replacing or dropping the entry returns it.
CRendererOps RendererOps;

CGrowableArray<ClipRecord> ClipRecords;
CDeferredTriangleList DeferredTriangles;

void ResetRendererOps() { RendererOps = CRendererOps{}; }

void CDeferredTriangleElements::Release(DeferredTriangle* entries, int n) {
  for (int i = 0; i < n; ++i) {
    CTexture* texture = entries[i].texture;
    entries[i].texture = nullptr;
    if (texture) GetTextureService().ReleaseTexture(texture);
  }
}

void SetDeferredTriangle(DeferredTriangle& entry, CTexture* texture, int32_t textureFrame) {
  // Taken before the old reference is released, so storing the same texture again cannot drop its
  // last one.
  if (texture) GetTextureService().AddTextureRef(texture);
  CTexture* old = entry.texture;
  entry.texture = texture;
  entry.textureFrame = textureFrame;
  if (old) GetTextureService().ReleaseTexture(old);
}
