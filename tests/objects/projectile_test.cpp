// Projectiles: lifetimes by kind, instant shots at objects and points, impact explosions and
// their variants, blast waves, the credit for kills, area-effect blasts and the stored form.
#include "objects/weapons/projectile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/effects/explosion.h"
#include "objects/objects_setup.h"
#include "tests/world/world_fixture.h"
#include "world/area_effect.h"
#include "world/class_registry.h"
#include "world/unit_base.h"
#include "world/unit_hooks.h"
#include "world/world_setup.h"

namespace {

using vt_test::CTestMapObject;
using vt_test::WorldTest;

// Five explosion records, four projectiles, a solid block and an area effect. SHOT names only
// BURST_GROUND; the other explosions are reached by their place in the category, 0 ground, 1
// water, 2 air, 3 object, so the order of the BURST records matters. BLAST_STAGE names BOMB as its
// stage.
const char kProjectileTypes[] = R"(
type 1
record BLOCK
  cell 0 0x1
  cell 1 "shell"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 16 100
type 4
record BURST_GROUND
  cell 0 0x20401
  cell 1 "shell"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 5
record BURST_WATER
  cell 0 0x20401
  cell 1 "shell"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 5
record BURST_AIR
  cell 0 0x20401
  cell 1 "shell"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 5
record BURST_OBJECT
  cell 0 0x20401
  cell 1 "shell"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 5
record BURST_FIXED
  cell 0 0x1020401
  cell 1 "shell"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 5
type 3
record SHOT
  cell 0 0x10401
  cell 1 "shell"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 1
  cell 23 "" -1
  cell 26 256
  cell 32 10 0
  cell 34 "BURST_GROUND" -1
record BOMB
  cell 0 0x10401
  cell 1 "shell"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 8
  cell 23 "" -1
  cell 26 64
  cell 29 1 2
  cell 32 100 40
  cell 34 "" -1
record SILENT
  cell 0 0x10401
  cell 1 "shell"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 2
  cell 23 "" -1
  cell 26 256
  cell 27 20
  cell 34 "" -1
record STILL
  cell 0 0x10401
  cell 1 "shell"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 2
  cell 23 "" -1
  cell 34 "" -1
type 4
record BLAST_STAGE
  cell 0 0x10004
  cell 1 "shell"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 19 "BOMB" -1 0 0 0 "" -1 0 0 0
)";

// A hittable map object that records its hits and answers whether it was destroyed.
class CTarget : public CTestMapObject {
 public:
  int OnHit(CGameObject* source, const CPosition& from, int pointIndex, int damage, int spare, uint32_t flags,
            int* out, int notify) override {
    // Both damage values go into one text, so a test can check the number of hits and their
    // strength in a single comparison.
    hits.push_back(std::to_string(damage) + "/" + std::to_string(spare));
    if (out) *out = 0;
    // Runs before the answer is given, so whatever the callback adds to the world appears while
    // the shot is still dealing with this hit.
    if (onHit) onHit(this);
    return destroyed;
  }
  int IsLanded() const override { return landed; }
  std::vector<std::string> hits;
  int destroyed = 0;
  int landed = 0;
  // A plain function pointer, so a callback can't capture; what it needs must be static.
  void (*onHit)(CTarget*) = nullptr;
};

class CShooter : public CUnitBase {
 public:
  // Only notes the victim, so the test sees who was credited and how often.
  void ScoreKill(CGameObject* victim) override { kills.push_back(victim); }
  std::vector<CGameObject*> kills;
};

class Projectiles : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    fakes->models.Add("shell");
    LoadTypes(kProjectileTypes, 3);
    ClearClassRegistry();
    RegisterWorldClasses();
    RegisterObjectClasses();
    // A fixed seed keeps the effects the same from run to run.
    EffectsGenerator.SetSeed(1);
    world->worldFlags &= ~kWorldRebuildDeferred;
  }
  void TearDown() override {
    ClearLevelGrid();
    WorldTest::TearDown();
  }

  static CPosition At(int cellX, int cellY, int z = 0) {
    // The centre of the cell: 40 becomes 40 * 256 + 128 = 10368. Column 255 gives 65408, which
    // still fits in 16 bits.
    return {static_cast<uint16_t>(cellX * 256 + 128), static_cast<uint16_t>(cellY * 256 + 128),
            static_cast<uint16_t>(z)};
  }
  CTarget* TargetAt(const CPosition& position) {
    auto* target = new CTarget;
    EXPECT_EQ(target->Init(Type("BLOCK")), 1);
    target->SetPosition(position, {}, 1);
    made.push_back(target);
    return target;
  }
  // A launched projectile of the type placed at the position; the world holds it, the test too.
  CProjectile* Fire(const char* type, const CPosition& from, CGameObject* owner = nullptr) {
    auto* projectile = new CProjectile;
    EXPECT_EQ(projectile->Init(Type(type)), 1);
    // Launched before it is placed, with both damages 0; a SHOT still hits for 10/0, the numbers
    // in cell 32 of its record.
    projectile->Launch(0, 0, 10, owner, 255, 0);
    projectile->SetPosition(from, {}, 1);
    return projectile;
  }
  // The explosions listed in the square of the point.
  static std::vector<CExplosion*> ExplosionsNear(const CPosition& point) {
    std::vector<CExplosion*> found;
    // A square is 1024 units, or four cells, wide, so cell 40 lies in square 10. Explosions on
    // neighbouring cells can therefore turn up in the same list.
    WalkSquareList(point.x >> 10, point.y >> 10, [&](CGameObject* entry) {
      if (auto* explosion = dynamic_cast<CExplosion*>(entry)) found.push_back(explosion);
      return false;
    });
    return found;
  }
  // Keeps the category in the high bits and puts the variant in place of the record index.
  int32_t Burst(int variant) { return (Type("BURST_GROUND") & ~0xFFFF) + variant; }
};

TEST_F(Projectiles, LifetimesFollowTheKindRangeAndSpeed) {
  const struct {
    int kind;
    int lifetime;
  } cases[] = {{2, 13}, {3, 20}, {7, 20}, {4, 42}, {9, 20}};
  for (const auto& c : cases) {
    CProjectile projectile;
    ASSERT_EQ(projectile.Init(Type("SILENT")), 1);
    // Set after Init and before Launch, because Launch works out the lifetime from the kind.
    projectile.flightKind = c.kind;
    projectile.Launch(100, 40, 10, nullptr, 255, 0);
    EXPECT_EQ(projectile.GetLifetime(), c.lifetime) << c.kind;
  }
  CProjectile beam;
  beam.Init(Type("SILENT"));
  beam.flightKind = eFlightBeam;
  beam.Launch(100, 40, 0, nullptr, 255, 0);
  EXPECT_EQ(beam.beamStep1, 20);  // 100 over 20 / 4 installments
  // The second damage is split in the same way: 40 over 5 installments is 8.
  EXPECT_EQ(beam.beamStep2, 8);
  CProjectile still;  // no speed
  still.Init(Type("STILL"));
  still.Launch(0, 0, 10, nullptr, 255, 0);
  EXPECT_EQ(still.GetLifetime(), 1);
}

TEST_F(Projectiles, AnInstantShotHitsAtOnceAndItsExplosionWaitsTwoTicksPerCell) {
  CTarget* target = TargetAt(At(43, 40));
  CProjectile* shot = Fire("SHOT", At(40, 40));
  // Giving the shot its target settles it at once: no Tick is called in this test.
  shot->SetTargetObject(target, 0);
  EXPECT_EQ(target->hits, (std::vector<std::string>{"10/0"}));
  // The shot has already left the map. The test's own reference keeps it readable until it is
  // released below.
  EXPECT_FALSE(shot->GetFlags() & kObjectOnMap);
  std::vector<CExplosion*> shown = ExplosionsNear(target->GetPosition());
  ASSERT_EQ(shown.size(), 1u);
  // Hitting an object picks variant 3, whatever the ground below it.
  EXPECT_EQ(shown[0]->typeId, Burst(3));
  // The target is three cells away and each cell costs two ticks, hence 6. While more time is left
  // than a whole lifetime, the explosion does not count as started, which the next check shows.
  EXPECT_EQ(shown[0]->GetTimeLeft(), shown[0]->GetLifetime() + 6);
  EXPECT_FALSE(shown[0]->IsLifetimeValid());
  ReleasePersistentRef(shot);

  CProjectile* atPoint = Fire("SHOT", At(50, 50, 1000));
  TerrainHeights[50][50] = 1000;
  atPoint->RetargetPoint(At(55, 55));
  // Cells 50 and 55 lie in different squares, 12 and 13, so this finds the explosion at the shot's
  // own place and not one at the aimed point.
  shown = ExplosionsNear(At(50, 50));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->x, At(50, 50).x);  // at its own position, at once
  EXPECT_TRUE(shown[0]->IsLifetimeValid());
  ReleasePersistentRef(atPoint);
}

TEST_F(Projectiles, ImpactsRiseOutOfTheGroundAndPickTheirVariant) {
  TerrainHeights[60][60] = 1000;
  CellWordTable[61][61] = 8;  // water
  TerrainHeights[61][61] = 1000;
  const struct {
    CPosition point;
    int z;
    int variant;
  } cases[] = {
      {At(60, 60, 900), 1012, 0},  // 100 below: lifted to 12 above
      {At(60, 60, 600), 600, 0},   // 400 below: stays
      {At(60, 60, 1040), 1040, 2},
      {At(61, 61, 1010), 1010, 1},
  };
  for (const auto& c : cases) {
    // Cells (60, 60) and (61, 61) share a square, so an explosion from the previous case would be
    // counted again. The heights and the water are written anew after the clearing.
    ClearLevelGrid();
    TerrainHeights[60][60] = TerrainHeights[61][61] = 1000;
    CellWordTable[61][61] = 8;
    CProjectile* shell = Fire("SHOT", At(70, 70));
    // No object is passed, so the variant follows from the height and the cell alone: at 1040, 40
    // above the ground, it is air, and at 1010 over the water cell it is water.
    shell->Detonate(nullptr, c.point, 0);
    std::vector<CExplosion*> shown = ExplosionsNear(c.point);
    ASSERT_EQ(shown.size(), 1u) << c.point.z;
    EXPECT_EQ(shown[0]->z, c.z);
    EXPECT_EQ(shown[0]->typeId, Burst(c.variant)) << c.point.z;
    ReleasePersistentRef(shell);
  }
}

TEST_F(Projectiles, ABlastWaveReachesEachObjectOnceWithItsShareOfTheDamage) {
  CPosition centre = At(40, 40);
  // The wave grows by 64 a tick for 8 ticks, so it ends at 512. This object lies 384 from the
  // centre, the next one exactly at the final radius.
  CTarget* near = TargetAt({static_cast<uint16_t>(centre.x + 384), centre.y, 0});
  CTarget* edge = TargetAt({static_cast<uint16_t>(centre.x + 512), centre.y, 0});
  CTarget* flying = TargetAt({centre.x, static_cast<uint16_t>(centre.y + 100), 0});
  flying->aircraft = 1;
  CTarget* landed = TargetAt({centre.x, static_cast<uint16_t>(centre.y + 200), 0});
  landed->aircraft = landed->landed = 1;
  CTarget* hit = TargetAt({static_cast<uint16_t>(centre.x - 300), centre.y, 0});
  CProjectile* bomb = Fire("BOMB", centre);
  bomb->damage1 = 100;
  bomb->damage2 = 40;
  // The object named here was struck directly. It takes the full 100/40 on the first tick although
  // it stands 300 away.
  bomb->StartBlast(hit, centre);
  EXPECT_EQ(bomb->flightKind, eFlightBlastWave);
  EXPECT_EQ(bomb->GetLifetime(), 8);
  EXPECT_EQ(bomb->z, 1);
  // No longer alive once the blast has started, yet it goes on ticking until the wave has run out.
  EXPECT_FALSE(bomb->IsAlive());
  std::vector<int> nearHitOn;
  // One tick more than the lifetime of 8, so the wave has ended and left the map before the last
  // checks.
  for (int tick = 1; tick <= 9; ++tick) {
    bomb->Tick(tick);
    if (tick == 1) EXPECT_EQ(hit->hits, (std::vector<std::string>{"100/40"}));
    if (!near->hits.empty() && nearHitOn.empty()) nearHitOn.push_back(tick);
  }
  // An object is reached once the radius is greater than its distance. After 6 ticks the radius is
  // 384, which is not enough; after 7 it is 448.
  EXPECT_EQ(nearHitOn, (std::vector<int>{7}));
  // The share falls off in a straight line to the final radius: (512 - 384) / 512 is a quarter, so
  // 100/40 becomes 25/10. A single entry shows that later ticks did not hit it again.
  EXPECT_EQ(near->hits, (std::vector<std::string>{"25/10"}));
  // At 512 the radius never exceeds the distance, so the object is not hit at all.
  EXPECT_TRUE(edge->hits.empty());
  EXPECT_TRUE(flying->hits.empty());
  // An aircraft in the air is passed over, but one on the ground is hit like the others.
  EXPECT_EQ(landed->hits.size(), 1u);
  EXPECT_FALSE(bomb->GetFlags() & kObjectOnMap);
  ReleasePersistentRef(bomb);
}

TEST_F(Projectiles, TheShooterIsCreditedWithTheKillAndWithTheVictimsAreaEffect) {
  auto* shooter = new CShooter;
  ASSERT_EQ(shooter->Init(Type("BLOCK")), 1);
  CTarget* victim = TargetAt(At(45, 40));
  victim->destroyed = 1;
  // Static, because the callback below can't capture anything.
  static CWorld* s_world;
  static CAreaEffect* s_left;
  s_world = world;
  s_left = new CAreaEffect;
  // Stands for a victim that leaves an area effect behind as it is destroyed. The effect is added
  // in the middle of the hit and must get the shooter as its source.
  victim->onHit = [](CTarget*) { s_world->AddAreaEffect(s_left); };
  CProjectile* shot = Fire("SHOT", At(40, 40), shooter);
  EXPECT_EQ(UnitHooks().projectileOwner(shot), shooter);
  shot->SetTargetObject(victim, 0);
  EXPECT_EQ(shooter->kills, (std::vector<CGameObject*>{victim}));
  EXPECT_EQ(s_left->source, shooter);
  ReleasePersistentRef(s_left);
  ReleasePersistentRef(shot);
  // The world may still hold the area effect whose source is the shooter, so it goes before the
  // test gives up the shooter.
  RemoveAllWorlds();
  ReleasePersistentRef(shooter);
}

TEST_F(Projectiles, AnAreaEffectStageOfAProjectileMakesABlastWave) {
  auto* effect = new CAreaEffect;
  ASSERT_EQ(effect->InitAt(Type("BLAST_STAGE"), world, At(40, 40), {}, 0x7FFF), 1);
  int waves = 0;
  // Cell 40 lies in square 10. The waves are counted right after InitAt, without a tick, so the
  // first stage must have started already.
  WalkSquareList(10, 10, [&](CGameObject* entry) {
    auto* projectile = dynamic_cast<CProjectile*>(entry);
    waves += projectile && projectile->flightKind == eFlightBlastWave ? 1 : 0;
    return false;
  });
  EXPECT_EQ(waves, 1);
  ReleasePersistentRef(effect);
}

TEST_F(Projectiles, AnOwnerPlayerThatLeftTheGameIsNoneAndIsNotStored) {
  auto* gone = reinterpret_cast<CPlayer*>(0x40);  // never in the player table, never looked into
  CProjectile* shell = Fire("SHOT", At(40, 40));
  shell->SetOwnerData(gone);
  // The made-up address can only be looked up in the player table, not followed, and since it is
  // not there the answer must be none.
  EXPECT_EQ(shell->OwnerPlayer(), nullptr);
  // The explosion must also come about when the owner turns out to be none.
  shell->ExplodeAt(shell->GetPosition());
  EXPECT_EQ(ExplosionsNear(At(40, 40)).size(), 1u);
  ReleasePersistentRef(shell);
}

TEST_F(Projectiles, StoredFormsReadBackAndACutTargetListIsRefused) {
  auto* wave = new CProjectile;
  ASSERT_EQ(wave->Init(Type("BOMB")), 1);
  // The fields are filled in by hand, without StartBlast, to give a wave that is under way, with a
  // radius of 192 and two targets still in its list.
  wave->flightKind = eFlightBlastWave;
  wave->waveRadius = 192;
  for (int d : {300, 100}) {
    auto* object = new CMapObject;  // held by the wave list alone
    EXPECT_EQ(object->Init(Type("BLOCK")), 1);
    wave->targets.Append({object, d});
  }
  auto* beam = new CProjectile;
  ASSERT_EQ(beam->Init(Type("SILENT")), 1);
  beam->flightKind = eFlightBeam;
  // Values other than the usual ones, so that a field lost on the way shows when the copy is saved
  // again.
  beam->Launch(100, 40, 0, nullptr, 3, 1);
  beam->aimPoint = At(41, 42, 7);
  for (CProjectile* projectile : {wave, beam}) {
    std::string bytes = vt_test::SaveGraph(projectile);
    int32_t error = -1;
    auto* copy = dynamic_cast<CProjectile*>(vt_test::LoadGraph(bytes, &error));
    ASSERT_NE(copy, nullptr) << error << " kind " << projectile->flightKind;
    EXPECT_EQ(error, eStreamOk);
    EXPECT_EQ(copy->flightKind, projectile->flightKind);
    EXPECT_EQ(copy->targets.GetSize(), projectile->targets.GetSize());
    EXPECT_EQ(vt_test::SaveGraph(copy), bytes);
    ReleasePersistentRef(copy);
  }
  std::string bytes = vt_test::SaveGraph(wave);
  // One cut falls in the middle and one just 20 bytes before the end. Either way no object may
  // come back, not even a partly read one, and the error must be set.
  for (size_t cut : {bytes.size() / 2, bytes.size() - 20}) {
    int32_t error = -1;
    CSerializable* loaded = vt_test::LoadGraph(bytes.substr(0, cut), &error);
    EXPECT_EQ(loaded, nullptr) << cut;
    EXPECT_NE(error, eStreamOk) << cut;
    DiscardObject(loaded);
  }
  ReleasePersistentRef(wave);
  ReleasePersistentRef(beam);
}

}  // namespace
