// The world: one loaded level in its rectangle (area) of the level grid, with the objects listed
// in the squares of that area, its mission host, weather, track network and per-world lists.
#pragma once

#include <cstdint>

#include "core/object_base.h"
#include "core/str.h"
#include "platform/guid.h"
#include "world/class_ids.h"
#include "world/game_object.h"
#include "world/level_grid.h"
#include "world/level_info.h"
#include "world/map_points.h"
#include "world/map_signs.h"
#include "world/respawns.h"
#include "world/stored_arrays.h"

class CMissionHostBase;
class CScriptInstance;
class CStream;
class CPlayer;
class CTexture;
class CTrackNetwork;
class CWeather;

// World flags.
constexpr uint32_t kWorldRebuildDeferred = 0x80000000;
constexpr uint32_t kWorldShown = 0x400000;
constexpr uint32_t kWorldGameModeBits = 0x600000;
// The game's default display flags with the world's own bits.
constexpr uint32_t kNewWorldFlags = 0x004F0F02 | 0x80001038;

// The daylight value of the loaded surface type at the current time of day.
int32_t ComputeDaylightValue();
// The low display bits follow the shown bit 0x200000 and bit 0x40: bit 1 set and bit 2 cleared
// when 0x200000 is set and 0x40 clear, else bit 1 cleared.
uint32_t AdjustDisplayBits(uint32_t flags);

class CWorld : public CFlagObject {
 public:
  // The level record is copied when given; the mission host is made with the world around the
  // mission's script instance (null: no script), which it then owns.
  explicit CWorld(const CLevelInfo* level = nullptr, CScriptInstance* missionInstance = nullptr);
  uint32_t GetClassId() const override { return kClassIdWorld; }
  // The saved-game form (world_storage.cpp): the area, the level record, the terrain changes
  // against the level file (which must be there, of the area's size), the square lists and the
  // members. A failed member sets error 2; a load that fails leaves a world to discard.
  int Load(CStream& stream) override;
  int Save(CStream& stream) override;
  // Deactivates, then frees the members in reverse order.
  ~CWorld() override;
  // Empties the world: its square lists, its blocks' regions, the lower level of its cells, its
  // region planes and its trains. The world's own members stay.
  void Deactivate() override;

  // One simulation step: the mission host, the objects, the weather, the respawns, the area
  // effects and the trains. 0.
  int Tick(int step);
  // After a saved world was read: a deferred reset, the objects' post-load passes (all but
  // units, then units), the final reset and the terrain texture. The final reset's result.
  int FinishLoad();
  // After a mission was read: the objects' placement-finished pass, the final reset, and the
  // textures of the shown worlds in the slots.
  void FinishMissionLoad();
  // Tells the active objects that are neither carried nor units or buildings that `world` goes.
  void CallOnObjects(CWorld* world);
  void NotifyMissionPlayer(CPlayer* player);
  void DetachMissionPlayer(CPlayer* player);
  void EndMission();
  // The game mode's display bits, the low bits adjusted to them, then the host's player slots.
  void SyncFlagsFromGameMode();

  // Grid reset of the area by the flags (bit 0 re-initialise, bit 1 no rebuild, bit 31 defer
  // later rebuilds); 0 when a rebuild failed.
  int ResetGrids(uint32_t flags, int argument);
  // Rebuilds the tables of a rectangle on a level; nothing while rebuilds are deferred.
  int RebuildGrid(const CGridRect& rect, int level, int redraw);
  // Rebuilds and relinks the regions of the blocks the rectangle meets, inside the area. 1.
  int RebuildRegions(const CGridRect& rect, int level);
  // Redraws the terrain texture over the rectangle unless skipped. 1.
  int RedrawArea(const CGridRect& rect, int skip);

  // Level files (level_file.cpp). A new flat level of the size at (left, top) of the grid, with
  // the terrain "TEREN1" when none is loaded; 0 for a size or place that is not multiples of 16
  // inside the grid, or when the terrain cannot be loaded.
  int SetArea(int width, int height, int left, int top);
  // Reads a level file's body after its width and height (version in the high word: 0x0300 names
  // the terrain, 0x0400 gives its identity) into the area at (left, top). Sizes that do not fit
  // the grid fail before anything is read or changed; every other failure (0) may leave what was
  // read in the area and the world, which the caller then discards.
  int LoadLevel(CStream& stream, const pal::Guid& levelIdentity, int32_t width, int32_t height,
                uint32_t version, int left, int top, int progressArgument);
  // Writes the world as "Levels\<name>.lnd" under the identity (the zero identity: a new one) and
  // the kind's high word (kinds up to 0xFFFF: 0x0400444C). The file is written under a temporary
  // name and takes its own only when complete, so a failure (0) leaves an older file as it was.
  // A name with a separator, drive or ".." is refused, and so is a world whose area or margin its
  // reader would refuse.
  int SaveLevel(const char* name, const pal::Guid& identity, uint32_t kind);

  // The world block of a mission stream (world_mission.cpp). Writing marks the start points with
  // the players' races and the owners of units and buildings and sums the resources; the terrain
  // changes need the level file of the record's identity. Reading (into the world its level was
  // just read into, the current world) takes flags bits 0-3 as the resource scale (15 unscaled)
  // and bit 4 for the placement reader. `moreLines` are placement lines of objects not made in
  // the world (the mission compiler's), written after the world's own; a unit or building among
  // them marks its owner's start point as the world's do.
  int WriteMission(CStream& stream, uint32_t version, const CNarrowStr* moreLines = nullptr, int moreCount = 0);
  int ReadMission(CStream& stream, uint32_t flags);

  // Start point n gets (x, y); it counts as set unless either is -1. n.
  int SetStartPoint(int n, int x, int y);

  // Queues for the tick: a respawn, a counted area effect, a counted train.
  void AddRespawn(int32_t type, int x, int y, int level, int32_t value1, int32_t value2, int32_t countdown);
  void AddAreaEffect(CPersistentObject* effect);
  void AddTrain(CGameObject* train);
  // Counts down the respawns and makes the artefacts whose countdown has run out.
  void TickRespawns();

  // Services of the world (world_operations.cpp). The weather commands go to the world's weather
  // and answer what it answers; without a weather they and the queries answer 0.
  int Rain(int32_t x, int32_t y, int32_t radius, int32_t growth, int32_t active, int32_t decay, int32_t intensity);
  int Snow(int32_t x, int32_t y, int32_t radius, int32_t growth, int32_t active, int32_t decay, int32_t intensity);
  int Storm(int32_t x, int32_t y, int32_t radius, int32_t growth, int32_t active, int32_t decay,
            int32_t rainIntensity, int32_t frequency, int32_t level, CPlayer* owner);
  int MeteorRain(int32_t x, int32_t y, int32_t radius, int32_t growth, int32_t active, int32_t decay,
                 int32_t frequency, int32_t level, int32_t direction, int32_t elevation, CPlayer* owner);
  int Wind(int32_t growth, int32_t active, int32_t decay, int32_t strength, int32_t direction);
  int RemoveCloud(int32_t x, int32_t y);
  int Lighting(int32_t x, int32_t y, int32_t strength, CPlayer* owner);
  int Meteor(int32_t x, int32_t y, int32_t strength, CPlayer* owner);
  // 1 while rain clouds (snow clouds) are in the sky.
  int GetWeatherState() const;
  int IsSnowing() const;
  // 1 when it rains, the cloud cover of the cell's square is 204 or more and the flag is 0.
  int IsUnderHeavyRain(int x, int y, int flag) const;
  // The cloud map cleared over the world's squares.
  void ClearCloudMap();
  void SetDaylightValue(int32_t value) { daylightValue = value; }
  // The newest area effect, or null; the list stays as it is.
  CPersistentObject* GetLastAreaEffect() const;

  // Map points by key: the cell (x, y) inside the area, the level and a 12-bit value.
  void SetMapPoint(uint32_t key, int x, int y, int level, int32_t value);
  int FindMapPoint(uint32_t key, int* x, int* y, int* level, int32_t* value) const;
  // -1 when the world has points, 0 when not.
  int HasMapPoints() const { return mapPoints.GetCount() ? -1 : 0; }
  // Start with -1; each call reports one point and returns the next iterator, 0 after the last.
  intptr_t NextMapPoint(intptr_t iterator, uint32_t* key, int* x, int* y, int* level, int32_t* value) const;

  // A sign on the world map; its picture kind and time as the game flow's sign pictures give.
  void AddMapSign(int32_t x, int32_t y, int32_t z, int32_t kind, int32_t time);
  // Every sign at (x, y, z) gets the time value 0, which lets the map panel drop it.
  void RemoveMapSign(int32_t x, int32_t y, int32_t z);

  // The display flags of this world, the game mode and every other world in a slot; newly shown
  // worlds get their terrain texture, and the map panel its masks.
  void SetFlagsAllWorlds(uint32_t flags);
  // The terrain texture of a shown world drawn (unless forced, only when it was not drawn for
  // the loaded terrain); the map panel's masks refreshed when asked and it shows this world.
  void UpdateTerrainTexture(int force, int refreshPanel);

  const CGridRect& GetArea() const { return area; }
  void SetAreaRect(const CGridRect& rect) { area = rect; }
  uint32_t GetWorldFlags() const { return worldFlags; }
  bool IsShown() const { return (worldFlags & kWorldShown) != 0; }
  CMissionHostBase* GetMissionHost() const { return missionHost; }

  CGridRect area;
  CNarrowStr levelName;
  CWideStr displayName;
  CMissionHostBase* missionHost = nullptr;  // counted
  int32_t settings[3] = {0, -1, -1};
  uint32_t worldFlags = kNewWorldFlags;
  CTexture* terrainTexture = nullptr;  // counted
  pal::Guid textureTerrainIdentity;
  CSignArray mapSigns;
  int32_t baseLevel = kGroundHeight;
  int32_t heightScale = 16;
  int32_t margin = 16;
  int32_t smallRegionLimit = 2;
  int32_t interiorWidth = 5;
  int32_t tickCount = 0;
  int32_t terrainModified = 0;
  CLevelInfo levelInfo;
  int32_t daylightValue = 0;
  int32_t wind[3] = {};  // x, y, strength
  int32_t gust[3] = {};  // x, y, strength
  CWeather* weather = nullptr;
  CMapPointMap mapPoints;
  CRespawnArray respawns;
  CPersistentRefArray<CPersistentObject> areaEffects;
  CPersistentRefArray<CGameObject> trains;
  int32_t moreSettings[2] = {20, 0};
  CTrackNetwork* trackNetwork = nullptr;
  // What freed the network and the weather when they were made: hooks set again later do not
  // change who frees them.
  void (*m_deleteTrackNetwork)(CTrackNetwork* network) = nullptr;
  void (*m_deleteWeather)(CWeather* weather) = nullptr;

 private:
  // After a load: the terrain texture as UpdateTerrainTexture(0, 1) draws it.
  void RedrawTextureAfterLoad() { UpdateTerrainTexture(0, 1); }
  // After the flags changed: a newly shown world's texture, and the map panel's masks when it
  // shows this world and is active.
  void AfterFlagsChanged(uint32_t before);
  // The trains and their cars release what they hold, then the train list is freed.
  void ReleaseTrains();
  // Parts of the saved-game form.
  int SaveTerrainChanges(CStream& stream, const char* stem);
  void SaveMembers(CStream& stream);
  // The stored layers of the level file of the stem into the area, heights not copied to
  // LevelHeights.
  int ReadLevelBase(const char* stem);
  int LoadTerrainChanges(CStream& stream);
  void LoadMembers(CStream& stream);
  void MarkStartPoints(const CNarrowStr* moreLines, int moreCount);
  void MarkOwner(int player);
  int WriteMissionTerrain(CStream& stream);
  int ReadMissionTerrain(CStream& stream);
};

// Visits every active object of the area that has no carrier, square rows top to bottom,
// columns left to right, each square's list from the front; dead entries are released and
// removed on the way. `visit`(object) may take the object out of its list.
template <class Visit>
void ForEachWorldObject(const CGridRect& area, Visit visit);

// The world's area, for the map hooks. 1.
int GetWorldArea(const CWorld* world, CGridRect* area);

template <class Visit>
void ForEachWorldObject(const CGridRect& area, Visit visit) {
  for (int sy = area.top / 4; sy < area.bottom / 4; ++sy) {
    for (int sx = area.left / 4; sx < area.right / 4; ++sx) {
      if (!IsGridSquare(sx, sy)) continue;
      for (int i = 0;;) {
        CSquareObjectList* list = SquareObjectLists[sy][sx];
        if (!list || i >= list->GetSize()) break;
        CGameObject* object = (*list)[i];
        if (IsDeadEntry(object)) {
          RemoveSquareListEntry(sx, sy, i);
          continue;
        }
        if (!object->parent) visit(object);
        // An object that left the list leaves its place to the next one.
        list = SquareObjectLists[sy][sx];
        if (list && i < list->GetSize() && (*list)[i] == object) ++i;
      }
    }
  }
}
