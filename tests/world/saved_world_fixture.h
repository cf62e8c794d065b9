// Worlds with a level file of their own for the saved-world and mission tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/core/stream_fixture.h"
#include "tests/support/plain_models.h"
#include "tests/world/terrain_fixture.h"
#include "world/class_registry.h"
#include "world/object_services.h"
#include "world/param_database.h"
#include "world/track_network.h"
#include "world/weather.h"
#include "world/world.h"
#include "world/world_hooks.h"
#include "world/world_setup.h"

namespace vt_test {

// A world of 32 x 32 cells at (16, 16) on the default terrain, with a weather and a track, whose
// level is written and mounted on demand; worlds stored and read through object streams.
class SavedWorldTest : public TerrainTest {
 protected:
  void SetUp() override {
    TerrainTest::SetUp();
    MountTerrains({Terrain(1, "Teren1", {Corners(3, 3, 3, 3)})});
    ClearClassRegistry();
    RegisterWorldClasses();
    WorldHooks().newWeather = NewWeather;
    WorldHooks().deleteWeather = DeleteWeather;
    WorldHooks().newTrackNetwork = NewTrackNetwork;
    WorldHooks().deleteTrackNetwork = DeleteTrackNetwork;
    SetModelServices(&models);
    Mount("things.wd", 6, {Member("Parameters\\things.par", Par(6, "type 1\nrecord THING\n  cell 0 0x0\n"))});
    ASSERT_EQ(LoadNames({"Parameters\\things.par"}), 1);
    world = new CWorld;
    ASSERT_EQ(world->SetArea(32, 32, 16, 16), 1);
    world->margin = 4;
  }
  void TearDown() override {
    ClearLevelGrid();
    delete world;
    WorldHooks() = CWorldHooks();
    ClearClassRegistry();
    SetModelServices(nullptr);
    TerrainTest::TearDown();
  }

  // The world's level written as "Levels\Isle.lnd" and mounted; the record names it.
  void SaveAndMountLevel() {
    ASSERT_EQ(world->SaveLevel("Isle", pal::Guid(), 0), 1);
    CWdMember member;
    std::string error;
    ASSERT_TRUE(MemberFromFile(dir.Native("out/Levels/Isle.lnd"), "Levels\\Isle.lnd", false, &member, &error))
        << error;
    Mount("levels.wd", 4, {member});
    world->levelInfo.levelIdentity = member.identity;
  }
  static std::string Saved(CWorld* w) {
    return WrittenObjectBytes([&](CObjectStream& out) { out.WriteObjectRef(w); });
  }
  // The world the bytes make (null when refused) and the stream's error.
  static CWorld* Loaded(const std::string& bytes, int32_t* error) {
    CWorld* made = nullptr;
    *error = ReadObjectBytes(bytes, [&](CObjectStream& in) { in.ReadObjectRef(made); });
    return made;
  }

  CPlainModels models;
  CWorld* world = nullptr;
};

}  // namespace vt_test
