// The Direct3D back end's transformed vertices.
#include "graphics/backends/vertex_writers.h"

#include "graphics/renderer_ops.h"

// Backs the writers made below, which capture its pointer and size, so one made before a resize is
// stale.
CGrowableArray<D3DVertex> d3dVertices;

CD3DVertexWriter Direct3DVertexWriter() {
  return CD3DVertexWriter(d3dVertices.GetData(), d3dVertices.GetSize(), RendererOps.depthFar - RendererOps.depthNear,
                          RendererOps.depthNear);
}
