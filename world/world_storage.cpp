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
#include "world/object_services.h"
#include "world/stored_arrays.h"
#include "world/track_network.h"
#include "world/weather.h"
#include "world/world.h"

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

// The level file of the stem opened past its header fields, up to its first layer; false (with
// a refusal line) when it is missing, of another kind or not of the area's size.
bool OpenLevelLayers(CVfsFile& file, const char* stem, const CGridRect& area) {
  CNarrowStr path = FormatResourcePath(kLevelPatternText, nullptr, stem);
  if (!file.Open(path.c_str(), eStreamRead)) return RefuseFile(path.c_str(), "cannot be opened"), false;
  uint32_t kind = GetFileKind(path.c_str());
  if (kind != 0) {
    if (kind != kLevelFileKind) return RefuseFile(path.c_str(), "not a level file (kind %08X)", kind), false;
  } else if (!IsStreamGood(file.ReadDword(kind)) || kind != kOldLevelFileKind) {
    return RefuseFile(path.c_str(), "not a level file (first dword %08X)", kind), false;
  }
  int32_t width = 0, height = 0, margin = 0;
  file.ReadDword(width).ReadDword(height).ReadDword(margin);
  if (!IsStreamGood(file) || width != area.right - area.left || height != area.bottom - area.top)
    return RefuseFile(path.c_str(), "not the size of the saved world"), false;
  CNarrowStr skipped;
  CNarrowStr::ReadFrom(file, skipped);
  if (kind >> 16 == kLevelFileKind >> 16) {
    pal::Guid terrain;
    file.Read(terrain.bytes.data(), static_cast<int32_t>(terrain.bytes.size()));
  } else {
    CNarrowStr::ReadFrom(file, skipped);
  }
  return IsStreamGood(file) || (RefuseFile(path.c_str(), "cut short before its layers"), false);
}

// One table of the area, row by row: cells of `Size` bytes (1 or 2).
template <int Size>
struct CCells {
  static uint32_t Get(const uint8_t* row, int i) {
    return Size == 1 ? row[i] : static_cast<uint32_t>(row[2 * i] | row[2 * i + 1] << 8);
  }
  static void Put(uint8_t* row, int i, uint32_t v) {
    row[Size * i] = static_cast<uint8_t>(v);
    if (Size == 2) row[2 * i + 1] = static_cast<uint8_t>(v >> 8);
  }
};

// Writes `value`(x, y) - file value for every cell of the area, the file's rows read on the way.
template <int Size, class Value>
bool WriteDifferences(CVfsFile& file, CStream& out, const CGridRect& a, Value value) {
  uint8_t fileRow[2 * kGridCells], row[2 * kGridCells];
  const int width = a.right - a.left;
  for (int y = a.top; y < a.bottom; ++y) {
    if (!IsStreamGood(file.Read(fileRow, Size * width))) return false;
    for (int i = 0; i < width; ++i) CCells<Size>::Put(row, i, value(a.left + i, y) - CCells<Size>::Get(fileRow, i));
    out.Write(row, Size * width);
  }
  return true;
}

// Reads a table of the area row by row: each cell's stored value goes to `store`(x, y, v).
template <int Size, class Store>
bool ReadCells(CStream& in, const CGridRect& a, Store store) {
  uint8_t row[2 * kGridCells];
  const int width = a.right - a.left;
  for (int y = a.top; y < a.bottom; ++y) {
    if (!IsStreamGood(in.Read(row, Size * width))) return false;
    for (int i = 0; i < width; ++i) store(a.left + i, y, CCells<Size>::Get(row, i));
  }
  return true;
}

bool SkipCells(CStream& in, const CGridRect& a, int size) {
  return size == 1 ? ReadCells<1>(in, a, [](int, int, uint32_t) {}) : ReadCells<2>(in, a, [](int, int, uint32_t) {});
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
  Member(stream, IsStreamGood(stream));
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
  if (!OpenLevelLayers(file, stem, area)) return 0;
  const CGridRect& a = area;
  bool ok = WriteDifferences<2>(file, stream, a, [](int x, int y) { return TerrainHeights[y][x]; }) &&
            WriteDifferences<1>(file, stream, a, [](int x, int y) { return LowerLevelMap[y][x]; }) &&
            WriteDifferences<1>(file, stream, a, [](int x, int y) { return TerrainKindMap[y][x]; }) &&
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
  WriteObjectRef(stream, nullptr);  // the mission host is not stored yet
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
  Member(stream, (trackNetwork ? trackNetwork : &noTrack)->Save(stream));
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
  if (!OpenLevelLayers(file, stem, area)) return 0;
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
  bool ok = ReadCells<2>(stream, a, [](int x, int y, uint32_t d) {
    TerrainHeights[y][x] = LevelHeights[0][y][x] = static_cast<uint16_t>(TerrainHeights[y][x] + d);
  }) && ReadCells<1>(stream, a, [](int x, int y, uint32_t d) {
    LowerLevelMap[y][x] = static_cast<uint8_t>(LowerLevelMap[y][x] + d);
    LevelHeights[1][y][x] = kClosedLowerLevelHeight;
  }) && ReadCells<1>(stream, a, [](int x, int y, uint32_t d) {
    TerrainKindMap[y][x] = static_cast<uint8_t>(TerrainKindMap[y][x] + d);
  }) && ReadCells<2>(stream, a, [](int x, int y, uint32_t d) {
    LiquidLevelMap[y][x] = static_cast<uint16_t>(LiquidLevelMap[y][x] + d);
  }) && ReadCells<1>(stream, a, [](int x, int y, uint32_t v) { ResourceMap[y][x] = static_cast<uint8_t>(v); });
  return ok ? 1 : 0;
}

void CWorld::LoadMembers(CStream& stream) {
  CNarrowStr::ReadFrom(stream, levelName);
  CWideStr::ReadFrom(stream, displayName);
  // The host the world was made with stays until hosts are stored.
  CSerializable* host = nullptr;
  ReadObjectRef(stream, host);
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
  Member(stream, (trackNetwork ? trackNetwork : &noTrack)->Load(stream));
}
