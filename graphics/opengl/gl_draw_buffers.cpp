// RenderDrawBuffers on OpenGL: the terrain batch store's batches from client arrays, one
// glDrawElements per batch, the array pointers set again only when the group changes.
#include "graphics/backends/terrain_batch_store.h"
#include "graphics/gl_binding.h"
#include "graphics/opengl/gl_device.h"
#include "graphics/opengl/gl_drawing.h"
#include "graphics/screen_test.h"
#include "graphics/terrain_frame.h"
#include "graphics/texture.h"

namespace {

constexpr GLsizei kStride = sizeof(GLVertex);

class CBatchDrawer {
 public:
  explicit CBatchDrawer(CTerrainBatchStore& store) : m_store(store) {}

  void Bind(int batch) {
    if (CTexture* texture = m_store.texture[batch])
      BindTexture(texture, m_store.frame[batch], 4096 - TerrainQualityReduction);
  }

  void Draw(int batch) {
    int g = batch / kBatchesPerGroup;
    if (g >= m_store.GroupCount() || !m_store.vertexHolders[g] || !m_store.indexHolders[g]) return;
    if (g != m_group) SetArrays(g);
    int quads = m_store.quadCount[batch];
    glDrawElements(GL_TRIANGLES, 6 * quads, GL_UNSIGNED_SHORT,
                   glIndexBase + (batch % kBatchesPerGroup) * kQuadsPerBatch * 6);
    CountTriangles(2 * quads, 2 * quads);
  }

  // Every batch of the texture, each bound before it is drawn.
  void DrawTexture(const CTexture* texture) {
    for (int i = 0; i < m_store.batchCount; ++i) {
      if (m_store.texture[i] != texture) continue;
      Bind(i);
      Draw(i);
    }
  }

 private:
  void SetArrays(int g) {
    const GLVertex* v = static_cast<CGLVertexBufferHolder*>(m_store.vertexHolders[g])->data;
    glColorPointer(3, GL_FLOAT, kStride, &v->r);
    glVertexPointer(3, GL_FLOAT, kStride, &v->x);
    glTexCoordPointer(2, GL_FLOAT, kStride, &v->u);
    if (glFogCoordAvailable) glFogCoordPointerEXT(GL_FLOAT, kStride, &v->fog);
    glIndexBase = static_cast<CGLIndexBufferHolder*>(m_store.indexHolders[g])->data;
    m_group = g;
  }

  CTerrainBatchStore& m_store;
  int m_group = -1;
};

}  // namespace

void OpenGLDrawBuffers(int set) {
  CTerrainBatchStore& store = TerrainBatches();
  CBatchDrawer drawer(store);
  const CTerrainLayerTextures& layers = TerrainLayerTextures;
  if (set >= 0) {
    if (set >= store.batchCount) return;
    drawer.Bind(set);
    // A chain runs back to earlier batches; the steps are bounded by the count.
    for (int i = set, steps = 0; i >= 0 && i < store.batchCount && steps < store.batchCount; i = store.next[i], ++steps)
      drawer.Draw(i);
    return;
  }
  switch (set) {
    case -2:
      if (layers.ground) drawer.DrawTexture(layers.ground);
      break;
    case -3:
      if (layers.water) drawer.DrawTexture(layers.water);
      break;
    case -4:
      if (layers.symbols) drawer.DrawTexture(layers.symbols);
      break;
    case -5:
      if (layers.arrows) drawer.DrawTexture(layers.arrows);
      break;
    case -6:
      OpenGLSetTextureWrap(0);
      if (layers.resources) drawer.DrawTexture(layers.resources);
      OpenGLSetTextureWrap(1);
      break;
    default:  // -1 closes nothing: the batches live in plain memory
      break;
  }
}
