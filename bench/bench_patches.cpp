// Patch tessellation: 500 patches at the level the triangle budget allows, and the share of the
// build spent welding positions, texture coordinates and normals.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "graphics/patch_mesh.h"
#include "tests/support/patch_records.h"

namespace {

constexpr int kPatches = 500;

// Curved patches apart from each other, all with the same corner texture coordinates.
void AddQuads(int count) {
  for (int n = 0; n < count; ++n) {
    const float x = 2.0f * (n % 25), y = 2.0f * (n / 25);
    AddQuadPatch(vt_test::QuadFrom([=](float s, float t) {
                   return PatchPoint{x + s, y + t, std::sin(3 * s) * std::cos(2 * t)};
                 }),
                 0);
  }
}

void AddTris(int count) {
  for (int n = 0; n < count; ++n) {
    const float x = 2.0f * (n % 25), y = 2.0f * (n / 25);
    TriPatchRecord r = vt_test::FlatTri({x, y + 1, 0}, {x, y, 0}, {x + 1, y, 0});
    for (int k = 0; k < 3; ++k) {
      r.cornerTexCoords[k] = {r.corners[k].x - x, r.corners[k].y - y, 0};
      r.innerPoints[k].z = 0.5f;  // a bulge
    }
    AddTriPatch(r, 0);
  }
}

template <class T>
std::vector<T> Copy(const CGrowableArray<T>& list) {
  return std::vector<T>(list.GetData(), list.GetData() + list.GetSize());
}

// The welds a build of patches that share no point makes: every position once, in order; each
// patch's texture grid (the same for all); one normal per position.
struct WeldWork {
  std::vector<PatchPoint> positions, normals;
  std::vector<PatchTexCoord> texGrid;

  void Replay() const {
    CGrowableArray<PatchPoint> p, n;
    CGrowableArray<PatchTexCoord> t;
    for (const PatchPoint& v : positions) WeldPatchPoint(p, v);
    for (int i = 0; i < kPatches; ++i) {
      for (const PatchTexCoord& v : texGrid) WeldPatchTexCoord(t, v);
    }
    for (const PatchPoint& v : normals) WeldPatchPoint(n, v);
    benchmark::DoNotOptimize(n.GetData());
  }
};

// `segments` is what the budget leaves of level 15 for 500 patches: trunc(sqrt(2000 / q)).
WeldWork RecordWelds(void (*add)(int), int segments) {
  WeldWork work;
  add(kPatches);
  BuildPatchMeshes(15);
  work.positions = Copy(PatchPositions);
  work.normals.resize(work.positions.size());
  for (int i = 0; i < PatchTriangles.GetSize(); ++i) {
    for (int k = 0; k < 3; ++k) {
      work.normals[PatchTriangles[i].positions[k]] = PatchNormals[PatchTriangles[i].normals[k]];
    }
  }
  add(1);  // one patch alone keeps the level it is given
  BuildPatchMeshes(segments == 0 ? 0 : segments - 1);
  work.texGrid = Copy(PatchTexCoords);
  ClearPatchOutput();
  return work;
}

void Tessellate(benchmark::State& state, void (*add)(int), int segments) {
  const WeldWork work = RecordWelds(add, segments);
  double build = 0, weld = 0;
  for (auto _ : state) {
    state.PauseTiming();
    add(kPatches);
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    BuildPatchMeshes(15);
    build += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    state.counters["triangles"] = PatchTriangles.GetSize();
    ClearPatchOutput();
    start = std::chrono::steady_clock::now();
    work.Replay();
    weld += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.ResumeTiming();
  }
  state.counters["weld_share"] = build > 0 ? weld / build : 0;
  state.SetItemsProcessed(state.iterations() * kPatches);
}

void QuadPatchesAtBudget(benchmark::State& state) { Tessellate(state, AddQuads, 1); }  // q = 1000
BENCHMARK(QuadPatchesAtBudget)->Unit(benchmark::kMillisecond);

void TriPatchesAtBudget(benchmark::State& state) { Tessellate(state, AddTris, 2); }  // q = 500
BENCHMARK(TriPatchesAtBudget)->Unit(benchmark::kMillisecond);

}  // namespace
