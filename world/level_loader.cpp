// The game flow's stand-in reading of a level file's kind, width and height.
#include "world/level_loader.h"

#include "core/file_system.h"
#include "core/refused_file.h"
#include "core/vfs_file.h"
#include "world/level_file.h"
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
