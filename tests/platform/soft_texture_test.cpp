// Texel decoding, addressing, filtering and mip selection of the software rasterizer.
#include "platform/soft_texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/soft_sampler.h"
#include "tests/platform/soft_canvas.h"

namespace {

using pal::TexFormat;
using vt_test::Colored;
using vt_test::SoftCanvas;

// One decoding example: the bytes stand as they lie in memory, lowest first, and `argb` is the
// widened result with alpha on top. For kA4R4G4B4, {0x3C, 0x8F} reads as 0x8F3C, so its digits 8,
// F, 3 and C double to 0x88FF33CC.
struct DecodeCase {
  TexFormat format;
  std::vector<uint8_t> bytes;  // one texel, little-endian
  uint32_t argb;
};

class Decode : public testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, WidensByBitReplicationAndXFormatsAreOpaque) {
  const DecodeCase& c = GetParam();
  // This has to be an ASSERT: the decoder and the copy into the texture both work from the row's
  // bytes, so a row of the wrong length must end the test before either runs.
  ASSERT_EQ(static_cast<size_t>(pal::TexelBytes(c.format)), c.bytes.size());
  EXPECT_EQ(pal::DecodeTexel(c.format, c.bytes.data()), c.argb);
  // The same texel drawn through a 1 x 1 texture.
  auto texture = pal::SoftTexture::Create(c.format, 1, 1, 1);
  std::copy(c.bytes.begin(), c.bytes.end(), texture->Texels(0));
  // Texels are written first, then committed, then sampled. The helpers below keep the same order
  // with CommitAll.
  texture->Commit(0);
  SoftCanvas canvas(1, 1);
  canvas.state().texture = texture.get();
  // White vertices leave the texel unchanged, so the pixel can be held against the same value as
  // the direct decode. That includes alpha, even where it is 0.
  canvas.Quad(0, 0, 1, 1, Colored(0xFFFFFFFF));
  EXPECT_EQ(canvas.At(0, 0), c.argb);
}

// Widening repeats a field's top bits below it. In kR3G3B2, 0x56 splits into 2, 5 and 2: binary
// 010 becomes 01001001 (0x49), 101 becomes 10110110 (0xB6) and the two-bit 10 becomes 10101010
// (0xAA). The X formats appear with their spare bits both clear and set, to show that those bits
// do not reach the result.
INSTANTIATE_TEST_SUITE_P(
    Formats, Decode,
    testing::Values(DecodeCase{TexFormat::kR8G8B8, {0x30, 0x20, 0x10}, 0xFF102030},
                    DecodeCase{TexFormat::kA8R8G8B8, {0x30, 0x20, 0x10, 0x80}, 0x80102030},
                    DecodeCase{TexFormat::kX8R8G8B8, {0x30, 0x20, 0x10, 0x00}, 0xFF102030},
                    DecodeCase{TexFormat::kX8R8G8B8, {0x30, 0x20, 0x10, 0x7F}, 0xFF102030},
                    DecodeCase{TexFormat::kR5G6B5, {0x00, 0xFC}, 0xFFFF8200},  // green 32 -> 0x82
                    DecodeCase{TexFormat::kR5G6B5, {0xFF, 0xFF}, 0xFFFFFFFF},
                    DecodeCase{TexFormat::kX1R5G5B5, {0x1F, 0x7C}, 0xFFFF00FF},
                    DecodeCase{TexFormat::kX1R5G5B5, {0x1F, 0x7C | 0x80}, 0xFFFF00FF},
                    DecodeCase{TexFormat::kA1R5G5B5, {0x00, 0x7C}, 0x00FF0000},
                    DecodeCase{TexFormat::kA1R5G5B5, {0xE0, 0x83}, 0xFF00FF00},
                    DecodeCase{TexFormat::kA1R5G5B5, {0x42, 0x08}, 0x00101010},  // 2, 2, 2 -> 0x10 each
                    DecodeCase{TexFormat::kA4R4G4B4, {0x3C, 0x8F}, 0x88FF33CC},
                    DecodeCase{TexFormat::kX4R4G4B4, {0x3C, 0x0F}, 0xFFFF33CC},
                    DecodeCase{TexFormat::kX4R4G4B4, {0x3C, 0x5F}, 0xFFFF33CC},
                    DecodeCase{TexFormat::kR3G3B2, {0xE3}, 0xFFFF00FF},
                    DecodeCase{TexFormat::kR3G3B2, {0x56}, 0xFF49B6AA},  // 2, 5, 2
                    DecodeCase{TexFormat::kA8R3G3B2, {0xE3, 0x40}, 0x40FF00FF},
                    DecodeCase{TexFormat::kIntensity8, {0x7A}, 0xFF7A7A7A}));

TEST(SoftTexture, ChainSizesAndRefusals) {
  // Each level halves both sides but stops at 1, so the chain is 8 x 2, 4 x 1, 2 x 1, 1 x 1 and
  // four levels is the longest allowed. Pitch and size are in bytes: 8 texels of 2 bytes give 16,
  // and level 2 holds 2 x 1 x 2 = 4.
  auto t = pal::SoftTexture::Create(TexFormat::kR5G6B5, 8, 2, 4);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Width(3), 1);
  EXPECT_EQ(t->Height(1), 1);
  EXPECT_EQ(t->Height(3), 1);
  EXPECT_EQ(t->Pitch(0), 16);
  EXPECT_EQ(t->TexelsSize(2), 4u);
  EXPECT_EQ(pal::SoftTexture::Create(TexFormat::kR5G6B5, 8, 2, 5), nullptr);  // more levels than the chain
  // A zero side, a side over the limit and a chain of no levels are each refused with null.
  EXPECT_EQ(pal::SoftTexture::Create(TexFormat::kR5G6B5, 0, 2, 1), nullptr);
  EXPECT_EQ(pal::SoftTexture::Create(TexFormat::kR5G6B5, 4, pal::kMaxTextureSize * 2, 1), nullptr);
  EXPECT_EQ(pal::SoftTexture::Create(TexFormat::kR5G6B5, 4, 4, 0), nullptr);
}

// A texture whose texels have red = the given values, one row.
std::unique_ptr<pal::SoftTexture> RedRow(std::vector<uint8_t> reds, int rows = 1) {
  int w = static_cast<int>(reds.size());
  auto t = pal::SoftTexture::Create(TexFormat::kX8R8G8B8, w, rows, 1);
  // Offset 2 is the red byte, since the texel is stored blue, green, red, spare. The other bytes
  // are not set here, so users of this texture compare red alone. Rows are taken to follow each
  // other without padding.
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < w; ++x) t->Texels(0)[(y * w + x) * 4 + 2] = reds[x];
  t->CommitAll();
  return t;
}

TEST(SoftTextureAddress, PointSamplingWrapsOrClampsPerAxis) {
  auto t = RedRow({10, 20, 30, 40}, 4);
  SoftCanvas canvas(12, 2);
  canvas.state().texture = t.get();
  // u runs -1 .. 2 over twelve pixels: pixel x reads texel x - 4 before addressing.
  canvas.state().sampler.addressU = pal::TexAddress::kWrap;
  // The span of 3 in u covers 12 texels over 12 pixels, one each. Pixel 0 has u = -1, which is
  // texel -4: it wraps to 0 and also clamps to 0. Pixel 9 is texel 5, which wraps to 1 (red 20)
  // but clamps to 3 (red 40). Both v ends are equal, so v stays constant.
  canvas.Quad(0, 0, 12, 1, Colored(0xFFFFFFFF), Colored(0xFFFFFFFF), -1, 0.1f, 2, 0.1f);
  // The new mode applies to the second quad alone; row 0 was drawn under wrapping and is still
  // checked as such.
  canvas.state().sampler.addressU = pal::TexAddress::kClamp;
  canvas.Quad(0, 1, 12, 2, Colored(0xFFFFFFFF), Colored(0xFFFFFFFF), -1, 0.1f, 2, 0.1f);
  const uint32_t wrap[12] = {10, 20, 30, 40, 10, 20, 30, 40, 10, 20, 30, 40};
  const uint32_t clamp[12] = {10, 10, 10, 10, 10, 20, 30, 40, 40, 40, 40, 40};
  for (int x = 0; x < 12; ++x) {
    EXPECT_EQ(canvas.Rgb(x, 0) >> 16, wrap[x]) << x;
    EXPECT_EQ(canvas.Rgb(x, 1) >> 16, clamp[x]) << x;
  }
}

struct BilinearCase {
  double u;
  pal::TexAddress address;
  uint32_t red;
};

class Bilinear : public testing::TestWithParam<BilinearCase> {};

TEST_P(Bilinear, WeighsTheTwoNearestTexelCentres) {
  const BilinearCase& c = GetParam();
  // With a single row, v = 0.5 falls on that row's centre, so red depends on u alone.
  auto t = RedRow({0, 100, 200, 40});
  uint32_t texel =
      pal::SampleLevel(*t, 0, pal::TexFilter::kLinear, c.address, pal::TexAddress::kClamp, c.u, 0.5);
  EXPECT_EQ(texel >> 16 & 0xFF, c.red);
}

// Centres lie at half texels, so the position is u x 4 - 0.5. For u = 1.75 / 4 that is 1.25,
// giving 0.75 x 100 + 0.25 x 200 = 125. For u = 0 it is -0.5: wrapping mixes texel 3 with texel 0,
// (40 + 0) / 2 = 20, while clamping uses texel 0 twice.
INSTANTIATE_TEST_SUITE_P(Weights, Bilinear,
                         testing::Values(BilinearCase{1.5 / 4, pal::TexAddress::kWrap, 100},  // a centre
                                         BilinearCase{2.0 / 4, pal::TexAddress::kWrap, 150},  // halfway
                                         BilinearCase{1.75 / 4, pal::TexAddress::kWrap, 125},
                                         BilinearCase{0.0, pal::TexAddress::kWrap,
                                                      20},  // between last and first
                                         BilinearCase{0.0, pal::TexAddress::kClamp, 0},
                                         BilinearCase{1.0 / 16, pal::TexAddress::kWrap, 10},
                                         BilinearCase{1.0, pal::TexAddress::kClamp, 40},
                                         BilinearCase{-3.0 + 2.0 / 4, pal::TexAddress::kWrap, 150}));

TEST(SoftTextureFilter, BilinearInTwoDimensionsAndPointPicksOne) {
  auto t = pal::SoftTexture::Create(TexFormat::kA8R8G8B8, 2, 2, 1);
  const uint32_t texels[4] = {0xFF000000, 0xFFFF0000, 0x0000FF00, 0x000000FF};
  for (int i = 0; i < 4; ++i)
    for (int b = 0; b < 4; ++b) t->Texels(0)[i * 4 + b] = static_cast<uint8_t>(texels[i] >> (8 * b));
  t->CommitAll();
  auto clamp = pal::TexAddress::kClamp;
  // The middle weighs all four texels equally, each channel by itself. Two alphas of 255 average
  // to 127.5, rounded to 0x80, and each colour is present in one texel, 63.75, rounded to 0x40.
  // Colour is not scaled by alpha first.
  EXPECT_EQ(pal::SampleLevel(*t, 0, pal::TexFilter::kLinear, clamp, clamp, 0.5, 0.5), 0x80404040u);
  // Point sampling takes the floor of u x 2, so 0.5 already belongs to the second texel, while
  // 0.49 gives 0.98 and stays in the first.
  EXPECT_EQ(pal::SampleLevel(*t, 0, pal::TexFilter::kPoint, clamp, clamp, 0.5, 0.5), 0x000000FFu);
  EXPECT_EQ(pal::SampleLevel(*t, 0, pal::TexFilter::kPoint, clamp, clamp, 0.49, 0.49), 0xFF000000u);
  // Drawn: the rasterizer hands the sampler the pixel centre's coordinates.
  SoftCanvas canvas(4, 1);
  canvas.state().texture = t.get();
  canvas.state().sampler = {pal::TexFilter::kLinear, pal::TexFilter::kLinear, pal::MipFilter::kNone, clamp,
                            clamp};
  // v = 0.25 is the centre of the top row, so the lower row adds nothing and the result varies
  // with u alone.
  canvas.Quad(0, 0, 4, 1, Colored(0xFFFFFFFF), Colored(0xFFFFFFFF), 0, 0.25f, 1, 0.25f);
  EXPECT_EQ(canvas.At(0, 0), 0xFF000000u);  // u 0: clamped to the first texel
  EXPECT_EQ(canvas.At(2, 0), 0xFF800000u);  // u 0.5: halfway to red
}

struct MipCase {
  double footprint;  // texels of level 0 per pixel
  uint32_t nearest, linear;
};

// An 8 x 8 chain whose levels are red, green, blue and white.
std::unique_ptr<pal::SoftTexture> ColouredChain() {
  auto t = pal::SoftTexture::Create(TexFormat::kX8R8G8B8, 8, 8, 4);
  const uint32_t colours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  // Bytes go in lowest first, so i % 4 picks blue, green, red and then the spare byte, which gets
  // 0. One plain colour per level lets a pixel's colour name the level, or the mix of two, it came
  // from.
  for (int level = 0; level < 4; ++level)
    for (size_t i = 0; i < t->TexelsSize(level); ++i)
      t->Texels(level)[i] = static_cast<uint8_t>(colours[level] >> (8 * (i % 4)));
  t->CommitAll();
  return t;
}

class MipSelection : public testing::TestWithParam<MipCase> {};

TEST_P(MipSelection, LevelFollowsTheFootprint) {
  const MipCase& c = GetParam();
  auto t = ColouredChain();
  for (auto [filter, expected] :
       {std::pair{pal::MipFilter::kNearest, c.nearest}, {pal::MipFilter::kLinear, c.linear}}) {
    SoftCanvas canvas(8, 8);
    canvas.state().texture = t.get();
    canvas.state().sampler.mipFilter = filter;
    float span = static_cast<float>(c.footprint);  // u and v run 0 .. footprint over 8 pixels
    // Eight texels times the span, spread over eight pixels, makes the footprint equal the span.
    // Which pixel is read does not matter, as a level has one colour throughout.
    canvas.Quad(0, 0, 8, 8, Colored(0xFFFFFFFF), Colored(0xFFFFFFFF), 0, 0, span, span);
    EXPECT_EQ(canvas.Rgb(3, 5), expected) << static_cast<int>(filter);
  }
}

// The level is log2 of the footprint, held within 0 to 3: 0.5 gives -1 and uses level 0, and 64
// gives 6 and uses level 3. At 2.3784142 it is 1.25: nearest takes level 1, linear takes 0.75 of
// green (0xBF) and 0.25 of blue (0x40).
INSTANTIATE_TEST_SUITE_P(Footprints, MipSelection,
                         testing::Values(MipCase{0.5, 0xFF0000, 0xFF0000},  // magnified
                                         MipCase{1, 0xFF0000, 0xFF0000}, MipCase{2, 0x00FF00, 0x00FF00},
                                         MipCase{4, 0x0000FF, 0x0000FF}, MipCase{8, 0xFFFFFF, 0xFFFFFF},
                                         MipCase{64, 0xFFFFFF, 0xFFFFFF},           // past the last level
                                         MipCase{2.3784142, 0x00FF00, 0x00BF40},    // lod 1.25
                                         MipCase{3.3635857, 0x0000FF, 0x0040BF}));  // lod 1.75

TEST(SoftTextureMip, PerspectiveChangesTheLevelAcrossATriangle) {
  auto t = ColouredChain();
  SoftCanvas canvas(8, 1);
  canvas.state().texture = t.get();
  canvas.state().sampler.mipFilter = pal::MipFilter::kNearest;
  pal::RasterVertex near = Colored(0xFFFFFFFF), far = near;
  far.rhw = 1.0f / 16;
  // The average over the quad is 4 texels per pixel, so one level for the whole quad would show
  // the same colour at both ends. Different colours prove that the level is found anew along it.
  canvas.Quad(0, 0, 8, 1, near, far, 0, 0, 4, 0);  // about 0.25 texels per pixel at x = 0, 7.7 at x = 7
  EXPECT_EQ(canvas.Rgb(0, 0), 0xFF0000u);          // near: a fraction of a texel per pixel
  EXPECT_EQ(canvas.Rgb(7, 0), 0xFFFFFFu);          // far: many texels per pixel
}

TEST(SoftTextureMip, LogarithmIsExactAtPowersOfTwoAndCloseBetween) {
  EXPECT_EQ(pal::Log2(1.0), 0.0);
  EXPECT_EQ(pal::Log2(8.0), 3.0);
  EXPECT_EQ(pal::Log2(0.25), -2.0);
  // Between powers of two an approximation is accepted, within 3e-6 of the library's result, for
  // arguments both far below and far above 1.
  for (double x : {1.5, 3.0, 10.0, 1e-5, 12345.678}) EXPECT_NEAR(pal::Log2(x), std::log2(x), 3e-6) << x;
}

}  // namespace
