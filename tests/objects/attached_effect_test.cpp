// Attached effects: their phases, the ring of trail meshes, laying nodes while following, the
// drift of nodes, following and orbiting a carrier, the follow-up effect and end explosion, the
// damage effect of units, and the stored form.
#include "objects/effects/attached_effect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/math_tables.h"
#include "objects/effects/explosion.h"
#include "objects/objects_setup.h"
#include "tests/world/world_fixture.h"
#include "world/class_registry.h"
#include "world/world_setup.h"

namespace {

using vt_test::CTestMapObject;
using vt_test::WorldTest;

// The tests lean on TRAIL's numbers: node lives 5, 6 and 7 for the three mesh slots, phase
// durations 4, 5 and 6, a rise of 2 per tick and a follow distance of 100. Its cell 8 row names
// the follow-up and the end explosion, and HURT's names the damage effect. Changing any of these
// changes expected strings and counts below.
const char kEffectTypes[] = R"(
type 1
record BLOCK
  cell 0 0x1
  cell 1 "blast"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
record HURT
  cell 0 0x1100101
  cell 1 "blast"
  cell 8 "" -1 "SMOULDER" -1 "" -1 "" -1
  cell 16 100
type 4
record TRAIL
  cell 0 0x80401
  cell 1 "blast"
  cell 8 "" -1 "FOLLOW" -1 "BOOM" -1 "" -1
  cell 20 "m0" "m1" "m2" 5 6 7 3 4 5 6 2 100
record SMOULDER
  cell 0 0x80401
  cell 1 "blast"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 "" "" "" 5 5 5 3 50 50 50 0 100
type 4
record FOLLOW
  cell 0 0x80401
  cell 1 "blast"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 "" "" "" 5 5 5 3 50 50 50 0 100
type 4
record BOOM
  cell 0 0x20401
  cell 1 "blast"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 20
)";

class AttachedEffects : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    for (const char* name : {"blast", "m0", "m1", "m2"}) fakes->models.Add(name);
    LoadTypes(kEffectTypes, 3);
    ClearClassRegistry();
    RegisterWorldClasses();
    RegisterObjectClasses();
  }
  // The grid goes first, so that its lists let go of the effects before the test gives up its own
  // reference to each. Effects made outside Effect() are not in this list and must be released by
  // the test that made them.
  void TearDown() override {
    ClearLevelGrid();
    for (CAttachedEffect* effect : effects) ReleasePersistentRef(effect);
    WorldTest::TearDown();
  }

  static CPosition At(int x, int y, int z = 0) {
    return {static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(z)};
  }
  // The default place is the corner of cell (40, 40), at 256 units a cell. Square lists cover 4 by
  // 4 cells, so tests look for what such an effect leaves behind in square (10, 10).
  CAttachedEffect* Effect(const char* type = "TRAIL", CPosition at = At(40 * 256, 40 * 256)) {
    auto* effect = new CAttachedEffect;
    EXPECT_EQ(effect->Init(Type(type)), 1);
    effect->SetPosition(at, {}, 1);
    effects.push_back(effect);
    return effect;
  }
  // The phase after each tick, as digits.
  static std::string Phases(CAttachedEffect* effect, int ticks) {
    // The digits are 0 start, 1 main, 2 ending, 3 stopped and 4 held. The phase is read after the
    // tick, so the tick that ends a phase already shows the next one.
    std::string phases;
    for (int tick = 0; tick < ticks; ++tick) {
      effect->Tick(tick);
      phases += static_cast<char>('0' + effect->phase);
    }
    return phases;
  }
  template <class T>
  static int CountInSquare(int sx, int sy) {
    int count = 0;
    // Returning false keeps the walk going to the end of the list, so every entry is counted;
    // returning true would end it at that entry.
    WalkSquareList(sx, sy, [&](CGameObject* entry) {
      count += dynamic_cast<T*>(entry) ? 1 : 0;
      return false;
    });
    return count;
  }

  std::vector<CAttachedEffect*> effects;
};

TEST_F(AttachedEffects, PhasesRunStartMainEndingThenStopOrLoopOrHold) {
  // Durations 4, 5, 6: the effect stops after 15 ticks and makes its follow-up once.
  CAttachedEffect* once = Effect();
  // With a duration of 4 the fourth tick already shows main, which leaves three zeros, then five
  // ones and six twos. The fifteenth tick (4 + 5 + 6) stops the effect, and the sixteenth shows
  // that it stays stopped.
  EXPECT_EQ(Phases(once, 16), "0001111122222233");
  // The sixteenth tick ran after the stop, so a count of one also shows that the explosion is not
  // made again.
  EXPECT_EQ(CountInSquare<CExplosion>(10, 10), 1);
  int followUps = 0;
  WalkSquareList(10, 10, [&](CGameObject* entry) {
    followUps += entry->typeId == Type("FOLLOW") ? 1 : 0;
    return false;
  });
  EXPECT_EQ(followUps, 1);

  CAttachedEffect* looping = Effect();
  looping->SetFollow();
  // Sixty ticks are four full runs of 15, so a following effect that stopped at the end of any of
  // them would show a 3.
  EXPECT_EQ(Phases(looping, 60).find('3'), std::string::npos);

  CAttachedEffect* early = Effect();
  // Asked to end while still in its start phase, the effect skips main and ending and is held at
  // once.
  early->BeginEnding();
  EXPECT_EQ(early->phase, CAttachedEffect::ePhaseHeld);
  EXPECT_EQ(Phases(early, 20), std::string(20, '4'));

  CAttachedEffect* later = Effect();
  Phases(later, 5);
  ASSERT_EQ(later->phase, CAttachedEffect::ePhaseMain);
  later->BeginEnding();
  // From main the request enters the ending phase with its full 6 ticks: five show 2 and the sixth
  // shows 4. An ending that was asked for leads to held, while one reached by running out leads to
  // stopped.
  EXPECT_EQ(Phases(later, 8), "22222444");

  for (int from = 0; from <= 4; ++from) {
    CAttachedEffect* effect = Effect();
    // The phase is forced by hand, so Stop and Restart have to give the same result from each of
    // the five phases, including stopped itself.
    effect->phase = from;
    effect->Stop();
    EXPECT_EQ(effect->phase, CAttachedEffect::ePhaseStopped);
    EXPECT_EQ(effect->phaseCountdown, CAttachedEffect::kStopped);
    // The mark is set by hand so that the check after Restart proves it was cleared; the countdown
    // of 4 is TRAIL's start duration.
    effect->mode |= CAttachedEffect::kEnding;
    effect->Restart();
    EXPECT_EQ(effect->phase, CAttachedEffect::ePhaseStart);
    EXPECT_EQ(effect->phaseCountdown, 4);
    EXPECT_FALSE(effect->mode & CAttachedEffect::kEnding);
  }
}

TEST_F(AttachedEffects, NodesRingThroughTheMeshSlotsAndAFollowerLaysOneBeyondItsDistance) {
  CAttachedEffect* effect = Effect();
  for (int n = 0; n < 3; ++n) effect->AddTrailNode();
  std::string slots;
  for (const CTrailNode* node = effect->GetTrail(); node; node = node->next)
    slots += std::to_string(node->slot) + ":" + std::to_string(node->life) + " ";
  EXPECT_EQ(slots, "0:5 2:7 1:6 ");  // newest first: slots 1, 2, 0 in the order laid
  CPosition start = effect->GetPosition();
  effect->FollowTo(At(start.x + 100, start.y), 0);
  EXPECT_EQ(effect->GetTrailLength(), 3);
  // Exactly 100 lays nothing and 101 does. The distance counts from the start point, where the
  // earlier nodes were laid, and not from the first call's target, which is only 1 unit away.
  effect->FollowTo(At(start.x + 101, start.y), 0);
  EXPECT_EQ(effect->GetTrailLength(), 4);
}

TEST_F(AttachedEffects, NodesAgeDriftWithTheWindAndRise) {
  world->wind[0] = 3;
  world->wind[1] = -2;
  // The low bytes of x and y, 17 and 99, differ on purpose for the drift check, which looks up one
  // table entry by x and another by y.
  CAttachedEffect* effect = Effect("TRAIL", At(40 * 256 + 17, 40 * 256 + 99, 500));
  effect->AddTrailNode();
  effect->phase = CAttachedEffect::ePhaseHeld;  // no new nodes
  // A copy is needed because the tick changes the node in place.
  CTrailNode before = *effect->GetTrail();
  effect->Tick(0);
  const CTrailNode& after = *effect->GetTrail();
  // The masked table byte is 0 or 4, so the jitter is -2 or +2: x moves by 1 or 5 with this wind
  // and y by -4 or 0. Each axis takes its entry from the old coordinate of the other one.
  EXPECT_EQ(after.x, before.x + 3 + (RandomByteTable[before.y & 255] & 4) - 2);
  EXPECT_EQ(after.y, before.y - 2 + (RandomByteTable[before.x & 255] & 4) - 2);
  EXPECT_EQ(after.z, before.z + 2);
  EXPECT_EQ(after.life, before.life - 1);
}

TEST_F(AttachedEffects, AnOrbitingEffectTurnsWithItsCarrierAndTheAttachHeadingFollowsTheOctants) {
  CTestMapObject* carrier = Make("BLOCK");
  carrier->SetPosition(At(40 * 256, 40 * 256), {}, 1);
  CAttachedEffect* effect = Effect("TRAIL", At(40 * 256, 40 * 256 - 300, 80));
  effect->SetFlags38();
  effect->Attach(carrier);
  EXPECT_EQ(effect->orbitAngle, 0);
  EXPECT_EQ(effect->orbitDistance, 300);
  EXPECT_EQ(effect->orbitHeight, 80);
  for (uint8_t heading : {uint8_t{64}, uint8_t{200}, uint8_t{0}}) {
    carrier->heading = heading;
    effect->Tick(0);
    // A heading has 256 steps to the turn. At 64 the sine is 1, so an effect attached 300 north of
    // the carrier ends up 300 to the east, at the same height.
    EXPECT_EQ(effect->x, 40 * 256 + Nearest(SinTable[heading] * 300)) << int(heading);
    EXPECT_EQ(effect->y, 40 * 256 - Nearest(CosTable[heading] * 300)) << int(heading);
    EXPECT_EQ(effect->z, 80);
    EXPECT_EQ(effect->heading, heading);
  }

  // Angles run clockwise from north, which is negative y. For (10, -3) the direction lies about
  // 16.7 degrees, or 11.9 steps, short of east, and 64 - 11.9 rounds to 52. A zero offset has no
  // direction and gives 0.
  const struct {
    int dx, dy;
    uint8_t angle;
  } offsets[] = {{0, -5, 0},   {5, 0, 64},   {0, 5, 128},  {-5, 0, 192}, {0, 0, 0},    {3, -3, 32},
                 {3, 3, 96},   {-3, 3, 160}, {-3, -3, 224}, {10, -3, 52}, {3, -10, 12}, {-10, 3, 180}};
  carrier->heading = 0;
  for (const auto& o : offsets) {
    CAttachedEffect* probe = Effect("TRAIL", At(carrier->x + o.dx, carrier->y + o.dy));
    probe->SetFlags38();
    probe->Attach(carrier);
    EXPECT_EQ(probe->orbitAngle, o.angle) << o.dx << "," << o.dy;
  }
}

TEST_F(AttachedEffects, ACarrierLeavingTheWorldStopsTheEffectWhichGoesWithItsLastNode) {
  CTestMapObject* carrier = Make("BLOCK");
  carrier->SetPosition(At(40 * 256, 40 * 256), {}, 1);
  CAttachedEffect* effect = Effect();
  effect->SetFlags28();
  effect->Attach(carrier);
  effect->AddTrailNode();  // slot 1: life 6
  carrier->SetPosition(carrier->GetPosition(), {}, 2);
  // The first tick notices the loss, drops the carrier and stops the effect, yet still returns 1
  // because a node is alive.
  EXPECT_EQ(effect->Tick(0), 1);
  EXPECT_EQ(effect->phase, CAttachedEffect::ePhaseStopped);
  EXPECT_EQ(effect->carrier, nullptr);
  int ticks = 1;
  while (effect->Tick(ticks) && ticks < 20) ++ticks;
  // Ticks 0 to 5 make six, the life of the node in slot 1. The sixth returns 0 and takes the
  // effect off the map; the bound of 20 only keeps a failing test from looping on.
  EXPECT_EQ(ticks, 5);
  EXPECT_FALSE(effect->GetFlags() & kObjectOnMap);
}

TEST_F(AttachedEffects, AUnitsDamageEffectFollowsItThroughTheHook) {
  auto* unit = new CTestMapObject;
  unit->classId = kClassIdUnit;
  ASSERT_EQ(unit->Init(Type("HURT")), 1);
  unit->SetPosition(At(50 * 256, 50 * 256), {}, 1);
  made.push_back(unit);
  unit->SpawnDamageEffect(unit->GetPosition(), 0);
  CAttachedEffect* found = nullptr;
  // Cell 50 lies in square 12, and the walk ends at the first attached effect it meets.
  WalkSquareList(12, 12, [&](CGameObject* entry) {
    found = dynamic_cast<CAttachedEffect*>(entry);
    return found != nullptr;
  });
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->carrier, unit);
  EXPECT_EQ(found->mode & 0x28, 0x28);
  // This effect was made by the unit and is not in the fixture's list, so its link to the unit is
  // cut here.
  found->ReleaseLinks(0);
}

TEST_F(AttachedEffects, StoredFormsReadBackAndBrokenTrailsAreRefused) {
  for (int nodes : {0, 1, 3}) {
    auto* effect = new CAttachedEffect;
    ASSERT_EQ(effect->Init(Type("TRAIL")), 1);
    for (int n = 0; n < nodes; ++n) effect->AddTrailNode();
    // A negative height goes through the stored form too; it is covered by the byte comparison of
    // the two saves.
    effect->orbitHeight = -12;
    std::string bytes = vt_test::SaveGraph(effect);
    int32_t error = -1;
    auto* copy = dynamic_cast<CAttachedEffect*>(vt_test::LoadGraph(bytes, &error));
    ASSERT_NE(copy, nullptr) << nodes;
    EXPECT_EQ(error, eStreamOk);
    EXPECT_EQ(copy->GetTrailLength(), nodes);
    if (nodes) EXPECT_EQ(copy->GetTrail()->slot, effect->GetTrail()->slot);
    EXPECT_EQ(vt_test::SaveGraph(copy), bytes) << nodes;
    ReleasePersistentRef(copy);
    if (nodes == 3) {
      // Both cuts drop bytes from the end of a form with three nodes. The load must return null
      // and report an error, not hand back an effect with a shorter trail.
      for (size_t cut : {bytes.size() - 60, bytes.size() - 70}) {
        int32_t cutError = -1;
        EXPECT_EQ(vt_test::LoadGraph(bytes.substr(0, cut), &cutError), nullptr) << cut;
        EXPECT_NE(cutError, eStreamOk);
      }
    }
    ReleasePersistentRef(effect);
  }
}

}  // namespace
