// The Direct3D single triangles, quads, states, texture binding, gamma and back-buffer reads on
// the layer's recorder and back buffer.
#include "graphics/d3d8/d3d_drawing.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/d3d8/d3d_textures.h"
#include "graphics/texture_image.h"
#include "tests/graphics/d3d8/d3d_fixture.h"
#include "tests/support/test_textures.h"

namespace {

using namespace pal::d3d;
using vt_test::D3DFixture;

// Opens a windowed device and begins a frame cleared to black, so each test body starts inside a
// scene. A test that closes the device has to open it again, and call Begin again if it means to
// draw.
class Direct3DDrawing : public D3DFixture {
 protected:
  void SetUp() override {
    D3DFixture::SetUp();
    OpenForDrawing();
    Begin();
  }
  // Channels run from 0 to 255, not 0 to 1. The frame is cleared on the way in, so the colour is
  // also the background.
  void Begin(float r = 0, float g = 0, float b = 0) {
    const float colour[4] = {r, g, b, 255};
    ASSERT_EQ(RendererOps.RenderBeginFrame(colour, 1), 1);
  }
  // Reads a rectangle of one pixel, as both corners are inclusive. Red comes back in the lowest
  // byte and blue in the third. The starting value keeps a read that stores nothing from passing
  // as black.
  uint32_t Pixel(int x, int y) {
    uint32_t p = 0xDEADBEEF;
    RendererOps.RenderReadPixels(x, y, x, y, &p);
    return p;
  }
};

TEST_F(Direct3DDrawing, TrianglesAreDroppedOutsideTheBoxAndDrawnAtWholePixels) {
  const float red[3] = {255, 0, 0};
  struct Case {
    const char* name;
    // The position and depth of the first corner only. The other two stay inside the bounds, so a
    // single corner outside is enough to drop the triangle.
    float x0, z;
    bool culledForm, backFace;
    int drawn;
  } cases[] = {
      {"left of -2000", -2000.5f, 0.5f, false, false, 0},
      {"at the right bound", 840.0f, 0.5f, false, false, 1},
      {"past the right bound", 840.5f, 0.5f, false, false, 0},
      {"depth 0", 100.0f, 0.0f, false, false, 1},
      {"depth above 1", 100.0f, 1.5f, false, false, 0},
      {"back face, culled form", 100.0f, 0.5f, true, true, 0},
      {"back face, plain form", 100.0f, 0.5f, false, true, 1},
  };
  for (const Case& c : cases) {
    // The counters add up over calls, so they start from 0 in each case.
    RendererOps.trianglesSubmitted = RendererOps.trianglesDrawn = 0;
    Record();
    // The bounds lie well outside the 640-pixel screen: 840 is 200 past its right edge and is
    // still accepted, while 840.5 is not.
    const float a[3] = {c.x0, 10, c.z}, b[3] = {50, 10, 0.5f}, d[3] = {50, 40, 0.5f};
    // a, d, b runs clockwise on the screen (y down): a back face; a, b, d is a front face.
    const float* p1 = c.backFace ? d : b;
    const float* p2 = c.backFace ? b : d;
    (c.culledForm ? RendererOps.RenderTriangleFogCulled : RendererOps.RenderTriangleFog)(
        a, red, 0, 0, 255, p1, red, 0, 0, 255, p2, red, 0, 0, 255);
    // A dropped triangle still counts as submitted; only the drawn count and the device call tell
    // the cases apart.
    EXPECT_EQ(RendererOps.trianglesSubmitted, 1) << c.name;
    EXPECT_EQ(RendererOps.trianglesDrawn, c.drawn) << c.name;
    EXPECT_EQ(static_cast<int>(CallsStartingWith("device DrawPrimitiveUP").size()), c.drawn) << c.name;
  }
  // A corner at 10.9 is drawn at 10: the pixel whose centre is 10.5 is covered.
  const float p0[3] = {10.9f, 100.9f, 0.5f}, p1[3] = {10.9f, 140.9f, 0.5f}, p2[3] = {50.9f, 100.9f, 0.5f};
  // Without the truncation the left edge would stay at 10.9, to the right of the centre at 10.5,
  // and the pixel would keep the black background.
  RendererOps.RenderTriangle(p0, red, 0, 0, p1, red, 0, 0, p2, red, 0, 0);
  EXPECT_EQ(Pixel(10, 110), 0x0000FFu);
}

TEST_F(Direct3DDrawing, ColoursAreClampedAndQuadsKeepTheirBytes) {
  // Red above 255 stays red: it does not carry into the next byte.
  const float bright[4] = {300, 128, 0, 255};
  // Down first, then right: a front face on a screen with y down.
  const float p0[3] = {100, 100, 0.5f}, p1[3] = {100, 140, 0.5f}, p2[3] = {140, 100, 0.5f};
  RendererOps.RenderTriangleRgbaFog(p0, bright, 0, 0, 255, p1, bright, 0, 0, 255, p2, bright, 0, 0, 255);
  // 300 is clamped to 0xFF and 128 is 0x80, which read back as 0x0080FF with red lowest.
  EXPECT_EQ(Pixel(105, 105), 0x0080FFu);
  // Bytes red 0x10, green 0x20, blue 0x30, alpha 0x40 from the lowest.
  RendererOps.RenderQuad(200, 216, 200, 216, 0, 1, 0, 1, 0x40302010u, 0.5f);
  EXPECT_EQ(Pixel(208, 208), 0x302010u);
  // Lit by the ambient half alone.
  RendererOps.interfaceAmbient[0] = RendererOps.interfaceAmbient[1] = RendererOps.interfaceAmbient[2] = 0.5f;
  // Half of 0xFF is 127.5, truncated to 0x7F, and half of 0x80 is 0x40. The result is blue 0x40,
  // green 0x40 and red 0x7F.
  RendererOps.RenderQuadLit(300, 316, 300, 316, 0, 1, 0, 1, 0xFF8080FFu, 0.5f);
  EXPECT_EQ(Pixel(308, 308), 0x40407Fu);
  // One triangle and two quads, each quad counted as two triangles: 1 + 2 + 2.
  EXPECT_EQ(RendererOps.trianglesDrawn, 5);
}

TEST_F(Direct3DDrawing, StateSlotsSetTheirDeviceStates) {
  // Both images are zeroed apart from the flag. Bit 0x20 is what makes the bind turn blending on
  // for the second one.
  CTextureImage opaque{}, alpha{};
  alpha.flags = 0x20;
  struct Case {
    const char* name;
    // A plain function pointer takes only lambdas without captures, so the two local images are
    // handed in as arguments.
    void (*call)(CTextureImage*, CTextureImage*);
    std::vector<std::string> lines;
  } cases[] = {
      {"blend off",
       [](CTextureImage*, CTextureImage*) { RendererOps.RenderBlendOff(); },
       {"device SetRenderState AlphaBlendEnable 0"}},
      {"additive",
       [](CTextureImage*, CTextureImage*) { RendererOps.RenderBlendAdditive(); },
       {"device SetRenderState AlphaBlendEnable 1", "device SetRenderState SrcBlend One",
        "device SetRenderState DestBlend One"}},
      {"alpha",
       [](CTextureImage*, CTextureImage*) { RendererOps.RenderBlendAlpha(); },
       {"device SetRenderState AlphaBlendEnable 1", "device SetRenderState SrcBlend SrcAlpha",
        "device SetRenderState DestBlend InvSrcAlpha"}},
      {"depth write",
       [](CTextureImage*, CTextureImage*) { RendererOps.RenderSetDepthWrite(0); },
       {"device SetRenderState ZWriteEnable 0"}},
      {"depth test off",
       [](CTextureImage*, CTextureImage*) { RendererOps.RenderSetDepthTest(0); },
       {"device SetRenderState ZFunc Always"}},
      {"depth test on",
       [](CTextureImage*, CTextureImage*) { RendererOps.RenderSetDepthTest(1); },
       {"device SetRenderState ZFunc LessEqual"}},
      {"clamp",
       [](CTextureImage*, CTextureImage*) { RendererOps.RenderSetTextureWrap(0); },
       {"device SetTextureStageState 0 AddressU Clamp", "device SetTextureStageState 0 AddressV Clamp"}},
      {"point filter",
       [](CTextureImage*, CTextureImage*) { RendererOps.RenderSetTextureFilter(0, 1); },
       {"device SetTextureStageState 0 MinFilter Point", "device SetTextureStageState 0 MagFilter Point"}},
      {"fog, specular, dithering",
       [](CTextureImage*, CTextureImage*) {
         RendererOps.RenderEnableFog(0);
         RendererOps.RenderSetSpecular(0);
         RendererOps.RenderSetDithering(0);
       },
       {"device SetRenderState FogEnable 0", "device SetRenderState SpecularEnable 0",
        "device SetRenderState DitherEnable 0"}},
      {"no texture",
       [](CTextureImage*, CTextureImage*) { RendererOps.RenderSetTexture(0); },
       {"device SetTexture 0 null"}},
      {"opaque image",
       [](CTextureImage* o, CTextureImage*) { RendererOps.RenderBindTextureStates(o); },
       {"device SetTexture 0 null", "device SetRenderState AlphaBlendEnable 0"}},
      {"alpha image",
       [](CTextureImage*, CTextureImage* a) { RendererOps.RenderBindTextureStates(a); },
       {"device SetRenderState AlphaBlendEnable 1", "device SetTextureStageState 0 AlphaOp Modulate",
        "device SetTextureStageState 0 AlphaArg2 Diffuse", "device SetRenderState DestBlend InvSrcAlpha"}},
  };
  for (const Case& c : cases) {
    Record();
    c.call(&opaque, &alpha);
    // Each listed line must appear somewhere among the calls. Their order is not checked, and a
    // slot may set further states.
    for (const std::string& line : c.lines)
      EXPECT_TRUE(Called(line)) << c.name << ": " << line << "\n" << Joined(hooks->Calls());
  }
  Record();
  // Unlike 0, which unbinds the texture, 5 makes no device call at all.
  RendererOps.RenderSetTexture(5);
  EXPECT_TRUE(hooks->Calls().empty());
}

TEST_F(Direct3DDrawing, GammaRampsFollowThePowerCurve) {
  // The fixture's device is windowed, where the gamma slot is not the Direct3D one, so the test
  // opens a full-screen device.
  CloseDirect3DDevice(1);
  ASSERT_EQ(Open(Mode(640, 480, 32, 60), 1), 1);
  ASSERT_EQ(RendererOps.RenderSetGamma, Direct3DSetGamma);
  pal::GammaRamp ramp;
  RendererOps.RenderSetGamma(1, 1, 1);
  d3dDevice->GetGammaRamp(&ramp);
  // A gamma of 1 gives a straight line in steps of 256, which ends at 256 * 255 = 65280 rather
  // than 65535.
  for (int i : {0, 1, 128, 254}) EXPECT_EQ(ramp.green[i], 256 * i) << i;
  EXPECT_EQ(ramp.red[255], 65280);
  RendererOps.RenderSetGamma(2, 2, 2);
  d3dDevice->GetGammaRamp(&ramp);
  // 65280 * (128 / 255) ^ (1 / 2) is about 46250.4, truncated to 46250.
  EXPECT_EQ(ramp.blue[128], 46250);
}

// Back-buffer pixels of every format: white reads with each channel's top bits (a 16-bit white
// F8, FC, F8), and a pixel written reads back as its top bits.
TEST_F(Direct3DDrawing, BackBufferPixelsOfEveryFormat) {
  struct Case {
    uint32_t format;
    // Also serves as the mask of the bits the format keeps, with blue in the high byte: R3G3B2
    // keeps two bits of blue, 0xC0, and three each of green and red, 0xE0.
    uint32_t white;
  } cases[] = {{kFormatX8R8G8B8, 0xFFFFFF}, {kFormatA8R8G8B8, 0xFFFFFF}, {kFormatR8G8B8, 0xFFFFFF},
               {kFormatR5G6B5, 0xF8FCF8},   {kFormatX1R5G5B5, 0xF8F8F8}, {kFormatA1R5G5B5, 0xF8F8F8},
               {kFormatX4R4G4B4, 0xF0F0F0}, {kFormatA4R4G4B4, 0xF0F0F0}, {kFormatR3G3B2, 0xC0E0E0},
               {kFormatA8R3G3B2, 0xC0E0E0}};
  for (const Case& c : cases) {
    // Four bytes, the size of the widest format in the table.
    uint8_t raw[4] = {};
    for (uint32_t pixel : {0xFFFFFFu, 0x123456u, 0x0080FFu, 0u}) {
      ASSERT_EQ(ConvertTexels(c.format, &pixel, 1, raw), 1);
      uint32_t read = PixelFromBackBuffer(c.format, raw);
      // The lost low bits read as zero and are not filled from the high ones: 0x123456 through
      // R5G6B5 gives 0x103450.
      EXPECT_EQ(read, pixel & c.white) << FormatName(c.format) << " " << pixel;
    }
  }
  // Through the device's own back buffer (the layer makes X8R8G8B8 and R5G6B5 ones).
  for (const Case& c : {cases[0], cases[3]}) {
    // The back-buffer format is fixed when the device opens, so each format needs its own device.
    // The two cases are picked by position, so reordering the table changes what is tested here.
    CloseDirect3DDevice(1);
    hooks->knobs.backBufferFormats = {c.format};
    ASSERT_EQ(Open(Mode(640, 480, c.format == kFormatR5G6B5 ? 16 : 32, 60), 1), 1);
    Begin(255, 255, 255);
    EXPECT_EQ(Pixel(3, 4), c.white) << FormatName(c.format);
    const uint32_t written[4] = {0x123456, 0xFFFFFF, 0x0080FF, 0x000000};
    // This call writes: it copies the array into the back buffer. The corners are inclusive, so 10
    // to 11 by 20 to 21 takes four pixels.
    RendererOps.RenderReadBackBuffer(10, 20, 11, 21, written);
    uint32_t read[4] = {};
    RendererOps.RenderReadPixels(10, 20, 11, 21, read);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(read[i], written[i] & c.white) << FormatName(c.format) << " " << i;
  }
}

}  // namespace
