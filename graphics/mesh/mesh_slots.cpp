// Where a mesh's missile slots are: the model-space query at given frames, the quick query of
// the weapons and the barrel's rest angle.
#include <cassert>
#include <cstring>

#include "core/math_tables.h"
#include "graphics/mesh/mesh_walk.h"
#include "graphics/mesh_object.h"

// Finds the model-space position of a missile slot in two ways. GetSlotPosition walks the part
// matrices for the given frames and overwrites the model matrix, heading and current frames, so it
// must not run during a draw. GetMeshSlotPosition leaves the model unchanged and uses only one
// pivot and the angle tables; it numbers the slots 0 to 3 where the full query takes 4 to 7.
int CMeshObject::GetSlotPosition(int frame0, int frame1, int frame2, int frame3, int slot, int16_t out[3]) {
  assert(meshDrawNesting == 0 && "slot queries overwrite the model matrix");
  if (slot < 4 || slot > 7) return 0;
  static const float base[4][4] = {{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  memcpy(modelMatrix, base, sizeof modelMatrix);
  drawHeading = 0;
  const int frames[4] = {frame0, frame1, frame2, frame3};
  for (int i = 0; i < 4; ++i) currentFrames[i] = static_cast<uint16_t>(frames[i]);
  mesh_walk::ApplyRootTranslation(this);
  int floor = matrixStackDepth;
  uint32_t flag = kPartMissileFlag1 << (slot - 4);
  const AttachPoint& point = attachPoints[slot];
  bool found = !mesh_walk::WalkParts(this, [&](const CMeshPart* part) {
    if (!(part->flags & flag)) return true;
    // Words become units for the product and words again in the result. Under the base matrix
    // alone, point (256, 128, 64) gives (128, -256, 64), the same quarter turn the quick query
    // writes out by hand.
    const float p[3] = {point.x / 256.0f, point.y / 256.0f, point.z / 256.0f};
    for (int c = 0; c < 3; ++c) {
      float v = p[0] * modelMatrix[0][c] + p[1] * modelMatrix[1][c] + p[2] * modelMatrix[2][c] + modelMatrix[3][c];
      out[c] = static_cast<int16_t>(static_cast<int>(v * 256.0f));
    }
    return false;
  });
  // A walk stopped by the callback can leave levels open, so the depth is put back.
  if (found) matrixStackDepth = floor;
  return found ? 1 : 0;
}

void GetMeshSlotPosition(const CMeshObject* model, int16_t out[3], int slot, int angle) {
  // This marker is what the caller gets for a slot out of range or a slot that no part carries.
  out[0] = out[1] = out[2] = kUnusedPoint;
  if (slot < 0 || slot > 3) return;
  uint32_t flag = kPartMissileFlag1 << slot;
  const AttachPoint& p = model->attachPoints[4 + slot];
  mesh_walk::ForEachPartDepth(model, [&](const CMeshPart* part, int depth) {
    if (!(part->flags & flag)) return true;
    if (depth == 1) {
      // The mask wraps any angle into the 256 table entries: 260 becomes 4 and -1 becomes 255. The
      // point is turned in its x-z plane about the pivot before the quarter turn is applied.
      int a = angle & 255;
      float ca = CosTable[a], sa = SinTable[a];
      int t1 = static_cast<int>(ca * p.x - sa * p.z);
      int t2 = static_cast<int>(ca * p.z + sa * p.x);
      out[0] = static_cast<int16_t>(p.y + static_cast<int>(part->pivot[1] * 256.0f));
      out[1] = static_cast<int16_t>(-(static_cast<int>(part->pivot[0] * 256.0f) + t1));
      out[2] = static_cast<int16_t>(t2 + static_cast<int>(part->pivot[2] * 256.0f));
    } else {
      out[0] = p.y;
      out[1] = static_cast<int16_t>(-p.x);
      out[2] = p.z;
    }
    return false;
  });
}

uint8_t HasMeshFlag200(const CMeshObject* model) {
  for (const CMeshPart* part = model->Parts(); part; part = part->next)
    if (part->flags & kPartBarrel) return part->barrelAngle;
  return 0;
}
