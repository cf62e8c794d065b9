// A board opened at 320 x 200 with a chosen vertex layout, and pixel helpers, for the 3-D board
// library's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/glide.h"
#include "platform/glide_hooks.h"

namespace vt_test {

// Byte offsets of the vertex fields; -1 leaves a field out.
struct GlideLayout {
  int xy, pargb, z, q, st, fog, size;
};

// The 36-byte layout and its 40-byte form with a fog coordinate.
constexpr GlideLayout kPlainLayout = {0, 8, 12, 16, 20, -1, 36};
constexpr GlideLayout kFogLayout = {0, 8, 12, 16, 20, 36, 40};
// The same fields in another order.
constexpr GlideLayout kShuffledLayout = {24, 12, 20, 16, 4, 0, 32};

struct GlideCorner {
  float x = 0, y = 0;
  uint32_t argb = 0xFFFFFFFF;
  float z = 32768, q = 1, s = 0, t = 0, fog = 1;
};

// Colour words of the open: 0xRRGGBBAA.
constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 0) {
  return r << 24 | g << 16 | b << 8 | a;
}
// The 5-6-5 value of an 8-bit colour: the top bits of each channel.
constexpr uint16_t Rgb565(uint32_t r, uint32_t g, uint32_t b) {
  return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
}

class GlideBoardTest : public testing::Test {
 protected:
  static constexpr int kWidth = 320, kHeight = 200;

  void SetUp() override { pal::glide::ResetLibrary(); }
  void TearDown() override { pal::glide::ResetLibrary(); }

  // Init and open; the knobs apply from the reset on.
  void Open(const pal::glide::Knobs& knobs = pal::glide::Knobs(), const GlideLayout& layout = kFogLayout) {
    using namespace pal::glide;
    ResetLibrary(knobs);
    grGlideInit();
    context_ = grSstWinOpen(nullptr, GR_RESOLUTION_320x200, GR_REFRESH_60Hz, GR_COLORFORMAT_RGBA,
                            GR_ORIGIN_UPPER_LEFT, 2, 1);
    ASSERT_NE(context_, 0u);
    UseLayout(layout);
    grBufferClear(0, 0, 0);
  }

  void UseLayout(const GlideLayout& layout) {
    using namespace pal::glide;
    layout_ = layout;
    const struct {
      uint32_t param;
      int offset;
    } params[] = {{GR_PARAM_XY, layout.xy}, {GR_PARAM_PARGB, layout.pargb}, {GR_PARAM_Z, layout.z},
                  {GR_PARAM_Q, layout.q},   {GR_PARAM_ST0, layout.st},      {GR_PARAM_FOG_EXT, layout.fog}};
    for (const auto& p : params)
      grVertexLayout(p.param, p.offset, p.offset >= 0 ? GR_PARAM_ENABLE : GR_PARAM_DISABLE);
  }

  // A vertex in the current layout.
  std::vector<uint8_t> Pack(const GlideCorner& c) const {
    std::vector<uint8_t> v(layout_.size, 0xEE);
    auto put = [&](int offset, const void* value) {
      if (offset >= 0) std::memcpy(v.data() + offset, value, 4);
    };
    put(layout_.xy, &c.x);
    if (layout_.xy >= 0) std::memcpy(v.data() + layout_.xy + 4, &c.y, 4);
    put(layout_.pargb, &c.argb);
    put(layout_.z, &c.z);
    put(layout_.q, &c.q);
    put(layout_.st, &c.s);
    if (layout_.st >= 0) std::memcpy(v.data() + layout_.st + 4, &c.t, 4);
    put(layout_.fog, &c.fog);
    return v;
  }

  void Triangle(const GlideCorner& a, const GlideCorner& b, const GlideCorner& c) {
    std::vector<uint8_t> va = Pack(a), vb = Pack(b), vc = Pack(c);
    pal::glide::grDrawTriangle(va.data(), vb.data(), vc.data());
  }

  // A rectangle of one corner template; s and t run s0..s1 and t0..t1 across it.
  void Rect(float x0, float y0, float x1, float y1, GlideCorner c, float s0 = 0, float t0 = 0, float s1 = 256,
            float t1 = 256) {
    GlideCorner a = c, b = c, d = c, e = c;
    Place(a, x0, y0, s0, t0);
    Place(b, x1, y0, s1, t0);
    Place(d, x0, y1, s0, t1);
    Place(e, x1, y1, s1, t1);
    Triangle(a, b, d);
    Triangle(d, b, e);
  }

  // Downloads a chain of 16-bit texels to unit 0 at `address` and makes it the source.
  void UseTexture(pal::glide::GrTexInfo info, const std::vector<uint16_t>& texels, uint32_t address = 0) {
    using namespace pal::glide;
    info.data = texels.data();
    grTexDownloadMipMap(GR_TMU0, address, GR_MIPMAPLEVELMASK_BOTH, &info);
    grTexSource(GR_TMU0, address, GR_MIPMAPLEVELMASK_BOTH, &info);
  }
  // Texture colour times vertex colour, as a textured draw sets it.
  static void TexturedCombine() {
    using namespace pal::glide;
    grColorCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_LOCAL, GR_COMBINE_LOCAL_ITERATED,
                   GR_COMBINE_OTHER_TEXTURE, FXFALSE);
  }

  // 5-6-5 pixels of the back buffer.
  std::vector<uint16_t> Read(int x, int y, int width, int height) {
    std::vector<uint16_t> pixels(static_cast<size_t>(width) * height, 0);
    EXPECT_EQ(pal::glide::grLfbReadRegion(pal::glide::GR_BUFFER_BACKBUFFER, x, y, width, height, width * 2,
                                          pixels.data()),
              pal::glide::FXTRUE);
    return pixels;
  }
  uint16_t Pixel(int x, int y) { return Read(x, y, 1, 1)[0]; }
  std::vector<uint16_t> Screen() { return Read(0, 0, kWidth, kHeight); }

  pal::glide::GrContext_t context_ = 0;
  GlideLayout layout_ = kFogLayout;

 private:
  static void Place(GlideCorner& c, float x, float y, float s, float t) {
    c.x = x;
    c.y = y;
    c.s = s;
    c.t = t;
  }
};

}  // namespace vt_test
