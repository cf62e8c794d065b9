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
//
// What the natives and hosts call of the units, buildings and weapons, and where it lives:
//
//   orders                    COrder (new from its pool), InitWithCode   world/order.h
//   order kinds               OrderParameterKind                         objects/order_kinds.h
//   recording and replay      CUnitBase::PostOrder, AdvanceRecord (the order is over), the
//                             four record bits and the replay position   world/unit_base.h
//   unit state                CUnitBase: GetStateByte, SetActiveState, Repaint (the colour),
//                             GetTarget, IsInsideWorld, NotifyEquipment, GetRounds and
//                             GetMaxRounds (the four items' sums), RegenerateAmmo,
//                             StartInvisibility, StartInvulnerability (the arcade objects')
//                                                                         world/unit_base.h
//   hit points                CMapObject: GetHP, GetMaxHP, RestoreHP, TakeDamage,
//                             RemoveFromWorld, IsVisibleTo               world/map_object.h
//   sight and damage rates    CUnitBase: GetDetectionRange (the sight range),
//                             SumDamageRateA, SumDamageRateB, HasReloadingWeapon
//                                                                         world/unit_base.h
//   searches                  CUnitBase: FindBestObject, CollectObjectsAt, CollectTargets,
//                             SortCandidates, GetCandidateCount, FirstCandidate,
//                             NextCandidate, ClearCandidates, FindNearestEnemy,
//                             FindNearestTarget, FindPreferredEnemy, FindNearestArtefact,
//                             FindNearestOwnBuilding, PickOwnBuildingNear
//                                                                         world/unit_base.h,
//                                                                         world/unit_search.h
//   weapon list               CollectWeapons, GetWeapon, GetWeaponIndex, CUnitBase::
//                             CountWeapons, SetWeaponsTarget, SetWeaponsTargetPoint,
//                             SetWeaponsFireMode, ClearWeaponsTarget, CanWeaponHitAir,
//                             CanWeaponHitGround                          world/unit_base.h
//   weapons                   CWeapon: kind, ranges, CanHitObject, CanHitPoint, damage
//                             rates, rounds, mount                        objects/weapons/weapon.h (W16)
//   movables                  CMovable: SetScript, ExecuteOrder, IsBusy, FinishScriptOrder,
//                             the move state and commands                 objects/movable.h
//   script identities         ResolveScriptIdentity (CFileSystem::Lookup) script/script_program.h
//   trains                    start, stop and car state through CObjectHooks (startTrain,
//                             stopTrain, trainState; null answers 0)      world/object_hooks.h (M13)
//   buildings                 CBuilding: ExecuteOrder (8, 9, 14, 121), TestPlacement,
//                             FindRectPlateauHeight                        W17
//   units                     CUnit: movement, StartCommand, RemoveFromWorld, the linked
//                             object                                      W19 with M4
#pragma once

class CMapObject;

// The first live object of the cell's square list that stands on that cell and layer (0 or 1),
// with one reference for the caller; null when there is none.
CMapObject* FindMapObjectAt(int cellX, int cellY, int layer);
