// The stored layers of a level file as saved worlds and missions read them: the file opened up to
// its first layer, and tables of the area read, skipped or written as differences row by row.
#pragma once

#include <cstdint>

#include "core/stream.h"
#include "core/vfs_file.h"
#include "world/level_file.h"
#include "world/level_grid.h"
#include "world/stored_arrays.h"

// The level file of the path opened past its header fields, up to its first layer; false (with a
// refusal line) when it is missing, of another kind or not of the area's size. `terrain`, when
// given, gets the level's terrain as a level load reads it.
bool OpenLevelLayers(CVfsFile& file, const char* path, const CGridRect& area, pal::Guid* terrain = nullptr);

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

inline bool SkipCells(CStream& in, const CGridRect& a, int size) {
  return size == 1 ? ReadCells<1>(in, a, [](int, int, uint32_t) {}) : ReadCells<2>(in, a, [](int, int, uint32_t) {});
}

// The differences both forms begin with, heights, lower level and kinds, against the level file
// (written) or added to the layers read from it (read; heights also to the walking heights, and
// every lower-level cell closes level 1 until the grid reset).
inline bool WriteLeadingDifferences(CVfsFile& file, CStream& out, const CGridRect& a) {
  return WriteDifferences<2>(file, out, a, [](int x, int y) { return TerrainHeights[y][x]; }) &&
         WriteDifferences<1>(file, out, a, [](int x, int y) { return LowerLevelMap[y][x]; }) &&
         WriteDifferences<1>(file, out, a, [](int x, int y) { return TerrainKindMap[y][x]; });
}
inline bool ReadLeadingDifferences(CStream& in, const CGridRect& a) {
  return ReadCells<2>(in, a, [](int x, int y, uint32_t d) {
    TerrainHeights[y][x] = LevelHeights[0][y][x] = static_cast<uint16_t>(TerrainHeights[y][x] + d);
  }) && ReadCells<1>(in, a, [](int x, int y, uint32_t d) {
    LowerLevelMap[y][x] = static_cast<uint8_t>(LowerLevelMap[y][x] + d);
    LevelHeights[1][y][x] = kClosedLowerLevelHeight;
  }) && ReadCells<1>(in, a, [](int x, int y, uint32_t d) {
    TerrainKindMap[y][x] = static_cast<uint8_t>(TerrainKindMap[y][x] + d);
  });
}
