// Every level-grid table a placed object may write into, to compare before and after.
#pragma once

#include <string>

#include "world/level_grid.h"

namespace vt_test {

inline std::string GridSnapshot() {
  std::string bytes;
  auto add = [&](const void* table, size_t size) { bytes.append(static_cast<const char*>(table), size); };
  add(CellWordTable, sizeof CellWordTable);
  add(LevelHeights, sizeof LevelHeights);
  add(HalfCellLight, sizeof HalfCellLight);
  add(CellFootprintMap, sizeof CellFootprintMap);
  return bytes;
}

}  // namespace vt_test
