// Object drawing of one view: 5,000 map objects over 64 x 64 squares collected, sorted and drawn
// with recording fake models, reporting the time per view and how often the triangle list grew;
// and the shadow and indicator passes over 2,000 meshes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/math_tables.h"
#include "graphics/renderer_ops.h"
#include "graphics/scene_state.h"
#include "graphics/terrain_frame.h"
#include "graphics/mesh_object.h"
#include "scene/environment_file.h"
#include "scene/object_drawing.h"
#include "scene/world_frame_passes.h"
#include "scene/world_renderer.h"
#include "tests/support/fake_camera.h"
#include "tests/support/fake_object_model.h"
#include "tests/support/mesh_builder.h"
#include "tests/support/neighbour_recorders.h"
#include "tests/support/plain_models.h"
#include "tests/support/recording_renderer.h"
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
  // The object query reads its number from this local, so the binding has to be undone before the
  // function returns.
  BindQueryCounter(0, &stamp);
  ClearLevelGrid();
  // With each terrain vertex marked visible, no object drops out because its ground is hidden.
  std::memset(TerrainVertexFlags, kVertexVisibleDry, sizeof TerrainVertexFlags);
  VisibleRect = {0, 255, 0, 255};
  ViewingSide = 1;
  std::vector<vt_test::CModelDraw> draws;
  // Room for one draw per object up front; clear() keeps the capacity, so the recorder need not
  // allocate while the views are timed.
  draws.reserve(kObjects);
  vt_test::CFakeObjectModel model(&draws);
  std::vector<CMapObject*> objects;
  for (int i = 0; i < kObjects; ++i) {
    auto* object = new CMapObject;
    object->SetFlags(kObjectActive);
    // The high byte is the cell and the low byte the place within it: i = 10 gives x cell 370 %
    // 256 = 114 and y cell 910 % 256 = 142. Both repeat after 256 objects, so the 5,000 stand in
    // 256 piles of 19 or 20 at equal positions.
    object->x = static_cast<uint16_t>((i * 37 % 256) << 8 | (i & 255));
    object->y = static_cast<uint16_t>((i * 91 % 256) << 8);
    object->heading = static_cast<uint8_t>(i);
    object->model = &model;
    AddToCellList(object, -1, -1);
    objects.push_back(object);
  }
  int grows = 0, views = 0;
  for (auto _ : state) {
    // A new number for each view, so that marks left on the objects by the view before do not
    // count for this one.
    ++stamp;
    draws.clear();
    int before = DeferredTriangles.GetSize();
    CollectVisibleObjects(0);
    DrawWorldObjects(&PickedObject);
    // The first view fills the list from empty, so its growth is not counted; a later change of
    // size means the list had not settled.
    if (DeferredTriangles.GetSize() != before && views > 0) ++grows;
    ++views;
    benchmark::DoNotOptimize(draws.data());
  }
  state.counters["objects"] = static_cast<double>(WorldDrawLists.meshes.GetSize());
  state.counters["grows_after_first"] = grows;
  ClearLevelGrid();
  for (CMapObject* object : objects) {
    // The model lives on this function's stack and is shared by the objects, so each lets go of it
    // before its reference is dropped.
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

namespace {

constexpr int kShadowObjects = 2000;

// A selected map object: in the editor it shows brackets, number and bar.
class CSelectedObject : public CMapObject {
 public:
  int IsHighlighted() const override { return 1; }
  int GetDrawKind() const override { return kind; }
  // GetDrawKind answers with this, which lets one class stand for each kind of shadow.
  int kind = 0;
};

// The object passes of one view over 2,000 meshes: shadows of every kind (footprints, blobs, the
// projected form as triangles and as decals), the decal buffers and the indicators.
void BM_ShadowsAndIndicators(benchmark::State& state) {
  BuildMathTables();
  vt_test::RecordingRenderer renderer;
  // The log would otherwise grow with each draw call and add its own cost to the passes.
  renderer.log.SetRecording(false);
  vt_test::NeighbourLog log;
  vt_test::CRecordingSceneGameFlow flow(&log);
  flow.options.meshShadows = 1;
  GetSceneNeighbours().gameFlow = &flow;
  VisibleRect = {0, 255, 0, 255};
  RendererOps.sunDirection[2] = 0.5f;
  DayLight.sunLengthFactor = 0.5f;
  DayLight.step = 1;
  // The indicators of a selected object depend on the editor state, so it is set before the loop
  // and put back afterwards.
  GameState = kGameStateEditor;
  vt_test::PlaceFakeCamera(128.5f, 128.5f, 0, 40, 30);
  CMeshObject mesh;
  vt_test::SetUnitSquare(&mesh.root, 1.0f);
  mesh.extents[0] = mesh.extents[1] = mesh.extents[2] = mesh.extents[3] = 128;
  mesh.collisionHeights[0] = 256;
  static const int kKinds[] = {1, 2, 3, 6, 7, 12, 11, 0};
  std::vector<CSelectedObject*> objects;
  for (int i = 0; i < kShadowObjects; ++i) {
    auto* object = new CSelectedObject;
    object->SetFlags(kObjectActive);
    object->x = static_cast<uint16_t>((i * 37 % 200 + 28) << 8);
    object->y = static_cast<uint16_t>((i * 91 % 200 + 28) << 8);
    object->heading = static_cast<uint8_t>(i % 4 * 64);
    // Eight entries over 2,000 objects give 250 to each. As the heading goes by i % 4, an entry
    // always meets the same heading: entry 5, kind 12, has i % 4 = 1 and heading 64.
    object->kind = kKinds[i % 8];
    // Health runs from 0 to 99 of 100, so the bars are drawn at many lengths, the empty one
    // included.
    object->maxHp = 100, object->hp = static_cast<uint16_t>(i % 100);
    object->model = &mesh;
    // Entered straight into the draw list, which leaves collecting and sorting out of the measured
    // time.
    WorldDrawLists.meshes.Add(object);
    objects.push_back(object);
  }
  for (auto _ : state) {
    DrawObjectShadows();
    DrawShadowDecals();
    DrawObjectIndicators(nullptr);
  }
  // Seconds of CPU time per object (goal: 1 us at most).
  state.counters["per_object"] = benchmark::Counter(
      kShadowObjects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  // The list is emptied before the objects go, so it is not left with pointers to them.
  WorldDrawLists.meshes.SetSize(0, -1, 1);
  for (CSelectedObject* object : objects) {
    object->model = nullptr;
    ReleasePersistentRef(object);
  }
  GetSceneNeighbours().gameFlow = nullptr;
  GameState = kGameStateNothingLoaded;
  vt_test::RemoveFakeCamera();
}
BENCHMARK(BM_ShadowsAndIndicators)->Unit(benchmark::kMillisecond);

}  // namespace
