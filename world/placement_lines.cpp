// The readers of placement lines: objects of the current world made from mission lines and from
// the level editor's lines, owned, placed on their cells and given their share of hit points.
#include "world/placement_lines.h"

#include <algorithm>

#include "core/debug_screen.h"
#include "world/class_ids.h"
#include "world/class_registry.h"
#include "world/game_flow_players.h"
#include "world/game_flow_state.h"
#include "world/level_grid.h"
#include "world/map_hooks.h"
#include "world/map_object.h"
#include "world/object_creation.h"
#include "world/param_database.h"
#include "world/placement_hooks.h"
#include "world/placement_record.h"
#include "world/player.h"
#include "world/race_table.h"
#include "world/world_slots.h"

namespace {

// The kind code the editor's reader creates a missing player with.
constexpr int kSessionPlayerKind = 16;

void ReportSkipped(const char* missing, const char* line) {
  DebugPrintf("Placement line skipped, no %s yet: %.80s\n", missing, line);
}

// Levels are 0 (surface) and 1 (tunnels); the lines' higher levels are read as 1, and lower ones
// as 0, since a level is an index into the grid's two levels.
int LimitLevel(int32_t level) { return std::clamp(level, 0, 1); }

uint32_t ClassOfType(int32_t type) {
  const CParamRecord* record = GetParamRecord(type);
  return record ? record->GetClassId() : kClassIdGameObject;
}

bool IsUnitClass(uint32_t classId) { return IsKindOf(classId, kClassIdUnitBase); }

// Player n's part in the current world; null when the player does not exist or has no part there.
CPlayerGroup* PlayerPart(int n) {
  CPlayer* player = GetTablePlayer(n);
  return player ? player->GetPart(FindWorldSlot(WorldSlots.current)) : nullptr;
}

// The lowest race number with a race record, 0 when there is none.
int FirstRace() {
  for (int race = 0; race < GetRaceTableSize(); ++race) {
    if (GetRaceRecord(race)) return race;
  }
  return 0;
}

// The owner of a unit placed by the editor: the player's part, the player created first when it
// does not exist; null when it cannot be created.
CPlayerGroup* EditorOwner(int n) {
  if (!GetTablePlayer(n) && !CreateSessionPlayer(n, n, FirstRace(), kSessionPlayerKind, 0, 0, 0))
    return nullptr;
  return PlayerPart(n);
}

// The editor's level: 1 while the current view shows the tunnels or when there is no view.
int EditorLevel() {
  int (*flag)() = PlacementHooks().cameraTunnelFlag;
  return !flag || flag() != 0 ? 1 : 0;
}

bool OnMap(const CGameObject& object) { return (object.GetFlags() & kObjectOnMap) != 0; }

// Releases the creator's reference: the object while the world holds it, else null.
CGameObject* HandToWorld(CGameObject* object) {
  CGameObject* kept = OnMap(*object) ? object : nullptr;
  ReleasePersistentRef(object);
  return kept;
}

// Units, buildings and passive pieces keep that share of their hit points.
void ScaleHitPoints(CGameObject* object, int percent) {
  uint32_t classId = object->GetClassId();
  if (!IsKindOf(classId, kClassIdUnitBase) && !IsKindOf(classId, kClassIdPassiveObject)) return;
  if (auto* mapObject = dynamic_cast<CMapObject*>(object))
    mapObject->hp = static_cast<uint16_t>(mapObject->hp * percent / 100);
}

// The object of the record placed on the cell, or null (released) when it did not enter the world.
CGameObject* PlaceFromRecord(const CPlacementRecord& record, CPlayerGroup* owner, int x, int y, int level,
                             int heading) {
  CGameObject* object = CreateObjectFromPlacement(record, owner);
  if (!object) return nullptr;
  object->PlaceAtCell(x, y, level, static_cast<uint8_t>(heading), 1);
  if (!OnMap(*object)) {
    ReleasePersistentRef(object);
    return nullptr;
  }
  return object;
}

// A piece or train of the line's type made by type for its cell (plus the area's origin when
// `fromOrigin`); null for an unknown type or a cell outside the area.
CGameObject* MakeByType(const CPlacementLine& fields, const CGridRect& area, bool fromOrigin, int* cellX,
                        int* cellY) {
  int32_t type = FindParamType(fields.type);
  int64_t x = fields.numbers[0], y = fields.numbers[1];
  if (fromOrigin) x += area.left, y += area.top;
  if (type == -1 || !area.Contains(x, y)) return nullptr;
  *cellX = static_cast<int>(x);
  *cellY = static_cast<int>(y);
  return CreateObjectOfType(type, nullptr, 1);
}

// Bridges, corners and edges, railroads: made by type and placed by their own operation.
CGameObject* MakePiece(const CPlacementLine& fields, const CGridRect& area, const char* line) {
  const CPlacementHooks& hooks = PlacementHooks();
  bool ready = fields.form == eLineBridge         ? hooks.placeBridge != nullptr
               : fields.form == eLineCornerOrEdge ? hooks.placeCornerOrEdge != nullptr
                                                  : hooks.placeRailroad != nullptr;
  if (!ready) {
    ReportSkipped(fields.form == eLineRailroad ? "railroads" : "bridges, corners or edges", line);
    return nullptr;
  }
  int cx = 0, cy = 0;
  CGameObject* piece = MakeByType(fields, area, false, &cx, &cy);  // pieces name their own cells
  if (!piece) return nullptr;
  const int32_t* n = fields.numbers;
  if (fields.form == eLineBridge) {
    hooks.placeBridge(piece, cx, cy, n[2], n[3], n[4]);
  } else if (fields.form == eLineCornerOrEdge) {
    hooks.placeCornerOrEdge(piece, cx, cy, n[2], n[3], n[4]);
  } else {
    hooks.placeRailroad(piece, cx, cy, n[2], n[4], n[3], n[5], n[6]);  // numbers 4 and 5 swap places
  }
  return HandToWorld(piece);
}

CGameObject* MakeTrain(const CPlacementLine& fields, const CGridRect& area, const char* line) {
  if (!PlacementHooks().setRailParameters) {
    ReportSkipped("trains", line);
    return nullptr;
  }
  int x = 0, y = 0;
  CGameObject* train = MakeByType(fields, area, true, &x, &y);
  if (!train) return nullptr;
  const int32_t* n = fields.numbers;
  train->PlaceAtCell(x, y, LimitLevel(n[2]), static_cast<uint8_t>(n[3]), 1);
  int32_t railX = n[6], railY = n[7];
  if (railX != -1) {
    railX = static_cast<int32_t>(int64_t{railX} + area.left);
    railY = static_cast<int32_t>(int64_t{railY} + area.top);
  }
  PlacementHooks().setRailParameters(train, n[4], n[5], railX, railY);
  return HandToWorld(train);
}

// Units, buildings and every other object of the flying-unit, 13-number and 9-number forms.
CGameObject* MakeMissionObject(const CPlacementLine& fields, const CGridRect& area, int skipUnits,
                               const char* line) {
  const int32_t* n = fields.numbers;
  int64_t x = int64_t{n[0]} + area.left, y = int64_t{n[1]} + area.top;
  int level = LimitLevel(n[2]);
  int percent = std::clamp(n[5], 0, 100);
  int32_t type = FindParamType(fields.type);
  int player = n[4];
  if (type == -1 || player < 0 || player >= kPlayerSlots || !area.Contains(x, y)) return nullptr;
  uint32_t classId = ClassOfType(type);
  if (skipUnits && IsUnitClass(classId)) return nullptr;
  bool flying = IsKindOf(classId, kClassIdFlyingUnit);
  if (flying && !(PlacementHooks().setFlyingNumber && PlacementHooks().setFlyingFlags)) {
    ReportSkipped("flying units", line);
    return nullptr;
  }
  CPlacementRecord record;
  BuildPlacementRecord(type, fields, &record);
  CPlayerGroup* owner = nullptr;
  if (IsUnitClass(classId)) {
    owner = PlayerPart(player);
    if (!owner) return nullptr;
  }
  CGameObject* object = PlaceFromRecord(record, owner, static_cast<int>(x), static_cast<int>(y), level, n[3]);
  if (!object) return nullptr;
  if (flying) {
    PlacementHooks().setFlyingNumber(object, n[9]);
    PlacementHooks().setFlyingFlags(object, static_cast<uint32_t>(n[10]), 1);
  }
  ScaleHitPoints(object, percent);
  return HandToWorld(object);
}

}  // namespace

CGameObject* ParseWorldObjectLine(const char* line, int skipUnits) {
  CPlacementLine fields;
  int form = ReadMissionLine(line, &fields);
  if (form == eLineNone) return nullptr;
  CGridRect area;
  GetCurrentWorldArea(&area);
  if (form == eLineBridge || form == eLineCornerOrEdge || form == eLineRailroad)
    return MakePiece(fields, area, line);
  if (form == eLineTrain) return MakeTrain(fields, area, line);
  return MakeMissionObject(fields, area, skipUnits, line);
}

CGameObject* ParsePlacementLineFull(const char* line) {
  CPlacementLine fields;
  if (ReadEditorLine(line, &fields) == eLineNone) return nullptr;
  const int32_t* n = fields.numbers;
  int percent = std::clamp(n[4], 0, 100);
  int32_t type = FindParamType(fields.type);
  int player = n[3];
  CGridRect area;
  GetCurrentWorldArea(&area);
  if (type == -1 || player < 0 || player >= kPlayerSlots || !area.Contains(n[0], n[1])) return nullptr;
  uint32_t classId = ClassOfType(type);
  bool building = IsKindOf(classId, kClassIdBuilding);
  CPlacementRecord record;
  BuildPlacementRecord(type, fields, &record);
  CPlayerGroup* owner = IsUnitClass(classId) ? EditorOwner(player) : nullptr;
  CGameObject* object = PlaceFromRecord(record, owner, n[0], n[1], EditorLevel(), n[2]);
  if (!object) return nullptr;
  if (building && PlacementHooks().linkNeighbours) PlacementHooks().linkNeighbours(object, 1);
  ScaleHitPoints(object, percent);
  return HandToWorld(object);
}

int ParsePlacementLine(const char* line) {
  CPlacementLine fields;
  if (ReadShortLine(line, &fields) == eLineNone) return 0;
  const int32_t* n = fields.numbers;
  int32_t type = FindParamType(fields.type);
  CGridRect area;
  GetCurrentWorldArea(&area);
  if (type == -1 || !area.Contains(n[0], n[1])) return 0;
  bool building = IsKindOf(ClassOfType(type), kClassIdBuilding);
  CPlacementRecord record;
  BuildPlacementRecord(type, fields, &record);
  const CParamType* kind = GetParamType(type >> 16);
  CPlayerGroup* owner = nullptr;
  if (kind && kind->GetRace() != 0 && PlacementHooks().controlledPlayerGroup)
    owner = PlacementHooks().controlledPlayerGroup();
  CGameObject* object = CreateObjectFromPlacement(record, owner);
  if (!object) return 0;
  object->PlaceAtCell(n[0], n[1], EditorLevel(), static_cast<uint8_t>(n[2]), 1);
  if (building && PlacementHooks().linkNeighbours) PlacementHooks().linkNeighbours(object, 1);
  ReleasePersistentRef(object);
  return 1;
}
