// What follows a mesh text read: the move onto the cell's centre or the single-cell height, the
// rotated footprints and the base extents.
#include <cmath>
#include <vector>

#include "graphics/mesh/mesh_walk.h"
#include "graphics/mesh_object.h"
#include "graphics/model_footprint.h"
#include "graphics/model_lines.h"

namespace {

// Places a mesh in its cell once its text has been read. FinishTextRead either moves a mesh with a
// collision mask by half a unit in x and y, or gives a mesh without one a single height taken from
// its highest vertex; after that it builds the footprints and base extents, which need the final
// positions. Attach points are words of 1/256 unit, so their shift of 128 equals the 0.5 taken
// from the float coordinates.
bool Used(const AttachPoint& p) { return p.x != kUnusedPoint; }

void ShiftPoint(AttachPoint& p) {
  p.x = static_cast<int16_t>(p.x - 128);
  p.y = static_cast<int16_t>(p.y - 128);
}

void ShiftHalf(float* xy) {
  xy[0] -= 0.5f;
  xy[1] -= 0.5f;
}

// The sign is dropped and the size limited to a word: -0.5 becomes 128, and 200.0, which would be
// 51200, becomes 32767.
int16_t ExtentWord(float v) {
  int32_t t = TruncModelValue(fabs(static_cast<double>(v) * 256.0));
  return static_cast<int16_t>(t > 32767 ? 32767 : t);
}

}  // namespace

void CMeshObject::CenterOnCell() {
  mesh_walk::ForEachPartDepth(this, [this](const CMeshPart* constPart, int depth) {
    CMeshPart* part = const_cast<CMeshPart*>(constPart);
    if (depth == 0) {
      for (int i = 0; i < part->GetSize(); ++i) ShiftHalf((*part)[i].position);
      // Flag bit s belongs to attach point 4 + s. Such a point moves here only when a depth-0 part
      // carries it; on a depth-1 part the shifted pivot already moves it.
      for (int s = 0; s < 4; ++s)
        if ((part->flags & (kPartMissileFlag1 << s)) && Used(attachPoints[4 + s])) ShiftPoint(attachPoints[4 + s]);
    } else if (depth == 1) {
      // Moving the pivot and the translation keys carries the part's vertices and nested parts
      // along, so those are left alone.
      ShiftHalf(part->pivot);
      for (int k = 0; k < part->translationKeys.GetSize(); ++k) ShiftHalf(part->translationKeys[k].value);
    }
    return true;
  });
  for (int e = 0; e < 4; ++e) {
    ShiftHalf(pointTable1[e]);
    ShiftHalf(pointTable2[e]);
    ShiftHalf(spotLights[e].position);
    ShiftHalf(omniLights[e].position);
  }
  for (int i = 0; i < kAttachPointCount; ++i)
    if ((i < 4 || i > 7) && Used(attachPoints[i])) ShiftPoint(attachPoints[i]);
}

float CMeshObject::ComputeModelHeight() const {
  std::vector<float> offsets{0.0f};
  float highest = 0.0f;
  const CMeshPart* previous = nullptr;
  for (const CMeshPart* part = &root; part; previous = part, part = part->next) {
    // Levels are closed before a new one is opened, and the base offset always stays. With a root
    // pivot z of 0.5, a vertex at z 1.0 in a nested part counts as 1.5.
    for (uint32_t k = part->flags & kPartCloseMask; k > 0 && offsets.size() > 1; --k) offsets.pop_back();
    if (part->flags & kPartOpensLevel) offsets.push_back(offsets.back() + (previous ? previous->pivot[2] : 0.0f));
    for (int i = 0; i < part->GetSize(); ++i) {
      float z = (*part)[i].position[2] + offsets.back();
      if (z > highest) highest = z;
    }
  }
  return highest;
}

void CMeshObject::ComputeFootprintExtents() {
  float minX = 10000.0f, maxX = -10000.0f, minY = 10000.0f, maxY = -10000.0f;
  bool any = false;
  mesh_walk::ForEachPartDepth(this, [&](const CMeshPart* part, int depth) {
    if (depth != 0) return true;
    for (int i = 0; i < part->GetSize(); ++i) {
      const float* p = (*part)[i].position;
      minX = fminf(minX, p[0]);
      maxX = fmaxf(maxX, p[0]);
      minY = fminf(minY, p[1]);
      maxY = fmaxf(maxY, p[1]);
      any = true;
    }
    return true;
  });
  // Without a depth-0 vertex the start values of 10000 would otherwise end up as full-size
  // extents.
  if (!any) minX = maxX = minY = maxY = 0.0f;
  extents[0] = ExtentWord(minY);
  extents[1] = ExtentWord(maxY);
  extents[2] = ExtentWord(maxX);
  extents[3] = ExtentWord(minX);
}

void CMeshObject::FinishTextRead() {
  if (collisionMask) {
    CenterOnCell();
  } else {
    collisionMask = kNoBoxesMask;
    collisionHeights[0] = static_cast<int16_t>(TruncModelValue(static_cast<double>(ComputeModelHeight()) * 256.0));
    collisionFlags[0] = 0;
  }
  BuildRotatedFootprints();
}

void CMeshObject::BuildRotatedFootprints() {
  BuildModelFootprints(this);
  ComputeFootprintExtents();
}
