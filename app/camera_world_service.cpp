// The cameras' world service over the world slots, the level grid and the map objects.
#include "app/camera_world_service.h"

#include "graphics/camera_world.h"
#include "world/game_flow_state.h"
#include "world/level_grid.h"
#include "world/map_object.h"
#include "world/world.h"

namespace {

// The world of a slot, or null.
CWorld* SlotWorld(int slot) { return slot >= 0 && slot < 4 ? WorldSlots.slots[slot] : nullptr; }

// The cast gives null both for a null object and for one that is not a map object, so the callers
// below need a single test to cover both.
const CMapObject* AsMapObject(CPersistentObject* object) { return dynamic_cast<const CMapObject*>(object); }

// The class holds no state of its own: each call reads the world slots and the grid afresh, so a
// world loaded or dropped between two calls shows up in the next answer.
class CWorldCameraService : public CCameraWorld {
 public:
  // Hands back the world that was current, for the caller to pass to RestoreCurrentWorld; nested
  // selections must be restored in reverse order. A slot outside 0 to 3, or an empty one, makes
  // the current world null and does not keep the old one.
  CWorld* SelectSlotWorld(int slot) override {
    CWorld* previous = WorldSlots.current;
    WorldSlots.current = SlotWorld(slot);
    return previous;
  }
  void RestoreCurrentWorld(CWorld* previous) override { WorldSlots.current = previous; }
  int HasWorld(int slot) override { return SlotWorld(slot) != nullptr; }
  CCameraArea GetArea(int slot) override {
    CWorld* world = SlotWorld(slot);
    if (!world) return {0, 0, 0, 0};
    const CGridRect& area = world->GetArea();
    return {area.left, area.top, area.right, area.bottom};
  }
  int GetMargin(int slot) override {
    CWorld* world = SlotWorld(slot);
    return world ? world->margin : 0;
  }
  // The mission host does not carry its game rectangle yet, so no world limits its view.
  CCameraArea GetVisibleLimits(int) override { return {0, 0, 0, 0}; }
  int GetVisibleOverride(CCameraArea*) override { return 0; }
  int GroundSample(int cellX, int cellY) override {
    // Only the low 13 bits count as height; the bits above them would otherwise outweigh any water
    // level. A stored 0x2064 gives 0x64, which is 100, so with water at 120 the result is 120. The
    // table is indexed row first, and the cell must lie inside the grid.
    int land = TerrainHeights[cellY][cellX] & 0x1FFF;
    int water = LiquidLevelAt(cellX, cellY);
    return land > water ? land : water;
  }
  uint32_t GetObjectFlags(CPersistentObject* object) override {
    return AsMapObject(object) ? object->GetFlags() : 0;
  }
  void GetObjectPosition(CPersistentObject* object, int* x, int* y) override {
    const CMapObject* mapObject = AsMapObject(object);
    *x = mapObject ? mapObject->GetX() : 0;
    *y = mapObject ? mapObject->GetY() : 0;
  }
  uint8_t GetObjectHeading(CPersistentObject* object) override {
    const CMapObject* mapObject = AsMapObject(object);
    return mapObject ? mapObject->heading : 0;
  }
  int IsObjectVisible(CPersistentObject* object) override {
    const CMapObject* mapObject = AsMapObject(object);
    // The viewing side is read at the time of the call, so the answer changes with it.
    return mapObject && mapObject->IsVisibleTo(ViewingSide);
  }
};

}  // namespace

CCameraWorld& WorldCameraService() {
  static CWorldCameraService service;
  return service;
}

void InstallWorldCameraService() { InstallCameraWorld(&WorldCameraService()); }
void RemoveWorldCameraService() { InstallCameraWorld(nullptr); }
