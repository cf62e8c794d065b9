// The Glide mesh slots of both sets: the shared transforms writing the set's vertices, the
// mesh-triangle walk drawn with grDrawTriangle (with the five passes of bump lighting),
// translucent triangles deferred and flushed, the pick, and the sizing of the stores.
#include "graphics/backends/mesh_triangle_walk.h"
#include "graphics/backends/vertex_transform_impl.h"
#include "graphics/glide/glide_sets.h"
#include "graphics/glide/glide_vertex.h"
#include "graphics/glide_binding.h"
#include "graphics/texture.h"

namespace {

template <class V>
const float* Position(int i) {
  return &CGlideStores<V>::vertices[i].x;
}

template <class V>
void DrawTriangle(const MeshTriangle& t) {
  const CGrowableArray<V>& v = CGlideStores<V>::vertices;
  ++RendererOps.trianglesDrawn;
  ::grDrawTriangle(&v[t.index[0]], &v[t.index[1]], &v[t.index[2]]);
}

template <class V>
void DrawPass(const MeshTriangleList& list, int partMask) {
  ForEachFacingTriangle(list, partMask, 1, Position<V>, DrawTriangle<V>);
}

// Bump layer twice, base once, bump layer twice; the blend states stay as they are.
template <class V>
void DrawBumpPasses(CTexture* texture, const MeshTriangleList& list, int partMask) {
  int frame = RendererOps.textureFrame;
  const int keys[5] = {frame | kBumpLayerKey, frame | kBumpLayerKey, frame, frame | kBumpLayerKey,
                       frame | kBumpLayerKey};
  for (int pass = 0; pass < 5; ++pass) {
    if (pass == 0 || keys[pass] != keys[pass - 1]) BindTexture(texture, keys[pass], 4096);
    DrawPass<V>(list, partMask);
  }
}

template <class V>
void MeshTriangles(CTexture* texture, MeshTriangleList* triangles, int partMask) {
  DrawMeshTriangles(
      texture, *triangles, partMask, 1, Position<V>,
      [&](const MeshTriangle& t) { DeferTriangle(texture, t, CGlideStores<V>::vertices, CGlideStores<V>::deferred); },
      [&] { DrawBumpPasses<V>(texture, *triangles, partMask); }, [&] { DrawPass<V>(*triangles, partMask); });
}

// One bind per run of entries with the same texture and key.
template <class V>
void FlushTriangles() {
  const CGrowableArray<V>& corners = CGlideStores<V>::deferred;
  ForEachDeferredRun(corners, [&](int first, int end) {
    for (int n = first; n < end; ++n) {
      ++RendererOps.trianglesDrawn;
      ::grDrawTriangle(&corners[3 * n], &corners[3 * n + 1], &corners[3 * n + 2]);
    }
  });
}

template <class V>
int PickTriangles(MeshTriangleList* triangles) {
  return PickTriangle(*triangles, 1, Position<V>);
}

template <class V>
int TransformMeshWorld(CMeshPart* part) {
  CGlideVertexWriter<V> out = GlideVertexWriter<V>();
  return vertex_transform::TransformMeshWorld(part, out);
}

template <class V>
int TransformMeshPlain(CMeshPart* part) {
  CGlideVertexWriter<V> out = GlideVertexWriter<V>();
  return vertex_transform::TransformMeshPlain(part, out);
}

// The plain set's vertices carry no fog, so the override is not read there either.
template <class V>
int TransformEffect(CMeshPart* part, const float* rgba, float alphaOverride) {
  CGlideVertexWriter<V> out = GlideVertexWriter<V>();
  return vertex_transform::TransformEffect(part, rgba, alphaOverride, out);
}

template <class V>
void SetMeshUV(CMeshPart* part, float uOffset, float uScale, float vOffset, float vScale) {
  CGlideVertexWriter<V> out = GlideVertexWriter<V>();
  vertex_transform::SetMeshUV(part, uOffset, uScale, vOffset, vScale, out);
}

// A count of 0 or more sets the store's size (0 frees it); a negative one leaves it.
template <class V>
void ReserveVertices(int vertexCount, int deferredVertexCount) {
  if (vertexCount >= 0) CGlideStores<V>::vertices.SetSize(vertexCount, -1, 1);
  if (deferredVertexCount >= 0) CGlideStores<V>::deferred.SetSize(deferredVertexCount, -1, 1);
}

}  // namespace

template <class V>
void StoreGlideMeshSlots() {
  CRendererSlots& s = RendererOps;
  s.RenderMeshTriangles = MeshTriangles<V>;
  s.RenderFlushTriangles = FlushTriangles<V>;
  s.RenderPickTriangles = PickTriangles<V>;
  s.RenderTransformMeshWorld = TransformMeshWorld<V>;
  s.RenderTransformMeshPlain = TransformMeshPlain<V>;
  s.RenderTransformEffect = TransformEffect<V>;
  s.RenderTransformMesh = s.RenderTransformMeshWorld;
  s.RenderSetMeshUV = SetMeshUV<V>;
  s.RenderReserveVertices = ReserveVertices<V>;
}

template void StoreGlideMeshSlots<GlideVertex>();
template void StoreGlideMeshSlots<GlideFogVertex>();
