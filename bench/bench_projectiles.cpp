// Projectiles over a crowded map: a radius-16 blast collecting and sorting 2,000 objects in
// range, then the wave running out over them; and 500 mixed flights stepping through a crowd.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_world.h"
#include "core/random.h"
#include "objects/weapons/projectile.h"
#include "world/param_records.h"

namespace {

constexpr int kObjects = 2000;
// The stream is read without the name index, so the types go by their place in it.
constexpr int32_t kBlockType = 0 << 16;
constexpr int32_t kBombType = 1 << 16;
// Straight shots, lobbed shells, homing missiles and bullets, in that order.
constexpr int32_t kFlightTypes[] = {2 << 16, 3 << 16, 4 << 16, 5 << 16};
constexpr int kFlights = 500;

const char kTypes[] = R"(identity 6a7e2c10-3b41-4f0e-9d2a-b7a0c5e1ffff
type 1
record BLOCK
  cell 0 0x1
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 30000
  cell 17 100                       # armour: the crowd takes no damage and stays
type 3
record BOMB
  cell 0 0x10401
  cell 1 "bomb"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 8
  cell 23 "" -1
  cell 26 64
  cell 29 1 16
  cell 32 100 40
  cell 34 "" -1
record STRAIGHT
  cell 0 0x10401
  cell 1 "bomb"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 2
  cell 26 128
  cell 34 "" -1
record LOB
  cell 0 0x10401
  cell 1 "bomb"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 7
  cell 26 128
  cell 34 "" -1
record HOMING
  cell 0 0x10401
  cell 1 "bomb"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 3
  cell 21 2
  cell 26 128
  cell 34 "" -1
record BULLET
  cell 0 0x10401
  cell 1 "bomb"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 10
  cell 26 256
  cell 34 "" -1
)";

void BM_BlastOverACrowd(benchmark::State& state) {
  CWorld world;
  vt_bench::EnterWorld(&world, {0, 0, kGridCells, kGridCells}, kTypes);
  std::vector<CMapObject*> crowd;
  CRandom random(3);
  for (int i = 0; i < kObjects; ++i) {
    auto* object = new CMapObject;
    if (!object->Init(kBlockType)) state.SkipWithError("no BLOCK type");
    object->singleCell = 1;
    CPosition at{static_cast<uint16_t>(128 * 256 + random.Next() % 4000 - 2000),
                 static_cast<uint16_t>(128 * 256 + random.Next() % 4000 - 2000), 0};
    object->SetPosition(at, {}, 1);
    crowd.push_back(object);
  }
  for (auto _ : state) {
    auto* bomb = new CProjectile;
    if (!bomb->Init(kBombType)) state.SkipWithError("no BOMB type");
    bomb->SetPosition({128 * 256, 128 * 256, 0}, {}, 1);
    bomb->BlastAt(bomb->GetPosition(), {});
    state.counters["collected"] = bomb->targets.GetSize();
    while (bomb->GetFlags() & kObjectOnMap) bomb->Tick(0);
    ReleasePersistentRef(bomb);
  }
  for (CMapObject* object : crowd) ReleasePersistentRef(object);
  vt_bench::LeaveWorld();
}

BENCHMARK(BM_BlastOverACrowd)->Unit(benchmark::kMillisecond);

uint16_t Around(CRandom& random, int spread) {
  return static_cast<uint16_t>(128 * 256 + random.Next() % (2 * spread) - spread);
}

// A flight of the kind from a random point of the area at a random point or a crowd member.
CProjectile* NewFlight(int index, CRandom& random, const std::vector<CMapObject*>& crowd) {
  auto* flight = new CProjectile;
  if (!flight->Init(kFlightTypes[index % 4])) return flight;
  flight->Launch(0, 0, 20, nullptr, 255, 0);
  flight->SetPosition({Around(random, 16000), Around(random, 16000), 1200}, {0, 30, 0}, 1);
  if (index % 4 == 2) {
    flight->SetTargetObject(crowd[random.Next() % crowd.size()], 0);
  } else {
    flight->RetargetPoint({Around(random, 16000), Around(random, 16000), 0});
  }
  return flight;
}

// One tick of 500 mixed flights over a 128 x 128 area holding 2,000 blocking objects; a flight
// that ends is replaced by a new one.
void BM_MixedFlights(benchmark::State& state) {
  CWorld world;
  vt_bench::EnterWorld(&world, {64, 64, 192, 192}, kTypes);
  std::vector<CMapObject*> crowd;
  CRandom random(5);
  for (int i = 0; i < kObjects; ++i) {
    auto* object = new CMapObject;
    if (!object->Init(kBlockType)) state.SkipWithError("no BLOCK type");
    object->singleCell = 1;
    CPosition at{Around(random, 16000), Around(random, 16000), 0};
    object->SetPosition(at, {}, 1);
    WriteLayerKind(at.x >> 8, at.y >> 8, 0, 1);
    LevelHeights[0][at.y >> 8][at.x >> 8] = 300;
    crowd.push_back(object);
  }
  std::vector<CProjectile*> flights;
  for (int i = 0; i < kFlights; ++i) flights.push_back(NewFlight(i, random, crowd));
  int step = 0;
  for (auto _ : state) {
    for (int i = 0; i < kFlights; ++i) {
      flights[i]->Tick(step);
      if (flights[i]->GetFlags() & kObjectOnMap) continue;
      ReleasePersistentRef(flights[i]);
      flights[i] = NewFlight(i, random, crowd);
    }
    ++step;
  }
  state.SetItemsProcessed(state.iterations() * kFlights);
  state.counters["ns per flight"] = benchmark::Counter(static_cast<double>(state.iterations() * kFlights),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  for (CProjectile* flight : flights) ReleasePersistentRef(flight);
  for (CMapObject* object : crowd) ReleasePersistentRef(object);
  vt_bench::LeaveWorld();
}

BENCHMARK(BM_MixedFlights)->Unit(benchmark::kMicrosecond);

}  // namespace
