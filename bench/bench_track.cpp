// The track network's costs: the length measure of typical and degenerate segments (run on every
// edit) and one step of the track position (run every simulation step).
#include <benchmark/benchmark.h>

#include <string>

#include "world/track_network.h"

namespace {

CArrayPoint Pt(int x, int y) { return {static_cast<uint16_t>(x), static_cast<uint16_t>(y), 0}; }

struct CShape {
  const char* name;
  CArrayPoint points[4];
};

const CShape kShapes[] = {
    {"straight", {Pt(0, 0), Pt(1024, 0), Pt(2048, 0), Pt(3072, 0)}},
    {"curve", {Pt(1000, 1000), Pt(2000, 600), Pt(3000, 1800), Pt(4000, 1500)}},
    {"hairpin", {Pt(1000, 1000), Pt(9000, 1000), Pt(9000, 5000), Pt(1000, 5000)}},
    {"cusp", {Pt(1000, 1000), Pt(5000, 5000), Pt(1000, 5000), Pt(5000, 1000)}},
    {"point", {Pt(512, 512), Pt(512, 512), Pt(512, 512), Pt(512, 512)}},
};

void BM_SegmentLength(benchmark::State& state) {
  const CShape& shape = kShapes[state.range(0)];
  CTrackNetwork net;
  net.AddSegment(0, shape.points, 0, 0);
  net.PrepareSegmentCurve(0);
  int levels = 0;
  for (auto _ : state) benchmark::DoNotOptimize(net.SegmentLength(0, 1, 20, &levels));
  state.SetLabel(std::string(shape.name) + ", levels " + std::to_string(levels));
}
BENCHMARK(BM_SegmentLength)->DenseRange(0, 4);

// A loop of two segments flown for ever at a steady speed.
void BM_AdvanceStep(benchmark::State& state) {
  CTrackNetwork net;
  const CArrayPoint out[4] = {Pt(1000, 1000), Pt(3000, 0), Pt(5000, 2000), Pt(7000, 1000)};
  const CArrayPoint back[4] = {Pt(7000, 1000), Pt(5000, 4000), Pt(3000, 3000), Pt(1000, 1000)};
  net.AddSegment(0, out, 0, kSegmentStart);
  net.AddSegment(0, back, 0, 0);
  net.Start();
  net.SetControl(60, 0);
  for (auto _ : state) benchmark::DoNotOptimize(net.Advance(1));
}
BENCHMARK(BM_AdvanceStep);

}  // namespace
