// The patch store and its tessellation into one welded, smoothed triangle mesh.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "graphics/bezier_patch.h"

struct PatchTexCoord {
  float u, v;
};

// One output triangle: per corner a position, a texture-coordinate and a normal index.
struct PatchTriangle {
  int32_t positions[3];
  int32_t texCoords[3];
  int32_t normals[3];
  int32_t material;
  PatchPoint faceNormal;
};

// The triangle corners ({triangle index, corner 0..2}) that use one output position. An empty
// slot in PatchVertexUses is a position without uses so far.
class CPatchUseList : public CRefCounted {
 public:
  CPairVector uses;
};

// The collected patches, until the next build.
extern CRefArray<CBezierPatch> QuadPatches;
extern CRefArray<CBezierTriPatch> TriPatches;

// The build's output, until ClearPatchOutput.
extern CGrowableArray<PatchPoint> PatchPositions;
extern CGrowableArray<PatchTexCoord> PatchTexCoords;
extern CGrowableArray<PatchPoint> PatchNormals;
extern CGrowableArray<PatchTriangle> PatchTriangles;
extern CRefArray<CPatchUseList> PatchVertexUses;  // indexed by position

// The output never holds much more than this many triangles: many patches lower the level.
constexpr int kPatchTriangleBudget = 2000;
// Two values weld when every component differs by less than this.
constexpr float kPatchWeldTolerance = 0.001f;

void AddQuadPatch(const QuadPatchRecord& record, int32_t material);
void AddTriPatch(const TriPatchRecord& record, int32_t material);

// Tessellates every collected patch at one level (0..15, else 0) within the triangle budget into
// the output lists, then releases the patches. With no patch the output is empty.
void BuildPatchMeshes(int level);

// Empties the output lists and the use lists.
void ClearPatchOutput();

// The index of the first entry within the weld tolerance, else of the value appended.
int WeldPatchPoint(CGrowableArray<PatchPoint>& list, const PatchPoint& point);
int WeldPatchTexCoord(CGrowableArray<PatchTexCoord>& list, const PatchTexCoord& texCoord);
