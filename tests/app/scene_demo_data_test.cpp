// The scene on the built demo data: the demo terrain's texture set and lighting file read when
// the level loader loads its terrain, and the demo level's preview texture made through the
// program's world services when its world is shown.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/file_system.h"
#include "core/settings.h"
#include "graphics/terrain_frame.h"
#include "graphics/texture.h"
#include "platform/path.h"
#include "scene/environment_file.h"
#include "scene/scene_services.h"
#include "scene/terrain_textures.h"
#include "tests/app/install_fixture.h"
#include "tests/support/recording_renderer.h"
#include "app/world_services_link.h"
#include "game/show_level.h"
#include "graphics/camera.h"
#include "scene/terrain_preview.h"
#include "world/game_flow_state.h"
#include "world/level_grid.h"
#include "world/terrain_file.h"
#include "world/terrain_state.h"
#include "world/world.h"
#include "world/world_slots.h"

namespace {

// Each test runs over mounted demo archives with a recording renderer in place of a real device.
// SetUp mounts the archives before the texture registry and scene services go in, and TearDown
// undoes this in roughly the opposite order, unmounting before the base fixture cleans up. The
// tile library and the loaded terrain's identity are program-wide, so TearDown clears both and no
// terrain carries over to the next test. One test loads a terrain directly by identity; the other
// goes through ShowLevel and adds the world services link for itself.
class SceneDemoData : public vt_test::InstallFixture {
 protected:
  void SetUp() override {
    MountDemoArchives();
    renderer.FillTable();
    InstallTextureRegistry();
    InstallSceneServices();
    ResetVisibleArea();
  }
  void TearDown() override {
    ReleaseVisibleArea();
    RemoveSceneServices();
    TerrainTileLibrary.Clear();
    LoadedTerrainIdentity = pal::Guid();
    RemoveTextureRegistry();
    UnmountDemoArchives();
    vt_test::ResetGraphicsGlobals();
    InstallFixture::TearDown();
  }

  vt_test::RecordingRenderer renderer{eDeviceOpenGL};
};

TEST_F(SceneDemoData, TheDemoTerrainBringsItsTexturesAndLighting) {
  // data/demo/terrains/teren1.txt's identity 6a7e2c10-3b41-4f0e-9d2a-b7a0c5e20001.
  pal::Guid teren1{{0x10, 0x2c, 0x7e, 0x6a, 0x41, 0x3b, 0x0e, 0x4f, 0x9d, 0x2a, 0xb7, 0xa0, 0xc5, 0xe2, 0x00, 0x01}};
  ASSERT_EQ(LoadTerrainFile(teren1), 1);
  ASSERT_NE(TerrainLayerTextures.ground, nullptr);
  EXPECT_STREQ(TerrainLayerTextures.ground->name.c_str(), "Terrains\\Teren1.tex");
  EXPECT_EQ(TerrainLayerTextures.ground->images.GetSize(), 120) << "a frame per tile";
  ASSERT_NE(SceneTerrainTextures.lava, nullptr);
  EXPECT_EQ(SceneTerrainTextures.lava->images.GetSize(), 16);
  EXPECT_STREQ(SceneTerrainTextures.tunnelFloor->name.c_str(), "Textures\\TunnelFloor.tex");
  EXPECT_EQ(std::vector<float>(EnvironmentTables.fogColour[2], EnvironmentTables.fogColour[2] + 3),
            (std::vector<float>{0.45f, 0.5f, 0.6f}));
  EXPECT_EQ(EnvironmentBlackFog, 0);
  EXPECT_EQ(SunLightAngle, 35);
}

// "Game.ShowLevel Demo" as the program runs it: the level's world in slot 0 gets its preview
// through the program's world services.
TEST_F(SceneDemoData, TheDemoLevelsPreviewIsDrawnWhenTheLevelIsShown) {
  // ShowLevel works on program-wide state, so these three values are kept here and put back at the
  // end.
  const int state = GameState, side = ViewingSide;
  const uint32_t clock = DayClock;
  InstallWorldServicesLink();
  ASSERT_EQ(ShowLevel("Demo", 0), 1);
  CWorld* world = WorldSlots.slots[0];
  ASSERT_NE(world, nullptr);
  ASSERT_NE(world->terrainTexture, nullptr);
  EXPECT_EQ(world->terrainTexture->refCount, 1) << "the world's reference only";
  const auto* shown = static_cast<const uint32_t*>(GetTextureImage(world->terrainTexture, 0)->pixels);
  std::vector<uint32_t> expected(256 * 256, 0);
  const CGridRect& a = world->area;
  // Drawing the same area again into a zeroed buffer gives the reference picture, so the
  // comparison holds for whatever the demo terrain looks like.
  DrawTerrainToTexture(world, a.left, a.top, a.right, a.bottom, expected.data());
  EXPECT_EQ(std::vector<uint32_t>(shown, shown + 256 * 256), expected);
  // Takes the first 64 pixels of row 20, indices 5120 to 5183; the set keeps each colour once, so
  // its size is the number of different colours.
  std::set<uint32_t> colours(expected.begin() + 20 * 256, expected.begin() + 20 * 256 + 64);
  EXPECT_GT(colours.size(), 4u) << "the demo terrain's tiles and the hill's slopes vary along a row";
  EXPECT_EQ(expected[44 * 256 + 42], expected[44 * 256 + 44]) << "the lake's unshaded water colour";
  // The world leaves its slot while the services link and the texture registry are still
  // installed.
  RemoveWorldFromSlot(0);
  WorldSlots.current = nullptr;
  ResetCameras();
  RemoveWorldServicesLink();
  ClearLevelGrid();
  GameState = state;
  ViewingSide = side;
  DayClock = clock;
}

}  // namespace
