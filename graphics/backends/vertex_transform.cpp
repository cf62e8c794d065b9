// The projection, the terrain light sample and the vertex count shared by every transform.
#include "graphics/backends/vertex_transform.h"

#include "graphics/backends/vertex_writers.h"
#include "graphics/mesh_object.h"
#include "graphics/renderer_ops.h"
#include "graphics/terrain_frame.h"

// Bounds a part's vertex count before a transform runs and samples terrain light at a world
// position. The accepted count stays in this global, so later triangle walks see the limit the
// transform used. Sampling turns the position into a cell and a fraction, then blends four
// published records with one set of weights.
int32_t TransformedVertexCount;

int AcceptTransformVertexCount(const CMeshPart* part, int capacity) {
  int n = part->vertexCount;
  // The clip records bound the count too, because the transforms index them in parallel with the
  // vertices.
  if (n < 0 || n > part->GetSize() || n > ClipRecords.GetSize() || n > capacity) n = 0;
  TransformedVertexCount = n;
  return n;
}

namespace {

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// The interpolation of one value over the four records by the quad code of the first.
float Interpolate(int32_t code, float a, float b, float c, float d, float fx, float fy) {
  switch (code) {
    case eQuadNoInterpolation: return a;
    case eQuadInterpolateX: return a * (1 - fx) + b * fx;
    case eQuadInterpolateY: return a * (1 - fy) + c * fy;
    default: return a * (1 - fx) * (1 - fy) + b * fx * (1 - fy) + c * (1 - fx) * fy + d * fx * fy;
  }
}

}  // namespace

CTerrainLightSample SampleTerrainLight(float wx, float wy, ETerrainIndexing indexing) {
  const CPublishedTerrainRect& rect = PublishedTerrainRect;
  if (!rect.records || rect.width <= 0 || rect.rowCount <= 0)
    return {{0.0f, 0.0f, 0.0f}, RendererOps.colourScale, 255.0f};
  // Subtracting 0.5 before rounding acts as a floor, except that ties go to even: wx 3.0 gives ix
  // 2 with fx 1, wx 4.0 gives ix 4 with fx 0.
  int ix = RoundHalfEven(wx - 0.5f), iy = RoundHalfEven(wy - 0.5f);
  float fx = wx - static_cast<float>(ix), fy = wy - static_cast<float>(iy);
  int W = rect.width, H = rect.rowCount;
  int gx, gy;
  if (indexing == ETerrainIndexing::eMesh) {
    gx = Clamp(ix - rect.x0, 0, W - 1);
    gy = Clamp(iy - rect.y0, 0, H - 1);
  } else {
    // Clamps the linear index, not each axis, so a column past the edge runs into the next row:
    // with W 10, column 12 of row 1 is k 22, read as column 2 of row 2.
    int64_t k = int64_t{iy - rect.y0} * W + (ix - rect.x0);
    k = k < 0 ? 0 : k > int64_t{W} * H - 1 ? int64_t{W} * H - 1 : k;
    gx = static_cast<int>(k % W);
    gy = static_cast<int>(k / W);
  }
  // The neighbours of the last column and row are kept inside the rectangle.
  int gx1 = gx + 1 < W ? gx + 1 : gx, gy1 = gy + 1 < H ? gy + 1 : gy;
  const TerrainVertexRecord& A = rect.records[gy * W + gx];
  const TerrainVertexRecord& B = rect.records[gy * W + gx1];
  const TerrainVertexRecord& C = rect.records[gy1 * W + gx];
  const TerrainVertexRecord& D = rect.records[gy1 * W + gx1];
  CTerrainLightSample s;
  for (int c = 0; c < 3; ++c) s.light[c] = Interpolate(A.quadCode, A.light[c], B.light[c], C.light[c], D.light[c], fx, fy);
  s.shade = Interpolate(A.quadCode, A.shade, B.shade, C.shade, D.shade, fx, fy);
  s.fog = Interpolate(A.quadCode, A.fog, B.fog, C.fog, D.fog, fx, fy);
  return s;
}

float* SetRenderW(float* dst, const float* src) {
  dst[0] = src[0];
  dst[1] = src[1];
  dst[2] = src[2];
  dst[3] = RendererOps.colourScale;
  return dst;
}
