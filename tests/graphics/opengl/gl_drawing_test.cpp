// The OpenGL drawing operations on Mesa, read back through RenderReadPixels: quads on their
// rows with their colours, the cull and the screen box, depth, blends, fog coordinates, textures,
// mesh and effect parts against images made from their transformed vertices, and the terrain
// overlay and decals against each cell's tile colour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "app/main_window.h"
#include "core/math_tables.h"
#include "graphics/backends/terrain_batch_store.h"
#include "graphics/backends/vertex_transform.h"
#include "graphics/camera.h"
#include "graphics/mesh_object.h"
#include "graphics/opengl/gl_device.h"
#include "graphics/opengl/gl_drawing.h"
#include "graphics/renderer_ops.h"
#include "graphics/terrain_frame.h"
#include "platform/window.h"
#include "tests/support/demo_scene.h"
#include "tests/support/graphics_fixture.h"
#include "tests/support/image_compare.h"
#include "tests/support/test_textures.h"

namespace {

using vt_test::TestImage;
using vt_test::TestTexture;
using vt_test::TexturePattern;

constexpr int kWidth = 640, kHeight = 480;

int Red(uint32_t p) { return static_cast<int>(p & 0xFF); }
int Green(uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
int Blue(uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }

class MesaDrawing : public vt_test::GraphicsFixture {
 protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    RegisterMainWindowClass();
    window = CreateMainWindow(kWidth, kHeight);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->CanCarryGl());
    EnumerateOpenGLDevices(window);
    ASSERT_EQ(DeviceList.GetSize(), 1);
    ASSERT_EQ(ReopenOpenGLDevice(dynamic_cast<COpenGLDeviceEntry*>(DeviceList[0]), window), 1);
    RendererOps.screenWidth = kWidth;
    RendererOps.screenHeight = kHeight;
    RendererOps.screenWidthF = kWidth;
    RendererOps.screenHeightF = kHeight;
    Clear();
  }
  void TearDown() override {
    CloseOpenGLDevice(1);
    DestroyMainWindow();
    GraphicsFixture::TearDown();
  }

  void Clear(float r = 0, float g = 0, float b = 0) {
    const float colour[4] = {r, g, b, 1};
    RendererOps.RenderBeginFrame(colour, 1);
    RendererOps.RenderSetTexture(0);
    RendererOps.RenderBlendOff();
    RendererOps.RenderSetDepthTest(0);
  }
  TestImage Screen() {
    TestImage image(kWidth, kHeight);
    RendererOps.RenderReadPixels(0, 0, kWidth - 1, kHeight - 1, image.pixels.data());
    return image;
  }
  // A solid triangle in OpenGL's screen space (y up), counter-clockwise.
  void Triangle(float x0, float y0, float x1, float y1, float x2, float y2, const float* rgb, float z = 0.5f,
                float fog = 255.0f, bool culled = false) {
    const float p0[3] = {x0, y0, z}, p1[3] = {x1, y1, z}, p2[3] = {x2, y2, z};
    (culled ? RendererOps.RenderTriangleFogCulled : RendererOps.RenderTriangleFog)(p0, rgb, 0, 0, fog, p1, rgb, 0, 0,
                                                                                   fog, p2, rgb, 0, 0, fog);
  }

  pal::Window* window = nullptr;
};

TEST_F(MesaDrawing, QuadsLandOnTheirRowsInTheirColours) {
  RendererOps.RenderQuad(10, 20, 0, 1, 0, 0, 0, 0, 0xFF0000FFu, 0.5f);        // opaque red, the top row
  RendererOps.RenderQuad(30, 40, 479, 480, 0, 0, 0, 0, 0xFFFFFFFFu, 0.5f);    // white, the bottom row
  RendererOps.RenderBlendAlpha();
  RendererOps.RenderQuad(50, 60, 100, 110, 0, 0, 0, 0, 0x80FF0000u, 0.5f);    // half-transparent blue
  RendererOps.RenderBlendOff();
  TestImage s = Screen();
  EXPECT_EQ(s.At(15, 0) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(s.At(15, 1) & 0xFFFFFF, 0u);
  EXPECT_EQ(s.At(9, 0) & 0xFFFFFF, 0u);
  EXPECT_EQ(s.At(19, 0) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(s.At(20, 0) & 0xFFFFFF, 0u);
  EXPECT_EQ(s.At(35, 479) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(s.At(35, 478) & 0xFFFFFF, 0u);
  EXPECT_NEAR(Blue(s.At(55, 105)), 128, 2);
  EXPECT_EQ(Red(s.At(55, 105)), 0);
  EXPECT_EQ(s.At(55, 110) & 0xFFFFFF, 0u);
}

TEST_F(MesaDrawing, TheCullAndTheScreenBoxDropWholeTriangles) {
  const float white[3] = {1, 1, 1};
  Triangle(100, 100, 200, 100, 100, 200, white, 0.5f, 255, true);       // counter-clockwise: drawn
  Triangle(300, 100, 300, 200, 400, 100, white, 0.5f, 255, true);       // clockwise: dropped
  Triangle(500, 100, 600, 100, 2000, 300, white);                        // a corner on the box: drawn
  Triangle(100, 300, 200, 300, 2000.5f, 450, white);                     // just outside: dropped
  TestImage s = Screen();
  EXPECT_EQ(s.At(120, kHeight - 120) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(s.At(320, kHeight - 120) & 0xFFFFFF, 0u);
  EXPECT_EQ(s.At(590, kHeight - 105) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(s.At(150, kHeight - 305) & 0xFFFFFF, 0u);
  EXPECT_EQ(RendererOps.trianglesDrawn, 2);
}

TEST_F(MesaDrawing, DepthTestRangeAndBlends) {
  const float red[3] = {1, 0, 0}, green[3] = {0, 1, 0}, dim[3] = {0.25f, 0.25f, 0.25f};
  RendererOps.RenderSetDepthTest(1);
  RendererOps.RenderSetDepthWrite(1);
  Triangle(0, 0, 200, 0, 0, 200, red, 0.2f);
  Triangle(0, 0, 200, 0, 0, 200, green, 0.8f);  // behind: hidden
  // The range moves the far triangle in front of the near one.
  RendererOps.RenderSetDepthRange(0.0f, 0.1f);
  Triangle(300, 0, 500, 0, 300, 200, red, 0.5f);
  RendererOps.RenderSetDepthRange(0.0f, 1.0f);
  Triangle(300, 0, 500, 0, 300, 200, green, 0.5f);  // 0.5 > 0.05: hidden
  RendererOps.RenderSetDepthTest(0);
  RendererOps.RenderBlendAdditive();
  Triangle(0, 300, 100, 300, 0, 400, dim);
  Triangle(0, 300, 100, 300, 0, 400, dim);
  RendererOps.RenderBlendOff();
  TestImage s = Screen();
  EXPECT_EQ(s.At(20, kHeight - 20) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(s.At(320, kHeight - 20) & 0xFFFFFF, 0x0000FFu);
  EXPECT_NEAR(Red(s.At(10, kHeight - 310)), 128, 2);
}

TEST_F(MesaDrawing, FogCoordinatesBlendTowardsTheFogColour) {
  const float black[3] = {0, 0, 0}, white[3] = {1, 1, 1};
  RendererOps.RenderSetFogColor(white);
  RendererOps.RenderEnableFog(1);
  Triangle(0, 0, 100, 0, 0, 100, black, 0.5f, 0.0f);      // full fog
  Triangle(200, 0, 300, 0, 200, 100, black, 0.5f, 255.0f);  // none
  Triangle(400, 0, 500, 0, 400, 100, black, 0.5f, 128.0f);  // about half
  RendererOps.RenderEnableFog(0);
  TestImage s = Screen();
  EXPECT_NEAR(Red(s.At(10, kHeight - 10)), 255, 2);
  EXPECT_NEAR(Red(s.At(210, kHeight - 10)), 0, 2);
  EXPECT_NEAR(Red(s.At(410, kHeight - 10)), 127, 3);
}

TEST_F(MesaDrawing, TexturesUploadBindWrapAndBlendByTheirAlpha) {
  TestTexture flat(1, 64, TexturePattern::kFlat), ramp(1, 64, TexturePattern::kAlphaRamp);
  for (CTextureImage* image : {flat.Image(0), ramp.Image(0)}) {
    image->requestedQuality = 4096;
    ASSERT_EQ(RendererOps.RenderCreateTexture(image), 1);
    EXPECT_NE(image->glName, 0u);
  }
  RendererOps.RenderBindTextureStates(flat.Image(0));
  RendererOps.RenderQuad(0, 64, 0, 64, 0, 1, 0, 1, 0xFFFFFFFFu, 0.5f);
  // Wrapped twice across the quad, and clamped: the edge texel repeats.
  RendererOps.RenderQuad(100, 164, 0, 64, 0, 2, 0, 2, 0xFFFFFFFFu, 0.5f);
  RendererOps.RenderBindTextureStates(ramp.Image(0));
  RendererOps.RenderQuad(200, 264, 0, 64, 0, 1, 0, 1, 0xFFFFFFFFu, 0.5f);
  TestImage s = Screen();
  uint32_t frame0 = vt_test::FrameColour(0) & 0xFFFFFF;
  EXPECT_EQ(s.At(32, 32) & 0xFFFFFF, frame0);
  EXPECT_EQ(s.At(150, 32) & 0xFFFFFF, frame0);
  EXPECT_LT(Green(s.At(202, 32)), 20);   // alpha near 0 at the left: the black behind
  EXPECT_GT(Green(s.At(261, 32)), 230);  // near 255 at the right
  RendererOps.RenderDestroyTexture(flat.Image(0));
  RendererOps.RenderDestroyTexture(ramp.Image(0));
}

// The GUI draws frames under the mip-mapped filter; an image of one level still shows its texels.
TEST_F(MesaDrawing, AnImageOfOneLevelKeepsItsTexelsUnderTheMipmappedFilter) {
  TestTexture flat(1, 64, TexturePattern::kFlat);
  CTextureImage* image = flat.Image(0);
  image->mipLevels = 1;  // level 0 alone
  image->requestedQuality = 4096;
  ASSERT_EQ(RendererOps.RenderCreateTexture(image), 1);
  RendererOps.RenderBindTextureStates(image);
  RendererOps.RenderSetTextureFilter(1, 1);
  RendererOps.RenderQuad(0, 64, 0, 64, 0, 1, 0, 1, 0xFFFFFFFFu, 0.5f);
  EXPECT_EQ(Screen().At(32, 32) & 0xFFFFFF, vt_test::FrameColour(0) & 0xFFFFFF);
  RendererOps.RenderDestroyTexture(image);
}

// A square of two triangles in the model's xy plane, one master per corner, lit by the sun
// straight above: every vertex gets the same colour.
std::unique_ptr<CMeshPart> Square(float size, float z) {
  auto part = std::make_unique<CMeshPart>();
  part->SetSize(4);
  part->vertexCount = 4;
  const float xy[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    MeshVertex& v = (*part)[i];
    v.position[0] = xy[i][0] * size;
    v.position[1] = xy[i][1] * size;
    v.position[2] = z;
    v.normal[2] = 1.0f;
    v.u = (xy[i][0] + 1) / 2;
    v.v = (xy[i][1] + 1) / 2;
    v.sameNormal = kNoMeshVertex;
    v.positionMaster = static_cast<uint16_t>(i);
    v.nextMaster = i < 3 ? static_cast<uint16_t>(i + 1) : kNoMeshVertex;
  }
  part->triangles.SetSize(2);
  part->triangles[0] = {{0, 1, 2}, 1};
  part->triangles[1] = {{1, 3, 2}, 1};
  return part;
}

class MesaMeshes : public MesaDrawing {
 protected:
  void SetUp() override {
    MesaDrawing::SetUp();
    memset(viewMatrix, 0, sizeof viewMatrix);
    viewMatrix[0] = viewMatrix[5] = viewMatrix[10] = viewMatrix[15] = 1.0f;
    viewFocal = 100.0f;
    currentPreset.centreX = 320.0f;
    currentPreset.centreY = 240.0f;
    memset(modelMatrix, 0, sizeof modelMatrix);
    modelMatrix[0][0] = modelMatrix[1][1] = modelMatrix[2][2] = modelMatrix[3][3] = 1.0f;
    RendererOps.sunDirection[2] = 1.0f;
    RendererOps.sunColour[0] = 0.5f;
    RendererOps.ambientColour[1] = 0.25f;
    PublishedTerrainRect = {};
    // What the graphics device open sizes.
    ClipRecords.SetSize(64);
    DeferredTriangles.SetSize(64);
    RendererOps.RenderReserveVertices(64, 192);
  }

  // The expected image: the part's triangles filled with the colour at their transformed places.
  TestImage Expected(const CMeshPart& part, uint32_t colour) {
    TestImage image(kWidth, kHeight, 0xFF000000u);
    for (int t = 0; t < part.triangles.GetSize(); ++t) {
      float p[3][2];
      for (int c = 0; c < 3; ++c) {
        const GLVertex& v = glVertices[part.triangles[t].index[c]];
        p[c][0] = v.x;
        p[c][1] = static_cast<float>(kHeight) - v.y;  // rows from the top
      }
      vt_test::FillTriangle(image, p[0], p[1], p[2], colour);
    }
    return image;
  }
};

TEST_F(MesaMeshes, ALitPartThroughTheWorldTransformCoversItsTransformedTriangles) {
  auto part = Square(0.5f, 0.5f);
  ASSERT_EQ(RendererOps.RenderTransformMeshWorld(part.get()), 0);
  RendererOps.RenderMeshTriangles(nullptr, &part->triangles, 1);
  EXPECT_EQ(RendererOps.trianglesDrawn, 2);
  // Red 0.5 of the sun, green 0.25 of the ambient.
  vt_test::CompareResult r = vt_test::CompareImages(Screen(), Expected(*part, 0xFF004080u), 2, 0, "mesa_lit_part");
  EXPECT_EQ(r.differing, 0) << r.dump;
}

TEST_F(MesaMeshes, ATranslucentPartIsDeferredThenFlushed) {
  vt_test::CountingTextureService service;
  TestTexture glass(1, 32, TexturePattern::kFlat, kTextureHasAlpha);
  auto part = Square(0.5f, 0.5f);
  part->texture = glass.get();
  RendererOps.deferredTriangleCount = 0;
  RendererOps.RenderTransformMeshWorld(part.get());
  RendererOps.RenderMeshTriangles(glass.get(), &part->triangles, 1);
  TestImage before = Screen();
  EXPECT_EQ(before.At(320, 240) & 0xFFFFFF, 0u);
  EXPECT_EQ(RendererOps.deferredTriangleCount, 2);
  RendererOps.RenderFlushTriangles();
  RendererOps.deferredTriangleCount = 0;
  // The flush binds the texture: the vertex colour (128, 64, 0) times the texel (0, 255, 128).
  vt_test::CompareResult r = vt_test::CompareImages(Screen(), Expected(*part, 0xFF004000u), 2, 0, "mesa_deferred");
  EXPECT_EQ(r.differing, 0) << r.dump;
  DeferredTriangles.SetSize(0, -1, 1);
  part->texture = nullptr;
}

TEST_F(MesaMeshes, AnEffectPartTakesItsOneColour) {
  auto part = Square(0.25f, 0.5f);
  const float colour[4] = {0.0f, 0.5f, 1.0f, 1.0f};
  EXPECT_EQ(RendererOps.RenderTransformEffect(part.get(), colour, 255.0f), 1);
  RendererOps.RenderMeshTriangles(nullptr, &part->triangles, 1);
  vt_test::CompareResult r = vt_test::CompareImages(Screen(), Expected(*part, 0xFFFF8000u), 2, 0, "mesa_effect");
  EXPECT_EQ(r.differing, 0) << r.dump;
}

}  // namespace

namespace {

// The test terrain's overlay and decals on Mesa under white light, drawn in the frame's order.
class MesaTerrain : public MesaDrawing {
 protected:
  void SetUp() override {
    MesaDrawing::SetUp();
    BuildMathTables();
    terrain = std::make_unique<vt_test::TestTerrain>();
    for (int k = 0; k < TerrainLight.GetSize(); ++k) TerrainLight[k] = {1.0f, 1.0f, 1.0f};
  }
  void TearDown() override {
    TerrainBatches().ReleaseAll();  // the batches hold references to the textures
    decal.reset();
    terrain.reset();
    MesaDrawing::TearDown();
  }
  void DrawTerrain() {
    RendererOps.RenderTerrainOverlay(1, 1, 0, 1);
    for (int set : {-1, -2, -6, -3, -5, -4}) RendererOps.RenderDrawBuffers(set);
  }
  // The screen pixel (rows from the top) at the middle of cell (x, y).
  static void CellCentre(int x, int y, int* px, int* py) {
    float sx = 0, sy = 0;
    for (int j = 0; j < 4; ++j) {
      const ProjectedTerrainVertex& p = TerrainScreenVertices[(y + j / 2 - vt_test::TestTerrain::kY0) *
                                                                  (vt_test::TestTerrain::kX1 - vt_test::TestTerrain::kX0 + 1) +
                                                              x + j % 2 - vt_test::TestTerrain::kX0];
      sx += p.x / 4;
      sy += p.y / 4;
    }
    *px = static_cast<int>(sx);
    *py = kHeight - 1 - static_cast<int>(sy);
  }
  static bool OnScreen(int px, int py) { return px >= 0 && px < kWidth && py >= 0 && py < kHeight; }
  static bool Near(uint32_t a, uint32_t b, int tolerance) {
    return std::abs(Red(a) - Red(b)) <= tolerance && std::abs(Green(a) - Green(b)) <= tolerance &&
           std::abs(Blue(a) - Blue(b)) <= tolerance;
  }

  std::unique_ptr<vt_test::TestTerrain> terrain;
  std::unique_ptr<TestTexture> decal;
};

TEST_F(MesaTerrain, GroundShowsEachCellsTileAndWaterCoversTheLake) {
  DrawTerrain();
  TestImage s = Screen();
  using vt_test::TestTerrain;
  int checked = 0, wrong = 0, lake = 0, lakeCovered = 0;
  for (int y = TestTerrain::kY0; y < TestTerrain::kY1; ++y)
    for (int x = TestTerrain::kX0; x < TestTerrain::kX1; ++x) {
      int px, py;
      CellCentre(x, y, &px, &py);
      if (!OnScreen(px, py)) continue;
      uint32_t tile = vt_test::FrameColour((x + y) % 16);
      // A corner on the lake or its shore ring.
      bool wet = x >= TestTerrain::kLakeX0 - 2 && x <= TestTerrain::kLakeX1 + 1 && y >= TestTerrain::kLakeY0 - 2 &&
                 y <= TestTerrain::kLakeY1 + 1;
      bool inLake = x >= TestTerrain::kLakeX0 && x < TestTerrain::kLakeX1 && y >= TestTerrain::kLakeY0 &&
                    y < TestTerrain::kLakeY1;
      // Arrows on row 34 and from it on row 33, symbols on row 36, the resource square.
      bool covered = y == 33 || y == 34 || y == 36 || (x >= TestTerrain::kResourceX - 1 && x < TestTerrain::kResourceX + 4 &&
                                            y >= TestTerrain::kResourceY - 1 && y < TestTerrain::kResourceY + 4);
      if (inLake) {
        ++lake;
        lakeCovered += !Near(s.At(px, py), tile, 8);
      } else if (!wet && !covered) {
        ++checked;
        wrong += !Near(s.At(px, py), tile, 3);
      }
    }
  EXPECT_GT(checked, 300);
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(lake, 20);
  EXPECT_EQ(lakeCovered, lake);
}

// A white and a coloured decal of one flat texture over flat cells: the decal's cells take the
// texel (times the colour), the cells around keep their tiles.
TEST_F(MesaTerrain, WhiteAndColouredDecalsCoverTheirCells) {
  decal = std::make_unique<TestTexture>(1, 32, TexturePattern::kFlat);
  const float colour[4] = {0.5f, 1.0f, 0.25f, 1.0f};
  struct Case {
    const char* name;
    bool coloured;
  } cases[] = {{"white", false}, {"coloured", true}};
  constexpr int x0 = 57, y0 = 37, x1 = 61, y1 = 41;
  for (const Case& c : cases) {
    Clear();
    TerrainBatches().ResetBatchCount();
    DrawTerrain();
    int chain = c.coloured ? RendererOps.RenderTerrainDecalColored(decal->get(), 0, x0, y0, x1, y1, 59.0f, 39.0f, 0,
                                                                   -2.0f, -2.0f, 2.0f, 2.0f, colour, 0)
                           : RendererOps.RenderTerrainDecal(decal->get(), 0, x0, y0, x1, y1, 59.0f, 39.0f, 0, -2.0f,
                                                            -2.0f, 2.0f, 2.0f);
    ASSERT_GE(chain, 0) << c.name;
    RendererOps.RenderDrawBuffers(chain);
    TestImage s = Screen();
    uint32_t texel = vt_test::FrameColour(0);
    uint32_t want = c.coloured ? 0xFF000000u | static_cast<uint32_t>(Blue(texel) * colour[2] + 0.5f) << 16 |
                                     static_cast<uint32_t>(Green(texel) * colour[1] + 0.5f) << 8 |
                                     static_cast<uint32_t>(Red(texel) * colour[0] + 0.5f)
                               : texel;
    int inside = 0, wrong = 0;
    for (int y = y0; y <= y1; ++y)  // row 36 above carries symbols
      for (int x = x0 - 1; x <= x1; ++x) {
        int px, py;
        CellCentre(x, y, &px, &py);
        bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
        inside += in;
        wrong += !Near(s.At(px, py), in ? want : vt_test::FrameColour((x + y) % 16), 3);
      }
    EXPECT_EQ(inside, 16) << c.name;
    EXPECT_EQ(wrong, 0) << c.name;
  }
}

// The demo scene over its own background (the sky and the terrain, drawn first): the terrain
// covers the sky, each later item changes its own pixels.
TEST_F(MesaTerrain, TheDemoSceneDrawsEachOfItsParts) {
  using Scene = vt_test::DemoScene;
  // What the graphics device open sizes.
  ClipRecords.SetSize(64);
  DeferredTriangles.SetSize(64);
  RendererOps.RenderReserveVertices(64, 192);
  Scene scene(*terrain);
  scene.DrawBackground();
  TestImage background = Screen();
  Clear();
  scene.Draw();
  EXPECT_EQ(RendererOps.deferredTriangleCount, 0);
  EXPECT_GE(scene.SubmittedTriangles(), 2 * 3 + 4 + 12 + 2 + 2 + 2 * 16 + 2 * 9);
  TestImage s = Screen();
  int sky = 0;
  for (uint32_t p : background.pixels) sky += (p & 0xFFFFFF) == 0x804020u;
  EXPECT_EQ(sky, 0);
  // The lit panel at the bottom left is grey; the green glass at the bottom right lets half of the
  // terrain through.
  uint32_t panel = s.At(10, 470), glass = s.At(600, 470), behind = background.At(600, 470);
  EXPECT_GT(Red(panel), 0x60);
  EXPECT_NEAR(Red(panel), Green(panel), 2);
  EXPECT_NEAR(Green(glass), (255 + Green(behind)) / 2, 3);
  EXPECT_NEAR(Red(glass), Red(behind) / 2, 3);
  // The fogged triangles run from clear (red) to fully fogged (the fog colour), bottom left up.
  uint32_t clear = s.At(30, kHeight - 70), fogged = s.At(390, kHeight - 70);
  EXPECT_GT(Red(clear), 190);
  EXPECT_LT(Green(clear), 70);
  EXPECT_NEAR(Green(fogged), 153, 3);
  // The cube over the hill changes most of its screen box.
  int changed = 0;
  for (int y = kHeight - 180; y < kHeight - 100; ++y)
    for (int x = 80; x < 160; ++x) changed += !Near(s.At(x, y), background.At(x, y), 3);
  EXPECT_GT(changed, 3000);
  // The shadow's alpha rises across its columns from clear on the left to the dark picture on the
  // right; the white decal's cells are white.
  int shadowWrong = 0, white = 0;
  for (int y = Scene::kShadowY0; y < Scene::kShadowY1; ++y)
    for (int x = Scene::kShadowX0; x < Scene::kShadowX1; ++x) {
      int px, py;
      CellCentre(x, y, &px, &py);
      float a = (static_cast<float>(x - Scene::kShadowX0) + 0.5f) / static_cast<float>(Scene::kShadowX1 - Scene::kShadowX0);
      float want = static_cast<float>(Green(background.At(px, py))) * (1 - a) + Scene::kShadowDarkness * 255.0f * a;
      shadowWrong += std::abs(static_cast<float>(Green(s.At(px, py))) - want) > 12;
    }
  for (int y = Scene::kWhiteY0; y < Scene::kWhiteY1; ++y)
    for (int x = Scene::kWhiteX0; x < Scene::kWhiteX1; ++x) {
      int px, py;
      CellCentre(x, y, &px, &py);
      white += Near(s.At(px, py), 0xFFFFFFFFu, 3);
    }
  EXPECT_EQ(shadowWrong, 0);
  EXPECT_EQ(white, 9);
  // The additive laser over the top left: its green and blue texel lights the ground on its
  // band's middle, and not far beside it.
  uint32_t beam = s.At(105, 61), ground = background.At(105, 61);
  EXPECT_GT(Blue(beam), Blue(ground) + 60);
  EXPECT_TRUE(Near(s.At(105, 100), background.At(105, 100), 3));
}

}  // namespace
