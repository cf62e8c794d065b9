// Short-lived objects: transients' lifetimes, explosions with their marks, chains and one-shot
// animation, explosions fixed to a host, debris throws, falls and landings, the angle helpers,
// and the stored forms.
#include <gtest/gtest.h>

#include <string>

#include "core/math_tables.h"
#include "objects/angles.h"
#include "objects/effects/attached_effect.h"
#include "objects/effects/debris.h"
#include "objects/effects/explosion.h"
#include "objects/objects_setup.h"
#include "objects/effects/transient.h"
#include "tests/world/world_fixture.h"
#include "world/class_registry.h"
#include "world/world_setup.h"

namespace {

using vt_test::CTestMapObject;
using vt_test::WorldTest;

// The seed whose next draw is 0.
constexpr uint32_t kSeedDrawingZero = 0xA170F641;

// Effect records as parameter text. In explosions cell 20 is the lifetime and the third name in
// cell 8 the chained type; LONG and STARTER differ only in cell 21, and LONG chains when it ends,
// STARTER when it starts. In debris that same name is the explosion made on landing, and cell 21
// names further pieces to throw. Changing a number here changes the tick counts expected below.
const char kEffectTypes[] = R"(
type 1
record BLOCK
  cell 0 0x1
  cell 1 "blast"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
type 4
record LONG
  cell 0 0x20401
  cell 1 "blast"
  cell 8 "" -1 "" -1 "CHAINED" -1 "" -1
  cell 20 10
  cell 21 0x10
record STARTER
  cell 0 0x20401
  cell 1 "blast"
  cell 8 "" -1 "" -1 "CHAINED" -1 "" -1
  cell 20 10
record ANIMATED
  cell 0 0x20401
  cell 1 "flash"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 10
record STILL
  cell 0 0x20401
  cell 1 "blast"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 10
type 4
record CHAINED
  cell 0 0x20401
  cell 1 "blast"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 3
  cell 21 0x10
type 4
record THROWN
  cell 0 0x40401
  cell 1 "scrap"
  cell 8 "" -1 "" -1 "LONG" -1 "" -1
  cell 21 "" -1 0 "" -1 0 "" -1 0 "" -1 0
  cell 33 100
  cell 34 8
  cell 35 4
  cell 36 32
record DROPPED
  cell 0 0x40401
  cell 1 "scrap"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 21 "" -1 0 "" -1 0 "" -1 0 "" -1 0
  cell 33 100
  cell 34 8
record FAST
  cell 0 0x40401
  cell 1 "scrap"
  cell 8 "" -1 "" -1 "LONG" -1 "" -1
  cell 21 "THROWN" -1 0 "" -1 0 "" -1 0 "" -1 0
  cell 33 100
  cell 34 200
  cell 35 64
  cell 36 32
)";

// Drives effects by hand, one Tick call at a time, and reads the results from the object, the
// square lists and the footprint map. An object put in the world is held by the world's lists and
// by the test, so it can still be inspected after its last tick has taken it off the map; each
// test then releases its own reference.
class Effects : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    for (const char* name : {"blast", "flash", "scrap"}) fakes->models.Add(name);
    // Only this model gets one-shot frames, which is what sets ANIMATED apart from STILL.
    fakes->models.Add("flash").oneShotFrames = 6;
    LoadTypes(kEffectTypes, 3);
    ClearClassRegistry();
    RegisterWorldClasses();
    RegisterObjectClasses();
    // A fixed seed makes random draws the same on every run.
    EffectsGenerator.SetSeed(1);
  }
  void TearDown() override {
    ClearLevelGrid();  // the lists let go of what is still in the world
    WorldTest::TearDown();
  }

  // The explosions listed in the square of the cell.
  static int ExplosionsAt(int cellX, int cellY) {
    int count = 0;
    // Lists are kept per square of four by four cells, so this also counts explosions in the
    // neighbours: asking for cell 40, 40 covers 40 to 43 both ways. Tests that compare places must
    // keep them in different squares, as 40 and 44 are.
    WalkSquareList(cellX >> 2, cellY >> 2, [&](CGameObject* entry) {
      count += IsKindOf(entry->GetClassId(), kClassIdExplosion) ? 1 : 0;
      // Returning false keeps the walk going, so the count covers the whole list.
      return false;
    });
    return count;
  }
  static CPosition CellCentre(int cellX, int cellY, int z = 0) {
    // A cell is 256 units wide, so cell 40 has its centre at 40 * 256 + 128 = 10368.
    return {static_cast<uint16_t>(cellX * 256 + 128), static_cast<uint16_t>(cellY * 256 + 128),
            static_cast<uint16_t>(z)};
  }
  // An explosion of the type placed at the cell; the world holds it, and so does the caller.
  CExplosion* Explode(const char* type, int cellX, int cellY) {
    auto* explosion = new CExplosion;
    // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void.
    EXPECT_EQ(explosion->Init(Type(type)), 1);
    explosion->SetPosition(CellCentre(cellX, cellY), {}, 1);
    MarkCellFootprint(*explosion);
    return explosion;
  }
};

// A full turn is 256, with north at 0, east at 64 and y growing southwards, so 1, -1 points
// north-east at 32. Slight offsets such as 1, -1000 round to the nearest axis.
TEST(Angles, HeadingsAndPitchesFollowTheOctantRules) {
  const struct {
    int dx, dy;
    uint8_t heading;
  } headings[] = {{1, -1, 32}, {-1, 1, 160}, {0, -5, 0}, {5, 0, 64}, {0, 5, 128}, {-5, 0, 192}, {1, -1000, 0},
                  {1000, 1, 64}, {-1, -1, 224}, {1, 1, 96}};
  for (const auto& h : headings) EXPECT_EQ(HeadingTo(h.dx, h.dy), h.heading) << h.dx << "," << h.dy;
  // A slope of one half is about 26.6 degrees, or 18.9 of the 256 steps, which rounds to 19;
  // stored in a byte, -19 reads 256 - 19 = 237.
  EXPECT_EQ(PitchTo(-50, 100), -19);
  EXPECT_EQ(static_cast<uint8_t>(PitchTo(-50, 100)), 237);
  // No horizontal distance means straight up, a quarter turn, with no division by zero.
  EXPECT_EQ(PitchTo(100, 0), 64);
  // Above 45 degrees the ratio is turned over and taken from the quarter turn: 100 / 200 is 128 in
  // 256ths. The table therefore ends at 256, a ratio of one, where it holds 32.
  EXPECT_EQ(PitchTo(200, 100), 64 - AtanTable[128]);
  EXPECT_EQ(AtanTable[0], 0);
  EXPECT_EQ(AtanTable[256], 32);
  EXPECT_EQ(Nearest(2.5f), 2);  // ties to even
  EXPECT_EQ(Nearest(-3.5f), -4);
}

// Angles are 16.16 fixed point with a turn of 256 << 16. The target comes first and the current
// yaw second: from 5 towards 200 the way back is 61, so one step of 16 gives -11, which wraps to
// 245.
TEST(Angles, TheYawStepTurnsTheShorterWayAndSnaps) {
  constexpr int32_t kRate = 16 << 16;
  EXPECT_EQ(YawRateToward(128 << 16, 0, kRate), -kRate);  // half a turn: negative when larger
  EXPECT_EQ(YawRateToward(0, 128 << 16, kRate), kRate);
  EXPECT_EQ(YawStep(100 << 16, 0, kRate), 16 << 16);
  EXPECT_EQ(YawStep(100 << 16, 90 << 16, kRate), 100 << 16);  // closer than a step: snaps
  EXPECT_EQ(YawStep(250 << 16, 5 << 16, kRate), 250 << 16);  // 11 back across 0: snaps
  EXPECT_EQ(YawStep(200 << 16, 5 << 16, kRate), 245 << 16);  // 61 back across 0: one step
}

TEST_F(Effects, ATransientWithoutALifetimeStaysAndOneWithALifetimeLeaves) {
  for (int life : {0, -1}) {
    CTransient transient;
    transient.SetLifetime(life);
    for (int tick = 0; tick < 50; ++tick) ASSERT_EQ(transient.Tick(tick), 1) << life;
  }
  auto* timed = new CTransient;
  timed->SetLifetime(3);
  timed->SetPosition(CellCentre(40, 40), {}, 1);
  // A lifetime of 3 allows two ticks that return 1; the third returns 0 and takes the object off
  // the map.
  EXPECT_EQ(timed->Tick(0), 1);
  EXPECT_EQ(timed->Tick(1), 1);
  EXPECT_EQ(timed->Tick(2), 0);
  EXPECT_FALSE(timed->GetFlags() & kObjectOnMap);
  // The map has already let go, so this gives up the reference the test kept to read the flags.
  ReleasePersistentRef(timed);
}

TEST_F(Effects, ARecordIndexBeyondItsTypeMakesRecordZero) {
  CExplosion explosion;
  int32_t first = Type("LONG");
  // LONG's group has four records, so index 7 names none of them, and Init has to store the
  // corrected id as well as use it.
  ASSERT_EQ(explosion.Init(first + 7), 1);
  EXPECT_EQ(explosion.typeId, first);
  EXPECT_EQ(explosion.GetLifetime(), 10);
}

TEST_F(Effects, AMarkedExplosionChainsAtItsEndAndVetoesASecondChainInItsCell) {
  CExplosion* first = Explode("LONG", 40, 40);
  EXPECT_EQ(CellFootprintMap[40][40] & 1, 1);
  // LONG lives 10 ticks, so nine pass with the mark in place and the tenth, Tick(9), ends it.
  for (int tick = 0; tick < 9; ++tick) ASSERT_EQ(first->Tick(tick), 1);
  EXPECT_EQ(CellFootprintMap[40][40] & 1, 1);
  EXPECT_EQ(ExplosionsAt(40, 40), 1);
  EXPECT_EQ(first->Tick(9), 0);  // ends: unmarks, then the chain takes the mark
  // Still one, but a different one: the first has left the list and its chained explosion has
  // joined. The unmarking has to come first, or the old mark would veto the chain.
  EXPECT_EQ(ExplosionsAt(40, 40), 1);
  EXPECT_EQ(CellFootprintMap[40][40] & 1, 1);
  ReleasePersistentRef(first);

  // The chained explosion is never ticked here, so it still holds the mark on this cell when the
  // second one tries to chain.
  CExplosion* second = Explode("STARTER", 40, 40);  // chains at its start
  second->Tick(0);
  EXPECT_EQ(ExplosionsAt(40, 40), 2);  // itself and the first chain, no second chain
  // The same type in an unmarked cell does chain, which shows that the mark, not the record,
  // stopped the one before.
  CExplosion* elsewhere = Explode("STARTER", 44, 44);
  elsewhere->Tick(0);
  EXPECT_EQ(ExplosionsAt(44, 44), 2);
  ReleasePersistentRef(second);
  ReleasePersistentRef(elsewhere);
}

TEST_F(Effects, TheOneShotAnimationPlaysOnce) {
  CExplosion* animated = Explode("ANIMATED", 40, 40);
  std::string frames;
  for (int tick = 0; tick < 9; ++tick) {
    animated->Tick(tick);
    frames += std::to_string(animated->animFrames[0]);
  }
  // Six frames run from 0 to 5 and then hold. Nine ticks stay within the lifetime of 10, so the
  // explosion is still there to show the held frame.
  EXPECT_EQ(frames, "012345555");
  CExplosion* still = Explode("STILL", 41, 41);
  // -1 stands for no one-shot animation, so ticking leaves frame 0 alone.
  EXPECT_EQ(still->frame, -1);
  for (int tick = 0; tick < 5; ++tick) still->Tick(tick);
  EXPECT_EQ(still->animFrames[0], 0);
  ReleasePersistentRef(animated);
  ReleasePersistentRef(still);
}

TEST_F(Effects, AnAttachedExplosionTurnsAQuarterCircleWithItsHost) {
  CTestMapObject* host = Make("BLOCK");
  // An attached explosion ends once its host is no longer alive, so the flag must be set before
  // the first tick.
  host->SetFlagBits(kObjectAlive);
  host->SetPosition(CellCentre(40, 40), {}, 1);
  auto* burning = new CAttachedExplosion;
  ASSERT_EQ(burning->Init(Type("STILL")), 1);
  CPosition north = CellCentre(40, 40);
  north.y = static_cast<uint16_t>(north.y - 512);
  north.z = 300;
  burning->SetPosition(north, {}, 1);
  // Attached while the host still faces north, so the offset is taken at heading 0 and the turn
  // below shows up as a rotation.
  burning->Attach(host, 1);
  host->heading = 64;
  ASSERT_EQ(burning->Tick(0), 1);
  // A quarter turn clockwise carries the offset 0, -512 round to 512, 0, from north of the host to
  // east of it; the height is unaffected.
  EXPECT_EQ(burning->x, host->x + 512);
  EXPECT_EQ(burning->y, host->y);
  EXPECT_EQ(burning->z, 300);
  EXPECT_EQ(burning->heading, 64);
  host->SetFlags(host->GetFlags() & ~kObjectAlive);
  EXPECT_EQ(burning->Tick(1), 0);  // its host died
  ReleasePersistentRef(burning);
}

TEST_F(Effects, TheThrowSpreadsFromOneDraw) {
  auto* debris = new CDebris;
  ASSERT_EQ(debris->Init(Type("THROWN")), 1);
  // Seeded directly before the launch, so that the launch gets the zero draw.
  EffectsGenerator.SetSeed(kSeedDrawingZero);
  debris->Launch(CellCentre(40, 40, 1500), {0, 0, 0});
  EXPECT_EQ(debris->pitch, 24);
  EXPECT_EQ(debris->pitch16, 0x180000);
  // A sixteenth of the starting pitch of 24, so 32 steps add up to 48, enough to go from 24 up to
  // 24 down.
  EXPECT_EQ(debris->pitchRate, 0x18000);  // 32 steps
  EXPECT_EQ(debris->speedH, 6);
  EXPECT_EQ(debris->graceTicks, 65);
  EXPECT_EQ(debris->heading, 240);
  ReleasePersistentRef(debris);
}

TEST_F(Effects, APieceWithoutPitchFallsFasterEachTickAndLandsWithItsExplosion) {
  auto* debris = new CDebris;
  ASSERT_EQ(debris->Init(Type("DROPPED")), 1);
  debris->Launch(CellCentre(40, 40, 3000), {});
  std::string drops;
  for (int tick = 0, z = debris->z; tick < 4; ++tick) {
    ASSERT_EQ(debris->Tick(tick), 1);
    drops += std::to_string(z - debris->z) + " ";
    z = debris->z;
  }
  // The drop grows by 7 a tick and starts at 0. The four ticks total 42, so from 3000 the piece
  // stays well clear of the ground.
  EXPECT_EQ(drops, "0 7 14 21 ");
  ReleasePersistentRef(debris);

  auto* landing = new CDebris;
  ASSERT_EQ(landing->Init(Type("THROWN")), 1);
  landing->Launch(CellCentre(40, 40, 50), {});
  int ticks = 0;
  while (landing->Tick(ticks) && ticks < 200) ++ticks;
  // The loop also stops at 200 ticks, so this tells a real landing from a piece that never came
  // down.
  EXPECT_LT(ticks, 200);
  // The explosion is not ticked, so it is still listed where the piece came down.
  EXPECT_EQ(ExplosionsAt(landing->x >> 8, landing->y >> 8), 1);
  ReleasePersistentRef(landing);
}

TEST_F(Effects, APieceLeavingTheWorldGoesWithoutLandingAndALandingThrowsFurtherPieces) {
  auto* away = new CDebris;
  ASSERT_EQ(away->Init(Type("FAST")), 1);
  CPosition edge = CellCentre(16, 40, 1000);
  // Ten units inside the world's west edge and heading west, so a single tick at this type's speed
  // carries it out.
  edge.x = 16 * 256 + 10;
  away->Launch(edge, {192, 0, 0});
  EXPECT_EQ(away->Tick(0), 0);
  // Cells 15 and 16 lie in different squares, so both sides of the edge are searched.
  EXPECT_EQ(ExplosionsAt(16, 40) + ExplosionsAt(15, 40), 0);
  ReleasePersistentRef(away);

  auto* lands = new CDebris;
  ASSERT_EQ(lands->Init(Type("FAST")), 1);
  lands->Launch(CellCentre(40, 40, 0), {64, 0, 0});
  lands->lifetime = 1;  // runs out now, which counts as landing
  EXPECT_EQ(lands->Tick(0), 0);
  int thrown = 0;
  WalkSquareList(10, 10, [&](CGameObject* entry) {
    thrown += IsKindOf(entry->GetClassId(), kClassIdDebris) ? 1 : 0;
    return false;
  });
  // FAST names one further piece, THROWN. The piece that landed has left the list, so it is not
  // counted itself.
  EXPECT_EQ(thrown, 1);
  ReleasePersistentRef(lands);
}

// Saves each object, loads it and saves the copy, so any stored field lost on the way shows up as
// a difference in the bytes. The odd values set here are there to differ from the defaults.
TEST_F(Effects, StoredFormsReadBackToTheSameBytes) {
  CExplosion* explosion = Explode("ANIMATED", 40, 40);
  explosion->Tick(0);
  auto* debris = new CDebris;
  ASSERT_EQ(debris->Init(Type("THROWN")), 1);
  debris->Launch(CellCentre(50, 50, 1500), {});
  debris->Tick(0);  // in flight
  debris->spinStep = 3;  // not stored
  auto* effect = new CAttachedEffect;
  ASSERT_EQ(effect->Init(Type("STILL")), 1);
  auto* burning = new CAttachedExplosion;
  ASSERT_EQ(burning->Init(Type("STILL")), 1);
  burning->turnWithHost = 1;
  burning->relDistance = 300;
  burning->relHeight = -20;
  for (CMapObject* object : std::initializer_list<CMapObject*>{explosion, debris, effect, burning}) {
    object->SetPosition(object->GetPosition(), object->GetAngles(), 2);  // only the test holds it
    std::string bytes = vt_test::SaveGraph(object);
    // Starts at a value other than success, so the check below passes only if the load reports its
    // result.
    int32_t error = -1;
    CSerializable* loaded = vt_test::LoadGraph(bytes, &error);
    ASSERT_NE(loaded, nullptr) << std::hex << object->GetClassId();
    EXPECT_EQ(error, eStreamOk);
    EXPECT_EQ(loaded->GetClassId(), object->GetClassId());
    EXPECT_EQ(vt_test::SaveGraph(loaded), bytes) << std::hex << object->GetClassId();
    // The bytes cannot reveal a field that is never written, so the loaded piece is checked
    // directly for 0 in place of the 3 set above.
    if (auto* piece = dynamic_cast<CDebris*>(loaded)) EXPECT_EQ(piece->spinStep, 0);
    DiscardObject(loaded);
    ReleasePersistentRef(object);
  }
}

}  // namespace
