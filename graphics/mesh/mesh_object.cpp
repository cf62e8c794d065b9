// The mesh object's life: creation, the chain's destruction, texture reloads and the skin set-up.
#include "graphics/mesh_object.h"

#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/str_printf.h"
#include "graphics/matrix.h"
#include "graphics/mesh/mesh_walk.h"
#include "graphics/texture.h"

// Owns what a mesh holds and prepares its skin data. The parts form a singly linked chain that
// starts at the embedded root, so destruction deletes the parts after root but only releases the
// textures root and the shadows hold. Skin set-up reads the shared MeshRootVertexKeys, turns the
// file position indices in the parts' weights into vertex indices, and stores for each part the
// inverse of the matrix the walk has reached there. The keys must be filled before PrepareSkin
// runs, because it empties them at its end.
CGrowableArray<MeshVertexKey> MeshRootVertexKeys;

namespace {

void ReleasePartTexture(CMeshPart* part) {
  if (part->texture) ReleaseTexture(part->texture);
  part->texture = nullptr;
}

void ReleaseCounted(CTexture*& texture) {
  if (texture) ReleaseTexture(texture);
  texture = nullptr;
}

}  // namespace

CMeshObject::CMeshObject() = default;

CMeshObject::~CMeshObject() {
  CMeshPart* part = root.next;
  root.next = nullptr;
  // The successor is read before the delete, since the part's memory is gone afterwards. Root is a
  // member of the mesh and so is never deleted here.
  while (part) {
    CMeshPart* following = part->next;
    part->next = nullptr;
    ReleasePartTexture(part);
    delete part;
    part = following;
  }
  ReleasePartTexture(&root);
  for (CTexture*& texture : shadowTextures) ReleaseCounted(texture);
  ReleaseCounted(overheadShadow);
}

void CMeshObject::AppendPart(CMeshPart* part) {
  CMeshPart* last = &root;
  while (last->next) last = last->next;
  last->next = part;
}

CObjectModel* CreateMeshObject() { return new CMeshObject; }

void CMeshObject::ResolveTextures() {
  for (CMeshPart* part = &root; part; part = part->next) {
    if (!part->texture) continue;
    const char* name = part->texture->name.c_str();
    const char* slash = strrchr(name, '\\');
    // Only the name after the last backslash is kept, so "old\wall.bmp" is tried as "wall.bmp" in
    // each directory in turn. The copy keeps the path independent of the texture's own name string
    // while the texture is being replaced.
    std::string file = slash ? slash + 1 : name;
    for (int d = 0; d < kModelTextureDirCount; ++d) {
      std::string path = pal::StrPrintf("%s\\%s", GetModelTextureDirectory(d).c_str(), file.c_str());
      if (ReplaceTextureFile(part->texture, path.c_str())) break;
    }
  }
}

namespace {

// The root's vertices by file position index, in key order.
using CVerticesByPosition = std::unordered_map<int32_t, std::vector<int32_t>>;

CVerticesByPosition IndexRootKeys(int rootVertexCount) {
  CVerticesByPosition byPosition;
  for (int k = 0; k < MeshRootVertexKeys.GetSize(); ++k) {
    const MeshVertexKey& key = MeshRootVertexKeys[k];
    // An entry is created only together with a vertex, so no list is empty and ExpandWeights can
    // take list[0] unchecked.
    if (key.vertex >= 0 && key.vertex < rootVertexCount) byPosition[key.position].push_back(key.vertex);
  }
  return byPosition;
}

// Each weight's position index replaced by its first vertex, the further vertices of the same
// position appended; weights whose position made no root vertex are dropped.
void ExpandWeights(CMeshPart* part, const CVerticesByPosition& byPosition) {
  std::vector<int32_t> vertices, extraVertices;
  std::vector<float> weights, extraWeights;
  int n = part->weightVertices.GetSize() < part->weights.GetSize() ? part->weightVertices.GetSize()
                                                                     : part->weights.GetSize();
  for (int i = 0; i < n; ++i) {
    auto found = byPosition.find(part->weightVertices[i]);
    if (found == byPosition.end()) continue;
    const std::vector<int32_t>& list = found->second;
    vertices.push_back(list[0]);
    weights.push_back(part->weights[i]);
    // If position 5 made vertices 7, 12 and 20 with weight 0.5, and position 6 made vertex 8 with
    // weight 1, the result is vertices 7, 8, 12, 20 with weights 0.5, 1, 0.5, 0.5.
    for (size_t k = 1; k < list.size(); ++k) {
      extraVertices.push_back(list[k]);
      extraWeights.push_back(part->weights[i]);
    }
  }
  vertices.insert(vertices.end(), extraVertices.begin(), extraVertices.end());
  weights.insert(weights.end(), extraWeights.begin(), extraWeights.end());
  int count = static_cast<int>(vertices.size());
  part->weightVertices.SetSize(count);
  part->weights.SetSize(count);
  if (count == 0) return;
  memcpy(part->weightVertices.GetData(), vertices.data(), count * sizeof(int32_t));
  memcpy(part->weights.GetData(), weights.data(), count * sizeof(float));
}

}  // namespace

int CMeshObject::PrepareSkin() {
  PushModelMatrix();
  // Taken after the push, so the levels the walk opens can be left again before the matching pop.
  int floor = matrixStackDepth;
  static const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  memcpy(modelMatrix, identity, sizeof modelMatrix);
  CVerticesByPosition byPosition = IndexRootKeys(root.vertexCount);
  mesh_walk::ApplyRootTranslation(this);
  bool done = mesh_walk::WalkParts(this, [&](const CMeshPart* constPart) {
    CMeshPart* part = const_cast<CMeshPart*>(constPart);
    ExpandWeights(part, byPosition);
    memcpy(part->bindInverse, modelMatrix, sizeof modelMatrix);
    // A matrix without an inverse stops the walk at this part. The clean-up below still runs, and
    // the method returns 0.
    return MatrixInverse(&part->bindInverse[0][0]) != 0;
  });
  mesh_walk::LeaveLevels(matrixStackDepth - floor, floor);
  MeshRootVertexKeys.SetSize(0, -1, 1);
  PopModelMatrix();
  return done ? 1 : 0;
}
