// The per-part walk that drawing, the slot query and the skin set-up share: levels left and
// opened on the model matrix stack and each opening part's own transform.
#pragma once

#include "graphics/mesh_object.h"

namespace mesh_walk {

// The current frame of the part's animation; an index outside 0..3 reads as 0.
int CurrentFrame(const CObjectModel* model, const CMeshPart* part);

// The key of a list for the part's current frame: the last key past the end, null for none.
template <class Key>
const Key* KeyAt(const CGrowableArray<Key>& keys, const CObjectModel* model, const CMeshPart* part) {
  int n = keys.GetSize();
  if (n == 0) return nullptr;
  int frame = CurrentFrame(model, part);
  return &keys[frame < n ? frame : n - 1];
}

// Leaves `count` levels, never below `floor`: M becomes the matrix saved at the level reached.
void LeaveLevels(int count, int floor);
// Translation row += p.x x row 0 + p.y x row 1 + p.z x row 2.
void TranslateModelMatrix(const float* p);
// M := the viewer-facing turn x M for the object heading.
void TurnToViewer(int heading);
// The part's own transform after its level was opened.
void TransformPart(const CObjectModel* model, const CMeshPart* part);
// The root's translation key at entry 1 of the current frames; null without keys.
const MeshKeyTriple* RootTranslationKey(const CMeshObject* model);
// The root's translation key added to M's translation unturned; meshAnimPhase the root's frame.
void ApplyRootTranslation(const CMeshObject* model);

// Walks the chain from the stack depth it finds; `visit(part)` returns false to stop at that
// part (the levels stay as they are). True when the walk ran to the end, its levels left.
template <class Visit>
bool WalkParts(const CMeshObject* model, Visit visit) {
  int floor = matrixStackDepth;
  for (const CMeshPart* part = model->Parts(); part; part = part->next) {
    int close = part->flags & kPartCloseMask;
    if (close) LeaveLevels(close, floor);
    if (part->flags & kPartOpensLevel) {
      PushModelMatrix();
      TransformPart(model, part);
    }
    if (!visit(part)) return false;
  }
  LeaveLevels(model->closeCount - 1, floor);
  return true;
}

// Visits the parts with their depth by the file rule (depth + opens - closes).
template <class Visit>
void ForEachPartDepth(const CMeshObject* model, Visit visit) {
  int depth = 0;
  for (const CMeshPart* part = model->Parts(); part; part = part->next) {
    depth += ((part->flags & kPartOpensLevel) ? 1 : 0) - static_cast<int>(part->flags & kPartCloseMask);
    if (!visit(part, depth)) return;
  }
}

}  // namespace mesh_walk
