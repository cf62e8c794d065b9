// The OpenGL drawing operations through the recording library: the call orders of triangles and
// quads, the screen box and the cull, the texture uploads and binds, the mesh passes, the
// deferred flush, the terrain batches and the read-back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "graphics/backends/terrain_batch_store.h"
#include "graphics/backends/vertex_transform.h"
#include "graphics/camera.h"
#include "graphics/gl_binding.h"
#include "graphics/main_window_service.h"
#include "graphics/mesh_object.h"
#include "graphics/opengl/gl_device.h"
#include "graphics/opengl/gl_drawing.h"
#include "graphics/renderer_ops.h"
#include "graphics/screen_test.h"
#include "graphics/terrain_frame.h"
#include "platform/window.h"
#include "tests/support/graphics_fixture.h"
#include "tests/support/recording_gl.h"
#include "tests/support/test_main_window.h"
#include "tests/support/test_textures.h"

namespace {

using Calls = std::vector<std::string>;
using vt_test::TestTexture;
using vt_test::TexturePattern;

// Counts the calls of one name.
int CountOf(const Calls& calls, const std::string& prefix) {
  // Compares the start of each call only, so "glColor4f" also counts glColor4fv, and a name with
  // its first arguments narrows the count. rfind with position 0 tests just the beginning and does
  // not search the rest of the text.
  return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

// Opens the device on a library that writes each gl call down as text, so the tests can compare
// exact call orders without a driver.
class RecordedDrawing : public vt_test::GraphicsFixture {
 protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    ASSERT_NE(mainWindow.window, nullptr);
    SetMainWindowService(&mainWindow);
    // The extension string has to be in place before the open, which is when the device looks for
    // fog coordinates.
    gl.extensions = "GL_EXT_fog_coord GL_EXT_secondary_color";
    ASSERT_EQ(OpenOpenGLDevice(vt_test::kRecordingGlLibrary, mainWindow.window.get(), 0, 640, 480, 32, 2), 1);
    // The drawing code turns rows around by this height: the quad and read-back tests below expect
    // results counted from 480.
    RendererOps.screenWidth = 640;
    RendererOps.screenHeight = 480;
    gl.RecordExtensions();
    // Drops the calls made by the open, so that each test sees only its own.
    gl.ClearCalls();
  }
  void TearDown() override {
    // Closed while the window and its service still exist, then the service is taken out before
    // the fixture's members go.
    CloseOpenGLDevice(1);
    SetMainWindowService(nullptr);
    GraphicsFixture::TearDown();
  }

  vt_test::TestMainWindow mainWindow;
  vt_test::RecordingGl gl;
};

TEST_F(RecordedDrawing, TrianglesSendColourFogTextureAndMappedVertexPerCorner) {
  const float p0[3] = {0, 0, 0.5f}, p1[3] = {10, 0, 0.5f}, p2[3] = {0, 10, 1.0f};
  const float rgb[3] = {1, 0.5f, 0.25f}, rgba[4] = {1, 0.5f, 0.25f, 0.75f};
  // Depths are mapped into this range as 0.25 + z * 0.5: the corners at 0.5 stay at 0.5, and the
  // one at 1.0 becomes 0.75. The form without fog sends a single fog coordinate of 0 for the whole
  // triangle.
  OpenGLSetDepthRange(0.25f, 0.75f);
  RendererOps.RenderTriangle(p0, rgb, 0, 1, p1, rgb, 0, 1, p2, rgb, 0, 1);
  EXPECT_EQ(gl.Calls(), (Calls{"glBegin(0x4)", "glFogCoordfEXT(0)", "glColor3fv({1,0.5,0.25})", "glTexCoord2f(0, 1)",
                               "glVertex3f(0, 0, 0.5)", "glColor3fv({1,0.5,0.25})", "glTexCoord2f(0, 1)",
                               "glVertex3f(10, 0, 0.5)", "glColor3fv({1,0.5,0.25})", "glTexCoord2f(0, 1)",
                               "glVertex3f(0, 10, 0.75)", "glEnd()"}));
  gl.ClearCalls();
  // Fog comes in as 255 for none and 0 for full, and is sent as 1 - fog / 255: 255 gives 0, 0
  // gives 1 and 127.5 gives 0.5. Each corner now has four calls, so with glBegin and glEnd there
  // are 3 * 4 + 2 = 14, and the fog calls stand at 2, 6 and 10.
  RendererOps.RenderTriangleRgbaFogCulled(p0, rgba, 0, 0, 255, p1, rgba, 0, 0, 0, p2, rgba, 0, 0, 127.5f);
  Calls calls = gl.Calls();
  ASSERT_EQ(calls.size(), 14u);
  EXPECT_EQ(calls[1], "glColor4fv({1,0.5,0.25,0.75})");
  EXPECT_EQ(calls[2], "glFogCoordfEXT(0)");
  EXPECT_EQ(calls[6], "glFogCoordfEXT(1)");
  EXPECT_EQ(calls[10], "glFogCoordfEXT(0.5)");
  gl.ClearCalls();
  // This form takes three colour channels and one alpha for the whole triangle, and joins them
  // into a four-channel colour for each corner.
  RendererOps.RenderTriangleFogAlt(p0, rgb, 0, 0, 255, p1, rgb, 0, 0, 255, p2, rgb, 0, 0, 255, 0.5f);
  EXPECT_EQ(gl.Calls()[1], "glColor4f(1, 0.5, 0.25, 0.5)");
}

// The tests check two counters: trianglesSubmitted rises for each triangle handed in,
// trianglesDrawn only for those that reach the library.
TEST_F(RecordedDrawing, TheScreenBoxAndTheCullDecideAndEveryFormCounts) {
  const float rgb[3] = {1, 1, 1}, rgba[4] = {1, 1, 1, 1};
  // Corners (0, 0), (x, 0), (0, 10): counter-clockwise with y up, so only the box decides.
  struct Case {
    float x;
    bool drawn;
  } cases[] = {{10, true}, {2000, true}, {2000.5f, false}, {2100, false}, {-2000.5f, false}};
  RendererOps.screenWidthF = 4000.0f;  // the box does not follow the screen
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    for (int rgbaForm = 0; rgbaForm < 2; ++rgbaForm) {
      // The counters only add up, so they start again for each form.
      RendererOps.trianglesSubmitted = RendererOps.trianglesDrawn = 0;
      gl.ClearCalls();
      const float p0[3] = {0, 0, 0.5f}, p1[3] = {c.x, 0, 0.5f}, p2[3] = {0, 10, 0.5f};
      if (rgbaForm)
        RendererOps.RenderTriangleRgba(p0, rgba, 0, 0, p1, rgba, 0, 0, p2, rgba, 0, 0);
      else
        RendererOps.RenderTriangle(p0, rgb, 0, 0, p1, rgb, 0, 0, p2, rgb, 0, 0);
      EXPECT_EQ(RendererOps.trianglesSubmitted, 1);
      EXPECT_EQ(RendererOps.trianglesDrawn, c.drawn ? 1 : 0);
      // A dropped triangle must send nothing at all, not even an empty glBegin and glEnd pair.
      EXPECT_EQ(gl.Calls().empty(), !c.drawn);
    }
  }
  // Swapped corners face away and are dropped; three collinear corners are drawn.
  const float a[3] = {0, 0, 0.5f}, b[3] = {10, 0, 0.5f}, c[3] = {0, 10, 0.5f}, d[3] = {20, 0, 0.5f};
  RendererOps.trianglesDrawn = 0;
  // In the order a, c, b the signed area is 0 * 0 - 10 * 10 = -100, so the triangle faces away.
  // The collinear one after it has area 0 and is kept, as only a negative area is dropped.
  RendererOps.RenderTriangleFogCulled(a, rgb, 0, 0, 255, c, rgb, 0, 0, 255, b, rgb, 0, 0, 255);
  EXPECT_EQ(RendererOps.trianglesDrawn, 0);
  RendererOps.RenderTriangleFogCulled(a, rgb, 0, 0, 255, b, rgb, 0, 0, 255, d, rgb, 0, 0, 255);
  EXPECT_EQ(RendererOps.trianglesDrawn, 1);
  // The plain forms do not cull.
  RendererOps.RenderTriangleFog(a, rgb, 0, 0, 255, c, rgb, 0, 0, 255, b, rgb, 0, 0, 255);
  // One from the collinear triangle plus this one, which has the same swapped corners that the
  // culling form dropped.
  EXPECT_EQ(RendererOps.trianglesDrawn, 2);
}

TEST_F(RecordedDrawing, QuadsFlipOntoTheirRowsWithBytesOver255) {
  // The top byte of the colour is alpha, 0x80 = 128 and 128 / 255 = 0.501961, and the byte below
  // it is blue. Rows count from the top here but from the bottom in OpenGL, so y becomes 480 - y:
  // the edge at y 0 is sent as 480 with its texture row 0.
  RendererOps.RenderQuad(0, 640, 0, 480, 0, 1, 0, 1, 0x80FF0000u, 0.25f);
  EXPECT_EQ(gl.Calls(), (Calls{"glBegin(0x6)", "glColor4f(0, 0, 1, 0.501961)", "glFogCoordfEXT(0)",
                               "glTexCoord2f(1, 0)", "glVertex3f(640, 480, 0.25)", "glTexCoord2f(0, 0)",
                               "glVertex3f(0, 480, 0.25)", "glTexCoord2f(0, 1)", "glVertex3f(0, 0, 0.25)",
                               "glTexCoord2f(1, 1)", "glVertex3f(640, 0, 0.25)", "glEnd()"}));
  // A quad is one fan but counts as two triangles.
  EXPECT_EQ(RendererOps.trianglesSubmitted, 2);
  EXPECT_EQ(RendererOps.trianglesDrawn, 2);
  // Lit: full ambient leaves the colour, no ambient and no light makes it black; alpha stays.
  gl.ClearCalls();
  // Blue ambient stays 0, so a white quad comes out as (1, 0.5, 0) with its alpha unchanged. The
  // lighting is worked out for each corner, hence four colour calls, while the fog coordinate is
  // sent once.
  RendererOps.interfaceAmbient[0] = 1.0f;
  RendererOps.interfaceAmbient[1] = 0.5f;
  RendererOps.RenderQuadLit(0, 10, 0, 10, 0, 1, 0, 1, 0xFFFFFFFFu, 0.5f);
  Calls calls = gl.Calls();
  EXPECT_EQ(calls[1], "glColor4f(1, 0.5, 0, 1)");
  EXPECT_EQ(calls[2], "glFogCoordfEXT(0)");
  EXPECT_EQ(CountOf(calls, "glFogCoordfEXT"), 1);
  EXPECT_EQ(CountOf(calls, "glColor4f"), 4);
}

TEST_F(RecordedDrawing, QuadLitCornersAreLitByTheInterfaceLightsNearThem) {
  // A red light in the top left corner of the screen with a radius of 0.1.
  RendererOps.interfaceLight1 = {0.0f, 0.0f, 0.1f, {1.0f, 0.0f, 0.0f}};
  float near[3], far[3];
  InterfaceLightFactors(0, 0, near);
  InterfaceLightFactors(640, 480, far);
  EXPECT_EQ(near[0], 1.0f);  // clamped
  // The expected number is the squared radius, 0.1 * 0.1 = 0.01, over the squared distance plus
  // 0.0001. The far corner is 1 away in each direction when measured in screen sizes, so 1 + 1 +
  // 0.0001 = 2.0001. At the light itself 0.01 / 0.0001 = 100 is clamped to 1.
  EXPECT_NEAR(far[0], 0.01f / 2.0001f, 1e-6);
  EXPECT_EQ(near[1], 0.0f);
}

// Quality counts down from 4096, one for each top level left out. 4094 skips two levels of the 256
// image and starts at 64; 4086 asks for ten but stops at 32; 4096 skips none. The internal format
// is GL_RGB (6407) for the opaque pattern and GL_RGBA (6408) for the one with alpha.
TEST_F(RecordedDrawing, TexturesSkipTopLevelsByQualityDownTo32AndPickTheirFormat) {
  struct Case {
    uint32_t quality;
    TexturePattern pattern;
    std::vector<int> widths;
    std::string internal;
  } cases[] = {{4094, TexturePattern::kFlat, {64, 32, 16, 8, 4, 2, 1}, "6407"},
               {4096 - 10, TexturePattern::kFlat, {32, 16, 8, 4, 2, 1}, "6407"},
               {4096, TexturePattern::kAlphaRamp, {256, 128, 64, 32, 16, 8, 4, 2, 1}, "6408"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quality);
    TestTexture texture(1, 256, c.pattern);
    CTextureImage* image = texture.Image(0);
    image->requestedQuality = c.quality;
    gl.ClearCalls();
    // Noted before the call, because creating the texture takes its name from this counter when
    // the library supplies none.
    uint32_t name = glNextTextureName;
    ASSERT_EQ(RendererOps.RenderCreateTexture(image), 1);
    EXPECT_EQ(image->glName, name);  // the recorder's glGenTextures gives none
    EXPECT_EQ(image->residentQuality, c.quality);
    Calls uploads;
    for (const std::string& call : gl.Calls())
      if (call.rfind("glTexImage2D", 0) == 0) uploads.push_back(call);
    ASSERT_EQ(uploads.size(), c.widths.size());
    for (size_t k = 0; k < uploads.size(); ++k) {
      // The levels are numbered from 0 again after skipping: with quality 4094 the 64 wide level
      // is uploaded as level 0. Otherwise the texture would have no base level.
      EXPECT_EQ(uploads[k], "glTexImage2D(0xde1, " + std::to_string(k) + ", " + c.internal + ", " +
                                std::to_string(c.widths[k]) + ", " + std::to_string(c.widths[k]) +
                                ", 0, 0x1908, 0x1401, p)");
    }
    gl.ClearCalls();
    // A bind sets the blending from the image's alpha and finishes with the wrap mode, where 10497
    // is GL_REPEAT and 10496 is GL_CLAMP.
    RendererOps.RenderBindTextureStates(image);
    Calls bind = gl.Calls();
    bool alpha = c.pattern == TexturePattern::kAlphaRamp;
    EXPECT_EQ(CountOf(bind, "glEnable(0xbe2)"), alpha ? 1 : 0);
    EXPECT_EQ(CountOf(bind, "glDisable(0xbe2)"), alpha ? 0 : 1);
    EXPECT_EQ(bind.back(), "glTexParameteri(0xde1, 0x2803, 10497)");
  }
  // Clamped wrapping reaches the next bind.
  TestTexture texture(1, 32, TexturePattern::kFlat);
  // The wrap setting is only remembered here and reaches the library with the next bind. It is put
  // back to 1 at the end because it is global.
  RendererOps.RenderSetTextureWrap(0);
  gl.ClearCalls();
  RendererOps.RenderBindTextureStates(texture.Image(0));
  EXPECT_EQ(gl.Calls().back(), "glTexParameteri(0xde1, 0x2803, 10496)");
  RendererOps.RenderSetTextureWrap(1);
}

TEST_F(RecordedDrawing, AFillImageIsProducedLevelByLevelIntoScratchOfItsSize) {
  TestTexture texture(1, 512, TexturePattern::kFlat);
  CTextureImage* image = texture.Image(0);
  image->flags |= eImageFilled;
  // Static because the callback is a plain function pointer, so its lambda cannot capture a local.
  // It is cleared first, as it keeps its contents when the test is repeated.
  static std::vector<int> sizes;
  sizes.clear();
  image->fillCallback = [](const void*, int32_t w, int32_t h, int32_t code, void* destination) {
    sizes.push_back(w * h);
    EXPECT_EQ(code, 5);
    // Writing the far end of each level makes a scratch buffer that is too small show up as a
    // write past its end.
    static_cast<uint32_t*>(destination)[w * h - 1] = 0xFFFFFFFFu;  // the last texel of the level
  };
  image->requestedQuality = 4096;
  ASSERT_EQ(OpenGLCreateTexture(image), 1);
  // 512 down to 1 by halves gives ten levels. The largest decides the scratch size: 512 * 512
  // texels of 4 bytes.
  ASSERT_EQ(sizes.size(), 10u);
  EXPECT_EQ(sizes[0], 512 * 512);
  EXPECT_GE(glUploadScratch.GetSize(), 512 * 512 * 4);
}

// This form never asks for a texture name and binds nothing, so the upload goes into whatever
// texture is current. The resident quality stays 0, so the image never counts as loaded and has to
// be uploaded again when next used.
TEST_F(RecordedDrawing, TheOldFormUploadsIntoTheOneTextureAndAgainAtTheNextBind) {
  TestTexture texture(1, 64, TexturePattern::kFlat);
  CTextureImage* image = texture.Image(0);
  image->requestedQuality = 4096;
  EXPECT_EQ(OpenGL10CreateTexture(image), 1);
  EXPECT_EQ(image->glName, 0u);
  EXPECT_EQ(image->residentQuality, 0u);
  Calls calls = gl.Calls();
  EXPECT_EQ(CountOf(calls, "glTexImage2D(0xde1, 0, 4, 64, 64"), 1);
  EXPECT_EQ(CountOf(calls, "glGenTextures"), 0);
  EXPECT_EQ(CountOf(calls, "glBindTexture"), 0);
}

TEST_F(RecordedDrawing, ADestroyOffTheMainThreadDeletesTheNameOnItsNextFrame) {
  TestTexture texture(2, 32, TexturePattern::kFlat);
  // The names are simply set by hand; deleting needs no earlier upload.
  texture.Image(0)->glName = 7;
  texture.Image(0)->residentQuality = 4096;
  // A context is current on one thread only, so a destroy from elsewhere can clear the image's
  // fields but must leave the gl call for later. The join comes at once, so the checks below do
  // not race with the thread.
  std::thread([&] { RendererOps.RenderDestroyTexture(texture.Image(0)); }).join();
  EXPECT_EQ(texture.Image(0)->glName, 0u);
  EXPECT_EQ(texture.Image(0)->residentQuality, 0u);
  EXPECT_EQ(CountOf(gl.Calls(), "glDeleteTextures"), 0);
  const float black[4] = {};
  // The start of the next frame, on the thread that owns the context, deletes the names left
  // waiting.
  RendererOps.RenderBeginFrame(black, 0);
  EXPECT_EQ(CountOf(gl.Calls(), "glDeleteTextures"), 1);
  gl.ClearCalls();
  texture.Image(1)->glName = 8;
  // On the main thread the name is deleted straight away, without waiting for a frame.
  RendererOps.RenderDestroyTexture(texture.Image(1));
  EXPECT_EQ(CountOf(gl.Calls(), "glDeleteTextures"), 1);
}

TEST_F(RecordedDrawing, StatePresetsIssueTheirCalls) {
  // Each row runs one preset and compares the complete list of calls, so an extra state change
  // fails as well. Turning the depth test off sets the comparison to GL_ALWAYS (0x207) instead of
  // disabling GL_DEPTH_TEST, which would stop depth writes too.
  struct Case {
    const char* name;
    void (*apply)();
    Calls expected;
  } cases[] = {
      {"blend off", [] { RendererOps.RenderBlendOff(); }, {"glDisable(0xbe2)"}},
      {"additive", [] { RendererOps.RenderBlendAdditive(); }, {"glEnable(0xbe2)", "glBlendFunc(0x1, 0x1)"}},
      {"alpha", [] { RendererOps.RenderBlendAlpha(); },
       {"glEnable(0xbe2)", "glTexEnvf(0x2300, 0x2200, 8448)", "glBlendFunc(0x302, 0x303)"}},
      {"depth test off", [] { RendererOps.RenderSetDepthTest(0); }, {"glDepthFunc(0x207)"}},
      {"depth write", [] { RendererOps.RenderSetDepthWrite(1); }, {"glDepthMask(0x1)"}},
      {"nearest", [] { RendererOps.RenderSetTextureFilter(0, 1); },
       {"glTexParameteri(0xde1, 0x2801, 9728)", "glTexParameteri(0xde1, 0x2800, 9728)"}},
      {"mipmapped", [] { RendererOps.RenderSetTextureFilter(1, 1); },
       {"glTexParameteri(0xde1, 0x2801, 9986)", "glTexParameteri(0xde1, 0x2800, 9729)"}},
      {"fog colour", [] {
         // GL_FOG_COLOR takes four values, so the three given here are sent with a 0 behind them.
         const float rgb[3] = {1, 0.5f, 0};
         RendererOps.RenderSetFogColor(rgb);
       },
       {"glFogfv(0xb66, {1,0.5,0,0})"}},
      {"texture off", [] { RendererOps.RenderSetTexture(0); }, {"glDisable(0xde1)"}},
  };
  for (const Case& c : cases) {
    gl.ClearCalls();
    c.apply();
    EXPECT_EQ(gl.Calls(), c.expected) << c.name;
  }
}

TEST_F(RecordedDrawing, GammaRampsClearTheirLowByte) {
  uint16_t ramp[256];
  BuildGammaRamp(1.0f, ramp);
  EXPECT_EQ(ramp[0], 0);
  EXPECT_EQ(ramp[128], 0x8000);  // 32896 with its low byte cleared
  EXPECT_EQ(ramp[255], 0xFF00);
  // For a gamma of 2 the entry is the square root of i / 255: for 64 that is about 0.501, times
  // 65535 gives 32831 or 0x803F, and clearing the low byte leaves 0x8000.
  BuildGammaRamp(2.0f, ramp);
  EXPECT_EQ(ramp[64], static_cast<uint16_t>(static_cast<uint32_t>(sqrt(64 / 255.0) * 65535) & 0xFF00));
  RendererOps.RenderSetGamma(1.0f, 1.0f, 1.0f);  // reaches the window; headless it has no effect
}

TEST_F(RecordedDrawing, AFullReadBackTakesTheWindowsRowsAndTurnsThemTopFirst) {
  std::vector<uint32_t> out(640 * 480, 0x11111111u);
  // The right and bottom edges are inclusive: 0 to 639 is 640 columns. glFinish comes first, so
  // all drawing is complete before the pixels are taken.
  RendererOps.RenderReadPixels(0, 0, 639, 479, out.data());
  EXPECT_EQ(gl.Calls(), (Calls{"glFinish()", "glReadPixels(0, 0, 640, 480, 0x1908, 0x1401, p)"}));
  gl.ClearCalls();
  // Rows 20 to 29 from the top begin, counted from the bottom, at 480 - 1 - 29 = 450, and 10 to 19
  // makes 10 columns.
  RendererOps.RenderReadPixels(10, 20, 19, 29, out.data());
  EXPECT_EQ(gl.Calls()[1], "glReadPixels(10, 450, 10, 10, 0x1908, 0x1401, p)");
}

// A part of four on-screen vertices and two triangles that face the viewer with y up.
class RecordedMeshes : public RecordedDrawing {
 protected:
  void SetUp() override {
    RecordedDrawing::SetUp();
    ResetPart();
  }
  // Builds the part afresh, as the tests change its clip records and triangles. The vertices are
  // the corners of a square of 10, split along the diagonal from vertex 1 to vertex 2.
  void ResetPart() {
    ClipRecords.SetSize(0);
    ClipRecords.SetSize(16);
    glVertices.SetSize(16);
    const float xy[4][2] = {{0, 0}, {10, 0}, {0, 10}, {10, 10}};
    for (int i = 0; i < 4; ++i) {
      glVertices[i].x = xy[i][0];
      glVertices[i].y = xy[i][1];
      glVertices[i].a = 1.0f;
    }
    // Only 4 of the 16 slots belong to the part. The arrays are larger so that an index past the
    // part still lies inside them.
    TransformedVertexCount = 4;
    triangles.SetSize(2);
    // Three vertex indices, then the flags that are matched against the part mask.
    triangles[0] = {{0, 1, 2}, 1};
    triangles[1] = {{1, 3, 2}, 1};
  }
  void TearDown() override {
    // Deferred entries hold references to textures, so they are let go between tests.
    DeferredTriangles.SetSize(0, -1, 1);
    TransformedVertexCount = 0;
    RecordedDrawing::TearDown();
  }
  MeshTriangleList triangles;
  vt_test::CountingTextureService service;
};

// Each row spoils one triangle in a different way and leaves the other to be drawn. Flags of 2
// share no bit with mask 1, vertex 3 is used by the second triangle only, {0, 2, 1} reverses the
// winding, and index 9 is not below the 4 transformed vertices.
TEST_F(RecordedMeshes, PartMaskOffScreenFacingAndTransformedCountSelectTriangles) {
  struct Case {
    const char* name;
    void (*change)(MeshTriangleList&);
    int drawn;
  } cases[] = {
      {"both", [](MeshTriangleList&) {}, 2},
      {"mask", [](MeshTriangleList& t) { t[1].flags = 2; }, 1},
      {"off screen", [](MeshTriangleList&) { ClipRecords[3].offScreen = 1; }, 1},
      {"facing away", [](MeshTriangleList& t) { t[0] = {{0, 2, 1}, 1}; }, 1},
      {"beyond the part", [](MeshTriangleList& t) { t[0] = {{0, 1, 9}, 1}; }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each change stays in the shared part, so it is rebuilt before the next row.
    ResetPart();
    c.change(triangles);
    RendererOps.trianglesSubmitted = RendererOps.trianglesDrawn = 0;
    gl.ClearCalls();
    RendererOps.RenderMeshTriangles(nullptr, &triangles, 1);
    // Both triangles count as submitted, however many are left out afterwards.
    EXPECT_EQ(RendererOps.trianglesSubmitted, 2);
    EXPECT_EQ(RendererOps.trianglesDrawn, c.drawn);
    EXPECT_EQ(CountOf(gl.Calls(), "glBegin"), c.drawn);
    ClipRecords[3].offScreen = 0;
  }
  // Corners in the order i0, i2, i1, each texture, fog, colour, secondary, vertex.
  ResetPart();
  gl.ClearCalls();
  triangles.SetSize(1);
  RendererOps.RenderMeshTriangles(nullptr, &triangles, 1);
  Calls calls = gl.Calls();
  // Five calls for each of three corners, plus glBegin and glEnd: 3 * 5 + 2 = 17. The vertex is
  // the last of each five, at 5, 10 and 15.
  ASSERT_EQ(calls.size(), 17u);
  EXPECT_EQ(calls[1], "glTexCoord2fv({0,0})");
  EXPECT_EQ(calls[5], "glVertex3fv({0,0,0})");
  EXPECT_EQ(calls[10], "glVertex3fv({0,10,0})");
  EXPECT_EQ(calls[15], "glVertex3fv({10,0,0})");
}

TEST_F(RecordedMeshes, TranslucentTrianglesAreDeferredAndFlushedWithOneBindPerRun) {
  TestTexture glass(4, 32, TexturePattern::kAlphaRamp, kTextureHasAlpha);
  TestTexture other(4, 32, TexturePattern::kAlphaRamp, kTextureHasAlpha);
  DeferredTriangles.SetSize(2);  // full after two: both stores grow
  glDeferredVertices.SetSize(6);
  RendererOps.deferredTriangleCount = 0;
  RendererOps.RenderMeshTriangles(glass.get(), &triangles, 1);
  // Triangles of a texture with alpha are only stored at this point: nothing is sent and nothing
  // counts as drawn until the flush.
  EXPECT_EQ(RendererOps.deferredTriangleCount, 2);
  EXPECT_EQ(CountOf(gl.Calls(), "glBegin"), 0);
  RendererOps.RenderMeshTriangles(glass.get(), &triangles, 1);  // the same texture and frame
  // Another frame of the same texture is a different image, so it starts a new run. The four calls
  // make three runs: four triangles, then two, then two.
  RendererOps.textureFrame = 1;
  RendererOps.RenderMeshTriangles(glass.get(), &triangles, 1);
  RendererOps.textureFrame = 0;
  RendererOps.RenderMeshTriangles(other.get(), &triangles, 1);
  ASSERT_EQ(RendererOps.deferredTriangleCount, 8);
  EXPECT_GE(DeferredTriangles.GetSize(), 8);
  EXPECT_GE(glDeferredVertices.GetSize(), 24);
  // Each stored triangle holds its own reference: three calls with two triangles each give 6, on
  // top of the one the test owns.
  EXPECT_EQ(glass.get()->refCount, 1 + 6);
  EXPECT_EQ(RendererOps.trianglesDrawn, 0);
  gl.ClearCalls();
  RendererOps.RenderFlushTriangles();
  EXPECT_EQ(RendererOps.trianglesDrawn, 8);
  EXPECT_EQ(CountOf(gl.Calls(), "glBegin"), 8);
  // Three corners for each of the eight triangles.
  EXPECT_EQ(CountOf(gl.Calls(), "glColor3f"), 24);
  // The count goes to 0 before the store is emptied, so it never points at entries that are gone.
  // This cannot wait for TearDown, which runs after the local textures have been destroyed.
  RendererOps.deferredTriangleCount = 0;
  DeferredTriangles.SetSize(0, -1, 1);  // the entries' references go before the textures
  EXPECT_EQ(glass.get()->refCount, 1);
}

// Both conditions are needed: a texture with its layer mask set and the value 2 in renderFlags.
// With the flag cleared the same texture is drawn in one plain pass.
TEST_F(RecordedMeshes, ABumpTextureTakesFourPassesOnlyWithPerPixelLighting) {
  TestTexture bumpy(2, 32, TexturePattern::kFlat);
  bumpy.get()->layerMask = 1;
  RendererOps.renderFlags = 2;
  RendererOps.RenderMeshTriangles(bumpy.get(), &triangles, 1);
  Calls calls = gl.Calls();
  // Four passes over two triangles.
  EXPECT_EQ(CountOf(calls, "glBegin"), 8);
  EXPECT_EQ(CountOf(calls, "glCombinerParameteriNV"), 4);  // one set-up per pass
  // The last call switches the register combiners off again, so that later drawing is not run
  // through them.
  EXPECT_EQ(calls.back(), "glDisable(0x8522)");
  gl.ClearCalls();
  RendererOps.renderFlags = 0;
  RendererOps.RenderMeshTriangles(bumpy.get(), &triangles, 1);
  EXPECT_EQ(CountOf(gl.Calls(), "glBegin"), 2);
  EXPECT_EQ(CountOf(gl.Calls(), "glCombiner"), 0);
}

// A point on an edge or a corner is no hit: (5, 0) lies on the lower edge, (0, 0) is a corner, and
// (5, 5) lies on the diagonal both triangles share, so neither takes it. (8, 8) is inside the
// second triangle only and hits once that one is in the list.
TEST_F(RecordedMeshes, PickIsStrictlyInside) {
  struct Case {
    float x, y;
    int hit;
  } cases[] = {{2, 2, 1}, {5, 0, 0}, {5, 5, 0}, {0, 0, 0}, {11, 11, 0}, {8, 8, 0}};
  for (const Case& c : cases) {
    pickX = c.x;
    pickY = c.y;
    triangles.SetSize(1);
    EXPECT_EQ(RendererOps.RenderPickTriangles(&triangles), c.hit) << c.x << "," << c.y;
    triangles.SetSize(2);
    triangles[1] = {{1, 3, 2}, 0};  // the part mask is not read
    EXPECT_EQ(RendererOps.RenderPickTriangles(&triangles), c.x == 8 ? 1 : c.hit) << c.x << "," << c.y;
  }
  // Moves the pick point far off the screen, so that later drawing finds nothing under it.
  pickX = pickY = -10000.0f;
}

TEST_F(RecordedDrawing, BatchesDrawFromClientArraysSetOncePerGroup) {
  TestTexture ground(4, 32, TexturePattern::kFlat), resources(1, 32, TexturePattern::kFlat);
  vt_test::CountingTextureService service;
  CTerrainBatchStore& store = TerrainBatches();
  store.ResetBatchCount();
  TerrainBatchVertex corners[4] = {};
  int key = -1;
  // A batch holds 16 quads, so the seventeenth opens a second one, and the returned key then leads
  // to both. With six indices for each quad, batch 0 has 16 * 6 = 96 and batch 1 has 6.
  for (int q = 0; q < 17; ++q) key = store.AppendQuad(key, ground.get(), 0, corners, 0);
  // A key of -1 continues no chain, so each of these quads gets a batch of its own: 256 more after
  // the first two.
  for (int b = 0; b < 256; ++b) store.AppendQuad(-1, ground.get(), 1, corners, 0);  // reaches group 1
  store.AppendQuad(-1, resources.get(), 0, corners, 0);
  TerrainLayerTextures.ground = ground.get();
  TerrainLayerTextures.resources = resources.get();
  gl.ClearCalls();
  // The newest batch comes first in the chain. Both lie in the same group, so the array pointers
  // are set once for the two draws.
  RendererOps.RenderDrawBuffers(key);  // the chain: batch 1, then batch 0
  Calls calls = gl.Calls();
  EXPECT_EQ(CountOf(calls, "glColorPointer(3, 0x1406, 52, p)"), 1);
  EXPECT_EQ(CountOf(calls, "glFogCoordPointerEXT(0x1406, 52, p)"), 1);
  EXPECT_EQ(calls[calls.size() - 2], "glDrawElements(0x4, 6, 0x1403, p)");
  EXPECT_EQ(calls.back(), "glDrawElements(0x4, 96, 0x1403, p)");
  gl.ClearCalls();
  // A set of -2 draws the ground batches: 2 + 256 = 258, without the one for resources. They
  // spread over two groups, so the pointers are set twice.
  RendererOps.RenderDrawBuffers(-2);
  EXPECT_EQ(CountOf(gl.Calls(), "glDrawElements"), 258);
  EXPECT_EQ(CountOf(gl.Calls(), "glVertexPointer"), 2);
  gl.ClearCalls();
  // A set of -6 draws the resources layer with clamped wrapping and sets repeat again afterwards.
  // The remembered wrap setting stays at 1 throughout.
  RendererOps.RenderDrawBuffers(-6);
  calls = gl.Calls();
  EXPECT_EQ(calls.front(), "glTexParameteri(0xde1, 0x2802, 10496)");
  EXPECT_EQ(calls.back(), "glTexParameteri(0xde1, 0x2803, 10497)");
  EXPECT_EQ(CountOf(calls, "glDrawElements"), 1);
  EXPECT_EQ(glWrapTextures, 1);
  gl.ClearCalls();
  // Sets with nothing to draw must send no call at all, not even a pointer set-up. 999 lies past
  // the 259 batches in the store.
  for (int set : {-1, -3, -7, 999}) RendererOps.RenderDrawBuffers(set);
  EXPECT_EQ(gl.Calls(), Calls{});
  // The layer pointers and the store are global and refer to the local textures, so they are
  // emptied before those go out of scope.
  TerrainLayerTextures = {};
  store.ReleaseAll();
}

}  // namespace
