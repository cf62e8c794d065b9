// The weather over a 256 x 256 area: the snow pass over 5,000 objects under patchy cover (a cost
// every 60 steps) and a whole-map refresh of four overlapping clouds of the largest radius.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/random.h"
#include "world/level_grid.h"
#include "world/map_object.h"
#include "world/weather.h"
#include "world/world.h"

namespace {

constexpr int kObjects = 5000;

struct CSnowField {
  CWorld world;
  CWeather weather;
  std::vector<CMapObject*> objects;

  CSnowField() {
    ClearLevelGrid();
    world.area = {0, 0, kGridCells, kGridCells};
    weather.SetWorld(&world);
    CRandom random(11);
    for (int i = 0; i < kObjects; ++i) {
      auto* object = new CMapObject;
      object->Init(-1);
      object->singleCell = 1;
      object->PlaceAtCell(random.Next() & 0xFF, random.Next() & 0xFF, 0, 0, 1);
      objects.push_back(object);
    }
    for (int sy = 0; sy < kGridSquares; ++sy)
      for (int sx = 0; sx < kGridSquares; ++sx) CloudMap[sy][sx] = static_cast<uint8_t>((sx + sy) % 3 ? 0 : 200);
  }
  ~CSnowField() {
    ClearLevelGrid();
    for (CMapObject* object : objects) ReleasePersistentRef(object);
  }
};

void BM_SnowPass(benchmark::State& state) {
  CSnowField field;
  for (auto _ : state) benchmark::DoNotOptimize(field.weather.SnowPass());
}
BENCHMARK(BM_SnowPass)->Unit(benchmark::kMicrosecond);

void BM_WholeMapRefresh(benchmark::State& state) {
  CWorld world;
  world.area = {0, 0, kGridCells, kGridCells};
  CWeather weather;
  weather.SetWorld(&world);
  for (int i = 0; i < 4; ++i) weather.Rain(64 + i * 40, 128, 127, 1, 10000, 1, 8, -1);
  for (int i = 0; i < weather.clouds.GetSize(); ++i) weather.clouds[i].strength = 204;
  for (auto _ : state) {
    weather.Redraw();
    benchmark::DoNotOptimize(CloudMap[32][32]);
  }
}
BENCHMARK(BM_WholeMapRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace
