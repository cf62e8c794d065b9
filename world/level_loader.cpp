// The game flow's stand-in reading of a level file's kind, width and height, and its mission
// files: the record, the level it names and the world block.
#include "world/level_loader.h"

#include "core/file_services.h"
#include "core/file_system.h"
#include "core/refused_file.h"
#include "core/stream_forms.h"
#include "core/vfs_file.h"
#include "world/level_file.h"
#include "world/level_info.h"
#include "world/object_services.h"
#include "world/terrain_file.h"
#include "world/world.h"

int LoadLevelIntoWorld(CWorld* world, const pal::Guid& identity, int left, int top, uint32_t askedKind,
                       int progressArgument) {
  CFileSystem* files = GetFileSystem();
  if (!world || !files) return 0;
  CNarrowStr name = files->NameFromIdentity(identity);
  CVfsFile file;
  if (name.IsEmpty()) return 0;
  if (!file.Open(name.c_str(), eStreamRead)) return RefuseFile(name.c_str(), "cannot be opened");
  uint32_t kind = GetFileKind(name.c_str());
  if (kind != 0) {
    if (kind != kLevelFileKind) return RefuseFile(name.c_str(), "not a level file (kind %08X)", kind);
  } else if (file.ReadDword(kind).GetError() != eStreamOk || kind != kOldLevelFileKind) {
    return RefuseFile(name.c_str(), "not a level file (first dword %08X)", kind);
  }
  if (askedKind > 0xFFFF && askedKind >> 16 != kind >> 16) return 0;
  uint32_t version = (kind & 0xFFFF0000) | (askedKind & 0xFFFF);
  int32_t width = 0, height = 0;
  if (file.ReadDword(width).ReadDword(height).GetError() != eStreamOk)
    return RefuseFile(name.c_str(), "cut short before its size");
  return world->LoadLevel(file, identity, width, height, version, left, top, progressArgument);
}

int LoadMissionFile(const char* name, CWorld* world, uint32_t flags) {
  if (!name || !world) return 0;
  CVfsFile file;
  if (!file.Open(name, eStreamRead)) return RefuseFile(name, "cannot be opened");
  const uint32_t kind = GetFileKind(name);
  if (kind != kMissionFileKind) return RefuseFile(name, "not a mission file (kind %08X)", kind);
  CLevelInfo record;
  if (!record.Load(file, kind)) return RefuseFile(name, "cut short in its level record");
  // The record's bit 0 makes the level reader refuse a level of another size or identity.
  world->levelInfo = record;
  if (!LoadLevelIntoWorld(world, record.levelIdentity, 0, 0)) return RefuseFile(name, "its level cannot be read");
  return world->ReadMission(file, flags) ? 1 : RefuseFile(name, "its world block cannot be read");
}

int WriteMissionFile(const char* name, CWorld* world, const CNarrowStr* moreLines, int moreCount,
                     const pal::Guid* given) {
  if (!world || !IsSafeFileStem(name)) return 0;
  CNarrowStr path = FormatResourcePath(kMissionPatternText, nullptr, name);
  CVfsFile file;
  if (!file.Open(path.c_str(), eStreamWrite | 0x6000)) return 0;
  pal::Guid identity;
  if (given) {
    identity = *given;
  } else if (!pal::NewGuid(&identity)) {
    file.SetError(eStreamFailed);  // nothing is written; closing drops the temporary file
    return 0;
  }
  file.WriteFileHeader(&identity, name, kMissionFileKind, 1);
  if (!world->WriteMission(file, kMissionFileKind, moreLines, moreCount)) {
    file.SetError(eStreamFailed);
    return 0;
  }
  return file.Close() ? 1 : 0;
}

namespace {

// The file system's name of the identity, empty when it knows none.
CNarrowStr NameOf(const pal::Guid& identity) {
  CFileSystem* files = GetFileSystem();
  return files ? files->NameFromIdentity(identity) : CNarrowStr();
}

// Opens the named file and checks its kind: the common header's, or else its first dword. The
// kind found, 0 when the file cannot be opened or is of neither.
uint32_t OpenOfKind(CVfsFile& file, const char* name, uint32_t headed, uint32_t old) {
  if (!name || !*name || !file.Open(name, eStreamRead)) return 0;
  uint32_t kind = GetFileKind(name);
  if (kind != 0) return kind == headed ? kind : 0;
  return file.ReadDword(kind).GetError() == eStreamOk && kind == old ? kind : 0;
}

// The level's size, margin, name and terrain into the record; 0 when the level is not the
// record's size or its margin is out of range.
int ReadLevelSummary(CLevelInfoEx* record) {
  CNarrowStr levelPath = NameOf(record->levelIdentity);
  CVfsFile level;
  const uint32_t kind = OpenOfKind(level, levelPath.c_str(), kLevelFileKind, kOldLevelFileKind);
  if (!kind) return 0;
  int32_t width = 0, height = 0, margin = 0;
  if (level.ReadDword(width).ReadDword(height).ReadDword(margin).GetError() != eStreamOk) return 0;
  if (width != record->width || height != record->height || margin < 0 || margin >= width / 2 ||
      margin >= height / 2)
    return 0;
  CNarrowStr::ReadFrom(level, record->levelName);
  pal::Guid terrain;
  if (kind >> 16 == kLevelFileKind >> 16) {
    level.Read(terrain.bytes.data(), static_cast<int32_t>(terrain.bytes.size()));
  } else {
    CNarrowStr terrainName;
    CNarrowStr::ReadFrom(level, terrainName);
    terrain = GameFlowServices().FindResourceFile(kTerrainPatternText, nullptr, terrainName.c_str());
  }
  if (level.GetError() != eStreamOk) return 0;
  if (NameOf(terrain).IsEmpty()) terrain = KnownFileIdentity(kDefaultTerrainFile);
  record->terrainIdentity = terrain;
  record->terrainFileName = NameOf(terrain);
  return 1;
}

}  // namespace

int ReadMissionInfo(const pal::Guid& mission, CLevelInfoEx* record, uint32_t kind) {
  if (!record) return 0;
  CNarrowStr name = NameOf(mission);
  CVfsFile file;
  const uint32_t fileKind = OpenOfKind(file, name.c_str(), kMissionFileKind, kOldMissionFileKind);
  if (!fileKind || (kind > 0xFFFF && kind >> 16 != fileKind >> 16)) return 0;
  if (!record->Load(file, (fileKind & 0xFFFF0000) | (kind & 0xFFFF))) return 0;
  if (!ReadLevelSummary(record)) return 0;
  CVfsFile terrain;
  uint8_t surface = 0;
  if (GetFileKind(record->terrainFileName.c_str()) != kTerrainFileKind ||
      !terrain.Open(record->terrainFileName.c_str(), eStreamRead) || !ReadByte(terrain, surface))
    return 0;
  record->surfaceType = surface;
  return 1;
}
