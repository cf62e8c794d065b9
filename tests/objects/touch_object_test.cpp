// Touch objects: how often they look, who counts as a toucher, the plain reaction and the
// stored counter.
#include "objects/constructions/touch_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/objects_setup.h"
#include "tests/world/world_fixture.h"
#include "world/class_registry.h"

namespace {

using vt_test::CTestMapObject;
using vt_test::WorldTest;

const char kTouchTypes[] = R"(
type 1
record PAD
  cell 0 0x20201
  cell 1 "post"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
  cell 20 0x400
record JEEP
  cell 0 0x1100101
  cell 1 "post"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 10
)";

// Records its touchers instead of being killed as the plain class is, so one pad can be touched
// repeatedly within a test. The stored pointers hold no reference.
class CCountingTouch : public CTouchObject {
 public:
  int Touched(CMapObject* toucher) override {
    touchers.push_back(toucher);
    return 1;
  }
  std::vector<CMapObject*> touchers;
};

class CLandingUnit : public CTestMapObject {
 public:
  int IsLanded() const override { return landed; }
  int landed = 0;
};

class TouchObjects : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    fakes->models.Add("post").footprints[0] = vt_test::FootprintWord({"#...", "....", "....", "...."}, 0, 0);
    LoadTypes(kTouchTypes, 3);
    pad = new CCountingTouch;
    ASSERT_EQ(pad->Init(Type("PAD")), 1);
    pad->PlaceAtCell(40, 40, 0, 0, 1);
  }
  void TearDown() override {
    ClearLevelGrid();
    ReleasePersistentRef(pad);
    WorldTest::TearDown();
  }

  // Positions count 256 to a cell: 40 * 256 + 128 = 10368 is the centre of cell 40.
  CLandingUnit* UnitAt(int x, int y) {
    auto* unit = new CLandingUnit;
    unit->classId = kClassIdUnit;
    EXPECT_EQ(unit->Init(Type("JEEP")), 1);
    unit->singleCell = 1;
    unit->SetPosition({static_cast<uint16_t>(x), static_cast<uint16_t>(y), 0}, {}, 1);
    made.push_back(unit);
    return unit;
  }
  // Ticks until the pad calls Touched, at most `most` ticks; the number of ticks, 0 for none.
  int TicksUntilTouched(int most) {
    // The pad's countdown carries over between calls, so a result depends on the checkCounter the
    // previous call left.
    size_t before = pad->touchers.size();
    for (int tick = 1; tick <= most; ++tick) {
      pad->Tick(tick);
      if (pad->touchers.size() > before) return tick;
    }
    return 0;
  }

  CCountingTouch* pad = nullptr;
};

// A counter of n takes n ticks to reach 0 and the look comes on the tick after: 10 gives eleven
// ticks, 5 gives six. An empty look restarts it at 5, a touch at 10.
TEST_F(TouchObjects, ALooksEveryEleventhTickAndSoonerAfterAnEmptyLook) {
  EXPECT_EQ(TicksUntilTouched(11), 0);  // an empty look on the eleventh tick
  EXPECT_EQ(pad->checkCounter, 5);
  UnitAt(40 * 256 + 128, 40 * 256 + 128);
  EXPECT_EQ(TicksUntilTouched(11), 6);
  EXPECT_EQ(pad->checkCounter, 10);
  EXPECT_EQ(TicksUntilTouched(11), 11);
}

// The cases fit the longer side plus half the shorter: 128 + 64 = 192 touches, 130 + 65 = 195 does
// not.
TEST_F(TouchObjects, TouchesWithinTheOctagonalDistanceOf192) {
  const struct {
    int dx, dy;
    bool touches;
  } cases[] = {{192, 0, true}, {193, 0, false}, {-128, 128, true}, {130, 130, false}, {0, 192, true}, {0, -129, false}};
  // (0, -129) would touch by distance but stands in another square, whose list is not searched.
  for (const auto& c : cases) {
    CLandingUnit* unit = UnitAt(40 * 256 + 128 + c.dx, 40 * 256 + 128 + c.dy);
    // At 0 the very next tick looks, so one tick decides each case.
    pad->checkCounter = 0;
    EXPECT_EQ(TicksUntilTouched(1) == 1, c.touches) << c.dx << "," << c.dy;
    // Takes the unit off the grid; left standing at distance 192, it would make the next case
    // touch.
    unit->SetPosition(unit->GetPosition(), {}, 2);
  }
}

TEST_F(TouchObjects, AnAircraftTouchesOnlyOnceLanded) {
  CLandingUnit* unit = UnitAt(40 * 256 + 128, 40 * 256 + 128);
  unit->aircraft = 1;
  // A look that finds only an airborne aircraft counts as empty, so the counter restarts at 5 and
  // the landed unit is found on the sixth tick.
  EXPECT_EQ(TicksUntilTouched(11), 0);
  unit->landed = 1;
  EXPECT_EQ(TicksUntilTouched(11), 6);
}

TEST_F(TouchObjects, AnUnoccupiedCellIsNeverSearched) {
  UnitAt(40 * 256 + 128, 40 * 256 + 128);
  WriteLayerKind(40, 40, 0, 0);
  EXPECT_EQ(TicksUntilTouched(30), 0);
  // Looks fall on ticks 11 and 22, and the last 8 ticks leave 10 - 8 = 2. With halving they would
  // fall on 11, 17, 23 and 29, leaving 4.
  EXPECT_EQ(pad->checkCounter, 10 - (30 - 22));  // never halved: the look found nothing to search
}

TEST_F(TouchObjects, ThePlainOneIsKilledByItsFirstToucherAndKeepsItsCounterWhenStored) {
  auto* plain = new CTouchObject;
  ASSERT_EQ(plain->Init(Type("PAD")), 1);
  plain->PlaceAtCell(60, 60, 0, 0, 1);
  plain->SetFlags(plain->GetFlags() | kObjectAlive);
  CLandingUnit* unit = UnitAt(60 * 256 + 128, 60 * 256 + 100);
  CRefPtr<CMapObject> found;
  ASSERT_EQ(plain->FindToucher(60, 60, 0, &found), 1);
  EXPECT_EQ(found.GetHeldObject(), unit);
  plain->checkCounter = 0;
  EXPECT_EQ(plain->Tick(1), 0);
  EXPECT_FALSE(plain->IsAlive());

  ClearClassRegistry();
  ASSERT_EQ(RegisterObjectClasses(), 1);
  // Neither restart value, 10 or 5, so a match after loading shows that the stored number came
  // back.
  plain->checkCounter = 7;
  std::string bytes = vt_test::SaveGraph(plain);
  CSerializable* loaded = vt_test::LoadGraph(bytes);
  auto* copy = dynamic_cast<CTouchObject*>(loaded);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->checkCounter, 7);
  EXPECT_EQ(vt_test::SaveGraph(copy), bytes);
  DiscardObject(loaded);
  ReleasePersistentRef(plain);
}

}  // namespace
