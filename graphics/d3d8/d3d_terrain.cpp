// The Direct3D terrain: the batch store's groups in write-only dynamic buffers, locked whole with
// discard at a group's first batch of the frame and unlocked by RenderDrawBuffers(-1); the
// overlay and decals over the Direct3D encoding; the batches drawn one indexed call each.
#include <cassert>

#include "graphics/backends/terrain_batch_draw.h"
#include "graphics/backends/terrain_decals_impl.h"
#include "graphics/backends/terrain_overlay.h"
#include "graphics/d3d8/d3d_device.h"
#include "graphics/d3d8/d3d_drawing.h"
#include "graphics/screen_test.h"

using namespace pal::d3d;

namespace {

// Supplies the Direct3D side of the shared terrain code. The batch store asks
// CD3DTerrainBatchStorage for buffers, opens a group by locking both of them, and has quads
// written through CD3DTerrainQuadWriter; CD3DBatchDrawer later unlocks the groups and draws their
// batches. CD3DTerrainEncoder serves the overlay and decals, which can also draw a quad directly
// from memory. A holder's lockedData is the state they share: it is non-null just while the buffer
// is open for writing, so quads have to be written before the groups are closed.
constexpr uint32_t kBatchBufferUsage = kUsageDynamic | kUsageWriteOnly;  // 520

// Offset and size 0 lock the whole buffer. Discard lets the driver hand out fresh memory while the
// card still reads the old contents, so the group must be written anew after this.
template <class Holder>
bool LockWhole(Holder* holder) {
  holder->lockedData = nullptr;
  uint8_t* data = nullptr;
  if (!holder->buffer || !D3DOk(holder->buffer->Lock(0, 0, &data, kLockDiscard))) return false;
  holder->lockedData = data;
  return data != nullptr;
}

// Does nothing for a null holder or one that is not locked, so it can be called on any group
// without first checking its state.
template <class Holder>
void Unlock(Holder* holder) {
  if (!holder || !holder->lockedData) return;
  holder->lockedData = nullptr;
  D3DCall(holder->buffer->Unlock());
}

// A quad of a locked group in D3DVertex form, through the Direct3D vertex writer's rounding.
class CD3DTerrainQuadWriter {
 public:
  // slot.k is the quad's number within its group, four vertices and six indices each: quad 10
  // takes vertices 40 to 43 and indices 60 to 65. Both holders must be the Direct3D kinds, as the
  // casts are unchecked. With no locked vertices the output pointer stays null and is not offset.
  explicit CD3DTerrainQuadWriter(const CTerrainQuadSlot& slot)
      : m_vertices(static_cast<CD3DVertexBufferHolder*>(slot.vertices)->lockedData),
        m_indices(static_cast<CD3DIndexBufferHolder*>(slot.indices)->lockedData),
        m_out(m_vertices ? reinterpret_cast<D3DVertex*>(m_vertices) + 4 * slot.k : nullptr, 4, 1.0f, 0.0f),
        m_k(slot.k) {
    // The scene appends its decals before RenderDrawBuffers(-1) closes the groups.
    assert(Ok());
  }

  bool Ok() const { return m_vertices && m_indices; }
  // Copied without adding a base. The group is drawn with base vertex 0, so the six values must
  // already count from the start of the group's vertex buffer.
  void Indices(const uint16_t* six) {
    uint16_t* data = reinterpret_cast<uint16_t*>(m_indices) + 6 * m_k;
    for (int j = 0; j < 6; ++j) data[j] = six[j];
  }
  void Corner(int j, float x, float y, float z, float r, float g, float b, float a, float fog, float u, float v) {
    const float rgba[4] = {r, g, b, a};
    m_out.Position(j, x, y, z);
    m_out.EffectColour(j, rgba);
    m_out.Fog(j, fog);
    m_out.TexCoords(j, u, v);
  }
  void Highlight(int j, float grey) { m_out.Highlight(j, grey); }

 private:
  uint8_t* m_vertices;
  uint8_t* m_indices;
  CD3DVertexWriter m_out;
  int m_k;
};

class CD3DTerrainBatchStorage : public CTerrainBatchStorage {
 public:
  // Makes the vertex buffer for one whole group and returns null when there is no device or
  // creation fails. The buffer lies in the default pool, which Direct3D 8 requires to be released
  // before the device is reset.
  CVertexBufferHolder* CreateVertexHolder() override {
    if (!d3dDevice) return nullptr;
    std::unique_ptr<VertexBuffer> buffer;
    if (!D3DOk(d3dDevice->CreateVertexBuffer(kGroupVertexCount * sizeof(D3DVertex), kBatchBufferUsage,
                                             kFvfTransformed, Pool::kDefault, &buffer)))
      return nullptr;
    auto* holder = new CD3DVertexBufferHolder;
    // Ownership passes from the local pointer to the holder, so the buffer survives this function;
    // the holder is also entered in the shared list.
    holder->buffer = buffer.release();
    holder->count = kGroupVertexCount;
    d3dVertexBuffers.Add(holder);
    return holder;
  }
  CIndexBufferHolder* CreateIndexHolder() override {
    if (!d3dDevice) return nullptr;
    std::unique_ptr<IndexBuffer> buffer;
    if (!D3DOk(d3dDevice->CreateIndexBuffer(kGroupIndexCount * sizeof(uint16_t), kBatchBufferUsage,
                                            kFormatIndex16, Pool::kDefault, &buffer)))
      return nullptr;
    auto* holder = new CD3DIndexBufferHolder;
    holder->buffer = buffer.release();
    holder->count = kGroupIndexCount;
    d3dIndexBuffers.Add(holder);
    return holder;
  }
  // Opens both buffers or neither. Locks left from earlier are closed first, as a group may be
  // reopened without having been drawn.
  int OpenGroup(CVertexBufferHolder* vertices, CIndexBufferHolder* indices) override {
    auto* v = static_cast<CD3DVertexBufferHolder*>(vertices);
    auto* i = static_cast<CD3DIndexBufferHolder*>(indices);
    Unlock(v);
    Unlock(i);
    // If the vertex lock fails the index lock is not tried; the two Unlock calls below then close
    // whichever one did succeed.
    if (LockWhole(v) && LockWhole(i)) return 1;
    Unlock(v);
    Unlock(i);
    return 0;
  }
  void WriteQuad(CVertexBufferHolder* vertices, CIndexBufferHolder* indices, int k, const TerrainBatchVertex* corners,
                 const uint16_t* six) override {
    WriteLogicalQuad<CD3DTerrainQuadWriter>({vertices, indices, k}, corners, six);
  }
};

CD3DTerrainBatchStorage g_storage;

class CD3DTerrainEncoder : public CTerrainOverlayEncoder {
 public:
  // Gives the span and the near end, read afresh on each call so that a new depth range takes
  // effect: 0.1 to 0.9 gives {0.8, 0.1}.
  CDepthMap DepthMap() const override {
    return {RendererOps.depthFar - RendererOps.depthNear, RendererOps.depthNear};
  }
  // Direct3D screen coordinates grow downward from the top edge.
  int ScreenYDown() const override { return 1; }
  float TexCoordScale() const override { return 1.0f; }
  float ColourScale() const override { return 255.0f; }
  // One indexed draw of the four corners.
  void DrawDecalQuad(const TerrainBatchVertex* corners, int diagonal) override {
    if (!d3dDevice) return;
    // The two ways to split the quad: the plain one shares the edge between corners 0 and 3, the
    // other the edge between corners 1 and 2.
    static const uint16_t kPlain[6] = {0, 2, 3, 1, 0, 3};
    static const uint16_t kDiagonal[6] = {0, 2, 1, 1, 2, 3};
    D3DVertex four[4];
    CD3DVertexWriter out(four, 4, 1.0f, 0.0f);
    for (int j = 0; j < 4; ++j) {
      out.Position(j, corners[j].x, corners[j].y, corners[j].z);
      out.EffectColour(j, corners[j].rgba);
      out.Fog(j, corners[j].fog);
      out.TexCoords(j, corners[j].u, corners[j].v);
    }
    // Draws from the local array, so no group has to be open. Direct3D 8 leaves stream 0 and the
    // index buffer unset after such a call, so buffers bound earlier must be bound again.
    D3DCall(d3dDevice->DrawIndexedPrimitiveUP(PrimitiveType::kTriangleList, 0, 4, 2,
                                              diagonal ? kDiagonal : kPlain, kFormatIndex16, four,
                                              sizeof(D3DVertex)));
  }
};

CD3DTerrainEncoder g_encoder;

// Draws batches for one Direct3DDrawBuffers call. It remembers the bound group only for its own
// lifetime, because other drawing between calls may change the bindings.
class CD3DBatchDrawer {
 public:
  explicit CD3DBatchDrawer(CTerrainBatchStore& store) : m_store(store) {}

  void Draw(int batch) {
    // Batches are numbered across all groups: the quotient picks the buffers, the remainder the
    // batch's place inside them.
    int g = batch / kBatchesPerGroup, slot = batch % kBatchesPerGroup;
    if (!d3dDevice || g >= m_store.GroupCount()) return;
    auto* v = static_cast<CD3DVertexBufferHolder*>(m_store.vertexHolders[g]);
    auto* i = static_cast<CD3DIndexBufferHolder*>(m_store.indexHolders[g]);
    if (!v || !i || !v->buffer || !i->buffer) return;
    // Batches of the same group in a row share one bind.
    if (g != m_group) {
      D3DCall(d3dDevice->SetStreamSource(0, v->buffer, sizeof(D3DVertex)));
      D3DCall(d3dDevice->SetIndices(i->buffer, 0));
      m_group = g;
    }
    uint32_t quads = static_cast<uint32_t>(m_store.quadCount[batch]);
    // Each batch has a fixed place of kQuadsPerBatch quads, however few it uses. Ten quads in slot
    // 2 start at vertex 2 * kQuadsPerBatch * 4 and index 2 * kQuadsPerBatch * 6, and draw 40
    // vertices as 20 triangles.
    D3DCall(d3dDevice->DrawIndexedPrimitive(PrimitiveType::kTriangleList, slot * kQuadsPerBatch * 4,
                                            quads * 4, slot * kQuadsPerBatch * 6, quads * 2));
    CountTriangles(static_cast<int>(2 * quads), static_cast<int>(2 * quads));
  }
  // Unlocks the groups in use, which must happen before they are drawn from, as Direct3D does not
  // draw from a locked buffer.
  void CloseBlocks() {
    // Rounds up so that a partly filled last group is closed too: one batch more than
    // kBatchesPerGroup gives 2 groups, no batches give 0.
    int groups = (m_store.batchCount + kBatchesPerGroup - 1) / kBatchesPerGroup;
    for (int g = 0; g < groups && g < m_store.GroupCount(); ++g) {
      Unlock(static_cast<CD3DVertexBufferHolder*>(m_store.vertexHolders[g]));
      Unlock(static_cast<CD3DIndexBufferHolder*>(m_store.indexHolders[g]));
    }
  }

 private:
  CTerrainBatchStore& m_store;
  // No group has the number -1, so the first batch drawn binds its buffers.
  int m_group = -1;
};

}  // namespace

CTerrainBatchStorage& Direct3DTerrainBatchStorage() { return g_storage; }

// A fresh drawer for each call starts with nothing bound, so it does not rely on what an earlier
// set or a decal left on the device.
void Direct3DDrawBuffers(int set) {
  CD3DBatchDrawer drawer(TerrainBatches());
  DrawTerrainBatchSet(TerrainBatches(), set, drawer);
}

void Direct3DTerrainOverlay(int drawGround, int showArrows, int showTerrainKinds, int showResources) {
  RenderTerrainOverlay(g_encoder, drawGround, showArrows, showTerrainKinds, showResources);
}

int Direct3DTerrainDecal(CTexture* texture, int frame, int x0, int y0, int x1, int y1, float originX,
                         float originY, int angle, float spanX0, float spanY0, float spanX1, float spanY1) {
  CTerrainDecal d{texture, frame, x0, y0, x1, y1, originX, originY, angle, spanX0, spanY0, spanX1, spanY1};
  // The plain decal takes no colour or alpha from the caller and always passes 1 for fog; the two
  // variants below let the caller choose.
  return RenderTerrainDecalWith<CD3DTerrainQuadWriter>(g_encoder, d, eDecalWhite, nullptr, 0.0f, 1);
}

int Direct3DTerrainDecalColored(CTexture* texture, int frame, int x0, int y0, int x1, int y1, float originX,
                                float originY, int angle, float spanX0, float spanY0, float spanX1,
                                float spanY1, const float* colour, int fog) {
  CTerrainDecal d{texture, frame, x0, y0, x1, y1, originX, originY, angle, spanX0, spanY0, spanX1, spanY1};
  return RenderTerrainDecalWith<CD3DTerrainQuadWriter>(g_encoder, d, eDecalColoured, colour, 0.0f, fog);
}

int Direct3DTerrainDecalEx(CTexture* texture, int frame, int x0, int y0, int x1, int y1, float originX,
                           float originY, int angle, float spanX0, float spanY0, float spanX1, float spanY1,
                           float alpha, int fog) {
  CTerrainDecal d{texture, frame, x0, y0, x1, y1, originX, originY, angle, spanX0, spanY0, spanX1, spanY1};
  // The lit kind passes the caller's alpha and no colour, where the coloured kind passes a colour
  // and 0 for alpha.
  return RenderTerrainDecalWith<CD3DTerrainQuadWriter>(g_encoder, d, eDecalLit, nullptr, alpha, fog);
}
