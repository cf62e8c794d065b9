// The world block of a mission file: the level record, the terrain changes against the level
// file, the map points, the track and one placement line per object.
#include <cstdint>

#include "core/file_system.h"
#include "core/ref_ptr.h"
#include "core/stream.h"
#include "core/stream_forms.h"
#include "world/class_registry.h"
#include "world/game_flow_players.h"
#include "world/level_layers.h"
#include "world/object_services.h"
#include "world/param_database.h"
#include "world/param_records.h"
#include "world/placement_lines.h"
#include "world/player.h"
#include "world/player_group.h"
#include "world/stored_arrays.h"
#include "world/track_network.h"
#include "world/world.h"

namespace {

// Writes a world into a mission stream and reads it back. Both directions keep one order: terrain
// word and optional terrain, map points, track network, then text lines up to an empty one. The
// writer puts the level record in front, while the reader starts at the terrain word, so its
// caller must have consumed the record and loaded the level. Terrain is mostly kept as differences
// from the level file, which is why the reader adds to cells already in the grid.
constexpr uint32_t kStartPointComputedBits = kStartPointOwnsObjects | kStartPointRaceBits;
constexpr int kUnscaledResources = 15;

int32_t ResourceSum(const CGridRect& a) {
  int32_t sum = 0;
  for (int y = a.top; y < a.bottom; ++y)
    for (int x = a.left; x < a.right; ++x) sum += ResourceMap[y][x];
  return sum;
}

// Units and buildings, not static units.
bool OwnsStartPoint(uint32_t classId) {
  return IsKindOf(classId, kClassIdUnitBase) && !IsKindOf(classId, kClassIdStaticUnit);
}

// The owner a placement line gives a unit or building of a known type; -1 for other lines.
int LineOwner(const char* line) {
  CPlacementLine fields;
  if (ReadMissionLine(line, &fields) == eLineNone) return -1;
  const CParamRecord* record = GetParamRecord(FindParamType(fields.type));
  // The owner number is taken only once the type's record shows a unit or building; an unknown
  // type has no record and gives -1.
  return record && OwnsStartPoint(record->GetClassId()) ? fields.numbers[4] : -1;
}

}  // namespace

void CWorld::MarkStartPoints(const CNarrowStr* moreLines, int moreCount) {
  for (int i = 0; i < kStartPoints; ++i) {
    uint32_t& flags = levelInfo.startPoints[i].flags;
    const CPlayer* player = i < kPlayerTableSlots ? PlayerTable.players[i] : nullptr;
    // The computed bits are cleared before the race is put in, so marks from an earlier write
    // don't survive, while the other flag bits stay. A slot beyond the player table, or without a
    // player, gets race 0.
    flags = (flags & ~kStartPointComputedBits) |
            ((static_cast<uint32_t>(player ? player->GetRace() : 0) << kStartPointRaceShift) & kStartPointRaceBits);
  }
  // Carried objects are not visited and so mark no owner themselves. An object without a player
  // group passes -1, which MarkOwner ignores.
  ForEachWorldObject(area, [this](CGameObject* object) {
    if (!OwnsStartPoint(object->GetClassId())) return;
    const CPlayerGroup* group = object->GetPlayer();
    MarkOwner(group ? group->GetPlayerNumber() : -1);
  });
  for (int n = 0; n < moreCount; ++n) MarkOwner(LineOwner(moreLines[n].c_str()));
}

void CWorld::MarkOwner(int player) {
  if (player >= 0 && player < kStartPoints) levelInfo.startPoints[player].flags |= kStartPointOwnsObjects;
}

int CWorld::WriteMission(CStream& stream, uint32_t version, const CNarrowStr* moreLines, int moreCount) {
  // The marks and the resource sum are part of the level record, so both must be brought up to
  // date before it is saved.
  MarkStartPoints(moreLines, moreCount);
  levelInfo.resourceTotal = ResourceSum(area);
  if (!levelInfo.Save(stream)) return 0;
  WriteWord(stream, terrainModified ? 1 : 0);
  // A failure here comes after the record has gone out, so the caller is left with an incomplete
  // block.
  if (terrainModified && !WriteMissionTerrain(stream)) return 0;
  WriteWord(stream, static_cast<uint16_t>(mapPoints.GetCount()));
  uint32_t key = 0, value = 0;
  // The iterator starts at -1 and ends at 0; an empty map starts at 0 and skips the loop.
  for (intptr_t at = mapPoints.GetCount() ? -1 : 0; at;) {
    at = mapPoints.Next(at, &key, &value);
    stream.WriteDword(key).WriteDword(value);
  }
  // A world without a network writes a fresh one, so the reader finds a track block in either
  // case.
  CTrackNetwork noTrack(this);
  (trackNetwork ? trackNetwork : &noTrack)->Write(stream);
  ForEachWorldObject(area, [&](CGameObject* object) {
    CNarrowStr line;
    if (ExportObjectLine(object, area.left, area.top, &line)) CNarrowStr::WriteTo(stream, line);
  });
  for (int n = 0; n < moreCount; ++n) {
    // An empty extra line is skipped, because the reader would take it for the end of the list.
    if (!moreLines[n].IsEmpty()) CNarrowStr::WriteTo(stream, moreLines[n]);
  }
  CNarrowStr::WriteTo(stream, CNarrowStr());
  return IsStreamGood(stream);
}

int CWorld::WriteMissionTerrain(CStream& stream) {
  CFileSystem* files = GetFileSystem();
  CNarrowStr path = files ? files->NameFromIdentity(levelInfo.levelIdentity) : CNarrowStr();
  CVfsFile file;
  if (path.IsEmpty() || !OpenLevelLayers(file, path.c_str(), area)) return 0;
  const CGridRect& a = area;
  // Read only to check that the file goes on after its resource layer; the world's own base level
  // is written whole, not as a difference.
  int32_t fileBaseLevel = 0;
  bool ok = WriteLeadingDifferences(file, stream, a) &&
            WriteDifferences<1>(file, stream, a, [](int x, int y) { return ResourceMap[y][x]; }) &&
            IsStreamGood(file.ReadDword(fileBaseLevel));
  if (!ok) return 0;
  stream.WriteDword(static_cast<uint32_t>(baseLevel));
  for (int y = a.top; y < a.bottom; ++y)
    for (int x = a.left; x < a.right; ++x) WriteWord(stream, LiquidLevelMap[y][x]);
  return 1;
}

int CWorld::ReadMissionTerrain(CStream& stream) {
  const CGridRect& a = area;
  // Must run on the cells of the same level file the differences were made against. The resource
  // sum wraps at 256, so a difference can also lower a cell: 250 with a stored 10 becomes 4.
  bool ok = ReadLeadingDifferences(stream, a) && ReadCells<1>(stream, a, [](int x, int y, uint32_t d) {
    ResourceMap[y][x] = static_cast<uint8_t>(ResourceMap[y][x] + d);
  }) && IsStreamGood(stream.ReadDword(baseLevel)) && ReadCells<2>(stream, a, [](int x, int y, uint32_t v) {
    LiquidLevelMap[y][x] = static_cast<uint16_t>(v);
  });
  return ok ? 1 : 0;
}

int CWorld::ReadMission(CStream& stream, uint32_t flags) {
  uint16_t terrain = 0;
  if (!ReadWord(stream, terrain)) return 0;
  if (terrain && !ReadMissionTerrain(stream)) return 0;
  // The world now differs from its level file: a mission written from it keeps the changes.
  if (terrain) terrainModified = 1;
  GameFlowServices().AdvanceLoadingPhase(3);
  uint16_t points = 0;
  ReadWord(stream, points);
  for (int i = 0; i < points && IsStreamGood(stream); ++i) {
    uint32_t key = 0, value = 0;
    // A point is entered only when both its key and value were read, so a stream that breaks off
    // adds no half-read point.
    if (IsStreamGood(stream.ReadDword(key).ReadDword(value))) mapPoints.Set(key, value);
  }
  if (!IsStreamGood(stream)) return 0;
  // Without a network the track block is still read, into a temporary one, to bring the stream to
  // the object lines.
  CTrackNetwork noTrack(this);
  if (!(trackNetwork ? trackNetwork : &noTrack)->Read(stream)) return 0;
  // The scale counts fifteenths and is at most 15, so a cell can't outgrow its byte. With scale 5
  // a cell of 200 becomes 1000 / 15 = 66, rounded down.
  const int scale = static_cast<int>(flags & 0xF);
  if (scale != kUnscaledResources) {
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) ResourceMap[y][x] = static_cast<uint8_t>(ResourceMap[y][x] * scale / 15);
    levelInfo.resourceTotal = ResourceSum(area);
  }
  // Re-initialises the grids with the final terrain and defers rebuilds while the lines make their
  // objects; FinishMissionLoad does the final reset.
  ResetGrids(0x80000001, 0);
  GameFlowServices().AdvanceLoadingPhase(7);
  // What the lines make is held until the last line is read; the squares keep it afterwards.
  CRefArray<CGameObject> made;
  for (;;) {
    CNarrowStr line;
    CNarrowStr::ReadFrom(stream, line);
    if (!IsStreamGood(stream) || line.IsEmpty()) break;
    // A line that makes no object is passed over and doesn't fail the load.
    if (CGameObject* object = ParseWorldObjectLine(line.c_str(), (flags & 0x10) ? 1 : 0)) {
      object->AddRef();
      made.Add(object);
    }
  }
  made.SetSize(0, -1, 1);
  // The loop ends alike on the empty line and on a broken stream; this tells the two apart before
  // the world is finished.
  if (!IsStreamGood(stream)) return 0;
  GameFlowServices().AdvanceLoadingPhase(4);
  FinishMissionLoad();
  return 1;
}
