// Route searches on a maze-like 256 x 256 level of about 2,000 regions: FindRoute between random
// open cells, with the median and 99th percentile per search and the worst step of five.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "core/random.h"
#include "objects/movement/route_search.h"
#include "world/game_flow_state.h"
#include "world/grid_regions.h"
#include "world/level_grid.h"
#include "world/world.h"

namespace {

const CGridRect kArea{0, 0, kGridCells, kGridCells};
constexpr uint16_t kTerrainCosts[16] = {4, 5, 3, 3, 3, 3, 5, 5, 6, 6, 5, 0, 0, 0, 0, 0};
constexpr uint16_t kOccupancyCosts[8] = {0, 64, 256, 4096, 0xFFFF, 0xFFFF, 0xFFFF, 0};
constexpr int kSearchesPerStep = 5;

// Corridors two cells high behind walls every third row, offset by one row in every other
// block so that they join in a staircase across the block borders, and the top rows of each
// block split by a wall down its middle column.
bool IsWall(int x, int y) {
  int bx = x / 16;
  if ((y + bx) % 3 == 2) return true;
  return x % 16 == 8 && y % 16 < 5;
}

struct CMaze {
  CWorld world;
  std::vector<int> open;  // x | y << 8

  CMaze() {
    ClearLevelGrid();
    world.area = kArea;
    WorldSlots.current = &world;
    for (int y = 0; y < kGridCells; ++y) {
      for (int x = 0; x < kGridCells; ++x) {
        bool wall = IsWall(x, y);
        CellWordTable[y][x] = wall ? 11u : 0xF0u;
        if (!wall) open.push_back(x | y << 8);
      }
    }
    world.RebuildRegions(kArea, 0);
  }
  ~CMaze() {
    ReleaseRegionLists();
    WorldSlots.current = nullptr;
  }
  int RegionCount() const {
    int count = 0;
    for (auto& row : RegionLists[0]) {
      for (const CRegionList& list : row) count += list.GetSize();
    }
    return count;
  }
};

CMaze& Maze() {
  static CMaze maze;
  return maze;
}

void BM_FindRouteInAMaze(benchmark::State& state) {
  CMaze& maze = Maze();
  CRandom random(11);
  std::vector<double> times;
  for (auto _ : state) {
    int from = maze.open[random.Next() * 8 % maze.open.size()];
    int to = maze.open[(random.Next() * 8 + random.Next()) % maze.open.size()];
    CRefArray<CGridRegion> path;
    auto begin = std::chrono::steady_clock::now();
    uint64_t route = FindRoute(from & 255, from >> 8, 0, to & 255, to >> 8, 0, 0, kTerrainCosts, kOccupancyCosts, path);
    auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(route);
    times.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
  }
  double worstStep = 0;
  for (size_t i = 0; i + kSearchesPerStep <= times.size(); i += kSearchesPerStep) {
    double step = 0;
    for (int k = 0; k < kSearchesPerStep; ++k) step += times[i + k];
    worstStep = std::max(worstStep, step);
  }
  std::sort(times.begin(), times.end());
  state.counters["regions"] = maze.RegionCount();
  state.counters["median_us"] = times[times.size() / 2];
  state.counters["p99_us"] = times[times.size() * 99 / 100];
  state.counters["worst_step_of_5_us"] = worstStep;
}
BENCHMARK(BM_FindRouteInAMaze)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
