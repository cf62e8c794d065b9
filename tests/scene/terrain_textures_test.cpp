// The terrain textures and their reference counts, the visible area's start and end, the main
// view's surface call and the quad codes.
#include "scene/terrain_textures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/renderer_ops.h"
#include "graphics/terrain_frame.h"
#include "graphics/texture.h"
#include "scene/environment_file.h"
#include "scene/quad_codes.h"
#include "tests/scene/scene_fixture.h"
#include "tests/support/neighbour_recorders.h"

namespace {

constexpr char kGround[] = "Terrains\\T.tex";

// The counters are globals because the callbacks that raise them are lambdas without captures and
// cannot reach members of the fixture.
int g_counterResets = 0, g_textureReleases = 0, g_cacheReleases = 0;

class TerrainTexturesTest : public vt_test::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    g_counterResets = g_textureReleases = g_cacheReleases = 0;
    TerrainOperationCaches = {[] { ++g_counterResets; }, [] { ++g_textureReleases; }, [] { ++g_cacheReleases; }};
    TerrainTexturesLoaded = 0;
    VisibleRect = {-1, -2, -1, -2};
    // Every file gets its own colour: the red byte grows by 0x10 from 0x20 to 0xB0 over the ten
    // files and never spills into green. The forbidden floor is left out on purpose, so its slot
    // must fall back to the default texture.
    uint32_t colour = 0xFF000010;
    for (const char* name : {"Textures\\Default.tex", kGround, "Terrains\\Water.tex", "Terrains\\Lava.tex",
                             "Textures\\TunnelWall.tex", "Textures\\TunnelFloor.tex", "Textures\\TunnelAllowed.tex",
                             "Textures\\Symbolic.tex", "Textures\\Arrows.tex", "Textures\\resource.tex"})
      PutTexture(name, colour += 0x10);
    Mount();
  }
  void TearDown() override {
    // This has to come before the callbacks are emptied, since releasing the area calls one of
    // them. It also drops the references that the registry check below expects to be gone.
    ReleaseVisibleArea();
    TerrainOperationCaches = {};
    TerrainTexturesLoaded = 0;
    VisibleRect = {-1, -2, -1, -2};
    TerrainVertexState.records.SetSize(0, -1, 1);
    EXPECT_EQ(TextureRegistry.GetSize(), 0) << "every reference released";
    SceneFixture::TearDown();
  }

  // Tests address the slots by position: 5 is the forbidden floor, 8 the arrows and 9 the
  // resources.
  static std::vector<CTexture*> Slots() {
    const CTerrainLayerTextures& l = TerrainLayerTextures;
    const CSceneTerrainTextures& t = SceneTerrainTextures;
    return {l.ground,          l.water,         t.lava,   t.tunnelWall, t.tunnelFloor,
            t.tunnelForbidden, t.tunnelAllowed, l.symbols, l.arrows,    l.resources};
  }
  // An empty slot counts as 0, so one list shows both what is loaded and how often it is held.
  static std::vector<int> Counts() {
    std::vector<int> counts;
    for (CTexture* texture : Slots()) counts.push_back(texture ? texture->refCount : 0);
    return counts;
  }
  // Only calls that begin with the overlay's name are kept; rfind from position 0 tests for that
  // prefix. The recorder is then cleared, so each result holds just the calls made since the
  // previous one.
  std::vector<std::string> OverlayCalls() {
    std::vector<std::string> calls;
    for (const std::string& call : recorder.Calls())
      if (call.rfind("RenderTerrainOverlay", 0) == 0) calls.push_back(call);
    recorder.ClearCalls();
    return calls;
  }
};

TEST_F(TerrainTexturesTest, LoadingTwiceReusesTheCachedTextures) {
  ASSERT_EQ(LoadTerrainTextures(kGround), 1);
  EXPECT_EQ(TerrainTexturesLoaded, 1);
  std::vector<CTexture*> first = Slots();
  for (int i = 0; i < 8; ++i) EXPECT_NE(first[i], nullptr) << i;
  EXPECT_EQ(first[8], nullptr) << "arrows on first use only";
  EXPECT_EQ(first[9], nullptr) << "resources on first use only";
  EXPECT_STREQ(first[5]->name.c_str(), "Textures\\Default.tex") << "the forbidden floor's file is missing";
  std::vector<int> counts = Counts();
  // Each loaded texture is held once, the default in the forbidden slot included; the two not
  // loaded yet show 0.
  EXPECT_EQ(counts, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 0, 0}));
  // A mark left in the table: the next load must set it back to 0 even though the textures
  // themselves are reused.
  SymbolFrameTable[4] = 9;
  EXPECT_EQ(g_textureReleases, 1);

  ASSERT_EQ(LoadTerrainTextures(kGround), 1);
  EXPECT_EQ(Slots(), first);
  // Equal counts after the second load mean that it added no reference that would never be
  // released.
  EXPECT_EQ(Counts(), counts);
  EXPECT_EQ(SymbolFrameTable[4], 0);
  EXPECT_EQ(g_textureReleases, 2) << "the terrain operation's textures each time";

  // Another level replaces only the ground.
  PutTexture("Terrains\\U.tex", 0xFF0000FF);
  // The file system is mounted again so that the file just written can be found.
  Mount();
  ASSERT_EQ(LoadTerrainTextures("Terrains\\U.tex"), 1);
  EXPECT_STREQ(TerrainLayerTextures.ground->name.c_str(), "Terrains\\U.tex");
  // The new ground and the seven other textures make 8; a ninth would mean that the old ground is
  // still held.
  EXPECT_EQ(TextureRegistry.GetSize(), 8) << "T.tex released after U.tex was loaded";
}

TEST_F(TerrainTexturesTest, LoadingAppliesTheVertexFogRuleAgain) {
  recorder.supportsVertexFog = 0;
  // Without vertex fog the renderer cannot show mode 2, so loading has to fall back to mode 1.
  FogMode = 2;
  LoadTerrainTextures(kGround);
  EXPECT_EQ(FogMode, 1);
}

TEST_F(TerrainTexturesTest, ResetSetsTheSceneDefaultsAndReleaseLetsGoOfEverything) {
  RendererOps.colourScale = 255;
  // The values set here differ from the defaults, so the checks below can only pass if the reset
  // writes them.
  VisibleRect = {3, 9, 4, 10};
  WaterColour[0] = 0.2f;
  TunnelAmbientLevel[1] = 0.9f;
  EXPECT_EQ(ResetVisibleArea(), 1);
  EXPECT_EQ(VisibleRect.x0, -1);
  EXPECT_EQ(VisibleRect.x1, -1);
  EXPECT_EQ(VisibleRect.y0, -1);
  EXPECT_EQ(VisibleRect.y1, -1);
  EXPECT_EQ(std::vector<float>(WaterColour, WaterColour + 4), (std::vector<float>{1, 1, 1, 255}));
  EXPECT_EQ(std::vector<float>(DayLight.rainDrop, DayLight.rainDrop + 4), (std::vector<float>{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(std::vector<float>(DayLight.rainDropEnd, DayLight.rainDropEnd + 4), (std::vector<float>{0, 0, 0, 0}));
  EXPECT_EQ(RainDropLengthFactor, 4.0f);
  EXPECT_EQ(TunnelAmbientLevel[1], 0.3f);

  vt_test::CRecordingNeighbours fakes;
  // Arrows are loaded on first use, and the held key makes the surface call use them. With the
  // resources loaded too, all ten slots are filled before the release.
  fakes.scene.editorKeyHeld = 1;
  LoadTerrainTextures(kGround);
  // The reset above took the rectangle away, and without one the surface call would return before
  // it loaded the arrows.
  VisibleRect = {3, 9, 4, 10};
  DrawTerrainSurface();
  ASSERT_NE(TerrainLayerTextures.arrows, nullptr);
  ASSERT_NE(TerrainLayerTextures.resources, nullptr);
  EXPECT_EQ(ReleaseVisibleArea(), 1);
  EXPECT_EQ(Slots(), std::vector<CTexture*>(10, nullptr));
  EXPECT_EQ(TextureRegistry.GetSize(), 0);
  EXPECT_EQ(VisibleRect.y0, -1);
  // The surface and load calls leave this counter alone, so the single count comes from the
  // release.
  EXPECT_EQ(g_cacheReleases, 1);
}

TEST_F(TerrainTexturesTest, SurfaceCallArgumentsFollowTheSwitchesAndTheEditorKey) {
  vt_test::CRecordingNeighbours fakes;
  // Two calls come first, one without textures and one with textures but no rectangle, so each of
  // the two conditions is seen to stop the overlay alone.
  DrawTerrainSurface();
  EXPECT_EQ(g_counterResets, 1) << "the counter is reset before anything else";
  EXPECT_EQ(OverlayCalls(), std::vector<std::string>{}) << "no terrain before the first level";

  LoadTerrainTextures(kGround);
  DrawTerrainSurface();
  EXPECT_EQ(OverlayCalls(), std::vector<std::string>{}) << "no rectangle";

  VisibleRect = {3, 9, 4, 10};
  struct Case {
    int editorKey, arrowsSwitch, resourcesSwitch;
    const char* call;
  };
  // The second argument is 1 when the key is held or the arrow switch is set, and the last follows
  // the resources switch. The first and third are the same in all cases.
  const Case cases[] = {{0, 0, 1, "RenderTerrainOverlay(1,0,0,1)"},
                        {1, 0, 1, "RenderTerrainOverlay(1,1,0,1)"},
                        {0, 1, 0, "RenderTerrainOverlay(1,1,0,0)"},
                        {1, 1, 0, "RenderTerrainOverlay(1,1,0,0)"},
                        {0, 0, 0, "RenderTerrainOverlay(1,0,0,0)"}};
  CTexture* arrows = nullptr;
  for (const Case& c : cases) {
    fakes.scene.editorKeyHeld = c.editorKey;
    (c.arrowsSwitch ? SetRenderFlag : ClearRenderFlag)(eSwitchArrows);
    (c.resourcesSwitch ? SetRenderFlag : ClearRenderFlag)(eSwitchResources);
    DrawTerrainSurface();
    EXPECT_EQ(OverlayCalls(), std::vector<std::string>{c.call});
    if (c.editorKey || c.arrowsSwitch) {
      // The texture is remembered in the first case that needs it, the second one. Later cases
      // must find the same pointer with a count of 1, so it is not loaded again.
      if (!arrows) arrows = TerrainLayerTextures.arrows;
      EXPECT_EQ(TerrainLayerTextures.arrows, arrows) << "loaded once";
      EXPECT_EQ(arrows->refCount, 1);
    }
  }
  EXPECT_EQ(TerrainLayerTextures.arrows, arrows) << "kept while the overlay is off";
  // The two early calls and the five cases each reset the counter, including those that drew
  // nothing.
  EXPECT_EQ(g_counterResets, 2 + 5);

  // With switch 2 clear only the quad codes are computed.
  TerrainVertexState.records.SetSize(7 * 7);
  ClearRenderFlag(eSwitchTerrain);
  DrawTerrainSurface();
  EXPECT_EQ(OverlayCalls(), std::vector<std::string>{});
  EXPECT_EQ(TerrainVertexState.records[0].quadCode, 3) << "equal lights everywhere";
  EXPECT_EQ(TerrainVertexState.records[7 * 7 - 1].quadCode, 3);
}

TEST(QuadCodes, FromTheLightsOfTheFourCornersOfEachQuad) {
  // The shades of the vertex, its right, lower and lower-right neighbours; one light channel can
  // differ too.
  struct Case {
    float v, right, below, belowRight;
    float rightRed;
    int code;
  };
  // Code bit 1 means that the lights match along both horizontal edges, bit 2 along both vertical
  // ones. Shades 1, 1, 2, 2 match across but not down and give 1. With 1, 1, 1, 2 the lower and
  // the right edge each differ, so neither bit is set. A red difference at the right vertex breaks
  // an edge in both directions.
  const Case cases[] = {{1, 1, 2, 2, 0, 1}, {1, 1, 1, 1, 0, 3}, {1, 2, 1, 2, 0, 2}, {1, 2, 3, 4, 0, 0},
                        {1, 1, 1, 2, 0, 0}, {1, 1, 1, 1, 0.5f, 0}, {1, 1, 2, 2, 0.5f, 0}};
  // Three columns by three rows: record 1 is to the right of record 0, record 3 below it and
  // record 4 diagonally below.
  VisibleRect = {10, 12, 20, 22};
  TerrainVertexState.records.SetSize(9);
  for (const Case& c : cases) {
    // All records are filled anew, so neither lights nor codes of the case before can decide the
    // result.
    for (int i = 0; i < 9; ++i) TerrainVertexState.records[i] = TerrainVertexRecord{{0, 0, 0}, 7, 9, 0, 0};
    TerrainVertexRecord* r = &TerrainVertexState.records[0];
    r[0].shade = c.v;
    r[1].shade = c.right;
    r[1].light[0] = c.rightRed;
    r[3].shade = c.below;
    r[4].shade = c.belowRight;
    ComputeQuadCodes();
    EXPECT_EQ(r[0].quadCode, c.code) << c.v << c.right << c.below << c.belowRight << " " << c.rightRed;
    // Vertices on the last column and row lack a neighbour for a full quad, so their codes are
    // fixed whatever the lights of the case are.
    EXPECT_EQ(r[2].quadCode, 1) << "last column";
    EXPECT_EQ(r[6].quadCode, 2) << "last row";
    EXPECT_EQ(r[7].quadCode, 2) << "last row";
    EXPECT_EQ(r[8].quadCode, 3) << "last vertex";
  }
  // Too few records for the rectangle: nothing is written.
  TerrainVertexState.records.SetSize(8);
  // The codes run from 0 to 3, so 9 can only remain if nothing was written. Eight records are one
  // short of the nine needed.
  TerrainVertexState.records[0].quadCode = 9;
  ComputeQuadCodes();
  EXPECT_EQ(TerrainVertexState.records[0].quadCode, 9);
  // These globals are shared with the fixture tests and no TearDown runs here, so the test empties
  // them itself.
  TerrainVertexState.records.SetSize(0, -1, 1);
  VisibleRect = {-1, -2, -1, -2};
}

}  // namespace
