// The resource cache pass: which objects it makes for each kind of type, the sound banks, the
// arcade HUD and the sound packs it takes, and when it runs.
#include "world/resource_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/str_printf.h"
#include "tests/world/object_fixture.h"

namespace {

using vt_test::CProbeObject;
using Strings = std::vector<std::string>;

constexpr char kCachedTypes[] = R"(
type 4
record BOOM_A
  cell 0 0x20401
  cell 1 "blast"
record BOOM_B
  cell 0 0x1020401
  cell 1 "blast"
type 4
record GLOW
  cell 0 0x80401
  cell 1 "blast"
type 4
record QUAKE
  cell 0 0x10004
  cell 1 "blast"
  cell 19 "BOOM_B" -1 0 0 0 "" -1 0 0 0 "GLOW" -1
record QUAKE_2
  cell 0 0x10004
type 3
record SHELL
  cell 0 0x10401
  cell 1 "blast"
record SHELL_2
  cell 0 0x10401
type 3
record GUN
  cell 0 0x102
  cell 1 "cannon"
record GUN_2
  cell 0 0x102
  cell 1 "cannon"
type 4
record CHIPS
  cell 0 0x40401
  cell 1 "wreck"
record CHIPS_2
  cell 0 0x40401
type 5
record GEM
  cell 0 0x1020201
  cell 1 "wreck"
record GEM_2
  cell 0 0x1020201
  cell 1 "wreck"
type 1
record TANK
  cell 0 0x1100101
  cell 1 "tank"
  cell 8 "SND_ENGINE" -1
type 8
record SND_ENGINE
)";

class ResourceCache : public vt_test::ObjectTest {
 protected:
  void SetUp() override {
    ObjectTest::SetUp();
    LoadTypes(kCachedTypes, 2);
    fakes->sounds.AddBank(Type("SND_ENGINE"));
    fakes->sounds.AddPack("alpha");
    Mount("sounds.wd", 3,
          {MakeMember("Sounds\\alpha.wpk", "a"), MakeMember("Sounds\\beta.wpk", "b"),
           MakeMember("Sounds\\deep\\gamma.wpk", "c"), MakeMember("Sounds\\alpha.txt", "d")});
    ClearResourceCacheFlag();
    fakes->log.clear();
  }

  // A tank of a player, bound to its type: the first Init, which runs the pass.
  CProbeObject* InitTank() {
    auto* tank = new CProbeObject;
    tank->classId = kClassIdUnit;
    tank->player = vt_test::FakePlayer(0);
    EXPECT_EQ(tank->Init(Type("TANK")), 1);
    return tank;
  }

  std::string Hex(const char* name) const { return pal::StrPrintf("%x", Type(name)); }
};

TEST_F(ResourceCache, FirstInitMakesTheObjectsOfEveryCachedKindOnce) {
  CProbeObject* tank = InitTank();
  EXPECT_TRUE(IsResourceCacheDone());
  Strings packs = Logged({"pack"});
  std::sort(packs.begin(), packs.end());
  EXPECT_EQ(packs, (Strings{"pack+ alpha", "pack? beta"}));
  EXPECT_EQ(GetHeldSoundPackCount(), 1);
  EXPECT_EQ(
      Logged({"init ", "initAreaEffect", "cacheStage", "bank", "arcade"}),
      (Strings{
          "bank+ " +
              Hex("SND_ENGINE"),  // the tank's own bank, bound before the pass
                                  // Explosions, attached effects, weapons and artefacts: the first held while
                                  // every record is made; projectiles and debris: the first record only.
          "init 20401 BOOM_A -> 1", "init 20401 BOOM_A -> 1", "init 20401 BOOM_B -> 1",
          "init 80401 GLOW -> 1", "init 80401 GLOW -> 1",
          // Area effects: the first record in the world of the tank's player, its stages.
          "initAreaEffect " + Hex("QUAKE") + " world (0,0,0) (0,0,0) 32767",
          "cacheStage " + Hex("BOOM_B") + " world", "cacheStage " + Hex("GLOW") + " world",
          "init 10401 SHELL -> 1", "init 102 GUN -> 1", "init 102 GUN -> 1", "init 102 GUN_2 -> 1",
          "init 40401 CHIPS -> 1", "init 1020201 GEM -> 1", "init 1020201 GEM -> 1",
          "init 1020201 GEM_2 -> 1",
          // The banks of the categories' first records are taken and dropped.
          "bank+ " + Hex("SND_ENGINE"), "bank-", "arcade", "init 1100101 TANK -> 1"}));
  EXPECT_EQ(CProbeObject::s_alive, 1);  // everything the pass made is gone again
  ReleasePersistentRef(tank);
}

TEST_F(ResourceCache, RunsAgainOnlyAfterTheFlagIsCleared) {
  ReleasePersistentRef(InitTank());
  ReleasePersistentRef(InitTank());
  EXPECT_EQ(Logged({"arcade"}).size(), 1u);
  ClearResourceCacheFlag();
  ReleasePersistentRef(InitTank());
  EXPECT_EQ(Logged({"arcade"}).size(), 2u);
  EXPECT_EQ(GetHeldSoundPackCount(), 2);  // each pass takes the packs again; all stay held
  ReleaseHeldSoundPacks();
  EXPECT_EQ(GetHeldSoundPackCount(), 0);
  EXPECT_EQ(fakes->sounds.LiveRefs(), 0);
}

TEST_F(ResourceCache, WithoutThePlayersWorldAreaEffectsArePreparedForNone) {
  auto* tank = new CProbeObject;
  tank->classId = kClassIdUnit;
  ASSERT_EQ(tank->Init(Type("TANK")), 1);
  EXPECT_EQ(Logged({"initAreaEffect"}),
            (Strings{"initAreaEffect " + Hex("QUAKE") + " none (0,0,0) (0,0,0) 32767"}));
  ReleasePersistentRef(tank);
}

}  // namespace
