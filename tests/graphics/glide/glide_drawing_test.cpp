// The Glide drawing operations of both sets on the board library: the screen box and the cull,
// quads, colours and fog coordinates, the read-back, the deferred flush's binds, the terrain
// batches, the state table, and the demo scene's presented frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/math_tables.h"
#include "graphics/backends/terrain_batch_store.h"
#include "graphics/backends/vertex_transform.h"
#include "graphics/camera.h"
#include "graphics/glide/glide_buffer_holders.h"
#include "graphics/glide/glide_device.h"
#include "graphics/glide/glide_drawing.h"
#include "graphics/glide/glide_texture_memory.h"
#include "graphics/glide/glide_vertex.h"
#include "graphics/renderer_ops.h"
#include "graphics/terrain_frame.h"
#include "platform/glide_hooks.h"
#include "tests/support/demo_scene.h"
#include "tests/support/graphics_fixture.h"
#include "tests/support/test_textures.h"

namespace {

using namespace pal::glide;

constexpr int kWidth = 640, kHeight = 480;

enum class ESet { ePlain, eFogCoords };
const char* SetName(ESet set) { return set == ESet::ePlain ? "plain" : "fog coordinates"; }

class GlideDrawing : public vt_test::GraphicsFixture {
 protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    ResetLibrary();
  }
  void TearDown() override {
    Close();
    ResetLibrary();
    GraphicsFixture::TearDown();
  }

  // Opens 640 x 480 with the set (the plain one on a board without fog coordinates) and begins a
  // black frame with blending off and no depth test.
  void Open(ESet set) {
    Close();
    Knobs knobs;
    if (set == ESet::ePlain) knobs.extensions = "";
    ResetLibrary(knobs);
    ASSERT_EQ(InitGlideDevice("glide3x.dll", nullptr, 1, kWidth, kHeight, 0), 1);
    ASSERT_EQ(glideFogCoords, set == ESet::eFogCoords ? 1 : 0);
    RendererOps.screenWidth = kWidth;
    RendererOps.screenHeight = kHeight;
    RendererOps.screenWidthF = kWidth;
    RendererOps.screenHeightF = kHeight;
    // What the graphics device open sizes.
    ClipRecords.SetSize(64);
    DeferredTriangles.SetSize(64);
    RendererOps.RenderReserveVertices(64, 192);
    BeginFrame();
  }
  void Close() {
    if (glideContext) CloseGlideDevice(0);
    ClearGlideTextureMemory();
    SetRecording(false);
  }
  void BeginFrame(float r = 0, float g = 0, float b = 0) {
    const float colour[4] = {r, g, b, 255};
    RendererOps.RenderBeginFrame(colour, 1);
    RendererOps.RenderSetTexture(0);
    RendererOps.RenderBlendOff();
    RendererOps.RenderSetDepthTest(0);
    RendererOps.trianglesSubmitted = RendererOps.trianglesDrawn = 0;
  }
  static void Record() {
    SetRecording(true);
    ClearCalls();
  }
  static int CallCount(const std::string& prefix) {
    std::vector<std::string> calls = Calls();
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.starts_with(prefix); }));
  }
  static std::vector<uint32_t> Screen() {
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    RendererOps.RenderReadPixels(0, 0, kWidth - 1, kHeight - 1, pixels.data());
    return pixels;
  }
  static uint32_t Pixel(int x, int y) {
    uint32_t p = 0;
    RendererOps.RenderReadPixels(x, y, x, y, &p);
    return p;
  }
};

// A solid triangle with one corner at (x, 100) and the others well inside.
void FogTriangle(float x, const float* rgb, float fog, bool culled = false) {
  const float p0[3] = {100, 100, 0.5f}, p1[3] = {x, 100, 0.5f}, p2[3] = {100, 200, 0.5f};
  (culled ? RendererOps.RenderTriangleFogCulled : RendererOps.RenderTriangleFog)(p0, rgb, 0, 0, fog, p1, rgb, 0, 0,
                                                                                 fog, p2, rgb, 0, 0, fog);
}

TEST_F(GlideDrawing, TheScreenBoxAndTheCullDropWholeTrianglesCountingThemSubmitted) {
  const float red[3] = {255, 0, 0};
  struct Case {
    const char* what;
    float p0[3], p1[3], p2[3];
    bool culled;
    int drawn;
  };
  const Case cases[] = {
      {"right bound", {100, 100, 0.5f}, {840, 100, 0.5f}, {100, 200, 0.5f}, false, 1},
      {"half a pixel past it", {100, 100, 0.5f}, {840.5f, 100, 0.5f}, {100, 200, 0.5f}, false, 0},
      {"depth above 1", {100, 100, 0.5f}, {200, 100, 1.01f}, {100, 200, 0.5f}, false, 0},
      // With y down, (x1 - x0)(y2 - y1) - (y1 - y0)(x2 - x1) > 0 runs clockwise on the screen.
      {"clockwise, culled", {100, 100, 0.5f}, {200, 100, 0.5f}, {100, 200, 0.5f}, true, 0},
      {"counter-clockwise, culled", {100, 100, 0.5f}, {100, 200, 0.5f}, {200, 100, 0.5f}, true, 1},
      {"zero area, culled", {100, 100, 0.5f}, {200, 100, 0.5f}, {300, 100, 0.5f}, true, 1},
  };
  for (ESet set : {ESet::ePlain, ESet::eFogCoords}) {
    Open(set);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(SetName(set)) + ": " + c.what);
      RendererOps.trianglesSubmitted = RendererOps.trianglesDrawn = 0;
      Record();
      (c.culled ? RendererOps.RenderTriangleFogCulled : RendererOps.RenderTriangleFog)(
          c.p0, red, 0, 0, 255, c.p1, red, 0, 0, 255, c.p2, red, 0, 0, 255);
      EXPECT_EQ(RendererOps.trianglesSubmitted, 1);
      EXPECT_EQ(RendererOps.trianglesDrawn, c.drawn);
      EXPECT_EQ(CallCount("grDrawTriangle"), c.drawn);
    }
  }
}

// The quad's word has red in its low byte; read back red lands in the low byte too.
TEST_F(GlideDrawing, QuadsCountTwoTrianglesAndKeepTheirColoursAndRows) {
  for (ESet set : {ESet::ePlain, ESet::eFogCoords}) {
    SCOPED_TRACE(SetName(set));
    Open(set);
    Record();
    RendererOps.RenderQuad(10, 110, 20, 60, 0, 1, 0, 1, 0xFF0000FFu, 0.5f);
    EXPECT_EQ(RendererOps.trianglesSubmitted, 2);
    EXPECT_EQ(RendererOps.trianglesDrawn, 2);
    EXPECT_EQ(CallCount("grDrawVertexArray GR_TRIANGLES 6"), 1);
    EXPECT_EQ(Pixel(50, 30), 0xFF0000F8u);
    EXPECT_EQ(Pixel(50, 70), 0xFF000000u);  // below y2
    // Lit by ambient only at half: each byte halved and truncated.
    RendererOps.interfaceAmbient[0] = RendererOps.interfaceAmbient[1] = RendererOps.interfaceAmbient[2] = 0.5f;
    RendererOps.RenderQuadLit(200, 300, 20, 60, 0, 1, 0, 1, 0xFFFF00FFu, 0.5f);
    EXPECT_EQ(RendererOps.trianglesDrawn, 4);
    uint32_t lit = Pixel(250, 30);
    EXPECT_EQ(lit & 0xFF, 0x78u);  // 127 as 5 bits
    EXPECT_EQ(lit >> 16 & 0xFF, 0x78u);
  }
}

TEST_F(GlideDrawing, BothSetsGiveEqualColoursClampedToAByte) {
  struct Case {
    const char* what;
    float rgba[4];
    uint32_t pixel;
  };
  // 300 would carry into the next byte unclamped; 127.5 rounds to 128 (0x80 as 5 and 6 bits).
  const Case cases[] = {
      {"above a byte", {300, 0, 0, 255}, 0xFF0000F8u},
      {"rounded", {127.5f, 127.5f, 127.5f, 255}, 0xFF808080u},
      {"below zero", {-20, 255, 0, 255}, 0xFF00FC00u},
  };
  for (ESet set : {ESet::ePlain, ESet::eFogCoords}) {
    Open(set);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(SetName(set)) + ": " + c.what);
      const float p0[3] = {100, 100, 0.5f}, p1[3] = {100, 200, 0.5f}, p2[3] = {200, 100, 0.5f};
      RendererOps.RenderTriangleRgba(p0, c.rgba, 0, 0, p1, c.rgba, 0, 0, p2, c.rgba, 0, 0);
      EXPECT_EQ(Pixel(120, 120), c.pixel);
    }
  }
}

TEST_F(GlideDrawing, FogCoordinatesComeFromTheTableClampedToIt) {
  Open(ESet::eFogCoords);
  struct Case {
    float fog, coordinate;
  };
  const Case cases[] = {{255, 1.0f}, {0, exp2f(-15.9375f)}, {239.9f, 0.5f}, {300, 1.0f}, {-4, exp2f(-15.9375f)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fog);
    EXPECT_FLOAT_EQ(GlideFogCoordinate(c.fog), c.coordinate);
  }
  // Fully fogged red turns into the fog colour; clear red stays red.
  const float red[3] = {255, 0, 0}, fogColour[3] = {0, 0, 255};
  RendererOps.RenderSetFogColor(fogColour);
  RendererOps.RenderEnableFog(1);
  FogTriangle(200, red, 0);
  EXPECT_EQ(Pixel(110, 110), 0xFFF80000u);
  FogTriangle(200, red, 300);
  EXPECT_EQ(Pixel(110, 110), 0xFF0000F8u);
}

// The plain set's vertices carry no fog: a fogged triangle draws as an unfogged one.
TEST_F(GlideDrawing, ThePlainSetDrawsTheFogFormsAsThePlainOnes) {
  Open(ESet::ePlain);
  const float rgb[3] = {40, 200, 90}, fogColour[3] = {0, 0, 255};
  RendererOps.RenderSetFogColor(fogColour);
  RendererOps.RenderEnableFog(1);
  const float p0[3] = {100, 100, 0.5f}, p1[3] = {300, 100, 0.5f}, p2[3] = {100, 300, 0.5f};
  RendererOps.RenderTriangle(p0, rgb, 0, 0, p1, rgb, 0, 0, p2, rgb, 0, 0);
  std::vector<uint32_t> plain = Screen();
  BeginFrame();
  RendererOps.RenderEnableFog(1);
  RendererOps.RenderTriangleFog(p0, rgb, 0, 0, 0, p1, rgb, 0, 0, 0, p2, rgb, 0, 0, 0);
  EXPECT_EQ(Screen(), plain);
  EXPECT_NE(plain[150 * kWidth + 150], 0xFF000000u);
}

TEST_F(GlideDrawing, ReadPixelsWidensFiveSixFiveWithAnOpaqueTop) {
  Open(ESet::eFogCoords);
  BeginFrame(255, 0, 0);
  Record();
  EXPECT_EQ(Pixel(5, 5), 0xFF0000F8u);
  EXPECT_EQ(CallCount("grFinish"), 1);
  // Off the screen the board writes nothing: the buffer's 0xFF bytes read as white.
  uint32_t off[2] = {};
  RendererOps.RenderReadPixels(kWidth - 1, 0, kWidth, 0, off);
  EXPECT_EQ(off[0], 0xFF0000F8u);
  EXPECT_EQ(off[1], 0xFFF8FCF8u);  // white as 5-6-5
}

TEST_F(GlideDrawing, StateSlotsSetTheBoardsModes) {
  Open(ESet::eFogCoords);
  struct Case {
    void (*call)();
    std::vector<std::string> lines;
  };
  const float fog[3] = {0x12, 0x34, 300};
  const Case cases[] = {
      {[] { RendererOps.RenderBlendAdditive(); },
       {"grAlphaBlendFunction GR_BLEND_ONE GR_BLEND_ONE GR_BLEND_ONE GR_BLEND_ZERO"}},
      {[] { RendererOps.RenderSetDepthTest(0); }, {"grDepthBufferFunction GR_CMP_ALWAYS"}},
      {[] { RendererOps.RenderSetTextureWrap(0); },
       {"grTexClampMode GR_TMU0 GR_TEXTURECLAMP_CLAMP GR_TEXTURECLAMP_CLAMP"}},
      {[] { RendererOps.RenderSetTextureFilter(0, 1); },
       {"grTexFilterMode GR_TMU0 GR_TEXTUREFILTER_POINT_SAMPLED GR_TEXTUREFILTER_POINT_SAMPLED"}},
      {[] { RendererOps.RenderSetDithering(1); }, {"grTexMipMapMode GR_TMU0 GR_MIPMAP_NEAREST_DITHER FXFALSE"}},
      {[] { RendererOps.RenderDrawBuffers(-1); }, {}},
  };
  for (const Case& c : cases) {
    Record();
    c.call();
    EXPECT_EQ(Calls(), c.lines);
  }
  Record();
  RendererOps.RenderSetFogColor(fog);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"grFogColorValue 0x1234FF00", "grConstantColorValue 0x1234FF00"}));
  RendererOps.RenderSetDepthRange(0.25f, 0.75f);
  EXPECT_FLOAT_EQ(RendererOps.depthNear, 0.25f);
  EXPECT_FLOAT_EQ(glideDepthOffset, 0.75f * 32768 + 16384);
  EXPECT_FLOAT_EQ(glideDepthScale, -0.5f * 32768);
}

class GlideMeshes : public GlideDrawing {
 protected:
  void SetUp() override {
    GlideDrawing::SetUp();
    BuildMathTables();
  }
  static void ReleaseDeferredTextures() {
    for (int n = 0; n < DeferredTriangles.GetSize(); ++n) SetDeferredTriangle(DeferredTriangles[n], nullptr, 0);
  }
  // A square part in front of the camera, 160 pixels wide on each side of the centre.
  static std::unique_ptr<CMeshPart> Square() {
    memset(viewMatrix, 0, sizeof viewMatrix);
    viewMatrix[0] = viewMatrix[10] = viewMatrix[15] = 1.0f;
    viewMatrix[5] = -1.0f;  // world y up on a screen whose rows run down
    viewFocal = 100.0f;
    currentPreset.centreX = 320.0f;
    currentPreset.centreY = 240.0f;
    memset(modelMatrix, 0, sizeof modelMatrix);
    modelMatrix[0][0] = modelMatrix[1][1] = modelMatrix[2][2] = modelMatrix[3][3] = 1.0f;
    modelMatrix[3][2] = 0.5f;
    return vt_test::MakeSquarePart(0.25f);
  }
};

TEST_F(GlideMeshes, TwoEqualDeferredEntriesBindOnceAndAnotherKeyRebinds) {
  vt_test::CountingTextureService service;
  vt_test::TestTexture glass(2, 32, vt_test::TexturePattern::kFlat, kTextureHasAlpha);
  for (ESet set : {ESet::ePlain, ESet::eFogCoords}) {
    SCOPED_TRACE(SetName(set));
    Open(set);
    auto part = Square();
    RendererOps.deferredTriangleCount = 0;
    RendererOps.textureFrame = 0;
    RendererOps.RenderTransformMeshWorld(part.get());
    RendererOps.RenderMeshTriangles(glass.get(), &part->triangles, 1);
    ASSERT_EQ(RendererOps.deferredTriangleCount, 2);
    EXPECT_EQ(RendererOps.trianglesDrawn, 0);
    Record();
    RendererOps.RenderFlushTriangles();
    EXPECT_EQ(CallCount("grTexSource"), 1);
    EXPECT_EQ(CallCount("grDrawTriangle"), 2);
    RendererOps.textureFrame = 1;
    RendererOps.RenderMeshTriangles(glass.get(), &part->triangles, 1);
    ClearCalls();
    RendererOps.RenderFlushTriangles();
    EXPECT_EQ(CallCount("grTexSource"), 2);
    EXPECT_EQ(RendererOps.trianglesDrawn, 2 + 4);
  }
  ReleaseDeferredTextures();  // before the texture goes
}

TEST_F(GlideMeshes, OpaquePartsDrawTheirFacingTrianglesAndPickUnderThePoint) {
  for (ESet set : {ESet::ePlain, ESet::eFogCoords}) {
    SCOPED_TRACE(SetName(set));
    Open(set);
    auto part = Square();
    pickX = 320;
    pickY = 240 + 5;  // inside the square, off its diagonal
    RendererOps.RenderTransformMeshPlain(part.get());
    RendererOps.RenderMeshTriangles(nullptr, &part->triangles, 1);
    EXPECT_EQ(RendererOps.trianglesSubmitted, 2);
    EXPECT_EQ(RendererOps.trianglesDrawn, 2);
    EXPECT_EQ(RendererOps.RenderPickTriangles(&part->triangles), 1);
    pickX = 0;
    EXPECT_EQ(RendererOps.RenderPickTriangles(&part->triangles), 0);
    // Seen from behind (mirrored), the square faces away and draws nothing.
    modelMatrix[0][0] = -1.0f;
    RendererOps.RenderTransformMeshPlain(part.get());
    RendererOps.RenderMeshTriangles(nullptr, &part->triangles, 1);
    EXPECT_EQ(RendererOps.trianglesDrawn, 2);
  }
}

// FNV-1a over the frame's pixels.
uint32_t FrameHash(const std::vector<uint32_t>& pixels) {
  uint32_t h = 2166136261u;
  for (uint32_t p : pixels)
    for (int k = 0; k < 4; ++k) h = (h ^ (p >> (8 * k) & 0xFF)) * 16777619u;
  return h;
}

// The frames were checked by eye when recorded: the plain set unfogged with a white decal, the
// fog-coordinate set with the terrain fogged towards the scene's fog colour.
TEST_F(GlideMeshes, TheDemoSceneMatchesItsRecordedFramesInBothSets) {
  struct Case {
    ESet set;
    uint32_t hash;
  };
  const Case cases[] = {{ESet::ePlain, 3568538896u}, {ESet::eFogCoords, 3852854660u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(SetName(c.set));
    Open(c.set);
    vt_test::TestTerrain terrain;
    for (int k = 0; k < TerrainLight.GetSize(); ++k) TerrainLight[k] = {1.0f, 1.0f, 1.0f};  // white light
    {
      vt_test::DemoScene scene(terrain);
      scene.Draw();
      EXPECT_EQ(RendererOps.deferredTriangleCount, 0);
      EXPECT_GE(scene.SubmittedTriangles(), 2 * 3 + 4 + 12 + 2 + 2 + 2 * 16 + 2 * 9);
      EXPECT_GT(RendererOps.trianglesDrawn, 1000);
      RendererOps.RenderEndFrame(1);
    }
    ASSERT_EQ(Presentation().LastWidth(), kWidth);
    EXPECT_EQ(FrameHash(Presentation().LastFrame()), c.hash);
  }
}

// The terrain's blocks are the open set's holders, entered in that set's lists and gone from them
// with the board.
TEST_F(GlideMeshes, TerrainBlocksAreTheOpenSetsHoldersUntilTheClose) {
  Open(ESet::eFogCoords);
  {
    vt_test::TestTerrain terrain;
    TerrainBatches().ResetBatchCount();
    RendererOps.RenderTerrainOverlay(1, 1, 0, 1);
    ASSERT_GT(TerrainBatches().batchCount, 0);
    EXPECT_EQ(GlideHolderList<CGlideFogVertexBufferHolder>().GetSize(), 1);
    EXPECT_EQ(GlideHolderList<CGlideFogIndexBufferHolder>().GetSize(), 1);
    EXPECT_EQ(GlideHolderList<CGlideVertexBufferHolder>().GetSize(), 0);
    auto* indices = static_cast<CGlideFogIndexBufferHolder*>(TerrainBatches().indexHolders[0]);
    EXPECT_EQ(indices->count, 24576);
    Record();
    RendererOps.RenderDrawBuffers(0);
    EXPECT_EQ(CallCount("grDrawVertexArray GR_TRIANGLES"), 1);
    // The pointers follow the indices into the block.
    auto* vertices = static_cast<CGlideFogVertexBufferHolder*>(TerrainBatches().vertexHolders[0]);
    EXPECT_EQ(indices->vertexPointers[5], vertices->vertices + indices->indices[5]);
    Close();
  }
  EXPECT_EQ(GlideHolderList<CGlideFogVertexBufferHolder>().GetSize(), 0);
  EXPECT_EQ(GlideHolderList<CGlideFogIndexBufferHolder>().GetSize(), 0);
}

}  // namespace
