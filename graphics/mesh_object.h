// The mesh part records the transforms read: vertices, triangles, the part chain's node and the
// current model matrix.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "graphics/renderer_ops.h"

class CTexture;

// 0xFFFF in a vertex link: none.
constexpr uint16_t kNoMeshVertex = 0xFFFF;

struct MeshVertex {
  float position[3];
  float normal[3];
  float tangent[3];
  float binormal[3];
  float tangentCrossBinormal[3];
  float u, v;  // already multiplied by texCoordScale
  uint32_t spare;
  uint16_t sameNormal;      // first vertex with the same normal, none for the first of its kind
  uint16_t positionMaster;  // first vertex with the same position, itself when first
  uint16_t nextMaster;      // on a master the next master, none at the end
  uint16_t reserved;
};
static_assert(sizeof(MeshVertex) == 80);

struct MeshTriangle {
  uint16_t index[3];
  uint16_t flags;  // tested against the part mask
};
static_assert(sizeof(MeshTriangle) == 8);

struct MeshKeyTriple {
  float value[3];
};

struct MeshKeyMatrix {
  float m[4][4];
};

// One node of a model's part chain; its vertex array is the base.
class CMeshPart : public CGrowableArray<MeshVertex> {
 public:
  ~CMeshPart() override { delete next; }

  int32_t vertexCount;  // the array size
  CMeshPart* next;
  uint32_t flags;
  float pivot[3];
  int32_t animation;
  uint8_t barrelAngle;
  CTexture* texture;  // counted
  MeshTriangleList triangles;
  CGrowableArray<MeshKeyTriple> scaleKeys;
  CGrowableArray<MeshKeyTriple> translationKeys;
  CGrowableArray<MeshKeyMatrix> rotationKeys;
  float bindInverse[4][4];
  CGrowableArray<int32_t> weightVertices;
  CGrowableArray<float> weights;
};

// The current model matrix M.
extern float modelMatrix[4][4];
