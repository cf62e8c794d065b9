// The OpenGL storage of the terrain batch store: each group's vertices and indices are plain
// memory blocks, written at their indices and drawn from client arrays.
#include "graphics/opengl/gl_terrain_storage.h"

#include "core/alloc.h"
#include "graphics/backends/terrain_batch_store.h"
#include "graphics/opengl/gl_device.h"
#include "graphics/opengl/gl_vertex_writer.h"

namespace {

class COpenGLTerrainBatchStorage : public CTerrainBatchStorage {
 public:
  CVertexBufferHolder* CreateVertexHolder() override {
    auto* holder = new CGLVertexBufferHolder;
    holder->data = static_cast<GLVertex*>(AllocZeroedArray(kGroupVertexCount, sizeof(GLVertex)));
    holder->count = kGroupVertexCount;
    glVertexBuffers.Add(holder);
    return holder;
  }
  CIndexBufferHolder* CreateIndexHolder() override {
    auto* holder = new CGLIndexBufferHolder;
    holder->data = static_cast<uint16_t*>(AllocZeroedArray(kGroupIndexCount, sizeof(uint16_t)));
    holder->count = kGroupIndexCount;
    glIndexBuffers.Add(holder);
    return holder;
  }
  // Plain memory: writing starts at the block's start, nothing to lock.
  int OpenGroup(CVertexBufferHolder* vertices, CIndexBufferHolder* indices) override {
    return static_cast<CGLVertexBufferHolder*>(vertices)->data && static_cast<CGLIndexBufferHolder*>(indices)->data;
  }
  void WriteQuad(CVertexBufferHolder* vertices, CIndexBufferHolder* indices, int k, const TerrainBatchVertex* corners,
                 const uint16_t* six) override {
    auto* block = static_cast<CGLVertexBufferHolder*>(vertices);
    CGLVertexWriter out(block->data, block->count, 1.0f, 0.0f);
    for (int j = 0; j < 4; ++j) {
      const TerrainBatchVertex& v = corners[j];
      int index = 4 * k + j;
      out.Position(index, v.x, v.y, v.z);
      out.EffectColour(index, v.rgba);
      out.Fog(index, v.fog);
      out.TexCoords(index, v.u, v.v);
      out.Highlight(index, v.highlight);
    }
    uint16_t* data = static_cast<CGLIndexBufferHolder*>(indices)->data + 6 * k;
    for (int j = 0; j < 6; ++j) data[j] = six[j];
  }
};

}  // namespace

CTerrainBatchStorage& OpenGLTerrainBatchStorage() {
  static COpenGLTerrainBatchStorage storage;
  return storage;
}
