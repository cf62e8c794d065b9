// Patch tessellation: 500 patches at the level the triangle budget allows, and the share of the
// build spent welding positions, texture coordinates and normals.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "graphics/patch_mesh.h"

namespace {

constexpr int kPatches = 500;

// Curved patches apart from each other, all with the same corner texture coordinates.
void AddQuads(int count) {
  for (int n = 0; n < count; ++n) {
    QuadPatchRecord r = {};
    auto at = [n](int i, int j) {
      float s = i / 3.0f, t = j / 3.0f;
      return PatchPoint{s + 2.0f * (n % 25), t + 2.0f * (n / 25), std::sin(3 * s) * std::cos(2 * t)};
    };
    const int corner[4][2] = {{0, 0}, {0, 3}, {3, 3}, {3, 0}};
    const int edge[8][2] = {{0, 1}, {0, 2}, {1, 3}, {2, 3}, {3, 2}, {3, 1}, {2, 0}, {1, 0}};
    const int inner[4][2] = {{1, 1}, {1, 2}, {2, 2}, {2, 1}};
    for (int k = 0; k < 4; ++k) {
      r.corners[k] = at(corner[k][0], corner[k][1]);
      r.cornerTexCoords[k] = {corner[k][0] / 3.0f, corner[k][1] / 3.0f, 0};
      r.innerPoints[k] = at(inner[k][0], inner[k][1]);
    }
    for (int k = 0; k < 8; ++k) r.edgePoints[k] = at(edge[k][0], edge[k][1]);
    AddQuadPatch(r, 0);
  }
}

void AddTris(int count) {
  for (int n = 0; n < count; ++n) {
    TriPatchRecord r = {};
    const float x = 2.0f * (n % 25), y = 2.0f * (n / 25);
    const PatchPoint c[3] = {{x, y + 1, 0}, {x, y, 0}, {x + 1, y, 0}};
    for (int k = 0; k < 3; ++k) {
      const PatchPoint &from = c[k], &to = c[(k + 1) % 3], &other = c[(k + 2) % 3];
      r.corners[k] = from;
      r.cornerTexCoords[k] = {from.x - x, from.y - y, 0};
      r.edgeHandles[2 * k] = {(2 * from.x + to.x) / 3, (2 * from.y + to.y) / 3, 0.3f};
      r.edgeHandles[2 * k + 1] = {(from.x + 2 * to.x) / 3, (from.y + 2 * to.y) / 3, 0.3f};
      r.innerPoints[k] = {(2 * from.x + to.x + other.x) / 4, (2 * from.y + to.y + other.y) / 4, 0.5f};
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
