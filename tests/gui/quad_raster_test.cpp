// Tests of the bench's quad rasteriser: lit corner colours, texturing and blending.
#include "tests/support/quad_raster.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gui/gui_quad.h"
#include "tests/support/gui_bench.h"

namespace {

using vt_test::GuiBench;

int Channel(uint32_t word, int c) { return static_cast<int>((word >> (8 * c)) & 0xFF); }

// The interface light factor of one channel at a point, written out from the renderer's rule.
float LightFactor(float x, float y, int c) {
  const CRendererFields& f = RendererOps;
  const InterfaceLight* lights[3] = {&f.interfaceLight1, &f.interfaceLight2, &f.interfaceLight3};
  float v = f.interfaceAmbient[c];
  for (const InterfaceLight* light : lights) {
    float dx = light->x - x / static_cast<float>(f.screenWidth);
    float dy = light->y - y / static_cast<float>(f.screenHeight);
    v += light->radius * light->radius / (dx * dx + dy * dy + 0.0001f) * light->colour[c];
  }
  return std::fmin(1.0f, std::fmax(0.0f, v));
}

TEST_F(GuiBench, UnlitQuadKeepsItsColourAndAlpha) {
  raster.DrawQuadLit(4, 12, 2, 6, 0, 1, 0, 1, 0x80336699);
  EXPECT_EQ(raster.Pixel(4, 2), 0x80336699u);
  EXPECT_EQ(raster.Pixel(11, 5), 0x80336699u);
  EXPECT_EQ(raster.Pixel(12, 5), 0u);  // right and bottom edges excluded
  EXPECT_EQ(raster.Pixel(11, 6), 0u);
}

TEST_F(GuiBench, LitCornersFollowTheInterfaceLights) {
  for (float& c : RendererOps.interfaceAmbient) c = 0.25f;
  RendererOps.interfaceLight1 = {0.0f, 0.0f, 0.05f, {1.0f, 0.5f, 0.0f}};
  const float x0 = 0, x1 = 64, y0 = 0, y1 = 48;
  raster.DrawQuadLit(x0, x1, y0, y1, 0, 1, 0, 1, 0xFFC8C8C8);
  // Each pixel interpolates the four lit corners bilinearly at its centre.
  const int points[][2] = {{0, 0}, {63, 0}, {0, 47}, {63, 47}, {31, 23}};
  for (const auto& p : points) {
    float s = (static_cast<float>(p[0]) + 0.5f) / (x1 - x0),
          t = (static_cast<float>(p[1]) + 0.5f) / (y1 - y0);
    for (int c = 0; c < 3; ++c) {
      float top = LightFactor(x0, y0, c) * (1 - s) + LightFactor(x1, y0, c) * s;
      float bottom = LightFactor(x0, y1, c) * (1 - s) + LightFactor(x1, y1, c) * s;
      float expected = 200.0f * (top * (1 - t) + bottom * t);
      EXPECT_NEAR(Channel(raster.Pixel(p[0], p[1]), c), expected, 1.0)
          << p[0] << "," << p[1] << " channel " << c;
    }
    EXPECT_EQ(Channel(raster.Pixel(p[0], p[1]), 3), 255);
  }
  EXPECT_GT(Channel(raster.Pixel(0, 0), 0), Channel(raster.Pixel(63, 47), 0));  // the light sits top-left
}

TEST_F(GuiBench, DrawnQuadIsTexturedTintedAndBlended) {
  CTexture* texture = MakeTexture("Raster", 2, 2, {0x80FF8040});
  raster.Clear(0xFF000000);
  CGuiQuad quad({8, 8, 16, 16});
  quad.Set({0, 1, 0, 1}, texture, 0, 0xFF7F7F7F, 0, 0, 1, 0, 0, 0);  // half grey, point, blended
  quad.Draw(0);
  uint32_t p = raster.Pixel(10, 10);
  // Texel (0x40, 0x80, 0xFF) x 0x7F/255, at alpha 0x80 over black.
  EXPECT_NEAR(Channel(p, 0), 0x40 * 127 / 255 * 128 / 255, 1);
  EXPECT_NEAR(Channel(p, 1), 0x80 * 127 / 255 * 128 / 255, 1);
  EXPECT_NEAR(Channel(p, 2), 0xFF * 127 / 255 * 128 / 255, 1);
  EXPECT_EQ(raster.Pixel(7, 10), 0xFF000000u);
}

}  // namespace
