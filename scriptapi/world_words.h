// Where the script interface finds what it uses of the world model, and the grid words it uses.
//
// Grid words: the natives' "square" of the script documentation is one map unit, which the code
// calls a cell (one unit of the 256 x 256 level grid); their "cell" of 4 x 4 units is the code's
// square (64 x 64 squares). Natives take and give cell coordinates; the per-square lists and
// side masks are indexed by square (cell / 4). Everything below is written in the code's words.
//
// What the natives and hosts call, and where it lives (or the issue that builds it):
//
//   area queries              QueryObjectsInArea, KillObjectsCallback, ClearObjectsCallback,
//                             DamageObjectsCallback                       world/area_queries.h
//   map objects               CMapObject::PlaceAtCell, TakeDamage, RestoreHP, GetGroundHeight
//                                                                         world/map_object.h
//   object creation           CreateObjectOfType, CreateObjectFromPlacement
//                                                                         world/object_creation.h
//   placement records         CPlacementRecord, GetTypeText               world/placement_record.h
//   parameter records         FindParamType, FindParamEntry, LoadParameterFiles
//                                                                         world/param_database.h
//   players                   CPlayer: GetPart, SetName, GetNameAddress, SetEnemy, AddResearch,
//                             SetScriptData, GetScriptData, SetScriptUnit, GetScriptUnit,
//                             SaveUnitsEx and its forms, RestoreUnitsAt, ResetSavedUnits,
//                             AppendSavedUnitsBuffer, the attach flag (GetCreatorValue)
//                                                                         world/player.h
//   per-world players         CPlayerGroup: GetPlayerNumber, FindNearestBuilding,
//                             PickBuildingNear, the unit and building lists
//                                                                         world/player_group.h
//   player table              GetTablePlayer, CreateSessionPlayer, RemoveSessionPlayer
//                                                                         world/game_flow_players.h
//   world slots               FindWorldSlot, AddWorldToSlot, RemoveWorldFromSlot, CCurrentWorld
//                                                                         world/world_slots.h
//   races                     GetRaceTableSize, GetRaceRecord, GetRaceText world/race_table.h
//   the world                 CWorld: area, margin, tickCount, levelInfo (start points),
//                             GetMissionHost, ForEachWorldObject          world/world.h
//   its mission host          CMissionHostBase (gameRect, buttonFlags), MissionHostFactory
//                                                                         world/world_services.h
//   grid lookups              AddToCellList, GetGroundHeightAt            world/level_grid.h
//   class test                IsKindOf, CreateObjectById                  world/class_registry.h
//   weather forwarders (Rain, Snow, Storm, MeteorRain, Wind, RemoveCloud, Lighting, Meteor),
//   map points (FindMapPoint) and map signs (AddMapSign, RemoveMapSign)   W10
//   track network (CTrackNetwork, EnableSegment, the track event)         W18
//   artefacts (CreateArtefactByName, CArtefact::Touched)                  W21
//   passive pieces (CPassiveObject)                                       M9
//   FindMapObjectAt                                                       below
#pragma once

class CMapObject;

// The first live object of the cell's square list that stands on that cell and layer (0 or 1),
// with one reference for the caller; null when there is none.
CMapObject* FindMapObjectAt(int cellX, int cellY, int layer);
