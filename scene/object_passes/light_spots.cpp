// Light spots: each collected mesh's and each player helicopter's lights, in the object's
// transform with its heading and texture frames handed to the model.
#include "scene/object_passes/light_spots.h"

#include "graphics/mesh_object.h"
#include "scene/object_drawing.h"
#include "scene/object_passes/pass_context.h"
#include "scene/world_renderer.h"
#include "world/map_object.h"

namespace object_passes {
namespace {

void DrawLightsOf(CMapObject* object) {
  CObjectModel* model = object->model;
  if (!model) return;
  SetObjectTransform(object->x, object->y, object->z, object->heading, object->pitch, object->roll);
  drawHeading = object->heading;
  drawBarrel = 0;
  for (int i = 0; i < 4; ++i) model->currentFrames[i] = object->animFrames[i];
  model->DrawLightsA(object);
  model->DrawLightsB(object);
}

}  // namespace

void DrawMeshLightSpots() {
  if (!PassOptions().meshSpots) return;
  for (int i = 0; i < WorldDrawLists.meshes.GetSize(); ++i) DrawLightsOf(WorldDrawLists.meshes[i]);
}

void DrawPlayerLightSpots() {
  if (!PassOptions().meshSpots) return;
  ForEachHelicopterSlot([](const CArcadePlayerSlot& slot) { DrawLightsOf(slot.helicopter); });
}

}  // namespace object_passes
