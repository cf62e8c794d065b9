// The shadows of the collected objects and the player helicopters: footprint and blob shadows
// and projected mesh shadows, either drawn at once or laid on the terrain as decals whose
// buffer sets are kept until later in the frame.
#pragma once

#include <cstdint>

#include "core/array.h"

class CObjectModel;

// The object passes of the world frame (the frame's pass functions forward here).
namespace object_passes {

// The buffer sets the decals of this view's shadows returned, in the order they were laid.
extern CGrowableArray<int32_t> ShadowDecalBuffers;

// Surface view, before the objects: footprint, blob and decal shadows ("MeshShadows" on).
void DrawObjectShadows();
// Forgets the decal buffers of the last view.
void ClearShadowDecalBuffers();
// After the objects: the decal buffers in order, then the at-once shadows of kinds 6 and 11.
void DrawShadowDecals();

// The shadows of one object, the model matrix holding its transform. The key selects the frame
// of the blob texture (kind - 2, damage level in bits 24-27).
void DrawBlobShadow(uint32_t key);
// Only at exact quarter headings; a model without a shadow texture casts none.
void DrawFootprintShadow(int heading, CObjectModel* model);
// Form 1 draws triangles at once; forms 2 and 3 lay a decal. lengthOffset in 1/256 units.
void DrawProjectedShadow(int form, float lengthOffset, int heading, CObjectModel* model);

}  // namespace object_passes
