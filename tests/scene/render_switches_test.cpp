// The render switches, the fog mode and its effective form, the scene's console variables and
// the game options reaching the scene through its sink.
#include "scene/render_switches.h"

#include <gtest/gtest.h>

#include "core/console.h"
#include "core/frame_options.h"
#include "core/option_sinks.h"
#include "graphics/terrain_frame.h"
#include "graphics/texture.h"
#include "graphics/texture_image.h"
#include "scene/environment_file.h"
#include "tests/scene/scene_fixture.h"
#include "tests/support/neighbour_recorders.h"

namespace {

// Calls the setters for the global render switches and fog mode, console lines and game option
// lines, then reads the globals back. Tests compare either a copy of the full switch array or
// single entries, so a wrongly written neighbour also shows. The scene fixture puts the switches
// at their start values before a test. This teardown then clears the black fog flag and the option
// sinks ahead of the scene's own teardown, because tests here set both and they are globals that
// outlive the test object.
class RenderSwitchTest : public vt_test::SceneFixture {
 protected:
  void TearDown() override {
    EnvironmentBlackFog = 0;
    ResetOptionSinks();
    SceneFixture::TearDown();
  }
  static std::vector<int> Switches() { return {RenderSwitches, RenderSwitches + eRenderSwitchCount}; }
};

TEST_F(RenderSwitchTest, StartValuesAndNumbersThatChangeNothing) {
  const std::vector<int> start = {1, 1, 1, 0, 0, 1, 0, 1, 1, 1, 0, 0, 1, 0};
  EXPECT_EQ(Switches(), start);
  EXPECT_EQ(FogMode, 2);
  EXPECT_EQ(MinDrawDistance, 130.0f);
  EXPECT_EQ(TunnelAmbientLevel[0], 0.3f);
  // 3 and 4 lie inside the 14 entries, yet setting them leaves their 0 in place; 14 is the first
  // number past the end, and -1 and 1000 lie further out on either side.
  for (int number : {3, 4, 14, -1, 1000}) {
    SetRenderFlag(number);
    EXPECT_EQ(Switches(), start) << number;
    EXPECT_EQ(IsRenderFlagSet(number), 0) << number;
    ClearRenderFlag(number);
    EXPECT_EQ(Switches(), start) << number;
  }
  ClearRenderFlag(eSwitchTerrain);
  SetRenderFlag(eSwitchTerrainShadows);
  EXPECT_EQ(IsRenderFlagSet(eSwitchTerrain), 0);
  EXPECT_EQ(IsRenderFlagSet(eSwitchTerrainShadows), 1);
}

TEST_F(RenderSwitchTest, SnowSwitchCarriesTheMeshSnowLayer) {
  // The fixture starts MeshSnowLayer at 1, so the 0 expected next can come only from this call.
  ClearRenderFlag(eSwitchSnow);
  EXPECT_EQ(MeshSnowLayer, 0);
  SetRenderFlag(eSwitchSnow);
  EXPECT_EQ(MeshSnowLayer, 1);
  ClearRenderFlag(eSwitchRain);
  EXPECT_EQ(MeshSnowLayer, 1) << "only switch 1";
}

TEST_F(RenderSwitchTest, LowResTexturesReleaseTheImagesOnlyWhenTheSwitchChanges) {
  PutTexture("Textures\\A.tex", 0xFF112233);
  Mount();
  CTexture* texture = LoadTexture("Textures\\A.tex", 0);
  ASSERT_NE(texture, nullptr);
  CTextureImage* image = texture->images[0];
  // Binding makes the image resident, so that a later quality of 0 means a release. The ASSERT
  // returns from the lambda only; the test itself carries on after a failure.
  auto bind = [&] {
    BindTexture(texture, 0, 0x1000);
    ASSERT_NE(image->residentQuality, 0u);
  };
  bind();
  SetRenderFlag(eSwitchLowResTextures);
  EXPECT_EQ(image->residentQuality, 0u) << "the switch changed";
  EXPECT_EQ(TerrainQualityReduction, 1) << "terrain batches bound at 4096 - 1";
  // The change above released the image. It has to be resident again, or the next check could not
  // tell a release from an image that was already out.
  bind();
  SetRenderFlag(eSwitchLowResTextures);
  EXPECT_NE(image->residentQuality, 0u) << "set again: no change, no release";
  ClearRenderFlag(eSwitchLowResTextures);
  EXPECT_EQ(image->residentQuality, 0u);
  EXPECT_EQ(TerrainQualityReduction, 0);
  ReleaseTexture(texture);
}

TEST_F(RenderSwitchTest, WhiteFogNeedsFogPerVertex) {
  recorder.supportsVertexFog = 0;
  SetFogMode(2);
  EXPECT_EQ(FogMode, 1);
  // Another device, one that fogs per vertex.
  recorder.supportsVertexFog = 1;
  // Support is read at each call: the same request that was stored as 1 above is now stored as 2.
  SetFogMode(2);
  EXPECT_EQ(FogMode, 2);
  SetFogMode(1);
  EXPECT_EQ(FogMode, 1);
  recorder.supportsVertexFog = 0;
  SetFogMode(0);
  EXPECT_EQ(FogMode, 0) << "only white fog is refused";
}

TEST_F(RenderSwitchTest, EffectiveFogModeIsBlackForBlackFogLevelsAndUnderground) {
  struct Case {
    int mode, blackFog, underground, expected;
  };
  const Case cases[] = {{2, 0, 0, 2}, {2, 1, 0, 1}, {2, 0, 1, 1}, {2, 1, 1, 1}, {1, 0, 0, 1}, {1, 1, 1, 1}};
  for (const Case& c : cases) {
    // Written directly, so that SetFogMode's device check has no part in the result.
    FogMode = c.mode;
    EnvironmentBlackFog = c.blackFog;
    SetUnderground(c.underground);
    EXPECT_EQ(GetEffectiveFogMode(), c.expected) << c.mode << " " << c.blackFog << " " << c.underground;
  }
  // Without a current camera the view is above ground.
  currentPresetIndex = 5;
  // The last case left camera 0 underground, and preset 5 is past the single preset the fixture
  // made. A result of 2 therefore shows that the camera's flag was not used.
  FogMode = 2;
  EnvironmentBlackFog = 0;
  EXPECT_EQ(GetEffectiveFogMode(), 2);
}

TEST_F(RenderSwitchTest, ConsoleVariablesKeepToTheirRanges) {
  CreateConsole();
  ASSERT_EQ(RegisterSceneConsoleEntries(), 1);
  struct Case {
    const char* line;
    int smooth, clouds;
  };
  // The rows build on one another. A number out of range is refused, not clamped: 11 leaves the 0
  // of the row before instead of giving 10, and -1 leaves the 10.
  const Case cases[] = {{"Graph.Fog.Smooth 0", 0, 1},   {"Graph.Fog.Smooth 11", 0, 1}, {"Graph.Fog.Smooth 10", 10, 1},
                        {"Graph.Fog.Smooth -1", 10, 1}, {"Graph.Cloud.Shadows 0", 10, 0},
                        {"Graph.Cloud.Shadows 2", 10, 0}};
  for (const Case& c : cases) {
    GetConsole()->Execute(c.line);
    EXPECT_EQ(FogSmoothPasses, c.smooth) << c.line;
    EXPECT_EQ(CloudShadows, c.clouds) << c.line;
  }
  DestroyConsole();
}

TEST_F(RenderSwitchTest, GameOptionsReachTheSceneThroughItsSink) {
  vt_test::CRecordingNeighbours fakes;
  GetOptionSinks().scene = &SceneOptionSink();
  CSceneGameOptions& options = fakes.scene.GameOptions();
  struct Case {
    const char* option;
    int number;
    int expected;
  };
  const Case switches[] = {{"DrawTunnels", eSwitchTunnels, 0},       {"TransparentTunnels", eSwitchTransparentTunnels, 0},
                           {"DrawRain", eSwitchRain, 0},             {"DrawSnow", eSwitchSnow, 0},
                           {"AtmosphericFog", eSwitchAtmosphericFog, 0}, {"LowResTextures", eSwitchLowResTextures, 1},
                           {"TerrainShadows", eSwitchTerrainShadows, 1}};
  for (const Case& c : switches) {
    // The expected switch value is also the number sent, so the row for DrawRain sends "DrawRain
    // 0" and then looks for 0.
    std::string line = std::string(c.option) + " " + std::to_string(c.expected);
    ASSERT_EQ(SetGameOption(line.c_str()), 1) << line;
    EXPECT_EQ(RenderSwitches[c.number], c.expected) << line;
  }
  EXPECT_EQ(MeshSnowLayer, 0);

  SetGameOption("WhiteFog 0");
  EXPECT_EQ(FogMode, 1);
  SetGameOption("WhiteFog 1");
  EXPECT_EQ(FogMode, 2);
  SetGameOption("TunnelAmbientLevel 0.5");
  EXPECT_EQ(TunnelAmbientLevel[0], 0.5f);
  EXPECT_EQ(TunnelAmbientLevel[2], 0.5f);
  SetGameOption("MinDrawDistance 200");
  EXPECT_EQ(MinDrawDistance, 200.0f);
  EXPECT_EQ(ViewDistance, 0.5f) << "the next frame raises it to the new minimum";
  SetGameOption("MeshShadows 1");
  SetGameOption("MeshSpots 1");
  SetGameOption("DynamicSelection 0");
  SetGameOption("ShinningSideColor 3");
  EXPECT_EQ(options.meshShadows, 1);
  EXPECT_EQ(options.meshSpots, 1);
  EXPECT_EQ(options.dynamicSelection, 0);
  // 3 was sent and 1 is held, so the number is not stored as given.
  EXPECT_EQ(options.shinningSideColor, 1);

  // The table above already left low-res textures at 1 and rain and snow at 0. What this level
  // visibly moves is the fog mode, from 2 to 1, and the mesh shadows, from 1 to 0.
  SetGameOption("DetailsLevel 0");
  EXPECT_EQ(RenderSwitches[eSwitchLowResTextures], 1);
  EXPECT_EQ(RenderSwitches[eSwitchRain], 0);
  EXPECT_EQ(RenderSwitches[eSwitchSnow], 0);
  EXPECT_EQ(FogMode, 1);
  EXPECT_EQ(options.meshShadows, 0);
  SetGameOption("DetailsLevel 2");
  EXPECT_EQ(RenderSwitches[eSwitchLowResTextures], 0);
  EXPECT_EQ(RenderSwitches[eSwitchSnow], 1);
  EXPECT_EQ(FogMode, 2);

  // The session reset turns an unset fog mode into black fog and leaves a chosen one.
  ResetSessionGlobals();
  EXPECT_EQ(FogMode, 2);
  FogMode = 0;
  ResetSessionGlobals();
  EXPECT_EQ(FogMode, 1);
}

}  // namespace
