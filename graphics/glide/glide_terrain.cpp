// The Glide terrain of both sets: the batch store's row (blocks of the set's vertices in plain
// memory), RenderDrawBuffers with vertex-pointer arrays, and the overlay and decal encoder.
#include "core/alloc.h"
#include "graphics/backends/terrain_batch_draw.h"
#include "graphics/backends/terrain_decals_impl.h"
#include "graphics/backends/terrain_overlay.h"
#include "graphics/glide/glide_buffer_holders.h"
#include "graphics/glide/glide_drawing.h"
#include "graphics/glide/glide_sets.h"
#include "graphics/glide_binding.h"
#include "graphics/screen_test.h"

using namespace pal::glide;

namespace {

// A corner in the set's form: colour clamped and rounded, fog only in the fog set.
template <class V>
void WriteCorner(V& out, float x, float y, float z, float r, float g, float b, float a, float fog, float u, float v) {
  SetGlidePosition(out, x, y, z);
  out.colour = PackArgb(a, r, g, b, EByteRounding::eRound);
  // Texture coordinates are stored as given. They must arrive in Glide's 256ths, which is the
  // scale the encoder reports through TexCoordScale.
  out.s = u;
  out.t = v;
  SetGlideFog(out, fog);
}

template <class V>
void WriteCorner(V& out, const TerrainBatchVertex& c) {
  WriteCorner(out, c.x, c.y, c.z, c.rgba[0], c.rgba[1], c.rgba[2], c.rgba[3], c.fog, c.u, c.v);
}

// A quad of a group in the set's vertices; the write positions follow it. The highlight is not
// drawn on Glide.
template <class V>
class CGlideTerrainQuadWriter {
 public:
  // The casts are unchecked, so the slot must hold blocks made by the storage of the same vertex
  // type. The writer only borrows them.
  explicit CGlideTerrainQuadWriter(const CTerrainQuadSlot& slot)
      : m_v(static_cast<CGlideVertexHolder<V>*>(slot.vertices)),
        m_i(static_cast<CGlideIndexHolder<V>*>(slot.indices)),
        m_k(slot.k) {}

  // Reports success without a test; whether the blocks exist is checked in OpenGroup.
  bool Ok() const { return true; }
  void Indices(const uint16_t* six) {
    // Quad k owns indices 6k to 6k + 5: for k = 3 that is 18 to 23, and the write position becomes
    // 24. The values are copied without adding 4 * m_k, so they must already count from the start
    // of the group's vertex block, where BuildPointers applies them.
    for (int j = 0; j < 6; ++j) m_i->indices[6 * m_k + j] = six[j];
    m_i->writePosition = m_i->indices + 6 * m_k + 6;
  }
  void Corner(int j, float x, float y, float z, float r, float g, float b, float a, float fog, float u, float v) {
    WriteCorner(m_v->vertices[4 * m_k + j], x, y, z, r, g, b, a, fog, u, v);
    // The position goes to the end of the whole quad whichever corner is written: for k = 3 the
    // corners are vertices 12 to 15 and the position is 16.
    m_v->writePosition = m_v->vertices + 4 * m_k + 4;
  }
  void Highlight(int, float) {}

 private:
  CGlideVertexHolder<V>* m_v;
  CGlideIndexHolder<V>* m_i;
  int m_k;
};

template <class V>
class CGlideTerrainBatchStorage : public CTerrainBatchStorage {
 public:
  // One block serves a whole group of batches, and the holder is entered in the list for its
  // vertex type. The block pointer is not tested here; OpenGroup gives 0 when it is null.
  CVertexBufferHolder* CreateVertexHolder() override {
    auto* holder = new CGlideVertexHolder<V>;
    holder->vertices = static_cast<V*>(AllocZeroedArray(kGroupVertexCount, sizeof(V)));
    holder->count = kGroupVertexCount;
    GlideHolderList<CGlideVertexHolder<V>>().Add(holder);
    return holder;
  }
  CIndexBufferHolder* CreateIndexHolder() override {
    auto* holder = new CGlideIndexHolder<V>;
    holder->indices = static_cast<uint16_t*>(AllocZeroedArray(kGroupIndexCount, sizeof(uint16_t)));
    // One pointer for each index, because grDrawVertexArray takes an array of vertex pointers and
    // no indices. They mean nothing until BuildPointers has filled them.
    holder->vertexPointers = static_cast<const V**>(AllocZeroedArray(kGroupIndexCount, sizeof(const V*)));
    holder->count = kGroupIndexCount;
    GlideHolderList<CGlideIndexHolder<V>>().Add(holder);
    return holder;
  }
  // Writing starts again at the blocks' start.
  int OpenGroup(CVertexBufferHolder* vertices, CIndexBufferHolder* indices) override {
    auto* v = static_cast<CGlideVertexHolder<V>*>(vertices);
    auto* i = static_cast<CGlideIndexHolder<V>*>(indices);
    v->writePosition = v->vertices;
    i->writePosition = i->indices;
    // Gives 1 only when vertices, indices and vertex pointers all have their block. The old
    // contents stay in place; just the write positions go back.
    return v->vertices && i->indices && i->vertexPointers;
  }
  void WriteQuad(CVertexBufferHolder* vertices, CIndexBufferHolder* indices, int k, const TerrainBatchVertex* corners,
                 const uint16_t* six) override {
    // k counts quads from the start of the group, not of the batch, as the writer multiplies it
    // straight into block offsets.
    WriteLogicalQuad<CGlideTerrainQuadWriter<V>>({vertices, indices, k}, corners, six);
  }
};

// Draws batches as vertex arrays; a block's vertex pointers are rebuilt when the block drawn
// changes, the first time in every call.
template <class V>
class CGlideBatchDrawer {
 public:
  explicit CGlideBatchDrawer(CTerrainBatchStore& store) : m_store(store) {}

  void Draw(int batch) {
    int g = batch / kBatchesPerGroup;
    // A batch whose group does not exist, or lacks either holder, is skipped without drawing or
    // counting.
    if (g >= m_store.GroupCount() || !m_store.vertexHolders[g] || !m_store.indexHolders[g]) return;
    auto* indices = static_cast<CGlideIndexHolder<V>*>(m_store.indexHolders[g]);
    // Batches of one group drawn in a row share a single rebuild. Going back to an earlier group
    // rebuilds it again, since only the last group is remembered.
    if (g != m_group) BuildPointers(static_cast<CGlideVertexHolder<V>*>(m_store.vertexHolders[g]), indices);
    m_group = g;
    int quads = m_store.quadCount[batch];
    // Each batch has a fixed stretch of kQuadsPerBatch * 6 pointers in its group, so the third
    // batch of a group starts at 2 * kQuadsPerBatch * 6, however full the ones before it are.
    const V** first = indices->vertexPointers + (batch % kBatchesPerGroup) * kQuadsPerBatch * 6;
    ::grDrawVertexArray(GR_TRIANGLES, static_cast<uint32_t>(6 * quads), reinterpret_cast<const void* const*>(first));
    // A batch of 5 quads sends 30 pointers and counts 10 triangles.
    CountTriangles(2 * quads, 2 * quads);
  }
  // -1 does nothing: the holders are plain memory.
  void CloseBlocks() {}

 private:
  static void BuildPointers(const CGlideVertexHolder<V>* vertices, CGlideIndexHolder<V>* indices) {
    // The whole block is converted, not just the quads in use. Indices not yet written are 0 from
    // the zeroed allocation and so point at the first vertex.
    for (int j = 0; j < indices->count; ++j) indices->vertexPointers[j] = vertices->vertices + indices->indices[j];
  }

  CTerrainBatchStore& m_store;
  // -1 equals no group number, so the first batch drawn always builds its pointers.
  int m_group = -1;
};

template <class V>
void DrawBuffers(int set) {
  // A new drawer for each call makes sure that indices rewritten since the last call reach the
  // vertex pointers.
  CGlideBatchDrawer<V> drawer(TerrainBatches());
  DrawTerrainBatchSet(TerrainBatches(), set, drawer);
}

// Glide's depth mapping, y down, texture coordinates in 256ths and colours in bytes; the
// highlight is computed and not drawn.
template <class V>
class CGlideTerrainEncoder : public CTerrainOverlayEncoder {
 public:
  // Read anew at each call, so a change made by GlideSetDepthRange is picked up without rebuilding
  // the encoder.
  CDepthMap DepthMap() const override { return {glideDepthScale, glideDepthOffset}; }
  int ScreenYDown() const override { return 1; }
  float TexCoordScale() const override { return 256.0f; }
  float ColourScale() const override { return 255.0f; }
  // Two triangles in the store's index order.
  void DrawDecalQuad(const TerrainBatchVertex* corners, int diagonal) override {
    // The plain order splits the quad along corners 0 and 3, the other along corners 1 and 2; each
    // pair is the edge its two triangles share.
    static const int kPlain[6] = {0, 2, 3, 1, 0, 3};
    static const int kDiagonal[6] = {0, 2, 1, 1, 2, 3};
    const int* order = diagonal ? kDiagonal : kPlain;
    static V v[4];
    // The static corners are shared by all calls for this vertex type, so all four are written
    // again before either triangle is drawn.
    for (int j = 0; j < 4; ++j) WriteCorner(v[j], corners[j]);
    ::grDrawTriangle(&v[order[0]], &v[order[1]], &v[order[2]]);
    ::grDrawTriangle(&v[order[3]], &v[order[4]], &v[order[5]]);
  }
};

template <class V>
CGlideTerrainEncoder<V>& Encoder() {
  // The encoder adds no fields of its own, so one object per vertex type serves the overlay and
  // all three decal slots.
  static CGlideTerrainEncoder<V> encoder;
  return encoder;
}

template <class V>
void TerrainOverlay(int drawGround, int showArrows, int showTerrainKinds, int showResources) {
  RenderTerrainOverlay(Encoder<V>(), drawGround, showArrows, showTerrainKinds, showResources);
}

// The three decal slots take the same path and differ in the last arguments. This one passes no
// colour, an alpha of 0 and fog always on.
template <class V>
int TerrainDecal(CTexture* texture, int frame, int x0, int y0, int x1, int y1, float originX, float originY, int angle,
                 float spanX0, float spanY0, float spanX1, float spanY1) {
  CTerrainDecal d{texture, frame, x0, y0, x1, y1, originX, originY, angle, spanX0, spanY0, spanX1, spanY1};
  return RenderTerrainDecalWith<CGlideTerrainQuadWriter<V>>(Encoder<V>(), d, eDecalWhite, nullptr, 0.0f, 1);
}

// Only this variant hands on a colour; its alpha argument is a fixed 0.
template <class V>
int TerrainDecalColored(CTexture* texture, int frame, int x0, int y0, int x1, int y1, float originX, float originY,
                        int angle, float spanX0, float spanY0, float spanX1, float spanY1, const float* colour,
                        int fog) {
  CTerrainDecal d{texture, frame, x0, y0, x1, y1, originX, originY, angle, spanX0, spanY0, spanX1, spanY1};
  return RenderTerrainDecalWith<CGlideTerrainQuadWriter<V>>(Encoder<V>(), d, eDecalColoured, colour, 0.0f, fog);
}

// Only this variant hands on the caller's alpha; the colour pointer is null.
template <class V>
int TerrainDecalEx(CTexture* texture, int frame, int x0, int y0, int x1, int y1, float originX, float originY,
                   int angle, float spanX0, float spanY0, float spanX1, float spanY1, float alpha, int fog) {
  CTerrainDecal d{texture, frame, x0, y0, x1, y1, originX, originY, angle, spanX0, spanY0, spanX1, spanY1};
  return RenderTerrainDecalWith<CGlideTerrainQuadWriter<V>>(Encoder<V>(), d, eDecalLit, nullptr, alpha, fog);
}

}  // namespace

template <class V>
CTerrainBatchStorage& GlideTerrainBatchStorage() {
  // Made on first use and kept for the rest of the run, one for each vertex type, so the returned
  // reference stays valid between calls.
  static CGlideTerrainBatchStorage<V> storage;
  return storage;
}

template <class V>
void StoreGlideTerrainSlots() {
  CRendererSlots& s = RendererOps;
  s.RenderDrawBuffers = DrawBuffers<V>;
  s.RenderTerrainOverlay = TerrainOverlay<V>;
  s.RenderTerrainDecal = TerrainDecal<V>;
  s.RenderTerrainDecalColored = TerrainDecalColored<V>;
  s.RenderTerrainDecalEx = TerrainDecalEx<V>;
}

// The templates are only declared in the header and defined here, so both vertex types must be
// instantiated in this place or other files would not link.
template CTerrainBatchStorage& GlideTerrainBatchStorage<GlideVertex>();
template CTerrainBatchStorage& GlideTerrainBatchStorage<GlideFogVertex>();
template void StoreGlideTerrainSlots<GlideVertex>();
template void StoreGlideTerrainSlots<GlideFogVertex>();
