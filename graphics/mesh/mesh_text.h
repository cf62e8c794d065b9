// The state of one mesh text read: an Object block's four lists, the file's materials and limits,
// and the vertex index of the part a group of faces is being built into.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "graphics/mesh_object.h"
#include "graphics/texture.h"

struct MeshTextPoint {
  float value[3];
};

struct MeshTextUV {
  float u, v;
};

struct MeshTextFace {
  int32_t positions[3];
  int32_t texCoords[3];  // -1: no texture coordinates
  int32_t normals[3];
  int32_t material;
  int32_t flags;
};

// One Object block's lists; positions and normals are stored with y negated.
struct MeshTextBlock {
  std::vector<MeshTextPoint> positions;
  std::vector<MeshTextUV> texCoords;
  std::vector<MeshTextPoint> normals;
  std::vector<MeshTextFace> faces;
};

struct MeshTextRead {
  CTextureRefArray materials;
  CMeshPart* last = nullptr;  // the chain's end, where new parts go
  int depth = 0;              // Object blocks open
  int rootPositions = -1;     // the root block's position count once it has ended
};

// Nested Object blocks deeper than this fail the file: the close count of a part is a byte.
constexpr int kMaxObjectDepth = 255;

// The part one group of faces becomes, with its vertex keys and the indices that find them.
struct MeshTextGroup {
  struct Key {
    int32_t position, texture, normal;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return static_cast<size_t>(k.position) * 0x9E3779B1u ^ static_cast<size_t>(k.texture) * 0x85EBCA77u ^
             static_cast<size_t>(k.normal) * 0xC2B2AE3Du;
    }
  };

  CMeshPart* part = nullptr;
  MeshTextBlock* block = nullptr;
  std::vector<MeshVertex> vertices;
  std::vector<MeshVertexKey> keys;
  std::unordered_map<Key, int32_t, KeyHash> byKey;                 // first vertex of (p, t, n)
  std::unordered_map<Key, int32_t, KeyHash> byPositionAndNormal;   // first of (p, -, n)
  std::unordered_map<int32_t, int32_t> byPosition, byNormal;       // first of p, of n
  int32_t lastMaster = -1;
};

// The end of an Object block: the faces grouped by material into the block's part and new parts
// after the chain's end, their vertices, triangles and tangents; the root block's keys saved.
int FinishObjectBlock(CMeshObject& model, CMeshPart* part, MeshTextRead& read, MeshTextBlock& block,
                      int32_t& closes);
// The tangent basis of a part's vertices from its triangles.
void ComputeMeshTangents(CMeshPart* part);

// u and v of the part's counted vertices times the scale; a scale of 0 (no renderer has set one
// yet) leaves them as they are rather than all 0.
void ScaleMeshTexCoords(CMeshPart* part, float scale);
// The loader's two mesh kinds.
CModelKind& TextMeshKind();
CModelKind& BinaryMeshKind();
