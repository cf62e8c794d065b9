// RenderDrawBuffers on OpenGL: the terrain batch store's batches from client arrays, one
// glDrawElements per batch, the array pointers set again only when the group changes.
#include "graphics/backends/terrain_batch_draw.h"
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

  void Draw(int batch) {
    int g = batch / kBatchesPerGroup;
    if (g >= m_store.GroupCount() || !m_store.vertexHolders[g] || !m_store.indexHolders[g]) return;
    if (g != m_group) SetArrays(g);
    int quads = m_store.quadCount[batch];
    glDrawElements(GL_TRIANGLES, 6 * quads, GL_UNSIGNED_SHORT,
                   glIndexBase + (batch % kBatchesPerGroup) * kQuadsPerBatch * 6);
    CountTriangles(2 * quads, 2 * quads);
  }
  // The batches live in plain memory: nothing to close.
  void CloseBlocks() {}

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
  CBatchDrawer drawer(TerrainBatches());
  DrawTerrainBatchSet(TerrainBatches(), set, drawer);
}
