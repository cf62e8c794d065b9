// The patch store, the tessellation of both patch kinds, welding and the smoothed normals.
#include "graphics/patch_mesh.h"

#include <cmath>

// Collects curved patches and turns them into one indexed triangle mesh. The Add functions copy
// records into the two patch lists; BuildPatchMeshes then empties the old output, picks a segment
// count, and tessellates triangle patches before quad patches. Each point passes through the weld
// functions, so neighbouring patches share indices, and EmitTriangle records which corners use
// which position. BuildNormals runs last because it needs the complete triangle and use lists. All
// steps work on these global lists, and the stored indices hold only until ClearPatchOutput.
CRefArray<CBezierPatch> QuadPatches;
CRefArray<CBezierTriPatch> TriPatches;
CGrowableArray<PatchPoint> PatchPositions;
CGrowableArray<PatchTexCoord> PatchTexCoords;
CGrowableArray<PatchPoint> PatchNormals;
CGrowableArray<PatchTriangle> PatchTriangles;
CRefArray<CPatchUseList> PatchVertexUses;

namespace {

constexpr int kMaxLevel = 15;
// Level 15 cuts an edge into 16 segments, which means 17 points. The fixed arrays of the
// tessellators are sized from this, so a higher segment count would overrun them.
constexpr int kMaxSegments = kMaxLevel + 1;

bool Near(float a, float b) { return std::fabs(a - b) < kPatchWeldTolerance; }

PatchTexCoord ToTexCoord(const PatchTexTriple& t) { return {t.u, t.v}; }

PatchTexCoord Lerp(const PatchTexCoord& from, const PatchTexCoord& to, float f) {
  return {from.u + (to.u - from.u) * f, from.v + (to.v - from.v) * f};
}

int WeldPosition(const PatchPoint& p) { return WeldPatchPoint(PatchPositions, p); }
int WeldTexCoord(const PatchTexCoord& t) { return WeldPatchTexCoord(PatchTexCoords, t); }
int WeldTexCoord(const PatchTexTriple& t) { return WeldTexCoord(ToTexCoord(t)); }

void RegisterUse(int position, int triangle, int corner) {
  // BuildPatchMeshes sizes the list in advance, so this growth is a fallback for a position beyond
  // that estimate.
  if (position >= PatchVertexUses.GetSize()) PatchVertexUses.SetSize(position + 1);
  CPatchUseList*& list = PatchVertexUses[position];
  if (!list) list = new CPatchUseList;
  list->uses.Add({static_cast<uint32_t>(triangle), static_cast<uint32_t>(corner)});
}

void EmitTriangle(int p0, int p1, int p2, int t0, int t1, int t2, int32_t material) {
  // The normal indices and the face normal are placeholders until BuildNormals fills them in.
  PatchTriangle triangle = {{p0, p1, p2}, {t0, t1, t2}, {0, 0, 0}, material, {0, 0, 0}};
  // The size before Add is the index the new triangle gets.
  int index = PatchTriangles.GetSize();
  PatchTriangles.Add(triangle);
  for (int corner = 0; corner < 3; ++corner) RegisterUse(triangle.positions[corner], index, corner);
}

// The two triangles of a quad split along P00-P33, welded in this interleaved order.
void TessellateQuadFlat(const CBezierPatch& patch) {
  const PatchPoint* p = patch.controlPoints;
  const PatchTexTriple* t = patch.cornerTexCoords;
  int p00 = WeldPosition(p[eP00]), p33 = WeldPosition(p[eP33]);
  int t00 = WeldTexCoord(t[0]), t33 = WeldTexCoord(t[2]);
  int p03 = WeldPosition(p[eP03]), t03 = WeldTexCoord(t[1]);
  EmitTriangle(p00, p03, p33, t00, t03, t33, patch.material);
  int p30 = WeldPosition(p[eP30]), t30 = WeldTexCoord(t[3]);
  EmitTriangle(p00, p33, p30, t00, t33, t30, patch.material);
}

void TessellateQuad(const CBezierPatch& patch, int n) {
  // Zero segments means the corners alone, and must leave here before the division by n.
  if (n == 0) {
    TessellateQuadFlat(patch);
    return;
  }
  const float h = 1.0f / n;
  const int side = n + 1;
  // Both arrays hold the grid row by row, point (r, c) at r * side + c. They store welded indices,
  // so two grid points may share one.
  int positions[(kMaxSegments + 1) * (kMaxSegments + 1)];
  int texCoords[(kMaxSegments + 1) * (kMaxSegments + 1)];
  for (int r = 0; r <= n; ++r) {
    for (int c = 0; c <= n; ++c)
      positions[r * side + c] = WeldPosition(EvaluateQuadPatch(patch, r * h, c * h));
  }
  const PatchTexCoord t00 = ToTexCoord(patch.cornerTexCoords[0]), t03 = ToTexCoord(patch.cornerTexCoords[1]);
  const PatchTexCoord t33 = ToTexCoord(patch.cornerTexCoords[2]), t30 = ToTexCoord(patch.cornerTexCoords[3]);
  PatchTexCoord rowStart[kMaxSegments + 1] = {}, rowEnd[kMaxSegments + 1] = {};
  for (int r = 0; r <= n; ++r) {
    // Texture coordinates are bilinear: first along the two side edges for each row, then across
    // the row. The curve of the surface does not affect them.
    rowStart[r] = Lerp(t00, t30, r * h);
    rowEnd[r] = Lerp(t03, t33, r * h);
  }
  for (int r = 0; r <= n; ++r) {
    for (int c = 0; c <= n; ++c) texCoords[r * side + c] = WeldTexCoord(Lerp(rowStart[r], rowEnd[r], c * h));
  }
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      const int a = r * side + c, b = a + 1, d = a + side, e = d + 1;  // (r,c) (r,c+1) (r+1,c) (r+1,c+1)
      // Both triangles of a cell run the same way round, which keeps their face normals on one
      // side. With n = 2, side is 3 and cell (1, 0) gives corners 3, 4, 6 and 4, 7, 6.
      EmitTriangle(positions[a], positions[b], positions[d], texCoords[a], texCoords[b], texCoords[d],
                   patch.material);
      EmitTriangle(positions[b], positions[e], positions[d], texCoords[b], texCoords[e], texCoords[d],
                   patch.material);
    }
  }
}

void TessellateTriFlat(const CBezierTriPatch& patch) {
  int p[3], t[3];
  for (int k = 0; k < 3; ++k) p[k] = WeldPosition(patch.corners[k]);
  for (int k = 0; k < 3; ++k) t[k] = WeldTexCoord(patch.cornerTexCoords[k]);
  EmitTriangle(p[0], p[1], p[2], t[0], t[1], t[2], patch.material);
}

// Rows k = 0..n run from the edge C1-C2 (n + 1 points) to the single point C0.
void TessellateTri(CBezierTriPatch& patch, int n) {
  if (n == 0) {
    TessellateTriFlat(patch);
    return;
  }
  // Has to run before the first EvaluateTriPatch on this patch. The flat path skips it because it
  // reads only the corners.
  RaiseTriPatchEdges(patch);
  // Rows of 17, 16, ... 1 points add up to 17 * 18 / 2 = 153 at the highest segment count.
  constexpr int kMaxPoints = (kMaxSegments + 1) * (kMaxSegments + 2) / 2;
  int positions[kMaxPoints], texCoords[kMaxPoints], rowOffset[kMaxSegments + 2];
  const float u = 1.0f / n;
  int count = 0;
  for (int v = n; v >= 0; --v) {
    // Rows shrink by one point each, so their starts have to be stored: n = 2 gives rows of 3, 2
    // and 1 points at offsets 0, 3 and 5.
    rowOffset[n - v] = count;
    for (int w = 0; w <= v; ++w) {
      // The three weights add up to 1. With n = 2, v = 1 and w = 1 they are 0, 0.5 and 0.5, the
      // middle of a side.
      positions[count++] = WeldPosition(EvaluateTriPatch(patch, (v - w) * u, w * u, 1.0f - v * u));
    }
  }
  const PatchTexCoord t0 = ToTexCoord(patch.cornerTexCoords[0]), t1 = ToTexCoord(patch.cornerTexCoords[1]);
  const PatchTexCoord t2 = ToTexCoord(patch.cornerTexCoords[2]);
  PatchTexCoord rowStart[kMaxSegments + 1] = {}, rowEnd[kMaxSegments + 1] = {};
  for (int k = 0; k <= n; ++k) {
    rowStart[k] = Lerp(t1, t0, static_cast<float>(k) / n);
    rowEnd[k] = Lerp(t2, t0, static_cast<float>(k) / n);
  }
  count = 0;
  // Follows the same point order as the positions, so one index serves both arrays. The last row
  // is left out because l / (n - k) would be 0 / 0 there.
  for (int k = 0; k < n; ++k) {
    for (int l = 0; l <= n - k; ++l) {
      texCoords[count++] = WeldTexCoord(Lerp(rowStart[k], rowEnd[k], static_cast<float>(l) / (n - k)));
    }
  }
  texCoords[count] = WeldTexCoord(rowStart[n]);
  // A row with m segments gives m triangles pointing towards C0 and m - 1 filling the gaps, n * n
  // in all: for n = 2, 2 + 1 and then 1 + 0.
  for (int k = 0; k < n; ++k) {
    const int m = n - k, row = rowOffset[k], next = rowOffset[k + 1];
    for (int i = 0; i < m; ++i) {
      const int a = row + i, b = row + i + 1, d = next + i;  // (k,i) (k,i+1) (k+1,i)
      EmitTriangle(positions[a], positions[b], positions[d], texCoords[a], texCoords[b], texCoords[d],
                   patch.material);
    }
    for (int i = 0; i < m - 1; ++i) {
      const int b = row + i + 1, e = next + i + 1, d = next + i;  // (k,i+1) (k+1,i+1) (k+1,i)
      EmitTriangle(positions[b], positions[e], positions[d], texCoords[b], texCoords[e], texCoords[d],
                   patch.material);
    }
  }
}

// The unit vector along v, or (0, 0, 0) when v has no length: collapsed control points give
// zero-area triangles, and 0/0 would spread NaN through the sums and defeat welding.
PatchPoint Normalised(const PatchPoint& v) {
  float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (length == 0.0f) return {0, 0, 0};
  return {v.x / length, v.y / length, v.z / length};
}

bool IsZero(const PatchPoint& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// The normal is (p2 - p1) x (p1 - p0), so the corner order sets its side: (0,0,0), (1,0,0),
// (0,1,0) gives (0, 0, -1). Reversing the factors would turn the whole mesh's normals over.
PatchPoint FaceNormal(const PatchTriangle& triangle) {
  const PatchPoint& p0 = PatchPositions[triangle.positions[0]];
  const PatchPoint& p1 = PatchPositions[triangle.positions[1]];
  const PatchPoint& p2 = PatchPositions[triangle.positions[2]];
  const PatchPoint a = {p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
  const PatchPoint b = {p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
  return Normalised({a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x});
}

// A position whose face normals cancel takes its first triangle's, else (0, 0, 1).
PatchPoint PositionNormal(const CPatchUseList* list) {
  if (!list || list->uses.GetSize() == 0) return {0, 0, 1};
  PatchPoint sum = {0, 0, 0};
  for (int i = 0; i < list->uses.GetSize(); ++i) {
    // Face normals have unit length, so a small triangle counts as much as a large one; zero-area
    // triangles add nothing.
    const PatchPoint& face = PatchTriangles[list->uses[i].first].faceNormal;
    sum = {sum.x + face.x, sum.y + face.y, sum.z + face.z};
  }
  PatchPoint normal = Normalised(sum);
  if (IsZero(normal)) normal = PatchTriangles[list->uses[0].first].faceNormal;
  if (IsZero(normal)) normal = {0, 0, 1};
  return normal;
}

void BuildNormals() {
  // Every face normal must exist before the next loop, since a position may draw on triangles from
  // several patches.
  for (int i = 0; i < PatchTriangles.GetSize(); ++i)
    PatchTriangles[i].faceNormal = FaceNormal(PatchTriangles[i]);
  for (int p = 0; p < PatchPositions.GetSize(); ++p) {
    // The use list and the position list can differ in length, so the index is checked first.
    const CPatchUseList* list = p < PatchVertexUses.GetSize() ? PatchVertexUses[p] : nullptr;
    int normal = WeldPatchPoint(PatchNormals, PositionNormal(list));
    for (int i = 0; list && i < list->uses.GetSize(); ++i) {
      // first is the triangle and second its corner, as RegisterUse stored them.
      PatchTriangles[list->uses[i].first].normals[list->uses[i].second] = normal;
    }
  }
}

// The segment count for the level, lowered so that the output stays within the triangle
// budget; q counts a quad patch twice.
int SegmentCount(int level, int q) {
  int n = level == 0 ? 0 : level + 1;
  // q must not be 0. With q = 10, the root of 200 gives d = 14, so level 15 falls from 16 segments
  // to 14, or 14 * 14 * 10 = 1960 triangles. Above q = 2000 the integer division gives 0 and each
  // patch is drawn flat.
  int d = static_cast<int>(std::sqrt(static_cast<double>(kPatchTriangleBudget / q)));
  return n < d ? n : d;
}

}  // namespace

// Scans the list from the start, so the cost grows with its size. A match leaves the stored point
// as it is, without averaging, which makes the result depend on the order in which points arrive.
int WeldPatchPoint(CGrowableArray<PatchPoint>& list, const PatchPoint& point) {
  for (int i = 0; i < list.GetSize(); ++i) {
    const PatchPoint& p = list[i];
    if (Near(p.x, point.x) && Near(p.y, point.y) && Near(p.z, point.z)) return i;
  }
  list.Add(point);
  return list.GetSize() - 1;
}

int WeldPatchTexCoord(CGrowableArray<PatchTexCoord>& list, const PatchTexCoord& texCoord) {
  for (int i = 0; i < list.GetSize(); ++i) {
    if (Near(list[i].u, texCoord.u) && Near(list[i].v, texCoord.v)) return i;
  }
  list.Add(texCoord);
  return list.GetSize() - 1;
}

void AddQuadPatch(const QuadPatchRecord& record, int32_t material) {
  CBezierPatch* patch = new CBezierPatch;
  for (int k = 0; k < 4; ++k) {
    // Relies on the point enumerators being consecutive within each group and in the record's
    // order; renumbering them would scramble the patch.
    patch->controlPoints[eP00 + k] = record.corners[k];
    patch->cornerTexCoords[k] = record.cornerTexCoords[k];
    patch->controlPoints[eP11 + k] = record.innerPoints[k];
  }
  for (int k = 0; k < 8; ++k) patch->controlPoints[eP01 + k] = record.edgePoints[k];
  patch->material = material;
  QuadPatches.Add(patch);
}

void AddTriPatch(const TriPatchRecord& record, int32_t material) {
  CBezierTriPatch* patch = new CBezierTriPatch;
  for (int k = 0; k < 3; ++k) {
    patch->corners[k] = record.corners[k];
    patch->cornerTexCoords[k] = record.cornerTexCoords[k];
    patch->innerPoints[k] = record.innerPoints[k];
  }
  for (int k = 0; k < 6; ++k) patch->edgeHandles[k] = record.edgeHandles[k];
  patch->material = material;
  TriPatches.Add(patch);
}

void BuildPatchMeshes(int level) {
  // An out-of-range level is not clamped to the nearest end: 16 gives the flat level 0.
  if (level < 0 || level > kMaxLevel) level = 0;
  ClearPatchOutput();
  const int q = TriPatches.GetSize() + 2 * QuadPatches.GetSize();
  if (q > 0) {
    const int n = SegmentCount(level, q);
    // Room for the worst case, where no corner welds: each unit of q makes n * n triangles, or one
    // when flat, with three corners apiece.
    PatchVertexUses.SetSize((n < 1 ? 3 : 3 * n * n) * q);
    for (int i = 0; i < TriPatches.GetSize(); ++i) TessellateTri(*TriPatches[i], n);
    for (int i = 0; i < QuadPatches.GetSize(); ++i) TessellateQuad(*QuadPatches[i], n);
    BuildNormals();
  }
  // The patches are used up, so a second build without new ones leaves the output empty.
  QuadPatches.SetSize(0);
  TriPatches.SetSize(0);
}

void ClearPatchOutput() {
  // The lists are emptied together because the triangles and the use lists hold indices into the
  // others.
  PatchPositions.SetSize(0);
  PatchTexCoords.SetSize(0);
  PatchNormals.SetSize(0);
  PatchTriangles.SetSize(0);
  PatchVertexUses.SetSize(0);
}
