// Drawing a mesh for one world object: each part through the transform slot and the triangle
// slot, the snow pass, the equipment in the missile slots and its children, and skinned drawing.
#include <cstring>

#include "core/math_tables.h"
#include "graphics/matrix.h"
#include "graphics/mesh/mesh_walk.h"
#include "graphics/mesh_object.h"
#include "graphics/model_object_access.h"
#include "graphics/scene_state.h"
#include "graphics/texture.h"

namespace {

// Counts the draws in progress for the slot query's check.
struct CDrawScope {
  // Tied to the object's lifetime, so the count drops again on return. It nests when equipment
  // drawn from inside a mesh is itself a mesh.
  CDrawScope() { ++meshDrawNesting; }
  ~CDrawScope() { --meshDrawNesting; }
};

bool TakesSnow(const CTexture* texture) {
  if (!texture) return true;
  if (texture->drawFlags & (kTextureQuarterStepU | kTextureScrollU | kTextureHasAlpha)) return false;
  return texture->variantMask == 0 && texture->layerMask == 0;
}

void DrawSnow(CMeshPart* part) {
  if (!MeshSnowLayer || !RendererOps.snowTextureFrame || !TakesSnow(part->texture)) return;
  // Replaces the part's own texture coordinates, so the snow pass has to follow the part's normal
  // drawing.
  RendererOps.RenderSetMeshUV(part, 0.0f, 1.0f, 0.0f, 1.0f);
  int32_t frame = RendererOps.textureFrame;
  RendererOps.textureFrame = RendererOps.snowTextureFrame;
  RendererOps.RenderMeshTriangles(FixedTextures[eSnowTexture], &part->triangles, 2);
  // Put back so that later parts use the caller's frame again.
  RendererOps.textureFrame = frame;
}

// M := the mounting of a child at the offset (model units), turned by its heading.
void MountAt(const float* offset, int heading) {
  // Adding 64 steps is a quarter turn: with a sine of 1 and a cosine of 0 at step 64, heading 0
  // leaves the axes unturned and applies just the offset.
  int j = (heading + 64) & 255;
  float sn = SinTable[j], cs = CosTable[j];
  const float local[4][4] = {{sn, -cs, 0, 0}, {cs, sn, 0, 0}, {0, 0, 1, 0}, {offset[0], offset[1], offset[2], 1}};
  // Changes the current matrix in place, so callers push it first.
  MatrixMultiply(&modelMatrix[0][0], &local[0][0]);
}

// The object's first model at its own frames; 0 without a model.
int DrawObjectModel(CPersistentObject* object, CObjectModel** model, int kind, int extra) {
  CModelObjectAccess& access = ModelObjectAccess();
  *model = access.GetFirstModel(object);
  // The caller's pointer is null in this case, which tells it that there is nothing to mount
  // children on.
  if (!*model) return 0;
  uint8_t frames[4];
  access.GetAnimationFrames(object, frames);
  // The frames are stored in the model itself, so they must be set before its Draw.
  for (int i = 0; i < 4; ++i) (*model)->currentFrames[i] = frames[i];
  return (*model)->Draw(object, kind, extra);
}

// A child mounted at an entry of the carrier model's first point table.
int DrawChild(CPersistentObject* child, const CObjectModel* carrierModel, int entry, int kind, int extra,
              CObjectModel** childModel) {
  CModelObjectAccess& access = ModelObjectAccess();
  // The matrix stays pushed on return. The caller pops it, after drawing whatever is mounted on
  // this child in the child's own space.
  PushModelMatrix();
  MountAt(carrierModel->pointTable1[entry], access.GetHeading(child));
  drawBarrel = access.GetBarrelAngle(child);
  int result = DrawObjectModel(child, childModel, kind, extra);
  return result;
}

int DrawAttachedObjects(CPersistentObject* equipment, const CObjectModel* model, int kind, int extra) {
  CModelObjectAccess& access = ModelObjectAccess();
  int result = 0;
  // Attached object a sits at entry a of the carrier's table. Below it one more level is drawn,
  // the child's attached object 0, and nothing deeper.
  for (int a = 0; a < 4; ++a) {
    CPersistentObject* child = access.GetAttachedObject(equipment, a);
    if (!child) continue;
    CObjectModel* childModel = nullptr;
    result |= DrawChild(child, model, a, kind, extra, &childModel);
    CPersistentObject* grandchild = childModel ? access.GetAttachedObject(child, 0) : nullptr;
    if (grandchild) {
      CObjectModel* grandchildModel = nullptr;
      result |= DrawChild(grandchild, childModel, 0, kind, extra, &grandchildModel);
      // One pop for each DrawChild, innermost first, even if that object had no model.
      PopModelMatrix();
    }
    PopModelMatrix();
  }
  return result;
}

// Dividing by max + 1 keeps the result within 0..15 for hit points from 0 to max: 25 of 100 gives
// 75 * 16 / 101 = 11, and 0 of 100 gives 15.
uint32_t DamageShade(int hp, int max) { return max > 0 ? static_cast<uint32_t>(((max - hp) * 16) / (max + 1)) : 0; }

}  // namespace

int CMeshObject::DrawEquipment(const CMeshPart* part, CPersistentObject* object, int kind, int extra) {
  if (!object) return 0;
  CModelObjectAccess& access = ModelObjectAccess();
  int result = 0;
  int32_t snow = RendererOps.snowTextureFrame;
  // With a frame of 0 DrawSnow returns at once, so equipment and its children get no snow; the old
  // value returns after the loop.
  RendererOps.snowTextureFrame = 0;
  for (int i = 0; i < 4; ++i) {
    if (!(part->flags & (kPartMissileFlag1 << i))) continue;
    CPersistentObject* equipment = access.GetEquipment(object, i);
    if (!equipment) continue;
    int32_t frame = RendererOps.textureFrame;
    uint32_t colour = static_cast<uint32_t>(access.GetColourIndex(equipment));
    uint32_t shade = DamageShade(access.GetHitPoints(equipment), access.GetMaxHitPoints(equipment));
    // Colour starts at bit 12 and shade at bit 24: colour 3 with shade 5 gives 0x05003000. A
    // colour of 4096 or more would run into the shade.
    RendererOps.textureFrame = static_cast<int32_t>((colour | shade << 12) << 12);
    PushModelMatrix();
    // Points 4 to 7 are those filled by the MI slots, which also set the flag tested above.
    const AttachPoint& point = attachPoints[4 + i];
    // Undoes the 8 fraction bits of the stored point to get model units back.
    const float offset[3] = {point.x / 256.0f, point.y / 256.0f, point.z / 256.0f};
    MountAt(offset, access.GetHeading(equipment));
    drawHeading = (access.GetHeading(equipment) + 64) & 255;
    drawBarrel = access.GetBarrelAngle(equipment);
    drawRotor = access.GetRotorAngle(equipment) & 255;
    CObjectModel* model = nullptr;
    result |= DrawObjectModel(equipment, &model, kind, extra);
    // Must come before the pop, since the attached objects are placed relative to this equipment.
    if (model) result |= DrawAttachedObjects(equipment, model, kind, extra);
    PopModelMatrix();
    RendererOps.textureFrame = frame;
  }
  RendererOps.snowTextureFrame = snow;
  return result;
}

int CMeshObject::Draw(CPersistentObject* object, int kind, int extra) {
  CDrawScope scope;
  int result = 0;
  mesh_walk::ApplyRootTranslation(this);
  mesh_walk::WalkParts(this, [&](const CMeshPart* constPart) {
    CMeshPart* part = const_cast<CMeshPart*>(constPart);
    // Picking depends on the transform's result, but the triangles are submitted either way. The
    // transform comes first because both steps work on its output.
    if (RendererOps.RenderTransformMesh(part)) result |= RendererOps.RenderPickTriangles(&part->triangles);
    RendererOps.RenderMeshTriangles(part->texture, &part->triangles, 1);
    DrawSnow(part);
    // Comes last for the part: drawing equipment can send other meshes through the same renderer
    // calls, so this part's triangles and snow must be done by then.
    if (part->flags & kPartMissileFlags) result |= DrawEquipment(part, object, kind, extra);
    return true;
  });
  return result;
}

// Skinned drawing: the parts are worked into the root's vertex range, then the root's triangles
// are projected and drawn once with the root's texture. There is no snow pass here.
int CMeshObject::DrawParts(CPersistentObject* object, int kind, int extra) {
  CDrawScope scope;
  int result = 0;
  // Clears the same range that is projected below, so nothing from an earlier draw enters the
  // skinning.
  RendererOps.RenderClearVertices(0, root.vertexCount);
  mesh_walk::ApplyRootTranslation(this);
  mesh_walk::WalkParts(this, [&](const CMeshPart* part) {
    if (RendererOps.RenderSkinMesh(&root, const_cast<CMeshPart*>(part)))
      result |= RendererOps.RenderPickTriangles(&const_cast<CMeshPart*>(part)->triangles);
    return true;
  });
  RendererOps.RenderProjectVertices(root.texture, &root.triangles, 1, 0, root.vertexCount);
  RendererOps.RenderMeshTriangles(root.texture, &root.triangles, 1);
  RendererOps.RenderClearVertices(0, root.vertexCount);
  // Equipment waits for a second walk, because its drawing could otherwise disturb the vertices
  // between skinning and the root's draw.
  mesh_walk::WalkParts(this, [&](const CMeshPart* part) {
    if (part->flags & kPartMissileFlags) result |= DrawEquipment(part, object, kind, extra);
    return true;
  });
  return result;
}
