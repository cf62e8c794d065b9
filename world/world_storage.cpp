// The world as a saved game stores it: its area, level record, terrain changes against its level
// file, the object lists of its squares and its members in their fixed order.
#include <cstdint>
#include <cstring>

#include "core/file_system.h"
#include "core/file_services.h"
#include "core/refused_file.h"
#include "core/stream.h"
#include "core/stream_forms.h"
#include "core/vfs_file.h"
#include "world/level_file.h"
#include "world/level_layers.h"
#include "world/object_services.h"
#include "world/terrain_file.h"
#include "world/stored_arrays.h"
#include "world/track_network.h"
#include "world/weather.h"
#include "world/world.h"
#include "world/world_services.h"

namespace {

constexpr uint32_t kSavedRecordVersion = 0x07000000;

// The stem the file system gives the level file: no folder, no extension.
CNarrowStr LevelStem(const pal::Guid& identity) {
  CFileSystem* files = GetFileSystem();
  CNarrowStr name = files ? files->NameFromIdentity(identity) : CNarrowStr();
  const char* text = name.c_str();
  const char* start = strrchr(text, '\\');
  start = start ? start + 1 : text;
  const char* dot = strrchr(start, '.');
  return CNarrowStr(start, static_cast<int>(dot ? dot - start : strlen(start)));
}

// A world that never had a level has the empty area, no terrain and no squares.
bool IsNoLevel(const CGridRect& a) { return a == CGridRect{}; }

// An area a level reader accepts: ordered, on 16-cell steps inside the grid; or no level at all.
bool IsStoredArea(const CGridRect& a) {
  auto step = [](int32_t v) { return v >= 0 && v <= kGridCells && v % kLevelSizeStep == 0; };
  return IsNoLevel(a) ||
         (step(a.left) && step(a.top) && step(a.right) && step(a.bottom) && a.left < a.right && a.top < a.bottom);
}


// Carriers of a listed object: a chain that loops or runs deeper than this is refused, as the
// objects trust their parent chains.
constexpr int kMaxCarrierDepth = 16;

bool HasSoundCarriers(const CSquareObjectList& list) {
  for (int i = 0; i < list.GetSize(); ++i) {
    int depth = 0;
    for (const CGameObject* carrier = list[i]->parent; carrier; carrier = carrier->parent)
      if (++depth > kMaxCarrierDepth) return false;
  }
  return true;
}

void Phase(int phase) { GameFlowServices().AdvanceLoadingPhase(phase); }

// A member's failed transfer marks the stream and the rest goes on (and does nothing).
void Member(CStream& stream, int ok) {
  if (!ok && IsStreamGood(stream)) stream.SetError(eStreamMisuse);
}

void Dwords(CStream& stream, std::initializer_list<int32_t> values) {
  for (int32_t v : values) stream.WriteDword(static_cast<uint32_t>(v));
}
void ReadDwords(CStream& stream, std::initializer_list<int32_t*> values) {
  for (int32_t* v : values) stream.ReadDword(*v);
}

}  // namespace

int CWorld::Save(CStream& stream) {
  const CNarrowStr stem = LevelStem(levelInfo.levelIdentity);
  Dwords(stream, {area.left, area.top, area.right, area.bottom});
  if (!levelInfo.Save(stream)) return 0;
  CNarrowStr::WriteTo(stream, stem);
  if (!IsNoLevel(area) && !SaveTerrainChanges(stream, stem.c_str())) return 0;
  for (int sy = area.top / 4; sy < area.bottom / 4; ++sy) {
    for (int sx = area.left / 4; sx < area.right / 4; ++sx) {
      CSquareObjectList* list = SquareObjectLists[sy][sx];
      WriteByte(stream, list ? 1 : 0);
      if (list) Member(stream, SaveObjectRefs(stream, *list));
    }
  }
  SaveMembers(stream);
  return 1;
}

int CWorld::SaveTerrainChanges(CStream& stream, const char* stem) {
  CVfsFile file;
  if (!OpenLevelLayers(file, FormatResourcePath(kLevelPatternText, nullptr, stem).c_str(), area)) return 0;
  const CGridRect& a = area;
  bool ok = WriteLeadingDifferences(file, stream, a) &&
            SkipCells(file, a, 1);
  int32_t fileBaseLevel = 0;
  ok = ok && IsStreamGood(file.ReadDword(fileBaseLevel)) &&
       WriteDifferences<2>(file, stream, a, [](int x, int y) { return LiquidLevelMap[y][x]; });
  if (!ok) return 0;
  for (int y = a.top; y < a.bottom; ++y) stream.Write(&ResourceMap[y][a.left], a.right - a.left);
  return 1;
}

void CWorld::SaveMembers(CStream& stream) {
  CNarrowStr::WriteTo(stream, levelName);
  CWideStr::WriteTo(stream, displayName);
  // The base host (no mission script interface) has no class to be read back as: none is stored.
  WriteObjectRef(stream, missionHost && missionHost->GetClassId() ? missionHost : nullptr);
  Dwords(stream, {settings[0], settings[1], settings[2], static_cast<int32_t>(worldFlags)});
  Member(stream, mapSigns.Save(stream));
  Dwords(stream, {baseLevel, heightScale, margin, smallRegionLimit, interiorWidth, tickCount, terrainModified});
  Dwords(stream, {daylightValue, wind[0], wind[1], wind[2], gust[0], gust[1], gust[2]});
  CWeather none;
  none.SetWorld(this);
  Member(stream, (weather ? weather : &none)->Save(stream));
  Member(stream, mapPoints.Save(stream));
  Member(stream, respawns.Save(stream));
  Member(stream, areaEffects.Save(stream));
  Member(stream, trains.Save(stream));
  Dwords(stream, {moreSettings[0], moreSettings[1]});
  CTrackNetwork noTrack(this);
  CTrackNetwork& track = trackNetwork ? *trackNetwork : noTrack;
  Member(stream, track.Save(stream));
  // The track's object list: the units each segment holds bound, in segment order.
  for (int n = 0; n < track.segments.GetSize(); ++n) Member(stream, SaveObjectRefs(stream, track.segments[n]->boundUnits));
}

int CWorld::Load(CStream& stream) {
  CGridRect read;
  ReadDwords(stream, {&read.left, &read.top, &read.right, &read.bottom});
  // The world's clean-up walks its area: an area out of order or off the grid is never taken.
  if (!IsStreamGood(stream) || !IsStoredArea(read)) {
    Member(stream, 0);
    return 0;
  }
  area = read;
  if (!levelInfo.Load(stream, kSavedRecordVersion)) return 0;
  CNarrowStr stem;
  CNarrowStr::ReadFrom(stream, stem);
  if (!IsStreamGood(stream)) return 0;
  levelInfo.levelIdentity = GameFlowServices().FindResourceFile(kLevelPatternText, nullptr, stem.c_str());
  if (!IsNoLevel(area)) {
    if (!ReadLevelBase(stem.c_str())) return 0;
    Phase(2);
    if (!LoadTerrainChanges(stream)) return 0;
    Phase(3);
  }
  for (int sy = area.top / 4; sy < area.bottom / 4; ++sy) {
    for (int sx = area.left / 4; sx < area.right / 4; ++sx) {
      uint8_t present = 0;
      ReadByte(stream, present);
      if (present && IsStreamGood(stream)) {
        auto* list = new CSquareObjectList;
        Member(stream, LoadObjectRefsNotNull(stream, *list) && HasSoundCarriers(*list));
        delete SquareObjectLists[sy][sx];
        SquareObjectLists[sy][sx] = list;
      }
      Phase(4);
    }
  }
  LoadMembers(stream);
  return IsStreamGood(stream);
}

int CWorld::ReadLevelBase(const char* stem) {
  CVfsFile file;
  const CNarrowStr path = FormatResourcePath(kLevelPatternText, nullptr, stem);
  pal::Guid terrain;
  if (!OpenLevelLayers(file, path.c_str(), area, &terrain)) return 0;
  // The level's terrain, as its load had it: a game loaded before any level (a fresh program)
  // has none, and the grid's fix-up and the drawing go by it.
  if (!LoadTerrainFile(terrain)) return RefuseFile(path.c_str(), "its terrain cannot be loaded");
  const CGridRect& a = area;
  int32_t fileBaseLevel = 0;
  bool ok = ReadCells<2>(file, a, [](int x, int y, uint32_t v) { TerrainHeights[y][x] = static_cast<uint16_t>(v); }) &&
            ReadCells<1>(file, a, [](int x, int y, uint32_t v) { LowerLevelMap[y][x] = static_cast<uint8_t>(v); }) &&
            ReadCells<1>(file, a, [](int x, int y, uint32_t v) { TerrainKindMap[y][x] = static_cast<uint8_t>(v); }) &&
            ReadCells<1>(file, a, [](int x, int y, uint32_t v) { ResourceMap[y][x] = static_cast<uint8_t>(v); }) &&
            IsStreamGood(file.ReadDword(fileBaseLevel)) &&
            ReadCells<2>(file, a, [](int x, int y, uint32_t v) { LiquidLevelMap[y][x] = static_cast<uint16_t>(v); });
  return ok ? 1 : 0;
}

int CWorld::LoadTerrainChanges(CStream& stream) {
  const CGridRect& a = area;
  bool ok = ReadLeadingDifferences(stream, a) && ReadCells<2>(stream, a, [](int x, int y, uint32_t d) {
    LiquidLevelMap[y][x] = static_cast<uint16_t>(LiquidLevelMap[y][x] + d);
  }) && ReadCells<1>(stream, a, [](int x, int y, uint32_t v) { ResourceMap[y][x] = static_cast<uint8_t>(v); });
  return ok ? 1 : 0;
}

void CWorld::LoadMembers(CStream& stream) {
  CNarrowStr::ReadFrom(stream, levelName);
  CWideStr::ReadFrom(stream, displayName);
  // A stored host takes the place of the one the world was made with; without one that stays.
  CMissionHostBase* host = nullptr;
  ReadObjectRef(stream, host);
  if (host) {
    ReleaseSharedRef(missionHost);
    missionHost = host;
  }
  int32_t flags = 0;
  ReadDwords(stream, {&settings[0], &settings[1], &settings[2], &flags});
  worldFlags = static_cast<uint32_t>(flags);
  Member(stream, mapSigns.Load(stream));
  ReadDwords(stream, {&baseLevel, &heightScale, &margin, &smallRegionLimit, &interiorWidth, &tickCount,
                      &terrainModified});
  ReadDwords(stream, {&daylightValue, &wind[0], &wind[1], &wind[2], &gust[0], &gust[1], &gust[2]});
  CWeather none;
  Member(stream, (weather ? weather : &none)->Load(stream));
  Member(stream, mapPoints.Load(stream));
  Member(stream, respawns.Load(stream));
  Member(stream, areaEffects.Load(stream));
  Member(stream, trains.Load(stream));
  ReadDwords(stream, {&moreSettings[0], &moreSettings[1]});
  CTrackNetwork noTrack(this);
  CTrackNetwork& track = trackNetwork ? *trackNetwork : noTrack;
  Member(stream, track.Load(stream));
  for (int n = 0; n < track.segments.GetSize() && IsStreamGood(stream); ++n)
    Member(stream, LoadObjectRefsNotNull(stream, track.segments[n]->boundUnits));
}
