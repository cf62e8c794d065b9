// The Direct3D mesh-triangle slots: a part's triangles collected and drawn from the shared
// dynamic buffers in one call per pass (or the six passes of bump lighting), translucent
// triangles deferred and flushed in runs of one texture and key, and the pick.
#include <cstring>

#include "graphics/backends/mesh_triangle_walk.h"
#include "graphics/d3d8/d3d_device.h"
#include "graphics/d3d8/d3d_drawing.h"
#include "graphics/texture.h"

using namespace pal::d3d;

namespace {

constexpr int kSharedVertexCount = static_cast<int>(kSharedVertexBytes / sizeof(D3DVertex));  // 20000
constexpr int kSharedIndexCount = static_cast<int>(kSharedIndexBytes / sizeof(uint16_t));     // 60000
// The longest run a flush draws at once: its corners fill the shared vertex buffer.
constexpr int kLongestRun = kSharedVertexCount / 3;

int32_t& VertexBase() { return d3dFillCounters[0]; }
int32_t& IndexBase() { return d3dFillCounters[1]; }

const float* D3DPosition(int i) { return &d3dVertices[i].x; }

// Where `count` elements go in a shared buffer: after the ones already there, or from 0 with
// discard when they would pass its end.
struct CSharedSlot {
  int first;
  uint32_t lockFlags;
};
CSharedSlot SlotFor(int base, int count, int capacity) {
  return base + count > capacity ? CSharedSlot{0, kLockDiscard} : CSharedSlot{base, kLockNoOverwrite};
}

// Copies into a shared buffer at the slot; false, with nothing copied, when it cannot be locked.
template <class Buffer>
bool CopyInto(Buffer* buffer, const CSharedSlot& slot, const void* data, int count, int elementBytes) {
  uint8_t* p = nullptr;
  if (!buffer ||
      !D3DOk(buffer->Lock(static_cast<uint32_t>(slot.first * elementBytes),
                          static_cast<uint32_t>(count * elementBytes), &p, slot.lockFlags)) ||
      !p)
    return false;
  memcpy(p, data, static_cast<size_t>(count) * static_cast<size_t>(elementBytes));
  D3DCall(buffer->Unlock());
  return true;
}

// Draws `triangles` from `vertexCount` corners and their indices (already relative to the vertex
// slot's first) through the shared buffers; both bases advance. A failed lock skips the draw.
void DrawShared(const D3DVertex* vertices, int vertexCount, const CSharedSlot& vertexSlot,
                const uint16_t* indices, int triangles) {
  CSharedSlot indexSlot = SlotFor(IndexBase(), 3 * triangles, kSharedIndexCount);
  if (!CopyInto(d3dSharedVertices.get(), vertexSlot, vertices, vertexCount, sizeof(D3DVertex))) return;
  VertexBase() = vertexSlot.first;
  if (!CopyInto(d3dSharedIndices.get(), indexSlot, indices, 3 * triangles, sizeof(uint16_t))) return;
  IndexBase() = indexSlot.first;
  D3DCall(d3dDevice->SetIndices(d3dSharedIndices.get(), 0));
  D3DCall(d3dDevice->SetStreamSource(0, d3dSharedVertices.get(), sizeof(D3DVertex)));
  D3DCall(
      d3dDevice->DrawIndexedPrimitive(PrimitiveType::kTriangleList, static_cast<uint32_t>(vertexSlot.first),
                                      static_cast<uint32_t>(vertexCount), static_cast<uint32_t>(IndexBase()),
                                      static_cast<uint32_t>(triangles)));
  VertexBase() += vertexCount;
  IndexBase() += 3 * triangles;
}

void AppendIndex(int at, int value) {
  if (at >= d3dIndices.GetSize()) d3dIndices.SetSize(at + 1);
  d3dIndices[at] = static_cast<uint16_t>(value);
}

// One pass over the part's facing, on-screen triangles (corners i0, i2, i1).
void DrawPass(const MeshTriangleList& list, int partMask) {
  if (!d3dDevice) return;
  int vertexCount = TransformedVertexCount;
  CSharedSlot vertexSlot = SlotFor(VertexBase(), vertexCount, kSharedVertexCount);
  int collected = 0;
  ForEachFacingTriangle(list, partMask, 1, D3DPosition, [&](const MeshTriangle& t) {
    ++RendererOps.trianglesDrawn;
    for (int c : {0, 2, 1}) AppendIndex(collected++, t.index[c] + vertexSlot.first);
  });
  if (!collected) return;
  // A part larger than the shared buffers is drawn from the vertex array itself.
  if (vertexCount > kSharedVertexCount || collected > kSharedIndexCount) {
    D3DCall(d3dDevice->DrawIndexedPrimitiveUP(PrimitiveType::kTriangleList, 0,
                                              static_cast<uint32_t>(vertexCount),
                                              static_cast<uint32_t>(collected / 3), d3dIndices.GetData(),
                                              kFormatIndex16, d3dVertices.GetData(), sizeof(D3DVertex)));
    return;
  }
  DrawShared(d3dVertices.GetData(), vertexCount, vertexSlot, d3dIndices.GetData(), collected / 3);
}

void DrawBumpPasses(CTexture* texture, const MeshTriangleList& list, int partMask) {
  int frame = RendererOps.textureFrame;
  BindTexture(texture, frame | kBumpLayerKey, 4096);
  SetBumpDiffuseStages();
  DrawPass(list, partMask);
  SetBumpAmbientStages();
  DrawPass(list, partMask);
  BindTexture(texture, frame, 4096);
  SetBumpBaseStages();
  DrawPass(list, partMask);
  BindTexture(texture, frame | kBumpLayerKey, 4096);
  if (d3dSpecularPreset) d3dSpecularPreset();
  DrawPass(list, partMask);
  SetBumpFogStages();
  DrawPass(list, partMask);
  ResetTextureStages();
}

// Deferred triangles first..first + n - 1 (n at most kLongestRun) in one draw.
void DrawDeferredRun(int first, int n) {
  CSharedSlot vertexSlot = SlotFor(VertexBase(), 3 * n, kSharedVertexCount);
  for (int k = 0; k < n; ++k) {
    int b = vertexSlot.first + 3 * k;
    AppendIndex(3 * k, b);
    AppendIndex(3 * k + 1, b + 2);
    AppendIndex(3 * k + 2, b + 1);
  }
  DrawShared(&d3dDeferredVertices[3 * first], 3 * n, vertexSlot, d3dIndices.GetData(), n);
  RendererOps.trianglesDrawn += n;
}

}  // namespace

void Direct3DMeshTriangles(CTexture* texture, MeshTriangleList* triangles, int partMask) {
  DrawMeshTriangles(
      texture, *triangles, partMask, 1, D3DPosition,
      [&](const MeshTriangle& t) { DeferTriangle(texture, t, d3dVertices, d3dDeferredVertices); },
      [&] { DrawBumpPasses(texture, *triangles, partMask); }, [&] { DrawPass(*triangles, partMask); });
}

// One bind and one draw per run of entries with the same texture and key; a run longer than the
// shared vertex buffer holds goes in pieces.
void Direct3DFlushTriangles() {
  if (!d3dDevice) return;
  ForEachDeferredRun(d3dDeferredVertices, [](int first, int end) {
    for (int p = first; p < end; p += kLongestRun)
      DrawDeferredRun(p, end - p < kLongestRun ? end - p : kLongestRun);
  });
}

int Direct3DPickTriangles(MeshTriangleList* triangles) { return PickTriangle(*triangles, 1, D3DPosition); }
