// The world: its members, its tick, activation and deactivation, load passes, the grid reset and
// rebuild over its area, and its per-world queues.
#include "world/world.h"

#include <cstring>

#include "world/class_registry.h"
#include "world/game_flow_state.h"
#include "world/game_object.h"
#include "world/map_object.h"
#include "world/object_services.h"
#include "world/terrain_state.h"
#include "world/tile_fixup.h"
#include "world/track_network.h"
#include "world/world_hooks.h"
#include "world/world_services.h"
#include "world/world_slots.h"

namespace {

// Night and day values per surface type.
constexpr int32_t kDaylight[8][2] = {{-45, -27}, {-5, 5},  {5, 12},   {15, 30},
                                     {30, 55},   {55, 75}, {60, 100}, {-45, 0}};

constexpr uint32_t kGameModeShownBit = 0x200000;

void AdvancePhase(int phase) { GameFlowServices().AdvanceLoadingPhase(phase); }

// The area clipped to the grid, so a damaged area cannot reach past the tables.
CGridRect ClipToGrid(const CGridRect& r) {
  // kGridCells itself is allowed, because right and bottom are exclusive edges.
  auto clamp = [](int32_t v) { return v < 0 ? 0 : v > kGridCells ? kGridCells : v; };
  return {clamp(r.left), clamp(r.top), clamp(r.right), clamp(r.bottom)};
}

// Calls the operation on every object of the area whose class passes (or fails) the test.
template <class Operation>
void ForEachMapObject(const CGridRect& area, Operation operation) {
  // Objects that are not a CMapObject are passed over.
  ForEachWorldObject(area, [&](CGameObject* object) {
    if (auto* mapObject = dynamic_cast<CMapObject*>(object)) operation(mapObject);
  });
}

}  // namespace

// With 0x200000 set and 0x40 clear, bit 2 replaces bit 4: 0x200004 becomes 0x200002. In every
// other case only bit 2 is cleared and bit 4 stays as it was.
uint32_t AdjustDisplayBits(uint32_t flags) {
  if ((flags & kGameModeShownBit) && !(flags & 0x40)) return (flags & ~4u) | 2u;
  return flags & ~2u;
}

int32_t ComputeDaylightValue() {
  const int32_t* pair = kDaylight[TerrainSurfaceType & 7];
  int32_t night = pair[0], day = pair[1];
  // The phase is one byte that moves on every 64 units of the clock, so a whole day takes 16384.
  int32_t phase = static_cast<int32_t>((DayClock >> 6) & 0xFF);
  // Rises in 25 steps from night to day: for the pair 5 and 12, phase 83 gives 5 + 7 * 13 / 25 = 8
  // and phase 95 reaches 12. The fall from 181 to 210 runs the same way in 30 steps and ends on
  // the night value.
  if (phase >= 71 && phase <= 95) return night + (day - night) * (phase - 70) / 25;
  if (phase >= 96 && phase <= 180) return day;
  if (phase >= 181 && phase <= 210) return night + (day - night) * (210 - phase) / 30;
  return night;
}

int GetWorldArea(const CWorld* world, CGridRect* area) {
  *area = world->GetArea();
  return 1;
}

// The hooks receive a world still under construction: its level info and daylight value are set,
// but the weather is made before the track network, and the mission host last.
CWorld::CWorld(const CLevelInfo* level, CScriptInstance* missionInstance) {
  if (level) levelInfo = *level;
  daylightValue = ComputeDaylightValue();
  if (WorldHooks().newWeather) weather = WorldHooks().newWeather(this);
  if (WorldHooks().newTrackNetwork) trackNetwork = WorldHooks().newTrackNetwork(this);
  // The delete hooks are kept from creation time, so teardown uses the ones that were paired with
  // the makers even if the hooks change later.
  m_deleteWeather = WorldHooks().deleteWeather;
  m_deleteTrackNetwork = WorldHooks().deleteTrackNetwork;
  missionHost = NewMissionHost(this, missionInstance);
}

// Deactivate has to run first, as it still needs the area, the track network and the trains that
// are given up below.
CWorld::~CWorld() {
  Deactivate();
  if (trackNetwork && m_deleteTrackNetwork) m_deleteTrackNetwork(trackNetwork);
  trackNetwork = nullptr;
  trains.SetSize(0, -1, 1);
  areaEffects.SetSize(0, -1, 1);
  respawns.SetSize(0, -1, 1);
  mapPoints.RemoveAll();
  if (weather && m_deleteWeather) m_deleteWeather(weather);
  weather = nullptr;
  mapSigns.SetSize(0, -1, 1);
  if (terrainTexture) WorldServices().ReleaseTexture(terrainTexture);
  terrainTexture = nullptr;
  ReleaseSharedRef(missionHost);
  missionHost = nullptr;
}

void CWorld::Deactivate() {
  // Held by the track alone, units would outlive the players' parts they point at.
  if (trackNetwork) trackNetwork->ReleaseBoundUnits();
  CGridRect a = ClipToGrid(area);
  for (int sy = a.top / 4; sy < a.bottom / 4; ++sy) {
    for (int sx = a.left / 4; sx < a.right / 4; ++sx) {
      WalkSquareList(sx, sy, [](CGameObject* object) {
        // The extra reference keeps the object alive while ReleaseLinks drops others to it; it is
        // given back as the last use of the object.
        object->AddRef();
        // Marker objects only lose their active flag and keep their links.
        if (IsKindOf(object->GetClassId(), kClassIdMarkerObject))
          object->SetFlags(object->GetFlags() & ~kObjectActive);
        else
          object->ReleaseLinks(0);
        ReleasePersistentRef(object);
        return false;
      });
      // The list leaves the square before its elements are released, so a release that takes
      // an object out of a list does not meet this one.
      CSquareObjectList* list = SquareObjectLists[sy][sx];
      SquareObjectLists[sy][sx] = nullptr;
      delete list;
    }
  }
  // Blocks are 16 cells wide and the last one is included: a right edge of 32 ends at block 1, 33
  // at block 2. The test for an empty area is needed because (0 - 1) / 16 is 0, which would still
  // clear block 0.
  if (a.right > a.left && a.bottom > a.top && WorldHooks().clearBlockRegions) {
    for (int level = 0; level < 2; ++level) {
      for (int by = a.top / 16; by <= (a.bottom - 1) / 16; ++by) {
        for (int bx = a.left / 16; bx <= (a.right - 1) / 16; ++bx)
          WorldHooks().clearBlockRegions(bx, by, level);
      }
    }
  }
  bool panelShowsThis = GameFlowServices().GetMapPanelWorld() == this;
  for (int y = a.top; y < a.bottom; ++y) {
    for (int x = a.left; x < a.right; ++x) {
      if (!(CellWordTable[y][x] & kLowerLevelOpen)) continue;
      // Clearing the bit along with raising the height by 512 makes this happen once per open
      // cell. The destructor calls Deactivate again, and a second run then finds nothing to raise.
      CellWordTable[y][x] &= ~kLowerLevelOpen;
      if (panelShowsThis) GameFlowServices().RedrawMapCells(-1, x, y, 1);
      LevelHeights[1][y][x] = static_cast<uint16_t>(LevelHeights[1][y][x] + 512);
    }
  }
  for (auto& plane : RegionPlanes) {
    for (int y = a.top; y < a.bottom; ++y) memset(&plane[y][a.left], 0, a.right - a.left);
  }
  ReleaseTrains();
}

// Gathers all cars of each train before releasing the links of any, since the walk along the
// couplings depends on those links.
void CWorld::ReleaseTrains() {
  if (trains.GetSize() == 0) return;
  CWorldHooks& hooks = WorldHooks();
  for (int i = 0; i < trains.GetSize(); ++i) {
    CGameObject* train = trains[i];
    if (!train) continue;
    CRefArray<CGameObject> cars;
    train->AddRef();
    cars.Add(train);
    // The walk goes one way only: forward if the train has a next car, otherwise back. A train
    // entry in the middle of a chain would reach just the cars after it.
    CGameObject* (*link)(CGameObject*) =
        hooks.nextCar && hooks.nextCar(train) ? hooks.nextCar : hooks.previousCar;
    // A car met twice (a damaged coupling ring) ends the gathering.
    for (CGameObject* car = link ? link(train) : nullptr; car; car = link(car)) {
      bool seen = false;
      for (int j = 0; j < cars.GetSize() && !seen; ++j) seen = cars[j] == car;
      if (seen) break;
      car->AddRef();
      cars.Add(car);
    }
    for (int j = 0; j < cars.GetSize(); ++j) cars[j]->ReleaseLinks(0);
  }
  trains.SetSize(0, -1, 1);
}

// Runs the mission first, then the objects, the weather, the respawns, the area effects and the
// trains, so the later stages see what the objects did in this step.
int CWorld::Tick(int step) {
  ++tickCount;
  missionHost->Tick(step);
  ForEachWorldObject(area, [step](CGameObject* object) {
    // An object may be removed by its own tick; the reference keeps it valid until the call has
    // returned.
    object->AddRef();
    object->Tick(step);
    ReleasePersistentRef(object);
  });
  if (weather && WorldHooks().tickWeather) WorldHooks().tickWeather(weather, step);
  TickRespawns();
  // The index moves on only when an entry is kept, as RemoveAt brings the next one to the same
  // place. An effect whose hook is absent or returns false is removed, and the trains below follow
  // the same rule.
  for (int i = 0; i < areaEffects.GetSize();) {
    auto tick = WorldHooks().tickAreaEffect;
    if (tick && tick(areaEffects[i], this))
      ++i;
    else
      areaEffects.RemoveAt(i);
  }
  for (int i = 0; i < trains.GetSize();) {
    auto follow = WorldHooks().followRail;
    if (follow && follow(trains[i], this))
      ++i;
    else
      trains.RemoveAt(i);
  }
  return 0;
}

void CWorld::TickRespawns() {
  for (int i = 0; i < respawns.GetSize();) {
    CRespawn& entry = respawns[i];
    // The value is tested before it is lowered, so a countdown of 2 waits two ticks and fires on
    // the third, while 0 fires on the first.
    if (entry.countdown-- > 0) {
      ++i;
      continue;
    }
    // Copied because entry refers into the array and is no longer valid after RemoveAt. Removing
    // before the hook call also lets the hook change the respawns.
    CRespawn due = entry;
    respawns.RemoveAt(i);
    if (WorldHooks().createArtefactAt)
      WorldHooks().createArtefactAt(due.type, due.x, due.y, due.level, due.value1, due.value2);
  }
}

void CWorld::AddRespawn(int32_t type, int x, int y, int level, int32_t value1, int32_t value2,
                        int32_t countdown) {
  respawns.Add({type, x, y, level, value1, value2, countdown});
}

// Takes a reference of its own for the list, so the caller keeps the one it holds; a null effect
// is ignored.
void CWorld::AddAreaEffect(CPersistentObject* effect) {
  if (!effect) return;
  effect->AddRef();
  areaEffects.Add(effect);
}

void CWorld::AddTrain(CGameObject* train) {
  if (!train) return;
  train->AddRef();
  trains.Add(train);
}

// Has the objects of this area drop what they hold on the given world; those of the unit base
// class are left out.
void CWorld::CallOnObjects(CWorld* world) {
  ForEachWorldObject(area, [world](CGameObject* object) {
    if (!IsKindOf(object->GetClassId(), kClassIdUnitBase)) object->DropWorldReferences(world);
  });
}

void CWorld::NotifyMissionPlayer(CPlayer* player) { missionHost->AttachPlayer(player); }
void CWorld::DetachMissionPlayer(CPlayer* player) { missionHost->DetachPlayer(player); }
void CWorld::EndMission() { missionHost->OnWorldEnd(); }

void CWorld::SyncFlagsFromGameMode() {
  uint32_t modeFlags = 0;
  // The mode's bits replace the world's own only if the service supplies them; otherwise the old
  // ones stay. The adjustment afterwards runs either way and must see the merged flags.
  if (WorldServices().GetGameModeDisplayFlags(&modeFlags))
    worldFlags = (worldFlags & ~kWorldGameModeBits) | (modeFlags & kWorldGameModeBits);
  worldFlags = AdjustDisplayBits(worldFlags);
  missionHost->RefreshPlayerSlots();
}

int CWorld::FinishLoad() {
  // Bits 1 and 2 clear the grids without rebuilding them; the rebuild waits until the objects have
  // been restored below.
  ResetGrids(0x80000003, 0);
  AdvancePhase(7);
  // ResetGrids has just zeroed the cloud map, so the clouds can be stamped only after it.
  if (weather && WorldHooks().redrawCloudMap) WorldHooks().redrawCloudMap(weather);
  auto squareDone = [] { AdvancePhase(6); };
  // The first pass restores everything but units, the second the units, so a unit is restored when
  // the other objects of the whole area already have been.
  for (int pass = 0; pass < 2; ++pass) {
    bool units = pass == 1;
    CGridRect a = area;
    for (int sy = a.top / 4; sy < a.bottom / 4; ++sy) {
      for (int sx = a.left / 4; sx < a.right / 4; ++sx) {
        ForEachMapObject({sx * 4, sy * 4, sx * 4 + 4, sy * 4 + 4}, [units](CMapObject* object) {
          if (IsKindOf(object->GetClassId(), kClassIdUnit) == units) object->RestoreAfterLoad();
        });
        squareDone();
      }
    }
  }
  // The setting must cover just this rebuild, so the result is held and the setting taken back
  // even when the rebuild fails.
  KeepStoredSplits(true);
  int result = ResetGrids(0, 0);
  KeepStoredSplits(false);
  RedrawTextureAfterLoad();
  return result;
}

void CWorld::FinishMissionLoad() {
  ForEachMapObject(area, [](CMapObject* object) { object->AfterMissionLoad(); });
  // With flags 0 nothing is cleared: the grids are rebuilt over what the objects have just put
  // there.
  ResetGrids(0, 0);
  for (CWorld* world : WorldSlots.slots) {
    if (world && world->IsShown()) world->RedrawTextureAfterLoad();
  }
}

int CWorld::ResetGrids(uint32_t flags, int argument) {
  // Cleared before anything else, because RebuildGrid returns at once while it is set. A caller
  // asking for deferral gets it back only at the end.
  worldFlags &= ~kWorldRebuildDeferred;
  CGridRect a = ClipToGrid(area);
  if (flags & 1) {
    for (int y = a.top; y < a.bottom; ++y) {
      for (int x = a.left; x < a.right; ++x) {
        if (LowerLevelMap[y][x] >= 64) {
          CellWordTable[y][x] = 0;
        } else {
          CellWordTable[y][x] = kLowerLevelOpen;
          LevelHeights[1][y][x] = kGroundHeight;
        }
      }
    }
    // Done in a second sweep so the margin overrides the open or closed word given above. With a
    // margin of 2 over cells 0 to 63, the columns 0, 1, 62 and 63 are covered.
    for (int y = a.top; y < a.bottom; ++y) {
      for (int x = a.left; x < a.right; ++x) {
        bool band =
            y < a.top + margin || y >= a.bottom - margin || x < a.left + margin || x >= a.right - margin;
        if (band) CellWordTable[y][x] = kMarginCellWord;
      }
    }
    for (int y = a.top; y < a.bottom; ++y) {
      for (int x = a.left; x < a.right; ++x) {
        TerrainClassMap[y][x] = 0;
        CellOccupancyBits[y][x] = 0;
        CellFootprintMap[y][x] = 0;
        TerrainTileMap[y][x] = 0;
        for (auto& plane : RegionPlanes) plane[y][x] = 0;
      }
      for (int x = a.left / 2; x < a.right / 2; ++x) HalfCellLight[y][x] = 0;
    }
    // An empty area must be kept out: with top and bottom both 5, the inclusive loop would still
    // clear square row 1.
    if (a.right > a.left && a.bottom > a.top) {
      for (int sy = a.top >> 2; sy <= (a.bottom - 1) >> 2; ++sy) {
        for (int sx = a.left >> 2; sx <= (a.right - 1) >> 2; ++sx) {
          memset(SquarePlayerCounts[sy][sx], 0, kPlayerSlots);
          SquarePlayerMask[sy][sx] = 0;
          CloudMap[sy][sx] = 0;
        }
      }
    }
  }
  if (!(flags & 2)) {
    // Level 0 is rebuilt before level 1, and only level 0 takes the argument, as a request to
    // redraw the terrain texture.
    if (!RebuildGrid(area, 0, argument)) return 0;
    if (!RebuildGrid(area, 1, 0)) return 0;
  }
  if (flags & kWorldRebuildDeferred) worldFlags |= kWorldRebuildDeferred;
  return 1;
}

namespace {

// The smoothed height and class of a cell inside the area's 2-cell border.
uint16_t SmoothedClassValue(const CGridRect& a, int x, int y, int baseLevel) {
  int c = GetCellSurfaceHeight(x, y);
  int sum = 0;
  for (int v = y - 2; v <= y + 2; ++v) {
    for (int u = x - 2; u <= x + 2; ++u) {
      bool inside = a.top < v && v < a.bottom - 1 && a.left < u && u < a.right - 1;
      // Neighbours at or beyond the border count as the cell's own height, so the divisor stays 25
      // and the edge does not pull the average.
      sum += inside ? GetCellSurfaceHeight(u, v) : c;
    }
  }
  int h = sum / 25;
  // Smoothing may lower a cell by at most 96: a height of 1000 with an average of 800 gives 904.
  // Raising has no such limit.
  if (h < c - 96) h = c - 96;
  int s = (c - baseLevel) / 64;
  // Class 1 is for cells in the step at baseLevel or lower, class 3 for those higher up. A cell in
  // the step at baseLevel also gets 3 when it stands above its smoothed height.
  int cls = s < 0 ? 1 : (s + (c > h ? 1 : 0)) != 0 ? 3 : 1;
  // The class lies above the 12 height bits, so h must stay below 7808 or it spills into it.
  // Height 1000 is stored as 692, and with class 3 as 0x3000 + 692.
  return static_cast<uint16_t>(((h + 384) >> 1) | cls << 12);
}

}  // namespace

int CWorld::RebuildGrid(const CGridRect& rect, int level, int redraw) {
  // A deferred rebuild counts as success, so callers carry on.
  if (worldFlags & kWorldRebuildDeferred) return 1;
  CWorldHooks& hooks = WorldHooks();
  int changed = hooks.fixUpTiles ? hooks.fixUpTiles(this, rect, level) : 0;
  AdvancePhase(8);
  // Regions are rebuilt only if the tile fix-up reports a change; without that hook nothing counts
  // as changed.
  if (changed && hooks.rebuildRegions) hooks.rebuildRegions(this, rect, level);
  AdvancePhase(9);
  if (level == 0) {
    const CGridRect& a = area;
    // Smoothing looks two cells each way, so a change inside the rectangle alters values up to two
    // cells outside it. The + 1 is that reach past an exclusive bottom edge.
    for (int y = rect.top - 2; y <= rect.bottom + 1; ++y) {
      for (int x = rect.left - 2; x <= rect.right + 1; ++x) {
        if (!IsGridCell(x, y)) continue;
        // Only cells with room for the smoothing window are smoothed; the area's outer two rows
        // and columns take their plain height with 0xF as the class.
        if (a.top + 1 < y && y < a.bottom - 2 && a.left + 1 < x && x < a.right - 2)
          TerrainClassMap[y][x] = SmoothedClassValue(a, x, y, baseLevel);
        else if (a.top <= y && y < a.bottom && a.left <= x && x < a.right)
          TerrainClassMap[y][x] = static_cast<uint16_t>(((TerrainHeights[y][x] + 384) >> 1) | 0xF000);
      }
    }
    AdvancePhase(10);
  }
  int result = SceneServices().RecomputeSlopeFactors(rect, 0);
  if (redraw && level == 0 && IsShown() && terrainTexture)
    SceneServices().RedrawTerrainTexture(this, terrainTexture, rect);
  if (GameFlowServices().GetMapPanelWorld() == this) GameFlowServices().RedrawMapRect(rect, level, 0);
  if (level == 0) AdvancePhase(11);
  return result;
}

// Returns 1 whether or not anything was drawn, so the result does not tell a caller that the
// texture changed.
int CWorld::RedrawArea(const CGridRect& rect, int skip) {
  if (skip || !IsShown() || !terrainTexture) return 1;
  SceneServices().RedrawTerrainTexture(this, terrainTexture, rect);
  return 1;
}
