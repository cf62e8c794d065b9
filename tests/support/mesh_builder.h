// Builds small mesh models for tests and benchmarks without a file reader: parts with their
// flags, vertices, triangles and keys, appended to a model's chain.
#pragma once

#include <initializer_list>
#include <vector>

#include "graphics/mesh_object.h"

namespace vt_test {

struct MeshPoint {
  float x, y, z;
};

// The part's vertices (each its own master) and triangles, all with flags 1.
inline void SetPartGeometry(CMeshPart* part, const std::vector<MeshPoint>& points,
                            const std::vector<std::vector<int>>& triangles) {
  int n = static_cast<int>(points.size());
  part->SetSize(n);
  part->vertexCount = n;
  for (int i = 0; i < n; ++i) {
    MeshVertex& v = (*part)[i];
    v.position[0] = points[i].x;
    v.position[1] = points[i].y;
    v.position[2] = points[i].z;
    v.normal[2] = 1.0f;
    v.sameNormal = kNoMeshVertex;
    v.positionMaster = static_cast<uint16_t>(i);
    v.nextMaster = static_cast<uint16_t>(i + 1 < n ? i + 1 : kNoMeshVertex);
  }
  int t = static_cast<int>(triangles.size());
  part->triangles.SetSize(t);
  for (int k = 0; k < t; ++k) {
    for (int c = 0; c < 3; ++c) part->triangles[k].index[c] = static_cast<uint16_t>(triangles[k][c]);
    part->triangles[k].flags = 1;
  }
}

// A new part at the end of the chain with the flags (close count in the low byte) and pivot.
inline CMeshPart* AppendMeshPart(CMeshObject& model, uint32_t flags, MeshPoint pivot = {0, 0, 0}) {
  auto* part = new CMeshPart();
  part->flags = flags;
  part->pivot[0] = pivot.x;
  part->pivot[1] = pivot.y;
  part->pivot[2] = pivot.z;
  model.AppendPart(part);
  return part;
}

inline void SetTripleKeys(CGrowableArray<MeshKeyTriple>& keys, std::initializer_list<MeshPoint> values) {
  keys.SetSize(static_cast<int>(values.size()));
  int i = 0;
  for (const MeshPoint& p : values) keys[i++] = MeshKeyTriple{{p.x, p.y, p.z}};
}

// A unit square from (0, 0) to (1, 1) at height z, two triangles.
inline void SetUnitSquare(CMeshPart* part, float z = 0.0f) {
  SetPartGeometry(part, {{0, 0, z}, {1, 0, z}, {1, 1, z}, {0, 1, z}}, {{0, 1, 2}, {0, 2, 3}});
}

inline void SetAttachPoint(CObjectModel& model, int index, int x, int y, int z) {
  model.attachPoints[index].x = static_cast<int16_t>(x);
  model.attachPoints[index].y = static_cast<int16_t>(y);
  model.attachPoints[index].z = static_cast<int16_t>(z);
}

}  // namespace vt_test
