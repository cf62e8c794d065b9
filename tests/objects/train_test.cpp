// Train cars on a rail row: starting and its refusals, braking onto a centre, shuttles, leaving
// and re-entering the level, hits, derailing, the marks they leave, their lines and stored form.
#include "objects/trains/train.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/objects_setup.h"
#include "tests/objects/grid_snapshot.h"
#include "tests/world/world_fixture.h"
#include "world/class_registry.h"
#include "world/object_hooks.h"
#include "world/placement_hooks.h"
#include "world/placement_lines.h"

namespace {

using vt_test::GridSnapshot;
using vt_test::WorldTest;

// LOCO and WAGON differ only in cell 20, and that difference makes Start refuse the wagon. Cell 16
// gives the hit points the collision test counts on: 500 for a car, 200 for WALKER.
const char kTrainTypes[] = R"(
type 3
record RAIL
  cell 0 0x201
  cell 1 "rail"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x1400400
record LOCO
  cell 0 0x100201
  cell 1 "car"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 500
  cell 20 0x480
  cell 21 "" -1 0 "" -1
  cell 26 10
  cell 27 "" -1
record WAGON
  cell 0 0x100201
  cell 1 "car"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 500
  cell 20 0x500
  cell 21 "" -1 0 "" -1
  cell 26 10
  cell 27 "" -1
record LONG
  cell 0 0x100201
  cell 1 "long"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 500
  cell 20 0x480
  cell 21 "" -1 0 "" -1
  cell 26 10
  cell 27 "" -1
record WALKER
  cell 0 0x1100101
  cell 1 "car"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 200
)";

constexpr int kRow = 40;  // the rail row, east-west across the world (16..79)
// Headings divide the full turn into 256, so 64 is a quarter turn and 192 three quarters.
constexpr uint8_t kEast = 64, kWest = 192;

// Builds a flat world with rails and cars and runs it through TickUntil. The cars and rails lists
// each own one reference per entry, which TearDown or the Remove helpers give back after taking
// the object out of the world.
class Trains : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ClearClassRegistry();
    ASSERT_EQ(RegisterObjectClasses(), 1);
    fakes->models.Add("rail");
    fakes->models.Add("car").height = 120;
    LoadTypes(kTrainTypes, 3);
    // Level 0 is flat at 1000, the same height at which Rails lays its level 0 pieces.
    for (int y = 0; y < kGridCells; ++y) {
      for (int x = 0; x < kGridCells; ++x) TerrainHeights[y][x] = LevelHeights[0][y][x] = 1000;
      for (int x = 0; x < kGridCells; ++x) LevelHeights[1][y][x] = kGroundHeight;
    }
    // Ownership moves to the slot, so the base fixture's pointer is cleared and slotWorld stays
    // behind as a plain pointer for ticking.
    slotWorld = world;
    world = nullptr;  // the slot owns it now
    ASSERT_GE(AddWorldToSlot(slotWorld), 0);
  }
  void TearDown() override {
    for (CTrain* car : cars) {
      car->RemoveFromWorld(0);
      ReleasePersistentRef(car);
    }
    for (CPassiveObject* rail : rails) {
      rail->RemoveFromWorld(0);
      ReleasePersistentRef(rail);
    }
    cars.clear();
    rails.clear();
    WorldTest::TearDown();
  }

  // Both ends are included. A failed ASSERT in here leaves only this helper, and the calling test
  // goes on.
  void Rails(int from, int to, int row = kRow, int level = 0) {
    for (int x = from; x <= to; ++x) {
      auto* rail = new CPassiveObject;
      ASSERT_EQ(rail->Init(Type("RAIL")), 1);
      // Heights hold the level in the bits from 13 up: 8192 + 2048 = 10240 lies on level 1, 1000
      // on level 0.
      rail->PlaceRailroad(x, row, level, level ? 8192 + 2048 : 1000, kEast, 0, 0);
      rails.push_back(rail);
    }
  }
  // Placing a car next to another on the row couples them at once, so the order and spacing of
  // calls decide which trains a test has. The checks are EXPECT because ASSERT cannot be used in a
  // function that returns a value.
  CTrain* Car(const char* type, int cellX, uint8_t heading = kEast, int level = 0) {
    auto* car = new CTrain;
    EXPECT_EQ(car->Init(Type(type)), 1);
    car->PlaceAtCell(cellX, kRow, level, heading, 1);
    cars.push_back(car);
    return car;
  }
  // World ticks until the predicate holds; the ticks taken, or -1 after the limit.
  template <class Until>
  int TickUntil(Until until, int limit = 2000) {
    for (int t = 1; t <= limit; ++t) {
      slotWorld->Tick(1);
      ++GameTick;
      if (until()) return t;
    }
    return -1;
  }
  // The last entry fills the gap, so the order of cars is not kept. The return must follow
  // pop_back directly, since the loop's iterators no longer hold after it.
  void Remove(CTrain* car) {
    car->RemoveFromWorld(0);
    for (auto& held : cars) {
      if (held == car) {
        ReleasePersistentRef(car);
        held = cars.back();
        cars.pop_back();
        return;
      }
    }
  }
  void RemoveAllCars() {
    while (!cars.empty()) Remove(cars.back());
  }

  CWorld* slotWorld = nullptr;
  std::vector<CTrain*> cars;
  std::vector<CPassiveObject*> rails;
};

// The expected values are speed * (speed + 1) / 256 rounded up: 15 * 16 = 240 gives 1, 16 * 17 =
// 272 gives 2, and 40 * 41 = 1640 gives 7. The last case has a product near 2 to the 62nd, which
// fits only in 64 bits.
TEST(BrakingDistance, RoundsUpAndDoesNotOverflow) {
  const struct {
    int64_t speed, cells;
  } cases[] = {{0, 0},
               {1, 1},
               {10, 1},
               {15, 1},
               {16, 2},
               {40, 7},
               {0x7FFFFFFF, 0x7FFFFFFF * int64_t{0x80000000} / 256}};
  for (const auto& c : cases) EXPECT_EQ(BrakingDistance(c.speed), c.cells) << c.speed;
}

TEST_F(Trains, RefusedStartsChangeNothing) {
  Rails(16, 50);
  CTrain* loco = Car("LOCO", 30);
  CTrain* wagon = Car("WAGON", 20);
  CTrain* blocked = Car("LOCO", 40);
  Car("WAGON", 41);  // coupled ahead of `blocked`
  // The cars stand far enough apart that only the pair at 40 and 41 is coupled, so each start has
  // a single reason to be refused. A destination of -1 means none is given.
  const struct {
    CTrain* car;
    int toX;
    const char* why;
  } refused[] = {
      {wagon, -1, "not a locomotive"},
      {blocked, -1, "a car ahead"},
      {loco, 29, "destination behind"},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(c.car->Start(c.toX, kRow, CTrain::eModeToDestination, 5), 0) << c.why;
    EXPECT_EQ(c.car->state, CTrain::eStopped) << c.why;
    EXPECT_EQ(c.car->startMode, CTrain::eModeNone) << c.why;
    EXPECT_EQ(c.car->destX, -1) << c.why;
  }
  // The same locomotive accepts the cell directly ahead, so it was the destination alone that got
  // it refused above.
  EXPECT_EQ(loco->Start(31, kRow, CTrain::eModeToDestination, 5), 1);
  EXPECT_EQ(loco->state, CTrain::eRunning);
  EXPECT_EQ(loco->Stop(), 1);
  EXPECT_EQ(loco->Stop(), 0);  // only a running train starts braking
}

TEST_F(Trains, VmaxTenNeedsTwoCellsOfRail) {
  Rails(30, 31);
  CTrain* loco = Car("LOCO", 30);
  EXPECT_EQ(loco->Start(-1, -1, CTrain::eModeToDestination, 0), 0);  // one cell of rail ahead
  // Start looks at the rail as it lies at the time of the call: a piece added after the car was
  // placed counts, and cells 31 and 32 now make two ahead.
  Rails(32, 32);
  EXPECT_EQ(loco->Start(-1, -1, CTrain::eModeToDestination, 0), 1);
}

TEST_F(Trains, ADestinationWithinBrakingDistanceStopsExactlyOnACentre) {
  Rails(16, 79);
  // Taken with the rails down but no cars yet, so the comparison at the end shows only what the
  // cars left on the grid.
  std::string clean = GridSnapshot();
  CTrain* loco = Car("LOCO", 20);
  CTrain* wagon = Car("WAGON", 19);
  // carLow is the neighbour at the smaller x and carHigh the one at the larger x, whichever way
  // the train runs.
  ASSERT_EQ(loco->carLow, wagon);
  ASSERT_EQ(wagon->carHigh, loco);
  ASSERT_EQ(loco->Start(40, kRow, CTrain::eModeToDestination, 0), 1);
  EXPECT_EQ(wagon->state, CTrain::eFollowing);
  ASSERT_GT(TickUntil([&] { return loco->state == CTrain::eStopped; }), 0);
  // The low byte is the place within the cell and 128 its middle, so the stop must be at exactly
  // 40 * 256 + 128 = 10368.
  EXPECT_EQ(loco->x & 0xFF, 128);
  EXPECT_EQ(loco->x >> 8, 40);
  EXPECT_EQ(wagon->state, CTrain::eStopped);
  EXPECT_EQ(loco->x - wagon->x, 256);  // the chain moved as one
  EXPECT_EQ(loco->startMode, CTrain::eModeNone);
  RemoveAllCars();
  // Compared inside EXPECT_TRUE so that a failure prints the short message and not two whole grid
  // snapshots.
  EXPECT_TRUE(GridSnapshot() == clean) << "marks left behind";
}

TEST_F(Trains, LongCarsCoupleAcrossTheirFootprintEdges) {
  // Two cells along the axis of travel, the car's own cell the rear one at heading 0; a model
  // looked up again later is the same one, so the footprints set here are the car's.
  auto& model = fakes->models.Add("long");
  uint32_t alongY = vt_test::FootprintWord({"#...", "#...", "....", "...."}, 1, 0);
  uint32_t alongX = vt_test::FootprintWord({"##..", "....", "....", "...."}, 0, 0);
  // The footprint is picked by quarter turn: kEast, 64, uses entry 1, which lies along x.
  model.footprints[0] = model.footprints[2] = alongY;
  model.footprints[1] = model.footprints[3] = alongX;
  Rails(16, 79);
  std::string clean = GridSnapshot();
  CTrain* front = Car("LONG", 30);  // covers 30 and 31
  CTrain* wagon = Car("WAGON", 29);
  CTrain* apart = Car("WAGON", 33);  // one cell beyond the front's footprint
  // length counts the cells beyond the car's own, so a car two cells long has 1.
  EXPECT_EQ(front->length, 1);
  EXPECT_EQ(front->carLow, wagon);
  EXPECT_EQ(front->carHigh, nullptr);
  EXPECT_EQ(apart->carLow, nullptr);
  // It stands at 33, on the way to the destination, and would be in the train's path.
  Remove(apart);
  ASSERT_EQ(front->Start(50, kRow, CTrain::eModeToDestination, 0), 1);
  ASSERT_GT(TickUntil([&] { return front->state == CTrain::eStopped; }), 0);
  // The destination is meant for the leading edge: the car's own cell ends at 49, and 49 + 1 = 50.
  EXPECT_EQ((front->x >> 8) + front->length, 50);  // its front edge on the destination
  EXPECT_EQ(front->x - wagon->x, 256);
  RemoveAllCars();
  EXPECT_TRUE(GridSnapshot() == clean) << "marks left behind";
}

TEST_F(Trains, AShuttleWithTwoLocomotivesRunsBackAfterTheDelay) {
  Rails(16, 79);
  std::string clean = GridSnapshot();
  CTrain* front = Car("LOCO", 24);
  Car("WAGON", 23);
  CTrain* rear = Car("LOCO", 22, kWest);
  ASSERT_EQ(front->Start(40, kRow, CTrain::eModeShuttle, 30), 1);
  // The return point is the cell of the last car in the chain, 22, and not the 24 where the
  // starting locomotive stood.
  EXPECT_EQ(front->returnX, 22);
  ASSERT_GT(TickUntil([&] { return front->state == CTrain::eStopped; }), 0);
  // On arrival the order passes to the locomotive at the other end, which waits out the delay and
  // then leads the same chain back.
  EXPECT_EQ(rear->startMode, CTrain::eModeShuttle);
  EXPECT_EQ(rear->destX, 22);
  int waited = TickUntil([&] { return rear->state == CTrain::eRunning; });
  EXPECT_NEAR(waited, 30, 1);  // by whether the rear car ticks before the front on that tick
  ASSERT_GT(TickUntil([&] { return rear->state == CTrain::eStopped; }), 0);
  EXPECT_EQ(rear->x >> 8, 22);
  EXPECT_EQ(rear->x & 0xFF, 128);
  EXPECT_EQ(front->startMode, CTrain::eModeShuttle);  // and round again
  RemoveAllCars();
  EXPECT_TRUE(GridSnapshot() == clean) << "marks left behind";
}

TEST_F(Trains, ASingleLocomotiveShuttleStopsForGood) {
  Rails(16, 79);
  CTrain* loco = Car("LOCO", 24);
  ASSERT_EQ(loco->Start(40, kRow, CTrain::eModeShuttle, 5), 1);
  ASSERT_GT(TickUntil([&] { return loco->state == CTrain::eStopped; }), 0);
  EXPECT_EQ(loco->startMode, CTrain::eModeNone);
  // Fifty ticks are well past the delay of 5, so -1 shows that no restart is pending.
  EXPECT_EQ(TickUntil([&] { return loco->state != CTrain::eStopped; }, 50), -1);
}

TEST_F(Trains, LeavingAndReEnteringTheLevel) {
  // The waiting list is ticked after the objects, so the tick a train leaves on is the first of
  // its delay; with delay 0 it is back on the same tick.
  const struct {
    int mode, delay;
    int returnsAfter;  // world ticks after the one it left on; -1 never
    int stateBack;
  } cases[] = {
      {CTrain::eModeLeaveRunning, 100, 99, CTrain::eRunning},
      {CTrain::eModeLeaveRunning, -1, -1, CTrain::eOffLevel},
      {CTrain::eModeLeave, 0, 0, CTrain::eStopped},
  };
  Rails(16, 79);
  std::string clean = GridSnapshot();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode * 1000 + c.delay);
    CTrain* loco = Car("LOCO", 70);
    CTrain* wagon = Car("WAGON", 69);
    ASSERT_EQ(loco->Start(-1, -1, c.mode, c.delay), 1);
    // The second condition catches the train that is back on the tick it left: eOffLevel is then
    // never seen from here, but the car has jumped from cell 70 to near the west edge.
    ASSERT_GT(TickUntil([&] { return loco->state == CTrain::eOffLevel || (loco->x >> 8) < 60; }), 0);
    int back = 0;
    if (loco->state == CTrain::eOffLevel) {
      EXPECT_EQ(wagon->state, CTrain::eOffLevel);
      EXPECT_EQ(loco->GetFlags() & kObjectOnMap, 0u);
      // The limit of 150 lies beyond the longest delay of 100, so for the case that never returns
      // this gives -1, which is also its expected value.
      back = TickUntil([&] { return loco->state != CTrain::eOffLevel; }, 150);
    }
    EXPECT_EQ(back, c.returnsAfter);
    EXPECT_EQ(loco->state, c.stateBack);
    if (back >= 0) {
      EXPECT_LT(loco->x >> 8, 30);  // in from the west edge
      EXPECT_EQ(loco->x - wagon->x, 256);
      // A train that left running comes back at its full speed of 10 and keeps its mode, so it can
      // leave again; the plain leave mode comes back standing with its mode cleared.
      EXPECT_EQ(loco->speed, c.stateBack == CTrain::eRunning ? 10 : 0);
      EXPECT_EQ(loco->startMode, c.mode == CTrain::eModeLeave ? CTrain::eModeNone : c.mode);
    }
    RemoveAllCars();
    EXPECT_TRUE(GridSnapshot() == clean) << "marks left behind";
  }
}

// Leaving needs rail up to the edge of the world. Here it ends at cell 50, so the train must stop
// on a centre before the end and stay on the map.
TEST_F(Trains, RailEndingMidLevelUnderModeThreeBrakes) {
  Rails(20, 50);
  std::string clean = GridSnapshot();
  CTrain* loco = Car("LOCO", 24);
  ASSERT_EQ(loco->Start(-1, -1, CTrain::eModeLeave, 0), 1);
  ASSERT_GT(TickUntil([&] { return loco->state == CTrain::eStopped; }), 0);
  EXPECT_NE(loco->GetFlags() & kObjectOnMap, 0u);
  EXPECT_LE(loco->x >> 8, 50);
  EXPECT_EQ(loco->x & 0xFF, 128);
  RemoveAllCars();
  EXPECT_TRUE(GridSnapshot() == clean) << "marks left behind";
}

TEST_F(Trains, AUnitOnTheTrackTakesTheCarsHitPointsAndTheTrainSlows) {
  Rails(16, 79);
  std::string clean = GridSnapshot();
  CTrain* loco = Car("LOCO", 20);
  auto* unit = new vt_test::CTestMapObject;
  unit->classId = kClassIdUnit;
  ASSERT_EQ(unit->Init(Type("WALKER")), 1);
  unit->PlaceAtCell(40, kRow, 0, 0, 1);
  ASSERT_EQ(loco->Start(-1, -1, CTrain::eModeToDestination, 0), 1);
  int before = 0;
  ASSERT_GT(TickUntil([&] {
              // Keeps the speed from the end of the last tick before the hit, since the hit itself
              // lowers it.
              if (loco->hp == 500) before = loco->speed;
              return loco->hp != 500;
            }),
            0);
  EXPECT_EQ(unit->hp, 0);
  EXPECT_EQ(loco->hp, 500 - 200);             // the unit's maximum hit points
  int s = before < 10 ? before + 1 : before;  // it may have gained one on the hit tick
  // A third is lost in whole numbers: from 10 it drops to 10 - 3 = 7. From 7 it is 8 - 2 = 6 if
  // the car sped up first, otherwise 7 - 2 = 5.
  EXPECT_TRUE(loco->speed == s - s / 3 || loco->speed == before - before / 3) << before << " " << loco->speed;
  RemoveAllCars();
  EXPECT_TRUE(GridSnapshot() == clean) << "marks left behind";
  ReleasePersistentRef(unit);
}

TEST_F(Trains, ACarOffItsRailsTiltsFallsAndIsDestroyed) {
  for (int level : {0, 1}) {
    SCOPED_TRACE(level);
    // Taken before the rails here, because each pass also removes its rails at the end.
    std::string clean = GridSnapshot();
    Rails(16, 60, kRow, level);
    CTrain* loco = Car("LOCO", 20, kEast, level);
    ASSERT_EQ(loco->Start(-1, -1, CTrain::eModeToDestination, 0), 1);
    TickUntil([&] { return (loco->x >> 8) == 24; });
    CPassiveObject* under = CTrain::FindRailPiece(24, kRow, level, kEast);
    ASSERT_NE(under, nullptr);
    // The piece stays in the rails list, which still holds its reference, so the loop at the end
    // of the pass calls RemoveFromWorld on it again.
    under->RemoveFromWorld(1);
    ASSERT_GT(TickUntil([&] { return loco->state == CTrain::eDerailed; }), 0);
    uint16_t lowest = loco->z;
    ASSERT_GT(TickUntil(
                  [&] {
                    // Sampled only while the car is alive, so the height it has after its
                    // destruction does not count.
                    if (loco->IsAlive()) lowest = std::min(lowest, loco->z);
                    return !loco->IsAlive();
                  },
                  200),
              0);
    EXPECT_NE(static_cast<int8_t>(loco->pitch), 0);
    EXPECT_EQ(lowest >> 13, level);  // destroyed at its own level's floor
    RemoveAllCars();
    for (CPassiveObject* rail : rails) {
      rail->RemoveFromWorld(0);
      ReleasePersistentRef(rail);
    }
    rails.clear();
    EXPECT_TRUE(GridSnapshot() == clean) << "marks left behind";
  }
}

TEST_F(Trains, LinesAndStoredFormRoundTripMidRun) {
  Rails(16, 79);
  CTrain* loco = Car("LOCO", 30);
  CTrain* wagon = Car("WAGON", 29);
  ASSERT_EQ(loco->Start(60, kRow, CTrain::eModeShuttle, 7), 1);
  TickUntil([&] { return loco->speed == 5; });
  CNarrowStr line;
  ASSERT_EQ(loco->Export(&line), 1);
  int cx = loco->x >> 8;
  // Cells in the line are counted from the world's edge at 16: row 40 is written as 24 and
  // destination 60 as 44. The 2 and 7 are the mode and delay given to Start.
  EXPECT_EQ(std::string(line.c_str()), "train LOCO " + std::to_string(cx - 16) + ", 24, 0, 64, 2, 7, 44, 24");
  Remove(loco);
  Remove(wagon);
  // Both cars are gone by now, so the parsed train stands on the row alone and couples to nothing.
  CGameObject* read = ParseWorldObjectLine(line.c_str(), 0);
  auto* copy = dynamic_cast<CTrain*>(read);
  ASSERT_NE(copy, nullptr);
  copy->AddRef();  // the world holds the line's object
  cars.push_back(copy);
  // The line holds whole cells only, so the place within the cell is not compared.
  EXPECT_EQ(copy->x >> 8, cx);
  EXPECT_EQ(copy->startMode, CTrain::eModeShuttle);
  EXPECT_EQ(copy->destX, 60);

  ASSERT_EQ(copy->Start(70, kRow, CTrain::eModeShuttle, 7), 1);
  TickUntil([&] { return copy->speed == 4; });
  copy->SetPosition(copy->GetPosition(), copy->GetAngles(), 2);  // only the test holds it now
  std::string bytes = vt_test::SaveGraph(copy);
  int32_t error = -1;
  CSerializable* loaded = vt_test::LoadGraph(bytes, &error);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(error, eStreamOk);
  // Saving the loaded train again must give the same bytes, which covers the stored fields not
  // checked one by one below.
  EXPECT_EQ(vt_test::SaveGraph(loaded), bytes);
  auto* back = dynamic_cast<CTrain*>(loaded);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->state, CTrain::eRunning);
  EXPECT_EQ(back->speed, 4);
  EXPECT_EQ(back->returnX, copy->returnX);
  DiscardObject(loaded);
}

TEST_F(Trains, LoadRefusesUnknownStatesAndALoopedCouplingDoesNotHang) {
  CTrain* a = Car("LOCO", 30, 0);
  // Each entry spoils one field of an otherwise fresh car, so a refusal can be traced to that
  // field. The -1 tries the lower bound of state as well.
  std::vector<std::pair<int32_t CTrain::*, int32_t>> bad = {{&CTrain::direction, 4},
                                                            {&CTrain::state, 6},
                                                            {&CTrain::startMode, 5},
                                                            {&CTrain::state, -1},
                                                            {&CTrain::length, 4}};
  for (const auto& [field, value] : bad) {
    auto* probe = new CTrain;
    ASSERT_EQ(probe->Init(Type("LOCO")), 1);
    probe->*field = value;
    std::string bytes = vt_test::SaveGraph(probe);
    ReleasePersistentRef(probe);
    int32_t error = -1;
    CSerializable* loaded = vt_test::LoadGraph(bytes, &error);
    EXPECT_EQ(loaded, nullptr);
    EXPECT_EQ(error, eStreamMisuse);
    if (loaded) DiscardObject(loaded);
  }
  // A ring of couplings as a damaged save gives it: a north-facing car whose car behind leads
  // back to it.
  auto* b = new CTrain;
  ASSERT_EQ(b->Init(Type("WAGON")), 1);
  // The links are set by hand, so each needs its own AddRef to match the reference that
  // ReleaseLinks gives up.
  a->carHigh = b;
  b->AddRef();
  b->carHigh = a;
  a->AddRef();
  a->direction = 0;
  int visited = 0;
  ForEachCarOf(a, [&](CTrain*) { ++visited; });
  // The walk must come to an end and meet each of the two cars once, although following the links
  // leads round for ever.
  EXPECT_EQ(visited, 2);
  // The ring is undone first, since two cars holding each other would outlive the release of the
  // outside references.
  a->ReleaseLinks(0);
  b->ReleaseLinks(0);
  ReleasePersistentRef(b);
}

TEST_F(Trains, TheHooksReachTheTrains) {
  Rails(16, 79);
  CTrain* loco = Car("LOCO", 30);
  CObjectHooks& hooks = ObjectHooks();
  // Checked with ASSERT because the pointer is called next, and a null one would crash the test
  // run.
  ASSERT_NE(hooks.startTrain, nullptr);
  EXPECT_EQ(hooks.startTrain(loco, -1, -1, CTrain::eModeToDestination, 0), 1);
  EXPECT_EQ(hooks.trainState(loco), CTrain::eRunning);
  EXPECT_EQ(hooks.stopTrain(loco), 1);
  // No world tick has passed since the start, so stopping leads to braking even for a train that
  // has not moved yet.
  EXPECT_EQ(hooks.trainState(loco), CTrain::eBraking);
  EXPECT_NE(PlacementHooks().setRailParameters, nullptr);
  EXPECT_NE(WorldHooks().followRail, nullptr);
}

}  // namespace
