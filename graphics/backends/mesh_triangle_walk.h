// The walk every back end's mesh-triangle slots share over a part's transformed vertices: the
// triangles that take part (part mask, on-screen corners, facing by the back end's winding, an
// index inside the last transformed part), the deferral of translucent triangles, and the pick.
#pragma once

#include <cstdint>

#include "graphics/backends/vertex_transform.h"
#include "graphics/camera.h"
#include "graphics/mesh_object.h"
#include "graphics/renderer_ops.h"
#include "graphics/screen_test.h"
#include "graphics/texture.h"

// Room the deferred list and a back end's corner store gain when one is full.
constexpr int kDeferredGrowth = 10000;

inline bool CornersUsable(const MeshTriangle& t) {
  int n = TransformedVertexCount;
  if (t.index[0] >= n || t.index[1] >= n || t.index[2] >= n) return false;
  return !ClipRecords[t.index[0]].offScreen && !ClipRecords[t.index[1]].offScreen &&
         !ClipRecords[t.index[2]].offScreen;
}

// Visits the triangles that take part, in list order. `position(i)` gives vertex i's screen x, y;
// a triangle faces the viewer when its winding is >= 0 with y up and <= 0 with y down.
template <class Position, class Visit>
void ForEachFacingTriangle(const MeshTriangleList& list, int partMask, int screenYDown, Position position,
                           Visit visit) {
  for (int k = 0; k < list.GetSize(); ++k) {
    const MeshTriangle& t = list[k];
    if (!(t.flags & partMask) || !CornersUsable(t)) continue;
    float d = TriangleWinding(position(t.index[0]), position(t.index[1]), position(t.index[2]));
    if (screenYDown ? d > 0.0f : d < 0.0f) continue;
    visit(t);
  }
}

// Makes room for deferred triangle n in the list and in the back end's corners (three each):
// both grow by kDeferredGrowth triangles when either is full.
template <class Corners>
void ReserveDeferredTriangle(int n, Corners& corners) {
  if (n < DeferredTriangles.GetSize() && 3 * n + 2 < corners.GetSize()) return;
  int triangles = DeferredTriangles.GetSize() > n ? DeferredTriangles.GetSize() : n;
  triangles += kDeferredGrowth;
  DeferredTriangles.SetSize(triangles);
  if (corners.GetSize() < 3 * triangles) corners.SetSize(3 * triangles);
}

// Appends the triangle's three corners (in their order) to the back end's deferred corners and a
// counted reference to the texture with the current texture frame to the deferred list.
template <class Vertices>
void DeferTriangle(CTexture* texture, const MeshTriangle& t, const Vertices& vertices, Vertices& deferred) {
  int n = RendererOps.deferredTriangleCount;
  ReserveDeferredTriangle(n, deferred);
  for (int c = 0; c < 3; ++c) deferred[3 * n + c] = vertices[t.index[c]];
  SetDeferredTriangle(DeferredTriangles[n], texture, RendererOps.textureFrame);
  RendererOps.deferredTriangleCount = n + 1;
}

// RenderMeshTriangles' choice on every back end: a translucent texture defers the facing
// triangles (`defer(t)`), a texture with a bump layer under per-pixel lighting takes the bump
// passes (`bump()`), anything else one pass (`pass()`) after its bind.
template <class Position, class Defer, class Bump, class Pass>
void DrawMeshTriangles(CTexture* texture, const MeshTriangleList& list, int partMask, int screenYDown,
                       Position position, Defer defer, Bump bump, Pass pass) {
  RendererOps.trianglesSubmitted += list.GetSize();
  if (texture && (texture->drawFlags & kTextureHasAlpha)) {
    ForEachFacingTriangle(list, partMask, screenYDown, position, defer);
    return;
  }
  if (texture && texture->layerMask && (RendererOps.renderFlags & 2)) {
    bump();
    return;
  }
  if (texture) BindTexture(texture, static_cast<uint32_t>(RendererOps.textureFrame), 4096);
  pass();
}

// The deferred entries a flush draws (bounded by the list and the back end's corners), in runs of
// one texture and key, each run's texture bound once before `drawRun(first, end)`.
template <class Corners, class DrawRun>
void ForEachDeferredRun(const Corners& corners, DrawRun drawRun) {
  int count = RendererOps.deferredTriangleCount;
  if (count > DeferredTriangles.GetSize()) count = DeferredTriangles.GetSize();
  if (3 * count > corners.GetSize()) count = corners.GetSize() / 3;
  for (int s = 0; s < count;) {
    const DeferredTriangle& head = DeferredTriangles[s];
    int e = s + 1;
    while (e < count && DeferredTriangles[e].texture == head.texture &&
           DeferredTriangles[e].textureFrame == head.textureFrame)
      ++e;
    if (head.texture) BindTexture(head.texture, static_cast<uint32_t>(head.textureFrame), 4096);
    drawRun(s, e);
    s = e;
  }
}

// 1 at the first triangle (the part mask not read, off-screen ones skipped) whose area and three
// edge functions against the pick point all have the winding's sign, strictly: a point on an
// edge or a triangle of zero area never counts.
template <class Position>
int PickTriangle(const MeshTriangleList& list, int screenYDown, Position position) {
  float sign = screenYDown ? -1.0f : 1.0f;
  auto cross = [](float ax, float ay, float bx, float by) { return ax * by - ay * bx; };
  for (int k = 0; k < list.GetSize(); ++k) {
    const MeshTriangle& t = list[k];
    if (!CornersUsable(t)) continue;
    const float* p[3] = {position(t.index[0]), position(t.index[1]), position(t.index[2])};
    if (!(sign * cross(p[1][0] - p[0][0], p[1][1] - p[0][1], p[2][0] - p[1][0], p[2][1] - p[1][1]) > 0))
      continue;
    bool inside = true;
    for (int e = 0; e < 3 && inside; ++e) {
      const float* a = p[e];
      const float* b = p[(e + 1) % 3];
      inside = sign * cross(a[0] - pickX, a[1] - pickY, b[0] - a[0], b[1] - a[1]) > 0;
    }
    if (inside) return 1;
  }
  return 0;
}
