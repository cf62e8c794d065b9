// "Game.PlaceObject": objects of a type put on cells of the shown level, for looking at how the
// world draws them.
#include "game/place_object.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/console.h"
#include "world/game_flow_state.h"
#include "world/game_object.h"
#include "world/level_grid.h"
#include "world/object_creation.h"
#include "world/param_database.h"
#include "world/world_slots.h"

namespace {

// Hands back 0 so that PlaceObject can print the reason and fail in one return statement.
int RefusePlacement(const char* typeName, const char* why) {
  if (GetConsole()) GetConsole()->Print("Game.PlaceObject: %s %s", typeName, why);
  return 0;
}

struct CPlacementRequest {
  std::string type;
  int x, y;
};
// Filled by the console command and emptied by RunPendingPlacements, so a line entered before a
// level is shown can wait for its world.
std::vector<CPlacementRequest> g_requests;

void PlaceObjectCommand(const char* argument) {
  char name[128] = {};
  int x = 0, y = 0;
  // The width 127 leaves room for the terminator in name. All three fields must convert: "Tree 5"
  // gives 2 and prints the usage line, while text after the second number is ignored.
  if (!argument || std::sscanf(argument, "%127s %d %d", name, &x, &y) != 3) {
    if (GetConsole()) GetConsole()->Print("Game.PlaceObject: <type> <x> <y>");
    return;
  }
  g_requests.push_back({name, x, y});
}

}  // namespace

int PlaceObject(const char* typeName, int cellX, int cellY) {
  CWorld* world = WorldSlots.current;
  if (!world) return RefusePlacement(typeName, "has no world to go into");
  int32_t type = FindParamType(typeName);
  if (type < 0) return RefusePlacement(typeName, "is not a parameter type");
  // Checked before the object is created, so a refusal up to here leaves nothing to release.
  if (!IsGridCell(cellX, cellY)) return RefusePlacement(typeName, "lies outside the map");
  CCurrentWorld current(world);
  CGameObject* object = CreateObjectOfType(type, nullptr, 1);
  if (!object) return RefusePlacement(typeName, "could not be made");
  int placed = object->PlaceAtCell(cellX, cellY, 0, 0, 1);
  // The map's lists hold the object from here on.
  ReleasePersistentRef(object);
  return placed ? 1 : RefusePlacement(typeName, "could not be placed");
}

void RunPendingPlacements() {
  std::vector<CPlacementRequest> requests;
  // Takes the whole list first: each request is tried once, even when refused, and one queued
  // while these run waits for the next call.
  requests.swap(g_requests);
  for (const CPlacementRequest& r : requests) PlaceObject(r.type.c_str(), r.x, r.y);
}

void RegisterPlaceObjectCommand() {
  CConsoleEntry entry;
  RegisterConsoleEntry(entry.InitCommandString("Game.PlaceObject", PlaceObjectCommand));
}
