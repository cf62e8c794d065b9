// Drawing on the 3-D board library: vertex layouts, table fog, clears under masks, combines and
// blending, depth, read-back, buffer swaps, pass-through and gamma.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/glide.h"
#include "platform/glide_hooks.h"
#include "tests/platform/glide_fixture.h"

namespace {

using namespace pal::glide;
using vt_test::GlideBoardTest;
using vt_test::GlideCorner;
using vt_test::Rgb565;
using vt_test::Rgba;

// The fog table a back end loads: entry k = 255 k / n.
void LoadLinearFogTable(int entries) {
  // grFogTable gets a pointer without a length, so entries must be the board's own table size.
  // Integer division keeps the last entry short of full fog: with 64 entries the values go 0, 3, 7
  // and so on up to 251.
  std::vector<uint8_t> table(entries);
  for (int k = 0; k < entries; ++k) table[k] = static_cast<uint8_t>(255 * k / entries);
  grFogTable(table.data());
}

// An 8 x 8 565 texture, one level, every texel different.
std::vector<uint16_t> PatternTexels() {
  std::vector<uint16_t> texels(64);
  // All 64 texels differ because nothing wraps: the largest, 63 * 1031 + 7 = 64960, still fits in
  // 16 bits.
  for (int i = 0; i < 64; ++i) texels[i] = static_cast<uint16_t>(i * 1031 + 7);
  return texels;
}

// Both level fields are 3, the base-2 logarithm of 8, so the texture has a single 8 x 8 level. The
// data pointer stays null because the texels are handed to UseTexture separately.
const GrTexInfo kPattern = {3, 3, GR_ASPECT_LOG2_1x1, GR_TEXFMT_RGB_565, nullptr};

class GlideDraw : public GlideBoardTest {
 protected:
  // A textured, shaded and fogged triangle in the current layout.
  std::vector<uint16_t> Scene() {
    UseTexture(kPattern, PatternTexels());
    TexturedCombine();
    grFogColorValue(Rgba(0, 0, 255));
    LoadLinearFogTable(64);
    grFogMode(GR_FOG_WITH_TABLE_ON_FOGCOORD_EXT);
    GlideCorner a, b, c;
    // The last member is the fog coordinate: 1 gives no fog, 2^-4 reads entry 16 (63) and 2^-12
    // entry 48 (191), so the fog varies across the triangle along with colour and texture.
    a = {10, 10, 0xFFFF8000, 30000, 1, 0, 0, 1};
    b = {90, 20, 0xFF00FF80, 30000, 1, 256, 32, std::exp2f(-4)};
    c = {30, 80, 0xFF8080FF, 30000, 1, 64, 256, std::exp2f(-12)};
    Triangle(a, b, c);
    return Screen();
  }
};

// Both scenes have the same corners and differ only in how the vertex bytes are laid out. A
// parameter read from a wrong offset would move, tint, fog or texture one triangle differently,
// and the screens would no longer match.
TEST_F(GlideDraw, TwoVertexLayoutsGiveTheSamePixels) {
  Open(Knobs(), vt_test::kFogLayout);
  std::vector<uint16_t> fogLayout = Scene();
  Open(Knobs(), vt_test::kShuffledLayout);
  std::vector<uint16_t> shuffled = Scene();
  EXPECT_EQ(shuffled, fogLayout);
  // Something was drawn, and the pattern, the shading and the fog each vary across it.
  std::vector<uint16_t> values;
  for (uint16_t p : fogLayout)
    if (p && std::find(values.begin(), values.end(), p) == values.end()) values.push_back(p);
  EXPECT_GT(values.size(), 100u);
}

struct FogIndexCase {
  double coordinate;
  int entries;
  int index;
};

class GlideFogIndex : public testing::TestWithParam<FogIndexCase> {};

// The cases follow entries * -log2(coordinate) / 16, rounded down and held within 0 to entries -
// 1. For 0.5 and 64 entries that is 64 * 1 / 16 = 4; 2^-15.9375 gives 63.75 and so 63. A
// coordinate of 2 has a negative result and reads entry 0, yet infinity, like NaN, 0 and negative
// input, reads the last entry. An empty table answers 0.
TEST_P(GlideFogIndex, ReadsTheEntryOfTheCoordinatesExponent) {
  EXPECT_EQ(FogTableIndex(GetParam().coordinate, GetParam().entries), GetParam().index);
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Coordinates, GlideFogIndex,
    testing::Values(FogIndexCase{1, 64, 0}, FogIndexCase{2, 64, 0},  // no fog, and nearer
                    FogIndexCase{std::exp2(-0.25), 64, 1},
                    FogIndexCase{0.5, 64, 4},  // four entries per halving
                    FogIndexCase{std::exp2(-8), 64, 32}, FogIndexCase{std::exp2(-15.5), 64, 62},
                    FogIndexCase{std::exp2(-15.9375), 64, 63}, FogIndexCase{std::exp2(-30), 64, 63},
                    FogIndexCase{0, 64, 63}, FogIndexCase{-1, 64, 63}, FogIndexCase{kNaN, 64, 63},
                    FogIndexCase{kInf, 64, 63}, FogIndexCase{std::exp2(-15.9375), 128, 127},
                    FogIndexCase{std::exp2(-8), 128, 64}, FogIndexCase{0.5, 0, 0}));

// A back end writes 2^((f - 255) / 16) for a fog value f as a float: each f reads entry
// n (255 - f) / 256, so the table steps evenly.
TEST(GlideFogIndexSweep, FloatCoordinatesOfEveryFogValueReadTheirOwnEntry) {
  for (int entries : {64, 128, 256})
    for (int f = 0; f <= 255; ++f) {
      // At 256 entries each coordinate falls right on an entry's lower bound, as 256 * (255 - f) /
      // 256 is whole. The power of two is rounded to float, so a plain truncation could land one
      // entry too low; the index has to absorb that error.
      float coordinate = std::exp2f((f - 255) / 16.0f);
      EXPECT_EQ(FogTableIndex(coordinate, entries), entries * (255 - f) / 256) << f << " of " << entries;
    }
}

// The colour drawn is black and the fog pure green, so the pixel's green is the fog amount itself.
// 2^-15.5 gives position 62 and 255 * 62 / 64 = 247. Past the last entry there is nothing to blend
// with, so 2^-15.9375, at position 63.75, stays at 251.
struct FogPixelCase {
  float coordinate;
  uint8_t green;  // the fog amount the table gives
};

class GlideFogPixel : public GlideBoardTest, public testing::WithParamInterface<FogPixelCase> {};

TEST_P(GlideFogPixel, BlendsTowardsTheFogColourByTheTableEntry) {
  Open();
  // Colour words are red, green, blue, alpha: this fog colour is pure green.
  grFogColorValue(Rgba(0, 255, 0));
  LoadLinearFogTable(64);
  grFogMode(GR_FOG_WITH_TABLE_ON_FOGCOORD_EXT);
  GlideCorner black;
  black.argb = 0xFF000000;
  black.fog = GetParam().coordinate;
  Rect(0, 0, 4, 4, black);
  EXPECT_EQ(Pixel(1, 1), Rgb565(0, GetParam().green, 0));
  // The same rectangle turns black again without fog, which proves the green came from the fog and
  // not from the vertex colour.
  grFogMode(GR_FOG_DISABLE);
  Rect(0, 0, 4, 4, black);
  EXPECT_EQ(Pixel(1, 1), 0);
}

INSTANTIATE_TEST_SUITE_P(Coordinates, GlideFogPixel,
                         testing::Values(FogPixelCase{1.0f, 0}, FogPixelCase{std::exp2f(-8), 127},
                                         // halfway between entries 32 (127) and 33 (131)
                                         FogPixelCase{std::exp2f(-8.125f), 129},
                                         FogPixelCase{std::exp2f(-15.5f), 247},
                                         FogPixelCase{std::exp2f(-15.9375f), 251}, FogPixelCase{0.0f, 251},
                                         FogPixelCase{std::numeric_limits<float>::quiet_NaN(), 251}));

struct MaskCase {
  int32_t rgbMask, depthMask;
};

class GlideClearMasks : public GlideBoardTest, public testing::WithParamInterface<MaskCase> {};

TEST_P(GlideClearMasks, ClearTouchesOnlyWhatTheMasksLetThrough) {
  Open();
  grDepthBufferMode(GR_DEPTHBUFFER_ZBUFFER);
  grDepthBufferFunction(GR_CMP_GEQUAL);
  grBufferClear(Rgba(255, 0, 0), 0, 0);
  grColorMask(GetParam().rgbMask, FXFALSE);
  grDepthMask(GetParam().depthMask);
  grBufferClear(Rgba(0, 0, 255), 0, 65535);
  EXPECT_EQ(Pixel(2, 2), GetParam().rgbMask ? Rgb565(0, 0, 255) : Rgb565(255, 0, 0));
  // A depth of 30000 passes against a depth buffer left at 0, not against one cleared to 65535.
  grColorMask(FXTRUE, FXFALSE);
  // The masks are opened again for the probe. With colour writes still off, the green rectangle
  // could not show, and the depth result would be lost.
  grDepthMask(FXTRUE);
  GlideCorner green;
  green.argb = 0xFF00FF00;
  green.z = 30000;
  Rect(0, 0, 4, 4, green);
  EXPECT_EQ(Pixel(2, 2) == Rgb565(0, 255, 0), !GetParam().depthMask);
}

INSTANTIATE_TEST_SUITE_P(Masks, GlideClearMasks,
                         testing::Values(MaskCase{FXTRUE, FXTRUE}, MaskCase{FXTRUE, FXFALSE},
                                         MaskCase{FXFALSE, FXTRUE}, MaskCase{FXFALSE, FXFALSE}));

struct DepthCase {
  uint32_t function;
  int32_t mask;
  float secondZ;
  bool secondShows;
};

class GlideDepth : public GlideBoardTest, public testing::WithParamInterface<DepthCase> {};

TEST_P(GlideDepth, SixteenBitDepthTestAndWrite) {
  Open();
  grDepthBufferMode(GR_DEPTHBUFFER_ZBUFFER);
  grDepthBufferFunction(GetParam().function);
  grDepthMask(GetParam().mask);
  GlideCorner first, second, third;
  first.argb = 0xFFFF0000;
  first.z = 40000;
  second.argb = 0xFF00FF00;
  second.z = GetParam().secondZ;
  Rect(0, 0, 4, 4, first);
  Rect(0, 0, 4, 4, second);
  EXPECT_EQ(Pixel(1, 1) == Rgb565(0, 255, 0), GetParam().secondShows);
  // With the mask off nothing was written: a later far one still passes a greater-or-equal test.
  grDepthBufferFunction(GR_CMP_GEQUAL);
  third.argb = 0xFF0000FF;
  third.z = 1;
  // A depth of 1 passes only where no rectangle has stored its depth. With the mask on at least
  // 100 was stored, and 1 >= 100 fails, so blue shows exactly when writing was off.
  Rect(0, 0, 4, 4, third);
  EXPECT_EQ(Pixel(1, 1) == Rgb565(0, 0, 255), !GetParam().mask);
}

INSTANTIATE_TEST_SUITE_P(Tests, GlideDepth,
                         testing::Values(DepthCase{GR_CMP_GEQUAL, FXTRUE, 40000, true},   // equal passes
                                         DepthCase{GR_CMP_GEQUAL, FXTRUE, 39999, false},  // farther fails
                                         DepthCase{GR_CMP_GEQUAL, FXTRUE, 40001, true},
                                         DepthCase{GR_CMP_ALWAYS, FXTRUE, 100, true},
                                         DepthCase{GR_CMP_ALWAYS, FXFALSE, 100, true}));

TEST_F(GlideBoardTest, OtherDepthTestsAreRefused) {
  SetRecording(true);
  grDepthBufferFunction(GR_CMP_GEQUAL);
  grDepthBufferFunction(0);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"grDepthBufferFunction GR_CMP_GEQUAL",
                                               "grDepthBufferFunction 0 refused"}));
}

// color and alpha each point to the five arguments of a combine call, blend to the four of
// grAlphaBlendFunction. They are bare pointers, so the arrays must have at least that many
// entries.
struct CombineCase {
  const char* what;
  const uint32_t* color;
  const uint32_t* alpha;
  const uint32_t* blend;
  uint32_t vertex;    // 0xAARRGGBB
  uint16_t texel;     // 4444
  uint32_t constant;  // colour word
  uint32_t under;     // colour word of the clear
  uint16_t expected;
};

// The five words are function, factor, local, other and invert. Scaling the other input by the
// local one multiplies the texture by the vertex colour.
constexpr uint32_t kTextured[5] = {GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_LOCAL,
                                   GR_COMBINE_LOCAL_ITERATED, GR_COMBINE_OTHER_TEXTURE, FXFALSE};
constexpr uint32_t kIterated[5] = {GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_LOCAL,
                                   GR_COMBINE_LOCAL_ITERATED, GR_COMBINE_OTHER_CONSTANT, FXFALSE};
constexpr uint32_t kConstantColour[5] = {GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE,
                                         GR_COMBINE_LOCAL_CONSTANT, GR_COMBINE_OTHER_ITERATED, FXFALSE};
constexpr uint32_t kConstantAlpha[5] = {GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE,
                                        GR_COMBINE_LOCAL_CONSTANT, GR_COMBINE_OTHER_CONSTANT, FXFALSE};
constexpr uint32_t kTextureTimesVertexAlpha[5] = {GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_LOCAL,
                                                  GR_COMBINE_LOCAL_ITERATED, GR_COMBINE_OTHER_TEXTURE,
                                                  FXFALSE};
// In an alpha combine the vertex alpha is both the value and its scale, so full alpha stays full
// and partial alpha drops below itself.
constexpr uint32_t kVertexAlphaSquared[5] = {GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_LOCAL_ALPHA,
                                             GR_COMBINE_LOCAL_ITERATED, GR_COMBINE_OTHER_ITERATED, FXFALSE};
constexpr uint32_t kVertexAlpha[5] = {GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE,
                                      GR_COMBINE_LOCAL_CONSTANT, GR_COMBINE_OTHER_ITERATED, FXFALSE};
// Source and destination factors for colour, then the same for alpha. Opaque is source * 1 +
// destination * 0.
constexpr uint32_t kOpaque[4] = {GR_BLEND_ONE, GR_BLEND_ZERO, GR_BLEND_ONE, GR_BLEND_ZERO};
constexpr uint32_t kAdditive[4] = {GR_BLEND_ONE, GR_BLEND_ONE, GR_BLEND_ONE, GR_BLEND_ZERO};
// Source alpha weighs the new colour and the rest goes to the old one: with alpha 128, red 255
// over blue 255 gives 128 red and 127 blue.
constexpr uint32_t kAlphaBlend[4] = {GR_BLEND_SRC_ALPHA, GR_BLEND_ONE_MINUS_SRC_ALPHA, GR_BLEND_ONE,
                                     GR_BLEND_ONE};

class GlideCombine : public GlideBoardTest, public testing::WithParamInterface<CombineCase> {};

TEST_P(GlideCombine, DrawsTheCombinedColourBlended) {
  const CombineCase& c = GetParam();
  Open();
  // A single texel, so every pixel of the rectangle samples the same value and texture coordinates
  // do not matter.
  UseTexture({0, 0, GR_ASPECT_LOG2_1x1, GR_TEXFMT_ARGB_4444, nullptr}, {c.texel});
  grConstantColorValue(c.constant);
  grBufferClear(c.under, 0, 0);
  grColorCombine(c.color[0], c.color[1], c.color[2], c.color[3], c.color[4]);
  grAlphaCombine(c.alpha[0], c.alpha[1], c.alpha[2], c.alpha[3], c.alpha[4]);
  grAlphaBlendFunction(c.blend[0], c.blend[1], c.blend[2], c.blend[3]);
  GlideCorner corner;
  corner.argb = c.vertex;
  Rect(0, 0, 4, 4, corner);
  EXPECT_EQ(Pixel(1, 1), c.expected);
}

// Expected values carry two conversions. A 4-bit texel channel widens by repeating itself, 8 to
// 0x88 = 136. A colour read back from 5-6-5 is widened too: red 128 is kept as 16 of 31 and
// returns as 16 * 8 + 16 / 4 = 132, so the additive case expects 132 and not 128. Texel 0xF0F0 is
// alpha 15, red 0, green 15, blue 0.
INSTANTIATE_TEST_SUITE_P(
    Settings, GlideCombine,
    testing::Values(
        // Texel green x vertex (255, 128, 255).
        CombineCase{"texture_times_vertex", kTextured, kConstantAlpha, kOpaque, 0xFFFF80FF, 0xF0F0, 0, 0,
                    Rgb565(0, 128, 0)},
        CombineCase{"vertex_colour", kIterated, kVertexAlphaSquared, kOpaque, 0xFF4080C0, 0xF0F0, 0, 0,
                    Rgb565(0x40, 0x80, 0xC0)},
        CombineCase{"constant_colour", kConstantColour, kVertexAlpha, kOpaque, 0xFFFFFFFF, 0xF0F0,
                    Rgba(0x20, 0x40, 0x60), 0, Rgb565(0x20, 0x40, 0x60)},
        // Half-transparent red over blue (255 as loaded from 5-6-5).
        CombineCase{"vertex_alpha", kIterated, kVertexAlpha, kAlphaBlend, 0x80FF0000, 0, 0, Rgba(0, 0, 255),
                    Rgb565(128, 0, 127)},
        // Texel alpha 0x88 x vertex alpha 255, white over black.
        CombineCase{"texture_alpha", kTextured, kTextureTimesVertexAlpha, kAlphaBlend, 0xFFFFFFFF, 0x8FFF, 0,
                    0, Rgb565(136, 136, 136)},
        // The untextured alpha: vertex alpha scaled by itself, 128 x 128 / 255 = 64.
        CombineCase{"vertex_alpha_squared", kIterated, kVertexAlphaSquared, kAlphaBlend, 0x80FFFFFF, 0, 0, 0,
                    Rgb565(64, 64, 64)},
        // The constant colour's alpha is its low byte.
        CombineCase{"constant_alpha", kIterated, kConstantAlpha, kAlphaBlend, 0x00FFFFFF, 0,
                    Rgba(0, 0, 0, 0xC0), 0, Rgb565(192, 192, 192)},
        // Green added to red 128 (132 as loaded from 5-6-5).
        CombineCase{"additive", kIterated, kVertexAlpha, kAdditive, 0xFF008000, 0, 0, Rgba(128, 0, 0),
                    Rgb565(132, 128, 0)}),
    [](const testing::TestParamInfo<CombineCase>& info) { return std::string(info.param.what); });

TEST_F(GlideBoardTest, RefusedCombinesAndBlendsKeepTheSettingBefore) {
  Open();
  // A known good setting to fall back on: the vertex colour alone. It is made before recording
  // starts, so the log holds just the five refused calls.
  grColorCombine(GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_LOCAL, GR_COMBINE_LOCAL_ITERATED,
                 GR_COMBINE_OTHER_CONSTANT, FXFALSE);
  SetRecording(true);
  grColorCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_NONE, GR_COMBINE_LOCAL_ITERATED,
                 GR_COMBINE_OTHER_TEXTURE, FXFALSE);
  grColorCombine(GR_COMBINE_FUNCTION_LOCAL_ALPHA, GR_COMBINE_FACTOR_NONE, GR_COMBINE_LOCAL_ITERATED,
                 GR_COMBINE_OTHER_TEXTURE, FXFALSE);
  grColorCombine(GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, 9, GR_COMBINE_OTHER_TEXTURE, FXFALSE);
  grAlphaCombine(GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_LOCAL_CONSTANT,
                 GR_COMBINE_OTHER_TEXTURE, FXTRUE);
  grAlphaBlendFunction(GR_BLEND_ONE, GR_BLEND_ONE, 9, GR_BLEND_ZERO);
  std::vector<std::string> calls = Calls();
  ASSERT_EQ(calls.size(), 5u);
  for (const std::string& line : calls) EXPECT_TRUE(line.ends_with(" refused")) << line;
  EXPECT_EQ(calls[0],
            "grColorCombine GR_COMBINE_FUNCTION_SCALE_OTHER GR_COMBINE_FACTOR_NONE GR_COMBINE_LOCAL_ITERATED "
            "GR_COMBINE_OTHER_TEXTURE FXFALSE refused");
  GlideCorner corner;
  corner.argb = 0xFF204080;
  Rect(0, 0, 4, 4, corner);
  EXPECT_EQ(Pixel(1, 1), Rgb565(0x20, 0x40, 0x80));  // the vertex colour, not blended
}

TEST_F(GlideBoardTest, TwoUnitTextureCombineDrawsNothingTextured) {
  Knobs knobs;
  knobs.textureUnits = 2;
  Open(knobs);
  UseTexture({0, 0, GR_ASPECT_LOG2_1x1, GR_TEXFMT_RGB_565, nullptr}, {0xF800});
  TexturedCombine();
  // Scaling the other input makes unit 0 depend on a second unit. With two units the setting is
  // accepted, and it is the draw that is refused, leaving the pixel at 0.
  grTexCombine(GR_TMU0, GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_LOCAL,
               GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_LOCAL, FXFALSE, FXFALSE);
  SetRecording(true);
  GlideCorner a = {0, 0}, b = {4, 0}, c = {0, 4};
  Triangle(a, b, c);
  EXPECT_EQ(Calls(), std::vector<std::string>{"grDrawTriangle refused"});
  EXPECT_EQ(Pixel(0, 0), 0);
  // Unit 0 on its own draws its texel.
  grTexCombine(GR_TMU0, GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_FUNCTION_LOCAL,
               GR_COMBINE_FACTOR_NONE, FXFALSE, FXFALSE);
  Triangle(a, b, c);
  EXPECT_EQ(Pixel(0, 0), 0xF800);
  // One unit: no two-unit combine at all.
  Open();
  ClearCalls();
  SetRecording(true);
  grTexCombine(GR_TMU0, GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_LOCAL,
               GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_LOCAL, FXFALSE, FXFALSE);
  // Even a combine that uses only its own texel is refused here, because GR_TMU1 does not exist on
  // a one-unit board.
  grTexCombine(GR_TMU1, GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_FUNCTION_LOCAL,
               GR_COMBINE_FACTOR_NONE, FXFALSE, FXFALSE);
  std::vector<std::string> calls = Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_TRUE(calls[0].ends_with(" refused"));
  EXPECT_TRUE(calls[1].ends_with(" refused"));
}

TEST_F(GlideBoardTest, VertexArrayDrawsTrianglesFromPointers) {
  Open();
  GlideCorner red;
  red.argb = 0xFFFF0000;
  Rect(2, 3, 30, 20, red);
  std::vector<uint16_t> expected = Screen();
  // Without this clear the reference picture would still be on the screen, and the comparison
  // would pass even if nothing were drawn.
  grBufferClear(0, 0, 0);
  GlideCorner a = red, b = red, c = red, d = red;
  a.x = c.x = 2;
  b.x = d.x = 30;
  a.y = b.y = 3;
  c.y = d.y = 20;
  // The pointers below lead into these buffers, so all four must live until the draw call is done.
  std::vector<uint8_t> va = Pack(a), vb = Pack(b), vc = Pack(c), vd = Pack(d);
  // Corners are a top left, b top right, c bottom left and d bottom right. The triangles a b c and
  // c b d share the diagonal and together cover the rectangle from (2, 3) to (30, 20).
  const void* pointers[6] = {va.data(), vb.data(), vc.data(), vc.data(), vb.data(), vd.data()};
  grDrawVertexArray(GR_TRIANGLES, 6, pointers);
  EXPECT_EQ(Screen(), expected);
  SetRecording(true);
  grDrawVertexArray(2, 6, pointers);
  grDrawVertexArray(GR_TRIANGLES, 3, nullptr);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"grDrawVertexArray 2 6 refused",
                                               "grDrawVertexArray GR_TRIANGLES 3 refused"}));
}

TEST_F(GlideBoardTest, FloatColoursAndUnknownParametersAreRefused) {
  SetRecording(true);
  // Enabling a float colour is refused while disabling it is accepted, so a back end can still
  // switch it off as part of its layout.
  grVertexLayout(GR_PARAM_RGB, 0, GR_PARAM_ENABLE);
  grVertexLayout(GR_PARAM_A, 12, GR_PARAM_ENABLE);
  grVertexLayout(GR_PARAM_RGB, 0, GR_PARAM_DISABLE);
  grVertexLayout(99, 0, GR_PARAM_ENABLE);
  grVertexLayout(GR_PARAM_XY, -4, GR_PARAM_ENABLE);
  grVertexLayout(GR_PARAM_XY, 0, 7);
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "grVertexLayout GR_PARAM_RGB 0 GR_PARAM_ENABLE refused",
                         "grVertexLayout GR_PARAM_A 12 GR_PARAM_ENABLE refused",
                         "grVertexLayout GR_PARAM_RGB 0 GR_PARAM_DISABLE",
                         "grVertexLayout 99 0 GR_PARAM_ENABLE refused",
                         "grVertexLayout GR_PARAM_XY -4 GR_PARAM_ENABLE refused",
                         "grVertexLayout GR_PARAM_XY 0 7 refused",
                     }));
}

// Initialising is not enough to draw; an open board is needed. The refused calls are logged with
// their arguments, except that grDrawTriangle lists none.
TEST_F(GlideBoardTest, DrawingWithoutAnOpenBoardIsRefused) {
  grGlideInit();
  SetRecording(true);
  GlideCorner a = {0, 0}, b = {4, 0}, c = {0, 4};
  Triangle(a, b, c);
  grBufferClear(0, 0, 0);
  grBufferSwap(1);
  EXPECT_EQ(Calls(),
            (std::vector<std::string>{"grDrawTriangle refused", "grBufferClear 0x00000000 0 0 refused",
                                      "grBufferSwap 1 refused"}));
}

}  // namespace
