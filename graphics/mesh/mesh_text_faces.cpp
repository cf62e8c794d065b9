// The end of a mesh text Object block: faces grouped by material into parts, their vertices made
// unique by key, double-sided faces, triangle flags and the tangent basis.
#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/mesh/mesh_text.h"

namespace {

// Turns a finished Object block's face list into the triangles and vertices of one or more parts.
// FinishObjectBlock sorts the faces by material and gives each non-empty run to BuildGroup, which
// turns face corners into shared vertices through AddVertex and collects the triangles. Vertices
// and triangles gather in vectors first and are copied into the part only once the whole run has
// succeeded; ComputeMeshTangents comes last because it reads both from the part. The normal list
// can grow during this work, since double-sided faces append negated normals to the block.
constexpr uint32_t kDoubleSided = 0x8000;
constexpr float kTangentEpsilon = 1e-7f;
constexpr float kNormalTolerance = 0.001f;

bool IndexIn(int32_t index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

// A face whose corners name entries the block has; -1 is no texture coordinate.
bool FaceIndicesValid(const MeshTextBlock& block, const MeshTextFace& face) {
  for (int k = 0; k < 3; ++k) {
    if (!IndexIn(face.positions[k], block.positions.size()) || !IndexIn(face.normals[k], block.normals.size()))
      return false;
    if (face.texCoords[k] != -1 && !IndexIn(face.texCoords[k], block.texCoords.size())) return false;
  }
  return true;
}

void Subtract(const float* a, const float* b, float* out) {
  for (int k = 0; k < 3; ++k) out[k] = a[k] - b[k];
}

void Cross(const float* a, const float* b, float* out) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

float Length(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Flags 1, 2 when the face looks up (unit normal z above 0.5), and the file's low 16 bits.
MeshTriangle MakeTriangle(const std::vector<MeshVertex>& vertices, const int corners[3], int32_t faceFlags) {
  const float* c0 = vertices[corners[0]].position;
  const float* c1 = vertices[corners[1]].position;
  const float* c2 = vertices[corners[2]].position;
  float a[3], b[3], normal[3];
  Subtract(c2, c1, a);
  Subtract(c1, c0, b);
  Cross(a, b, normal);
  float length = Length(normal);
  MeshTriangle triangle;
  for (int k = 0; k < 3; ++k) triangle.index[k] = static_cast<uint16_t>(corners[k]);
  triangle.flags = static_cast<uint16_t>(1 | (length > 0 && normal[2] / length > 0.5f ? 2 : 0) | (faceFlags & 0xFFFF));
  return triangle;
}

void TakeTexture(CMeshPart* part, CTexture* texture) {
  // The new reference is taken before the old one is released, so giving a part the texture it
  // already holds can't drop the last reference in between.
  if (texture) AddTextureRef(texture);
  if (part->texture) ReleaseTexture(part->texture);
  part->texture = texture;
}

// One group's faces (indices into the block's faces) built into the group's part.
bool BuildGroup(CMeshObject& model, MeshTextGroup& group, const std::vector<int32_t>& faces, size_t from,
                size_t to) {
  MeshTextBlock& block = *group.block;
  std::vector<MeshTriangle> triangles;
  triangles.reserve(to - from);
  for (size_t i = from; i < to; ++i) {
    const MeshTextFace face = block.faces[faces[i]];
    // AddVertex and FindOrAddNegatedNormal index the block's lists unchecked, so this test has to
    // come before them.
    if (!FaceIndicesValid(block, face)) return false;
    int corners[3];
    for (int k = 0; k < 3; ++k) {
      corners[k] = model.AddVertex(group, face.positions[k], face.texCoords[k], face.normals[k]);
      if (corners[k] < 0) return false;
    }
    triangles.push_back(MakeTriangle(group.vertices, corners, face.flags));
    if (!(face.flags & kDoubleSided)) continue;
    // The back side takes the corners as 0, 2, 1, which reverses the winding; MakeTriangle then
    // sees the opposite normal, so a face and its back get flag 2 independently.
    static const int kBackOrder[3] = {0, 2, 1};
    for (int j = 0; j < 3; ++j) {
      int k = kBackOrder[j];
      int negated = model.FindOrAddNegatedNormal(block, face.normals[k]);
      corners[j] = model.AddVertex(group, face.positions[k], face.texCoords[k], negated);
      if (corners[j] < 0) return false;
    }
    triangles.push_back(MakeTriangle(group.vertices, corners, face.flags));
  }
  CMeshPart* part = group.part;
  int n = static_cast<int>(group.vertices.size());
  part->SetSize(n);
  if (n) memcpy(part->GetData(), group.vertices.data(), n * sizeof(MeshVertex));
  part->vertexCount = n;
  int t = static_cast<int>(triangles.size());
  part->triangles.SetSize(t);
  if (t) memcpy(part->triangles.GetData(), triangles.data(), t * sizeof(MeshTriangle));
  ComputeMeshTangents(part);
  return true;
}

// The faces of materials 0..count-1 in material order, file order kept within a material; the
// first entry of each material's run in `starts` (count + 1 entries). Other faces are dropped.
std::vector<int32_t> SortByMaterial(const MeshTextBlock& block, int count, std::vector<size_t>& starts) {
  starts.assign(count + 1, 0);
  for (const MeshTextFace& face : block.faces)
    if (face.material >= 0 && face.material < count) ++starts[face.material + 1];
  for (int m = 0; m < count; ++m) starts[m + 1] += starts[m];
  std::vector<int32_t> order(starts[count]);
  std::vector<size_t> next(starts.begin(), starts.end() - 1);
  for (size_t i = 0; i < block.faces.size(); ++i) {
    int m = block.faces[i].material;
    if (m >= 0 && m < count) order[next[m]++] = static_cast<int32_t>(i);
  }
  return order;
}

void SaveRootKeys(const std::vector<MeshVertexKey>& keys) {
  int n = static_cast<int>(keys.size());
  MeshRootVertexKeys.SetSize(n);
  if (n) memcpy(MeshRootVertexKeys.GetData(), keys.data(), n * sizeof(MeshVertexKey));
}

void SetDefaultBasis(MeshVertex& v) {
  const float tangent[3] = {1, 0, 0}, binormal[3] = {0, 1, 0}, cross[3] = {0, 0, 1};
  memcpy(v.tangent, tangent, sizeof tangent);
  memcpy(v.binormal, binormal, sizeof binormal);
  memcpy(v.tangentCrossBinormal, cross, sizeof cross);
}

void NormaliseBasis(MeshVertex& v) {
  float lt = Length(v.tangent), lb = Length(v.binormal);
  // Happens when no usable triangle reached the vertex, as in a group without texture coordinates,
  // or when the sums cancelled out.
  if (lt <= kTangentEpsilon || lb <= kTangentEpsilon) return SetDefaultBasis(v);
  for (int k = 0; k < 3; ++k) v.tangent[k] /= lt, v.binormal[k] /= lb;
  float cross[3];
  Cross(v.tangent, v.binormal, cross);
  float lc = Length(cross);
  if (lc <= kTangentEpsilon) return SetDefaultBasis(v);
  // The cross product was taken before the binormal is negated, and its sign is then chosen to lie
  // on the normal's side. The negation fits AddVertex's flipped v: the binormal ends up pointing
  // along the file's rising v.
  float dot = 0;
  for (int k = 0; k < 3; ++k) {
    cross[k] /= lc;
    v.binormal[k] = -v.binormal[k];
    dot += v.normal[k] * cross[k];
  }
  for (int k = 0; k < 3; ++k) v.tangentCrossBinormal[k] = dot < 0 ? -cross[k] : cross[k];
}

}  // namespace

int CMeshObject::AddVertex(MeshTextGroup& group, int position, int texture, int normal) {
  using Key = MeshTextGroup::Key;
  // A corner without texture coordinates accepts the first vertex of its position and normal
  // whatever that vertex's texture: one made for (4, 7, 2) also answers (4, -1, 2). The reverse
  // doesn't hold, as byKey compares the texture too.
  const auto& index = texture == -1 ? group.byPositionAndNormal : group.byKey;
  auto found = index.find(Key{position, texture, normal});
  if (found != index.end()) return found->second;
  int32_t made = static_cast<int32_t>(group.vertices.size());
  // The limit of 50000 also keeps each index inside 16 bits and below kNoMeshVertex, so the casts
  // below lose nothing.
  if (made >= kMaxPartVertices) return -1;
  const MeshTextBlock& block = *group.block;
  MeshVertex v{};
  memcpy(v.position, block.positions[position].value, sizeof v.position);
  memcpy(v.normal, block.normals[normal].value, sizeof v.normal);
  if (texture != -1) {
    v.u = block.texCoords[texture].u;
    v.v = 1.0f - block.texCoords[texture].v;
  }
  // Masters form a list through nextMaster in the order they were made. Vertices 0, 1, 2 at
  // positions 5, 5, 9 get positionMaster 0, 0, 2, and vertex 0 links to 2, which ends the list.
  auto master = group.byPosition.find(position);
  if (master != group.byPosition.end()) {
    v.positionMaster = static_cast<uint16_t>(master->second);
    v.nextMaster = 0;
  } else {
    v.positionMaster = static_cast<uint16_t>(made);
    v.nextMaster = kNoMeshVertex;
    if (group.lastMaster >= 0) group.vertices[group.lastMaster].nextMaster = static_cast<uint16_t>(made);
    group.lastMaster = made;
    group.byPosition.emplace(position, made);
  }
  // Looked up before the emplace, so the first vertex with a normal doesn't link to itself.
  // emplace leaves an existing entry alone, which is what keeps these maps pointing at the first
  // vertex.
  auto sameNormal = group.byNormal.find(normal);
  v.sameNormal = sameNormal != group.byNormal.end() ? static_cast<uint16_t>(sameNormal->second) : kNoMeshVertex;
  group.byNormal.emplace(normal, made);
  group.vertices.push_back(v);
  group.keys.push_back({position, texture, normal, made});
  group.byKey.emplace(Key{position, texture, normal}, made);
  group.byPositionAndNormal.emplace(Key{position, -1, normal}, made);
  return made;
}

int CMeshObject::FindOrAddNegatedNormal(MeshTextBlock& block, int normal) {
  const float* n = block.normals[normal].value;
  // A copy, because n points into the vector that push_back may reallocate.
  const MeshTextPoint negated = {{-n[0], -n[1], -n[2]}};
  for (size_t i = 0; i < block.normals.size(); ++i) {
    const float* c = block.normals[i].value;
    if (std::fabs(c[0] - negated.value[0]) < kNormalTolerance && std::fabs(c[1] - negated.value[1]) < kNormalTolerance &&
        std::fabs(c[2] - negated.value[2]) < kNormalTolerance)
      return static_cast<int>(i);
  }
  block.normals.push_back(negated);
  return static_cast<int>(block.normals.size() - 1);
}

int FinishObjectBlock(CMeshObject& model, CMeshPart* part, MeshTextRead& read, MeshTextBlock& block,
                      int32_t& closes) {
  int materials = read.materials.GetSize();
  std::vector<size_t> starts;
  std::vector<int32_t> order = SortByMaterial(block, materials, starts);
  int groups = 0;
  std::vector<MeshVertexKey> rootKeys;
  for (int m = 0; m < materials; ++m) {
    // Materials without faces make no part. If no material has any, the block's own part keeps its
    // texture and gets no vertices, yet the block still counts as closed below.
    if (starts[m] == starts[m + 1]) continue;
    MeshTextGroup group;
    group.block = &block;
    group.part = part;
    if (groups++ > 0) {
      group.part = new CMeshPart();
      // Child blocks that ended inside this one left their closes pending. The first extra part
      // carries them, bringing the walk back to this block's level; for one ended child its close
      // count is 1. The count is then zeroed so that later parts don't leave those levels again.
      group.part->flags = static_cast<uint32_t>(closes) & kPartCloseMask;
      read.last->next = group.part;
      read.last = group.part;
      closes = 0;
    }
    TakeTexture(group.part, read.materials[m]);
    // A new part is already linked into the chain here, so on failure it is deleted together with
    // the model.
    if (!BuildGroup(model, group, order, starts[m], starts[m + 1])) return 0;
    if (group.part == model.Parts()) rootKeys = std::move(group.keys);
  }
  if (part == model.Parts()) {
    read.rootPositions = static_cast<int>(block.positions.size());
    // The keys describe the vertices of the root part alone, so they are saved only when the block
    // wasn't split over several materials.
    if (groups <= 1) SaveRootKeys(rootKeys);
  }
  ++closes;
  return 1;
}

void ComputeMeshTangents(CMeshPart* part) {
  int n = part->GetSize();
  for (int i = 0; i < n; ++i) {
    memset((*part)[i].tangent, 0, sizeof(float) * 3);
    memset((*part)[i].binormal, 0, sizeof(float) * 3);
  }
  for (int t = 0; t < part->triangles.GetSize(); ++t) {
    MeshVertex* c[3];
    for (int k = 0; k < 3; ++k) c[k] = &(*part)[part->triangles[t].index[k]];
    float e1[3], e2[3];
    Subtract(c[1]->position, c[0]->position, e1);
    Subtract(c[2]->position, c[0]->position, e2);
    float du1 = c[1]->u - c[0]->u, dv1 = c[1]->v - c[0]->v;
    float du2 = c[2]->u - c[0]->u, dv2 = c[2]->v - c[0]->v;
    float d = du1 * dv2 - du2 * dv1;
    // Texture coordinates that span no area give no direction, and dividing by d would blow up the
    // sums.
    if (std::fabs(d) <= kTangentEpsilon) continue;
    for (int k = 0; k < 3; ++k) {
      float tangent = (dv2 * e1[k] - dv1 * e2[k]) / d;
      float binormal = (du1 * e2[k] - du2 * e1[k]) / d;
      // Contributions are summed without being normalised, so triangles with more stretch per
      // texture unit weigh more.
      for (MeshVertex* v : c) v->tangent[k] += tangent, v->binormal[k] += binormal;
    }
  }
  for (int i = 0; i < n; ++i) NormaliseBasis((*part)[i]);
}
