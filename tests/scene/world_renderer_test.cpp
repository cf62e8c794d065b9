// The world renderer's start and shutdown on the recording back end: what it holds and releases,
// a device that does not open, its console entries and the banner frames.
#include "scene/world_renderer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/console.h"
#include "graphics/device_list.h"
#include "graphics/renderer_ops.h"
#include "graphics/texture.h"
#include "graphics/texture_image.h"
#include "scene/environment_file.h"
#include "tests/scene/scene_fixture.h"

namespace {

// Starts and stops the world renderer on the recording back end and checks which global resources
// and draw lists it holds afterwards. SetUp offers one device with one mode, a test puts the
// texture files it wants in place before Mount, and InitWorldRenderer then runs against them.
// Reference counts show whether a second start or the shutdown gives back what was taken.
// WorldRendererConsoleTest needs no device: it registers the console entries and runs lines
// against the shared settings.
class WorldRendererTest : public vt_test::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    CDeviceEntry* entry = vt_test::MakeDeviceEntry("GL", eDeviceOpenGL, {{640, 480, 32, 0}});
    entry->chosenMode = entry->modes;
    AppendDeviceEntry(entry);
    // The device list keeps the entry from here on, so the reference taken by making it is given
    // up.
    entry->Release();
  }
  void TearDown() override {
    // Comes first, while the lists and the scene are still there. It also runs after tests that
    // have shut the renderer down already or whose device never opened, so a repeated shutdown
    // must do no harm.
    ShutdownWorldRenderer(1);
    WorldDrawLists.meshes.SetSize(0, -1, 1);
    for (auto& layer : WorldDrawLists.layers) layer.SetSize(0, -1, 1);
    WorldRendererSettings = CWorldRendererSettings();
    SceneFixture::TearDown();
  }
  // The tests have no real window; this merely supplies a non-null address of the right pointer
  // type.
  pal::Window* Window() { return reinterpret_cast<pal::Window*>(&windowStandIn); }
  static uint32_t FirstWord(int frame) {
    return static_cast<uint32_t*>(WorldRendererResources.banner->images[frame]->pixels)[0];
  }

  int windowStandIn = 0;
};

TEST_F(WorldRendererTest, ADeviceThatDoesNotOpenLoadsNothing) {
  // The file exists on purpose. A null handle below then means that nothing was loaded, not that
  // there was nothing to load.
  PutTexture("Textures\\Selection.tex", 0xFF00FF00);
  Mount();
  recorder.openResult = 0;
  EXPECT_EQ(InitWorldRenderer(0, Window()), 0);
  EXPECT_EQ(WorldRendererResources.selection, nullptr);
  EXPECT_EQ(WorldRendererResources.banner, nullptr);
  EXPECT_EQ(WorldDrawLists.meshes.GetSize(), 0);
  EXPECT_EQ(FindTexture("Textures\\Banner.tex"), nullptr);
}

TEST_F(WorldRendererTest, MissingFilesLeaveTheirHandlesEmptyAndTheListsAreSized) {
  Mount();
  ASSERT_EQ(InitWorldRenderer(0, Window()), 1);
  EXPECT_EQ(RendererOps.deviceOpen, 1);
  for (CTexture* texture : {WorldRendererResources.cursor, WorldRendererResources.selection,
                            WorldRendererResources.treeShadows, WorldRendererResources.leader})
    EXPECT_EQ(texture, nullptr) << "no file and no default texture";
  for (CObjectModel* model : WorldRendererResources.effectMeshes) EXPECT_EQ(model, nullptr);
  for (CObjectModel* model : WorldRendererResources.powerUps) EXPECT_EQ(model, nullptr);
  ASSERT_EQ(WorldDrawLists.meshes.GetSize(), 200);
  for (const auto& layer : WorldDrawLists.layers) {
    ASSERT_EQ(layer.GetSize(), 200);
    // The last of the 200 slots is checked, as growing an array must leave its new pointers null
    // up to the end.
    EXPECT_EQ(layer[199], nullptr);
  }
  ASSERT_NE(WorldRendererResources.banner, nullptr);
  // The banner has no file here either, yet it exists with its 16 frames: it is made in memory,
  // unlike the textures above.
  EXPECT_EQ(WorldRendererResources.banner->images.GetSize(), 16);
  EXPECT_STREQ(WorldRendererResources.banner->name.c_str(), "Textures\\Banner.tex");
  // The start lighting: phase 3 holds the level default of phase 4, phases 6 and 7 nothing.
  EXPECT_FLOAT_EQ(EnvironmentTables.ambient[3][0], 0.75f);
  EXPECT_FLOAT_EQ(EnvironmentTables.ambient[6][0], 0.0f);
  EXPECT_EQ(SunLightAngle, 35);
}

TEST_F(WorldRendererTest, ASecondStartReplacesWhatItHoldsAndTheShutdownReleasesAll) {
  PutTexture("Textures\\Selection.tex", 0xFF00FF00);
  PutTexture("Textures\\sidecolor.tex", 0xFF0000FF);
  Mount();
  ASSERT_EQ(InitWorldRenderer(0, Window()), 1);
  CTexture* selection = WorldRendererResources.selection;
  ASSERT_NE(selection, nullptr);
  EXPECT_EQ(selection->refCount, 1);
  // "sidecolor" and "SideColor" are one texture: held twice.
  ASSERT_NE(WorldRendererResources.sideColour, nullptr);
  EXPECT_EQ(WorldRendererResources.sideColour, WorldRendererResources.sideColourTest);
  EXPECT_EQ(WorldRendererResources.sideColour->refCount, 2);

  ASSERT_EQ(InitWorldRenderer(0, Window()), 1);
  // The same object comes back from the second start. A count of 1 shows that the new reference
  // was matched by a release; a missing release would give 2, and 4 for the side colour that is
  // held twice.
  EXPECT_EQ(WorldRendererResources.selection, selection);
  EXPECT_EQ(selection->refCount, 1) << "the old reference released";
  EXPECT_EQ(WorldRendererResources.sideColour->refCount, 2);

  ShutdownWorldRenderer(1);
  EXPECT_EQ(RendererOps.deviceOpen, 0);
  EXPECT_EQ(WorldRendererResources.selection, nullptr);
  EXPECT_EQ(WorldRendererResources.banner, nullptr);
  // Looking the names up confirms that the textures themselves are gone, not just the renderer's
  // pointers to them.
  EXPECT_EQ(FindTexture("Textures\\Selection.tex"), nullptr);
  EXPECT_EQ(FindTexture("Textures\\Banner.tex"), nullptr);
}

TEST_F(WorldRendererTest, ClearingABannerClearsOnlyItsFrame) {
  Mount();
  ASSERT_EQ(InitWorldRenderer(0, Window()), 1);
  for (int frame = 0; frame < 16; ++frame) {
    CTextureImage* image = WorldRendererResources.banner->images[frame];
    ASSERT_NE(image->pixels, nullptr);
    EXPECT_EQ(FirstWord(frame), 0u);
    // The frames start out as zeros, so a clear would not be noticeable. Filling all 4096 bytes
    // with a pattern makes each untouched frame read 0xABABABAB.
    memset(image->pixels, 0xAB, 32 * 32 * 4);
  }
  ClearBannerTexture(3);
  // The valid frames are 0 to 15. Indices 16 and -1 lie just outside and must change nothing.
  ClearBannerTexture(16);
  ClearBannerTexture(-1);
  for (int frame = 0; frame < 16; ++frame)
    EXPECT_EQ(FirstWord(frame), frame == 3 ? 0u : 0xABABABABu) << frame;
  // FirstWord sees only the first pixel; index 1023, the last of 32 * 32, shows that the whole
  // frame was cleared.
  EXPECT_EQ(static_cast<uint32_t*>(WorldRendererResources.banner->images[3]->pixels)[32 * 32 - 1], 0u);
}

class WorldRendererConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { CreateConsole(); }
  void TearDown() override {
    DestroyConsole();
    WorldRendererSettings = CWorldRendererSettings();
  }
};

TEST_F(WorldRendererConsoleTest, TheEntriesKeepTheirRanges) {
  ASSERT_EQ(RegisterWorldRendererConsole(), 1);
  EXPECT_EQ(GetConsole()->GetEntryCount(), 7);
  struct Case {
    const char* line;
    int32_t* variable;
    int32_t expected;
  };
  CWorldRendererSettings& s = WorldRendererSettings;
  // The cases run in order on the same settings, so a refused value shows up as the previous one
  // kept. After 256, neither 257 nor -1 changes the size; limiting -1 to the range would have
  // given another value. Likewise 2 leaves the banners at 1, and 0 is then accepted.
  const Case cases[] = {
      {"Graph.Cursor.Size 256", &s.cursorSize, 256}, {"Graph.Cursor.Size 257", &s.cursorSize, 256},
      {"Graph.Cursor.Size -1", &s.cursorSize, 256},  {"Graph.Banners 1", &s.showBanners, 1},
      {"Graph.Banners 2", &s.showBanners, 1},        {"Graph.Banners 0", &s.showBanners, 0},
  };
  for (const Case& c : cases) {
    GetConsole()->Execute(c.line);
    EXPECT_EQ(*c.variable, c.expected) << c.line;
  }
  GetConsole()->Execute("Graph.Texture.Show Textures\\Leader.tex");
  EXPECT_STREQ(s.shownTexture.c_str(), "Textures\\Leader.tex");
  GetConsole()->Execute("Graph.LowRes.Distance 25");
  EXPECT_FLOAT_EQ(s.lowResDistance, 25.0f);
}

TEST_F(WorldRendererConsoleTest, RegistrationStopsAtTheFirstEntryThatFails) {
  int32_t taken = 0;
  CConsoleEntry clash;
  // Takes one of the renderer's own names before it registers, so that its attempt to add the same
  // name fails.
  clash.InitIntVariable("Graph.ShowSidecolor", &taken);
  ASSERT_EQ(RegisterConsoleEntry(clash), 1);
  EXPECT_EQ(RegisterWorldRendererConsole(), 0);
  // The entries added before the failure stay; registration does not take them back.
  EXPECT_EQ(GetConsole()->GetEntryCount(), 3) << "the clash and the two entries before it";
}

}  // namespace
