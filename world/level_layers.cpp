// The level file opened up to its stored layers, for saved worlds and missions.
#include "world/level_layers.h"

#include "core/file_system.h"
#include "core/refused_file.h"
#include "world/level_file.h"

// Opens a level file, checks kind and size, and leaves the stream at the first layer, so the
// fields must be read in exactly this order. The terrain is handed out before the last stream
// check and counts only when the result is true.
bool OpenLevelLayers(CVfsFile& file, const char* path, const CGridRect& area, pal::Guid* terrain) {
  if (!file.Open(path, eStreamRead)) return RefuseFile(path, "cannot be opened"), false;
  uint32_t kind = GetFileKind(path);
  // Kind 0 means no common header; the file's first dword is then read into kind, which later
  // selects the terrain field's form.
  if (kind != 0) {
    if (kind != kLevelFileKind) return RefuseFile(path, "not a level file (kind %08X)", kind), false;
  } else if (!IsStreamGood(file.ReadDword(kind)) || kind != kOldLevelFileKind) {
    return RefuseFile(path, "not a level file (first dword %08X)", kind), false;
  }
  int32_t width = 0, height = 0, margin = 0;
  file.ReadDword(width).ReadDword(height).ReadDword(margin);
  if (!IsStreamGood(file) || width != area.right - area.left || height != area.bottom - area.top)
    return RefuseFile(path, "not the size of the world's area"), false;
  CNarrowStr skipped;
  CNarrowStr::ReadFrom(file, skipped);
  pal::Guid levelTerrain = ReadLevelTerrain(file, kind);
  if (terrain) *terrain = levelTerrain;
  return IsStreamGood(file) || (RefuseFile(path, "cut short before its layers"), false);
}

