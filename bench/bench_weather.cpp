// The weather over a 256 x 256 area: the snow pass over 5,000 objects under patchy cover (a cost
// every 60 steps), a whole-map refresh of four overlapping clouds of the largest radius, and one
// view's rain at full cover over a view distance of 130.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/random.h"
#include "graphics/camera.h"
#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "scene/render_switches.h"
#include "scene/terrain_light.h"
#include "scene/terrain_preparation.h"
#include "scene/terrain_textures.h"
#include "scene/weather/weather_cells.h"
#include "scene/weather/weather_particles.h"
#include "tests/support/fake_camera.h"
#include "tests/support/synthetic_level.h"
#include "world/game_flow_state.h"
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
    // The fixed seed gives the same placement in each run, so timings can be compared.
    CRandom random(11);
    for (int i = 0; i < kObjects; ++i) {
      auto* object = new CMapObject;
      object->Init(-1);
      object->singleCell = 1;
      object->PlaceAtCell(random.Next() & 0xFF, random.Next() & 0xFF, 0, 0, 1);
      objects.push_back(object);
    }
    // Squares whose sx + sy divides by 3 get cover 200, the others none: (0, 0) and (1, 2) are
    // covered, (0, 1) is not. A third of the map thus lies under cover, in diagonal stripes.
    for (int sy = 0; sy < kGridSquares; ++sy)
      for (int sx = 0; sx < kGridSquares; ++sx) CloudMap[sy][sx] = static_cast<uint8_t>((sx + sy) % 3 ? 0 : 200);
  }
  ~CSnowField() {
    // The grid goes first, so that no cell list still leads to an object when its reference is
    // dropped.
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
  // The first argument runs 64, 104, 144, 184: the clouds stand 40 apart in a row and overlap
  // widely.
  for (int i = 0; i < 4; ++i) weather.Rain(64 + i * 40, 128, 127, 1, 10000, 1, 8, -1);
  // The strength is written directly because no weather tick runs here that could build it up.
  for (int i = 0; i < weather.clouds.GetSize(); ++i) weather.clouds[i].strength = 204;
  for (auto _ : state) {
    weather.Redraw();
    benchmark::DoNotOptimize(CloudMap[32][32]);
  }
}
BENCHMARK(BM_WholeMapRefresh)->Unit(benchmark::kMicrosecond);

// Answers that it rains whatever the clouds say, so the drawing needs no cloud objects, just the
// cover written to the map.
class CRainingWeather : public CWeather {
 public:
  bool IsRaining() const override { return true; }
};

// The triangle stub in BM_DrawRain captures nothing, so it has to count into a global.
int g_triangles = 0;

// Rain over hills of 8 x 8 cells under full cover, seen straight down from high over the middle; the
// first frames fill every cell's block to its 15 drops, then each frame moves and draws them all.
void BM_DrawRain(benchmark::State& state) {
  static CWorld world;
  vt_test::CSyntheticLevel level(&world, {0, 0, kGridCells, kGridCells});
  CRandom random(7);
  for (int y = 0; y < kGridCells; y += 8)
    for (int x = 0; x < kGridCells; x += 8)
      level.Heights({x, y, x + 8, y + 8}, static_cast<uint16_t>(1024 + random.Next() % 1536));
  level.Clouds({0, 0, kGridSquares, kGridSquares}, 255);
  CRainingWeather weather;
  world.weather = &weather;
  WorldSlots.current = &world;
  RecomputeSlopeFactors({0, 0, kGridCells, kGridCells}, 0);
  TerrainTexturesLoaded = 1;
  ViewingSide = 1;
  MinDrawDistance = 10;
  RendererOps.colourScale = 1;
  RendererOps.screenWidthF = 1024;
  RendererOps.screenHeightF = 768;
  // The renderer calls are stubs, so the time measured is that of moving and building the drops,
  // not of a graphics driver.
  RendererOps.RenderSetTexture = [](int) {};
  RendererOps.RenderBlendAlpha = [] {};
  RendererOps.RenderBlendOff = [] {};
  RendererOps.RenderTriangleRgba = [](const float*, const float*, float, float, const float*, const float*, float,
                                      float, const float*, const float*, float, float) { ++g_triangles; };
  const float distance = 130;
  vt_test::PlaceFakeCamera(128, 128, 0.3f, 0, distance * 3.5f);
  currentPreset.centreX = 512;
  currentPreset.centreY = 384;
  // An empty rectangle, each maximum one below its minimum, so no visible range of an earlier view
  // is carried into PrepareTerrainFrame.
  VisibleRect = {-1, -2, -1, -2};
  ViewDistance = distance;
  if (!PrepareTerrainFrame()) {
    state.SkipWithError("no terrain visible");
    return;
  }
  for (int i = 0; i < 20; ++i) DrawRainDrops();
  int frames = 0;
  // Cleared after the warm-up frames, as their triangles would otherwise raise the figure per
  // frame.
  g_triangles = 0;
  for (auto _ : state) {
    DrawRainDrops();
    ++frames;
  }
  int64_t particles = 0;
  CWeatherPresetCells& cells = WeatherPresetCells[0];
  CWeatherRect r = CurrentWeatherRect();
  // Each cell of the rectangle names its block through cellBlocks, and the block holds the number
  // of drops. The sum is taken once after the loop and stands for each timed frame, which relies
  // on the warm-up having filled the blocks.
  for (int i = 0; i < r.Cells(); ++i) particles += cells.blocks[cells.cellBlocks[i]].count;
  state.counters["cells"] = r.Cells();
  state.counters["particles"] = static_cast<double>(particles);
  state.counters["triangles_per_frame"] = frames ? static_cast<double>(g_triangles) / frames : 0;
  // Particles times frames as an inverted rate gives seconds per drop and frame: 10,000 drops over
  // 100 frames in 50 ms come out as 50 ns.
  state.counters["ns_per_particle"] = benchmark::Counter(
      static_cast<double>(particles) * frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  FreeWeatherCells();
  vt_test::RemoveFakeCamera();
  ResetRendererOps();
  // The world is static and outlives the local weather, so it must not keep the pointer.
  world.weather = nullptr;
  WorldSlots.current = nullptr;
  TerrainTexturesLoaded = 0;
}
BENCHMARK(BM_DrawRain)->Unit(benchmark::kMillisecond);

}  // namespace
