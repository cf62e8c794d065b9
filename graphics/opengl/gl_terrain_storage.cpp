// The OpenGL storage of the terrain batch store: each group's vertices and indices are plain
// memory blocks, written at their indices and drawn from client arrays.
#include "graphics/opengl/gl_terrain_storage.h"

#include "core/alloc.h"
#include "graphics/backends/terrain_batch_store.h"
#include "graphics/opengl/gl_device.h"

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
    WriteLogicalQuad<CGLTerrainQuadWriter>({vertices, indices, k}, corners, six);
  }
};

}  // namespace

CTerrainBatchStorage& OpenGLTerrainBatchStorage() {
  static COpenGLTerrainBatchStorage storage;
  return storage;
}
