// Cell lines: the chain and the two-cell band between two cells, 16-bit side cells and the
// reuse of the output array.
#include "world/cell_line.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Cells = std::vector<std::pair<int, int>>;

// Both ends go in with z 7 while the cells that come back are checked for z 0, so a z copied from
// an end would show.
Cells Line(int fromX, int fromY, int toX, int toY, int mode, CPointArray& points) {
  BuildCellLine(CArrayPoint{uint16_t(fromX), uint16_t(fromY), 7}, CArrayPoint{uint16_t(toX), uint16_t(toY), 7},
                mode, points);
  Cells cells;
  for (int i = 0; i < points.GetSize(); ++i) {
    EXPECT_EQ(points[i].z, 0);
    cells.emplace_back(points[i].x, points[i].y);
  }
  return cells;
}

TEST(CellLine, ChainsAndBands) {
  // The 16-bit cells widen to int without a sign, so a band cell one step before 0 reads as 65535:
  // the row from (0, 0) to (4, 0) in mode 2 pairs (1, 0) with (1, -1).
  constexpr int kM1 = 65535;  // -1 in 16 bits
  struct Case {
    int fromX, fromY, toX, toY, mode;
    Cells cells;
  } cases[] = {
      {0, 0, 3, 1, 1, {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {3, 1}}},
      {0, 0, 3, 1, 2, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 1}, {2, 0}, {2, 2}, {3, 1}, {3, 2}}},
      {2, 2, 2, 6, 1, {{2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}}},
      {2, 2, 2, 6, 2, {{2, 2}, {1, 2}, {2, 3}, {1, 3}, {2, 4}, {1, 4}, {2, 5}, {1, 5}, {2, 6}, {1, 6}}},
      {0, 0, 4, 0, 2, {{0, 0}, {0, kM1}, {1, 0}, {1, kM1}, {2, 0}, {2, kM1}, {3, 0}, {3, kM1}, {4, 0}, {4, kM1}}},
      {9, 9, 9, 9, 1, {{9, 9}}},
      {9, 9, 9, 9, 2, {{9, 9}, {8, 9}}},
      {0, 0, 255, 0, 1, {}},  // checked by its ends and length below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fromX << "," << c.fromY << " to " << c.toX << "," << c.toY << " mode "
                                    << c.mode);
    CPointArray points;
    Cells cells = Line(c.fromX, c.fromY, c.toX, c.toY, c.mode, points);
    if (!c.cells.empty()) {
      EXPECT_EQ(cells, c.cells);
    } else {
      // From 0 to 255 with both ends counted is 256 cells. A mismatch ends the test here, so
      // back() is not reached with an empty list.
      ASSERT_EQ(cells.size(), 256u) << "the whole row across the grid";
      EXPECT_EQ(cells.back(), std::make_pair(255, 0));
    }
  }
}

TEST(CellLine, EmptiesTheArrayButKeepsItsStorage) {
  CPointArray points;
  Line(0, 0, 40, 0, 1, points);
  int capacity = points.GetCapacity();
  // The next line has three cells. With a capacity above 3, the equal capacity found afterwards
  // cannot come from an array sized anew for those three.
  ASSERT_GT(capacity, 3);
  EXPECT_EQ(Line(0, 0, 2, 0, 1, points), (Cells{{0, 0}, {1, 0}, {2, 0}}));
  EXPECT_EQ(points.GetCapacity(), capacity);
}

// A band's last cell that does not touch both cells before it is dropped.
TEST(CellLine, TheBandDropsALastCellThatStandsApart) {
  CPointArray points;
  Cells cells = Line(0, 0, 5, 3, 2, points);
  // The two cells before the last are indexed below; size() is unsigned, so a shorter list would
  // wrap round.
  ASSERT_GE(cells.size(), 3u);
  auto [x, y] = cells.back();
  for (size_t back = 2; back <= 3; ++back) {
    EXPECT_LE(std::abs(x - cells[cells.size() - back].first), 1);
    EXPECT_LE(std::abs(y - cells[cells.size() - back].second), 1);
  }
}

}  // namespace
