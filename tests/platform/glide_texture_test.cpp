// Texture memory of the 3-D board library: chain sizes, downloads at their address, refusals,
// sampling what the memory holds, and clamp, filter and mip-map modes.
#include "platform/glide_texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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

struct ChainCase {
  GrTexInfo info;
  int levels;
  uint32_t memoryBytes, sourceBytes;
};

class GlideChain : public testing::TestWithParam<ChainCase> {};

TEST_P(GlideChain, LevelsFromTheLargestEachOnEightBytes) {
  Chain chain;
  ASSERT_TRUE(DescribeChain(GetParam().info, &chain));
  EXPECT_EQ(chain.levelCount, GetParam().levels);
  EXPECT_EQ(chain.memoryBytes, GetParam().memoryBytes);
  EXPECT_EQ(chain.sourceBytes, GetParam().sourceBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Chains, GlideChain,
    testing::Values(
        // A full 32 x 32 chain: 2048 + 512 + 128 + 32 + 8 + 2 bytes, the last rounded up to 8.
        ChainCase{{0, 5, 0, GR_TEXFMT_RGB_565, nullptr}, 6, 2736, 2730},
        ChainCase{{0, 8, 0, GR_TEXFMT_ARGB_1555, nullptr}, 9, 174768, 174762},
        ChainCase{{6, 6, 0, GR_TEXFMT_ARGB_4444, nullptr}, 1, 8192, 8192},
        ChainCase{{0, 0, 0, GR_TEXFMT_INTENSITY_8, nullptr}, 1, 8, 1},
        ChainCase{{0, 2, 0, GR_TEXFMT_INTENSITY_8, nullptr}, 3, 32, 21},
        // 8 x 2, 4 x 1, 2 x 1, 1 x 1 (and the tall form).
        ChainCase{{0, 3, 2, GR_TEXFMT_RGB_565, nullptr}, 4, 56, 46},
        ChainCase{{0, 3, -2, GR_TEXFMT_RGB_565, nullptr}, 4, 56, 46}));

TEST(GlideChainRefusal, RefusesDescriptorsOfNoChain) {
  const GrTexInfo bad[] = {
      {0, 9, 0, GR_TEXFMT_RGB_565, nullptr},  {3, 2, 0, GR_TEXFMT_RGB_565, nullptr},
      {-1, 2, 0, GR_TEXFMT_RGB_565, nullptr}, {0, 4, 4, GR_TEXFMT_RGB_565, nullptr},
      {0, 4, -4, GR_TEXFMT_RGB_565, nullptr}, {0, 4, 0, 0, nullptr},
  };
  for (const GrTexInfo& info : bad) {
    Chain chain;
    EXPECT_FALSE(DescribeChain(info, &chain)) << info.smallLodLog2 << " " << info.largeLodLog2;
  }
}

// Level k of a chain holds bytes of value k + 1.
std::vector<uint8_t> LevelBytes(const Chain& chain) {
  std::vector<uint8_t> data(chain.sourceBytes);
  for (int k = 0; k < chain.levelCount; ++k)
    std::memset(data.data() + chain.levels[k].sourceOffset, k + 1, chain.levels[k].bytes);
  return data;
}

class GlideTextureMemory : public GlideBoardTest {
 protected:
  void SetUp() override {
    Knobs knobs;
    knobs.textureUnitBytes = 2 * kMegabyte;
    ResetLibrary(knobs);
    grGlideInit();
  }
};

TEST_F(GlideTextureMemory, DownloadLandsAtItsAddressLevelByLevel) {
  GrTexInfo info = {0, 5, 0, GR_TEXFMT_RGB_565, nullptr};
  Chain chain;
  ASSERT_TRUE(DescribeChain(info, &chain));
  std::vector<uint8_t> data = LevelBytes(chain);  // exactly the source's bytes
  info.data = data.data();
  grTexDownloadMipMap(GR_TMU0, 2736, GR_MIPMAPLEVELMASK_BOTH, &info);
  const uint8_t* memory = TextureMemory(GR_TMU0);
  ASSERT_NE(memory, nullptr);
  // Level offsets within the chain, and what lies between them.
  const struct {
    uint32_t offset, bytes;
    uint8_t value;
  } runs[] = {{0, 2048, 1}, {2048, 512, 2}, {2560, 128, 3}, {2688, 32, 4},
              {2720, 8, 5}, {2728, 2, 6},   {2730, 6, 0}};
  for (const auto& run : runs)
    for (uint32_t i = 0; i < run.bytes; ++i)
      ASSERT_EQ(memory[2736 + run.offset + i], run.value) << run.offset + i;
  EXPECT_EQ(memory[2735], 0);
  EXPECT_EQ(memory[2 * 2736], 0);
}

TEST_F(GlideTextureMemory, DownloadsPastTheEndOrOfBadChainsAreRefused) {
  GrTexInfo info = {0, 5, 0, GR_TEXFMT_RGB_565, nullptr};
  Chain chain;
  ASSERT_TRUE(DescribeChain(info, &chain));
  std::vector<uint8_t> data = LevelBytes(chain);
  info.data = data.data();
  const uint32_t end = 2 * kMegabyte;
  SetRecording(true);
  grTexDownloadMipMap(GR_TMU0, end - 2736 + 8, GR_MIPMAPLEVELMASK_BOTH, &info);
  grTexDownloadMipMap(GR_TMU0, 0xFFFFFFF8u, GR_MIPMAPLEVELMASK_BOTH, &info);
  grTexDownloadMipMap(GR_TMU1, 0, GR_MIPMAPLEVELMASK_BOTH, &info);
  grTexDownloadMipMap(GR_TMU0, 0, 1, &info);
  grTexDownloadMipMap(GR_TMU0, 0, GR_MIPMAPLEVELMASK_BOTH, nullptr);
  GrTexInfo noData = {0, 5, 0, GR_TEXFMT_RGB_565, nullptr};
  grTexDownloadMipMap(GR_TMU0, 0, GR_MIPMAPLEVELMASK_BOTH, &noData);
  GrTexInfo badFormat = {0, 5, 0, 99, data.data()};
  grTexDownloadMipMap(GR_TMU0, 0, GR_MIPMAPLEVELMASK_BOTH, &badFormat);
  grTexDownloadMipMap(GR_TMU0, end - 2736, GR_MIPMAPLEVELMASK_BOTH, &info);  // the last place it fits
  std::vector<std::string> calls = Calls();
  ASSERT_EQ(calls.size(), 8u);
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(calls[i].ends_with(" refused")) << calls[i];
  EXPECT_EQ(
      calls[7],
      "grTexDownloadMipMap GR_TMU0 2094416 GR_MIPMAPLEVELMASK_BOTH lod 5 .. 0 aspect 0 GR_TEXFMT_RGB_565");
  const uint8_t* memory = TextureMemory(GR_TMU0);
  EXPECT_TRUE(std::all_of(memory, memory + end - 2736, [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(memory[end - 2736], 1);
  EXPECT_EQ(memory[end - 8 + 1], 6);
}

TEST_F(GlideTextureMemory, BothUnitsOfATwoUnitBoardTakeDownloads) {
  Knobs knobs;
  knobs.textureUnits = 2;
  ResetLibrary(knobs);
  grGlideInit();
  GrTexInfo info = {0, 0, 0, GR_TEXFMT_INTENSITY_8, nullptr};
  uint8_t texel = 0x5A;
  info.data = &texel;
  grTexDownloadMipMap(GR_TMU1, 16, GR_MIPMAPLEVELMASK_BOTH, &info);
  EXPECT_EQ(TextureMemory(GR_TMU1)[16], 0x5A);
  EXPECT_EQ(TextureMemory(GR_TMU0)[16], 0);
}

// One colour over a 32 x 32 565 chain, or a 64 x 64 one.
std::vector<uint16_t> Solid(int lod, uint16_t texel) {
  Chain chain;
  DescribeChain({0, lod, 0, GR_TEXFMT_RGB_565, nullptr}, &chain);
  return std::vector<uint16_t>(chain.sourceBytes / 2, texel);
}

TEST_F(GlideBoardTest, SourceSamplesWhatTheMemoryHoldsNow) {
  Open();
  TexturedCombine();
  GlideCorner white;
  const GrTexInfo small = {0, 5, 0, GR_TEXFMT_RGB_565, nullptr}, big = {0, 6, 0, GR_TEXFMT_RGB_565, nullptr};
  UseTexture(small, Solid(5, 0xF800), 0);
  Rect(0, 0, 8, 8, white);
  EXPECT_EQ(Pixel(4, 4), 0xF800);
  // A chain downloaded elsewhere leaves it alone ...
  std::vector<uint16_t> green = Solid(6, 0x07E0);
  GrTexInfo greenInfo = big;
  greenInfo.data = green.data();
  grTexDownloadMipMap(GR_TMU0, 2736, GR_MIPMAPLEVELMASK_BOTH, &greenInfo);
  Rect(0, 0, 8, 8, white);
  EXPECT_EQ(Pixel(4, 4), 0xF800);
  // ... one laid over it shows through the same source, as a wrong placement would.
  grTexDownloadMipMap(GR_TMU0, 0, GR_MIPMAPLEVELMASK_BOTH, &greenInfo);
  Rect(0, 0, 8, 8, white);
  EXPECT_EQ(Pixel(4, 4), 0x07E0);
  // A source past the end is refused and the one before stays.
  SetRecording(true);
  grTexSource(GR_TMU0, 4 * kMegabyte - 8, GR_MIPMAPLEVELMASK_BOTH, &big);
  EXPECT_TRUE(Calls()[0].ends_with(" refused"));
  Rect(0, 0, 8, 8, white);
  EXPECT_EQ(Pixel(4, 4), 0x07E0);
}

TEST_F(GlideBoardTest, TextureCoordinatesRunTo256AcrossTheLongerSide) {
  Open();
  TexturedCombine();
  // 4 x 2: t runs 0..128 across the shorter side.
  const uint16_t r = 0xF800, g = 0x07E0, b = 0x001F, w = 0xFFFF;
  UseTexture({2, 2, 1, GR_TEXFMT_RGB_565, nullptr}, {r, g, b, w, w, b, g, r});
  GlideCorner white;
  Rect(0, 0, 8, 4, white, 0, 0, 256, 128);
  std::vector<uint16_t> pixels = Read(0, 0, 8, 4);
  EXPECT_EQ(pixels, (std::vector<uint16_t>{r, r, g, g, b, b, w, w, r, r, g, g, b, b, w, w,  //
                                           w, w, b, b, g, g, r, r, w, w, b, b, g, g, r, r}));
}

struct SamplingCase {
  const char* what;
  void (*modes)();
  float s1;  // s at the right edge of a 4-pixel-wide rectangle; t is 64, on the first row's centre
  uint16_t pixels[4];
};

const uint16_t kRed = 0xF800, kGreen = 0x07E0;

class GlideSampling : public GlideBoardTest, public testing::WithParamInterface<SamplingCase> {};

TEST_P(GlideSampling, FollowsTheUnitsModes) {
  Open();
  TexturedCombine();
  // A 2 x 2 chain: red, green over green, red; its 1 x 1 level blue.
  UseTexture({0, 1, 0, GR_TEXFMT_RGB_565, nullptr}, {kRed, kGreen, kGreen, kRed, 0x001F});
  if (GetParam().modes) GetParam().modes();
  GlideCorner white;
  Rect(0, 0, 4, 1, white, 0, 64, GetParam().s1, 64);
  std::vector<uint16_t> row = Read(0, 0, 4, 1);
  EXPECT_EQ(row, std::vector<uint16_t>(GetParam().pixels, GetParam().pixels + 4));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, GlideSampling,
    testing::Values(
        // Point sampled, wrapping: two texels over four pixels, then again.
        SamplingCase{"wrap", nullptr, 512, {kRed, kGreen, kRed, kGreen}},
        SamplingCase{"clamp",
                     [] { grTexClampMode(GR_TMU0, GR_TEXTURECLAMP_CLAMP, GR_TEXTURECLAMP_CLAMP); },
                     512,
                     {kRed, kGreen, kGreen, kGreen}},
        // Bilinear: halfway between red and green where a texel ends (wrapping at s = 0).
        SamplingCase{"bilinear",
                     [] { grTexFilterMode(GR_TMU0, GR_TEXTUREFILTER_BILINEAR, GR_TEXTUREFILTER_BILINEAR); },
                     256,
                     {Rgb565(128, 128, 0), kRed, Rgb565(128, 128, 0), kGreen}},
        // Shrunk to half a texel per pixel and more, the nearest level is the 1 x 1 one.
        SamplingCase{"mip_nearest",
                     [] { grTexMipMapMode(GR_TMU0, GR_MIPMAP_NEAREST, FXFALSE); },
                     1024,
                     {0x001F, 0x001F, 0x001F, 0x001F}},
        SamplingCase{"no_mip_levels_unless_asked", nullptr, 1024, {kRed, kRed, kRed, kRed}}),
    [](const testing::TestParamInfo<SamplingCase>& info) { return std::string(info.param.what); });

TEST_F(GlideBoardTest, TextureModesRefuseWhatTheBoardDoesNotOffer) {
  grGlideInit();
  SetRecording(true);
  grTexClampMode(GR_TMU0, 5, GR_TEXTURECLAMP_WRAP);
  grTexFilterMode(GR_TMU1, GR_TEXTUREFILTER_BILINEAR, GR_TEXTUREFILTER_BILINEAR);
  grTexMipMapMode(GR_TMU0, GR_MIPMAP_NEAREST, FXTRUE);
  grTexMipMapMode(GR_TMU0, 0, FXFALSE);
  for (const std::string& line : Calls()) EXPECT_TRUE(line.ends_with(" refused")) << line;
  EXPECT_EQ(Calls().size(), 4u);
}

}  // namespace
