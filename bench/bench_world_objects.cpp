// Object drawing of one view: 5,000 map objects over 64 x 64 squares collected, sorted and drawn
// with recording fake models; reports the time per view and how often the triangle list grew.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/math_tables.h"
#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "graphics/terrain_frame.h"
#include "scene/object_drawing.h"
#include "scene/world_renderer.h"
#include "tests/support/fake_object_model.h"
#include "tests/support/plain_models.h"
#include "world/game_flow_state.h"
#include "world/level_grid.h"
#include "world/map_object.h"

namespace {

constexpr int kObjects = 5000;

void BM_CollectSortDraw(benchmark::State& state) {
  BuildMathTables();
  vt_test::CPlainModels models;
  SetModelServices(&models);
  uint32_t stamp = 1;
  BindQueryCounter(0, &stamp);
  ClearLevelGrid();
  std::memset(TerrainVertexFlags, kVertexVisibleDry, sizeof TerrainVertexFlags);
  VisibleRect = {0, 255, 0, 255};
  ViewingSide = 1;
  std::vector<vt_test::CModelDraw> draws;
  draws.reserve(kObjects);
  vt_test::CFakeObjectModel model(&draws);
  std::vector<CMapObject*> objects;
  for (int i = 0; i < kObjects; ++i) {
    auto* object = new CMapObject;
    object->SetFlags(kObjectActive);
    object->x = static_cast<uint16_t>((i * 37 % 256) << 8 | (i & 255));
    object->y = static_cast<uint16_t>((i * 91 % 256) << 8);
    object->heading = static_cast<uint8_t>(i);
    object->model = &model;
    AddToCellList(object, -1, -1);
    objects.push_back(object);
  }
  int grows = 0, views = 0;
  for (auto _ : state) {
    ++stamp;
    draws.clear();
    int before = DeferredTriangles.GetSize();
    CollectVisibleObjects(0);
    DrawWorldObjects(&PickedObject);
    if (DeferredTriangles.GetSize() != before && views > 0) ++grows;
    ++views;
    benchmark::DoNotOptimize(draws.data());
  }
  state.counters["objects"] = static_cast<double>(WorldDrawLists.meshes.GetSize());
  state.counters["grows_after_first"] = grows;
  ClearLevelGrid();
  for (CMapObject* object : objects) {
    object->model = nullptr;
    ReleasePersistentRef(object);
  }
  WorldDrawLists.meshes.SetSize(0, -1, 1);
  DeferredTriangles.SetSize(0, -1, 1);
  BindQueryCounter(0, nullptr);
  SetModelServices(nullptr);
}
BENCHMARK(BM_CollectSortDraw)->Unit(benchmark::kMillisecond);

}  // namespace
