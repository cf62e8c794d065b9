// Small generated grids for the region and path searches: cells of a terrain kind with every
// link of a level open or closed, cleared again after each case.
#pragma once

#include <gtest/gtest.h>

#include "world/grid_regions.h"
#include "world/level_grid.h"
#include "world/path_search.h"

namespace vt_test {

constexpr uint32_t kAllLinks = 0xF;  // edges 0-3 of a level

// Sets the kind nibble of every cell of the rectangle, all links of the level open or closed.
inline void FillCells(const CGridRect& r, int kind, bool open, int level = 0) {
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      uint32_t word = (CellWordTable[y][x] & ~0xFu & ~(kAllLinks << (4 + 4 * level))) | uint32_t(kind);
      CellWordTable[y][x] = open ? word | kAllLinks << (4 + 4 * level) : word;
    }
  }
}

inline void FillCostMap(uint16_t value) {
  for (auto& row : PathCostMap) {
    for (uint16_t& cell : row) cell = value;
  }
}

class GridTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ReleaseRegionLists();
    ClearLevelGrid();
  }
};

}  // namespace vt_test
