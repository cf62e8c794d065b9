// A mesh's shadow masks and textures: the view from above and one per sun quadrant, rebuilt
// only for a new stamp.
#include <cstring>

#include "graphics/mesh/mesh_walk.h"
#include "graphics/mesh_object.h"
#include "graphics/texture.h"

namespace {

constexpr int kMaskSize = 32;

// Cell of a coordinate in the 28 inner cells, 2 from the border.
int Cell(float v, float low, float high) { return static_cast<int>((v - low) * 28.0f / (high - low)) + 2; }

void SetSpan(uint32_t& row, int a, int b) {
  if (a > b) std::swap(a, b);
  if (a < 0) a = 0;
  if (b > kMaskSize - 1) b = kMaskSize - 1;
  for (int c = a; c <= b; ++c) row |= 1u << c;
}

// The column of an edge at a row, by integer steps from its upper end.
int EdgeColumn(int c0, int r0, int c1, int r1, int r) {
  if (r1 == r0) return c0;
  return c0 + (c1 - c0) * (r - r0) / (r1 - r0);
}

// The projected points of the depth-0 parts, each handed to `visit(part)` with the extent grown.
template <class Project>
void GrowExtent(const CMeshObject* model, ShadowRecord& record, Project project) {
  record.minX = record.minY = 10000.0f;
  record.maxX = record.maxY = -10000.0f;
  mesh_walk::ForEachPartDepth(model, [&](const CMeshPart* part, int depth) {
    if (depth != 0) return true;
    for (int i = 0; i < part->vertexCount && i < part->GetSize(); ++i) {
      float p[2];
      project((*part)[i].position, p);
      if (p[0] < record.minX) record.minX = p[0];
      if (p[0] > record.maxX) record.maxX = p[0];
      if (p[1] < record.minY) record.minY = p[1];
      if (p[1] > record.maxY) record.maxY = p[1];
    }
    return true;
  });
}

// Fills the record's mask from the triangles of the depth-0 parts; an extent empty in x or y
// leaves the mask empty.
template <class Project>
void BuildMask(const CMeshObject* model, ShadowRecord& record, Project project) {
  memset(record.mask, 0, sizeof record.mask);
  GrowExtent(model, record, project);
  if (!(record.maxX > record.minX) || !(record.maxY > record.minY)) return;
  mesh_walk::ForEachPartDepth(model, [&](const CMeshPart* part, int depth) {
    if (depth != 0) return true;
    int n = part->GetSize();
    for (int t = 0; t < part->triangles.GetSize(); ++t) {
      const MeshTriangle& tri = part->triangles[t];
      if (tri.index[0] >= n || tri.index[1] >= n || tri.index[2] >= n) continue;
      float p[3][3] = {};
      for (int k = 0; k < 3; ++k) project((*part)[tri.index[k]].position, p[k]);
      RasterizeShadowTriangle(record, p[0], p[1], p[2]);
    }
    return true;
  });
}

// A 32 x 32 texture of the mask: covered cells of rows and bits 2..29 in `covered`, mirrored in x.
CTexture* MakeShadowTexture(const ShadowRecord& record, uint32_t covered) {
  CTexture* texture = CreateBlankTexture(kMaskSize, kMaskSize, 1, kTextureHasAlpha, nullptr, -1);
  if (!texture) return nullptr;
  CTextureImage* image = GetTextureImage(texture, 0);
  if (!image || !image->pixels) {
    ReleaseTexture(texture);
    return nullptr;
  }
  LockTexturePixels(texture);
  uint32_t* pixels = static_cast<uint32_t*>(image->pixels);
  memset(pixels, 0, kMaskSize * kMaskSize * sizeof(uint32_t));
  for (int r = 2; r < 30; ++r)
    for (int b = 2; b < 30; ++b)
      if (record.mask[r] & (1u << b)) pixels[r * kMaskSize + (31 - b)] = covered;
  UnlockTexturePixels(texture, image);
  return texture;
}

void Replace(CTexture*& slot, CTexture* texture) {
  if (slot) ReleaseTexture(slot);
  slot = texture;
}

}  // namespace

void FillMaskTriangle(uint32_t mask[32], int c0, int r0, int c1, int r1, int c2, int r2) {
  // Sort the corners by row.
  if (r1 < r0) std::swap(r0, r1), std::swap(c0, c1);
  if (r2 < r0) std::swap(r0, r2), std::swap(c0, c2);
  if (r2 < r1) std::swap(r1, r2), std::swap(c1, c2);
  int top = r0 < 0 ? 0 : r0, bottom = r2 > kMaskSize - 1 ? kMaskSize - 1 : r2;
  for (int r = top; r <= bottom; ++r) {
    int longEdge = EdgeColumn(c0, r0, c2, r2, r);
    int shortEdge;
    if (r < r1 || (r == r1 && r1 == r0))
      shortEdge = r1 == r0 ? c1 : EdgeColumn(c0, r0, c1, r1, r);
    else
      shortEdge = r2 == r1 ? c2 : EdgeColumn(c1, r1, c2, r2, r);
    if (r == r1) SetSpan(mask[r], c1, longEdge);
    SetSpan(mask[r], shortEdge, longEdge);
  }
}

void RasterizeShadowTriangle(ShadowRecord& record, const float* p0, const float* p1, const float* p2) {
  const float* p[3] = {p0, p1, p2};
  int c[3], r[3];
  for (int k = 0; k < 3; ++k) {
    c[k] = Cell(p[k][0], record.minX, record.maxX);
    r[k] = Cell(p[k][1], record.minY, record.maxY);
  }
  FillMaskTriangle(record.mask, c[0], r[0], c[1], r[1], c[2], r[2]);
}

void CMeshObject::ComputeMeshBounds() {
  ShadowRecord record{};
  BuildMask(this, record, [](const float* v, float* out) {
    out[0] = v[0];
    out[1] = v[1];
  });
  Replace(overheadShadow, MakeShadowTexture(record, 0x40000000u));
}

CTexture* CMeshObject::GetShadowTexture(int q, int stamp, float* minX, float* maxX, float* minY, float* maxY) {
  if (q < 0 || q > 3) return nullptr;
  ShadowRecord& record = shadowRecords[q];
  if (!shadowTextures[q] || record.stamp != stamp) {
    record.stamp = stamp;
    const float* sun = RendererOps.sunDirection;
    float e = sun[2] + 0.5f;
    float gx = 0.0f, gy = 0.0f;
    if (e > 0.0f) {
      const float g[4][2] = {{sun[1] / e, -sun[0] / e}, {-sun[0] / e, -sun[1] / e}, {-sun[1] / e, sun[0] / e},
                             {sun[0] / e, sun[1] / e}};
      gx = g[q][0];
      gy = g[q][1];
    }
    BuildMask(this, record, [gx, gy](const float* v, float* out) {
      out[0] = v[0] + v[2] * gx;
      out[1] = v[1] + v[2] * gy;
    });
    double alpha = e * 0.4 * 4278190080.0;
    if (!(alpha > 0.0)) alpha = 0.0;
    if (alpha > 4278190080.0) alpha = 4278190080.0;
    if (e <= 0.0f) memset(record.mask, 0, sizeof record.mask);
    Replace(shadowTextures[q], MakeShadowTexture(record, static_cast<uint32_t>(alpha) & 0xff000000u));
  }
  *minX = record.minX;
  *maxX = record.maxX;
  *minY = record.minY;
  *maxY = record.maxY;
  if (!shadowTextures[q]) return nullptr;
  AddTextureRef(shadowTextures[q]);
  return shadowTextures[q];
}
