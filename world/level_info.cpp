// The level record's stored form in its two versions, and the start points the editor sets.
#include "world/level_info.h"

#include "core/str.h"
#include "core/stream.h"
#include "core/stream_forms.h"
#include "world/level_file.h"
#include "world/object_services.h"
#include "world/stored_arrays.h"
#include "world/world.h"

namespace {

// Reads and writes the level record as a flat run of fields and edits its start points in memory.
// Both versions begin with the name and end with the same body; they differ only in how the level
// is given between the two. Save writes the identity form, so its output has to be loaded with a
// 0x0700xxxx version.
constexpr uint32_t kVersionMask = 0xFFFF0000;
constexpr uint32_t kVersionByName = 0x06000000;
constexpr uint32_t kVersionByIdentity = 0x07000000;

// What follows the name and the level's identity in both versions.
void ReadBody(CStream& stream, CLevelInfo& info) {
  // The order and widths here must match those in Save, as nothing in the stream marks the fields.
  ReadByte(stream, info.landKind);
  stream.ReadDword(info.resourceTotal);
  ReadWord(stream, info.width);
  ReadWord(stream, info.height);
  stream.ReadDword(info.flags);
  for (CLevelInfo::StartPoint& point : info.startPoints) {
    stream.ReadDword(point.flags);
    ReadByte(stream, point.x);
    ReadByte(stream, point.y);
  }
}

}  // namespace

int CLevelInfo::Load(CStream& stream, uint32_t version) {
  const uint32_t form = version & kVersionMask;
  // An unknown version leaves the record untouched and still answers 1 on a good stream.
  if (form != kVersionByName && form != kVersionByIdentity) return IsStreamGood(stream);
  CLevelInfo read;
  CNarrowStr::ReadFrom(stream, read.name);
  if (form == kVersionByName) {
    CNarrowStr levelName;
    CNarrowStr::ReadFrom(stream, levelName);
    // A name from a failed read is not looked up; the check after the body then refuses the
    // record.
    if (IsStreamGood(stream))
      read.levelIdentity = GameFlowServices().FindResourceFile(kLevelPatternText, nullptr, levelName.c_str());
  } else {
    stream.Read(read.levelIdentity.bytes.data(), static_cast<int32_t>(read.levelIdentity.bytes.size()));
  }
  ReadBody(stream, read);
  if (!IsStreamGood(stream)) return 0;
  *this = read;
  return 1;
}

int CLevelInfo::Save(CStream& stream) const {
  CNarrowStr::WriteTo(stream, name);
  stream.Write(levelIdentity.bytes.data(), static_cast<int32_t>(levelIdentity.bytes.size()));
  WriteByte(stream, landKind);
  stream.WriteDword(static_cast<uint32_t>(resourceTotal));
  WriteWord(stream, width);
  WriteWord(stream, height);
  stream.WriteDword(flags);
  for (const StartPoint& point : startPoints) {
    stream.WriteDword(point.flags);
    WriteByte(stream, point.x);
    WriteByte(stream, point.y);
  }
  return IsStreamGood(stream);
}

int CWorld::SetStartPoint(int n, int x, int y) {
  if (n < 0 || n >= kStartPoints) return n;
  CLevelInfo::StartPoint& point = levelInfo.startPoints[n];
  point.x = static_cast<uint8_t>(x);
  point.y = static_cast<uint8_t>(y);
  // A -1 in either coordinate clears the set bit, though both bytes are still stored, -1 as 255.
  // The other flag bits keep their values.
  if (x != -1 && y != -1)
    point.flags |= kStartPointSet;
  else
    point.flags &= ~kStartPointSet;
  return n;
}
