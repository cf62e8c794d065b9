// Mesh drawing through the recording renderer (300 objects of 3 parts x 300 vertices, the part
// walk, transform, pick and triangle slots), the rebuild of a 2,000-triangle shadow texture
// when its stamp changes every time, and the load of a 20,000-face mesh from text and from binary.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/math_tables.h"
#include "core/memory_stream.h"
#include "graphics/mesh_object.h"
#include "graphics/object_model.h"
#include "graphics/renderer_ops.h"
#include "graphics/texture.h"
#include "tests/support/mesh_builder.h"
#include "tests/support/mesh_text_writer.h"
#include "tests/support/recording_renderer.h"
#include "tools/meshc/mesh_compile.h"

namespace {

// Every benchmark here clears the graphics globals first, prepares its input outside the timed
// loop and clears the globals again at the end, so no run depends on the one before. The drawing
// and shadow runs also need the math tables and a filled renderer table before the first call into
// a mesh. The two load runs make the stream and the model inside the loop, so construction and
// destruction count towards their time.
constexpr int kObjects = 300;
constexpr int kVerticesPerPart = 300;

// A strip of quads: 300 vertices, 298 triangles.
void SetStrip(CMeshPart* part, float z) {
  // Points go in pairs up the strip: 0 and 1 share x = 0 at y = 0 and 0.1, 2 and 3 share x = 0.01,
  // and the last pair stands at x = 1.49.
  std::vector<vt_test::MeshPoint> points;
  std::vector<std::vector<int>> triangles;
  for (int i = 0; i < kVerticesPerPart; ++i)
    points.push_back({static_cast<float>(i / 2) * 0.01f, static_cast<float>(i % 2) * 0.1f, z});
  // The last triangle is 297, 298, 299. Indices are not swapped on odd triangles, so the winding
  // alternates along the strip.
  for (int i = 0; i + 2 < kVerticesPerPart; ++i) triangles.push_back({i, i + 1, i + 2});
  vt_test::SetPartGeometry(part, points, triangles);
}

// Root, a turret opening a level, a barrel inside it.
std::unique_ptr<CMeshObject> MakeUnitModel() {
  std::unique_ptr<CMeshObject> model(new CMeshObject);
  SetStrip(&model->root, 0.0f);
  SetStrip(vt_test::AppendMeshPart(*model, kPartOpensLevel, {0.1f, 0.0f, 0.2f}), 0.2f);
  SetStrip(vt_test::AppendMeshPart(*model, kPartOpensLevel | kPartBarrel, {0.0f, 0.1f, 0.0f}), 0.3f);
  model->closeCount = 3;
  return model;
}

void BM_DrawMeshes(benchmark::State& state) {
  BuildMathTables();
  vt_test::ResetGraphicsGlobals();
  vt_test::RecordingRenderer renderer;
  // With recording off, the timed loop measures the mesh code and not the logging of its calls.
  renderer.log.SetRecording(false);
  renderer.FillTable();
  std::vector<std::unique_ptr<CMeshObject>> models;
  for (int i = 0; i < kObjects; ++i) models.push_back(MakeUnitModel());
  // All models are built alike, so the first one stands for the rest: 3 parts of 298 triangles,
  // 894 in all.
  int triangles = 0;
  for (const CMeshPart* part = models[0]->Parts(); part; part = part->next) triangles += part->triangles.GetSize();
  for (auto _ : state) {
    for (auto& model : models) {
      // Both globals are set before each draw, so every model starts from the same values whatever
      // the previous draw left in them.
      modelMatrix[3][0] = 1.0f;
      drawBarrel = 10;
      benchmark::DoNotOptimize(model->Draw(nullptr, 0, 0));
    }
  }
  double frames = static_cast<double>(state.iterations());
  // A rate inverted is time per item, in seconds: a frame of 900 parts that takes 4.5 ms gives
  // 5e-6. The budget below is in seconds too, 0.3e-6 + 20e-9 * 298 = 6.26e-6.
  state.counters["per_part_us"] =
      benchmark::Counter(frames * kObjects * 3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["per_part_budget_us"] = 0.3e-6 + 20e-9 * triangles / 3.0;
  vt_test::ResetGraphicsGlobals();
}
BENCHMARK(BM_DrawMeshes)->Unit(benchmark::kMillisecond);

void BM_ShadowRebuild(benchmark::State& state) {
  BuildMathTables();
  vt_test::ResetGraphicsGlobals();
  vt_test::RecordingRenderer renderer;
  renderer.log.SetRecording(false);
  renderer.FillTable();
  std::unique_ptr<CMeshObject> model(new CMeshObject);
  std::vector<vt_test::MeshPoint> points;
  std::vector<std::vector<int>> triangles;
  // A 32 x 32 grid of heights: 2,048 triangles.
  for (int y = 0; y <= 32; ++y)
    for (int x = 0; x <= 32; ++x)
      points.push_back({x / 32.0f, y / 32.0f, 0.2f + 0.1f * static_cast<float>((x * y) % 7) / 7.0f});
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // Rows hold 33 points, so a + 33 is the point one row on and a + 34 its neighbour. Cell x =
      // 2, y = 1 has a = 35 and gives 35, 36, 69 and 35, 69, 68.
      int a = y * 33 + x;
      triangles.push_back({a, a + 1, a + 34});
      triangles.push_back({a, a + 34, a + 33});
    }
  vt_test::SetPartGeometry(&model->root, points, triangles);
  RendererOps.sunDirection[0] = 0.3f;
  RendererOps.sunDirection[2] = 0.8f;
  int stamp = 0;
  for (auto _ : state) {
    float minX, maxX, minY, maxY;
    CTexture* texture = model->GetShadowTexture(1, ++stamp, &minX, &maxX, &minY, &maxY);
    benchmark::DoNotOptimize(texture);
    // Gives back the texture obtained in this iteration, so references do not pile up over the
    // run.
    ReleaseTexture(texture);
  }
  // Destroyed by hand so that the model's destructor runs before the globals are reset.
  model.reset();
  vt_test::ResetGraphicsGlobals();
}
BENCHMARK(BM_ShadowRebuild)->Unit(benchmark::kMicrosecond);

// A 100 x 100 grid of quads sharing its vertices: 20,000 faces, 10,201 vertices in one part.
void BM_LoadTextMesh(benchmark::State& state) {
  vt_test::ResetGraphicsGlobals();
  RendererOps.texCoordScale = 1.0f;
  std::string text = vt_test::GridMeshText(100, 100);
  constexpr int kFaces = 20000;
  for (auto _ : state) {
    // Open takes the addresses of these two locals, so they are set afresh for each read and
    // declared before the stream, which is then destroyed first. The bytes stay owned by the
    // string.
    uint8_t* bytes = reinterpret_cast<uint8_t*>(text.data());
    int32_t count = static_cast<int32_t>(text.size());
    CMemoryStream in;
    in.Open(&bytes, &count, eStreamRead);
    std::unique_ptr<CMeshObject> model(new CMeshObject);
    // The model line has to be consumed before ReadText, which carries on from the stream's
    // position.
    ReadModelLine(in);
    if (!model->ReadText(in)) state.SkipWithError("the grid did not read");
    model->FinishTextRead();
    benchmark::DoNotOptimize(model->root.vertexCount);
  }
  state.counters["per_face"] =
      benchmark::Counter(state.iterations() * kFaces, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["per_face_budget"] = 2e-6;
  vt_test::ResetGraphicsGlobals();
}
BENCHMARK(BM_LoadTextMesh)->Unit(benchmark::kMillisecond);

// The same grid read from its binary file (the goal: at least 5 times faster than from text).
void BM_LoadBinaryMesh(benchmark::State& state) {
  vt_test::ResetGraphicsGlobals();
  RendererOps.texCoordScale = 1.0f;
  std::string file;
  // The text is parsed and compiled once, outside the timing; a null source skips WriteMeshBinary.
  std::unique_ptr<CMeshObject> source = ReadMeshText(vt_test::GridMeshText(100, 100));
  if (!source || !WriteMeshBinary(*source, &file)) state.SkipWithError("the grid did not compile");
  source.reset();
  constexpr int kFaces = 20000;
  for (auto _ : state) {
    uint8_t* bytes = reinterpret_cast<uint8_t*>(file.data());
    int32_t count = static_cast<int32_t>(file.size());
    CMemoryStream in;
    in.Open(&bytes, &count, eStreamRead);
    std::unique_ptr<CMeshObject> model(new CMeshObject);
    // One call does the whole read here, with no model line before it and no finishing step after.
    if (!model->ReadModel(in)) state.SkipWithError("the grid did not read");
    benchmark::DoNotOptimize(model->root.vertexCount);
  }
  state.counters["per_face"] =
      benchmark::Counter(state.iterations() * kFaces, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  vt_test::ResetGraphicsGlobals();
}
BENCHMARK(BM_LoadBinaryMesh)->Unit(benchmark::kMillisecond);

}  // namespace
