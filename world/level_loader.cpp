// The game flow's stand-in reading of a level file's kind, width and height, and its mission
// files: the record, the level it names and the world block.
#include "world/level_loader.h"

#include "core/file_services.h"
#include "core/file_system.h"
#include "core/refused_file.h"
#include "core/vfs_file.h"
#include "world/level_file.h"
#include "world/level_info.h"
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

int WriteMissionFile(const char* name, CWorld* world) {
  if (!world || !IsSafeFileStem(name)) return 0;
  CNarrowStr path = FormatResourcePath(kMissionPatternText, nullptr, name);
  CVfsFile file;
  if (!file.Open(path.c_str(), eStreamWrite | 0x6000)) return 0;
  pal::Guid identity;
  if (!pal::NewGuid(&identity)) {
    file.SetError(eStreamFailed);  // nothing is written; closing drops the temporary file
    return 0;
  }
  file.WriteFileHeader(&identity, name, kMissionFileKind, 1);
  if (!world->WriteMission(file, kMissionFileKind)) {
    file.SetError(eStreamFailed);
    return 0;
  }
  return file.Close() ? 1 : 0;
}
