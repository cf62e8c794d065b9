// A world's level: a new flat one, one read from a level file's body, and the level file written.
#include "world/level_file.h"

#include "core/file_services.h"
#include "core/file_system.h"
#include "core/refused_file.h"
#include "core/str_convert.h"
#include "core/stream.h"
#include "core/vfs_file.h"
#include "world/object_services.h"
#include "world/terrain_file.h"
#include "world/world.h"

namespace {

// The write flags of the program's own files: compressed at level 6.
constexpr uint32_t kOwnFileWrite = eStreamWrite | 0x6000;
constexpr uint32_t kLevelAreaFlag = 1;  // the level record's bit 0: it has a size

// Sizes and a place that are multiples of 16 inside the grid.
bool IsLevelArea(int32_t width, int32_t height, int32_t left, int32_t top) {
  // The place is compared with kGridCells - size instead of adding the two, so a huge value from a
  // file cannot overflow. The size is known to be within the grid by then.
  auto fits = [](int32_t size, int32_t at) {
    return size > 0 && at >= 0 && size <= kGridCells && at <= kGridCells - size &&
           size % kLevelSizeStep == 0 && at % kLevelSizeStep == 0;
  };
  return fits(width, left) && fits(height, top);
}

// A margin below half of each side.
bool IsLevelMargin(int32_t margin, int32_t width, int32_t height) {
  // For a side of 64, a margin of 31 passes and 32 is refused, so at least two cells remain
  // between the margins.
  return margin >= 0 && margin < width / 2 && margin < height / 2;
}

bool Good(const CStream& stream) { return stream.GetError() == eStreamOk; }

// The logical name of the level file of the identity, for its refusal line.
CNarrowStr LevelFileName(const pal::Guid& identity) {
  CFileSystem* files = GetFileSystem();
  CNarrowStr name = files ? files->NameFromIdentity(identity) : CNarrowStr();
  return name.IsEmpty() ? CNarrowStr("level file") : name;
}

pal::Guid TerrainNamed(const char* name) {
  return GameFlowServices().FindResourceFile(kTerrainPatternText, nullptr, name);
}


// Rows of 16-bit values or bytes, one row of the area at a time; false at the first short row.
class CLayerRows {
 public:
  // The area must have passed IsLevelArea: m_row has room for one row of kGridCells words, and the
  // width is not checked here.
  CLayerRows(CStream& stream, const CGridRect& area) : m_stream(stream), m_area(area) {}

  // Words are stored low byte first, so bytes 0x34 0x12 give 0x1234. The store receives the row
  // before the column, as the tables are indexed, and rows ahead of a short one have already been
  // stored.
  template <class Store>
  bool ReadWords(Store store) {
    for (int y = m_area.top; y < m_area.bottom; ++y) {
      if (!Read(2)) return false;
      for (int i = 0; i < Width(); ++i)
        store(y, m_area.left + i, static_cast<uint16_t>(m_row[2 * i] | m_row[2 * i + 1] << 8));
    }
    return true;
  }
  template <class Store>
  bool ReadBytes(Store store) {
    for (int y = m_area.top; y < m_area.bottom; ++y) {
      if (!Read(1)) return false;
      for (int i = 0; i < Width(); ++i) store(y, m_area.left + i, m_row[i]);
    }
    return true;
  }

  // Splitting each value by hand keeps the byte order of ReadWords on any machine.
  void WriteWords(const uint16_t (&table)[kGridCells][kGridCells]) {
    for (int y = m_area.top; y < m_area.bottom; ++y) {
      for (int i = 0; i < Width(); ++i) {
        uint16_t value = table[y][m_area.left + i];
        m_row[2 * i] = static_cast<uint8_t>(value);
        m_row[2 * i + 1] = static_cast<uint8_t>(value >> 8);
      }
      m_stream.Write(m_row, 2 * Width());
    }
  }
  void WriteBytes(const uint8_t (&table)[kGridCells][kGridCells]) {
    // A row of bytes lies contiguous in the table and needs no copy through m_row.
    for (int y = m_area.top; y < m_area.bottom; ++y) m_stream.Write(&table[y][m_area.left], Width());
  }

 private:
  int Width() const { return m_area.right - m_area.left; }
  bool Read(int size) { return Good(m_stream.Read(m_row, size * Width())); }

  CStream& m_stream;
  CGridRect m_area;
  uint8_t m_row[2 * kGridCells];
};

}  // namespace

pal::Guid ReadLevelTerrain(CStream& stream, uint32_t kind) {
  pal::Guid terrain;
  // The upper half of the kind selects the format: the one of kLevelFileKind stores the terrain as
  // an identity, any other as a name.
  if (kind >> 16 == kLevelFileKind >> 16) {
    stream.Read(terrain.bytes.data(), static_cast<int32_t>(terrain.bytes.size()));
    CFileSystem* files = GetFileSystem();
    // An identity the file system cannot name falls back to the default terrain. Read errors are
    // not reported here; LoadLevel tests the stream after the terrain is loaded.
    if (!files || files->NameFromIdentity(terrain).IsEmpty()) terrain = KnownFileIdentity(kDefaultTerrainFile);
    return terrain;
  }
  CNarrowStr terrainName;
  CNarrowStr::ReadFrom(stream, terrainName);
  return TerrainNamed(terrainName.c_str());
}

pal::Guid KnownFileIdentity(const char* name) {
  CFileSystem* files = GetFileSystem();
  CFileLocation location;
  // The tests run left to right, so the location is looked at only after a successful lookup.
  // Every failure gives the all-zero identity, which callers compare against as none.
  if (!files || !files->Lookup(name, &location, nullptr) || !location.HasIdentity()) return pal::Guid();
  return location.identity->GetIdentity();
}

int CWorld::SetArea(int width, int height, int left, int top) {
  // This test precedes the first assignment, so a refused size leaves the world as it was.
  if (!IsLevelArea(width, height, left, top)) return 0;
  area = {left, top, left + width, top + height};
  levelInfo.width = static_cast<uint16_t>(width);
  levelInfo.height = static_cast<uint16_t>(height);
  levelInfo.flags |= kLevelAreaFlag;
  // A terrain that is already loaded is kept; the new level's own is loaded only when there is
  // none.
  if (LoadedTerrainIdentity.bytes == pal::Guid().bytes && !LoadTerrainFile(TerrainNamed(kNewLevelTerrain)))
    return 0;
  daylightValue = ComputeDaylightValue();
  // Only cells inside the area are reset. LevelHeights[0] starts equal to TerrainHeights and the
  // lower level starts closed, as LoadLevel also leaves them.
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      LiquidLevelMap[y][x] = 0;
      LowerLevelMap[y][x] = kFlatLowerLevel;
      TerrainHeights[y][x] = kGroundHeight;
      LevelHeights[0][y][x] = kGroundHeight;
      LevelHeights[1][y][x] = kClosedLowerLevelHeight;
      TerrainKindMap[y][x] = kFlatTerrainKind;
      ResourceMap[y][x] = 0;
    }
  }
  // The new level is in no file yet; a successful SaveLevel or LoadLevel clears the mark.
  terrainModified = 1;
  return 1;
}

// The stream must stand at the margin, just behind the width and height that SaveLevel writes and
// the caller has already taken. The place (left, top) is not part of this data and comes from the
// caller.
int CWorld::LoadLevel(CStream& stream, const pal::Guid& levelIdentity, int32_t width, int32_t height,
                      uint32_t version, int left, int top, int progressArgument) {
  // A level that does not fit the grid is refused before anything of it is taken.
  if (!IsLevelArea(width, height, left, top))
    return RefuseFile(LevelFileName(levelIdentity).c_str(),
                      "its %d x %d cells at (%d, %d) are not 16-cell steps inside the grid", width, height,
                      left, top);
  if (!Good(stream.ReadDword(margin)))
    return RefuseFile(LevelFileName(levelIdentity).c_str(), "cut short before its margin");
  // The margin is tested against the sides from the file, since area still describes the previous
  // level.
  if (!IsLevelMargin(margin, width, height))
    return RefuseFile(LevelFileName(levelIdentity).c_str(),
                      "its margin %d is half a side or more, or negative", margin);
  CNarrowStr::ReadFrom(stream, levelName);
  displayName = NarrowToWide(levelName);
  GameFlowServices().DrawLoadingScreen(displayName);

  pal::Guid terrain = ReadLevelTerrain(stream, version);
  CGridRect rect{left, top, left + width, top + height};
  GameFlowServices().ComputeMissionLoadWeights(terrain, rect, progressArgument);

  // A record that already has a size acts as an expectation: width, height and identity must all
  // agree, or the load ends with 0 and no refusal line.
  if (levelInfo.flags & kLevelAreaFlag) {
    if (levelInfo.width != width || levelInfo.height != height ||
        levelInfo.levelIdentity.bytes != levelIdentity.bytes)
      return 0;
  }
  levelInfo.width = static_cast<uint16_t>(width);
  levelInfo.height = static_cast<uint16_t>(height);
  levelInfo.flags |= kLevelAreaFlag;
  if (!LoadTerrainFile(terrain))
    return RefuseFile(LevelFileName(levelIdentity).c_str(), "its terrain cannot be loaded");
  daylightValue = ComputeDaylightValue();
  // This one test covers the level name and the terrain reference, whose reads above are not
  // checked one by one.
  if (!Good(stream))
    return RefuseFile(LevelFileName(levelIdentity).c_str(), "cut short before its grid layers");
  // Set only now, so a load refused further up keeps the previous area. The row reader takes its
  // bounds from it on the next line.
  area = rect;

  CLayerRows rows(stream, area);
  // && runs left to right and stops at the first short read, so this chain is the file's layer
  // order: heights, lower level, terrain kinds, resources, base level, liquid. SaveLevel writes
  // the same order, and a change to one needs the same change in the other.
  bool read = rows.ReadWords([](int y, int x, uint16_t v) {
    TerrainHeights[y][x] = LevelHeights[0][y][x] = v;
  }) && rows.ReadBytes([](int y, int x, uint8_t v) {
    // The file holds no heights for the lower level, so each cell gets the closed height here.
    LowerLevelMap[y][x] = v;
    LevelHeights[1][y][x] = kClosedLowerLevelHeight;
  }) && rows.ReadBytes([](int y, int x, uint8_t v) { TerrainKindMap[y][x] = v; }) &&
              rows.ReadBytes([](int y, int x, uint8_t v) { ResourceMap[y][x] = v; }) &&
              Good(stream.ReadDword(baseLevel)) &&
              rows.ReadWords([](int y, int x, uint16_t v) { LiquidLevelMap[y][x] = v; });
  if (!read) return RefuseFile(LevelFileName(levelIdentity).c_str(), "cut short in its grid layers");
  GameFlowServices().AdvanceLoadingPhase(2);
  // The tables now match what was read, so nothing waits to be saved.
  terrainModified = 0;
  return 1;
}

int CWorld::SaveLevel(const char* name, const pal::Guid& identity, uint32_t kind) {
  // A level its reader would refuse is not written over an older file.
  int32_t width = area.right - area.left, height = area.bottom - area.top;
  // The name becomes part of a path, so it is checked before the path is built and the file
  // opened.
  if (!IsSafeFileStem(name) || !IsLevelArea(width, height, area.left, area.top) ||
      !IsLevelMargin(margin, width, height))
    return 0;
  // A kind above 0xFFFF keeps its upper half and takes the level letters below: 0x00050007 becomes
  // 0x00050000 | kLevelKindLetters. A smaller one, such as 7, has no upper half to keep and
  // becomes kLevelFileKind.
  uint32_t fileKind = kind > 0xFFFF ? (kind & 0xFFFF0000) | kLevelKindLetters : kLevelFileKind;
  CNarrowStr path = FormatResourcePath(kLevelPatternText, nullptr, name);
  CVfsFile file;
  if (!file.Open(path.c_str(), kOwnFileWrite)) return 0;
  pal::Guid written = identity;
  // An all-zero identity asks for a new one; any other is written as given.
  if (written.bytes == pal::Guid().bytes && !pal::NewGuid(&written)) {
    file.SetError(eStreamFailed);  // nothing is written; closing drops the temporary file
    return 0;
  }
  // Width and height go ahead of the margin because LoadLevel is handed both and starts reading at
  // the margin.
  file.WriteFileHeader(&written, name, fileKind, 1)
      .WriteDword(static_cast<uint32_t>(width))
      .WriteDword(static_cast<uint32_t>(height))
      .WriteDword(static_cast<uint32_t>(margin));
  CNarrowStr::WriteTo(file, levelName);
  // The terrain is written as raw identity bytes, the form ReadLevelTerrain reads for kinds with
  // the upper half of kLevelFileKind.
  file.Write(LoadedTerrainIdentity.bytes.data(), static_cast<int32_t>(LoadedTerrainIdentity.bytes.size()));
  CLayerRows rows(file, area);
  rows.WriteWords(TerrainHeights);
  rows.WriteBytes(LowerLevelMap);
  rows.WriteBytes(TerrainKindMap);
  rows.WriteBytes(ResourceMap);
  file.WriteDword(static_cast<uint32_t>(baseLevel));
  rows.WriteWords(LiquidLevelMap);
  // Close can fail after good writes, so its result counts too. The level's identity and the
  // modified mark change only after both tests, so a failed save still shows as unsaved.
  if (!Good(file) || !file.Close()) return 0;
  // The identity is looked up through the file system by path, not copied from written, and is all
  // zero if the lookup does not find it.
  levelInfo.levelIdentity = KnownFileIdentity(path.c_str());
  terrainModified = 0;
  return 1;
}
