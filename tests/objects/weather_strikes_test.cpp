// The weather's strikes through the objects' launch: a lightning bolt aimed at the object on its
// cell and a meteor aimed at its point, both projectiles in the world with their owner.
#include "objects/weapons/projectile.h"

#include <gtest/gtest.h>

#include <string>

#include "objects/objects_setup.h"
#include "tests/world/weather_fixture.h"
#include "world/class_registry.h"
#include "world/player.h"
#include "world/world_setup.h"

namespace {

using vt_test::CRecordingObject;

// Weather strikes are fired through the launch hook and the projectiles they create are then
// looked up in the world. The fixture joins these records with the update types that refer to
// them, loads the lot and registers the classes. The test strikes two cells in different squares,
// finds each projectile through its square's list, and checks position, aim, range and owner.
const char kStrikeProjectiles[] = R"(
type 3
record BOLT_LOW
  cell 0 0x10401
  cell 1 "shell"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 2
  cell 23 "" -1
  cell 26 256
  cell 34 "" -1
record BOLT_HIGH
  cell 0 0x10401
  cell 1 "shell"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 2
  cell 23 "" -1
  cell 26 256
  cell 34 "" -1
type 4
record ROCK_FALL
  cell 0 0x10401
  cell 1 "shell"
  cell 8 "" -1 "" -1 "" -1 "" -1
  cell 20 2
  cell 23 "" -1
  cell 26 128
  cell 34 "" -1
)";

class WeatherStrikes : public vt_test::WeatherTest {
 protected:
  void SetUp() override {
    WeatherTest::SetUp();
    fakes->models.Add("shell");
    LoadWeatherTypes(std::string(kStrikeProjectiles) + vt_test::SpecialUpdateTypes("BOLT_LOW", "ROCK_FALL"), 7);
    // Emptying the registry first keeps an earlier test's entries out of this one.
    ClearClassRegistry();
    RegisterWorldClasses();
    RegisterObjectClasses();
    world->worldFlags &= ~kWorldRebuildDeferred;
  }
  void TearDown() override {
    ClearLevelGrid();
    WeatherTest::TearDown();
  }
  // The projectile listed in the cell's square.
  static CProjectile* ProjectileIn(int cellX, int cellY) {
    CProjectile* found = nullptr;
    // A square is four cells wide, so cell (50, 60) is looked up in square (12, 15). Other objects
    // fail the cast and leave null; found is overwritten at each entry, so the walk must end at
    // the first projectile.
    WalkSquareList(cellX / 4, cellY / 4, [&](CGameObject* entry) {
      found = dynamic_cast<CProjectile*>(entry);
      return found != nullptr;
    });
    return found;
  }
};

TEST_F(WeatherStrikes, BoltsAndMeteorsBecomeProjectilesInTheWorld) {
  ASSERT_NE(WorldHooks().launchWeatherProjectile, &RecordStrike) << "the objects' set-up fills the hook";
  CPlayer player;
  CRecordingObject* mast = Place("mast", 40, 40);
  WriteLayerKind(40, 40, 0, 4);
  LevelHeights[0][40][40] = 300;
  ASSERT_EQ(weather->Lighting(40, 40, 10, &player), 1);
  CProjectile* bolt = ProjectileIn(40, 40);
  ASSERT_NE(bolt, nullptr);
  EXPECT_EQ(bolt->typeId, Type("BOLT_HIGH"));
  // A cell spans 256 units and 128 is its middle, so both coordinates are 10368.
  EXPECT_EQ(bolt->GetPosition(), (CPosition{40 * 256 + 128, 40 * 256 + 128, 300}));
  EXPECT_EQ(bolt->GetAngles(), (CAngles{0, 64, 0}));
  EXPECT_EQ(bolt->target, mast);
  EXPECT_EQ(bolt->aimPoint, bolt->GetPosition());
  EXPECT_EQ(bolt->range, 16);
  EXPECT_EQ(bolt->owner, nullptr);
  EXPECT_EQ(bolt->ownerPlayer, &player);

  // The row comes first: this is x 50, y 60.
  TerrainHeights[60][50] = 1000;
  ASSERT_EQ(weather->Meteor(50, 60, 0, nullptr), 1);
  CProjectile* meteor = ProjectileIn(50, 60);
  ASSERT_NE(meteor, nullptr);
  EXPECT_EQ(meteor->typeId, Type("ROCK_FALL"));
  // The height is the terrain's 1000 plus a fall of 4096, the same as the range.
  EXPECT_EQ(meteor->GetPosition(), (CPosition{50 * 256 + 128, 60 * 256 + 128, 5096}));
  EXPECT_EQ(meteor->target, nullptr);
  EXPECT_EQ(meteor->aimPoint, (CPosition{50 * 256 + 128, 60 * 256 + 128, 1000}));
  EXPECT_EQ(meteor->range, 4096);
  EXPECT_EQ(meteor->ownerPlayer, nullptr);
  // The player is a local and dies before TearDown runs, while the bolt still points to it.
  bolt->ownerPlayer = nullptr;
}

}  // namespace
