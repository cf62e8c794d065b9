// Area effects: the timing of their stages, same-step stages, the point of each part, what
// each stage makes, and the stored form mid-way.
#include "world/area_effect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/math_tables.h"
#include "tests/world/world_fixture.h"

namespace {

using vt_test::WorldTest;

// Stage k of an area record: the name at 19 + 5k, its handle, step, heading offset, distance.
const char kAreaTypes[] = R"(
type 1
record BLOCK
  cell 0 0x1
  cell 1 "block"
  cell 8 "" -1 "" -1 "" -1 "" -1
type 4
record BOOM
  cell 0 0x20401
  cell 1 "blast"
  cell 8 "" -1 "" -1 "" -1 "" -1
record SHARD
  cell 0 0x40401
  cell 1 "blast"
  cell 8 "" -1 "" -1 "" -1 "" -1
type 4
record TWO_STAGES
  cell 0 0x10004
  cell 1 "blast"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 19 "BOOM" -1 3 0 0 "SHARD" -1 5 10 0 "" -1 0 0 0
record AT_ONCE
  cell 0 0x10004
  cell 1 "blast"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 19 "BOOM" -1 0 0 0 "BOOM" -1 0 0 0 "" -1 0 0 0
record NOTHING
  cell 0 0x10004
  cell 1 "blast"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 19 "" -1 0 0 0
record FAR
  cell 0 0x10004
  cell 1 "blast"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 19 "BOOM" -1 0 0 100 "" -1 0 0 0
record BACKWARDS
  cell 0 0x10004
  cell 1 "blast"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 19 "BOOM" -1 5 0 0 "BOOM" -1 2 0 0 "" -1 0 0 0
record NESTED
  cell 0 0x10004
  cell 1 "blast"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 19 "AT_ONCE" -1 0 0 0 "" -1 0 0 0
)";

class AreaEffects : public WorldTest {
 protected:
  // The log is cleared last, so that the counts in the tests start from zero whatever the set-up
  // wrote to it.
  void SetUp() override {
    WorldTest::SetUp();
    LoadTypes(kAreaTypes, 3);
    fakes->log.clear();
  }

  // Every effect started here is kept in a list and released in TearDown. A test can therefore go
  // on ticking it or reading its fields after it has ended.
  CAreaEffect* Start(const char* type, CPosition at = {40 * 256, 40 * 256, 0}, uint8_t heading = 0) {
    auto* effect = new CAreaEffect;
    EXPECT_EQ(effect->InitAt(Type(type), world, at, CAngles{heading, 0, 0}, 77), 1) << type;
    effects.push_back(effect);
    return effect;
  }
  // rfind with position 0 can match just at the start of a line, so this counts the lines that
  // begin with the prefix.
  int Logged(const char* prefix) const {
    int count = 0;
    for (const std::string& line : fakes->log) count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
  }
  // The effects are released before the fixture takes its world down, because they were set up in
  // it.
  void TearDown() override {
    for (CAreaEffect* effect : effects) ReleasePersistentRef(effect);
    WorldTest::TearDown();
  }

  std::vector<CAreaEffect*> effects;
};

TEST_F(AreaEffects, StagesFireOnTheTickAfterTheirStepAndTheEffectEndsAfterTheLast) {
  CAreaEffect* effect = Start("TWO_STAGES");
  EXPECT_EQ(world->areaEffects.GetSize(), 1);
  std::string fired;
  for (int tick = 1; tick <= 6; ++tick) {
    int stays = effect->Tick(world);
    fired += std::to_string(Logged("mark")) + std::to_string(Logged("launch")) + (stays ? " " : "| ");
  }
  // Each group is the number of marks, then of launches, after one tick. BOOM at step 3 appears on
  // tick 4 and SHARD at step 5 on tick 6. The bar shows that this same tick returned 0, so the
  // effect ends with its last stage and not a tick later.
  EXPECT_EQ(fired, "00 00 00 10 10 11| ");
}

TEST_F(AreaEffects, StagesOfStepZeroFireInsideTheSetUpAndAnEmptyOneQueuesNothing) {
  Start("AT_ONCE");
  EXPECT_EQ(Logged("mark"), 2);
  // Both stages were over before InitAt returned, so the effect must not be left in the world's
  // list to be ticked again.
  EXPECT_EQ(world->areaEffects.GetSize(), 0);
  Start("NOTHING");
  EXPECT_EQ(world->areaEffects.GetSize(), 0);
  Start("NESTED");  // the nested effect is over at once as well
  EXPECT_EQ(Logged("mark"), 4);
  EXPECT_EQ(world->areaEffects.GetSize(), 0);
}

// The stages are timed at steps 5 and 2. The first fires on tick 6, when step 2 is already past.
// The second is dropped instead of waiting for a step that cannot come, which is why there is one
// mark and not two.
TEST_F(AreaEffects, AStageTimedBeforeTheOneBeforeItEndsTheEffect) {
  CAreaEffect* effect = Start("BACKWARDS");
  for (int tick = 1; tick <= 5; ++tick) EXPECT_EQ(effect->Tick(world), 1);
  EXPECT_EQ(effect->Tick(world), 0);
  EXPECT_EQ(Logged("mark"), 1);
}

TEST_F(AreaEffects, PartsStandAtTheirDistanceAlongTheHeadingOrAtTheEffectWhenThatLeavesTheWorld) {
  CAreaEffect effect;
  effect.position = {40 * 256, 40 * 256, 100};
  // Headings use 256 steps to a full turn. 250 plus the offset 10 is 260, which must wrap to 4,
  // the table index used below.
  effect.angles = {250, 0, 0};
  CPosition along = effect.OffsetPosition(world, 10, 4);
  // A distance of 4 comes out as 256 units, one cell, so distances count quarter cells. The cosine
  // is subtracted from y: heading 0 points towards smaller y. The height stays as it is.
  EXPECT_EQ(along.x, 40 * 256 + Nearest(SinTable[4] * 256));
  EXPECT_EQ(along.y, 40 * 256 - Nearest(CosTable[4] * 256));
  EXPECT_EQ(along.z, 100);
  effect.angles = {192, 0, 0};
  EXPECT_EQ(effect.OffsetPosition(world, 0, 100), effect.position);  // 25 cells west: off the area
  EXPECT_EQ(effect.OffsetPosition(world, 0, 0), effect.position);
}

TEST_F(AreaEffects, AStoredEffectGoesOnWithItsNextStageAndForgetsValueAndSource) {
  CAreaEffect* effect = Start("TWO_STAGES");
  // The fourth tick fires the first stage, so the effect is stored with one stage done and one
  // still to come.
  for (int tick = 0; tick < 4; ++tick) effect->Tick(world);
  ASSERT_EQ(effect->stage, 1);
  std::string bytes = vt_test::SaveGraph(effect);
  auto* copy = dynamic_cast<CAreaEffect*>(vt_test::LoadGraph(bytes));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->type, Type("TWO_STAGES"));
  EXPECT_EQ(copy->stage, 1);
  EXPECT_EQ(copy->nextStep, 5);
  EXPECT_EQ(copy->stepCounter, 4);
  EXPECT_EQ(copy->value, 0);
  EXPECT_EQ(copy->source, nullptr);
  // Storing the copy again gives the same bytes although its value and source are gone, so neither
  // is part of the stored form.
  EXPECT_EQ(vt_test::SaveGraph(copy), bytes);
  // With the log emptied, the launch counted below must come from the loaded copy.
  fakes->log.clear();
  // The copy goes on from step 4: it stays for one tick, then fires SHARD and ends on the next,
  // just as the original does on ticks 5 and 6.
  EXPECT_EQ(copy->Tick(world), 1);
  EXPECT_EQ(copy->Tick(world), 0);
  EXPECT_EQ(Logged("launch"), 1);
  // The copy was not made by Start, so TearDown does not know it and the test has to release it
  // itself.
  ReleasePersistentRef(copy);
}

}  // namespace
