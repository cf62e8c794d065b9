// Combine stages, specular add and blend factors of the software rasterizer, as drawn pixels.
#include "platform/soft_shade.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/soft_canvas.h"

namespace {

using pal::StageArg;
using pal::StageOp;
using pal::StageState;
using vt_test::Colored;
using vt_test::SoftCanvas;

// Compared with the texel of each case, so the real texel value 0x00000001 can't be used in the
// table.
constexpr uint32_t kNoTexture = 1;  // marker: draw without a texture

struct StageCase {
  const char* name;
  // Stages from 0 upwards; the test fills the rest with default StageState values.
  std::vector<StageState> stages;
  uint32_t texel;  // A8R8G8B8, or kNoTexture
  uint32_t diffuse, specular, factor;
  uint32_t expected;
};

class Stages : public testing::TestWithParam<StageCase> {};

// Draws one quad with constant vertex colours and a single texel, so every pixel holds the plain
// result of the combine chain. All four channels are compared, alpha included.
TEST_P(Stages, CombineAsConfigured) {
  const StageCase& c = GetParam();
  SoftCanvas canvas(2, 2);
  auto texture = pal::SoftTexture::Create(pal::TexFormat::kA8R8G8B8, 1, 1, 1);
  // Writes the texel lowest byte first: blue, green, red, alpha.
  for (int b = 0; b < 4; ++b) texture->Texels(0)[b] = static_cast<uint8_t>(c.texel >> (8 * b));
  texture->Commit(0);
  pal::RasterState& s = canvas.state();
  // The texture is built in every case but bound only when the case has a texel; otherwise the
  // state keeps no texture.
  if (c.texel != kNoTexture) s.texture = texture.get();
  // Sets all stages, not just the listed ones, so nothing from the state's initial setup joins the
  // chain.
  for (int i = 0; i < pal::kMaxStages; ++i)
    s.stages[i] = i < static_cast<int>(c.stages.size()) ? c.stages[i] : StageState{};
  s.textureFactor = c.factor;
  pal::RasterVertex v = Colored(c.diffuse);
  v.specular = c.specular;
  canvas.Quad(0, 0, 2, 2, v);
  EXPECT_EQ(canvas.At(1, 1), c.expected) << c.name;
}

StageState Op(StageOp color, StageArg c1, StageArg c2, StageOp alpha, StageArg a1, StageArg a2) {
  return {color, c1, c2, alpha, a1, a2};
}
// One operation with the same arguments for colour and alpha. Op above is for cases where the two
// differ.
StageState Both(StageOp op, StageArg a1, StageArg a2) { return Op(op, a1, a2, op, a1, a2); }

constexpr StageArg T = StageArg::kTexture, C = StageArg::kCurrent, D = StageArg::kDiffuse,
                   S = StageArg::kSpecular, F = StageArg::kTextureFactor;

// Dot3 centres each byte on 127.5 and scales the sum by 4 / 255. Crossed normals thus leave 4 x
// 127.75 / 255, about 2, and 0xDA squared gives 4 x 8190.75 / 255, about 128. Its result replaces
// alpha too, whatever the alpha operation says. In the fourth-power case, 128 becomes 64 and then
// 16. Test names use the index because the case texts contain spaces, which gtest doesn't allow,
// so inserting a case renames those after it.
INSTANTIATE_TEST_SUITE_P(
    Ops, Stages,
    testing::Values(
        StageCase{"untextured modulate keeps the diffuse colour",
                  {Both(StageOp::kModulate, T, C)},
                  kNoTexture,
                  0x80402010,
                  0,
                  0,
                  0x80402010},
        StageCase{"modulate texture by diffuse",
                  {Both(StageOp::kModulate, T, C)},
                  0xFF808080,
                  0xFFFF4020,
                  0,
                  0,
                  0xFF802010},
        StageCase{"select the factor",
                  {Both(StageOp::kSelectArg1, F, F)},
                  0xFF808080,
                  0xFFFFFFFF,
                  0,
                  0x11223344,
                  0x11223344},
        StageCase{"select diffuse over a texture",
                  {Both(StageOp::kSelectArg1, D, T)},
                  0xFF808080,
                  0x7F102030,
                  0,
                  0,
                  0x7F102030},
        StageCase{
            "select specular", {Both(StageOp::kSelectArg1, S, S)}, kNoTexture, 0, 0x40A0B0C0, 0, 0x40A0B0C0},
        StageCase{"current at stage 0 is diffuse",
                  {Both(StageOp::kSelectArg1, C, T)},
                  0xFF808080,
                  0x33445566,
                  0,
                  0,
                  0x33445566},
        StageCase{"untextured texture argument is white",
                  {Both(StageOp::kSelectArg1, T, C)},
                  kNoTexture,
                  0x12345678,
                  0,
                  0,
                  0xFFFFFFFF},
        StageCase{"dot3 of equal normals",
                  {Both(StageOp::kDotProduct3, T, D)},
                  0xFF8080FF,
                  0xFF8080FF,
                  0,
                  0,
                  0xFFFFFFFF},
        StageCase{"dot3 of crossed normals",
                  {Both(StageOp::kDotProduct3, T, D)},
                  0xFFFF8080,
                  0xFF8080FF,
                  0,
                  0,
                  0x02020202},
        StageCase{"dot3 of opposite normals clamps at 0",
                  {Both(StageOp::kDotProduct3, T, D)},
                  0xFF008080,
                  0xFFFF8080,
                  0,
                  0,
                  0x00000000},
        StageCase{"dot3 at 45 degrees, replicated into alpha",
                  {Op(StageOp::kDotProduct3, T, D, StageOp::kSelectArg1, D, D)},
                  0xFFDA8080,
                  0xFFDA8080,
                  0,
                  0,
                  0x80808080},
        StageCase{"dot3 then the factor",
                  {Both(StageOp::kDotProduct3, T, D), Both(StageOp::kModulate, C, F)},
                  0xFF8080FF,
                  0xFF8080FF,
                  0,
                  0xFF804020,
                  0xFF804020},
        StageCase{"three stages: fourth power",
                  {Both(StageOp::kSelectArg1, T, T), Both(StageOp::kModulate, C, C),
                   Both(StageOp::kModulate, C, C)},
                  0xFF808080,
                  0,
                  0,
                  0,
                  0xFF101010},
        StageCase{"a disabled stage ends the chain",
                  {Both(StageOp::kSelectArg1, D, D), Both(StageOp::kDisable, F, F),
                   Both(StageOp::kSelectArg1, F, F)},
                  kNoTexture,
                  0x44556677,
                  0,
                  0xFFFFFFFF,
                  0x44556677},
        StageCase{"disabled alpha passes the current alpha",
                  {Op(StageOp::kSelectArg1, F, F, StageOp::kDisable, F, F)},
                  kNoTexture,
                  0x5A000000,
                  0,
                  0xFF102030,
                  0x5A102030},
        StageCase{"colour and alpha apart",
                  {Op(StageOp::kModulate, T, D, StageOp::kSelectArg1, T, D)},
                  0x60FFFFFF,
                  0xFF204080,
                  0,
                  0,
                  0x60204080},
        StageCase{"stage 0 disabled gives diffuse",
                  {Both(StageOp::kDisable, T, T)},
                  0xFF000000,
                  0x01020304,
                  0,
                  0,
                  0x01020304}),
    [](const testing::TestParamInfo<StageCase>& info) { return "case" + std::to_string(info.index); });

TEST(SoftShade, SpecularIsAddedWithSaturationOnlyWhenOn) {
  SoftCanvas canvas(2, 1);
  pal::RasterVertex v = Colored(0xFF808080);
  // Red 0x80 + 0xA0 passes 255 and stays at 0xFF, green gives 0x90, blue is unchanged. The add
  // leaves alpha at 0xFF.
  v.specular = 0x00A01000;
  canvas.Quad(0, 0, 1, 1, v);
  // Switched on between the two quads, so the left pixel shows the same vertex without the add.
  canvas.state().specular = true;
  canvas.Quad(1, 0, 2, 1, v);
  EXPECT_EQ(canvas.At(0, 0), 0xFF808080u);
  EXPECT_EQ(canvas.At(1, 0), 0xFFFF9080u);
}

struct BlendCase {
  // Same order as the blend state after its enable flag, which lets the test pass them straight
  // through.
  pal::BlendFactor srcColor, dstColor, srcAlpha, dstAlpha;
  uint32_t expected;
};

class BlendFactors : public testing::TestWithParam<BlendCase> {};

TEST_P(BlendFactors, CombineSourceAndDestinationPerChannel) {
  const BlendCase& c = GetParam();
  SoftCanvas canvas(2, 2);
  // The destination has a different value in each channel, alpha included, so a factor taken from
  // the wrong channel gives a wrong result.
  canvas.raster().Clear(nullptr, pal::kClearColor, 0x80402010, 0, false);
  canvas.state().blend = {true, c.srcColor, c.dstColor, c.srcAlpha, c.dstAlpha};
  canvas.Quad(0, 0, 2, 2, Colored(0x40FF8000));
  EXPECT_EQ(canvas.At(0, 1), c.expected);
}

using B = pal::BlendFactor;
// With source alpha 64 / 255, about 0.25, red is 255 x 0.25 + 64 x 0.75, about 112 = 0x70. Colour
// factors in the alpha slot use alpha itself: destination and source colour together give 64 x 128
// / 255 twice, about 64 = 0x40. Sums above 255 stay at 255.
INSTANTIATE_TEST_SUITE_P(
    Factors, BlendFactors,
    testing::Values(BlendCase{B::kOne, B::kZero, B::kOne, B::kZero, 0x40FF8000},
                    BlendCase{B::kZero, B::kOne, B::kZero, B::kOne, 0x80402010},
                    BlendCase{B::kOne, B::kOne, B::kOne, B::kOne, 0xC0FFA010},  // saturates
                    BlendCase{B::kSrcAlpha, B::kInvSrcAlpha, B::kSrcAlpha, B::kInvSrcAlpha, 0x7070380C},
                    BlendCase{B::kDestColor, B::kSrcColor, B::kDestColor, B::kSrcColor, 0x40802000},
                    BlendCase{B::kSrcColor, B::kOne, B::kSrcColor, B::kOne, 0x90FF6010},
                    BlendCase{B::kInvSrcAlpha, B::kSrcAlpha, B::kOne, B::kOne, 0xC0CF6804},
                    BlendCase{B::kOne, B::kZero, B::kZero, B::kOne, 0x80FF8000},  // alpha apart
                    BlendCase{B::kZero, B::kDestColor, B::kSrcAlpha, B::kZero, 0x10100401}));

// A 5-bit channel holding 31 must blend as 255. Read as 0xF8, red would come to 248 x 128 / 255,
// about 124, and keep only 0x78 after storing.
TEST(SoftShade, BlendingOn565ReadsTheWidenedDestination) {
  SoftCanvas canvas(1, 1, pal::ColorFormat::kR5G6B5);
  canvas.raster().Clear(nullptr, pal::kClearColor, 0xFFFFFFFF, 0, false);
  // The source counts for nothing and the destination is multiplied by the source colour, so the
  // result depends only on how the stored white is read.
  canvas.state().blend = {true, pal::BlendFactor::kZero, pal::BlendFactor::kSrcColor, pal::BlendFactor::kOne,
                          pal::BlendFactor::kZero};
  // White read as 255 (not 0xF8) scales 0x80 to exactly 0x80, which keeps its top bits.
  canvas.Quad(0, 0, 1, 1, Colored(0x00808080));
  // 0x80 fits both 5 and 6 bits without loss, and alpha reads 0xFF because the format stores none.
  EXPECT_EQ(canvas.At(0, 0), 0xFF808080u);
}

}  // namespace
