// The weather blocks of a preset following its visible rectangle: kept cells keep their blocks
// and particles, new cells take free or left-behind blocks, cells left behind are freed, an
// unchanged rectangle keeps everything, and each preset keeps its own.
#include "scene/weather/weather_cells.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

#include "graphics/camera.h"
#include "graphics/scene_state.h"
#include "tests/scene/scene_fixture.h"

namespace {

using Cell = std::pair<int, int>;

class WeatherCellsTest : public vt_test::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    CameraPresetArray.SetSize(kWeatherPresets);
  }
  void TearDown() override {
    FreeWeatherCells();
    VisibleRect = {-1, -2, -1, -2};
    SceneFixture::TearDown();
  }

  // The rectangle of cells x0 <= x < x1, y0 <= y < y1 as the visible rectangle gives it.
  static void Assign(int x0, int y0, int x1, int y1) {
    VisibleRect = {x0, x1, y0, y1};
    AssignWeatherCells();
  }
  static CWeatherPresetCells& Cells() { return WeatherPresetCells[currentPresetIndex]; }

  // The block of every cell of the rectangle; checks that each cell has a block of its own that
  // names it and that every other block is free.
  static std::map<Cell, int> Blocks(const CWeatherRect& r) {
    CWeatherPresetCells& cells = Cells();
    std::map<Cell, int> out;
    std::set<int> used;
    for (int y = r.y0; y < r.y1; ++y) {
      for (int x = r.x0; x < r.x1; ++x) {
        int index = cells.cellBlocks[(y - r.y0) * r.Width() + x - r.x0];
        EXPECT_TRUE(index >= 0 && index < cells.blocks.GetSize()) << x << "," << y;
        if (index < 0 || index >= cells.blocks.GetSize()) continue;
        EXPECT_EQ(cells.blocks[index].cellX, x);
        EXPECT_EQ(cells.blocks[index].cellY, y);
        EXPECT_TRUE(used.insert(index).second) << "block " << index << " serves two cells";
        out[{x, y}] = index;
      }
    }
    for (int i = 0; i < cells.blocks.GetSize(); ++i) {
      if (used.count(i)) continue;
      EXPECT_EQ(cells.blocks[i].cellX, kFreeWeatherCell) << "block " << i;
      EXPECT_EQ(cells.blocks[i].cellY, kFreeWeatherCell);
      EXPECT_EQ(cells.blocks[i].count, 0);
    }
    return out;
  }
  // Marks every block with a particle count and a position of its own.
  static void Mark() {
    CWeatherPresetCells& cells = Cells();
    for (int i = 0; i < cells.blocks.GetSize(); ++i) {
      cells.blocks[i].count = 1 + i % 40;
      cells.blocks[i].particles[0][2] = static_cast<float>(i);
    }
  }
};

TEST_F(WeatherCellsTest, BlocksFollowAMovingRectangle) {
  struct Case {
    const char* name;
    CWeatherRect from, to;
  };
  const Case cases[] = {
      {"one cell east", {10, 10, 20, 15}, {11, 10, 21, 15}},
      {"two rows north", {10, 10, 20, 15}, {10, 8, 20, 13}},
      {"diagonal", {10, 10, 20, 15}, {13, 12, 23, 17}},
      {"shrunk", {10, 10, 20, 15}, {12, 11, 16, 14}},
      {"grown", {12, 11, 16, 14}, {10, 10, 20, 15}},
      {"far away", {10, 10, 20, 15}, {100, 100, 105, 110}},
      {"to nothing", {10, 10, 20, 15}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreeWeatherCells();
    CameraPresetArray[0].weatherX0 = CameraPresetArray[0].weatherY0 = 0;
    CameraPresetArray[0].weatherX1 = CameraPresetArray[0].weatherY1 = 0;
    Assign(c.from.x0, c.from.y0, c.from.x1, c.from.y1);
    std::map<Cell, int> before = Blocks(c.from);
    Mark();
    int largest = Cells().blocks.GetSize();
    std::map<Cell, int> marks;
    for (auto [cell, index] : before) marks[cell] = Cells().blocks[index].count;
    if (c.to.Cells() == 0)
      VisibleRect = {-1, -2, -1, -2};
    else
      VisibleRect = {c.to.x0, c.to.x1, c.to.y0, c.to.y1};
    AssignWeatherCells();
    std::map<Cell, int> after = Blocks(c.to);
    for (auto [cell, index] : after) {
      auto kept = before.find(cell);
      if (kept == before.end()) continue;
      EXPECT_EQ(index, kept->second) << "a kept cell keeps its block";
      EXPECT_EQ(Cells().blocks[index].count, marks[cell]) << "and its particles";
    }
    EXPECT_GE(Cells().blocks.GetSize(), largest) << "blocks never shrink";
    EXPECT_EQ(Cells().blocks.GetSize(), std::max(largest, c.to.Cells()));
    EXPECT_EQ(CameraPresetArray[0].weatherX1, c.to.x1) << "the preset keeps the rectangle";
    EXPECT_EQ(currentPreset.weatherY0, c.to.y0);
  }
}

TEST_F(WeatherCellsTest, NewCellsTakeFreeOrLeftBehindBlocksInIndexOrder) {
  Assign(10, 10, 14, 12);  // 8 cells, blocks 0..7 row by row
  Assign(10, 10, 12, 12);  // columns 12 and 13 freed: blocks 2, 3, 6, 7
  std::map<Cell, int> kept = Blocks({10, 10, 12, 12});
  EXPECT_EQ(kept.at({11, 11}), 5);
  EXPECT_EQ(Cells().blocks[3].cellX, kFreeWeatherCell);
  Assign(9, 10, 12, 12);  // column 9 is new
  std::map<Cell, int> now = Blocks({9, 10, 12, 12});
  EXPECT_EQ(now.at({9, 10}), 2);
  EXPECT_EQ(now.at({9, 11}), 3);
  Assign(10, 10, 13, 12);  // column 9 left behind serves column 12
  now = Blocks({10, 10, 13, 12});
  EXPECT_EQ(now.at({12, 10}), 2);
  EXPECT_EQ(now.at({12, 11}), 3);
}

TEST_F(WeatherCellsTest, AnUnchangedRectangleKeepsEverything) {
  Assign(30, 40, 36, 44);
  Mark();
  Cells().blocks[5].particles[7][0] = 33.5f;
  std::map<Cell, int> before = Blocks({30, 40, 36, 44});
  Assign(30, 40, 36, 44);
  EXPECT_EQ(Blocks({30, 40, 36, 44}), before);
  EXPECT_EQ(Cells().blocks[5].count, 6);
  EXPECT_EQ(Cells().blocks[5].particles[7][0], 33.5f);
}

TEST_F(WeatherCellsTest, EachPresetKeepsItsOwnBlocks) {
  Assign(10, 10, 20, 20);
  Mark();
  currentPresetIndex = 1;
  Assign(50, 50, 52, 52);
  EXPECT_EQ(Cells().blocks.GetSize(), 4);
  currentPresetIndex = 0;
  VisibleRect = {10, 20, 10, 20};
  AssignWeatherCells();
  EXPECT_EQ(Cells().blocks[17].count, 18) << "preset 0's particles are untouched";
  currentPresetIndex = kWeatherPresets;
  EXPECT_EQ(CurrentWeatherCells(), nullptr);
  AssignWeatherCells();  // a fourth preset has no blocks and changes nothing
}

TEST_F(WeatherCellsTest, AResetPresetRecordHandsEveryCellABlockAgain) {
  Assign(10, 10, 20, 20);
  CameraPresetArray[0].weatherX0 = CameraPresetArray[0].weatherY0 = 0;
  CameraPresetArray[0].weatherX1 = CameraPresetArray[0].weatherY1 = 8;
  Assign(12, 12, 22, 22);
  Blocks({12, 12, 22, 22});
  EXPECT_EQ(Cells().blocks.GetSize(), 100);
}

}  // namespace
